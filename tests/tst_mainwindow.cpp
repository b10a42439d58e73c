// The main window: its frame, the screen it shows for each session state, the store's language
// and logging out, against the local store server.
#include "outbox.h"
#include "program.h"
#include "session.h"
#include "testserver.h"

#include <QJsonArray>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

class MainWindowTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    Program m_program;

    bool start(const QString &lang = QStringLiteral("en"))
    {
        QSettings().setValue("ui/lang", lang);
        return m_program.start(m_server.baseUrl());
    }

    QString screen() const { return m_program.screenName(); }

    // Signs in through the sign-in screen.
    void signInAsOwner(const QString &password = QStringLiteral("demo1234"))
    {
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QQuickItem *login = m_program.screen();
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("owner"))));
        m_program.item(QStringLiteral("phoneField"))->setProperty("text", QStringLiteral("0550123456"));
        m_program.item(QStringLiteral("ownerPassword"))->setProperty("text", password);
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
    }

    void signInAsStaff(const QString &username, const QString &password)
    {
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QQuickItem *login = m_program.screen();
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("staff"))));
        m_program.item(QStringLiteral("storeField"))->setProperty("text", QStringLiteral("petit-tlemcen"));
        m_program.item(QStringLiteral("usernameField"))->setProperty("text", username);
        m_program.item(QStringLiteral("staffPassword"))->setProperty("text", password);
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
    }

    Outbox *outbox() const { return m_program.session()->outbox(); }

    // Takes the server off the network and waits until it refuses connections (it stops on its own
    // thread, a moment after the command returned).
    bool goOffline()
    {
        if (!m_server.command(QStringLiteral("offline")))
            return false;
        return QTest::qWaitFor(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, quint16(m_server.port()));
                return !probe.waitForConnected(500);
            },
            5000);
    }

    // Queues status steps of orders the server does not know, while the server cannot be reached.
    void queueWhileOffline(int count)
    {
        QVERIFY(goOffline());
        for (int i = 0; i < count; ++i) {
            outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                          QStringLiteral("/api/orders/o-%1/status").arg(i), QVariantMap{{"status", "Preparing"}});
        }
        QCOMPARE(outbox()->pendingCount(), count);
    }

    QQuickItem *logoutDialogContent() const { return m_program.item(QStringLiteral("logoutConfirm")); }
    // The question is made when it is first asked.
    bool logoutDialogOpen() const
    {
        return m_program.eval(QStringLiteral("logoutConfirm !== null && logoutConfirm.opened")).toBool();
    }

private slots:
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    void init()
    {
        QVERIFY(m_server.command(QStringLiteral("online")));
        // The demo store in English, so that a sign-in keeps the tests' language.
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(QStringLiteral("en"))}}));
        Program::forgetEverything();
    }

    void cleanup() { m_program.stop(); }

    void windowWithoutSavedSession()
    {
        QVERIFY(start());
        QQuickWindow *window = m_program.window();
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QCOMPARE(window->title(), QStringLiteral("Zanvo"));
        QCOMPARE(m_program.item(QStringLiteral("windowTitle"))->property("text").toString(), QStringLiteral("Zanvo"));
        QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window->flags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(window->flags().testFlag(Qt::WindowMinMaxButtonsHint));
        QCOMPARE(window->minimumSize(), QSize(900, 596));
        QCOMPARE(window->visibility(), QWindow::Maximized);
        m_program.shot(QStringLiteral("signin-en"));

        // Restored: the 1200 x 716 window, whose content is 680 px high under the 36 px title bar.
        // (The offscreen platform restores a window that was never windowed to no size at all.)
        window->showNormal();
        QTRY_COMPARE(window->visibility(), QWindow::Windowed);
        if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
            QTRY_COMPARE(window->size(), QSize(1200, 716));
            QCOMPARE(m_program.screen()->height(), 680.0);
        }
    }

    void savedSessionShowsLoadingFirst()
    {
        QVERIFY(Program::saveOwnerSession(m_server));
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/me"}, {"ms", 700}}));
        QVERIFY(start());
        QCOMPARE(m_program.session()->state(), Session::Restoring);
        QCOMPARE(screen(), QStringLiteral("restoringScreen"));
        QVERIFY(m_program.itemWithText(QStringLiteral("Loading…")));
        QCOMPARE(m_program.window()->title(), QStringLiteral("Zanvo"));
        m_program.shot(QStringLiteral("loading-en"));

        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        QTRY_COMPARE(m_program.window()->title(), QStringLiteral("Le Petit Tlemcen · Zanvo"));
        QCOMPARE(m_program.item(QStringLiteral("accountName"))->property("text").toString(),
                 QStringLiteral("Karim Benali"));
    }

    void refusedSavedSessionGoesToSignIn()
    {
        QVERIFY(Program::saveOwnerSession(m_server));
        QVERIFY(m_server.command(QStringLiteral("reset"))); // forgets every token
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/me"}, {"ms", 700}}));
        QVERIFY(start());
        QCOMPARE(screen(), QStringLiteral("restoringScreen"));
        QTRY_COMPARE(screen(), QStringLiteral("loginScreen"));
    }

    void storeNameInTheTitle_data()
    {
        QTest::addColumn<QJsonValue>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("a name") << QJsonValue("Chez Amine") << "Chez Amine · Zanvo";
        QTest::newRow("empty") << QJsonValue("") << "Zanvo";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "Zanvo";
    }

    void storeNameInTheTitle()
    {
        QFETCH(QJsonValue, name);
        QFETCH(QString, title);
        QJsonObject seed = demoSeed(QStringLiteral("en"));
        QJsonObject store = seed["store"].toObject();
        if (name.isUndefined())
            store.remove("name");
        else
            store["name"] = name;
        seed["store"] = store;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", seed}}));
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        QTRY_VERIFY(!m_program.session()->store().isEmpty());
        QCOMPARE(m_program.window()->title(), title);
    }

    void kitchenPresetGetsTheKitchenAlone()
    {
        // The demo's kitchen account holds the kitchen preset.
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(QStringLiteral("en"))}}));
        QVERIFY(start());
        signInAsStaff(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        QTRY_COMPARE(screen(), QStringLiteral("kitchenStandIn"));
        m_program.shot(QStringLiteral("kitchen-en"));

        // A staff account with more pages gets the shell.
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "logout"));
        QTRY_COMPARE(screen(), QStringLiteral("loginScreen"));
        signInAsStaff(QStringLiteral("amina"), QStringLiteral("caisse123"));
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
    }

    void storeLanguageSwitchesTheTexts()
    {
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(QStringLiteral("ar"))}}));
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        QCOMPARE(m_program.eval(QStringLiteral("I18n.lang")).toString(), QStringLiteral("ar"));
        QVERIFY(m_program.itemWithText(QStringLiteral("تسجيل الخروج")));
        m_program.stop();
        Program::forgetEverything();

        const QJsonObject seed = demoSeed(QStringLiteral("en"));
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", seed}}));
        QVERIFY(start(QStringLiteral("ar")));
        QVERIFY(m_program.itemWithText(QStringLiteral("تسجيل الدخول")));
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        QCOMPARE(m_program.eval(QStringLiteral("I18n.lang")).toString(), QStringLiteral("en"));
        QTRY_COMPARE(QSettings().value("ui/lang").toString(), QStringLiteral("en"));
        QVERIFY(m_program.itemWithText(QStringLiteral("Log out")));
    }

    void screensMirrorInArabic()
    {
        QVERIFY(start(QStringLiteral("ar")));
        m_program.shot(QStringLiteral("signin-ar"));
        const qreal half = m_program.window()->width() / 2;
        // The screen is mirrored: the language picker sits at the left.
        QVERIFY(m_program.item(QStringLiteral("languagePicker"))->mapToScene({0, 0}).x() < half);
        // The title bar is not: title at the left, window buttons at the right.
        QVERIFY(m_program.item(QStringLiteral("windowTitle"))->mapToScene({0, 0}).x() < half);
        QVERIFY(m_program.item(QStringLiteral("closeButton"))->mapToScene({0, 0}).x() > half);
        QVERIFY(m_program.item(QStringLiteral("minimizeButton"))->mapToScene({0, 0}).x()
                < m_program.item(QStringLiteral("closeButton"))->mapToScene({0, 0}).x());

        m_program.eval(QStringLiteral("I18n.setLang('en')"));
        QTRY_VERIFY(m_program.item(QStringLiteral("languagePicker"))->mapToScene({0, 0}).x() > half);
    }

    void logoutWithWaitingChangesAsksFirst()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        queueWhileOffline(3);

        QVERIFY(m_program.click(m_program.item(QStringLiteral("logoutButton"))));
        QTRY_VERIFY(logoutDialogOpen());
        QCOMPARE(m_program.eval(QStringLiteral("logoutConfirm.title")).toString(),
                 QStringLiteral("Changes not sent yet"));
        QVERIFY(m_program.eval(QStringLiteral("logoutConfirm.message")).toString().startsWith(QStringLiteral("3 ")));
        QCOMPARE(m_program.eval(QStringLiteral("logoutConfirm.danger")).toBool(), true);
        QVERIFY(m_program.itemWithText(QStringLiteral("Log out anyway")));
        QVERIFY(m_program.itemWithText(QStringLiteral("Cancel")));
        m_program.shot(QStringLiteral("logout-en"));

        // Escape keeps the session and the screen.
        QTest::keyClick(m_program.window(), Qt::Key_Escape);
        QTRY_VERIFY(!logoutDialogOpen());
        QCOMPARE(m_program.session()->state(), Session::LoggedIn);
        QCOMPARE(screen(), QStringLiteral("shellStandIn"));

        QVERIFY(QMetaObject::invokeMethod(m_program.window(), "requestLogout"));
        QTRY_VERIFY(logoutDialogOpen());
        QTRY_VERIFY(m_program.click(m_program.itemWithText(QStringLiteral("Log out anyway"))));
        QTRY_COMPARE(screen(), QStringLiteral("loginScreen"));
        QCOMPARE(m_program.session()->state(), Session::LoggedOut);
        QCOMPARE(m_program.session()->error(), QString());
    }

    void logoutWithRefusedChangesOnlyIsAtOnce()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        // The server refuses a step of an order it does not know: an error toast, then nothing waits.
        outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), QStringLiteral("/api/orders/o-gone/status"),
                      QVariantMap{{"status", "Preparing"}});
        QTRY_COMPARE(outbox()->failedCount(), 1);
        QCOMPARE(outbox()->pendingCount(), 0);
        QTRY_VERIFY(m_program.itemWithText(QStringLiteral("Order not found")));

        QVERIFY(m_program.click(m_program.item(QStringLiteral("logoutButton"))));
        QCOMPARE(m_program.session()->state(), Session::LoggedOut);
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QVERIFY(!logoutDialogOpen());
    }

    void signInAgainOffline()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "logout"));
        QTRY_COMPARE(screen(), QStringLiteral("loginScreen"));

        // The server is gone; the program starts again (no connection of the last run is kept).
        m_program.stop();
        QVERIFY(goOffline());
        QVERIFY(start());
        signInAsOwner(QStringLiteral("wrong"));
        QTRY_VERIFY(!m_program.session()->busy());
        QCOMPARE(m_program.screen()->property("errorText").toString(),
                 QStringLiteral("Invalid phone number or password"));
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        QVERIFY(m_program.session()->offline());
        m_program.shot(QStringLiteral("signedin-offline-en"));
    }

    // Not a check: with ZANVO_SHOT_DIR set, saves the sign-in, loading, signed-in and logout
    // screens in both directions and both palettes for a person to look at.
    void screenshots_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("theme");
        for (const char *lang : {"ar", "en"}) {
            for (const char *theme : {"light", "dark"})
                QTest::addRow("%s-%s", lang, theme) << QString::fromLatin1(lang) << QString::fromLatin1(theme);
        }
    }

    void screenshots()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        if (qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            QSKIP("ZANVO_SHOT_DIR is not set");
        const QString suffix = lang + QLatin1Char('-') + theme;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(lang)}}));
        QSettings().setValue("prefs/mode", theme);

        QVERIFY(start(lang));
        QTest::qWait(300);
        m_program.shot(QStringLiteral("signin-") + suffix);
        m_program.screen()->setProperty("localError", QStringLiteral("login.badPhone"));
        QTest::qWait(100);
        m_program.shot(QStringLiteral("signin-error-") + suffix);
        signInAsOwner();
        QTRY_COMPARE(screen(), QStringLiteral("shellStandIn"));
        QTRY_VERIFY(!m_program.session()->store().isEmpty());
        QTest::qWait(200);
        m_program.shot(QStringLiteral("signedin-") + suffix);
        queueWhileOffline(3);
        QVERIFY(QMetaObject::invokeMethod(m_program.window(), "requestLogout"));
        QTest::qWait(400);
        m_program.shot(QStringLiteral("logout-") + suffix);
        m_program.stop();

        QVERIFY(m_server.command(QStringLiteral("online")));
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/me"}, {"ms", 1500}}));
        QVERIFY(Program::saveOwnerSession(m_server));
        QVERIFY(start(lang));
        QTest::qWait(300);
        QCOMPARE(screen(), QStringLiteral("restoringScreen"));
        m_program.shot(QStringLiteral("loading-") + suffix);
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
