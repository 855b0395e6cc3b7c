// Secrets (the sign-in token) kept in the system credential store, or in a user-only file.
#pragma once

#include <QString>
#include <optional>

namespace secure_storage {

// Synchronous: the credential store answers at once, or fails at once where none runs,
// in which case a 0600 file under settings::secureDir() serves instead.
std::optional<QString> read(const QString &account);
bool write(const QString &account, const QString &secret);
void remove(const QString &account);
// Deletes the temporary files a write killed midway left in the fallback folder (they hold
// older secrets).
void removeLeftovers();

} // namespace secure_storage
