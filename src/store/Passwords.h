#pragma once

#include <QString>

namespace store {

// Account passwords are kept only as libsodium Argon2id hash strings.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& storedHash, const QString& password);

} // namespace store
