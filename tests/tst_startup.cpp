#include "hanglimit.h"
#include "updatefixture.h"
#include "updatelist.h"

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

    static bool stageUpdate(StagedProgram &p, const SigningKey &key, const QByteArray &program)
    {
        QFile source(QStringLiteral(STARTUP_PROBE));
        if (!p.dir.isValid() || !source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray probe = source.readAll();
        p.probe = p.dir.filePath(QStringLiteral("startup_probe"));
        p.startLog = p.dir.filePath(QStringLiteral("starts.log"));
        if (!QFile::copy(source.fileName(), p.probe))
            return false;
        updatefixture::install(key, p.dir.path(), QStringLiteral("1.0"),
                               {{QStringLiteral("startup_probe"), probe}, {QStringLiteral("data/notes.txt"), "1.0"}});
        const updatefixture::Files v2{{QStringLiteral("startup_probe"), program},
                                      {QStringLiteral("data/notes.txt"), "2.0"}};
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
    // arguments and ends with 0 before its root document (which would end with 7) is loaded.
    void stagedUpdateRelaunches()
    {
        const SigningKey key;
        StagedProgram p;
        QFile probe(QStringLiteral(STARTUP_PROBE));
        QVERIFY(probe.open(QIODevice::ReadOnly));
        QVERIFY(stageUpdate(p, key, probe.readAll()));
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

        // The copy found nothing staged and ran on; let it end before the folder goes.
        const pid_t copy = lines.at(1).at(0).toInt();
        QTRY_VERIFY_WITH_TIMEOUT(::kill(copy, 0) != 0, testlimits::kTryMs);
        QVERIFY(!QFileInfo::exists(updatelist::stageDir(p.dir.path())));
    }

    // When the swapped-in program cannot be started, this process logs it and goes on.
    void failedRelaunchGoesOn()
    {
        const SigningKey key;
        StagedProgram p;
        QVERIFY(stageUpdate(p, key, "not a program"));
        const QStringList args{QStringLiteral(TEST_DATA_DIR "/closing-root.qml")};

        QByteArray errors;
        QCOMPARE(runStaged(p, key, args, &errors), 7);
        QVERIFY2(errors.contains("Start-up: the updated program could not be started; going on in this process"),
                 errors.constData());
        QCOMPARE(starts(p).size(), 1);
        QCOMPARE(updatelist::fileSha(p.dir.filePath(QStringLiteral("data/notes.txt"))), updatefixture::sha("2.0"));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
