// The Linux keep-awake and sound, against a private session bus with a stand-in screen-saver
// service, and without any audio device.
#include "hanglimit.h"
#include "platform/platform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");

// Hands out cookies 100, 101, ... and records every call.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QList<uint> inhibited;
    QList<uint> released;
    QString lastApplication;

public slots:
    uint Inhibit(const QString &application, const QString &)
    {
        lastApplication = application;
        inhibited << 100 + static_cast<uint>(inhibited.size());
        return inhibited.last();
    }
    void UnInhibit(uint cookie) { released << cookie; }
    // Not the service's: the test's own calls, which come back after everything sent before them.
    void Ping() { }
};

// Waits until every answer the service sent so far has been taken by the keep-awake code, and
// whatever that code sent in turn has reached the service: two calls of the test's own on the same
// connection, each made once the one before has come back (the bus keeps the messages between two
// connections in order). False when a call did not come back.
bool settledWith(const QString &service)
{
    for (int i = 0; i < 2; ++i) {
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/ScreenSaver"), service, QStringLiteral("Ping"));
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(ping, testlimits::kHangMs));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        if (!watcher.isFinished() && !finished.wait(testlimits::kHangMs))
            return false;
        if (watcher.isError())
            return false;
    }
    return true;
}

QByteArray wavOf(int samples)
{
    QByteArray data(samples * 2, '\0');
    QByteArray wav("RIFF");
    auto le = [&wav](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            wav.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    le(36 + data.size(), 4);
    wav.append("WAVEfmt ");
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(22050, 4);
    le(44100, 4);
    le(2, 2);
    le(16, 2);
    wav.append("data");
    le(data.size(), 4);
    return wav + data;
}

} // namespace

class PlatformLinuxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--print-address")});
        if (!bus.waitForStarted(testlimits::kHangMs) || !bus.waitForReadyRead(testlimits::kHangMs))
            return;
        address = QString::fromUtf8(bus.readLine().trimmed());
        // Read once by the first use of the session bus, which is the keep-awake code's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }

    void cleanupTestCase()
    {
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished(testlimits::kHangMs);
        }
    }

    void keepAwakeWithoutTheServiceIsSilent()
    {
        if (address.isEmpty())
            QSKIP("dbus-daemon is not installed");
        platform::setKeepAwake(true);
        QTest::qWait(200); // the refused call comes back
        platform::setKeepAwake(false);
    }

    void keepAwakeHoldsAndReleases()
    {
        if (address.isEmpty())
            QSKIP("dbus-daemon is not installed");
        FakeScreenSaver fake;
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("screensaver"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &fake,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(kService));
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService),
                                 testlimits::kTryMs);

        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
        platform::setKeepAwake(true);
        QTRY_COMPARE_WITH_TIMEOUT(fake.inhibited, QList<uint>{100}, testlimits::kTryMs);
        QCOMPARE(fake.lastApplication, QStringLiteral("Zanvo Desktop"));
        platform::setKeepAwake(true); // already held: no second inhibition
        platform::setKeepAwake(false);
        QTRY_COMPARE_WITH_TIMEOUT(fake.released, QList<uint>{100}, testlimits::kTryMs);

        // Withdrawn before the answer arrives: the cookie that comes back is released at once.
        platform::setKeepAwake(true);
        platform::setKeepAwake(false);
        QTRY_COMPARE_WITH_TIMEOUT(fake.released, (QList<uint>{100, 101}), testlimits::kTryMs);

        // Withdrawn and asked again before the answer: held, then released once.
        platform::setKeepAwake(true);
        platform::setKeepAwake(false);
        platform::setKeepAwake(true);
        QTRY_COMPARE_WITH_TIMEOUT(fake.inhibited.size(), 3, testlimits::kTryMs);
        QVERIFY(settledWith(kService));
        QCOMPARE(fake.released, (QList<uint>{100, 101}));
        platform::setKeepAwake(false);
        QTRY_COMPARE_WITH_TIMEOUT(fake.released, (QList<uint>{100, 101, 102}), testlimits::kTryMs);

        service.unregisterService(kService);
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
    }

    void soundReturnsAtOnce()
    {
        // Whatever this machine has (no device in the test runs), playing never blocks or fails.
        // The sounds last longer than anything a loaded machine holds up the calls: a call that
        // waited for its sound, or for the one it replaces, would take at least the shorter one.
        constexpr int kRate = 22050;
        constexpr int kShorterSeconds = testlimits::kHangMs / 1000;
        const QByteArray first = wavOf(kRate * 2 * kShorterSeconds);
        const QByteArray second = wavOf(kRate * kShorterSeconds);
        QElapsedTimer timer;
        timer.start();
        platform::playSound(reinterpret_cast<const std::uint8_t *>(first.constData()), first.size());
        platform::playSound(reinterpret_cast<const std::uint8_t *>(second.constData()), second.size());
        QVERIFY2(timer.elapsed() < kShorterSeconds * 1000, qPrintable(QString::number(timer.elapsed())));
        QTest::qWait(50); // it plays a little
        // Stopping lets go of the bytes at once; stopping with nothing playing is fine.
        platform::stopSound();
        platform::stopSound();
        QVERIFY2(timer.elapsed() < kShorterSeconds * 1000, qPrintable(QString::number(timer.elapsed())));
    }

    void soundIgnoresWhatIsNotPcm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not RIFF") << QByteArray("hello world, this is not a sound file at all");
        QTest::newRow("cut short") << wavOf(100).left(50);
        QByteArray lying = wavOf(10);
        lying[40] = char(0xff); // data size far past the end
        QTest::newRow("size past the end") << lying;
    }

    void soundIgnoresWhatIsNotPcm()
    {
        QFETCH(QByteArray, bytes);
        platform::playSound(reinterpret_cast<const std::uint8_t *>(bytes.constData()), bytes.size());
        platform::playSound(nullptr, 0);
    }

private:
    QProcess bus;
    QString address;
};

QTEST_MAIN(PlatformLinuxTest)
#include "tst_platformlinux.moc"
