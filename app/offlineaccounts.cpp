#include "offlineaccounts.h"

#include "securedata.h"
#include "updatelist.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cmath>

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kIterations = 120000;
// Every whole number up to here is exact in a double; far past any date a clock gives.
constexpr double kLargestTimeMs = 9007199254740992.0;

std::function<qint64()> &clockSource()
{
    static std::function<qint64()> now;
    return now;
}

qint64 nowMs()
{
    return clockSource() ? clockSource()() : QDateTime::currentMSecsSinceEpoch();
}

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/accounts.dat");
}

QJsonObject load()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(SecureData::unprotect(file.readAll())).object();
}

// Writes the accounts (none: deletes the file); false when the file does not hold them.
bool store(const QJsonObject &accounts)
{
    const QString path = filePath();
    if (accounts.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    const QByteArray sealed = SecureData::protect(QJsonDocument(accounts).toJson(QJsonDocument::Compact));
    return !sealed.isEmpty() && updatelist::writeFile(path, sealed);
}

// A change that replaces a saved password or takes an account away: when the file cannot take it,
// the earlier record must not go on signing in (a password changed since, or an account the store
// refused), so no saved account is kept.
void storeReplacing(const QJsonObject &accounts)
{
    if (store(accounts))
        return;
    if (QFile::remove(filePath()))
        qWarning("OfflineAccounts: the saved accounts could not be written; they were removed, so that no "
                 "password replaced or account refused signs in without a connection");
    else
        qWarning("OfflineAccounts: the saved accounts could neither be written nor removed");
}

QByteArray newSalt()
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    for (char &byte : salt)
        byte = static_cast<char>(QRandomGenerator::system()->generate() >> 24);
    return salt;
}

QByteArray hashOf(const QString &password, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kIterations,
                                              kHashBytes);
}

// Compares in the same time wherever the bytes differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Whether the stored time of the last confirmation lies within the offline limit before now.
// A missing or mistyped time counts as 0; a time in the future, and one that is not a finite
// number of milliseconds any clock can reach, count as too old.
bool confirmedWithinLimit(const QJsonValue &checkedAt)
{
    const double stored = checkedAt.isDouble() ? std::trunc(checkedAt.toDouble()) : 0.0;
    if (!std::isfinite(stored) || std::fabs(stored) > kLargestTimeMs)
        return false;
    const qint64 age = nowMs() - static_cast<qint64>(stored);
    return age >= 0 && age <= OfflineAccounts::kOfflineLimitMs;
}

} // namespace

QString OfflineAccounts::ownerKey(const QString &phone)
{
    return QStringLiteral("owner:") + phone.trimmed();
}

QString OfflineAccounts::staffKey(const QString &store, const QString &username)
{
    return QStringLiteral("staff:") + store.trimmed().toLower() + QLatin1Char(':') + username.trimmed().toLower();
}

int OfflineAccounts::verify(const QString &key, const QString &password, QJsonObject *record)
{
    const QJsonObject saved = load().value(key).toObject();
    if (saved.isEmpty())
        return Unknown;
    const QByteArray salt = QByteArray::fromBase64(saved.value(QStringLiteral("salt")).toString().toLatin1());
    const QByteArray hash = QByteArray::fromBase64(saved.value(QStringLiteral("hash")).toString().toLatin1());
    if (salt.isEmpty())
        return WrongPassword;
    if (!sameBytes(hashOf(password, salt), hash))
        return WrongPassword;
    if (!confirmedWithinLimit(saved.value(QStringLiteral("checkedAt"))))
        return TooOld;
    if (record)
        *record = saved;
    return Accepted;
}

void OfflineAccounts::save(const QString &key, const QString &password, const QString &token, const QJsonObject &me,
                           const QString &lang)
{
    if (key.isEmpty() || password.isEmpty() || token.isEmpty())
        return;
    const QByteArray salt = newSalt();
    QJsonObject accounts = load();
    QJsonObject record = accounts.value(key).toObject();
    record.insert(QStringLiteral("salt"), QString::fromLatin1(salt.toBase64()));
    record.insert(QStringLiteral("hash"), QString::fromLatin1(hashOf(password, salt).toBase64()));
    record.insert(QStringLiteral("token"), token);
    record.insert(QStringLiteral("me"), me);
    if (!lang.isEmpty())
        record.insert(QStringLiteral("lang"), lang);
    record.insert(QStringLiteral("checkedAt"), static_cast<double>(nowMs()));
    const bool replacing = accounts.contains(key);
    accounts.insert(key, record);
    if (replacing)
        storeReplacing(accounts);
    else
        store(accounts);
}

void OfflineAccounts::setPassword(const QString &key, const QString &password, const QString &token)
{
    if (key.isEmpty())
        return;
    const QJsonValue saved = load().value(key);
    if (!saved.isObject())
        return;
    const QJsonObject record = saved.toObject();
    save(key, password, token, record.value(QStringLiteral("me")).toObject(),
         record.value(QStringLiteral("lang")).toString());
}

void OfflineAccounts::update(const QString &key, const QString &token, const QJsonObject &me)
{
    if (key.isEmpty())
        return;
    QJsonObject accounts = load();
    const QJsonValue saved = accounts.value(key);
    if (!saved.isObject())
        return;
    QJsonObject record = saved.toObject();
    if (!token.isEmpty())
        record.insert(QStringLiteral("token"), token);
    if (!me.isEmpty())
        record.insert(QStringLiteral("me"), me);
    record.insert(QStringLiteral("checkedAt"), static_cast<double>(nowMs()));
    accounts.insert(key, record);
    store(accounts);
}

void OfflineAccounts::remove(const QString &key)
{
    QJsonObject accounts = load();
    if (accounts.contains(key)) {
        accounts.remove(key);
        storeReplacing(accounts);
        return;
    }
    store(accounts);
}

void OfflineAccounts::clear()
{
    store({});
}

int OfflineAccounts::count()
{
    return static_cast<int>(load().size());
}

void OfflineAccounts::setClock(std::function<qint64()> clock)
{
    clockSource() = std::move(clock);
}
