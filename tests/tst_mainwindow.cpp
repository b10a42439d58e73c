// The main window: its frame, the screen it shows for each session state, the store's language
// and logging out, against the local store server.
#include "fulldisk.h"
#include "hanglimit.h"
#include "outbox.h"
#include "program.h"
#include "session.h"
#include "testserver.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

// Runs the whole program against a local test server and looks at it as a user would: through the
// items of its window, found by object name, and through the session and outbox behind them. One
// server serves the whole run, and its data is reset before a test, while the program is started
// inside the test and stopped afterwards. A test first prepares the server or the saved settings,
// then calls start(), signs in through a helper and waits for the screen it expects. Answers,
// animations and layout arrive through the event loop, so their outcomes are polled with a time
// limit, and a plain comparison marks what must hold at once. Server commands that hold, fail or
// cut off requests create the states in between.
class MainWindowTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    // Stopped and started again within some tests, so pointers to its window, screen or items must
    // not be kept across a stop().
    Program m_program;

    // Starts the program against the test server with a chosen interface language, English by
    // default. It returns the result instead of checking it, so a test wraps it in QVERIFY and
    // ends there if the start fails.
    bool start(const QString &lang = QStringLiteral("en"))
    {
        // Written before the program starts, so that the first screen already comes up in this
        // language. A sign-in can replace it with the store's language.
        QSettings().setValue("ui/lang", lang);
        return m_program.start(m_server.baseUrl());
    }

    // Asked afresh on each call, which lets the waiting macros poll it until the screen has
    // changed.
    QString screen() const { return m_program.screenName(); }

    // Signs in through the sign-in screen.
    void signInAsOwner(const QString &password = QStringLiteral("demo1234"))
    {
        // The sign-in screen must be showing, because the fields filled in below belong to it.
        // QCOMPARE and QVERIFY return from this helper, not from the test that called it, so a
        // test goes on to its next line, normally a wait for the next screen.
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QQuickItem *login = m_program.screen();
        // The owner form is chosen before its fields are filled. The argument is passed as a
        // QVariant because that is how an untyped parameter of a QML function appears to
        // invokeMethod.
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("owner"))));
        m_program.item(QStringLiteral("phoneField"))->setProperty("text", QStringLiteral("0550123456"));
        m_program.item(QStringLiteral("ownerPassword"))->setProperty("text", password);
        // This starts the sign-in and does not wait for its answer; the caller waits for the
        // screen, the title or the end of busy().
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
    }

    // Signs in with a staff account of the demo store. Staff name the store as well as the user,
    // and the store is the same for each account, so callers give the user name and password
    // alone.
    void signInAsStaff(const QString &username, const QString &password)
    {
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QQuickItem *login = m_program.screen();
        // Staff mode has three fields of its own; the password goes to staffPassword, not to the
        // ownerPassword of the other form.
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("staff"))));
        m_program.item(QStringLiteral("storeField"))->setProperty("text", QStringLiteral("petit-tlemcen"));
        m_program.item(QStringLiteral("usernameField"))->setProperty("text", username);
        m_program.item(QStringLiteral("staffPassword"))->setProperty("text", password);
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
    }

    // Looked up through the session on each use, so no test holds on to the outbox of a run that
    // has been stopped.
    Outbox *outbox() const { return m_program.session()->outbox(); }

    // Queues status steps of orders the server does not know, while the server cannot be reached.
    void queueWhileOffline(int count)
    {
        // The server goes away before anything is queued. With it reachable these steps would be
        // refused as unknown orders and count as failed instead of pending.
        QVERIFY(m_server.goOffline());
        for (int i = 0; i < count; ++i) {
            // Each step goes to an order of its own: a count of 3 gives o-0, o-1 and o-2, so the
            // changes are three separate ones.
            outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                          QStringLiteral("/api/orders/o-%1/status").arg(i), QVariantMap{{"status", "Preparing"}});
        }
        // Compares the total, not the increase, so the helper needs an outbox with nothing pending
        // when it is called.
        QCOMPARE(outbox()->pendingCount(), count);
    }

    // The text of the sidebar's log-out button (an icon with a tooltip).
    QString logoutTip() const
    {
        // The button exists with the shell and not on the sign-in screen. Without it the result is
        // an empty string, which lets a polling comparison try again instead of reading from a
        // null item.
        QQuickItem *button = m_program.item(QStringLiteral("logoutButton"));
        return button ? button->property("tip").toString() : QString();
    }

    // Sets a staff account's permissions on the server and has the client read its profile again.
    bool givePermissions(const QString &username, const QStringList &permissions)
    {
        // If the server does not take the new permissions, the client is not asked to read them
        // and the caller's QVERIFY fails here.
        if (!m_server.command(QStringLiteral("staff"), {{"username", username},
                                                         {"permissions", QJsonArray::fromStringList(permissions)}}))
            return false;
        // True means that refreshMe could be called, not that the new profile has arrived. Callers
        // wait for the screen that the permissions lead to.
        return QMetaObject::invokeMethod(m_program.session(), "refreshMe");
    }

    // The message hub, whose message(text, isError, duration) feeds the toast.
    QObject *notify() const { return m_program.eval(QStringLiteral("Notify")).value<QObject *>(); }

    // The windows the program shows besides the main one, by object name.
    static int windowsNamed(const QString &name)
    {
        // Counts window objects whether or not they are visible, so 0 means that no window of this
        // name is left, not just that it is hidden.
        int count = 0;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == name)
                ++count;
        }
        return count;
    }

    QQuickItem *logoutDialogContent() const { return m_program.item(QStringLiteral("logoutConfirm")); }
    // The question is made when it is first asked.
    bool logoutDialogOpen() const
    {
        // The null test comes first: before the first question there is no dialog object to read
        // from, and the expression is then plainly false. A popup's opened turns true once its
        // opening transition has ended, so a wait on it also waits for the animation.
        return m_program.eval(QStringLiteral("logoutConfirm !== null && logoutConfirm.opened")).toBool();
    }

    // The sync problems dialog is made when it is first asked for.
    bool problemsDialogOpen() const
    {
        // Guarded against null in the same way, and false during the opening and closing
        // transitions. To know that the dialog is out of the way, use problemsDialogShown()
        // instead.
        return m_program.eval(QStringLiteral("syncProblems !== null && syncProblems.opened")).toBool();
    }
    // Shown while it opens or closes as well: its overlay then takes the clicks.
    bool problemsDialogShown() const
    {
        // Reads visible where the method above reads opened: it is already true while the dialog
        // opens and stays true until it has finished closing.
        return m_program.eval(QStringLiteral("syncProblems !== null && syncProblems.visible")).toBool();
    }

private slots:
    // Runs once before the first test. If a check fails here, Qt Test runs none of the tests, so
    // none of them has to ask whether the server is up.
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    // Runs before each test and each data row, so a test may change the server's data, or queue
    // and refuse changes, without putting things back for the next one.
    void init()
    {
        // Qt Test drops this setting at the end of a test function, so it is set again for each. A
        // warning containing either text then fails the running test, even if its own checks pass.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop|Polish loop")));
        // The demo store in English, so that a sign-in keeps the tests' language.
        QVERIFY(Program::freshStart(m_server, demoSeed(QStringLiteral("en"))));
    }

    // Qt Test calls this after a failed or skipped test too, so the next one never starts beside a
    // program that is still running.
    void cleanup() { m_program.stop(); }

    void windowWithoutSavedSession()
    {
        // With no account saved by the test beforehand, the program must go straight to the
        // sign-in screen, without the loading screen in between.
        QVERIFY(start());
        QQuickWindow *window = m_program.window();
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QCOMPARE(window->title(), QStringLiteral("Zanvo"));
        QCOMPARE(m_program.item(QStringLiteral("windowTitle"))->property("text").toString(), QStringLiteral("Zanvo"));
        // The window system draws no frame, as the program has a title bar of its own. The system
        // menu and the minimize and maximize hints must still be set beside the frameless one.
        QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window->flags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(window->flags().testFlag(Qt::WindowMinMaxButtonsHint));
        // With the 36 px title bar taken off, the smallest window leaves 596 - 36 = 560 px of
        // height for the screen.
        QCOMPARE(window->minimumSize(), QSize(900, 596));
        QCOMPARE(window->visibility(), QWindow::Maximized);
        m_program.shot(QStringLiteral("signin-en"));

        // Restored: the 1200 x 716 window, whose content is 680 px high under the 36 px title bar.
        // (The offscreen platform restores a window that was never windowed to no size at all.)
        window->showNormal();
        // The window system changes the state in its own time, so the new visibility is waited
        // for.
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Windowed, testlimits::kTryMs);
        if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
            QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(1200, 716), testlimits::kTryMs);
            // The title bar's share is taken off the screen's height: 716 - 36 = 680.
            QCOMPARE(m_program.screen()->height(), 680.0);
        }
    }

    void savedSessionShowsLoadingFirst()
    {
        // The account is saved before the start, because the program decides on its first screen
        // while starting.
        QVERIFY(Program::saveOwnerSession(m_server));
        // The profile's answer waits until the test has seen the loading screen.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/me"}, {"hold", true}}));
        // With the profile's answer held back, the restoring state lasts until the release below,
        // so the checks in between need no waiting and cannot miss it.
        QVERIFY(start());
        QCOMPARE(m_program.session()->state(), Session::Restoring);
        QCOMPARE(screen(), QStringLiteral("restoringScreen"));
        QVERIFY(m_program.itemWithText(QStringLiteral("Loading…")));
        // No copy of the store is kept here, so the title has no store name until the profile has
        // been answered.
        QCOMPARE(m_program.window()->title(), QStringLiteral("Zanvo"));
        m_program.shot(QStringLiteral("loading-en"));

        // Lets the held answer through. From here on the screen and the title change on their own,
        // each when its data arrives.
        QVERIFY(m_server.command(QStringLiteral("release")));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_program.window()->title(), QStringLiteral("Le Petit Tlemcen · Zanvo"),
                                  testlimits::kTryMs);
        QCOMPARE(m_program.item(QStringLiteral("userName"))->property("text").toString(),
                 QStringLiteral("Karim Benali"));
    }

    // A start with a saved account behind a line that hangs: the store this PC was signed in to
    // shows from the copy kept of its map, in the title from the first frame and in the sidebar (its
    // name, its opening state) as soon as the pages show, while the store has answered nothing.
    void keptStoreMapShowsAtOnce()
    {
        // The first run is there to leave a saved account and a copy of the store behind. The
        // title is waited for before stopping, since it shows that the store's data has reached
        // the program.
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(m_program.window()->title(), QStringLiteral("Le Petit Tlemcen · Zanvo"),
                                  testlimits::kTryMs);
        m_program.stop();

        // Every request waits for an answer that does not come.
        QVERIFY(m_server.command(QStringLiteral("log/clear")));
        // The count is far above the number of requests the test makes, so the hold does not run
        // out while the checks are going on.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"hold", "line"}, {"count", 100000}}));
        // Runs however the test is left, including by a failed check, so requests are not left
        // hanging on the server for the tests that follow.
        const auto release = qScopeGuard([this] { m_server.command(QStringLiteral("release")); });
        QVERIFY(start());
        // Read straight after the start, without waiting: the title must carry the store's name
        // while the session is still being restored.
        QCOMPARE(m_program.session()->state(), Session::Restoring);
        QCOMPARE(m_program.window()->title(), QStringLiteral("Le Petit Tlemcen · Zanvo"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // A missing item and a hidden one both count as not shown, which makes the lambda fit for
        // polling while the pages are still being built.
        const auto shown = [&](const char *name) {
            const QQuickItem *item = m_program.item(QLatin1String(name));
            return item && item->isVisible();
        };
        // The item is tested for null before its text is read, on each poll, since the sidebar may
        // not exist yet. The opening state may stand in either of two places, and one visible
        // place is enough.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.item(QStringLiteral("storeName"))
                                         && m_program.item(QStringLiteral("storeName"))->property("text").toString()
                                                == QLatin1String("Le Petit Tlemcen")
                                     && (shown("openStateCard") || shown("headerOpenState")),
                                 3000);
        QCOMPARE(m_program.window()->title(), QStringLiteral("Le Petit Tlemcen · Zanvo"));
        // The log was cleared before this run. An entry with an "answered" key would mean that the
        // server had replied, and what was shown might then have come from it instead of the kept
        // copy.
        for (const QJsonValue &entry : m_server.log())
            QVERIFY2(!entry.toObject().contains("answered"), qPrintable(entry["path"].toString()));
    }

    void refusedSavedSessionGoesToSignIn()
    {
        // The session is saved first and the server reset after it. The saved token was therefore
        // good when it was stored and is unknown by the time the program presents it.
        QVERIFY(Program::saveOwnerSession(m_server));
        QVERIFY(m_server.command(QStringLiteral("reset"))); // forgets every token
        // The profile's answer waits until the test has seen the loading screen.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/me"}, {"hold", true}}));
        QVERIFY(start());
        QCOMPARE(screen(), QStringLiteral("restoringScreen"));
        QVERIFY(m_server.command(QStringLiteral("release")));
        // A refused token ends the restoring at the sign-in screen, where a held or missing answer
        // leaves the account in place, as other tests here show.
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
    }

    // A public network's sign-in page answering every request, from the start of the program, through
    // the profile read and the board, and during a sale: the program stays as it was (the account, its
    // pages, the store's name), the sale waits, and once the page is gone all goes on without a sign-out.
    void signInPageAnswersEverything()
    {
        // A normal sign-in first, waited for up to the store's name in the title, so that the
        // second run has an account and a store to keep.
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(m_program.window()->title(), QStringLiteral("Le Petit Tlemcen · Zanvo"),
                                  testlimits::kTryMs);
        m_program.stop();

        const QString page
            = QStringLiteral("<html><head><title>Sign in to the Wi-Fi</title></head><body>Accept</body></html>");
        // The status is 200 and the body is HTML, so the status alone looks like success. The
        // program has to tell from the content that the store did not answer.
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"status", 200}, {"raw", page}, {"count", 100000}}));
        QVERIFY(start());
        // What must not change while the page answers: the shell, the role, the title, two
        // navigation entries and the user's name. The screen is tested first, so the items inside
        // the shell are looked up only when it is showing.
        auto asItWas = [&] {
            return screen() == QLatin1String("appShell") && m_program.session()->role() == QLatin1String("owner")
                   && m_program.window()->title() == QStringLiteral("Le Petit Tlemcen · Zanvo")
                   && m_program.item(QStringLiteral("nav-orders")) && m_program.item(QStringLiteral("nav-pos"))
                   && m_program.item(QStringLiteral("userName"))->property("text").toString()
                          == QLatin1String("Karim Benali");
        };
        QTRY_VERIFY_WITH_TIMEOUT(asItWas(), testlimits::kTryMs);
        // The length of the log so far, to tell later requests from those of the start.
        const int answered = m_server.log().size();
        // Mid-session: the profile read again, the board's polls.
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "refreshMe"));
        // At least three more requests must have been made: from 10 entries, for example, the wait
        // ends at 13. By then the page has had the chance to disturb a running session.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().size() > answered + 2, testlimits::kTryMs);
        // Answers that do not come from the store count as no connection, even though each request
        // got a reply.
        QVERIFY(m_program.session()->offline());
        // A sale: it waits, through more tries than server errors would allow.
        const QString sale = outbox()->add(
            QStringLiteral("counterOrder"), QStringLiteral("POST"), QStringLiteral("/api/orders/counter"),
            QVariantMap{{"items", QVariantList{QVariantMap{{"menuItemId", "m-05"}, {"quantity", 1}}}}});
        // The outbox gives back an id for the queued change; an empty one would mean that there is
        // nothing to follow.
        QVERIFY(!sale.isEmpty());
        // Counts in the server's log how often the sale was sent. The comparison adds 1 for a
        // matching path and 0 for another.
        auto tries = [&] {
            int n = 0;
            for (const QJsonValue &entry : m_server.log())
                n += entry["path"].toString() == QLatin1String("/api/orders/counter");
            return n;
        };
        // Round i waits until the sale has been sent at least i times and the outbox is idle, then
        // asks for another send. The first try comes from queueing it, so syncNow() is not called
        // in the middle of a sync.
        for (int i = 1; i <= 9; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(tries() >= i && !outbox()->syncing(), testlimits::kTryMs);
            outbox()->syncNow();
        }
        // After nine or more tries the sale is still pending and has not moved to the failed ones:
        // a foreign page is not taken for a refusal by the store.
        QCOMPARE(outbox()->pendingCount(), 1);
        QCOMPARE(outbox()->failedCount(), 0);
        QVERIFY(asItWas());

        // The page goes: the sale reaches the store, nobody was signed out.
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"clear", true}}));
        // Asks for a sync at once, so the test does not depend on when the outbox would next try
        // by itself.
        outbox()->syncNow();
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->pendingCount(), 0, testlimits::kTryMs);
        QCOMPARE(outbox()->failedCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->offline(), testlimits::kTryMs);
        QVERIFY(asItWas());
        // The session must have stayed signed in throughout, with no second sign-in needed after
        // the page had gone.
        QCOMPARE(m_program.session()->state(), Session::LoggedIn);
    }

    // The three rows cover a name, an empty name and no name at all. An undefined JSON value marks
    // the last, as a table cell cannot leave out a key by itself.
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
        // Undefined takes the key out of the store, while the empty string stays in it as a value,
        // so the two rows send different data and must both give the bare title.
        if (name.isUndefined())
            store.remove("name");
        else
            store["name"] = name;
        // QJsonObject hands out copies, so the changed store has to be put back into the seed
        // before it is sent.
        seed["store"] = store;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", seed}}));
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // The shell can show before the store's data is there. Two rows expect the bare title,
        // which also stands before the data arrives, so without this wait they would pass without
        // having tested anything.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->store().isEmpty(), testlimits::kTryMs);
        QCOMPARE(m_program.window()->title(), title);
    }

    void kitchenPresetGetsTheKitchenAlone()
    {
        // The demo's kitchen account holds the kitchen preset.
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(QStringLiteral("en"))}}));
        QVERIFY(start());
        signInAsStaff(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("kitchenScreen"), testlimits::kTryMs);
        m_program.shot(QStringLiteral("kitchen-en"));
        // A QPointer turns null when its object is destroyed, so the test can later tell a deleted
        // kitchen screen from one that is merely hidden.
        QPointer<QQuickItem> firstKitchen = m_program.screen();

        // Given the orders page, the account gets the shell at once; without it again, a new
        // kitchen display.
        const QStringList preset{QStringLiteral("orders.update"), QStringLiteral("kitchen")};
        // The preset and one more page: three permissions instead of two are enough to move the
        // account from the lone kitchen display to the shell.
        QVERIFY(givePermissions(QStringLiteral("yacine"), preset + QStringList{QStringLiteral("orders")}));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // The deletion may come after the new screen has appeared, so it is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(firstKitchen.isNull(), testlimits::kTryMs);
        QVERIFY(givePermissions(QStringLiteral("yacine"), preset));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("kitchenScreen"), testlimits::kTryMs);
        // Tells the kitchen display that fills the window from the one opened over the shell,
        // which has the same object name.
        QVERIFY(m_program.screen()->property("standalone").toBool());

        // A staff account with more pages gets the shell.
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "logout"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        signInAsStaff(QStringLiteral("amina"), QStringLiteral("caisse123"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
    }

    void storeLanguageSwitchesTheTexts()
    {
        // First half: an Arabic store and a program started in English. The second half below
        // turns the two round, so that neither language can pass merely by being the default.
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(QStringLiteral("ar"))}}));
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // The language must have switched by the time the shell is showing, whereas the button's
        // text may follow a little later and is waited for.
        QCOMPARE(m_program.eval(QStringLiteral("I18n.lang")).toString(), QStringLiteral("ar"));
        QTRY_COMPARE_WITH_TIMEOUT(logoutTip(), QStringLiteral("تسجيل الخروج"), testlimits::kTryMs);
        m_program.stop();
        // Clears what the first run saved. Otherwise the second start would restore the Arabic
        // store's account instead of showing the sign-in screen.
        Program::forgetEverything();

        const QJsonObject seed = demoSeed(QStringLiteral("en"));
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", seed}}));
        QVERIFY(start(QStringLiteral("ar")));
        // Before anyone signs in, the saved language decides, so the sign-in text is Arabic
        // although the store is English.
        QVERIFY(m_program.itemWithText(QStringLiteral("تسجيل الدخول")));
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        QCOMPARE(m_program.eval(QStringLiteral("I18n.lang")).toString(), QStringLiteral("en"));
        // The store's language is also written back to the settings, over the "ar" this run began
        // with, so the next start begins in it.
        QTRY_COMPARE_WITH_TIMEOUT(QSettings().value("ui/lang").toString(), QStringLiteral("en"), testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(logoutTip(), QStringLiteral("Log out"), testlimits::kTryMs);
    }

    void screensMirrorInArabic()
    {
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(QStringLiteral("ar"))}}));
        QVERIFY(start(QStringLiteral("ar")));
        m_program.shot(QStringLiteral("signin-ar"));
        // Positions are compared with the middle of the window, not with exact pixels, so the
        // checks hold whatever size the window opens in. The value is taken once, which requires
        // that the window is not resized during the test.
        const qreal half = m_program.window()->width() / 2;
        // The screen is mirrored: the language picker sits at the left.
        QVERIFY(m_program.item(QStringLiteral("languagePicker"))->mapToScene({0, 0}).x() < half);
        // The title bar is not: title at the left, window buttons at the right.
        QVERIFY(m_program.item(QStringLiteral("windowTitle"))->mapToScene({0, 0}).x() < half);
        // The left edge of the close button lies in the right half and the minimize button comes
        // before it, so the order of the buttons is not mirrored either.
        QVERIFY(m_program.item(QStringLiteral("closeButton"))->mapToScene({0, 0}).x() > half);
        QVERIFY(m_program.item(QStringLiteral("minimizeButton"))->mapToScene({0, 0}).x()
                < m_program.item(QStringLiteral("closeButton"))->mapToScene({0, 0}).x());

        // Switches the language of the running program, so the layout has to turn round without a
        // restart.
        m_program.eval(QStringLiteral("I18n.setLang('en')"));
        QTRY_VERIFY_WITH_TIMEOUT(m_program.item(QStringLiteral("languagePicker"))->mapToScene({0, 0}).x() > half,
                                 testlimits::kTryMs);

        // The shell: the sidebar at the right in Arabic, the title bar as it was.
        m_program.eval(QStringLiteral("I18n.setLang('ar')"));
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        QQuickItem *sidebar = m_program.item(QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        QTRY_VERIFY_WITH_TIMEOUT(sidebar->mapToScene({0, 0}).x() > half, testlimits::kTryMs);
        // The right edge of the sidebar meets the right edge of the window exactly; being in the
        // right half alone would also allow a gap.
        QCOMPARE(sidebar->mapToScene({sidebar->width(), 0}).x(), m_program.window()->width());
        QVERIFY(m_program.item(QStringLiteral("windowTitle"))->mapToScene({0, 0}).x() < half);
        QVERIFY(m_program.item(QStringLiteral("closeButton"))->mapToScene({0, 0}).x() > half);

        m_program.eval(QStringLiteral("I18n.setLang('en')"));
        // In English the sidebar starts at x = 0, so the same item has moved over to the other
        // side.
        QTRY_COMPARE_WITH_TIMEOUT(sidebar->mapToScene({0, 0}).x(), 0.0, testlimits::kTryMs);
    }

    void logoutWithWaitingChangesAsksFirst()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // Three changes wait while the server is away, which is what makes logging out ask a
        // question.
        queueWhileOffline(3);

        QVERIFY(m_program.click(m_program.item(QStringLiteral("logoutButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(logoutDialogOpen(), testlimits::kTryMs);
        QCOMPARE(m_program.eval(QStringLiteral("logoutConfirm.title")).toString(),
                 QStringLiteral("Changes not sent yet"));
        // The number in the message is that of the pending changes, here 3.
        QVERIFY(Program::plain(m_program.eval(QStringLiteral("logoutConfirm.message")).toString())
                    .startsWith(QStringLiteral("3 changes ")));
        QCOMPARE(m_program.eval(QStringLiteral("logoutConfirm.danger")).toBool(), true);
        QVERIFY(m_program.itemWithText(QStringLiteral("Log out anyway")));
        QVERIFY(m_program.itemWithText(QStringLiteral("Cancel")));
        m_program.shot(QStringLiteral("logout-en"));

        // Escape keeps the session and the screen.
        QTest::keyClick(m_program.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!logoutDialogOpen(), testlimits::kTryMs);
        // Dismissing the question must change nothing: the account is still signed in and the
        // shell still stands.
        QCOMPARE(m_program.session()->state(), Session::LoggedIn);
        QCOMPARE(screen(), QStringLiteral("appShell"));

        // Asks through the window's own method this time. It must lead to the same question as the
        // sidebar's button, and the question must open a second time after being dismissed.
        QVERIFY(QMetaObject::invokeMethod(m_program.window(), "requestLogout"));
        QTRY_VERIFY_WITH_TIMEOUT(logoutDialogOpen(), testlimits::kTryMs);
        // One click once the dialog has opened; then wait for its outcome (a retried click would press again).
        QVERIFY(m_program.click(m_program.itemWithText(QStringLiteral("Log out anyway"))));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        QCOMPARE(m_program.session()->state(), Session::LoggedOut);
        // Signing out by choice leaves no error behind for the sign-in screen to show.
        QCOMPARE(m_program.session()->error(), QString());
    }

    // Changes the disk could not take are not said to stay on this computer: the question says
    // they may be lost, until the file holds them.
    void logoutWithChangesNotOnTheDiskSaysTheyMayBeLost()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // Reads the message each time it is called, since the same question is asked twice here
        // and must say something different the second time.
        const auto message = [this] {
            return Program::plain(m_program.eval(QStringLiteral("logoutConfirm.message")).toString());
        };
        {
            // The full disk lasts as long as this block. Everything that needs the failed save,
            // the question included, has to happen inside it.
            FullDisk disk;
            QVERIFY(disk.full());
            queueWhileOffline(1);
            // The change is pending in memory although its file could not be written. The outbox
            // reports the reason, and the question's wording depends on it.
            QCOMPARE(outbox()->saveProblem(), Outbox::DiskFull);
            QVERIFY(m_program.click(m_program.item(QStringLiteral("logoutButton"))));
            QTRY_VERIFY_WITH_TIMEOUT(logoutDialogOpen(), testlimits::kTryMs);
            QCOMPARE(message(), QStringLiteral("Changes not sent yet could not be saved on this computer; if you log "
                                               "out now they may be lost."));
            // The question is dismissed before the disk is freed, so the one asked further down is
            // opened anew and takes its text from the new state.
            QTest::keyClick(m_program.window(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!logoutDialogOpen(), testlimits::kTryMs);
        }
        // Nothing here asks for a save, so the outbox has to write the waiting change again by
        // itself once there is room.
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->saveProblem(), Outbox::Saved, testlimits::kTryMs);
        QVERIFY(m_program.click(m_program.item(QStringLiteral("logoutButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(logoutDialogOpen(), testlimits::kTryMs);
        QVERIFY2(message().startsWith(QStringLiteral("1 change")), qPrintable(message()));
        // Now that the file holds the change, the message may promise that it is kept.
        QVERIFY(message().contains(QStringLiteral("stays saved on this computer")));
    }

    void logoutWithRefusedChangesOnlyIsAtOnce()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // The server refuses a step of an order it does not know: an error toast, then nothing waits.
        outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), QStringLiteral("/api/orders/o-gone/status"),
                      QVariantMap{{"status", "Preparing"}});
        // A refusal moves the change from pending to failed. The next check confirms that it is
        // not counted in both.
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->failedCount(), 1, testlimits::kTryMs);
        QCOMPARE(outbox()->pendingCount(), 0);
        // The expected texts in this class fit an order being named by the last six characters of
        // its id in capitals: o-gone has just six and gives O-GONE, o-abc123 gives ABC123.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.itemWithText(QStringLiteral("Order #O-GONE → Preparing: Order not found")),
                                 testlimits::kTryMs);

        // Logging out asks about pending changes, and here there are none, only a refused one. The
        // checks that follow do not wait, so the sign-out has to be complete when the click
        // returns.
        QVERIFY(m_program.click(m_program.item(QStringLiteral("logoutButton"))));
        QCOMPARE(m_program.session()->state(), Session::LoggedOut);
        QCOMPARE(screen(), QStringLiteral("loginScreen"));
        QVERIFY(!logoutDialogOpen());
    }

    // Each row gives the server's message and a pattern for the toast. The counter order needs a
    // pattern because its number is made up anew: L- and four word characters.
    void refusedChangeToasts_data()
    {
        QTest::addColumn<bool>("counter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast"); // a pattern
        QTest::newRow("status step") << false << "Invalid status" << "^Order #ABC123 → Preparing: Invalid status$";
        // A message the program does not know is not passed on to the user; the general server
        // error takes its place.
        QTest::newRow("unknown message") << false << "The kitchen is on fire"
                                         << "^Order #ABC123 → Preparing: Server error, please try again$";
        QTest::newRow("counter order")
            << true << "An item in your cart is no longer available"
            << R"(^New order L-\w{4} \(1,250 DA\): An item in your cart is no longer available$)";
    }

    void refusedChangeToasts()
    {
        QFETCH(bool, counter);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // Listens before the change is queued, or an early message would be missed. The signal is
        // named as text because the hub is known here just as a QObject.
        QSignalSpy messages(notify(), SIGNAL(message(QString,bool,int)));
        if (counter) {
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/counter"}, {"status", 400},
                                                              {"message", message}}));
            // Goes through the program's own order function, so the label and total in the toast
            // are the real ones: 1250 appears as 1,250 DA. The empty list of items does not
            // matter, as the server has been told to refuse the request.
            QVERIFY(!m_program.eval(QStringLiteral("Orders.createCounterOrder({ type: 'pickup', items: [] }, "
                                                   "{ totalPrice: 1250 })")).toString().isEmpty());
        } else {
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/o-abc123/status"}, {"status", 400},
                                                              {"message", message}}));
            outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                          QStringLiteral("/api/orders/o-abc123/status"), QVariantMap{{"status", "Preparing"}});
        }
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->failedCount(), 1, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), testlimits::kTryMs);
        // One refused change gives exactly one message, not one for the failure and another for
        // the sync.
        QCOMPARE(messages.size(), 1);
        const QString text = messages.first().at(0).toString();
        QVERIFY2(QRegularExpression(toast).match(Program::plain(text)).hasMatch(), qPrintable(text));
        // The second argument is isError, so the toast must be marked as an error.
        QVERIFY(messages.first().at(1).toBool());
        // The hub's signal alone does not prove that anything is visible, so the same text is also
        // looked for in the window.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.itemWithText(text), testlimits::kTryMs);
    }

    void problemsDialogRetryRefusedAgain()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        QSignalSpy messages(notify(), SIGNAL(message(QString,bool,int)));
        // Two refusals are set up: one for the first send and one for the retry from the dialog.
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/o-abc123/status"}, {"status", 400},
                                                          {"message", "Invalid status"}, {"count", 2}}));
        outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), QStringLiteral("/api/orders/o-abc123/status"),
                      QVariantMap{{"status", "Preparing"}});
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->failedCount(), 1, testlimits::kTryMs);
        // The first toast has to be in before the retry, so that a count of 2 further down means a
        // new one.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, testlimits::kTryMs);

        // The sidebar's button opens the window's one dialog (once the sync box has laid it out).
        QQuickItem *problems = m_program.item(QStringLiteral("syncProblemsButton"));
        // The button becomes visible before the layout has given it its height. A click sent
        // earlier could land beside it, so its height is waited for, and then the end of its
        // movement.
        QTRY_VERIFY_WITH_TIMEOUT(problems->isVisible() && problems->height() > 30, testlimits::kTryMs);
        QVERIFY(m_program.settled(problems));
        QVERIFY(m_program.click(problems));
        QTRY_VERIFY_WITH_TIMEOUT(problemsDialogOpen(), testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            Program::plain(m_program.item(QStringLiteral("problemWhat"))->property("text").toString()),
            QStringLiteral("Order #ABC123 → Preparing"), testlimits::kTryMs);
        m_program.shot(QStringLiteral("problems-en"));

        // Sent again and refused again: one more toast, and the row is back.
        QVERIFY(m_program.click(m_program.item(QStringLiteral("problemRetry"))));
        // The second message is the sign that the retry was sent and refused, and it can arrive
        // before the outbox's counts are final, so those are polled next.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, testlimits::kTryMs);
        QCOMPARE(Program::plain(messages.last().at(0).toString()), QStringLiteral("Order #ABC123 → Preparing: Invalid status"));
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->failedCount(), 1, testlimits::kTryMs);
        QCOMPARE(outbox()->pendingCount(), 0);
        // During the retry nothing is refused for a moment and the dialog may close itself. Both
        // outcomes are accepted: it is still open, or it is opened again here.
        if (!problemsDialogOpen()) {
            // Closed while nothing was refused: once it has gone, the sidebar's button opens it again.
            QTRY_VERIFY_WITH_TIMEOUT(!problemsDialogShown(), testlimits::kTryMs);
            // With no refused change the button may have been hidden meanwhile, so its layout has
            // to be waited for again before the click.
            QTRY_VERIFY_WITH_TIMEOUT(problems->isVisible() && problems->height() > 30, testlimits::kTryMs);
            QVERIFY(m_program.settled(problems));
            QVERIFY(m_program.click(problems));
        }
        QTRY_VERIFY_WITH_TIMEOUT(problemsDialogOpen(), testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            Program::plain(m_program.item(QStringLiteral("problemWhat"))->property("text").toString()),
            QStringLiteral("Order #ABC123 → Preparing"), testlimits::kTryMs);
    }

    // Two sizes in three languages make six rows, named like ar-1366x768. The smaller size is the
    // window's minimum; Arabic adds the mirrored layout.
    void counterChipRowsAboveTheGridOnFirstShow_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QSize>("size");
        for (const QSize &size : {QSize(1366, 768), QSize(900, 596)}) {
            for (const char *lang : {"ar", "en", "fr"}) {
                QTest::addRow("%s-%dx%d", lang, size.width(), size.height()) << QString::fromLatin1(lang) << size;
            }
        }
    }

    // The counter's first show after signing in, with a menu of twelve categories: the dish grid
    // starts under the chips (two rows of them in the largest window) and the ticket's time field
    // stands above its total, as they do once the page is shown again.
    void counterChipRowsAboveTheGridOnFirstShow()
    {
        QFETCH(QString, lang);
        QFETCH(QSize, size);
        QJsonObject seed = demoSeed(lang);
        const QStringList categories{"Boissons", "Burgers", "Menus", "Pizzas", "Plats", "Sandwichs", "Tacos",
                                     "Salades", "Desserts", "Entrées", "Grillades", "Jus frais"};
        QJsonArray menu = seed["menu"].toArray();
        // Deals the categories out in turn: dish 0 and dish 12 both get Boissons, so a menu of at
        // least twelve dishes fills all twelve. Objects and arrays are copies here, so the dish
        // goes back into the menu and the menu into the seed.
        for (int i = 0; i < menu.size(); ++i) {
            QJsonObject dish = menu[i].toObject();
            dish["category"] = categories.at(i % categories.size());
            menu[i] = dish;
        }
        seed["menu"] = menu;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", seed}}));
        QVERIFY(start(lang));
        QQuickWindow *window = m_program.window();
        // The program starts maximized, so the window is first restored and then given its size.
        window->showNormal();
        window->setGeometry(QRect(QPoint(0, 0), size));
        // The size has to be final before signing in, because the test is about the first layout
        // of the counter; a later resize would lay it out again.
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), size, testlimits::kTryMs);
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        QVERIFY(QMetaObject::invokeMethod(m_program.item(QStringLiteral("appShell")), "go", Q_ARG(QVariant, QStringLiteral("pos"))));
        QQuickItem *chips = nullptr;
        // At least 13 children: the twelve categories and one more. The pointer is set inside the
        // condition, so it is looked up again on each poll until the page exists.
        QTRY_VERIFY_WITH_TIMEOUT((chips = m_program.item(QStringLiteral("posCategories"))) && chips->childItems().size() >= 13
                                     && chips->isVisible(), testlimits::kTryMs);
        QQuickItem *grid = m_program.item(QStringLiteral("posGrid"));
        QVERIFY(grid);
        // The lowest chip's foot, as the Flow placed it.
        const auto chipsFoot = [chips] {
            qreal foot = 0;
            for (QQuickItem *chip : chips->childItems()) {
                // Children without a width take no room in the row and are left out, so they
                // cannot move the foot.
                if (chip->width() > 0)
                    foot = std::max(foot, chip->mapToScene(QPointF(0, chip->height())).y());
            }
            return foot;
        };
        // At the large size the foot must lie more than 40 px below the top of the chips, which a
        // second row brings about. At the small size any height will do, as it just shows that the
        // chips have been placed.
        if (size.width() >= 1366)
            QTRY_VERIFY_WITH_TIMEOUT(chipsFoot() > chips->mapToScene(QPointF(0, 40)).y(), testlimits::kTryMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(chipsFoot() > chips->mapToScene(QPointF(0, 0)).y(), testlimits::kTryMs);
        // Taken before the comparison below, so that there is a picture even when the layout is
        // wrong.
        m_program.shot(QStringLiteral("counter-12-categories-%1-%2x%3").arg(lang).arg(size.width()).arg(size.height()));
        // Half a pixel is allowed for rounding: with chips ending at 148, a grid starting at 147.5
        // still passes and one at 147 does not.
        QTRY_VERIFY2_WITH_TIMEOUT(grid->mapToScene(QPointF(0, 0)).y() >= chipsFoot() - 0.5,
                                  qPrintable(QStringLiteral("the grid starts at %1, the chips end at %2")
                                                 .arg(grid->mapToScene(QPointF(0, 0)).y()).arg(chipsFoot())),
                                  testlimits::kTryMs);
        // The ticket panel is laid out with the page: the time field stands above the total.
        QQuickItem *timeField = m_program.item(QStringLiteral("posTimeField"));
        QQuickItem *total = m_program.item(QStringLiteral("posTotal"));
        QVERIFY(timeField && total);
        // The lower edge of the time field may touch the upper edge of the total, but not pass it.
        // Both are mapped to the scene, since they may have different parents.
        QTRY_VERIFY2_WITH_TIMEOUT(timeField->mapToScene(QPointF(0, timeField->height())).y() <= total->mapToScene(QPointF(0, 0)).y(),
                                  qPrintable(QStringLiteral("the time field ends at %1, the total starts at %2")
                                                 .arg(timeField->mapToScene(QPointF(0, timeField->height())).y())
                                                 .arg(total->mapToScene(QPointF(0, 0)).y())),
                                  testlimits::kTryMs);
    }

    void kitchenFullScreenHidesTheTitleBar()
    {
        QVERIFY(start());
        signInAsStaff(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("kitchenScreen"), testlimits::kTryMs);
        QQuickWindow *window = m_program.window();
        QVERIFY(m_program.click(m_program.item(QStringLiteral("kitchenFullscreen"))));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::FullScreen, testlimits::kTryMs);
        // Asked of the window itself: the bar has to be invisible, not merely covered by the
        // screen.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.eval(QStringLiteral("window.header.visible")).toBool(), testlimits::kTryMs);
        // The screen takes over the title bar's room, so its height equals the window's and its
        // top is at 0.
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screen()->height(), qreal(window->height()), testlimits::kTryMs);
        QCOMPARE(m_program.screen()->mapToScene({0, 0}).y(), 0.0);

        QVERIFY(m_program.click(m_program.item(QStringLiteral("kitchenFullscreen"))));
        // Leaving full screen must end in the windowed state, although the program starts
        // maximized.
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Windowed, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_program.eval(QStringLiteral("window.header.visible")).toBool(), testlimits::kTryMs);
        // The screen starts below the title bar again, at the bar's height of 36 px.
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screen()->mapToScene({0, 0}).y(), 36.0, testlimits::kTryMs);
    }

    void signOutClosesTheCustomerDisplay()
    {
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // The customer display is a top-level window of its own, so it would not go away merely
        // because the main window changes its screen.
        QVERIFY(QMetaObject::invokeMethod(m_program.item(QStringLiteral("appShell")), "toggleDisplay"));
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed(QStringLiteral("customerDisplay")), 1, testlimits::kTryMs);

        // Nothing is waiting to be sent, so this click signs out without the question.
        QVERIFY(m_program.click(m_program.item(QStringLiteral("logoutButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        // The window has to be gone as an object, which can take a few turns of the event loop
        // after the sign-in screen appears.
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed(QStringLiteral("customerDisplay")), 0, testlimits::kTryMs);
    }

    void signInAgainOffline()
    {
        // A sign-in with the server present has to come first: it is what the later offline
        // sign-in can be checked against.
        QVERIFY(start());
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "logout"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);

        // The server is gone; the program starts again (no connection of the last run is kept).
        m_program.stop();
        QVERIFY(m_server.goOffline());
        QVERIFY(start());
        // A wrong password must be refused without the server as well, with the usual message and
        // not one about the connection.
        signInAsOwner(QStringLiteral("wrong"));
        // The error text is read once the attempt has ended, not while it is still running.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->busy(), testlimits::kTryMs);
        QCOMPARE(m_program.screen()->property("errorText").toString(),
                 QStringLiteral("Invalid phone number or password"));
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // The account is signed in and the session still knows that it has no connection.
        QVERIFY(m_program.session()->offline());
        m_program.shot(QStringLiteral("signedin-offline-en"));
    }

    // Not a check: with ZANVO_SHOT_DIR set, saves the sign-in, loading, signed-in and logout
    // screens in both directions and both palettes for a person to look at.
    void screenshots_data() { Program::addShotRows(); }

    void screenshots()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        // Without a folder to save to, the rows are skipped instead of running through all the
        // waits below.
        if (qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            QSKIP("ZANVO_SHOT_DIR is not set");
        const QString suffix = lang + QLatin1Char('-') + theme;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(lang)}}));
        // The palette is saved before the start, like the language, so that the first shot already
        // has it.
        QSettings().setValue("prefs/mode", theme);

        QVERIFY(start(lang));
        // Fixed waits like this one give animations time to finish before a shot; there is no
        // condition to poll for.
        QTest::qWait(300);
        m_program.shot(QStringLiteral("signin-") + suffix);
        // Sets the error directly, as a text key that the screen translates, so the shot needs no
        // failed sign-in.
        m_program.screen()->setProperty("localError", QStringLiteral("login.badPhone"));
        QTest::qWait(100);
        m_program.shot(QStringLiteral("signin-error-") + suffix);
        signInAsOwner();
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->store().isEmpty(), testlimits::kTryMs);
        QTest::qWait(200);
        m_program.shot(QStringLiteral("signedin-") + suffix);
        QQuickItem *shell = m_program.item(QStringLiteral("appShell"));

        // The kitchen overlay over the shell.
        QVERIFY(QMetaObject::invokeMethod(shell, "go", Q_ARG(QVariant, QStringLiteral("kitchen"))));
        // The overlay lies over the shell and does not replace it, so the item is looked for
        // instead of the name of the screen.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.item(QStringLiteral("kitchenScreen")), testlimits::kTryMs);
        QTest::qWait(300);
        m_program.shot(QStringLiteral("kitchen-overlay-") + suffix);
        QVERIFY(QMetaObject::invokeMethod(m_program.item(QStringLiteral("kitchenScreen")), "back"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.item(QStringLiteral("kitchenScreen")), testlimits::kTryMs);

        // The customer display, grabbed on its own.
        QVERIFY(QMetaObject::invokeMethod(shell, "toggleDisplay"));
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed(QStringLiteral("customerDisplay")), 1, testlimits::kTryMs);
        QTest::qWait(400);
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            // The list holds plain QWindow pointers, and grabWindow() belongs to QQuickWindow,
            // hence the cast; windows of another kind or name are passed over.
            if (auto *display = qobject_cast<QQuickWindow *>(window);
                display && display->objectName() == QStringLiteral("customerDisplay")) {
                display->grabWindow().save(qEnvironmentVariable("ZANVO_SHOT_DIR") + QStringLiteral("/display-")
                                           + suffix + QStringLiteral(".png"));
            }
        }
        // The same call closes the display again, and the wait makes sure that it is gone before
        // the next shots.
        QVERIFY(QMetaObject::invokeMethod(shell, "toggleDisplay"));
        QTRY_COMPARE_WITH_TIMEOUT(windowsNamed(QStringLiteral("customerDisplay")), 0, testlimits::kTryMs);

        // A refused change: its toast, the sync box and the problems dialog.
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/orders/o-abc123/status"}, {"status", 400},
                                                          {"message", "Invalid status"}}));
        outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                      QStringLiteral("/api/orders/o-abc123/status"), QVariantMap{{"status", "Preparing"}});
        QTRY_COMPARE_WITH_TIMEOUT(outbox()->failedCount(), 1, testlimits::kTryMs);
        QTest::qWait(400);
        m_program.shot(QStringLiteral("refused-") + suffix);
        // Opens the dialog through the message hub, without going by the sidebar's button.
        m_program.eval(QStringLiteral("Notify.requestSyncProblems()"));
        QTRY_VERIFY_WITH_TIMEOUT(problemsDialogOpen(), testlimits::kTryMs);
        QTest::qWait(400);
        m_program.shot(QStringLiteral("problems-") + suffix);
        m_program.eval(QStringLiteral("syncProblems.close()"));
        // Removes the refused change by the id of the first failed entry, so that the next shots
        // show waiting changes alone.
        outbox()->discard(outbox()->failed().first().toMap().value("id").toString());

        queueWhileOffline(3);
        QTest::qWait(300);
        m_program.shot(QStringLiteral("offline-waiting-") + suffix);
        // The question is left open for the shot, and the program is then stopped with it showing.
        QVERIFY(QMetaObject::invokeMethod(m_program.window(), "requestLogout"));
        QTest::qWait(400);
        m_program.shot(QStringLiteral("logout-") + suffix);
        m_program.stop();

        // The server was taken offline for the waiting changes, so it is brought back before a
        // session is saved and the next start needs it.
        QVERIFY(m_server.command(QStringLiteral("online")));
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/auth/me"}, {"hold", true}}));
        QVERIFY(Program::saveOwnerSession(m_server));
        QVERIFY(start(lang));
        QTest::qWait(300); // the spinner turns in the shot
        QCOMPARE(screen(), QStringLiteral("restoringScreen"));
        m_program.shot(QStringLiteral("loading-") + suffix);
        QVERIFY(m_server.command(QStringLiteral("release")));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
        // Called on the session itself, so the window's question about unsent changes does not
        // come up.
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "logout"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);

        // The demo kitchen account: the kitchen display alone.
        signInAsStaff(QStringLiteral("yacine"), QStringLiteral("cuisine123"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("kitchenScreen"), testlimits::kTryMs);
        QTest::qWait(500);
        m_program.shot(QStringLiteral("kitchen-only-") + suffix);
    }
};

// Supplies main(), which creates the application object before initTestCase() sets it up. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
