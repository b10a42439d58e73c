// The update list: signature, application, version and file rules; version order; file helpers.
#include "hanglimit.h"
#include "platform/linux/files.h"
#include "platform/platform.h"
#include "updatefixture.h"
#include "updatelist.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace updatefixture;

namespace {

// Copies byte for byte and keeps the length, so keys and digests cut short on purpose reach the
// check as they are.
platform::Bytes bytes(const QByteArray &a)
{
    return platform::Bytes(a.begin(), a.end());
}

} // namespace

// Tests the list rules without a server or an Updater. Input is signed with the test's own key and
// read back with the matching public key, so a refusal comes from the rule under test and not from
// a foreign signature.
class UpdateListTest : public QObject
{
    Q_OBJECT

private:
    // Qt Test uses one object for the whole run, so the lists signed in a _data function and the
    // test that verifies them share this key.
    SigningKey m_key;

private slots:
    void goodListReadsEveryEntry()
    {
        // The third entry is written by hand because entry() is given contents, while this case
        // needs a size that no contents can have: 12.9.
        const QJsonArray files { entry(QStringLiteral("sub/dir/app.dll"), "app"),
            entry(QStringLiteral("empty.txt"), ""),
            QJsonObject { { QStringLiteral("path"), QStringLiteral("twelve.bin") },
                { QStringLiteral("sha256"), QString::fromLatin1(sha("x")) }, { QStringLiteral("size"), 12.9 } } };
        // The list is taken apart again to add a key beside the signed part. The signature does
        // not cover that level, so the list must still be accepted.
        QJsonObject outer =
            QJsonDocument::fromJson(signedList(m_key, manifest(QStringLiteral("1.2.3.4"), files))).object();
        outer.insert(QStringLiteral("note"), QStringLiteral("other keys are ignored"));

        const auto list = updatelist::parseList(QJsonDocument(outer).toJson(), m_key.publicKey());
        QVERIFY(list);
        QCOMPARE(list->version, QStringLiteral("1.2.3.4"));
        QCOMPARE(list->files.size(), 3);
        QCOMPARE(list->files.at(0).path, QStringLiteral("sub/dir/app.dll"));
        QCOMPARE(list->files.at(0).sha256, sha("app"));
        QCOMPARE(list->files.at(0).size, 3);
        // An empty file is a valid entry; a size of 0 must not be taken for a missing one.
        QCOMPARE(list->files.at(1).size, 0);
        QCOMPARE(list->files.at(2).size, 12); // a fraction is cut toward zero
    }

    void refusedListsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("warning");
        // The rows come from the shared fixture, which the updater's tests also run through a real
        // check.
        for (const RefusedList &row : updatefixture::refusedLists(m_key, QStringLiteral("2.0")))
            QTest::newRow(row.name) << row.bytes << row.warning;
    }

    void refusedListsAreRefused()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, warning);
        // The expected warning has to be announced before the call. Qt Test also fails the test if
        // the announced message does not come.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.constData());
        // Any warning not announced above fails the test, so a row with an empty warning must be
        // refused silently.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(!updatelist::parseList(list, m_key.publicKey()));
    }

    // Paths near the refused ones that name ordinary files, on Windows too.
    void acceptedPaths_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("nested") << QStringList { "sub/dir/app.dll" };
        QTest::newRow("the list's name in a folder") << QStringList { "sub/zanvo-update.json" };
        // Near misses of the list's own name, the stage folder and the suffix of previous copies:
        // "_update2" is a different folder than "_update", and "x.old.bak" does not end in ".old".
        QTest::newRow("names that start like the reserved ones")
            << QStringList { "zanvo-update.json.bak", "_update2/x", "_updater.dll", "x.old.bak", "old" };
        // Windows reserves names such as CON, AUX, NUL and COM1 to COM9, with or without an
        // extension. "com10" has one digit too many and "con-x" is a longer name, so a plain
        // prefix test would wrongly refuse them.
        QTest::newRow("names that start like devices")
            << QStringList { "console.dll", "auxiliary/x", "nul_/x", "com10.dll", "lpt00", "con-x.txt" };
        // Windows short names look like "PROGRA~1", a tilde followed by a digit. In "x~.1" a dot
        // stands between the two.
        QTest::newRow("tildes not followed by a digit") << QStringList { "~x/a.dll", "backup~", "a~b.txt", "x~.1" };
        QTest::newRow("dots and spaces inside") << QStringList { "..a", ".hidden", "my file.txt", "a.b/c d.e" };
        // On Windows two paths that differ in letter case alone name one file. These differ by a
        // whole letter.
        QTest::newRow("paths that differ in more than letter case") << QStringList { "lib/core.dll", "lib/core.dl" };
        // "li" is the start of the text "lib" but not its parent folder, and "lib/a" is a file
        // beside the folder "lib/a.d". A clash test that compares text without the separator would
        // refuse this row.
        QTest::newRow("folders side by side") << QStringList { "lib/a", "lib2/b", "li/c", "lib/a.d/e" };
        QTest::newRow("non-ASCII") << QStringList { QStringLiteral("ar/\u0645\u0631\u062d\u0628\u0627.qm") };
        // QString stores this character as two UTF-16 units, so a check that looks at single units
        // must not take either half for a broken character.
        QTest::newRow("a character beyond 16 bits") << QStringList { QStringLiteral("icons/\U0001F600.png") };
    }

    void acceptedPaths()
    {
        QFETCH(QStringList, paths);
        QJsonArray files;
        // The row's paths go into one list together, so clashes between entries are tested as well
        // as each path alone.
        for (const QString &path : paths)
            files.append(entry(path, "x"));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const auto list = updatelist::parseList(signedList(m_key, manifest(QStringLiteral("2.0"), files)), m_key.publicKey());
        QVERIFY(list);
        QCOMPARE(list->files.size(), paths.size());
    }

    // Only what the program reads of a list is kept: padding beside it is dropped.
    void documentKeepsManifestAndSignatureOnly()
    {
        const QByteArray bytes = signedList(m_key, manifest(QStringLiteral("2.0"), { entry(QStringLiteral("a"), "a") }));
        QJsonObject padded = QJsonDocument::fromJson(bytes).object();
        // Adds 1,048,576 characters, which stays below the size cap, so the list is still read.
        padded.insert(QStringLiteral("padding"), QString(1 << 20, u'x'));
        // The input is written indented while the original bytes are not. Equality with the
        // original therefore shows that the document is written anew from the parsed parts, not
        // cut out of the input.
        const auto list = updatelist::parseList(QJsonDocument(padded).toJson(QJsonDocument::Indented), m_key.publicKey());
        QVERIFY(list);
        QCOMPARE(list->document, bytes);
    }

    // A list file longer than the cap is not read, even when it holds a genuine list.
    void listFileOverTheCapIsNotRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zanvo-update.json"));
        const QByteArray bytes = signedList(m_key, manifest(QStringLiteral("2.0"), { entry(QStringLiteral("a"), "a") }));
        // JSON allows blanks after the document, so the padding changes nothing but the length. At
        // exactly kMaxListSize bytes the list is read; one blank more and it is refused.
        QVERIFY(updatelist::writeFile(path, bytes + QByteArray(updatelist::kMaxListSize - bytes.size(), ' ')));
        QVERIFY(updatelist::readList(path, m_key.publicKey()));
        QVERIFY(updatelist::writeFile(path, bytes + QByteArray(updatelist::kMaxListSize - bytes.size() + 1, ' ')));
        QVERIFY(!updatelist::readList(path, m_key.publicKey()));
    }

    void releaseKeyRefusesTestLists()
    {
        // A P-256 public key as raw bytes: two coordinates of 32 bytes, with no leading format
        // byte.
        QCOMPARE(Updater::releaseKey().size(), 64);
        // A well-formed list with a high version, so that the signature is the one thing left to
        // refuse it for.
        const QByteArray list = signedList(m_key, manifest(QStringLiteral("9.0"), { entry(QStringLiteral("a"), "a") }));
        QTest::ignoreMessage(QtWarningMsg, kNotSigned);
        QVERIFY(!updatelist::parseList(list, Updater::releaseKey()));
    }

    // The platform check itself: only a well-formed key on the curve and a valid signature pass.
    void verifyP256_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("valid");
        const QByteArray message = "message";
        const QByteArray digest = QCryptographicHash::hash(message, QCryptographicHash::Sha256);
        const QByteArray signature = m_key.sign(message);
        const QByteArray key = m_key.publicKey();
        QByteArray offCurve = key;
        // Flips the lowest bit of the last byte. The key keeps its 64 bytes, but the point no
        // longer fits the curve equation.
        offCurve[63] = char(offCurve.at(63) ^ 0x01);
        QTest::newRow("valid") << key << digest << signature << true;
        QTest::newRow("other digest") << key << QCryptographicHash::hash("other", QCryptographicHash::Sha256)
                                      << signature << false;
        QTest::newRow("key off the curve") << offCurve << digest << signature << false;
        QTest::newRow("key of zeros") << QByteArray(64, '\0') << digest << signature << false;
        QTest::newRow("key of 63 bytes") << key.left(63) << digest << signature << false;
        QTest::newRow("digest of 31 bytes") << key << digest.left(31) << signature << false;
        // Both numbers of a signature must lie between 1 and the group order minus 1. Zeros fall
        // below that range and 0xff bytes above it.
        QTest::newRow("signature of zeros") << key << digest << QByteArray(64, '\0') << false;
        QTest::newRow("signature of 0xff") << key << digest << QByteArray(64, '\xff') << false;
        QTest::newRow("empty signature") << key << digest << QByteArray() << false;
    }

    void verifyP256()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, digest);
        QFETCH(QByteArray, signature);
        QFETCH(bool, valid);
        QCOMPARE(platform::verifyP256(bytes(key), bytes(digest), bytes(signature)), valid);
    }

    // Many signatures in a row: r or s with a leading zero byte must verify too.
    void signaturesWithShortNumbersVerify()
    {
        // About 1 in 128 signatures has r or s with a leading zero byte: go on until a few were seen.
        int leadingZero = 0;
        // Three hits are expected after about 3 x 128 = 384 signatures. The bound of 6000 would
        // give about 47 on average, so running out points to a broken signer rather than bad luck.
        for (int i = 0; i < 6000 && leadingZero < 3; ++i) {
            const QByteArray message = QByteArray::number(i);
            const QByteArray signature = m_key.sign(message);
            // The signature is r and s of 32 bytes each, so bytes 0 and 32 are their leading
            // bytes. Code that converts them to an encoding without leading zeros has to handle
            // these cases.
            leadingZero += (signature.at(0) == 0 || signature.at(32) == 0);
            QVERIFY(platform::verifyP256(bytes(m_key.publicKey()),
                bytes(QCryptographicHash::hash(message, QCryptographicHash::Sha256)), bytes(signature)));
        }
        QVERIFY2(leadingZero >= 3, "too few signatures with a short number among 6000");
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The sign is seen from a: 1 means a is the newer version, -1 that b is.
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "0.1.3"
                               << "0.1.3" << 0;
        // As text "0.1.10" would sort below "0.1.9", because "1" comes before "9".
        QTest::newRow("numbers, not text") << "0.1.10"
                                           << "0.1.9" << 1;
        QTest::newRow("missing pieces are 0") << "1.2"
                                              << "1.2.0" << 0;
        QTest::newRow("longer is above when it adds more") << "1"
                                                           << "1.0.0.1" << -1;
        QTest::newRow("first piece decides") << "2"
                                             << "1.99.99.99" << 1;
        QTest::newRow("1.10 above 1.9") << "1.10"
                                        << "1.9" << 1;
        QTest::newRow("below") << "1.9"
                               << "1.10" << -1;
        QTest::newRow("empty piece is 0") << "1..2"
                                          << "1.0.2" << 0;
        QTest::newRow("not a number is 0") << "1.x"
                                           << "1.0" << 0;
        // The piece is above 2147483647 and counts as 0 as a whole; it is not clamped to the
        // largest number.
        QTest::newRow("beyond 32 bits is 0") << "1.99999999999"
                                             << "1.0" << 0;
        QTest::newRow("empty text") << ""
                                    << "0" << 0;
    }

    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(updatelist::compareVersions(a, b), order);
        // Swapping the arguments must flip the sign, which also covers the opposite case of each
        // row.
        QCOMPARE(updatelist::compareVersions(b, a), -order);
    }

    void fileHelpers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An empty result means that there is no digest. It differs from the digest of an empty
        // file, which is compared further down.
        QVERIFY(updatelist::fileSha(dir.filePath(QStringLiteral("missing"))).isEmpty());
        QVERIFY(updatelist::fileSha(dir.path()).isEmpty()); // a folder has no digest

        const QString nested = dir.filePath(QStringLiteral("new/folder/file.bin"));
        // Neither "new" nor "new/folder" exists yet: writeFile has to create the missing folders.
        QVERIFY(updatelist::writeFile(nested, "contents"));
        QCOMPARE(updatelist::fileSha(nested), sha("contents"));
        // Writing nothing replaces the old contents, it does not leave them.
        QVERIFY(updatelist::writeFile(nested, ""));
        QCOMPARE(updatelist::fileSha(nested), sha(""));

        // A folder where the file's folder should be: nothing is written, the file stays.
        const QString blocker = dir.filePath(QStringLiteral("plain"));
        // "plain" is a file, so no folder of that name can be created for "plain/inside".
        QVERIFY(updatelist::writeFile(blocker, "kept"));
        QVERIFY(!updatelist::writeFile(blocker + QStringLiteral("/inside"), "x"));
        QCOMPARE(updatelist::fileSha(blocker), sha("kept"));

        QCOMPARE(updatelist::stageDir(QStringLiteral("/opt/zanvo")), QStringLiteral("/opt/zanvo/_update"));
    }

    // A write that cannot be made whole (a disk full: no file may grow here) fails and leaves the
    // file as it was, for each of the save-and-replace writers of the program's own records.
    void fullDiskKeepsTheFile_data()
    {
        QTest::addColumn<int>("writer");
        QTest::newRow("update records") << 0;
        QTest::newRow("protected files") << 1;
    }

    void fullDiskKeepsTheFile()
    {
        QFETCH(int, writer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("record"));
        QVERIFY(updatelist::writeFile(path, "kept"));
        // Gives both writers one shape: bytes in, success out. The two return statements must have
        // the same type for the lambda to compile.
        const auto write = [&](const QByteArray &bytes) {
            if (writer == 0)
                return updatelist::writeFile(path, bytes);
            return platform::linuxfs::writePrivateFile(path, platform::Bytes(bytes.cbegin(), bytes.cend()));
        };
        // Growing a file past the limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored the write fails with an error instead, as it does on a full disk.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        const rlim_t was = limit.rlim_cur;
        limit.rlim_cur = 0;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        // The result is kept and checked after the limit is back: a failing QVERIFY returns at
        // once and would leave later tests unable to write files.
        const bool written = write(QByteArray(600, 'x'));
        limit.rlim_cur = was;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!written);
        QCOMPARE(updatelist::fileSha(path), sha("kept"));
        // Hidden files are included so that a leftover temporary file would show up whatever its
        // name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("record")});
    }

    // The release tool signs a folder's list the way the program reads it.
    void signingToolRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(updatelist::writeFile(dir.filePath(QStringLiteral("key.pem")), m_key.privatePem()));
        const QString program = dir.filePath(QStringLiteral("program"));
        QVERIFY(updatelist::writeFile(program + QStringLiteral("/zanvo-desktop.exe"), "exe"));
        QVERIFY(updatelist::writeFile(program + QStringLiteral("/qml/Main.qml"), "qml"));
        // This file and the two after it must stay out of the new list: the old list itself, a
        // previous copy and a staged file. That leaves 2 entries.
        QVERIFY(updatelist::writeFile(program + QStringLiteral("/zanvo-update.json"), "old list"));
        QVERIFY(updatelist::writeFile(program + QStringLiteral("/old.dll.old"), "previous"));
        QVERIFY(updatelist::writeFile(program + QStringLiteral("/_update/files/x"), "staged"));

        QProcess tool;
        // Runs the tool from the source tree as its own process. If python3 cannot be started, the
        // wait below returns false and the test fails there.
        tool.start(QStringLiteral("python3"),
            { QStringLiteral(ZANVO_SOURCE_DIR "/tools/sign-update-list.py"), QStringLiteral("--key"),
                dir.filePath(QStringLiteral("key.pem")), QStringLiteral("--version"), QStringLiteral("3.1"),
                QStringLiteral("--dir"), program });
        // Python and the signing take long on a busy machine: only a hang runs into the limit.
        QVERIFY(tool.waitForFinished(testlimits::kHangMs));
        // Shows the tool's own error output as the failure message.
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 tool.readAllStandardError().constData());
        const auto list = updatelist::parseList(tool.readAllStandardOutput(), m_key.publicKey());
        QVERIFY(list);
        QCOMPARE(list->version, QStringLiteral("3.1"));
        QCOMPARE(list->files.size(), 2);
        // The QML file comes first although it was written second, so the order of the list is not
        // that of creation.
        QCOMPARE(list->files.at(0).path, QStringLiteral("qml/Main.qml"));
        QCOMPARE(list->files.at(1).path, QStringLiteral("zanvo-desktop.exe"));
        QCOMPARE(list->files.at(1).sha256, sha("exe"));
    }
};

// The tests need an event loop at most, no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(UpdateListTest)
#include "tst_updatelist.moc"
