// The screenshot tour's own rules: which script runs, the staff account and the servers it may
// use, the step runner, and the operations its scripts drive the window with.
#include "appnames.h"
#include "devtour.h"
#include "hanglimit.h"
#include "serverurl.h"
#include "steprunner.h"
#include "tourconfig.h"
#include "tourdriver.h"
#include "tokenstore.h"
#include "tour/tourenv.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(TourScript)

namespace {

// Stops and drops the timers a started tour left on the application object.
void stopTourTimers()
{
    const QList<QTimer *> timers = QCoreApplication::instance()->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    for (QTimer *timer : timers)
        delete timer;
}

// The timer of the step runner or of a resize sweep: the one timer the application object holds
// in these tests.
QTimer *tourTimer()
{
    const QList<QTimer *> timers = QCoreApplication::instance()->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    return timers.size() == 1 ? timers.constFirst() : nullptr;
}

// True once the step runner has stopped: the tick after its last step found nothing left, so
// nothing runs any more.
bool runnerStopped()
{
    const QTimer *timer = tourTimer();
    return timer && !timer->isActive();
}

} // namespace

class TourTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QTemporaryDir m_out;

    QQuickWindow *loadWindow()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl::fromLocalFile(QStringLiteral(ZANVO_SOURCE_DIR "/tests/tour/TourWindow.qml")));
        auto *window = m_engine->rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        if (window) {
            window->requestActivate();
            if (!QTest::qWaitForWindowActive(window, testlimits::kHangMs))
                return nullptr;
        }
        return window;
    }

private slots:
    void init() { m_engine.reset(); }
    void cleanup()
    {
        stopTourTimers();
        m_engine.reset();
    }

    void scriptChoice_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<TourScript>("script");
        QTest::newRow("none") << QStringList() << TourScript::Default;
        QTest::newRow("offline only") << QStringList{"ZANVO_TOUR_OFFLINE=1"} << TourScript::Default;
        QTest::newRow("kitchen") << QStringList{"ZANVO_TOUR_KITCHEN=1"} << TourScript::Kitchen;
        QTest::newRow("kitchen, empty value") << QStringList{"ZANVO_TOUR_KITCHEN="} << TourScript::Kitchen;
        QTest::newRow("kitchen and batch") << QStringList{"ZANVO_TOUR_BATCH=1", "ZANVO_TOUR_KITCHEN=1"}
                                           << TourScript::Kitchen;
        QTest::newRow("kitchen and staff") << QStringList{"ZANVO_TOUR_KITCHEN=1", "ZANVO_TOUR_STAFF=a:b"}
                                           << TourScript::Kitchen;
        QTest::newRow("batch") << QStringList{"ZANVO_TOUR_BATCH=1"} << TourScript::Batch;
        QTest::newRow("batch and staff") << QStringList{"ZANVO_TOUR_BATCH=1", "ZANVO_TOUR_STAFF=a:b"}
                                         << TourScript::Batch;
        QTest::newRow("staff") << QStringList{"ZANVO_TOUR_STAFF=a:b"} << TourScript::Staff;
        QTest::newRow("staff, empty value") << QStringList{"ZANVO_TOUR_STAFF="} << TourScript::Staff;
    }

    void scriptChoice()
    {
        QFETCH(QStringList, variables);
        QFETCH(TourScript, script);
        QCOMPARE(chooseTourScript(environment(variables)), script);
        QCOMPARE(readTourConfig(environment(variables)).script, script);
    }

    void staffSplit_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::newRow("user and password") << "yacine:cuisine-varo" << "yacine" << "cuisine-varo";
        QTest::newRow("colon in the password stays") << "amina:a:b:c" << "amina" << "a:b:c";
        QTest::newRow("no colon") << "amina" << "amina" << "";
        QTest::newRow("empty password") << "amina:" << "amina" << "";
        QTest::newRow("empty user") << ":secret" << "" << "secret";
        QTest::newRow("empty") << "" << "" << "";
    }

    void staffSplit()
    {
        QFETCH(QString, value);
        QFETCH(QString, username);
        QFETCH(QString, password);
        const StaffLogin login = splitStaffValue(value);
        QCOMPARE(login.username, username);
        QCOMPARE(login.password, password);
    }

    void configDefaults()
    {
        const TourConfig kitchen = readTourConfig(environment({"ZANVO_TOUR_KITCHEN=1"}));
        QCOMPARE(kitchen.phone, QStringLiteral("0555123456"));
        QVERIFY2(kitchen.password.isEmpty(), "no password is built in");
        QCOMPARE(kitchen.store, QStringLiteral("varo-grill"));
        QVERIFY(!kitchen.staffSet);
        QCOMPARE(kitchen.commandBase, QStringLiteral("http://127.0.0.1:3999"));
        QCOMPARE(readTourConfig(environment({"ZANVO_TOUR_BATCH=1"})).commandBase,
                 QStringLiteral("http://127.0.0.1:3100"));

        const TourConfig given = readTourConfig(environment(
            {"ZANVO_TOUR_KITCHEN=1", "ZANVO_TOUR_STAFF=yacine:p:w", "ZANVO_TOUR_PHONE=0661", "ZANVO_TOUR_PASSWORD=pw",
             "ZANVO_TOUR_STORE=other", "ZANVO_BASE_URL=http://127.0.0.1:4100/", "ZANVO_TOUR_OFFLINE="}));
        QVERIFY(given.staffSet);
        QCOMPARE(given.staff.username, QStringLiteral("yacine"));
        QCOMPARE(given.staff.password, QStringLiteral("p:w"));
        QCOMPARE(given.phone, QStringLiteral("0661"));
        QCOMPARE(given.password, QStringLiteral("pw"));
        QCOMPARE(given.store, QStringLiteral("other"));
        QCOMPARE(given.commandBase, QStringLiteral("http://127.0.0.1:4100/")); // taken as it stands
        QVERIFY(given.offline);
    }

    // The commands go to the test server's control port when the caller names it (it stays up while
    // the offline part takes the store port away); the offline part commands the server, so its
    // control port must be a test server too.
    void controlPort()
    {
        const TourConfig offline = readTourConfig(environment(
            {"ZANVO_TOUR_OFFLINE=1", "ZANVO_BASE_URL=http://127.0.0.1:4100", "ZANVO_TOUR_CONTROL=http://127.0.0.1:4101"}));
        QCOMPARE(offline.commandBase, QStringLiteral("http://127.0.0.1:4101"));
        QVERIFY(tourRefusal(offline, QStringLiteral("http://127.0.0.1:4100")).isEmpty());
        const QStringList publicControl{"ZANVO_BASE_URL=http://127.0.0.1:4100", "ZANVO_TOUR_CONTROL=https://api.example.com"};
        QVERIFY(tourRefusal(readTourConfig(environment(publicControl + QStringList{"ZANVO_TOUR_OFFLINE=1"})),
                            QStringLiteral("http://127.0.0.1:4100"))
                    .startsWith(QStringLiteral("refused: ")));
        QVERIFY(tourRefusal(readTourConfig(environment(publicControl + QStringList{"ZANVO_TOUR_BATCH=1"})),
                            QStringLiteral("http://127.0.0.1:4100"))
                    .startsWith(QStringLiteral("refused: ")));
        // The default script without its offline part commands nothing.
        QVERIFY(tourRefusal(readTourConfig(environment(publicControl)), QStringLiteral("http://127.0.0.1:4100")).isEmpty());
    }

    void testServerUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("127.0.0.1 with port") << "http://127.0.0.1:3999" << true;
        QTest::newRow("elsewhere in 127/8") << "http://127.8.0.1" << true;
        QTest::newRow("localhost") << "http://localhost:8080" << true;
        QTest::newRow("LOCALHOST") << "http://LOCALHOST" << true;
        QTest::newRow("::1") << "http://[::1]:3999" << true;
        QTest::newRow("https") << "https://127.0.0.1" << true;
        QTest::newRow("public host") << "https://api.example.com" << false;
        QTest::newRow("public address") << "http://93.184.216.34" << false;
        QTest::newRow("private address") << "http://192.168.1.10:3999" << false;
        QTest::newRow("loopback-looking name") << "http://127.0.0.1.example.com" << false;
        QTest::newRow("localhost as user name") << "http://localhost@example.com" << false;
        QTest::newRow("file") << "file:" << false;
        QTest::newRow("file path") << "file:///tmp/x" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("null") << QString() << false;
    }

    void testServerUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(isTestServerUrl(url), allowed);
    }

    // A store server that is not a test server on this computer: a line, no step, exit code 2
    // (the launcher's run ends on it; here only the line and the missing steps show).
    void refusesOtherServers_data()
    {
        QTest::addColumn<QString>("baseUrl"); // null: ZANVO_BASE_URL unset
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("refused");
        QTest::newRow("unset, staff") << QString() << "ZANVO_TOUR_STAFF" << true;
        QTest::newRow("unset, kitchen") << QString() << "ZANVO_TOUR_KITCHEN" << true;
        QTest::newRow("public, staff") << "https://api.example.com" << "ZANVO_TOUR_STAFF" << true;
        QTest::newRow("public, kitchen") << "https://api.example.com" << "ZANVO_TOUR_KITCHEN" << true;
        QTest::newRow("loopback, staff") << "http://127.0.0.1:9" << "ZANVO_TOUR_STAFF" << false;
        QTest::newRow("loopback, kitchen") << "http://127.0.0.1:9" << "ZANVO_TOUR_KITCHEN" << false;
    }

    void refusesOtherServers()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, script);
        QFETCH(bool, refused);
        QSettings().remove(QStringLiteral("server/baseUrl"));
        if (baseUrl.isNull())
            qunsetenv("ZANVO_BASE_URL");
        else
            qputenv("ZANVO_BASE_URL", baseUrl.toUtf8());
        qputenv(script.toUtf8(), "nobody:nothing");
        const auto unset = qScopeGuard([&] {
            qunsetenv(script.toUtf8());
            qunsetenv("ZANVO_BASE_URL");
        });
        QVERIFY(loadWindow());
        const QString folder = m_out.filePath(QStringLiteral("refused-") + QTest::currentDataTag());
        if (refused)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^\\[tour\\] refused: ")));
        startDevTour(m_engine.get(), folder, 3600000);
        const QList<QTimer *> timers = qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(timers.size(), refused ? 0 : 1);
        QCOMPARE(QFileInfo::exists(folder), !refused);
    }

    // The launcher's run keeps its state under names of its own: with a till's user signed in, its
    // server set to a loopback one and its printing set up, the tour sees none of it, refuses to
    // start without a test server of its own, and leaves all of it as it was.
    void tourStateIsItsOwn()
    {
        const QString organisation = QCoreApplication::organizationName();
        const QString application = QCoreApplication::applicationName();
        const auto restore = qScopeGuard([&] {
            QCoreApplication::setOrganizationName(organisation);
            QCoreApplication::setApplicationName(application);
            applyAppNames({organisation, application, QString()});
        });
        qunsetenv("ZANVO_BASE_URL");

        applyAppNames(programNames());
        QSettings user;
        user.setValue(QStringLiteral("server/baseUrl"), QStringLiteral("http://127.0.0.1:9"));
        user.setValue(QStringLiteral("printing/receiptPrinter"), QStringLiteral("Till printer"));
        user.sync();
        QVERIFY(TokenStore::write(QStringLiteral("the till's token")));
        const QString userSettings = user.fileName();
        const QString userToken = TokenStore::name();
        const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        const QString userPdf = pdfFolder();
        QCOMPARE(storeServerBaseUrl(), QStringLiteral("http://127.0.0.1:9"));

        const QString home = m_out.filePath(QStringLiteral("tour-home"));
        applyAppNames(tourAppNames(home));
        QVERIFY(QSettings().fileName() != userSettings);
        QVERIFY(QSettings().allKeys().isEmpty());
        QVERIFY(TokenStore::name() != userToken);
        QCOMPARE(TokenStore::read(), QString());
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) != userData);
        QVERIFY(pdfFolder() != userPdf);
        QVERIFY(pdfFolder().startsWith(home + QLatin1Char('/')));
        // The user's loopback server is not the tour's: without one of its own it is refused.
        const QString refusal = tourRefusal(readTourConfig(environment({"ZANVO_TOUR_STAFF=a:b"})), storeServerBaseUrl());
        QVERIFY2(refusal.startsWith(QStringLiteral("refused: ")), qPrintable(refusal));
        QVERIFY(tourRefusal(readTourConfig(environment({"ZANVO_TOUR_STAFF=a:b"})),
                            QStringLiteral("http://127.0.0.1:9")).isEmpty());

        applyAppNames(programNames());
        QCOMPARE(QSettings().value(QStringLiteral("printing/receiptPrinter")).toString(), QStringLiteral("Till printer"));
        QCOMPARE(TokenStore::read(), QStringLiteral("the till's token"));
        TokenStore::remove();
        QSettings().clear();
    }

    // Steps put in front run next; the last step comes one tick after the n steps.
    void runner()
    {
        QStringList ran;
        QList<qint64> times;
        QElapsedTimer clock;
        const auto steps = std::make_shared<QList<TourStep>>();
        const std::weak_ptr<QList<TourStep>> list = steps;
        auto record = [&](const QString &name) {
            ran << name;
            times << clock.elapsed();
        };
        steps->append([&] { record("1"); });
        steps->append([&, list] {
            record("2");
            const auto remaining = list.lock();
            remaining->insert(0, [&] { record("2a"); });
            remaining->insert(1, [&] { record("2b"); });
        });
        steps->append([&] { record("3"); });
        const int interval = 40;
        clock.start();
        startStepRunner(steps, interval, [&] { record("quit"); });
        QVERIFY(ran.isEmpty()); // nothing runs before the first tick
        QTRY_COMPARE_WITH_TIMEOUT(ran.size(), 6, testlimits::kTryMs);
        QCOMPARE(ran, (QStringList{"1", "2", "2a", "2b", "3", "quit"}));
        // One step per tick: five steps, then the last one at the sixth tick.
        for (qsizetype i = 0; i < times.size(); ++i)
            QVERIFY2(times[i] >= (i + 1) * interval * 9 / 10, qPrintable(QString::number(times[i])));
        QTRY_VERIFY_WITH_TIMEOUT(runnerStopped(), testlimits::kTryMs);
        QCOMPARE(ran.size(), 6);
    }

    // A step that needs data runs at the first tick at which the data is there; the steps behind
    // it wait as long.
    void runnerWaitsForWhatAStepNeeds()
    {
        QStringList ran;
        bool ready = false;
        int asked = 0;
        const auto steps = std::make_shared<QList<TourStep>>();
        steps->append(whenReady(
            steps, QStringLiteral("the data"),
            [&] {
                ++asked;
                return ready;
            },
            [&] { ran << "needs"; }, 50));
        steps->append([&] { ran << "after"; });
        startStepRunner(steps, 20, [&] { ran << "quit"; });
        QTRY_VERIFY_WITH_TIMEOUT(asked >= 3, testlimits::kTryMs);
        QCOMPARE(ran, QStringList());
        ready = true;
        QTRY_COMPARE_WITH_TIMEOUT(ran, (QStringList{"needs", "after", "quit"}), testlimits::kTryMs);
    }

    // Data that never comes ends the tour at the limit, with a line that says what was missing;
    // nothing behind the step runs.
    void runnerGivesUpAfterTheLimit()
    {
        QStringList ran;
        int asked = 0;
        const auto steps = std::make_shared<QList<TourStep>>();
        steps->append(whenReady(
            steps, QStringLiteral("the live orders"),
            [&] {
                ++asked;
                return false;
            },
            [&] { ran << "needs"; }, 4));
        steps->append([&] { ran << "after"; });
        QTest::ignoreMessage(QtInfoMsg, "[tour] failed: waited for the live orders (4 ticks)");
        startStepRunner(steps, 20, [&] { ran << "quit"; });
        QTRY_VERIFY_WITH_TIMEOUT(steps->isEmpty(), testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(runnerStopped(), testlimits::kTryMs);
        QCOMPARE(asked, 4);
        QCOMPARE(ran, QStringList());
    }

    // A shot waits for what its step brings about to show: none is taken while the message is
    // hidden, and it is taken at the first tick at which it shows; the step behind it waits.
    void shotWaitsUntilItsStepShows()
    {
        QQuickWindow *window = loadWindow();
        QVERIFY(window);
        const QString folder = m_out.filePath(QStringLiteral("waits"));
        QDir().mkpath(folder);
        const TourDriver driver(m_engine.get(), folder);
        QQuickItem *toast = driver.item(QStringLiteral("toast"));
        QVERIFY(toast);
        // Patterns: a field equal, a nested object by its keys, an empty array as it stands.
        QVERIFY(driver.shows({{QStringLiteral("toast"), false}, {QStringLiteral("popups"), QJsonArray()}}));
        QVERIFY(!driver.shows({{QStringLiteral("toast"), true}}));
        QVERIFY(driver.shows({{QStringLiteral("size"), QJsonArray{400, 300}}}));
        QVERIFY(!TourDriver(nullptr, folder).shows({}));

        QStringList ran;
        int asked = 0;
        const auto steps = std::make_shared<QList<TourStep>>();
        steps->append([&] { ++asked; });
        steps->append(shotWhen(steps, driver, QStringLiteral("shown"), {{QStringLiteral("toast"), true}},
                               [&] { ran << QStringLiteral("then"); }));
        steps->append([&] { ran << QStringLiteral("after"); });
        startStepRunner(steps, 20, [&] { ran << QStringLiteral("quit"); });
        QTRY_VERIFY_WITH_TIMEOUT(asked == 1, testlimits::kTryMs);
        QVERIFY(tourTimer());
        QSignalSpy ticks(tourTimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 10, testlimits::kTryMs); // ten ticks: the shot still waits
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/shown.png")));
        QVERIFY(ran.isEmpty());
        toast->setVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(ran, (QStringList{"then", "after", "quit"}), testlimits::kTryMs);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/shown.png")));
        QFile state(folder + QStringLiteral("/shown.json"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(state.readAll()).object().value(QStringLiteral("toast")), QJsonValue(true));
    }

    // A shot whose effect never shows ends the tour at the limit with a line naming the shot and
    // what it waited for; no shot is taken and nothing behind it runs.
    void shotGivesUpWhenItsEffectNeverShows()
    {
        QVERIFY(loadWindow());
        const QString folder = m_out.filePath(QStringLiteral("never"));
        QDir().mkpath(folder);
        const TourDriver driver(m_engine.get(), folder);
        QStringList ran;
        const auto steps = std::make_shared<QList<TourStep>>();
        steps->append(shotWhen(steps, driver, QStringLiteral("never"), {{QStringLiteral("toast"), true}},
                               [&] { ran << QStringLiteral("then"); }));
        steps->append([&] { ran << QStringLiteral("after"); });
        QTest::ignoreMessage(QtInfoMsg, QStringLiteral("[tour] failed: waited for never showing {\"toast\":true} (%1 ticks)")
                                            .arg(kReadyLimitTicks)
                                            .toUtf8()
                                            .constData());
        startStepRunner(steps, 5, [&] { ran << QStringLiteral("quit"); });
        QTRY_VERIFY_WITH_TIMEOUT(steps->isEmpty(), testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(runnerStopped(), testlimits::kTryMs);
        QCOMPARE(ran, QStringList());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/never.png")));
    }

    void itemDepthFirstInTheMainWindowOnly()
    {
        QQuickWindow *window = loadWindow();
        QVERIFY(window);
        const TourDriver driver(m_engine.get(), m_out.path());
        QQuickItem *twin = driver.item(QStringLiteral("twin"));
        QVERIFY(twin);
        QCOMPARE(twin->property("tag").toString(), QStringLiteral("outer"));
        QVERIFY(driver.item(QStringLiteral("later")));
        QVERIFY(!driver.item(QStringLiteral("onlyThere")));
        QVERIFY(!driver.item(QStringLiteral("nothing")));
        QVERIFY(!TourDriver(nullptr, m_out.path()).item(QStringLiteral("twin")));
    }

    void callsByNameWithVariants()
    {
        QVERIFY(loadWindow());
        const TourDriver driver(m_engine.get(), m_out.path());
        QObject *root = m_engine->rootObjects().constFirst();
        QCOMPARE(driver.call(root, "join", {QStringLiteral("a"), QVariant()}).toStringList(),
                 (QStringList{"a", "undefined"}));
        QCOMPARE(driver.call(root, "join", {1, QVariantMap{{"k", 2}}}).toList().at(1).toMap().value("k").toInt(), 2);
        QVERIFY(!driver.call(root, "missing", {1}).isValid());
        QVERIFY(!driver.call(nullptr, "join", {1, 2}).isValid());
    }

    void shotsOfTheMainWindowAndOfWindowsByName()
    {
        QQuickWindow *window = loadWindow();
        QVERIFY(window);
        const QString folder = m_out.filePath(QStringLiteral("shots"));
        QDir().mkpath(folder);
        const TourDriver driver(m_engine.get(), folder);
        driver.shot(QStringLiteral("main"));
        driver.windowShot(QStringLiteral("otherWindow"), QStringLiteral("other"));
        driver.windowShot(QStringLiteral("noSuchWindow"), QStringLiteral("none"));
        QCOMPARE(QImage(folder + "/main.png").size(), window->size() * window->devicePixelRatio());
        QCOMPARE(QImage(folder + "/other.png").width(), 120);
        QVERIFY(!QFileInfo::exists(folder + "/none.png"));
    }

    void resizeSweepEndsAt1200x716()
    {
        QQuickWindow *window = loadWindow();
        QVERIFY(window);
        QList<QSize> sizes;
        connect(window, &QWindow::widthChanged, this, [&] { sizes << window->size(); });
        connect(window, &QWindow::heightChanged, this, [&] { sizes << window->size(); });
        const TourDriver driver(m_engine.get(), m_out.path());
        driver.resizeSweep();
        // 1200 x 716 comes by on the way too: the end is when the sweep's timer is gone.
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), 0,
                                  testlimits::kTryMs);
        QCOMPARE(window->size(), QSize(1200, 716));
        QCOMPARE(sizes.last(), QSize(1200, 716));
        QVERIFY(sizes.contains(QSize(860, 716)));
        QVERIFY(sizes.contains(QSize(1920, 716)));
        QVERIFY(sizes.contains(QSize(1400, 480)));
        QVERIFY(sizes.contains(QSize(1400, 1080)));
    }

    // A sweep still running when the next screenshot or resize comes is brought to its end first.
    void shotOrResizeFinishesASweep()
    {
        QQuickWindow *window = loadWindow();
        QVERIFY(window);
        QDir().mkpath(m_out.filePath(QStringLiteral("sweep")));
        const TourDriver driver(m_engine.get(), m_out.filePath(QStringLiteral("sweep")));
        const TourDriver copy = driver; // steps hold copies
        int resizes = 0;
        const QObject counting; // the counting ends with this test
        connect(window, &QWindow::widthChanged, &counting, [&] { ++resizes; });
        connect(window, &QWindow::heightChanged, &counting, [&] { ++resizes; });
        driver.resizeSweep();
        QVERIFY(QTest::qWaitFor([&] { return resizes > 0; }, testlimits::kHangMs)); // under way
        copy.shot(QStringLiteral("mid"));
        QCOMPARE(QImage(m_out.filePath(QStringLiteral("sweep/mid.png"))).size(),
                 QSize(1200, 716) * window->devicePixelRatio());
        // The pages were laid out at that size before the grab, not at the sweep's size of the moment.
        QCOMPARE(window->contentItem()->size(), QSizeF(1200, 716));
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), 0,
                                  testlimits::kTryMs);

        resizes = 0;
        driver.resizeSweep();
        QVERIFY(QTest::qWaitFor([&] { return resizes > 0; }, testlimits::kHangMs));
        copy.resize(900, 600);
        // Once the sweep's timer is gone nothing resizes the window any more.
        QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), 0,
                                  testlimits::kTryMs);
        QCOMPARE(window->size(), QSize(900, 600));
    }

    void keyDigitsReachTheFocusedField()
    {
        QQuickWindow *window = loadWindow();
        QVERIFY(window);
        const TourDriver driver(m_engine.get(), m_out.path());
        QQuickItem *field = driver.item(QStringLiteral("field"));
        QVERIFY(field && field->hasActiveFocus());
        driver.key(Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("5"));
        driver.key(Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
        driver.key(Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("500"));
    }

    // A press goes the way the window system's does: a shortcut of the window takes its keys
    // before the focused field, so one press acts once.
    void keyShortcutBeforeTheFocusedField()
    {
        QQuickWindow *window = loadWindow();
        QVERIFY(window);
        const TourDriver driver(m_engine.get(), m_out.path());
        QQuickItem *field = driver.item(QStringLiteral("field"));
        QVERIFY(field && field->hasActiveFocus());
        QObject *shortcut = window->findChild<QObject *>(QStringLiteral("create"));
        QVERIFY(shortcut);
        driver.key(Qt::Key_Return, Qt::ControlModifier, QString());
        QCOMPARE(shortcut->property("activations").toInt(), 1);
        QCOMPARE(field->property("accepts").toInt(), 0);
        // Without a shortcut on it the field has the key.
        shortcut->setProperty("enabled", false);
        driver.key(Qt::Key_Return, Qt::ControlModifier, QString());
        QCOMPARE(shortcut->property("activations").toInt(), 1);
        QCOMPARE(field->property("accepts").toInt(), 1);
    }

    // A command is a POST of nothing, without a content type, to the base URL + "/_mock/" + command,
    // its query kept as written.
    void commandsPostNothing()
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QNetworkAccessManager network;
        TourDriver driver(nullptr, m_out.path());
        driver.setCommandTarget(&network, QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort()));
        QTest::ignoreMessage(QtInfoMsg, "[tour] mock price?name=Burger%20classique&price=450");
        driver.mock(QStringLiteral("price?name=Burger%20classique&price=450"));
        QVERIFY(listener.waitForNewConnection(testlimits::kHangMs));
        QTcpSocket *socket = listener.nextPendingConnection();
        QByteArray request;
        QVERIFY(QTest::qWaitFor(
            [&] {
                socket->waitForReadyRead(50);
                request += socket->readAll();
                return request.contains("\r\n\r\n");
            },
            testlimits::kHangMs));
        const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
        QCOMPARE(lines.first().trimmed(), QByteArray("POST /_mock/price?name=Burger%20classique&price=450 HTTP/1.1"));
        for (const QByteArray &line : lines) {
            QVERIFY2(!line.toLower().startsWith("content-type"), line.constData());
            if (line.toLower().startsWith("content-length"))
                QCOMPARE(line.trimmed().toLower(), QByteArray("content-length: 0"));
        }
        QCOMPARE(request.size(), request.indexOf("\r\n\r\n") + 4); // no body
        QTest::ignoreMessage(QtInfoMsg, "[tour] step: mock web");
        driver.mockStep(QStringLiteral("web"));
    }
};

QTEST_MAIN(TourTest)
#include "tst_tour.moc"
