/*
 * The tests seal and open bytes with SecureData, then check TokenStore and OfflineAccounts, which
 * work with the same key file. They use the real paths Qt gives the process, not fakes, so the
 * tests share one key folder and one data folder. Qt Test runs the slots in the order they are
 * written, and some tests delete or damage the key file. A test that needs a known state therefore
 * rebuilds the folder or removes the token first.
 */
#include "offlineaccounts.h"
#include "platform/platform.h"
#include "securedata.h"
#include "testfiles.h"
#include "tokenstore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

namespace {

// Spells out the key's path by hand instead of asking the code under test, so a changed location
// fails here. GenericConfigLocation does not depend on the application's name, unlike the data
// folder used for the token.
QString keyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Zanvo/protection/user.key");
}

} // namespace

class SecureStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both names become part of AppLocalDataLocation, so they must be set before a test builds
        // a path or stores anything.
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("text") << QByteArray("{\"queue\":[1,2,3]}");
        QTest::newRow("empty") << QByteArray();
        // The explicit length is needed: the literal starts with a zero byte, and without the 4
        // the array would come out empty.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\x00", 4);
        QTest::newRow("large") << QByteArray(1 << 20, 'x');
    }

    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        const QByteArray sealed = SecureData::protect(plain);
        QVERIFY(!sealed.isEmpty());
        // An empty array counts as contained in any array, so this check would fail on the "empty"
        // row.
        if (!plain.isEmpty())
            QVERIFY(!sealed.contains(plain));
        QCOMPARE(SecureData::unprotect(sealed), plain);
        QVERIFY(SecureData::protect(plain) != sealed); // a fresh nonce each time
    }

    void keyFileIsPrivate()
    {
        SecureData::protect("x");
        const QFileInfo key(keyFile());
        QVERIFY(key.exists());
        // Clears the owner's read and write bits and expects nothing to remain, so an execute bit
        // or any right of group or others fails. Qt reports the current user and the file's owner
        // separately, hence both pairs.
        QCOMPARE(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::Permissions());
        const QFileInfo folder(key.absolutePath());
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
    }

    void damagedInputUnprotectsToNothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QByteArray sealed = SecureData::protect("the queue of changes");
        // One bit is turned in the first byte, at two places inside and in the last byte. The
        // length stays right, so it is the content that must give the damage away; the "cut short"
        // row covers a wrong length.
        for (int i : {0, 5, 20, int(sealed.size()) - 1}) {
            QByteArray flipped = sealed;
            flipped[i] = char(flipped[i] ^ 0x01);
            QTest::addRow("byte %d flipped", i) << flipped;
        }
        QTest::newRow("cut short") << sealed.left(sealed.size() - 1);
        QTest::newRow("never protected") << QByteArray("{\"queue\":[]}");
        QTest::newRow("empty") << QByteArray();
    }

    void damagedInputUnprotectsToNothing()
    {
        QFETCH(QByteArray, input);
        QVERIFY(SecureData::unprotect(input).isEmpty());
    }

    void dataFromAnotherKeyUnprotectsToNothing()
    {
        const QByteArray sealed = SecureData::protect("kept for this user");
        QVERIFY(QFile::remove(keyFile()));
        // Passes only if the key is read from the file again: a key still held in memory would
        // open the value.
        QVERIFY(SecureData::unprotect(sealed).isEmpty());
        QVERIFY(!SecureData::protect("new key").isEmpty());
    }

    // A key file of the wrong size (a creation cut short by an older build, damage) never
    // protected anything: it is moved aside and replaced, and everything that uses the key works.
    void aKeyFileThatCannotBeAKeyIsReplaced_data()
    {
        QTest::addColumn<int>("size");
        // The sizes lie around the 32 bytes that a good key file has, as checked below.
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte short") << 31;
        QTest::newRow("one byte long") << 33;
    }

    void aKeyFileThatCannotBeAKeyIsReplaced()
    {
        QFETCH(int, size);
        // Clears the whole folder, so an ".unusable" file from the row before cannot satisfy the
        // size check below.
        QDir(QFileInfo(keyFile()).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(keyFile()).absolutePath());
        QFile key(keyFile());
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(QByteArray(size, 'k'));
        // Closing writes the buffered bytes out; protect() would otherwise find an empty file in
        // every row.
        key.close();

        const QByteArray sealed = SecureData::protect("the queue of changes");
        QVERIFY(!sealed.isEmpty());
        QCOMPARE(QFileInfo(keyFile()).size(), 32);
        QCOMPARE(QFileInfo(keyFile() + QStringLiteral(".unusable")).size(), size);
        QCOMPARE(SecureData::unprotect(sealed), QByteArray("the queue of changes"));

        // The session token and the saved accounts use the same key.
        QVERIFY(TokenStore::write(QStringLiteral("token-after-repair")));
        QCOMPARE(TokenStore::read(), QStringLiteral("token-after-repair"));
        TokenStore::remove();
        const QString account = OfflineAccounts::ownerKey(QStringLiteral("0550123456"));
        OfflineAccounts::save(account, QStringLiteral("demo1234"), QStringLiteral("t"), {{"role", "owner"}}, {});
        QCOMPARE(OfflineAccounts::verify(account, QStringLiteral("demo1234")), int(OfflineAccounts::Accepted));
        OfflineAccounts::clear();
    }

    // Programs starting together agree on one key; a temporary key file left by a killed
    // creation is cleared by the next one.
    void oneKeyForEveryoneStartingTogether()
    {
        const QString folder = QFileInfo(keyFile()).absolutePath();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The leftover has the size of a real key, so its name alone marks it as unfinished.
        QFile leftover(folder + QStringLiteral("/user.key.new-AbC123"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write(QByteArray(32, 'x'));
        leftover.close();

        constexpr int kThreads = 8;
        // The list gets its full size before a thread starts, so each thread writes its own
        // element and nothing is moved meanwhile.
        QList<QByteArray> sealed(kThreads);
        QList<QThread *> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads << QThread::create([&sealed, i] { sealed[i] = SecureData::protect(QByteArray::number(i)); });
            threads.last()->start();
        }
        for (QThread *thread : std::as_const(threads)) {
            QVERIFY(thread->wait(10000));
            delete thread;
        }
        // Had two threads kept different keys, the values sealed with the losing key would come
        // back empty here.
        for (int i = 0; i < kThreads; ++i)
            QCOMPARE(SecureData::unprotect(sealed[i]), QByteArray::number(i));
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"user.key", "user.key.lock"}));
    }

    void tokenLifecycle()
    {
        TokenStore::remove();
        QCOMPARE(TokenStore::read(), QString());
        QVERIFY(TokenStore::write(QStringLiteral("first-token")));
        QCOMPARE(TokenStore::read(), QStringLiteral("first-token"));
        const QString second = QStringLiteral("jeton-été-توكن-✓");
        QVERIFY(TokenStore::write(second));
        QCOMPARE(TokenStore::read(), second);
        TokenStore::remove();
        QCOMPARE(TokenStore::read(), QString());
        TokenStore::remove(); // removing nothing is fine
        QVERIFY(TokenStore::write(QString()));
        QCOMPARE(TokenStore::read(), QString());
    }

    void tokenFileIsPrivateAndNotInClear()
    {
        const QString token = QStringLiteral("bearer-0123456789abcdef");
        QVERIFY(TokenStore::write(token));
        const QStringList files = filesUnder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        // Counts on the earlier tests having left no other file in the data folder.
        QCOMPARE(files.size(), 1);
        QFile file(files.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains(token.toUtf8()));
        // Base64 is looked for as well, since a token merely encoded would pass the check above.
        QVERIFY(!bytes.contains(token.toUtf8().toBase64()));
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    void damagedTokenFileReadsEmpty()
    {
        QVERIFY(TokenStore::write(QStringLiteral("t")));
        const QString path = filesUnder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).first();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("garbage");
        file.close();
        QCOMPARE(TokenStore::read(), QString());
    }
};

// A core application without a GUI is enough here. The moc file is included below because the
// class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(SecureStorageTest)
#include "tst_securestorage.moc"
