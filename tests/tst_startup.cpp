#include <QProcess>
#include <QtTest>

class StartupTest : public QObject
{
    Q_OBJECT

private:
    static int runProbe(const QStringList &args, int waitMs, bool *stillRunning = nullptr)
    {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(QStringLiteral(STARTUP_PROBE), args);
        if (!probe.waitForStarted(5000))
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
        QCOMPARE(runProbe({QStringLiteral(TEST_DATA_DIR "/") + root}, 20000), exitCode);
    }

    void mainWindowLoadsAndStays()
    {
        bool running = false;
        runProbe({}, 3000, &running);
        QVERIFY2(running, "the program ended on its own with the main document");
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
