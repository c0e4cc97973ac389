/*
 * Hashes and checks passwords in libsodium's crypto_pwhash string form, starting the library
 * before either call. A failure to start the library or to hash is reported as a DbError, while a
 * stored text that cannot be a hash simply fails to verify.
 */
#include "core/PasswordHash.h"

#include <sodium.h>

#include "platform/db/Db.h"

namespace core {

namespace {
void InitSodium()
{
    // The static is set on the first call only. A failed start is therefore remembered, and every
    // later call throws without trying again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw platform::db::DbError(QStringLiteral("The password library could not be started."));
}
} // namespace

QString HashPassword(const QString& password)
{
    InitSodium();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw platform::db::DbError(QStringLiteral("Out of memory while storing the password."));
    // The hash string that crypto_pwhash_str gives is plain ASCII, so Latin-1 carries it
    // unchanged.
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString& storedHash, const QString& password)
{
    InitSodium();
    const QByteArray hash = storedHash.toLatin1();
    // crypto_pwhash_str_verify reads a NUL-terminated string that fits in crypto_pwhash_STRBYTES.
    // An empty or overlong stored text is refused before the call.
    if (hash.isEmpty() || hash.size() >= static_cast<int>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace core
