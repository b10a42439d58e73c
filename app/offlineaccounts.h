#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// The accounts that signed in online on this PC, kept for a later sign-in without a connection:
// a salted password hash, the session token, the profile and the store's language, with the time
// the server last confirmed the account. One protected file; every operation reads it whole,
// changes it and writes it back.
class OfflineAccounts
{
public:
    // Results of verify.
    enum Verdict { Accepted = 0, Unknown = 1, WrongPassword = 2, TooOld = 3 };

    // How long a saved account may go unconfirmed by the server: 30 days.
    static constexpr qint64 kOfflineLimitMs = 2592000000LL;

    static QString ownerKey(const QString &phone);
    static QString staffKey(const QString &store, const QString &username);

    // Checks a typed password; `record` receives the stored record when the result is Accepted.
    static int verify(const QString &key, const QString &password, QJsonObject *record = nullptr);
    static void save(const QString &key, const QString &password, const QString &token, const QJsonObject &me,
                     const QString &lang);
    static void setPassword(const QString &key, const QString &password, const QString &token);
    static void update(const QString &key, const QString &token, const QJsonObject &me);
    static void remove(const QString &key);
    static void clear();
    static int count();

    // The clock, in milliseconds since the epoch; an empty function restores the system clock.
    static void setClock(std::function<qint64()> clock);
};
