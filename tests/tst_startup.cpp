#include "hanglimit.h"
#include "updatefixture.h"
#include "testserver.h"
#include "updatelist.h"
#include "updater.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class StartupTest : public QObject
{
    Q_OBJECT

private:
    static int runProbe(const QStringList &args, int waitMs, bool *stillRunning = nullptr)
    {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(QStringLiteral(STARTUP_PROBE), args);
        if (!probe.waitForStarted(testlimits::kHangMs))
            return -1000;
        const bool finished = probe.waitForFinished(waitMs);
        if (stillRunning)
            *stillRunning = !finished;
        if (!finished) {
            probe.kill();
            probe.waitForFinished(3000);
            return -2000;
        }
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -3000;
    }

    // A copy of the probe in a temporary program folder with version 1.0 installed and 2.0
    // staged and ready; `program` is what 2.0 has in place of the probe itself.
    struct StagedProgram {
        QTemporaryDir dir;
        QString probe;
        QString startLog;
    };

    // Version 1.0 installed: the probe (as built, with its run bit) and one data file.
    static bool installVersion1(StagedProgram &p, const SigningKey &key)
    {
        const QByteArray probe = probeBytes();
        p.probe = p.dir.filePath(QStringLiteral("startup_probe"));
        p.startLog = p.dir.filePath(QStringLiteral("starts.log"));
        if (!p.dir.isValid() || probe.isEmpty() || !QFile::copy(QStringLiteral(STARTUP_PROBE), p.probe))
            return false;
        updatefixture::install(key, p.dir.path(), QStringLiteral("1.0"),
                               {{QStringLiteral("startup_probe"), probe}, {QStringLiteral("data/notes.txt"), "1.0"}});
        return true;
    }

    static updatefixture::Files version2(const QByteArray &program)
    {
        return {{QStringLiteral("startup_probe"), program}, {QStringLiteral("data/notes.txt"), "2.0"}};
    }

    static bool stageUpdate(StagedProgram &p, const SigningKey &key, const QByteArray &program)
    {
        if (!installVersion1(p, key))
            return false;
        const QByteArray probe = probeBytes();
        const updatefixture::Files v2 = version2(program);
        const QString stage = updatelist::stageDir(p.dir.path());
        bool ok = updatelist::writeFile(stage + QStringLiteral("/zanvo-update.json"),
                                        updatefixture::listOf(key, QStringLiteral("2.0"), v2));
        for (auto it = v2.cbegin(); it != v2.cend(); ++it) {
            if (it.value() != probe)
                ok = ok && updatelist::writeFile(stage + QStringLiteral("/files/") + it.key(), it.value());
        }
        return ok && updatelist::writeFile(stage + QStringLiteral("/ready"), QByteArray());
    }

    // Runs the staged copy; its exit code, with its error output in `errors`.
    static int runStaged(const StagedProgram &p, const SigningKey &key, const QStringList &args, QByteArray *errors)
    {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROBE_UPDATE_KEY"), QString::fromLatin1(key.publicKey().toHex()));
        env.insert(QStringLiteral("PROBE_START_LOG"), p.startLog);
        probe.setProcessEnvironment(env);
        probe.start(p.probe, args);
        // The program starts, checks the staged list, swaps files and may start its copy: slow on
        // a busy machine, so only a hang runs into the limit.
        if (!probe.waitForFinished(testlimits::kHangMs)) {
            probe.kill();
            probe.waitForFinished(3000);
            return -2000;
        }
        *errors = probe.readAllStandardError();
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -3000;
    }

    static QByteArray probeBytes()
    {
        QFile probe(QStringLiteral(STARTUP_PROBE));
        return probe.open(QIODevice::ReadOnly) ? probe.readAll() : QByteArray();
    }

    // Version 2.0 of the program: the probe with bytes after its image, which the loader ignores.
    static QByteArray newProgram()
    {
        return probeBytes() + QByteArray("\n-- version 2.0 --\n");
    }

    static QString installedVersion(const StagedProgram &p, const SigningKey &key)
    {
        const auto list = updatelist::readList(p.dir.filePath(QStringLiteral("zanvo-update.json")), key.publicKey());
        return list ? list->version : QString();
    }

    // Waits until the process of a start-log line has ended.
    static void waitForEnd(const QStringList &start)
    {
        const pid_t pid = start.at(0).toInt();
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, testlimits::kTryMs);
    }

    static QList<QStringList> starts(const StagedProgram &p)
    {
        QFile file(p.startLog);
        QList<QStringList> lines;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    lines.append(QString::fromLocal8Bit(line).split(u'\t'));
            }
        }
        return lines;
    }

private slots:
    void exitCodes_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("exitCode");
        // -1 as the process sees it.
        QTest::newRow("root that cannot be created") << "broken-root.qml" << 255;
        QTest::newRow("root that ends the loop") << "closing-root.qml" << 7;
    }

    void exitCodes()
    {
        QFETCH(QString, root);
        QFETCH(int, exitCode);
        QCOMPARE(runProbe({QStringLiteral(TEST_DATA_DIR "/") + root}, testlimits::kHangMs), exitCode);
    }

    void mainWindowLoadsAndStays()
    {
        bool running = false;
        runProbe({}, 3000, &running);
        QVERIFY2(running, "the program ended on its own with the main document");
    }

    // The updater is made at start-up even when no document uses it: it reads the installed
    // list at once (here one it refuses).
    void updaterMadeAtStart()
    {
        const SigningKey key;
        StagedProgram p;
        QVERIFY(p.dir.isValid());
        p.probe = p.dir.filePath(QStringLiteral("startup_probe"));
        QVERIFY(QFile::copy(QStringLiteral(STARTUP_PROBE), p.probe));
        QVERIFY(updatelist::writeFile(p.dir.filePath(QStringLiteral("zanvo-update.json")), "{}"));
        QByteArray errors;
        QCOMPARE(runStaged(p, key, {QStringLiteral(TEST_DATA_DIR "/closing-module-root.qml")}, &errors), 7);
        QVERIFY2(errors.contains("Updater: the update list is not signed by the release key"), errors.constData());
    }

    // With an update staged, the program swaps it in, starts a copy of itself with the same
    // arguments and ends with 0 before its root document (which would end with 7) is loaded. The
    // program file may be replaced too (here by the probe with bytes after its image, which the
    // loader ignores): the new file keeps the run bit, the copy started is the new program, it
    // says it is up, and every later start runs it.
    void stagedUpdateRelaunches_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("program unchanged") << false;
        QTest::newRow("program replaced") << true;
    }

    void stagedUpdateRelaunches()
    {
        QFETCH(bool, replaced);
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = replaced ? newProgram() : probeBytes();
        QVERIFY(stageUpdate(p, key, program));
        const QStringList args{QStringLiteral(TEST_DATA_DIR "/closing-root.qml"), QStringLiteral("two words"),
                               QStringLiteral("--flag")};

        QByteArray errors;
        QCOMPARE(runStaged(p, key, args, &errors), 0);
        QTRY_COMPARE_WITH_TIMEOUT(starts(p).size(), 2, testlimits::kTryMs);
        const QList<QStringList> lines = starts(p);
        QCOMPARE(lines.at(0).mid(1), args);
        QCOMPARE(lines.at(1).mid(1), args);
        QCOMPARE(updatelist::fileSha(p.dir.filePath(QStringLiteral("data/notes.txt"))), updatefixture::sha("2.0"));
        QCOMPARE(updatelist::fileSha(p.dir.filePath(QStringLiteral("data/notes.txt.old"))), updatefixture::sha("1.0"));
        QCOMPARE(updatelist::fileSha(p.probe), updatefixture::sha(program));
        QVERIFY(QFileInfo(p.probe).isExecutable());

        // The copy found nothing staged, said it was up and ran on; let it end before the folder goes.
        waitForEnd(lines.at(1));
        QVERIFY(!QFileInfo::exists(updatelist::stageDir(p.dir.path())));
        QVERIFY2(!QFileInfo::exists(p.dir.filePath(QStringLiteral("zanvo-update.swap"))),
                 "the new program came up but the swap was not made final");

        // Started again later, the new program runs in place.
        QCOMPARE(runStaged(p, key, args, &errors), 7);
        QCOMPARE(starts(p).size(), 3);
        QCOMPARE(updatelist::fileSha(p.probe), updatefixture::sha(program));
        QCOMPARE(installedVersion(p, key), QStringLiteral("2.0"));
    }

    // The whole way of an update: the list served by the store, its files downloaded and staged by
    // the updater, the next start swapping them in and handing over to the new program, which
    // every later start runs.
    void downloadedUpdateReplacesTheProgram()
    {
        TestServer server;
        QVERIFY(server.start());
        const SigningKey key;
        StagedProgram p;
        QVERIFY(installVersion1(p, key));
        const QByteArray program = newProgram();
        const updatefixture::Files v2 = version2(program);
        QJsonObject served;
        for (auto it = v2.cbegin(); it != v2.cend(); ++it)
            served.insert(QString::fromLatin1(updatefixture::sha(it.value())), QString::fromLatin1(it.value().toBase64()));
        QVERIFY(server.command(QStringLiteral("update"),
            {{QStringLiteral("list"), QString::fromUtf8(updatefixture::listOf(key, QStringLiteral("2.0"), v2))},
             {QStringLiteral("files"), served}}));
        qputenv("ZANVO_UPDATE_URL", (server.baseUrl() + QStringLiteral("/api/desktop/update")).toUtf8());
        {
            Updater updater(p.dir.path(), key.publicKey());
            updater.check();
            QTRY_COMPARE_WITH_TIMEOUT(updater.status(), QStringLiteral("ready"), testlimits::kTryMs);
        }
        qunsetenv("ZANVO_UPDATE_URL");

        const QStringList args{QStringLiteral(TEST_DATA_DIR "/closing-root.qml")};
        QByteArray errors;
        QCOMPARE(runStaged(p, key, args, &errors), 0);
        QTRY_COMPARE_WITH_TIMEOUT(starts(p).size(), 2, testlimits::kTryMs);
        waitForEnd(starts(p).at(1));
        QCOMPARE(updatelist::fileSha(p.probe), updatefixture::sha(program));
        QCOMPARE(installedVersion(p, key), QStringLiteral("2.0"));
        QVERIFY(!QFileInfo::exists(p.dir.filePath(QStringLiteral("zanvo-update.swap"))));
        for (int later = 3; later <= 4; ++later) {
            QCOMPARE(runStaged(p, key, args, &errors), 7);
            QCOMPARE(starts(p).size(), later);
        }
        QCOMPARE(updatelist::fileSha(p.probe), updatefixture::sha(program));
    }

    // When the swapped-in program cannot be started, the swap is undone and this process goes on:
    // the previous files and list are back, and the next start runs the previous program.
    void failedRelaunchRollsBack()
    {
        const SigningKey key;
        StagedProgram p;
        QVERIFY(stageUpdate(p, key, "not a program"));
        const QStringList args{QStringLiteral(TEST_DATA_DIR "/closing-root.qml")};

        QByteArray errors;
        QCOMPARE(runStaged(p, key, args, &errors), 7);
        QVERIFY2(errors.contains("Start-up: the updated program could not be started; the previous version is back"),
                 errors.constData());
        QCOMPARE(starts(p).size(), 1);
        QCOMPARE(updatelist::fileSha(p.dir.filePath(QStringLiteral("data/notes.txt"))), updatefixture::sha("1.0"));
        QCOMPARE(updatelist::fileSha(p.probe), updatefixture::sha(probeBytes()));
        QCOMPARE(installedVersion(p, key), QStringLiteral("1.0"));
        QVERIFY(!QFileInfo::exists(p.dir.filePath(QStringLiteral("zanvo-update.swap"))));

        QCOMPARE(runStaged(p, key, args, &errors), 7);
        QCOMPARE(starts(p).size(), 2);
    }

    // A new program that starts but never comes up (its window cannot be made) is swapped back out
    // at the next start, which then hands over to the previous program.
    void programThatNeverCameUpRollsBack()
    {
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = newProgram();
        QVERIFY(stageUpdate(p, key, program));
        const QStringList args{QStringLiteral(TEST_DATA_DIR "/broken-root.qml")};

        QByteArray errors;
        QCOMPARE(runStaged(p, key, args, &errors), 0);
        QTRY_COMPARE_WITH_TIMEOUT(starts(p).size(), 2, testlimits::kTryMs);
        waitForEnd(starts(p).at(1));
        QCOMPARE(updatelist::fileSha(p.probe), updatefixture::sha(program));
        QVERIFY(QFileInfo::exists(p.dir.filePath(QStringLiteral("zanvo-update.swap"))));

        QCOMPARE(runStaged(p, key, args, &errors), 0);
        QVERIFY2(errors.contains("Start-up: the updated program did not come up last time; going back to the "
                                 "previous version"),
                 errors.constData());
        QTRY_COMPARE_WITH_TIMEOUT(starts(p).size(), 4, testlimits::kTryMs);
        waitForEnd(starts(p).at(3));
        QCOMPARE(updatelist::fileSha(p.probe), updatefixture::sha(probeBytes()));
        QCOMPARE(updatelist::fileSha(p.dir.filePath(QStringLiteral("data/notes.txt"))), updatefixture::sha("1.0"));
        QCOMPARE(installedVersion(p, key), QStringLiteral("1.0"));
        QVERIFY(!QFileInfo::exists(p.dir.filePath(QStringLiteral("zanvo-update.swap"))));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
