/*
 * Checks the store of accounts that can sign in without a connection: saving, verifying, updating,
 * changing a password and removing. The tests go through the static functions of OfflineAccounts
 * and then look at the file itself, unprotecting it to read or alter single fields. Time comes
 * from a replaceable clock, so the age of a record is set exactly instead of waited for. Since the
 * tests share one file on disk, it is cleared before each of them.
 */
#include "fulldisk.h"
#include "offlineaccounts.h"
#include "securedata.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtTest>

namespace {

constexpr qint64 kNow = 1750000000000LL; // a fixed "now" for every test
// In milliseconds, like kNow: 86,400,000 a day.
constexpr qint64 kDay = 24LL * 3600 * 1000;

// Worked out on each call, because the folder depends on the organization and application names,
// which initTestCase sets only after the program has started.
QString accountsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/accounts.dat");
}

// A file that is missing, or whose content does not parse as a JSON object, gives an empty object,
// so callers see no accounts instead of an error.
QJsonObject readAccounts()
{
    QFile file(accountsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(SecureData::unprotect(file.readAll())).object();
}

// Replaces the whole file. QVERIFY returns from this helper only: if the open fails the test is
// marked failed, but its caller carries on.
void writeAccounts(const QJsonObject &accounts)
{
    QFile file(accountsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(SecureData::protect(QJsonDocument(accounts).toJson()));
}

// Changes one field of a saved record and leaves the others, such as the hash, as they were. An
// undefined value removes the field, which is how a missing field is made; a JSON null would be
// stored as null.
void editRecord(const QString &key, const char *field, const QJsonValue &value)
{
    QJsonObject accounts = readAccounts();
    QJsonObject record = accounts.value(key).toObject();
    if (value.isUndefined())
        record.remove(QLatin1String(field));
    else
        record.insert(QLatin1String(field), value);
    accounts.insert(key, record);
    writeAccounts(accounts);
}

const QJsonObject kMe {
    { "role", "owner" }, { "name", "Karim" }, { "permissions", QJsonArray() }, { "storeId", "st-1" }
};

} // namespace

// Holds the time that the store sees in m_now; a test moves the clock by assigning to it.
class OfflineAccountsTest : public QObject
{
    Q_OBJECT

    qint64 m_now = kNow;

private slots:
    // The names must be set before the first path is asked for, as they are part of the folder.
    // The clock reads m_now at each call, so later assignments take effect at once.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
        OfflineAccounts::setClock([this] { return m_now; });
    }

    // Runs before each test function and before each row of a table, so neither saved accounts nor
    // a moved clock carry over.
    void init()
    {
        m_now = kNow;
        OfflineAccounts::clear();
    }

    // The clock function captures this object, so it is taken out before the object goes away.
    void cleanupTestCase() { OfflineAccounts::setClock({}); }

    // Spaces and tabs at the ends are dropped in both kinds of key. The owner's part keeps its
    // letter case, while the store and staff names are lowered, so "AMINA" and "amina" share one
    // account.
    void keys()
    {
        QCOMPARE(OfflineAccounts::ownerKey(QStringLiteral("  0550AbC \t")), QStringLiteral("owner:0550AbC"));
        QCOMPARE(OfflineAccounts::staffKey(QStringLiteral(" Petit-Tlemcen "), QStringLiteral("\tAMINA ")),
                 QStringLiteral("staff:petit-tlemcen:amina"));
    }

    // Each row leaves out one of the three values and gives the other two, so a save that skipped
    // one check would fail its own row.
    void saveNeedsKeyPasswordAndToken_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("token");
        QTest::newRow("no key") << QString() << "pw"
                                << "tok";
        QTest::newRow("no password") << "owner:1" << QString() << "tok";
        QTest::newRow("no token") << "owner:1"
                                  << "pw" << QString();
    }

    void saveNeedsKeyPasswordAndToken()
    {
        QFETCH(QString, key);
        QFETCH(QString, password);
        QFETCH(QString, token);
        OfflineAccounts::save(key, password, token, kMe, QStringLiteral("ar"));
        // A refused save must not even create an empty file.
        QVERIFY(!QFile::exists(accountsFile()));
        QCOMPARE(OfflineAccounts::count(), 0);
    }

    void verifyOutcomes()
    {
        const QString key = QStringLiteral("owner:0550");
        // No file and a key that is not in the file give the same answer, Unknown, which is kept
        // apart from a wrong password.
        QCOMPARE(OfflineAccounts::verify(key, QStringLiteral("secret")), int(OfflineAccounts::Unknown)); // no file
        OfflineAccounts::save(key, QStringLiteral("secret"), QStringLiteral("tok-1"), kMe, QStringLiteral("fr"));
        QCOMPARE(OfflineAccounts::verify(QStringLiteral("owner:other"), QStringLiteral("secret")),
                 int(OfflineAccounts::Unknown));

        // The raw bytes are compared, not the decoded accounts, so even rewriting the file with
        // the same content could show up.
        const QByteArray before = [] {
            QFile f(accountsFile());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // Differs from the saved password only in the letter case of its first character.
        QCOMPARE(OfflineAccounts::verify(key, QStringLiteral("Secret")), int(OfflineAccounts::WrongPassword));
        QFile after(accountsFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before); // a wrong password changes nothing

        QJsonObject record;
        QCOMPARE(OfflineAccounts::verify(key, QStringLiteral("secret"), &record), int(OfflineAccounts::Accepted));
        QCOMPARE(record.value("token").toString(), QStringLiteral("tok-1"));
        QCOMPARE(record.value("me").toObject(), kMe);
        QCOMPARE(record.value("lang").toString(), QStringLiteral("fr"));
        QCOMPARE(record.value("salt").toString().size(), 24);
        QCOMPARE(record.value("hash").toString().size(), 44);
        // JSON numbers are doubles, and 1750000000000 is well below 2^53, so the milliseconds
        // compare exactly.
        QCOMPARE(record.value("checkedAt").toDouble(), double(kNow));
    }

    // The saved hash is checked once per row: the offline limit and odd records.
    void ageAndDamagedRecords_data()
    {
        // For this column a JSON null means that the field is to be removed, as opposed to
        // undefined, which leaves it alone.
        QTest::addColumn<QJsonValue>("checkedAt"); // undefined: left as saved
        QTest::addColumn<QJsonValue>("salt");
        QTest::addColumn<qint64>("later");
        QTest::addColumn<int>("verdict");
        const QJsonValue keep(QJsonValue::Undefined);
        // The limit itself still counts: 30 * 86,400,000 = 2,592,000,000 ms after the check is
        // accepted, and one millisecond more is too old.
        QTest::newRow("exactly 30 days") << keep << keep << 30 * kDay << int(OfflineAccounts::Accepted);
        QTest::newRow("30 days and 1 ms") << keep << keep << 30 * kDay + 1 << int(OfflineAccounts::TooOld);
        // The record was checked at a time the clock has not reached yet, as when the clock is set
        // back. A plain age test would see minus 3,600,000 ms and accept it.
        QTest::newRow("an hour in the future")
            << QJsonValue(double(kNow + 3600 * 1000)) << keep << qint64(0) << int(OfflineAccounts::TooOld);
        QTest::newRow("an hour ago")
            << QJsonValue(double(kNow - 3600 * 1000)) << keep << qint64(0) << int(OfflineAccounts::Accepted);
        // Times no clock gives: past what a 64-bit count of milliseconds holds, and its lowest value.
        QTest::newRow("1e19") << QJsonValue(1e19) << keep << qint64(0) << int(OfflineAccounts::TooOld);
        // This is -2^63, which a double holds exactly. Subtracting it from the current time would
        // pass the largest 64-bit value, so the age cannot simply be computed as a difference.
        QTest::newRow("lowest 64-bit value")
            << QJsonValue(-9223372036854775808.0) << keep << qint64(0) << int(OfflineAccounts::TooOld);
        QTest::newRow("-1e300") << QJsonValue(-1e300) << keep << qint64(0) << int(OfflineAccounts::TooOld);
        QTest::newRow("checkedAt missing")
            << QJsonValue(QJsonValue::Null) << keep << qint64(0) << int(OfflineAccounts::TooOld);
        // The text holds the right digits, yet only a number counts as a time.
        QTest::newRow("checkedAt as text")
            << QJsonValue(QString::number(kNow)) << keep << qint64(0) << int(OfflineAccounts::TooOld);
        // The password given is the right one and the record is fresh; the empty salt alone must
        // make the answer WrongPassword.
        QTest::newRow("empty salt") << keep << QJsonValue(QString()) << qint64(0)
                                    << int(OfflineAccounts::WrongPassword);
    }

    void ageAndDamagedRecords()
    {
        QFETCH(QJsonValue, checkedAt);
        QFETCH(QJsonValue, salt);
        QFETCH(qint64, later);
        QFETCH(int, verdict);
        const QString key = QStringLiteral("owner:0550");
        OfflineAccounts::save(key, QStringLiteral("secret"), QStringLiteral("tok"), kMe, {});
        // Null is tested first because it asks for a removal, so it is passed on as undefined, the
        // value for which editRecord drops the field.
        if (checkedAt.isNull())
            editRecord(key, "checkedAt", QJsonValue(QJsonValue::Undefined));
        else if (!checkedAt.isUndefined())
            editRecord(key, "checkedAt", checkedAt);
        if (!salt.isUndefined())
            editRecord(key, "salt", salt);
        // Moved only after the save, so that the record carries kNow and its age is exactly
        // "later".
        m_now = kNow + later;
        QJsonObject record;
        QCOMPARE(OfflineAccounts::verify(key, QStringLiteral("secret"), &record), verdict);
        // The record is handed out only on Accepted; for the other verdicts it stays empty, so a
        // caller gets no token from a refused sign-in.
        QCOMPARE(record.isEmpty(), verdict != OfflineAccounts::Accepted);
    }

    void updateKeepsWhatItIsNotGiven()
    {
        const QString key = QStringLiteral("staff:petit:amina");
        OfflineAccounts::save(key, QStringLiteral("pw"), QStringLiteral("tok-1"), kMe, QStringLiteral("ar"));
        const QJsonObject saved = readAccounts().value(key).toObject();

        m_now = kNow + kDay;
        // An empty token and an empty object mean "keep the old one", but the time of the check
        // still moves to now, which starts the 30 days again.
        OfflineAccounts::update(key, QString(), QJsonObject());
        QJsonObject record = readAccounts().value(key).toObject();
        QCOMPARE(record.value("token").toString(), QStringLiteral("tok-1"));
        QCOMPARE(record.value("me").toObject(), kMe);
        QCOMPARE(record.value("checkedAt").toDouble(), double(kNow + kDay));
        QCOMPARE(record.value("hash"), saved.value("hash"));

        const QJsonObject me2 { { "role", "staff" }, { "name", "Amina" } };
        OfflineAccounts::update(key, QStringLiteral("tok-2"), me2);
        record = readAccounts().value(key).toObject();
        QCOMPARE(record.value("token").toString(), QStringLiteral("tok-2"));
        QCOMPARE(record.value("me").toObject(), me2);

        // An update cannot create an account, since it has no password to make a hash from.
        OfflineAccounts::update(QStringLiteral("staff:x:y"), QStringLiteral("t"), me2); // not saved: nothing
        QCOMPARE(OfflineAccounts::count(), 1);
    }

    void resaveAndPasswordChange()
    {
        const QString key = QStringLiteral("owner:0550");
        OfflineAccounts::setPassword(key, QStringLiteral("new"), QStringLiteral("tok")); // not saved: nothing
        QVERIFY(!QFile::exists(accountsFile()));

        OfflineAccounts::save(key, QStringLiteral("pw"), QStringLiteral("tok-1"), kMe, QStringLiteral("ar"));
        const QJsonObject first = readAccounts().value(key).toObject();
        // Saving again makes a new salt, so the hash differs even for the same password. The empty
        // language keeps the "ar" saved before.
        OfflineAccounts::save(key, QStringLiteral("pw"), QStringLiteral("tok-1"), kMe, QString()); // same password
        const QJsonObject second = readAccounts().value(key).toObject();
        QVERIFY(first.value("salt") != second.value("salt"));
        QVERIFY(first.value("hash") != second.value("hash"));
        QCOMPARE(second.value("lang").toString(), QStringLiteral("ar")); // kept

        // Takes the new token along with the new password, and leaves the profile and the language
        // in place.
        OfflineAccounts::setPassword(key, QStringLiteral("changed"), QStringLiteral("tok-2"));
        QJsonObject record;
        QCOMPARE(OfflineAccounts::verify(key, QStringLiteral("changed"), &record), int(OfflineAccounts::Accepted));
        QCOMPARE(record.value("token").toString(), QStringLiteral("tok-2"));
        QCOMPARE(record.value("me").toObject(), kMe);
        QCOMPARE(record.value("lang").toString(), QStringLiteral("ar"));
    }

    void removeCountClearAndForeignFiles()
    {
        OfflineAccounts::save(QStringLiteral("owner:1"), QStringLiteral("pw"), QStringLiteral("t1"), kMe, {});
        OfflineAccounts::save(QStringLiteral("owner:2"), QStringLiteral("pw"), QStringLiteral("t2"), kMe, {});
        QCOMPARE(OfflineAccounts::count(), 2);
        OfflineAccounts::remove(QStringLiteral("owner:1"));
        QCOMPARE(OfflineAccounts::count(), 1);
        OfflineAccounts::remove(QStringLiteral("owner:2"));
        QCOMPARE(OfflineAccounts::count(), 0);
        QVERIFY(!QFile::exists(accountsFile())); // the last one takes the file with it

        // A file that cannot be unprotected (another user, damage) reads as no accounts; a save replaces it.
        {
            // Written without SecureData, in a block of its own so that the file is closed before
            // the store reads it.
            QFile file(accountsFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("not protected {\"owner:9\":{}}"));
        }
        QCOMPARE(OfflineAccounts::count(), 0);
        QCOMPARE(OfflineAccounts::verify(QStringLiteral("owner:9"), QStringLiteral("pw")),
                 int(OfflineAccounts::Unknown));
        OfflineAccounts::save(QStringLiteral("owner:3"), QStringLiteral("pw"), QStringLiteral("t3"), kMe, {});
        // The foreign content is replaced, not merged: "owner:9" is not among the keys.
        QCOMPARE(readAccounts().keys(), QStringList { QStringLiteral("owner:3") });

        OfflineAccounts::clear();
        QVERIFY(!QFile::exists(accountsFile()));
    }

    // A password replaced, or an account the store refused, that the file cannot take (no room on
    // the disk) never signs in again without a connection: the saved accounts go instead.
    void aReplacedPasswordNeverSignsInWhenTheFileCannotTakeIt_data()
    {
        // Three ways in which the old password stops being valid; each must keep it from signing
        // in even though the change cannot be written.
        QTest::addColumn<QString>("change");
        QTest::newRow("account removed") << QStringLiteral("remove");
        QTest::newRow("password changed") << QStringLiteral("setPassword");
        QTest::newRow("saved again with another password") << QStringLiteral("save");
    }

    void aReplacedPasswordNeverSignsInWhenTheFileCannotTakeIt()
    {
        QFETCH(QString, change);
        const QString key = QStringLiteral("owner:1");
        OfflineAccounts::save(key, QStringLiteral("old"), QStringLiteral("t1"), kMe, {});
        // The second account matters: removing the only account deletes the file, while with two
        // left the remaining one has to be written, and that is the write that fails. It also
        // shows that all the accounts go, not just the changed one.
        OfflineAccounts::save(QStringLiteral("owner:2"), QStringLiteral("pw"), QStringLiteral("t2"), kMe, {});
        {
            FullDisk disk;
            // Without a disk that is really full the writes would succeed and the test would prove
            // nothing.
            QVERIFY(disk.full());
            // Has to be set up before the call that prints the warning. Qt Test also fails the
            // test if the message never comes, so this checks that the loss is reported.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^OfflineAccounts: the saved accounts could not be "
                                                                  "written; they were removed"));
            if (change == QLatin1String("remove"))
                OfflineAccounts::remove(key);
            else if (change == QLatin1String("setPassword"))
                OfflineAccounts::setPassword(key, QStringLiteral("new"), QStringLiteral("t3"));
            else
                OfflineAccounts::save(key, QStringLiteral("new"), QStringLiteral("t3"), kMe, {});
        }
        QVERIFY(OfflineAccounts::verify(key, QStringLiteral("old")) != OfflineAccounts::Accepted);
        QCOMPARE(OfflineAccounts::count(), 0);
        QVERIFY(!QFile::exists(accountsFile()));

        // A new account the file cannot take is only not saved: the others stay.
        OfflineAccounts::save(QStringLiteral("owner:2"), QStringLiteral("pw"), QStringLiteral("t2"), kMe, {});
        {
            // No old password for "owner:4" is in the file, so nothing stale could sign in and
            // there is no reason to drop the others.
            FullDisk disk;
            OfflineAccounts::save(QStringLiteral("owner:4"), QStringLiteral("pw"), QStringLiteral("t4"), kMe, {});
        }
        QCOMPARE(readAccounts().keys(), QStringList{QStringLiteral("owner:2")});
    }

    // Looks for the values in the raw bytes of the file. The key and the hash must be hidden as
    // well as the password and the token, so the whole content has to be protected and not just
    // the secret fields.
    void nothingInClear()
    {
        OfflineAccounts::save(QStringLiteral("owner:0550"), QStringLiteral("password-in-clear"),
                              QStringLiteral("token-in-clear"), kMe, {});
        QFile file(accountsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("password-in-clear"));
        QVERIFY(!bytes.contains("token-in-clear"));
        QVERIFY(!bytes.contains("owner:0550"));
        // The hash is made during the save, so it is first read back through the unprotected copy
        // and then searched for in the raw bytes.
        QVERIFY(!bytes.contains(readAccounts().value("owner:0550").toObject().value("hash").toString().toLatin1()));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(OfflineAccountsTest)
#include "tst_offlineaccounts.moc"
