// The machine's clocks as the session and the queue read them: the PC's wall clock is corrected
// (set back an hour, then two hours ahead) while a program runs. Waits and time-outs are measured
// on the monotonic clock, which must go on as if nothing happened; only the moment a thing is
// written down with follows the wall clock.
#include "testserver.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Where Debian's package faketime puts the library, by architecture.
QString fakeTimeLibrary()
{
    const QStringList candidates{QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"),
                                 QStringLiteral("/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1"),
                                 QStringLiteral("/usr/lib/faketime/libfaketime.so.1")};
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

class ClockTest : public QObject
{
    Q_OBJECT

    QProcess m_probe;

    struct Reading
    {
        qint64 monotonic = -1;
        qint64 epoch = -1;
    };

    Reading read()
    {
        Reading reading;
        m_probe.write("\n");
        if (!m_probe.waitForReadyRead(10000) && !m_probe.canReadLine())
            return reading;
        while (!m_probe.canReadLine() && m_probe.waitForReadyRead(10000)) {
        }
        const QList<QByteArray> parts = m_probe.readLine().trimmed().split(' ');
        if (parts.size() == 2) {
            reading.monotonic = parts.at(0).toLongLong();
            reading.epoch = parts.at(1).toLongLong();
        }
        return reading;
    }

private slots:
    void aWallClockCorrectionLeavesWaitsAlone_data()
    {
        QTest::addColumn<QByteArray>("offset"); // the wall clock's correction, as libfaketime reads it
        QTest::addColumn<qint64>("jumpMs");
        QTest::newRow("set back an hour") << QByteArray("-1h") << qint64(-3600000);
        QTest::newRow("set two hours ahead") << QByteArray("+2h") << qint64(7200000);
    }

    void aWallClockCorrectionLeavesWaitsAlone()
    {
        QFETCH(QByteArray, offset);
        QFETCH(qint64, jumpMs);
        const QString library = fakeTimeLibrary();
        if (library.isEmpty())
            QFAIL("libfaketime is missing: scripts/setup installs the package faketime");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString timeFile = dir.filePath(QStringLiteral("faketime"));
        const auto setWallClock = [&](const QByteArray &text) {
            QFile file(timeFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text + '\n');
        };
        setWallClock("+0");
        // The wall clock alone is moved (as a correction of the PC's clock moves it), read afresh at
        // every call.
        QProcessEnvironment env = withoutFakedClock(QProcessEnvironment::systemEnvironment());
        env.insert(QStringLiteral("LD_PRELOAD"), library);
        env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), timeFile);
        env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        m_probe.setProcessEnvironment(env);
        m_probe.start(QStringLiteral(CLOCK_PROBE), {});
        QVERIFY2(m_probe.waitForStarted(10000), qPrintable(m_probe.errorString()));
        const Reading before = read();
        QVERIFY(before.monotonic >= 0);
        setWallClock(offset);
        const Reading after = read();
        m_probe.closeWriteChannel();
        QVERIFY(m_probe.waitForFinished(10000));
        QVERIFY(after.monotonic >= 0);

        // The correction reached the program (else this test proves nothing)...
        const qint64 wall = after.epoch - before.epoch;
        QVERIFY2(qAbs(wall - jumpMs) < 60000,
                 qPrintable(QStringLiteral("the wall clock moved %1 ms, not about %2 ms").arg(wall).arg(jumpMs)));
        // ... and the clock waits are measured on went on as before: forward, by the moments between
        // the two readings (a busy machine may take seconds).
        const qint64 waited = after.monotonic - before.monotonic;
        QVERIFY2(waited >= 0 && waited < 60000,
                 qPrintable(QStringLiteral("the monotonic clock moved %1 ms while the wall clock moved %2 ms")
                                .arg(waited)
                                .arg(wall)));
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
