// Crash safety of the queue file: a helper program queues changes without pause and is killed
// with SIGKILL at random moments. After every kill the file must open and hold every change whose
// `add` had returned, in order, without a duplicate.
#include "outbox.h"
#include "session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

const QString kStore = QStringLiteral("st-crash");

// Kills and time budget: CI runs at least this many kills; ZANVO_CRASH_KILLS asks for more by hand.
constexpr int kDefaultKills = 220;
constexpr qint64 kBudgetMs = 150000;
// The probe's queue is emptied past this size so every add stays quick.
constexpr int kQueueLimit = 300;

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
        QElapsedTimer clock;
        clock.start();
        while (kills < wanted && clock.elapsed() < kBudgetMs) {
            QProcess probe;
            probe.setProcessChannelMode(QProcess::SeparateChannels);
            probe.start(QStringLiteral(OUTBOX_CRASHPROBE), {kStore, QString::number(kills)});
            QVERIFY(probe.waitForStarted(5000));
            // Let it queue at least one change, then kill it at a random moment.
            while (!probe.canReadLine())
                QVERIFY2(probe.waitForReadyRead(5000), "the probe queues nothing");
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            ::kill(pid_t(probe.processId()), SIGKILL);
            QVERIFY(probe.waitForFinished(5000));
            QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
            ++kills;

            const QByteArray out = probe.readAllStandardOutput();
            QList<QByteArray> lines = out.split('\n');
            if (!lines.last().isEmpty())
                ++midLine; // killed while printing: that add returned, its line did not make it
            lines.removeLast();
            for (const QByteArray &line : std::as_const(lines))
                expected << QString::fromLatin1(line);

            outbox->close();
            outbox->open(kStore);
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
        const int leftovers = QDir(folder).entryList({QStringLiteral("outbox-*.dat.*")}, QDir::Files).size();
        qInfo("%d kills in %lld ms; %lld changes queued, %lld checked after the kills (%d kills with a change saved "
              "but not yet reported, %d killed mid-line, %d temporary files left by killed writes)",
              kills, clock.elapsed(), distinctChanges, checkedChanges, aheadOfReport, midLine, leftovers);
        QVERIFY2(kills >= wanted, "the time budget ran out before enough kills");
    }
};

QTEST_GUILESS_MAIN(OutboxCrashTest)
#include "tst_outboxcrash.moc"
