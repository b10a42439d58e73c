#include "hanglimit.h"
#include "updatefixture.h"
#include "testserver.h"
#include "updatelist.h"
#include "updater.h"
#include "swapjournal.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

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
        QString frameLog;
    };

    // Version 1.0 installed: the probe (as built, with its run bit) and one data file.
    static bool installVersion1(StagedProgram &p, const SigningKey &key)
    {
        const QByteArray probe = probeBytes();
        p.probe = p.dir.filePath(QStringLiteral("startup_probe"));
        p.startLog = p.dir.filePath(QStringLiteral("starts.log"));
        p.frameLog = p.dir.filePath(QStringLiteral("frames.log"));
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

    static QProcessEnvironment stagedEnvironment(const StagedProgram &p, const SigningKey &key,
                                                 const QMap<QString, QString> &extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROBE_UPDATE_KEY"), QString::fromLatin1(key.publicKey().toHex()));
        env.insert(QStringLiteral("PROBE_START_LOG"), p.startLog);
        env.insert(QStringLiteral("PROBE_FRAME_LOG"), p.frameLog);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // Runs the staged copy; its exit code, with its error output in `errors`.
    static int runStaged(const StagedProgram &p, const SigningKey &key, const QStringList &args, QByteArray *errors,
                         const QMap<QString, QString> &extra = {})
    {
        QProcess probe;
        probe.setProcessEnvironment(stagedEnvironment(p, key, extra));
        // A file, not a pipe: a program it starts writes there too once this one has ended.
        const QString errorFile = p.dir.filePath(QStringLiteral("errors.log"));
        probe.setStandardErrorFile(errorFile, QIODevice::Truncate);
        probe.start(p.probe, args);
        // The program starts, checks the staged list, swaps files and may start its copy: slow on
        // a busy machine, so only a hang runs into the limit.
        if (!probe.waitForFinished(testlimits::kHangMs)) {
            probe.kill();
            probe.waitForFinished(3000);
            return -2000;
        }
        QFile written(errorFile);
        *errors = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -3000;
    }

    // Starts the staged copy and returns at once.
    static void startStaged(QProcess &probe, const StagedProgram &p, const SigningKey &key, const QStringList &args,
                            const QMap<QString, QString> &extra = {})
    {
        probe.setProcessEnvironment(stagedEnvironment(p, key, extra));
        probe.start(p.probe, args);
        QVERIFY(probe.waitForStarted(testlimits::kHangMs));
    }

    // The processes whose window showed its first frame, in that order.
    static QList<qint64> frames(const StagedProgram &p)
    {
        QFile file(p.frameLog);
        QList<qint64> pids;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    pids.append(line.toLongLong());
            }
        }
        return pids;
    }

    // A root that shows its window and ends with 0 after its first frame, and one that stays.
    static QStringList endingAfterFrame()
    {
        return {QStringLiteral(TEST_DATA_DIR "/shown-root.qml"), QStringLiteral("--end-after-frame")};
    }

    static QStringList staying() { return {QStringLiteral(TEST_DATA_DIR "/shown-root.qml")}; }

    static void touch(const QString &path) { QVERIFY(updatelist::writeFile(path, QByteArray())); }

    // What a file holds; empty when it cannot be read.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The store serves the signed list of `version` and its files.
    static bool serveUpdate(TestServer &server, const SigningKey &key, const QString &version,
                            const updatefixture::Files &files)
    {
        QJsonObject served;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            served.insert(QString::fromLatin1(updatefixture::sha(it.value())), QString::fromLatin1(it.value().toBase64()));
        return server.command(QStringLiteral("update"),
                              {{QStringLiteral("list"), QString::fromUtf8(updatefixture::listOf(key, version, files))},
                               {QStringLiteral("files"), served}});
    }

    // The processes of the start log still running.
    static QList<qint64> running(const StagedProgram &p)
    {
        QList<qint64> alive;
        for (const QStringList &start : starts(p)) {
            const qint64 pid = start.at(0).toLongLong();
            if (::kill(pid_t(pid), 0) == 0 && !isZombie(pid))
                alive.append(pid);
        }
        return alive;
    }

    static bool isZombie(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close < 0 || close + 2 >= line.size() || line.at(close + 2) == 'Z';
    }

    static void kill(qint64 pid) { ::kill(pid_t(pid), SIGKILL); }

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

    // A program that the loader refuses: the probe asking for a library no PC has (one letter of
    // a library's name changed where the image names what it needs).
    static QByteArray programMissingALibrary()
    {
        QByteArray bytes = probeBytes();
        bytes.replace("libQt6Gui.so.6", "libQt6Gxi.so.6");
        return bytes;
    }

    // Which whole version the folder holds: "1.0" or "2.0" when the program, the data file and
    // the list are all of that version and nothing of a swap is left; otherwise what is mixed.
    static QString wholeVersion(const StagedProgram &p, const SigningKey &key, const QByteArray &program)
    {
        const QString list = installedVersion(p, key);
        const QByteArray probe = updatelist::fileSha(p.probe);
        const QByteArray notes = updatelist::fileSha(p.dir.filePath(QStringLiteral("data/notes.txt")));
        // Nothing of a swap, no note, lock or temporary: only the list and the note of a version
        // taken back stay.
        QStringList leftOver = QDir(p.dir.path()).entryList({QStringLiteral("zanvo-update*"), QStringLiteral("_update")},
                                                            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        leftOver.removeAll(QStringLiteral("zanvo-update.json"));
        leftOver.removeAll(QStringLiteral("zanvo-update.taken-back"));
        if (!leftOver.isEmpty())
            return QStringLiteral("left over: ") + leftOver.join(u' ');
        if (list == QLatin1String("1.0") && probe == updatefixture::sha(probeBytes()) && notes == updatefixture::sha("1.0"))
            return list;
        if (list == QLatin1String("2.0") && probe == updatefixture::sha(program) && notes == updatefixture::sha("2.0"))
            return list;
        return QStringLiteral("mixed: list %1, program %2, notes %3")
            .arg(list, probe == updatefixture::sha(program) ? QStringLiteral("2.0") : QStringLiteral("1.0"),
                 notes == updatefixture::sha("2.0") ? QStringLiteral("2.0") : QStringLiteral("1.0"));
    }

    // Waits until every process the start log names has ended.
    static void waitForAll(const StagedProgram &p)
    {
        for (const QStringList &start : starts(p))
            waitForEnd(start);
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
    // arguments and ends with 0 before its root document is loaded, once the copy is up (here: it
    // showed its first frame and ended with 0). The program file may be replaced too (here by the
    // probe with bytes after its image, which the loader ignores): the new file keeps the run bit,
    // the copy started is the new program, and every later start runs it.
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
        const QStringList args{QStringLiteral(TEST_DATA_DIR "/shown-root.qml"), QStringLiteral("two words"),
                               QStringLiteral("--end-after-frame")};
        const QStringList closing{QStringLiteral(TEST_DATA_DIR "/closing-root.qml")};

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
        QCOMPARE(runStaged(p, key, closing, &errors), 7);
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
        QVERIFY(serveUpdate(server, key, QStringLiteral("2.0"), v2));
        qputenv("ZANVO_UPDATE_URL", (server.baseUrl() + QStringLiteral("/api/desktop/update")).toUtf8());
        {
            Updater updater(p.dir.path(), key.publicKey());
            updater.check();
            QTRY_COMPARE_WITH_TIMEOUT(updater.status(), QStringLiteral("ready"), testlimits::kTryMs);
        }
        qunsetenv("ZANVO_UPDATE_URL");

        const QStringList args{QStringLiteral(TEST_DATA_DIR "/closing-root.qml")};
        QByteArray errors;
        QCOMPARE(runStaged(p, key, endingAfterFrame(), &errors), 0);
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

    // A new program that cannot come up is watched by the program that was working: it is ended
    // if need be and swapped back out, and the previous program goes on at once with its files and
    // list, at this start and every later one; the version is not staged again.
    void newProgramThatCannotComeUp_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("boundMs"); // the trial's bound (0: the program's own)
        const QString closing = QStringLiteral(TEST_DATA_DIR "/closing-root.qml");
        QTest::newRow("a library missing") << programMissingALibrary() << closing << "ended before its window opened"
                                           << 0;
        QTest::newRow("ends at once") << QByteArray("#!/bin/sh\nexit 1\n") << closing
                                      << "ended before its window opened" << 0;
        // The system refuses it or it crashes at once, as the system decides.
        QTest::newRow("cut short") << probeBytes().left(4096) << closing << QString() << 0;
        QTest::newRow("never opens its window") << QByteArray("#!/bin/sh\nexec sleep 60\n") << closing
                                                << "did not open its window within 2 s" << 2000;
        // The probe with bytes after its image, whose window cannot be made: it starts and ends with -1.
        QTest::newRow("window fails") << newProgram() << QStringLiteral(TEST_DATA_DIR "/broken-root.qml")
                                      << "ended before its window opened" << 0;
    }

    void newProgramThatCannotComeUp()
    {
        QFETCH(QByteArray, program);
        QFETCH(QString, root);
        QFETCH(QString, why);
        QFETCH(int, boundMs);
        const SigningKey key;
        StagedProgram p;
        QVERIFY(stageUpdate(p, key, program));
        const QStringList args{root};
        const int previousRuns = root.endsWith(QLatin1String("broken-root.qml")) ? 255 : 7;
        QMap<QString, QString> bound;
        if (boundMs > 0)
            bound.insert(QStringLiteral("PROBE_TRIAL_MS"), QString::number(boundMs));

        for (int start = 1; start <= 3; ++start) {
            QByteArray errors;
            QCOMPARE(runStaged(p, key, args, &errors, bound), previousRuns);
            if (start == 1) {
                QVERIFY2(errors.contains("Start-up: version 2.0 ") && errors.contains("; the previous version runs"),
                         errors.constData());
                QVERIFY2(why.isEmpty() || errors.contains("Start-up: version 2.0 " + why.toUtf8()), errors.constData());
            }
            waitForAll(p);
            QCOMPARE(wholeVersion(p, key, program), QStringLiteral("1.0"));
            QCOMPARE(swapjournal::takenBack(p.dir.path()), QStringLiteral("2.0"));
        }
        QVERIFY(!QFileInfo::exists(p.dir.filePath(QStringLiteral("startup_probe.old"))));
    }

    // A swap cut at any of its steps, or at any step of its undo (the process ends there as in a
    // power cut): the next start leaves one whole version that starts, the new one when it comes
    // up, the previous one when it cannot load; never a mix, never no program: one window shows
    // at that start, and nothing of the swap is left once it is through.
    void cutAtEveryStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("loads");
        const QStringList swapSteps{QStringLiteral("record"), QStringLiteral("move data/notes.txt"),
                                    QStringLiteral("trial copy"), QStringLiteral("list"), QStringLiteral("trial")};
        for (const QString &step : swapSteps) {
            QTest::addRow("%s, new program loads", qPrintable(step)) << step << true;
            QTest::addRow("%s, new program cannot load", qPrintable(step)) << step << false;
        }
        // "placing": the new program noted that it is up, the record still says it is tried.
        for (const char *step : {"placing", "place", "final"})
            QTest::addRow("%s, new program loads", step) << QString::fromLatin1(step) << true;
        for (const char *step : {"undo", "trial copy gone", "restore data/notes.txt", "previous list", "undone"})
            QTest::addRow("%s, new program cannot load", step) << QString::fromLatin1(step) << false;
    }

    void cutAtEveryStep()
    {
        QFETCH(QString, step);
        QFETCH(bool, loads);
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = loads ? newProgram() : programMissingALibrary();
        QVERIFY(stageUpdate(p, key, program));

        QByteArray errors;
        QCOMPARE(runStaged(p, key, endingAfterFrame(), &errors, {{QStringLiteral("PROBE_CUT_AT"), step}}), 99);
        waitForAll(p);
        QVERIFY(QFileInfo(p.probe).isExecutable());
        const qsizetype shownBefore = frames(p).size();

        // The next start: one whole version, and the program runs.
        const int next = runStaged(p, key, endingAfterFrame(), &errors);
        QVERIFY2(next == 0, errors.constData());
        // A program it started may still be on its way.
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), shownBefore + 1, testlimits::kTryMs);
        waitForAll(p);
        QCOMPARE(frames(p).size(), shownBefore + 1);
        const QString version = loads ? QStringLiteral("2.0") : QStringLiteral("1.0");
        QCOMPARE(wholeVersion(p, key, program), version);
        const int before = starts(p).size();
        QCOMPARE(runStaged(p, key, {QStringLiteral(TEST_DATA_DIR "/closing-root.qml")}, &errors), 7);
        QCOMPARE(starts(p).size(), before + 1);
        QCOMPARE(wholeVersion(p, key, program), version);
    }

    // A new program that shows its window and ends abnormally within its probation is swapped back
    // out by the program that watches it, and the previous version's window comes in the same
    // start, with its files and list; the version is noted as taken back. One that runs through
    // its probation is kept.
    void newProgramEndingInItsProbation_data()
    {
        QTest::addColumn<int>("crashMs"); // after its first frame; -1: it does not crash
        QTest::newRow("crashes at its first frame") << 0;
        QTest::newRow("crashes 1 s after its first frame") << 1000;
        QTest::newRow("crashes 5 s after its first frame") << 5000;
        QTest::newRow("runs on") << -1;
    }

    void newProgramEndingInItsProbation()
    {
        QFETCH(int, crashMs);
        const SigningKey key;
        StagedProgram p;
        const QByteArray program =
            newProgram() + (crashMs >= 0 ? QByteArray("crash-after-frame=") + QByteArray::number(crashMs) + '\n' : "");
        QVERIFY(stageUpdate(p, key, program));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        QProcess first;
        startStaged(first, p, key, staying(), {{QStringLiteral("PROBE_END_FILE"), end}});
        const auto stop = qScopeGuard([&] {
            touch(end);
            first.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
        });

        if (crashMs < 0) {
            // Up once its probation is over: the watching program makes the swap final and ends.
            QVERIFY(first.waitForFinished(testlimits::kHangMs));
            QCOMPARE(first.exitCode(), 0);
            QCOMPARE(frames(p).size(), 1);
            QCOMPARE(wholeVersion(p, key, program), QStringLiteral("2.0"));
            QCOMPARE(swapjournal::takenBack(p.dir.path()), QString());
            return;
        }
        // The new program's window, then the previous version's from the watching process.
        QTRY_VERIFY_WITH_TIMEOUT(frames(p).contains(first.processId()), testlimits::kTryMs);
        QCOMPARE(frames(p).size(), 2);
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("1.0"));
        QCOMPARE(swapjournal::takenBack(p.dir.path()), QStringLiteral("2.0"));
        touch(end);
        QVERIFY(first.waitForFinished(testlimits::kHangMs));
        const QByteArray errors = first.readAllStandardError();
        QVERIFY2(errors.contains("Start-up: version 2.0 ended within 10 s of its first frame"), errors.constData());

        // Later starts run the previous version and fetch nothing.
        QByteArray later;
        QCOMPARE(runStaged(p, key, {QStringLiteral(TEST_DATA_DIR "/closing-root.qml")}, &later), 7);
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("1.0"));
    }

    // What a start that was cut short leaves of a lock (an empty file, or the text of a holder long
    // gone) holds nothing: the next start hands over to the staged version and its window comes.
    void lockLeftByACutHoldsNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty hand-over lock") << "zanvo-update.lock" << QByteArray();
        QTest::newRow("hand-over lock of a holder gone") << "zanvo-update.lock" << QByteArray("4711\nzanvo\nhost\n");
    }

    void lockLeftByACutHoldsNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = newProgram();
        QVERIFY(stageUpdate(p, key, program));
        QVERIFY(updatelist::writeFile(p.dir.filePath(file), bytes));

        QByteArray errors;
        QCOMPARE(runStaged(p, key, endingAfterFrame(), &errors), 0);
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 1, testlimits::kTryMs);
        waitForAll(p);
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("2.0"));
    }

    // A swap cut short whose record was then damaged: the next start takes it back from what the
    // folder shows (each previous copy back, the trial copy and new files gone, the previous list
    // in place), so that the version comes again, and the program runs.
    void unreadableRecordIsTakenBack_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("cut at a move") << "move data/notes.txt";
        QTest::newRow("cut at the list") << "list";
        QTest::newRow("cut in the trial") << "trial";
        QTest::newRow("cut as the program is put in place") << "final";
    }

    void unreadableRecordIsTakenBack()
    {
        QFETCH(QString, step);
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = newProgram();
        QVERIFY(stageUpdate(p, key, program));
        QByteArray errors;
        QCOMPARE(runStaged(p, key, endingAfterFrame(), &errors, {{QStringLiteral("PROBE_CUT_AT"), step}}), 99);
        waitForAll(p);
        QVERIFY(updatelist::writeFile(p.dir.filePath(QStringLiteral("zanvo-update.swap")), "{\"phase\": \"tri"));
        const qsizetype shownBefore = frames(p).size();

        QCOMPARE(runStaged(p, key, endingAfterFrame(), &errors), 0);
        QVERIFY2(errors.contains("Start-up: the record of an update swap cannot be read"), errors.constData());
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), shownBefore + 1, testlimits::kTryMs);
        waitForAll(p);
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("1.0"));
        QCOMPARE(swapjournal::takenBack(p.dir.path()), QString());
        QVERIFY(QFileInfo(p.probe).isExecutable());
    }

    // A hand-over lock nobody holds (a start cut as it removed it) goes with the next start, also
    // with no swap to do.
    void leftLockGoesWithoutASwap()
    {
        const SigningKey key;
        StagedProgram p;
        QVERIFY(installVersion1(p, key));
        touch(p.dir.filePath(QStringLiteral("zanvo-update.lock")));
        QByteArray errors;
        QCOMPARE(runStaged(p, key, {QStringLiteral(TEST_DATA_DIR "/closing-root.qml")}, &errors), 7);
        QCOMPARE(wholeVersion(p, key, probeBytes()), QStringLiteral("1.0"));
    }

    // The program's own guard left by a cut (an empty file in the user's data folder): the
    // program starts and shows its window.
    void guardLeftByACutHoldsNothing()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/Zanvo/Zanvo Desktop");
        QVERIFY(updatelist::writeFile(data + QStringLiteral("/zanvo.lock"), QByteArray()));
        QCOMPARE(runProbe({QStringLiteral(TEST_DATA_DIR "/closing-root.qml")}, testlimits::kHangMs), 7);
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/zanvo.lock")));
    }

    // A start while the program is still ending (closed by the user, its close taking 1.5 s as on a
    // slow PC, the guard held all the while): the start asks it for its window, gets no answer,
    // takes the guard once it is let go, and the program runs.
    void startWhileThePreviousProgramEnds()
    {
        const SigningKey key;
        StagedProgram p;
        QVERIFY(installVersion1(p, key));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        const QMap<QString, QString> env{{QStringLiteral("PROBE_END_FILE"), end},
                                         {QStringLiteral("ZANVO_NO_UPDATE"), QStringLiteral("1")}};
        QMap<QString, QString> slowClose = env;
        slowClose.insert(QStringLiteral("PROBE_TEARDOWN_MS"), QStringLiteral("1500"));
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        startStaged(first, p, key, staying(), slowClose);
        const auto stop = qScopeGuard([&] {
            touch(end);
            first.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
        });
        QTRY_COMPARE_WITH_TIMEOUT(frames(p), QList<qint64>{first.processId()}, testlimits::kTryMs);
        touch(end);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(end + QStringLiteral(".ending")), testlimits::kTryMs);

        // This one ends after its first frame (the end file is there).
        QByteArray errors;
        QCOMPARE(runStaged(p, key, staying(), &errors, env), 0);
        QVERIFY2(!errors.contains("did not answer"), errors.constData());
        QCOMPARE(starts(p).size(), 2);
        QCOMPARE(frames(p), (QList<qint64>{first.processId(), starts(p).at(1).at(0).toLongLong()}));
    }

    // A data folder that takes no new file: the guard cannot be had, and the program runs without
    // it, saying why.
    void guardThatCannotBeHad_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("the guard's name taken by a folder") << false;
        QTest::newRow("a read-only data folder") << true;
    }

    void guardThatCannotBeHad()
    {
        QFETCH(bool, readOnly);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/Zanvo/Zanvo Desktop");
        QVERIFY(QDir().mkpath(data));
        const QFile::Permissions mode = QFile::permissions(data);
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(data, mode);
            QDir().rmdir(data + QStringLiteral("/zanvo.lock"));
        });
        if (readOnly) {
            if (::geteuid() == 0)
                QSKIP("a read-only folder takes new files from root; the other row covers it");
            QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QVERIFY(QDir().mkdir(data + QStringLiteral("/zanvo.lock")));
        }
        QProcess probe;
        probe.start(QStringLiteral(STARTUP_PROBE), {QStringLiteral(TEST_DATA_DIR "/closing-root.qml")});
        QVERIFY(probe.waitForFinished(testlimits::kHangMs));
        const QByteArray errors = probe.readAllStandardError();
        QCOMPARE(probe.exitCode(), 7);
        QVERIFY2(errors.contains("Start-up: the program's guard cannot be had (") && errors.contains("it runs without it"),
                 errors.constData());
    }

    // The hand-over's lock that cannot be made (its name taken by a folder) is not read as held: the
    // hand-over runs without it.
    void handOverLockThatCannotBeMade()
    {
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = newProgram();
        QVERIFY(stageUpdate(p, key, program));
        const QString lock = p.dir.filePath(QStringLiteral("zanvo-update.lock"));
        QVERIFY(QDir().mkdir(lock));
        QByteArray errors;
        QCOMPARE(runStaged(p, key, endingAfterFrame(), &errors), 0);
        QVERIFY2(errors.contains("Start-up: the lock of the hand-over cannot be had"), errors.constData());
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 1, testlimits::kTryMs);
        waitForAll(p);
        QVERIFY(QDir().rmdir(lock));
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("2.0"));
    }

    // Another user of the PC (another home, the same program folder) starts the program while a
    // hand-over runs: that start waits for it, showing the note of the hand-over in its own
    // session, and then runs the program that came out of it.
    void anotherUsersStartDuringHandOver()
    {
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = newProgram();
        QVERIFY(stageUpdate(p, key, program));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        const QString windows = p.dir.filePath(QStringLiteral("windows.log"));
        const QMap<QString, QString> shared{{QStringLiteral("PROBE_END_FILE"), end},
                                            {QStringLiteral("PROBE_PROBATION_MS"), QStringLiteral("600000")}};
        QProcess first;
        first.setStandardErrorFile(p.dir.filePath(QStringLiteral("first-errors.log")));
        startStaged(first, p, key, staying(), shared);
        QProcess second;
        const auto stop = qScopeGuard([&] {
            touch(end);
            first.waitForFinished(testlimits::kHangMs);
            second.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
        });
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 1, testlimits::kTryMs);
        const qint64 tried = frames(p).at(0);

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QMap<QString, QString> otherUser = shared;
        otherUser.insert(QStringLiteral("PROBE_WINDOW_LOG"), windows);
        otherUser.insert(QStringLiteral("HOME"), home.path());
        for (const char *folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QString::fromLatin1(folder));
            QVERIFY(QDir().mkpath(path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            otherUser.insert(QString::fromLatin1(folder), path);
        }
        second.setStandardErrorFile(p.dir.filePath(QStringLiteral("second-errors.log")));
        startStaged(second, p, key, staying(), otherUser);
        const QByteArray note = QByteArray::number(second.processId()) + "\thandOverText\t";
        QTRY_VERIFY_WITH_TIMEOUT(contents(windows).contains(note), testlimits::kTryMs);
        QCOMPARE(second.state(), QProcess::Running);
        QCOMPARE(frames(p), QList<qint64>{tried});

        // The new program ends by its user's choice: it is up and put in place; the other user's
        // start then runs it (it ends after its first frame, the end file being there).
        touch(end);
        QVERIFY(first.waitForFinished(testlimits::kHangMs));
        QVERIFY(second.waitForFinished(testlimits::kHangMs));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 2, testlimits::kTryMs);
        waitForAll(p);
        const qint64 shown = frames(p).at(1);
        QVERIFY(shown != tried && shown != second.processId() && shown != first.processId());
        QCOMPARE(starts(p).constLast().at(0).toLongLong(), shown);
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("2.0"));
        QCOMPARE(swapjournal::takenBack(p.dir.path()), QString());
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("XDG_DATA_HOME/Zanvo/Zanvo Desktop"))));
    }

    // The running program does not answer (it is stopped): a new start tells the user so in a
    // small window in the program's language, and ends once they close it; nothing else starts.
    void runningProgramThatDoesNotAnswer_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("text");
        QTest::newRow("ar") << "ar" << QStringLiteral("تطبيق Zanvo مفتوح بالفعل على هذا الجهاز لكنه لا يستجيب");
        QTest::newRow("en") << "en" << QStringLiteral("Zanvo is already open on this PC but is not responding");
        QTest::newRow("fr") << "fr" << QStringLiteral("Zanvo est déjà ouvert sur ce PC mais ne répond pas");
    }

    void runningProgramThatDoesNotAnswer()
    {
        QFETCH(QString, lang);
        QFETCH(QString, text);
        QSettings settings(QStringLiteral("Zanvo"), QStringLiteral("Zanvo Desktop"));
        settings.setValue(QStringLiteral("ui/lang"), lang);
        settings.sync();
        const SigningKey key;
        StagedProgram p;
        QVERIFY(installVersion1(p, key));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        const QString close = p.dir.filePath(QStringLiteral("close"));
        const QString windows = p.dir.filePath(QStringLiteral("windows.log"));
        const QMap<QString, QString> env{{QStringLiteral("PROBE_END_FILE"), end},
                                         {QStringLiteral("ZANVO_NO_UPDATE"), QStringLiteral("1")}};
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        startStaged(first, p, key, staying(), env);
        QProcess second;
        const auto stop = qScopeGuard([&] {
            ::kill(pid_t(first.processId()), SIGCONT);
            touch(end);
            touch(close);
            first.waitForFinished(testlimits::kHangMs);
            second.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
            settings.remove(QStringLiteral("ui/lang"));
        });
        QTRY_COMPARE_WITH_TIMEOUT(frames(p), QList<qint64>{first.processId()}, testlimits::kTryMs);
        QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);

        QMap<QString, QString> told = env;
        told.insert(QStringLiteral("PROBE_WINDOW_LOG"), windows);
        told.insert(QStringLiteral("PROBE_CLOSE_FILE"), close);
        second.setStandardErrorFile(p.dir.filePath(QStringLiteral("second-errors.log")));
        startStaged(second, p, key, staying(), told);
        const QByteArray said = QByteArray::number(second.processId()) + "\tnotAnsweringText\t" + text.toUtf8();
        QTRY_VERIFY_WITH_TIMEOUT(contents(windows).contains(said), testlimits::kTryMs);
        // It stays until the user closes it.
        QVERIFY(!second.waitForFinished(500));
        touch(close);
        QVERIFY(second.waitForFinished(testlimits::kHangMs));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(contents(p.dir.filePath(QStringLiteral("second-errors.log")))
                    .contains("Start-up: the program runs already but did not answer"));
        QCOMPARE(frames(p), QList<qint64>{first.processId()});
        QCOMPARE(running(p), QList<qint64>{first.processId()});
    }

    // A second start while the program runs (here the real main window) starts no second
    // program: it asks the running one to bring its window to the front and ends, touching none
    // of the user's files; the running program goes on. Also when the second start comes before
    // the first has shown its window.
    void secondStartShowsTheRunningProgram_data()
    {
        QTest::addColumn<bool>("afterFrame");
        QTest::newRow("a second after its window") << true;
        QTest::newRow("while it is starting") << false;
    }

    void secondStartShowsTheRunningProgram()
    {
        QFETCH(bool, afterFrame);
        const SigningKey key;
        StagedProgram p;
        QVERIFY(installVersion1(p, key));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/Zanvo/Zanvo Desktop");
        // Nothing answers there: the sign-in screen shows and stays.
        const QMap<QString, QString> env{{QStringLiteral("PROBE_END_FILE"), end},
                                         {QStringLiteral("ZANVO_BASE_URL"), QStringLiteral("http://127.0.0.1:9")},
                                         {QStringLiteral("ZANVO_NO_UPDATE"), QStringLiteral("1")}};
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        startStaged(first, p, key, {}, env);
        const auto stop = qScopeGuard([&] {
            touch(end);
            first.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
        });
        if (afterFrame)
            QTRY_COMPARE_WITH_TIMEOUT(frames(p), QList<qint64>{first.processId()}, testlimits::kTryMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data + QStringLiteral("/zanvo.lock")), testlimits::kTryMs);
        const auto snapshot = [&data] {
            QStringList files;
            QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                files.append(it.filePath() + u' ' + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch())
                             + u' ' + QString::number(it.fileInfo().size()));
            }
            files.sort();
            return files;
        };
        const QStringList before = afterFrame ? snapshot() : QStringList();

        QByteArray errors;
        QCOMPARE(runStaged(p, key, {}, &errors, env), 0);
        QVERIFY2(!errors.contains("did not answer"), errors.constData());
        QCOMPARE(starts(p).size(), 2);
        QCOMPARE(running(p), QList<qint64>{first.processId()});
        QTRY_COMPARE_WITH_TIMEOUT(frames(p), QList<qint64>{first.processId()}, testlimits::kTryMs);
        if (afterFrame)
            QCOMPARE(snapshot(), before);
        QCOMPARE(first.state(), QProcess::Running);
    }

    // The watching start is killed alone while the new program is tried; a new start while that
    // one runs starts no second program: the tried one is the program and its window is asked
    // for. Once it has ended after coming up, the next start puts it in place.
    void startWhileTheTriedProgramRuns()
    {
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = newProgram();
        QVERIFY(stageUpdate(p, key, program));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        const QMap<QString, QString> env{{QStringLiteral("PROBE_END_FILE"), end},
                                         {QStringLiteral("PROBE_PROBATION_MS"), QStringLiteral("600000")}};
        QProcess first;
        // A file, not a pipe: the tried program writes there too once its watcher is gone.
        first.setStandardErrorFile(p.dir.filePath(QStringLiteral("first-errors.log")));
        startStaged(first, p, key, staying(), env);
        const auto stop = qScopeGuard([&] {
            touch(end);
            first.kill();
            first.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
        });
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 1, testlimits::kTryMs);
        const qint64 tried = frames(p).at(0);
        first.kill();
        QVERIFY(first.waitForFinished(testlimits::kHangMs));

        QByteArray errors;
        QCOMPARE(runStaged(p, key, staying(), &errors, env), 0);
        QVERIFY2(!errors.contains("did not answer"), errors.constData());
        QCOMPARE(running(p), QList<qint64>{tried});
        QCOMPARE(frames(p), QList<qint64>{tried});

        // It ends by the user's choice: up; the next start puts it in place and starts it.
        touch(end);
        QTRY_COMPARE_WITH_TIMEOUT(running(p), QList<qint64>(), testlimits::kTryMs);
        QCOMPARE(runStaged(p, key, endingAfterFrame(), &errors), 0);
        QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 2, testlimits::kTryMs);
        waitForAll(p);
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("2.0"));
        QCOMPARE(swapjournal::takenBack(p.dir.path()), QString());
    }

    // A record the watching start cannot write for a moment (a disk full): a new program that came
    // up runs on alone and is put in place by a later start, never taken back while it runs; one
    // that was never tried is not taken back, and comes again.
    void recordNotWritten_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("placing: it came up") << "placing";
        QTest::newRow("trial: it never ran") << "trial";
    }

    void recordNotWritten()
    {
        QFETCH(QString, step);
        const bool cameUp = step == QLatin1String("placing");
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = newProgram();
        QVERIFY(stageUpdate(p, key, program));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        QProcess first;
        const QString errorFile = p.dir.filePath(QStringLiteral("first-errors.log"));
        first.setStandardErrorFile(errorFile);
        startStaged(first, p, key, staying(),
                    {{QStringLiteral("PROBE_END_FILE"), end}, {QStringLiteral("PROBE_PROBATION_MS"), QStringLiteral("500")},
                     {QStringLiteral("PROBE_FAIL_WRITE_AT"), step}});
        const auto stop = qScopeGuard([&] {
            touch(end);
            first.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
        });
        if (cameUp) {
            QVERIFY(first.waitForFinished(testlimits::kHangMs));
            QCOMPARE(first.exitCode(), 0);
            QCOMPARE(frames(p).size(), 1);
            const qint64 tried = frames(p).at(0);
            QCOMPARE(running(p), QList<qint64>{tried});
            QCOMPARE(swapjournal::takenBack(p.dir.path()), QString());
            // Nothing else comes while it runs.
            QByteArray later;
            QCOMPARE(runStaged(p, key, staying(), &later), 0);
            QCOMPARE(frames(p), QList<qint64>{tried});
            touch(end);
            QTRY_COMPARE_WITH_TIMEOUT(running(p), QList<qint64>(), testlimits::kTryMs);
            QCOMPARE(runStaged(p, key, endingAfterFrame(), &later), 0);
            QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 2, testlimits::kTryMs);
            waitForAll(p);
            QCOMPARE(wholeVersion(p, key, program), QStringLiteral("2.0"));
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(frames(p) == QList<qint64>{first.processId()}, [&] {
                QFile written(errorFile);
                return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
            }().constData(), testlimits::kTryMs);
            QCOMPARE(wholeVersion(p, key, program), QStringLiteral("1.0"));
        }
        QCOMPARE(swapjournal::takenBack(p.dir.path()), QString());
    }

    // A release that comes through its probation but fails some seconds later at every start,
    // while the store lists the release that mends it: within a few starts that release runs.
    void releaseFailingAfterItsProbationGetsItsFix()
    {
        TestServer server;
        QVERIFY(server.start());
        const SigningKey key;
        StagedProgram p;
        // 2.0 fails 8 s after its first frame, long after its probation and well before a minute.
        const QByteArray failing = newProgram() + "crash-after-frame=8000\n";
        QVERIFY(stageUpdate(p, key, failing));
        const QByteArray mended = probeBytes() + QByteArray("\n-- version 2.1 --\n");
        const updatefixture::Files v21{{QStringLiteral("startup_probe"), mended},
                                       {QStringLiteral("data/notes.txt"), "2.0"}};
        QVERIFY(serveUpdate(server, key, QStringLiteral("2.1"), v21));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        const QMap<QString, QString> env{{QStringLiteral("ZANVO_BASE_URL"), server.baseUrl()},
                                         {QStringLiteral("PROBE_PROBATION_MS"), QStringLiteral("1000")},
                                         {QStringLiteral("PROBE_END_FILE"), end}};
        const auto stop = qScopeGuard([&] {
            touch(end);
            waitForAll(p);
        });
        const auto mendedRuns = [&] {
            return updatelist::fileSha(p.probe) == updatefixture::sha(mended) && installedVersion(p, key) == "2.1"
                   && !QFileInfo::exists(p.dir.filePath(QStringLiteral("zanvo-update.swap")));
        };
        // The module's root, as the main window: the updater is made and checks.
        const QStringList root{QStringLiteral(TEST_DATA_DIR "/shown-module-root.qml")};
        int start = 0;
        for (; start < 5 && !mendedRuns(); ++start) {
            QProcess probe;
            probe.setProcessChannelMode(QProcess::ForwardedChannels);
            startStaged(probe, p, key, root, env);
            QVERIFY(probe.waitForFinished(testlimits::kHangMs));
            // Until the failing release has failed again, or the mended one is in place.
            QTRY_VERIFY_WITH_TIMEOUT(mendedRuns() || running(p).isEmpty(), testlimits::kTryMs);
        }
        QVERIFY2(mendedRuns(), qPrintable(QStringLiteral("after %1 starts: program %2, list %3")
                                              .arg(start)
                                              .arg(QString::fromLatin1(updatelist::fileSha(p.probe)),
                                                   installedVersion(p, key))));
        QCOMPARE(running(p).size(), 1);
        qInfo("the mended release runs after %d starts", start);
    }

    // A second start while a hand-over runs (the user starts the program again while the new one
    // is tried, or while it is being swapped back out) starts no trial and undoes nothing. During
    // the trial it shows the tried program; during the undo it waits for it without the guard,
    // then starts the program again, which finds the previous version running and shows it: one
    // whole version and one window.
    void secondStartDuringHandOver_data()
    {
        QTest::addColumn<bool>("loads");
        QTest::newRow("during the trial") << true;
        QTest::newRow("during the undo") << false;
    }

    void secondStartDuringHandOver()
    {
        QFETCH(bool, loads);
        const SigningKey key;
        StagedProgram p;
        const QByteArray program = loads ? newProgram() : programMissingALibrary();
        QVERIFY(stageUpdate(p, key, program));
        const QString end = p.dir.filePath(QStringLiteral("end"));
        const QString go = p.dir.filePath(QStringLiteral("go"));
        // The trial is held in its probation, the undo at its first restore, until the test lets go.
        const QMap<QString, QString> shared{{QStringLiteral("PROBE_END_FILE"), end},
                                            {QStringLiteral("PROBE_PROBATION_MS"), QStringLiteral("600000")}};
        QMap<QString, QString> held = shared;
        if (!loads) {
            held.insert(QStringLiteral("PROBE_PAUSE_AT"), QStringLiteral("restore data/notes.txt"));
            held.insert(QStringLiteral("PROBE_PAUSE_FILE"), go);
        }
        QProcess first;
        startStaged(first, p, key, staying(), held);
        QProcess second;
        const auto stop = qScopeGuard([&] {
            touch(go);
            touch(end);
            first.waitForFinished(testlimits::kHangMs);
            second.waitForFinished(testlimits::kHangMs);
            waitForAll(p);
        });
        if (loads)
            QTRY_COMPARE_WITH_TIMEOUT(frames(p).size(), 1, testlimits::kTryMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(go + QStringLiteral(".reached")), testlimits::kTryMs);

        if (loads) {
            // The tried program is the program: it is asked for its window.
            QByteArray errors;
            QCOMPARE(runStaged(p, key, staying(), &errors, shared), 0);
            QVERIFY2(!errors.contains("did not answer"), errors.constData());
            QCOMPARE(frames(p).size(), 1);
            // The new program ends by its own choice within its probation: it is up.
            touch(end);
            QVERIFY(first.waitForFinished(testlimits::kHangMs));
            QCOMPARE(first.exitCode(), 0);
            waitForAll(p);
            QCOMPARE(frames(p).size(), 1);
            QCOMPARE(wholeVersion(p, key, program), QStringLiteral("2.0"));
            QCOMPARE(swapjournal::takenBack(p.dir.path()), QString());
            return;
        }
        const QString errorFile = p.dir.filePath(QStringLiteral("second-errors.log"));
        second.setStandardErrorFile(errorFile);
        startStaged(second, p, key, staying(), shared);
        const auto secondErrors = [&errorFile] { return contents(errorFile); };
        QTRY_VERIFY_WITH_TIMEOUT(secondErrors().contains("Start-up: another start is handing over to a new version; "
                                                         "this one waits for it"),
                                 testlimits::kTryMs);
        QCOMPARE(second.state(), QProcess::Running);
        QCOMPARE(frames(p), QList<qint64>());
        touch(go);
        QVERIFY(second.waitForFinished(testlimits::kHangMs));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(frames(p), QList<qint64>{first.processId()}, testlimits::kTryMs);
        // The start it made asked the previous version for its window and ended.
        QTRY_COMPARE_WITH_TIMEOUT(running(p), QList<qint64>{first.processId()}, testlimits::kTryMs);
        QVERIFY2(!secondErrors().contains("did not answer"), secondErrors().constData());
        QCOMPARE(frames(p), QList<qint64>{first.processId()});
        QCOMPARE(wholeVersion(p, key, program), QStringLiteral("1.0"));
        QCOMPARE(swapjournal::takenBack(p.dir.path()), QStringLiteral("2.0"));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
