// The update check and downloads against the local store server, in a temporary program folder.
#include "hanglimit.h"
#include "testserver.h"
#include "swapjournal.h"
#include "updatefixture.h"
#include "updatelist.h"
#include "updater.h"

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace updatefixture;

namespace {

// The state init() puts on disk as version 1.0. A test that lists "core 1.0" again names an
// unchanged file, which should cause no download.
const Files kInstalled { { QStringLiteral("zanvo-desktop.exe"), "program 1.0" },
    { QStringLiteral("lib/core.dll"), "core 1.0" } };

// Files are addressed by the digest of their contents, not by name or version. Tests use this path
// to read the server's log and to aim a failure at one file.
QString filePath(const QByteArray &contents)
{
    return QStringLiteral("/api/desktop/files/") + QString::fromLatin1(sha(contents));
}

} // namespace

// Runs whole update checks from request to stage. A test puts a release on the server, makes an
// Updater for the temporary program folder, calls check() and waits for a status, since the answer
// arrives through the event loop. It then compares the statuses passed, the requests the server
// logged and the files on disk.
class UpdaterTest : public QObject
{
    Q_OBJECT

private:
    SigningKey m_key;
    // One server serves the whole run. Its lists, files and log carry over between tests unless
    // init() resets them.
    TestServer m_server;
    // Replaced before each test; dropping the old object also deletes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dir() const { return m_dir->path(); }
    // The stage lies inside the program folder, so a snapshot of dir() includes it.
    QString stage() const { return updatelist::stageDir(dir()); }
    QString listUrl() const { return m_server.baseUrl() + QStringLiteral("/api/desktop/update"); }

    // Hands the server a list and the files it serves by digest (plus any extra names).
    bool serve(const QByteArray &list, const Files &files, const Files &byName = {})
    {
        // Maps a digest to base64 text, because a JSON string cannot carry arbitrary bytes.
        QJsonObject served;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            served.insert(QString::fromLatin1(sha(it.value())), QString::fromLatin1(it.value().toBase64()));
        // Inserted last, so a name given here wins over the same digest above. This is how a test
        // serves wrong bytes under a right digest.
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            served.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
        return m_server.command(QStringLiteral("update"),
            { { QStringLiteral("list"), QString::fromUtf8(list) }, { QStringLiteral("files"), served } });
    }

    QByteArray serveVersion(const QString &version, const Files &files)
    {
        // The exact bytes are returned so that a test can compare them with the staged list. An
        // empty result means the server did not take the command.
        const QByteArray list = listOf(m_key, version, files);
        return serve(list, files) ? list : QByteArray();
    }

    // Each call stands for a new start of the program: what the new object knows comes from the
    // folder, the settings and the environment. The test's key replaces the release key.
    std::unique_ptr<Updater> updater() { return std::make_unique<Updater>(dir(), m_key.publicKey()); }

    // The paths of the file downloads the server saw, in order.
    QStringList fileRequests()
    {
        // Covers the log since the last reset or "log/clear". Requests for the list itself are
        // left out.
        QStringList paths;
        for (const QJsonValue &entry : m_server.log()) {
            const QString path = entry[QStringLiteral("path")].toString();
            if (path.startsWith(QLatin1String("/api/desktop/files/")))
                paths.append(path);
        }
        return paths;
    }

    // Version 2.0 of two files, the program's download refused with a 503: the check ends in
    // "error" with only the library staged.
    void stageHalfOfVersion2(Updater &u)
    {
        // Both files differ from the installed ones, so both have to be fetched.
        serveVersion(QStringLiteral("2.0"),
            { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" }, { QStringLiteral("lib/core.dll"), "core 2.0" } });
        // The refusal hits the download path of the new program, so the library still arrives. A
        // failing check in this helper returns from the helper alone and the calling test goes on
        // to its own checks.
        QVERIFY(m_server.command(QStringLiteral("fail"),
            { { QStringLiteral("path"), filePath("program 2.0") }, { QStringLiteral("status"), 503 } }));
        // Announced before check(), because Qt Test matches just the messages that come after this
        // call.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Updater: zanvo-desktop\\.exe failed: ")));
        u.check();
        QTRY_COMPARE_WITH_TIMEOUT(u.status(), QStringLiteral("error"), testlimits::kTryMs);
    }

    static void recordStatuses(Updater &u, QStringList *statuses)
    {
        // Records each change, so short states such as "checking" are seen too. The signal also
        // fires when the pending version alone changes, so the same status may appear twice in a
        // row. The Updater is the context object, which ends the connection with it; the list must
        // exist whenever the signal can fire.
        QObject::connect(&u, &Updater::changed, &u, [&u, statuses] { statuses->append(u.status()); });
    }

private slots:
    void initTestCase()
    {
        // These names decide where QSettings() reads and writes, for the tests and for the code
        // they run.
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
        QVERIFY(m_server.start());
    }

    void init()
    {
        // Drops what the previous test served, any failure it ordered and its log.
        QVERIFY(m_server.command(QStringLiteral("reset")));
        // Points the check at the test server. The variables are set back here rather than after a
        // test: updatesOff() sets ZANVO_NO_UPDATE and timers() sets ZANVO_BASE_URL, and a test
        // that fails early must not pass them on.
        qputenv("ZANVO_UPDATE_URL", listUrl().toUtf8());
        qunsetenv("ZANVO_NO_UPDATE");
        qunsetenv("ZANVO_BASE_URL");
        QSettings().clear();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Writes version 1.0 with a list signed by the same key, which is where version() gets its
        // "1.0" from.
        install(m_key, dir(), QStringLiteral("1.0"), kInstalled);
    }

    void newerVersionIsStagedAndReady()
    {
        // One file changed, one unchanged and one new, so 2 of the 3 have to be downloaded.
        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" },
            { QStringLiteral("lib/core.dll"), "core 1.0" }, { QStringLiteral("plugins/new.dll"), "new in 2.0" } };
        const QByteArray list = serveVersion(QStringLiteral("2.0"), v2);
        // Taken before the check and compared after the stage is removed, to show that nothing
        // outside the stage was touched.
        const Files before = snapshot(dir());

        auto u = updater();
        QCOMPARE(u->version(), QStringLiteral("1.0"));
        // Before the first check nothing says the program is up to date.
        QCOMPARE(u->status(), QStringLiteral("scheduled"));
        QStringList statuses;
        // Connected before check() so that the first change is not missed.
        recordStatuses(*u, &statuses);
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        QCOMPARE(statuses, QStringList({ "checking", "downloading", "ready" }));
        QCOMPARE(u->pendingVersion(), QStringLiteral("2.0"));

        // Only the changed files, by digest; no header of the store server's contract.
        QCOMPARE(fileRequests(), QStringList({ filePath("new in 2.0"), filePath("program 2.0") }));
        const QJsonArray log = m_server.log();
        QCOMPARE(log.first()[QStringLiteral("path")].toString(), QStringLiteral("/api/desktop/update"));
        for (const QJsonValue &entry : log) {
            for (const QJsonValue &header : entry[QStringLiteral("headers")].toArray()) {
                const QString name = header[0].toString().toLower();
                QVERIFY2(name != QLatin1String("authorization") && name != QLatin1String("x-client"), qPrintable(name));
            }
        }

        // Staged: the list as served, the fetched files and the marker; the installed files untouched.
        Files staged = snapshot(stage());
        // take() removes what has been checked, so the comparison of the rest also finds files
        // that should not be there.
        QCOMPARE(staged.take(QStringLiteral("zanvo-update.json")), list);
        QCOMPARE(staged.take(QStringLiteral("ready")), QByteArray());
        QCOMPARE(staged, Files({ { QStringLiteral("files/plugins/new.dll"), "new in 2.0" },
                             { QStringLiteral("files/zanvo-desktop.exe"), "program 2.0" } }));
        QDir(stage()).removeRecursively();
        QCOMPARE(snapshot(dir()), before);

        // Put back: while ready, a later check passes through "checking" and fetches nothing.
        serveVersion(QStringLiteral("2.0"), v2);
        // The stage was deleted behind the first Updater's back, so a new one starts over from the
        // folder.
        auto again = updater();
        QStringList more;
        recordStatuses(*again, &more);
        again->check();
        QTRY_COMPARE_WITH_TIMEOUT(again->status(), QStringLiteral("ready"), testlimits::kTryMs);
        // Clears the downloads of the check before, so the empty request list below speaks for the
        // next check alone.
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        again->check();
        // The first check makes 3 changes and the second makes 2. Waiting for "ready" would return
        // at once, since that is the status already held.
        QTRY_COMPARE_WITH_TIMEOUT(more.size(), 5, testlimits::kTryMs);
        QCOMPARE(more.mid(3), QStringList({ "checking", "ready" }));
        QCOMPARE(again->pendingVersion(), QStringLiteral("2.0"));
        QVERIFY(fileRequests().isEmpty());
    }

    // Security first: every tampered or malformed list is refused and nothing is written.
    void refusedListWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("warning");
        // The same rows as in the list's own tests, here to show that a refusal also ends the
        // check without a download.
        for (const RefusedList &row : refusedLists(m_key, QStringLiteral("2.0")))
            QTest::newRow(row.name) << row.bytes << row.warning;
    }

    void refusedListWritesNothing()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, warning);
        QVERIFY(serve(list, { { QStringLiteral("sub/dir/app.dll"), "good contents" } }));
        // Taken after init() and before the check, so any file added, changed or removed in the
        // program folder shows.
        const Files before = snapshot(dir());
        auto u = updater();
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.constData());
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("error"), testlimits::kTryMs);
        QCOMPARE(u->pendingVersion(), QString());
        // Not even an empty stage folder may be left behind.
        QVERIFY(!QFileInfo::exists(stage()));
        QCOMPARE(snapshot(dir()), before);
        QVERIFY(fileRequests().isEmpty());
    }

    void notNewerLeavesStage_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("same") << "1.0";
        // Missing pieces count as 0, so 1.0.0 equals 1.0 and is not newer.
        QTest::newRow("same with a zero piece") << "1.0.0";
        QTest::newRow("older") << "0.9.9";
    }

    void notNewerLeavesStage()
    {
        QFETCH(QString, version);
        // The contents differ from the installed program on purpose: the version alone must stop
        // the download.
        serveVersion(version, { { QStringLiteral("zanvo-desktop.exe"), "other" } });
        // Stands for an earlier stage. A check that ends in "idle" must neither use nor delete it,
        // and the snapshot below includes it.
        QVERIFY(updatelist::writeFile(stage() + QStringLiteral("/files/leftover"), "kept"));
        const Files before = snapshot(dir());
        auto u = updater();
        QStringList statuses;
        recordStatuses(*u, &statuses);
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(statuses, QStringList({ "checking", "idle" }), testlimits::kTryMs);
        QCOMPARE(snapshot(dir()), before);
        QVERIFY(fileRequests().isEmpty());
    }

    void everythingInstalledIsReadyAtOnce()
    {
        // A higher version made of the very files already installed, so there is nothing to fetch.
        const QByteArray list = serveVersion(QStringLiteral("1.1"), kInstalled);
        auto u = updater();
        QStringList statuses;
        recordStatuses(*u, &statuses);
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        // The check passes through "downloading" even with no file to download.
        QCOMPARE(statuses, QStringList({ "checking", "downloading", "ready" }));
        QVERIFY(fileRequests().isEmpty());
        // The stage consists of the list and the marker. Applying it would change the installed
        // list and no program file.
        QCOMPARE(snapshot(stage()),
            Files({ { QStringLiteral("ready"), "" }, { QStringLiteral("zanvo-update.json"), list } }));
    }

    // A damaged installed file is fetched again although the installed list names its digest.
    void damagedInstalledFileIsFetched()
    {
        // Changes the file on disk but not the installed list. The check must hash the file
        // itself; trusting the list would skip the download and keep the damage.
        QVERIFY(updatelist::writeFile(dir() + QStringLiteral("/lib/core.dll"), "core 1.0 damaged"));
        serveVersion(QStringLiteral("1.1"), kInstalled);
        auto u = updater();
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        QCOMPARE(fileRequests(), QStringList({ filePath("core 1.0") }));
        // The undamaged program file is not staged, since its digest still matches.
        QCOMPARE(
            snapshot(stage() + QStringLiteral("/files")), Files({ { QStringLiteral("lib/core.dll"), "core 1.0" } }));
        // Applying the stage is what repairs the file; the check alone leaves it damaged.
        QVERIFY(Updater::applyStaged(dir(), m_key.publicKey()));
        QCOMPARE(snapshot(dir()).value(QStringLiteral("lib/core.dll")), QByteArray("core 1.0"));
    }

    void badDownloadIsNotStaged_data()
    {
        QTest::addColumn<QByteArray>("served"); // what the server answers for the file's digest
        QTest::addColumn<bool>("served404");
        QTest::addColumn<QString>("reason");
        // "program 2.X" has the same 11 bytes as "program 2.0", so it passes the size check and
        // the digest has to catch it.
        QTest::newRow("digest differs") << QByteArray("program 2.X") << false
                                        << "the download's SHA-256 is not the one the list gives";
        // 10 bytes instead of 11: noticed once the download has ended.
        QTest::newRow("one byte shorter") << QByteArray("program 2.") << false
                                          << "the download is not of the file's listed size";
        // 12 bytes instead of 11: reported as too large, before any digest matters.
        QTest::newRow("one byte longer") << QByteArray("program 2.0!") << false
                                         << "the download is larger than the file's listed size";
        // The wording of a 404 comes from the network code, so the pattern accepts any reason.
        QTest::newRow("not on the server") << QByteArray() << true << ".*";
    }

    void badDownloadIsNotStaged()
    {
        QFETCH(QByteArray, served);
        QFETCH(bool, served404);
        QFETCH(QString, reason);
        const QByteArray good = "program 2.0";
        // The list is genuine and names the digest of the good contents; the fault lies in what
        // the server sends for it.
        const QByteArray list = listOf(m_key, QStringLiteral("2.0"), { { QStringLiteral("zanvo-desktop.exe"), good } });
        Files byName;
        // With no entry for the digest the server answers 404.
        if (!served404)
            byName.insert(QString::fromLatin1(sha(good)), served);
        QVERIFY(serve(list, {}, byName));

        auto u = updater();
        // Anchored at both ends, so the row's reason must be the whole rest of the message.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Updater: zanvo-desktop\\.exe failed: ") + reason + u'$'));
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("error"), testlimits::kTryMs);
        QVERIFY(!QFileInfo::exists(stage() + QStringLiteral("/files/zanvo-desktop.exe")));
        // The marker would declare the stage complete, so it must be missing after a failed file.
        QVERIFY(!QFileInfo::exists(stage() + QStringLiteral("/ready")));
        QCOMPARE(snapshot(dir()).value(QStringLiteral("zanvo-desktop.exe")), QByteArray("program 1.0"));
    }

    // The client hangs up once the body passes the listed size instead of taking it all in.
    void oversizedDownloadStopsEarly()
    {
        const QByteArray good = "program 2.0";
        const QByteArray list = listOf(m_key, QStringLiteral("2.0"), { { QStringLiteral("zanvo-desktop.exe"), good } });
        // 24 MiB against a listed size of 11 bytes. The body has to be larger than what the
        // sockets can buffer, or the server could finish sending before it notices the hang-up.
        QVERIFY(serve(list, {}, { { QString::fromLatin1(sha(good)), QByteArray(24 << 20, 'x') } }));
        auto u = updater();
        QTest::ignoreMessage(
            QtWarningMsg, "Updater: zanvo-desktop.exe failed: the download is larger than the file's listed size");
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("error"), testlimits::kTryMs);
        QVERIFY(!QFileInfo::exists(stage() + QStringLiteral("/files/zanvo-desktop.exe")));
        // The log holds the list request first and the download second. The server marks an answer
        // as cut when it cannot send it to the end.
        const auto cut = [this] {
            const QJsonArray log = m_server.log();
            return log.size() == 2 && log.at(1)[QStringLiteral("cut")].toBool();
        };
        // Polled, because the server may notice the closed connection after the client has already
        // reported its error.
        QTRY_VERIFY2_WITH_TIMEOUT(cut(), "the server sent the whole oversized body", testlimits::kTryMs);
    }

    // A download that fails half way keeps what was staged; the next check fetches the rest.
    void interruptedDownloadResumes()
    {
        auto u = updater();
        // Leaves "core 2.0" staged and the Updater in "error", from where the second check must be
        // able to go on.
        stageHalfOfVersion2(*u);
        QCOMPARE(
            snapshot(stage() + QStringLiteral("/files")), Files({ { QStringLiteral("lib/core.dll"), "core 2.0" } }));

        // From here the log shows the second check alone. The ordered 503 must be over by then, or
        // the missing file would fail again.
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        // The staged library matches its listed digest and is not asked for again.
        QCOMPARE(fileRequests(), QStringList({ filePath("program 2.0") }));
        QCOMPARE(snapshot(stage() + QStringLiteral("/files")),
            Files({ { QStringLiteral("lib/core.dll"), "core 2.0" },
                { QStringLiteral("zanvo-desktop.exe"), "program 2.0" } }));
    }

    // A newer version than the one staged replaces the stage as a whole.
    void differentNewerVersionWipesStage()
    {
        auto u = updater();
        stageHalfOfVersion2(*u);
        QVERIFY(QFileInfo::exists(stage() + QStringLiteral("/files/lib/core.dll")));

        // Version 3.0 goes back to the library that is installed, so it has no need for a staged
        // one. A "core 2.0" left in the stage would be installed together with program 3.0.
        const QByteArray v3 = serveVersion(QStringLiteral("3.0"),
            { { QStringLiteral("zanvo-desktop.exe"), "program 3.0" }, { QStringLiteral("lib/core.dll"), "core 1.0" } });
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        QCOMPARE(u->pendingVersion(), QStringLiteral("3.0"));
        // Compares the whole stage, so a leftover of version 2.0 would fail here.
        QCOMPARE(
            snapshot(stage()), Files({ { QStringLiteral("files/zanvo-desktop.exe"), "program 3.0" },
                                   { QStringLiteral("ready"), "" }, { QStringLiteral("zanvo-update.json"), v3 } }));
    }

    // A list answer past the cap, streamed without a length, is dropped at the cap as an invalid
    // list instead of being taken in whole.
    void overlongListStopsAtTheCap()
    {
        // 128 MiB on offer, while the last check below allows 28 MiB: the 4 MiB cap plus 24 MiB
        // for buffers. A client that read to the end would be far beyond it.
        const qint64 streamed = 128 << 20;
        QVERIFY(m_server.command(QStringLiteral("update"), { { QStringLiteral("stream"), streamed } }));
        // With no length announced the client cannot refuse up front; it has to count the bytes as
        // they come.
        auto u = updater();
        QTest::ignoreMessage(QtWarningMsg, "Updater: the update list is larger than 4 MiB");
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("error"), testlimits::kTryMs);
        QVERIFY(!QFileInfo::exists(stage()));
        // "sent" is read together with "cut", so the amount is looked at after the server has
        // given up on the answer.
        const auto stopped = [this] {
            const QJsonArray log = m_server.log();
            return log.size() == 1 && log.at(0)[QStringLiteral("cut")].toBool()
                   && log.at(0)[QStringLiteral("sent")].toInteger() > 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(stopped(), "the server sent the whole list", testlimits::kTryMs);
        // What the server got out before the hang-up: the cap plus what the sockets buffer (about
        // 10 MiB on loopback here).
        QVERIFY2(m_server.log().at(0)[QStringLiteral("sent")].toInteger() < updatelist::kMaxListSize + (24 << 20),
            qPrintable(QString::number(m_server.log().at(0)[QStringLiteral("sent")].toInteger())));
    }

    // A genuine list padded with another key is staged, and later installed, without the padding.
    void paddedListIsStagedWithoutPadding()
    {
        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" }, { QStringLiteral("lib/core.dll"), "core 1.0" } };
        const QByteArray list = listOf(m_key, QStringLiteral("2.0"), v2);
        QJsonObject padded = QJsonDocument::fromJson(list).object();
        // 2,097,152 characters keep the list below the 4 MiB cap, so this tests the padding and
        // not the size rule.
        padded.insert(QStringLiteral("padding"), QString(2 << 20, u'x'));
        QVERIFY(serve(QJsonDocument(padded).toJson(QJsonDocument::Compact), v2));
        auto u = updater();
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        // Byte for byte the list as signed, although the server sent the padded one.
        QCOMPARE(snapshot(stage()).value(QStringLiteral("zanvo-update.json")), list);

        // The Updater goes first, because a stage is applied at a start, before a new one exists.
        u.reset();
        QVERIFY(Updater::applyStaged(dir(), m_key.publicKey()));
        QCOMPARE(snapshot(dir()).value(QStringLiteral("zanvo-update.json")), list);
    }

    // A version swapped back out on this PC is not fetched and staged again at every check; the
    // settings line says why, and a newer version is staged as usual.
    void versionTakenBackIsNotStagedAgain_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("newer");
        QTest::newRow("2.0, then 2.1") << QStringLiteral("2.0") << QStringLiteral("2.1");
        // Versions are numbers: 2.10 comes after 2.9.
        QTest::newRow("2.9, then 2.10") << QStringLiteral("2.9") << QStringLiteral("2.10");
    }

    void versionTakenBackIsNotStagedAgain()
    {
        QFETCH(QString, version);
        QFETCH(QString, newer);
        const Files v2 { { QStringLiteral("zanvo-desktop.exe"), "program 2.0" }, { QStringLiteral("lib/core.dll"), "core 1.0" } };
        // The contents keep the name "program 2.0" in both rows; it is the listed version that the
        // test varies.
        serveVersion(version, v2);
        auto u = updater();
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        u.reset();
        // Swapped in, and taken back as a program that failed its trial is.
        QVERIFY(Updater::applyStaged(dir(), m_key.publicKey(), QStringLiteral("zanvo-desktop.exe")));
        // The swap made above is on record in the program folder, and undo() needs that record to
        // put the previous files back.
        auto swap = swapjournal::read(dir());
        QVERIFY(swap);
        swapjournal::undo(dir(), *swap, true);
        QCOMPARE(snapshot(dir()).value(QStringLiteral("zanvo-desktop.exe")), QByteArray("program 1.0"));
        // The folder now remembers which version was refused, and the checks below must respect
        // that.
        QCOMPARE(swapjournal::takenBack(dir()), version);
        // A baseline: the log is not cleared, so later checks must leave this number as it is.
        const int downloads = fileRequests().size();

        // Two rounds with a new Updater each, to show that the refusal is kept on disk and not in
        // the object.
        for (int check = 0; check < 2; ++check) {
            u = updater();
            u->check();
            QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("takenBack"), testlimits::kTryMs);
            // The refused version stays readable, so the user can be told which one it was.
            QCOMPARE(u->pendingVersion(), version);
            QVERIFY(!QFileInfo::exists(stage()));
            QCOMPARE(fileRequests().size(), downloads);
        }

        // In the second row a comparison as text would put "2.10" below "2.9" and hold back the
        // newer version.
        serveVersion(newer, { { QStringLiteral("zanvo-desktop.exe"), "program 2.1" },
                                              { QStringLiteral("lib/core.dll"), "core 1.0" } });
        u = updater();
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("ready"), testlimits::kTryMs);
        QCOMPARE(u->pendingVersion(), newer);
    }

    // A version whose program file the system could not start is refused at the start that would
    // swap it in, and taken back as a program that failed its trial is: it is downloaded once.
    void versionRefusedAtTheSwapIsDownloadedOnce()
    {
        // The test's own executable serves as program 1.0, because the system is known to be able
        // to start it.
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        const Files v1 { { QStringLiteral("zanvo-desktop"), self.readAll() } };
        install(m_key, dir(), QStringLiteral("1.0"), v1);
        // On Linux a file needs the execute permission to be started, whatever its contents.
        QVERIFY(QFile::setPermissions(dir() + QStringLiteral("/zanvo-desktop"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The list and the digest are in order, so the check stages this file. That it cannot be
        // started comes out at the swap.
        serveVersion(QStringLiteral("2.0"), { { QStringLiteral("zanvo-desktop"), "not a program\n" } });

        // Start 1 downloads and reaches "ready", then the swap is refused and the version
        // recorded. Starts 2 and 3 end in "takenBack" with no marker, so they skip the swap.
        for (int start = 1; start <= 3; ++start) {
            auto u = updater();
            u->check();
            // Both end states are allowed because the first start ends differently from the later
            // ones.
            QTRY_VERIFY_WITH_TIMEOUT(u->status() == QLatin1String("ready") || u->status() == QLatin1String("takenBack"),
                                     testlimits::kTryMs);
            u.reset();
            if (QFileInfo::exists(stage() + QStringLiteral("/ready"))) {
                QTest::ignoreMessage(QtWarningMsg,
                                     "Updater: the update would put a file the system cannot start in place of zanvo-desktop");
                QVERIFY(!Updater::applyStaged(dir(), m_key.publicKey(), QStringLiteral("zanvo-desktop")));
            }
        }
        // One download over three starts. Without the record, every start would fetch the same
        // file again.
        QCOMPARE(fileRequests().size(), 1);
        QCOMPARE(swapjournal::takenBack(dir()), QStringLiteral("2.0"));
        // The refused swap must leave the old program in place.
        QCOMPARE(updatelist::fileSha(dir() + QStringLiteral("/zanvo-desktop")), sha(v1.first()));
    }

    void listRequestFails()
    {
        auto u = updater(); // the demo store has no update list: 404
        // The text after the prefix comes from the network code, so the pattern asks for some
        // reason but not a certain one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Updater: no update list: .+")));
        u->check();
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("error"), testlimits::kTryMs);
        QVERIFY(!QFileInfo::exists(stage()));
    }

    void updatesOff_data()
    {
        QTest::addColumn<bool>("installedList");
        QTest::addColumn<bool>("noUpdateSet");
        QTest::addColumn<QString>("version");
        // With no installed list to read, version() reports a built-in number instead of an empty
        // text.
        QTest::newRow("no installed list") << false << false << "0.1.3";
        QTest::newRow("ZANVO_NO_UPDATE set") << true << true << "1.0";
    }

    void updatesOff()
    {
        QFETCH(bool, installedList);
        QFETCH(bool, noUpdateSet);
        QFETCH(QString, version);
        if (!installedList)
            QFile::remove(dir() + QStringLiteral("/zanvo-update.json"));
        // Set to an empty value on purpose: it is the presence of the variable that turns updates
        // off.
        if (noUpdateSet)
            qputenv("ZANVO_NO_UPDATE", "");
        // With updates off, previous copies must not be cleaned up either.
        QVERIFY(updatelist::writeFile(dir() + QStringLiteral("/lib/core.dll.old"), "previous"));

        auto u = updater();
        QCOMPARE(u->version(), version);
        QCOMPARE(u->status(), QStringLiteral("off"));
        // Looks at every timer the Updater owns, so one added later is covered too.
        for (const QTimer *timer : u->findChildren<QTimer *>())
            QVERIFY2(!timer->isActive(), qPrintable(timer->objectName()));
        // Gives the event loop time to send a request that was queued despite "off".
        QTest::qWait(50);
        QVERIFY(m_server.log().isEmpty());
        QVERIFY(QFileInfo::exists(dir() + QStringLiteral("/lib/core.dll.old")));
    }

    void timers_data()
    {
        QTest::addColumn<bool>("updateUrlSet");
        QTest::addColumn<int>("firstCheck");
        QTest::newRow("ZANVO_UPDATE_URL set") << true << 5000;
        // Early in every start, so that a release failing seconds into each start still fetches its fix.
        QTest::newRow("list at the store server") << false << 5000;
    }

    void timers()
    {
        QFETCH(bool, updateUrlSet);
        QFETCH(int, firstCheck);
        if (!updateUrlSet) {
            qunsetenv("ZANVO_UPDATE_URL");
            // Two trailing slashes must not end up in the request; the path compared at the end
            // starts with a single one.
            qputenv("ZANVO_BASE_URL", (m_server.baseUrl() + QStringLiteral("//")).toUtf8());
        }
        auto u = updater();
        // The timers are found by object name, so renaming one in the Updater breaks these tests.
        auto *first = u->findChild<QTimer *>(QStringLiteral("firstCheckTimer"));
        auto *every = u->findChild<QTimer *>(QStringLiteral("checkTimer"));
        QVERIFY(first && every);
        QVERIFY(first->isActive() && first->isSingleShot());
        QCOMPARE(first->interval(), firstCheck);
        QVERIFY(every->isActive() && !every->isSingleShot());
        // 4 x 60 x 60 x 1000 = 14,400,000 ms, which is four hours.
        QCOMPARE(every->interval(), 4 * 60 * 60 * 1000);

        // Both timers run a check of the list URL.
        const QRegularExpression noList(QStringLiteral("^Updater: no update list: "));
        // One ignoreMessage covers one message, and two checks are about to run.
        QTest::ignoreMessage(QtWarningMsg, noList);
        QTest::ignoreMessage(QtWarningMsg, noList);
        // Restarting with 0 ms fires the timer on the next pass of the event loop, in place of a
        // wait of seconds.
        first->start(0);
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("error"), testlimits::kTryMs);
        connect(every, &QTimer::timeout, every, &QTimer::stop); // one tick is enough
        // Created after the first check has ended, so it counts the second one alone: "checking"
        // and "error" make 2.
        QSignalSpy changes(u.get(), &Updater::changed);
        every->start(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.log().size(), 2, testlimits::kTryMs);
        // The server logs the request before the answer is read: wait for "checking" to end in "error".
        QTRY_VERIFY_WITH_TIMEOUT(changes.size() >= 2 && u->status() == QStringLiteral("error"), testlimits::kTryMs);
        for (const QJsonValue &entry : m_server.log())
            QCOMPARE(entry[QStringLiteral("path")].toString(), QStringLiteral("/api/desktop/update"));
    }

    void baseUrlFromSettings()
    {
        // With ZANVO_BASE_URL already unset by init(), the address must come from the settings.
        qunsetenv("ZANVO_UPDATE_URL");
        // Stored before the Updater is made. The trailing slash has to be dealt with when the
        // list's path is added.
        QSettings().setValue(QStringLiteral("server/baseUrl"), m_server.baseUrl() + u'/');
        serveVersion(QStringLiteral("1.0"), kInstalled);
        auto u = updater();
        u->check();
        // "idle" needs a list that was read and found not newer, so the request did reach the
        // server.
        QTRY_COMPARE_WITH_TIMEOUT(u->status(), QStringLiteral("idle"), testlimits::kTryMs);
        QCOMPARE(m_server.log().size(), 1);
    }

    // The previous copies go 30 s into a start, once the swap is final; while a swap still waits
    // for its new program to say it is up, they are the way back and stay.
    void oldCopiesRemovedAfterStart_data()
    {
        QTest::addColumn<bool>("swapPending");
        QTest::newRow("swap final") << false;
        QTest::newRow("swap pending") << true;
    }

    void oldCopiesRemovedAfterStart()
    {
        QFETCH(bool, swapPending);
        if (swapPending) {
            // Writes the journal by hand. begin() without anything that completes the swap is the
            // state in which the new program has not yet reported itself.
            swapjournal::Swap swap;
            swap.moves = { { QStringLiteral("lib/core.dll"), true } };
            swap.program = QStringLiteral("zanvo-desktop.exe");
            swap.previousList = "previous list";
            QVERIFY(swapjournal::begin(dir(), swap));
        }
        // Previous copies of the two files that the installed list names.
        const QStringList old { QStringLiteral("zanvo-desktop.exe.old"), QStringLiteral("lib/core.dll.old") };
        for (const QString &path : old)
            QVERIFY(updatelist::writeFile(dir() + u'/' + path, "previous"));
        // No installed file is called "notes.txt", so this one may belong to the user and must
        // survive in both rows.
        QVERIFY(updatelist::writeFile(dir() + QStringLiteral("/notes.txt.old"), "not ours"));

        auto u = updater();
        auto *timer = u->findChild<QTimer *>(QStringLiteral("oldCopiesTimer"));
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), 30000);
        QSignalSpy fired(timer, &QTimer::timeout);
        // Skips the 30 seconds; the interval was checked just above.
        timer->start(0);
        // The slots of a timeout run within the same emission, so the clean-up is done when this
        // wait returns.
        QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, testlimits::kTryMs);
        // The copies must exist exactly when the swap is pending: gone in the first row, kept in
        // the second.
        for (const QString &path : old)
            QCOMPARE(QFileInfo::exists(dir() + u'/' + path), swapPending);
        QVERIFY(QFileInfo::exists(dir() + QStringLiteral("/notes.txt.old")));
    }

    void setStatusSignalsRealChanges()
    {
        auto u = updater();
        QSignalSpy spy(u.get(), &Updater::changed);
        // A new Updater already has this status and no version, so nothing changes and no signal
        // comes.
        u->setStatus(QStringLiteral("scheduled"), QString());
        QCOMPARE(spy.count(), 0);
        // The version alone differs here, and two lines on the status alone: either is enough for
        // a signal.
        u->setStatus(QStringLiteral("scheduled"), QStringLiteral("2.0"));
        QCOMPARE(spy.count(), 1);
        u->setStatus(QStringLiteral("ready"), QStringLiteral("2.0"));
        QCOMPARE(spy.count(), 2);
        // Repeats both values, so the count stays at 2.
        u->setStatus(QStringLiteral("ready"), QStringLiteral("2.0"));
        QCOMPARE(spy.count(), 2);
    }
};

// Timers and the network need the event loop of a QCoreApplication, but no display.
QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"
