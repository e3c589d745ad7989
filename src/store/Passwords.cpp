/*
 * Hashes and checks account passwords with libsodium's crypto_pwhash string form, starting the
 * library before either call. The password is passed as UTF-8, and verifyPassword hands libsodium
 * a zero-terminated copy of the stored string.
 */
#include "store/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace store {
namespace {

void ensureSodium()
{
    // The static runs sodium_init on the first call only; a failed start is kept, so every later
    // call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password)
{
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    // An empty string, or one leaving no room for the terminating zero, cannot be a hash string
    // and fails at once.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    std::copy(hash.begin(), hash.end(), buf);
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(buf, utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace store
