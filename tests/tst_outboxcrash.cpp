// Crash safety of the queue file: a helper program queues changes without pause and is killed
// with SIGKILL at random moments. After every kill the file must open and hold every change whose
// `add` had returned, in order, without a duplicate. Programs started in a fresh home are killed
// too, around the first change, which is when the protection key is made.
#include "hanglimit.h"
#include "outbox.h"
#include "session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

const QString kStore = QStringLiteral("st-crash");

// Kills: a run makes this many; ZANVO_CRASH_KILLS asks for more by hand.
constexpr int kDefaultKills = 220;
// Past this time a run stops early, on a machine loaded by other tests, but never below the floor:
// the floor is made however long it takes, so load cannot fail the test, while a probe that hangs
// fails it at its own wait.
constexpr qint64 kBudgetMs = 120000;
constexpr int kFloorKills = 60;
// The probe's queue is emptied past this size so every add stays quick.
constexpr int kQueueLimit = 300;
// Fresh homes, each killed twice: around its first change, then while queueing.
constexpr int kDefaultHomes = 100;
constexpr qint64 kHomesBudgetMs = 120000;
constexpr int kFloorHomes = 25;

// Whether a run with `done` of `wanted` goes on after `elapsedMs`.
bool goOn(int done, int wanted, int floor, qint64 elapsedMs, qint64 budgetMs)
{
    return done < wanted && (done < qMin(wanted, floor) || elapsedMs < budgetMs);
}

struct Probe
{
    QProcess process;
    QStringList reported; // ids whose add returned
};

// Starts the probe in the given home; `early` kills it within a short random time of its open,
// else once it has queued at least one change.
bool runAndKill(Probe &probe, const QProcessEnvironment &home, const QString &run, bool early, int windowUs)
{
    QProcess &p = probe.process;
    p.setProcessEnvironment(home);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(OUTBOX_CRASHPROBE), {kStore, run});
    if (!p.waitForStarted(testlimits::kHangMs))
        return false;
    p.setReadChannel(early ? QProcess::StandardError : QProcess::StandardOutput);
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(testlimits::kHangMs))
            return false;
    }
    QThread::usleep(QRandomGenerator::global()->bounded(early ? windowUs : 20000));
    ::kill(pid_t(p.processId()), SIGKILL);
    if (!p.waitForFinished(testlimits::kHangMs) || p.exitStatus() != QProcess::CrashExit)
        return false;
    QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    lines.removeLast(); // empty, or a line cut by the kill: that add returned but was not reported
    for (const QByteArray &line : std::as_const(lines))
        probe.reported << QString::fromLatin1(line);
    return true;
}

// The ids queued in the home's file, as its next start reads them; false when the probe failed.
bool queuedIn(const QProcessEnvironment &home, QStringList &ids)
{
    QProcess p;
    p.setProcessEnvironment(home);
    p.start(QStringLiteral(OUTBOX_CRASHPROBE), {kStore, QStringLiteral("check")});
    if (!p.waitForFinished(testlimits::kHangMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    if (lines.isEmpty() || lines.takeLast() != "failed 0")
        return false;
    ids.clear();
    for (const QByteArray &line : std::as_const(lines))
        ids << QString::fromLatin1(line);
    return true;
}

QProcessEnvironment homeAt(const QString &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir + QStringLiteral("/cache"));
    return env;
}

// Whether a kill stopped the making of the key: it had begun (its lock file is there) and the
// key is not in place yet, or its temporary file is still there.
bool killedDuringKeyCreation(const QString &dir)
{
    const QDir keys(dir + QStringLiteral("/config/Zanvo/protection"));
    if (!keys.exists(QStringLiteral("user.key.lock")))
        return false;
    return !keys.exists(QStringLiteral("user.key"))
           || !keys.entryList({QStringLiteral("user.key.new-*")}, QDir::Files).isEmpty();
}

} // namespace

class OutboxCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    }

    void killedWhileQueueing()
    {
        const int wanted = qMax(kDefaultKills, qEnvironmentVariableIntValue("ZANVO_CRASH_KILLS"));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        Session session;
        Outbox *outbox = session.outbox();

        QStringList expected; // every change whose add returned, in queue order
        int kills = 0;
        qint64 checkedChanges = 0;
        qint64 distinctChanges = 0;
        int midLine = 0;
        int aheadOfReport = 0; // kills after a save was committed and before its add returned
        int leftovers = 0;     // temporary files left by killed saves
        QElapsedTimer clock;
        clock.start();
        while (goOn(kills, wanted, kFloorKills, clock.elapsed(), kBudgetMs)) {
            QProcess probe;
            probe.setProcessChannelMode(QProcess::SeparateChannels);
            probe.start(QStringLiteral(OUTBOX_CRASHPROBE), {kStore, QString::number(kills)});
            QVERIFY(probe.waitForStarted(testlimits::kHangMs));
            // Let it queue at least one change, then kill it at a random moment.
            while (!probe.canReadLine())
                QVERIFY2(probe.waitForReadyRead(testlimits::kHangMs), "the probe queues nothing");
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            ::kill(pid_t(probe.processId()), SIGKILL);
            QVERIFY(probe.waitForFinished(testlimits::kHangMs));
            QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
            ++kills;

            const QByteArray out = probe.readAllStandardOutput();
            QList<QByteArray> lines = out.split('\n');
            if (!lines.last().isEmpty())
                ++midLine; // killed while printing: that add returned, its line did not make it
            lines.removeLast();
            for (const QByteArray &line : std::as_const(lines))
                expected << QString::fromLatin1(line);

            const QStringList temporaries{QStringLiteral("outbox-") + kStore + QStringLiteral(".dat.??????")};
            leftovers += QDir(folder).entryList(temporaries, QDir::Files).size();
            outbox->close();
            outbox->open(kStore);
            QVERIFY(QDir(folder).entryList(temporaries, QDir::Files).isEmpty()); // removed by the open
            QStringList ids;
            for (const QVariant &op : outbox->pending())
                ids << op.toMap().value(QStringLiteral("id")).toString();
            QCOMPARE(outbox->failedCount(), 0);
            QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size()); // no duplicate
            // Every change that was reported queued is there, in order; at most the one add
            // under way at the kill comes on top.
            QVERIFY2(ids.size() >= expected.size() && ids.size() <= expected.size() + 1,
                     qPrintable(QStringLiteral("kill %1: %2 in the file, %3 reported")
                                    .arg(kills).arg(ids.size()).arg(expected.size())));
            QCOMPARE(ids.mid(0, expected.size()), expected);
            if (ids.size() > expected.size())
                ++aheadOfReport;
            checkedChanges += expected.size();
            distinctChanges += ids.size() - expected.size() + lines.size();
            expected = ids;

            if (expected.size() > kQueueLimit) {
                outbox->close();
                QVERIFY(QFile::remove(folder + QStringLiteral("/outbox-") + kStore + QStringLiteral(".dat")));
                expected.clear();
            }
        }
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files).isEmpty());
        qInfo("%d kills in %lld ms; %lld changes queued, %lld checked after the kills (%d kills with a change saved "
              "but not yet reported, %d killed mid-line, %d temporary files left by killed saves, removed at the next open)",
              kills, clock.elapsed(), distinctChanges, checkedChanges, aheadOfReport, midLine, leftovers);
    }

    // A kill while the protection key is made must not cost any later change: after each kill
    // the next start reads every change whose add had returned.
    void killedAtFirstStart()
    {
        const int wanted = qMax(kDefaultHomes, qEnvironmentVariableIntValue("ZANVO_CRASH_HOMES"));
        int homes = 0;
        int kills = 0;
        int duringKeyCreation = 0;
        int beforeFirstChange = 0;
        qint64 checkedChanges = 0;
        // The early kill lands within this many microseconds of the open; it follows how long
        // the first change takes here, so kills fall before, during and after the key's making.
        int windowUs = 4000;
        QElapsedTimer clock;
        clock.start();
        while (goOn(homes, wanted, kFloorHomes, clock.elapsed(), kHomesBudgetMs)) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QProcessEnvironment home = homeAt(dir.path());
            ++homes;
            QStringList expected;
            for (const bool early : {true, false}) {
                Probe probe;
                QVERIFY2(runAndKill(probe, home, QString::number(homes) + (early ? "a" : "b"), early, windowUs),
                         "the probe did not run as expected");
                ++kills;
                if (early) {
                    if (killedDuringKeyCreation(dir.path()))
                        ++duringKeyCreation;
                    if (probe.reported.isEmpty())
                        ++beforeFirstChange;
                    // Aim at the first change: widen the window while kills come too soon.
                    windowUs = probe.reported.isEmpty() ? qMin(windowUs + 500, 40000) : qMax(windowUs - 500, 1000);
                }
                expected << probe.reported;
                QStringList ids;
                QVERIFY2(queuedIn(home, ids), "the queue of the killed program could not be read");
                QVERIFY2(ids.size() >= expected.size() && ids.size() <= expected.size() + 1,
                         qPrintable(QStringLiteral("home %1: %2 in the file, %3 reported")
                                        .arg(homes).arg(ids.size()).arg(expected.size())));
                QCOMPARE(ids.mid(0, expected.size()), expected);
                checkedChanges += expected.size();
                expected = ids;
            }
        }
        qInfo("%d kills in %d fresh homes in %lld ms: %d during the key's creation, %d before the first change "
              "returned; %lld changes checked",
              kills, homes, clock.elapsed(), duringKeyCreation, beforeFirstChange, checkedChanges);
    }
};

QTEST_GUILESS_MAIN(OutboxCrashTest)
#include "tst_outboxcrash.moc"
