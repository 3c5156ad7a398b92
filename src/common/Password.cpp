#include "common/Password.h"

#include <sodium.h>

static bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

static bool leastCost = false;

void useLeastPasswordHashCostForTests(bool least)
{
    leastCost = least;
}

QString hashPassword(const QString &password)
{
    if (!sodiumReady())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login or a password change must not keep the user waiting.
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                          leastCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          leastCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

QString unusablePasswordHash()
{
    // Made once of a random password that was thrown away, with the interactive limits.
    static const QString interactive = QStringLiteral(
        "$argon2id$v=19$m=65536,t=2,p=1$3+Cmeo45CwgARsTlqvr25g$e/VKEQldj2OmleL4LZH1NTCVgQoLX0uLP7u5+IzWUM0");
    if (!leastCost || !sodiumReady())
        return interactive;
    static const QString least = [] {
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        return hashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(secret), sizeof secret).toHex()));
    }();
    return least;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool samePassword(const QString &a, const QString &b)
{
    return a == b;
}

static int hashChecks = 0;

int passwordHashChecks() { return hashChecks; }

bool verifyPassword(const QString &typed, const QString &stored)
{
    // An account without a password would be open to anyone who knows its name.
    if (stored.isEmpty())
        return false;
    if (!isPasswordHash(stored))
        return samePassword(typed, stored);
    if (!sodiumReady())
        return false;
    ++hashChecks;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}
