// Picture addresses built from service values: the one place that keeps them on our own hosts.
#pragma once

#include <QString>
#include <QUrl>

namespace picture_address {

// `url` when it is an http(s) address on the service or the content host (same scheme, host and
// port, no user part); an empty address otherwise.
QUrl checked(const QUrl &url);
// `url` when it is an http(s) address on `base`'s host, as `checked` compares them.
QUrl onHostOf(const QUrl &url, const QUrl &base);

// A picture the service names by `value`: an absolute address is taken as it is, anything else
// is appended to the service base as written (callers add the separator their Part gives).
// Checked; empty for an empty value.
QUrl onService(const QString &value);
// The same on the content host.
QUrl onContent(const QString &value);

} // namespace picture_address
