// The e-mail address syntax check: single-label domains rejected, letters beyond ASCII accepted.
#pragma once

#include <QString>

namespace email_address {

// At most 254 characters; a local part of at most 64 made of dot-separated atoms or one
// quoted string; "@"; a domain of two or more labels whose last is not all digits, or an
// address literal "[1.2.3.4]" / "[IPv6:…]".
bool isValid(const QString &address);

} // namespace email_address
