// The names the screenshot tour's scripts drive the program by: object names, their properties
// and functions, the module's singletons and the customer display window. The tour finds them
// at run time and does nothing when one is missing, so a renamed one fails here instead.
#include "hanglimit.h"
#include "program.h"
#include "session.h"
#include "testserver.h"
#include "tourdriver.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

// True for a property or a function of that name, inherited ones included. Signals count too,
// since the meta-object lists them among its methods. A property merely set on the object at run
// time is not declared and does not count.
bool hasMember(const QObject *object, const QString &member)
{
    const QMetaObject *meta = object->metaObject();
    if (meta->indexOfProperty(member.toUtf8().constData()) >= 0)
        return true;
    // Goes through the methods by bare name because a lookup by index would want the full
    // signature with argument types. A function therefore passes whatever its arguments are.
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == member.toUtf8())
            return true;
    }
    return false;
}

// A file that cannot be opened or parsed gives an empty object, so the values read from it come
// out as empty texts.
QJsonObject tourSeed()
{
    QFile file(QStringLiteral(ZANVO_SOURCE_DIR "/tools/testserver/fixtures/tour.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one running program: the
// sign-in screen is checked first, then the sign-in opens the shell that everything after it
// needs. Moving a function changes what the later ones start from.
class TourNamesTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    Program m_program;
    // Without an engine until the sign-in test replaces it with one over the running program.
    std::unique_ptr<TourDriver> m_driver;

    // "go PAGE", "call OBJECT FUNCTION [ARGUMENT]", "first OBJECT LIST FUNCTION" (the function with the list's
    // first entry), "set OBJECT PROPERTY VALUE". An action waits for its object (a page comes some
    // time after the "go" before it) and a "first" for its list; false, with what did not come in
    // `missing`, when one never came.
    bool prepare(const QStringList &actions, QString *missing)
    {
        // Runs the actions in order and gives up at the first whose object or list does not come,
        // leaving the rest undone.
        for (const QString &action : actions) {
            const QStringList word = action.split(QLatin1Char(' '));
            QQuickItem *target = nullptr;
            // The object is looked up afresh for every action, as a "go" before it may have
            // replaced the page. The lookup assigns target inside the condition, so the pointer is
            // ready once the wait succeeds; for "go" it stays null.
            if (word[0] != QLatin1String("go")
                && !QTest::qWaitFor([&] { return (target = m_driver->item(word[1])) != nullptr; },
                                    testlimits::kHangMs)) {
                *missing = word[1];
                return false;
            }
            if (word[0] == QLatin1String("go")) {
                m_driver->go(word[1]);
            } else if (word[0] == QLatin1String("call")) {
                // A fourth word becomes the single argument, as text: "call ordersScreen setFilter
                // All" passes "All". Words are split at single spaces, so an argument cannot
                // contain one.
                const QVariantList arguments = word.size() > 3 ? QVariantList{word[3]} : QVariantList();
                m_driver->call(target, word[2].toUtf8().constData(), arguments);
            } else if (word[0] == QLatin1String("first")) {
                const QByteArray list = word[2].toUtf8();
                // The page can be there before its entries are, so the list gets a wait of its
                // own; constFirst below needs at least one entry.
                if (!QTest::qWaitFor([&] { return !TourDriver::readList(target, list.constData()).isEmpty(); },
                                     testlimits::kHangMs)) {
                    *missing = word[1] + QLatin1Char('.') + word[2];
                    return false;
                }
                const QVariantList entries = TourDriver::readList(target, list.constData());
                m_driver->call(target, word[3].toUtf8().constData(), {entries.constFirst()});
            } else if (word[0] == QLatin1String("set")) {
                // The value is handed over as text, so this suits properties that take a string,
                // such as the source and orderType of the rows below.
                target->setProperty(word[2].toUtf8().constData(), word[3]);
            }
            // Lets the event loop run before the next action or the check, so bindings and loaders
            // can act on this one.
            QTest::qWait(50);
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        Program::setUpApplication();
        // Before the program, which is given the address of the running server.
        QVERIFY(m_server.start(QStringLiteral(ZANVO_SOURCE_DIR "/tools/testserver/fixtures/tour.json")));
        // Written before the program starts, so the language is in the settings from its first
        // moment and does not depend on the machine.
        QSettings().setValue("ui/lang", "en");
        QVERIFY(m_program.start(m_server.baseUrl()));
        // Keeps m_driver from being null while nobody has signed in.
        m_driver = std::make_unique<TourDriver>(nullptr, QString());
    }

    void cleanupTestCase()
    {
        // Goes before the program stops, since it holds a pointer to the program's engine.
        m_driver.reset();
        m_program.stop();
    }

    void signedOutShowsTheSignInScreen()
    {
        // Waits because the screen comes some time after start. This has to run while nobody is
        // signed in, so it stands before the sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screenName(), QStringLiteral("loginScreen"), testlimits::kTryMs);
    }

    void signInAsTheOwner()
    {
        // The tour's own driver over the program's engine, as startDevTour makes it.
        QQmlApplicationEngine *engine = qobject_cast<QQmlApplicationEngine *>(qmlEngine(m_program.window()));
        QVERIFY(engine);
        m_driver = std::make_unique<TourDriver>(engine, QString());
        QVERIFY(m_driver->window() == m_program.window());
        QVERIFY(m_driver->item(QStringLiteral("screenLoader")));
        Session *session = m_driver->session();
        QVERIFY(session);
        // Read from the same fixture the server was started with, so the phone and password match
        // an account it knows.
        const QJsonObject owner = tourSeed().value("owner").toObject();
        session->loginOwner(owner.value("phone").toString(), owner.value("password").toString());
        // The login is answered over the network, so its success is seen by the shell appearing,
        // not by a return value.
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->item(QStringLiteral("appShell")), testlimits::kTryMs);
    }

    // The rows build on each other: one without preparation may rely on the page an earlier row
    // opened, as posCashField does on "go pos" of posScreen. Put a new row behind the one that
    // opens its page, or give it its own "go".
    void names_data()
    {
        QTest::addColumn<QStringList>("preparation");
        QTest::addColumn<QString>("object"); // an item's object name, or "Zanvo." and a singleton's type name
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("pending"); // not built yet: a missing name skips the row, saying so

        // Leaving out the last argument gives an empty text, which makes a missing name fail the
        // row.
        auto row = [](const char *tag, const QStringList &preparation, const QString &object,
                      const QStringList &members, const QString &pending = {}) {
            QTest::newRow(tag) << preparation << object << members << pending;
        };

        row("Session", {}, "Zanvo.Session", {"logout", "loginOwner", "loginStaff", "baseUrl", "outbox"});
        row("Prefs", {}, "Zanvo.Prefs", {"sound", "autoPrint", "receiptPrinter", "printer"});
        row("I18n", {}, "Zanvo.I18n", {"setLang"});
        row("Theme", {}, "Zanvo.Theme", {"mode"});
        row("Access", {}, "Zanvo.Access", {"servicePages", "managePages"});
        row("Orders", {}, "Zanvo.Orders",
            {"active", "needsConfirm", "confirm", "setStatus", "toggleDish", "outbox", "undoStep", "printTest",
             "ownConfirmed"});
        row("Stock", {}, "Zanvo.Stock", {"items", "write"});
        row("appShell", {}, "appShell", {"go", "toggleDisplay", "page"});
        row("toast", {}, "toast", {"shown"});
        row("undoButton", {}, "undoButton", {"clicked"});
        row("ordersScreen", {"go orders"}, "ordersScreen", {"advance", "setFilter", "loadMore", "history", "morePages", "filter", "query"});
        // Has no "go" of its own: the orders page is open from the row before, and the filter is
        // set on it before the search field is looked for.
        row("ordersSearch", {"call ordersScreen setFilter All"}, "ordersSearch", {"text"});
        row("posScreen", {"go pos"}, "posScreen",
            {"menu", "lines", "total", "canCreate", "source", "orderType", "pick", "create"});
        row("posCashField", {}, "posCashField", {"text", "focusInput"});
        // Both settings stay on the page, so the address field of the next row is looked for under
        // the same phone delivery order.
        row("posPhoneField", {"set posScreen source phone", "set posScreen orderType delivery"}, "posPhoneField",
            {"text"});
        row("posAddressField", {}, "posAddressField", {"text"});
        row("reportsScreen", {"go reports"}, "reportsScreen", {"applyPreset", "printClosing", "preset", "from", "to"});
        row("stockScreen", {"go stock"}, "stockScreen",
            {"tab", "historyIngredient", "showShopping", "showReceive", "closeDialogs", "receive"});
        // Looked for after showReceive, on the stock page the row before opened.
        row("receiveList", {"call stockScreen showReceive"}, "receiveList",
            {"count", "height", "contentHeight", "positionViewAtEnd"});
        row("staffScreen", {"go staff"}, "staffScreen", {"staff", "openPermissions", "openNew", "editing"}, QString());
        // No members are listed, so the row checks just that the object appears once the
        // permissions of the first account are opened.
        row("permissionList", {"first staffScreen staff openPermissions"}, "permissionList", {}, QString());
        row("menuScreen", {"go menu"}, "menuScreen", {"menu", "edit", "editing"});
        // The editor is opened with the first dish of the menu, so the row waits until the menu
        // has at least one.
        row("dishEditor", {"first menuScreen menu edit"}, "dishEditor", {"photoFile", "save"});
        row("kitchenLoader", {"go orders"}, "kitchenLoader", {"active"});
        // Leaves the kitchen open at the end of the rows; stateFollowsTheSteps closes it before it
        // looks at the state.
        row("kitchenScreen", {"go kitchen"}, "kitchenScreen", {"advance", "takeBack"});
    }

    void names()
    {
        QFETCH(QStringList, preparation);
        QFETCH(QString, object);
        QFETCH(QStringList, members);
        QFETCH(QString, pending);
        QString notThere;
        // A preparation that fails ends the row whatever its pending text says; that text excuses
        // missing names alone.
        QVERIFY2(prepare(preparation, &notThere), qPrintable(QStringLiteral("never came: ") + notThere));
        // A singleton is looked up once, while an item is tried again until the time is up. With a
        // pending text the wait ends at the first try, so a known gap does not cost the full time.
        QObject *target = nullptr;
        // The prefix "Zanvo." is six characters long, so mid(6) turns "Zanvo.Session" into
        // "Session".
        if (object.startsWith(QLatin1String("Zanvo.")))
            target = m_driver->singleton(object.mid(6).toUtf8().constData());
        else
            QTRY_VERIFY_WITH_TIMEOUT((target = m_driver->item(object)) || !pending.isEmpty(), testlimits::kTryMs);
        // Gathers every miss before failing, so one run names all the members to look at. When the
        // object itself is missing it is named alone, without its members.
        QStringList missing;
        if (!target)
            missing << object;
        for (const QString &member : std::as_const(members)) {
            if (target && !hasMember(target, member))
                missing << object + QLatin1Char('.') + member;
        }
        // QSKIP leaves the function, so the check below is reached when nothing is missing or when
        // the row has no pending text.
        if (!missing.isEmpty() && !pending.isEmpty())
            QSKIP(qPrintable(pending + QStringLiteral(": missing ") + missing.join(QStringLiteral(", "))));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(", "))));
    }

    // Read by the kitchen script from the queue of changes.
    void outboxPending()
    {
        // The queue comes as an object inside a variant; the cast gives null when the property is
        // missing or holds something else, and the next line catches that.
        const auto *outbox = qvariant_cast<QObject *>(TourDriver::read(m_driver->singleton("Orders"), "outbox"));
        QVERIFY(outbox);
        QVERIFY(hasMember(outbox, QStringLiteral("pending")));
        QVERIFY(hasMember(outbox, QStringLiteral("pendingCount")));
    }

    // What the runner writes beside a shot follows what the steps did: the page, the account and
    // dish being edited, the dialog open, the kitchen and the report period.
    void stateFollowsTheSteps()
    {
        // Takes a new reading at every call. The waiting checks below evaluate their expression
        // again and again, and a stored state would never change under them.
        const auto state = [this] { return m_driver->state(); };
        // The last of the names' rows left the kitchen open; with its loader off, the state must
        // name the shell as the screen again.
        m_driver->item(QStringLiteral("kitchenLoader"))->setProperty("active", false);
        QCOMPARE(state().value("screen").toString(), QStringLiteral("appShell"));
        m_driver->go(QStringLiteral("staff"));
        QTRY_COMPARE_WITH_TIMEOUT(state().value("page").toString(), QStringLiteral("staff"), testlimits::kTryMs);
        QQuickItem *staffPage = m_driver->item(QStringLiteral("staffScreen"));
        staffPage->setProperty("editing", QVariant::fromValue(nullptr)); // the names' rows opened one
        QCOMPARE(state().value("staffScreen").toObject().value("editing"), QJsonValue(QJsonValue::Null));
        // The page is there before its accounts are; waiting here keeps constFirst from being
        // called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!TourDriver::readList(staffPage, "staff").isEmpty(), testlimits::kTryMs);
        const QVariantMap first = TourDriver::readList(staffPage, "staff").constFirst().toMap();
        m_driver->call(staffPage, "openPermissions", {first});
        // Opening the permissions must show in the state as the account being edited, recognised
        // by its user name.
        QCOMPARE(state().value("staffScreen").toObject().value("editing").toObject().value("username").toString(),
                 first.value("username").toString());

        m_driver->go(QStringLiteral("reports"));
        m_driver->call(m_driver->item(QStringLiteral("reportsScreen")), "applyPreset", {QStringLiteral("last7")});
        // Compared without waiting: the page and the preset have to be in the state by the time
        // the calls return.
        QCOMPARE(state().value("page").toString(), QStringLiteral("reports"));
        QCOMPARE(state().value("reportsScreen").toObject().value("preset").toString(), QStringLiteral("last7"));
        // The state carries the entry of a page while that page is open, so going to the reports
        // must drop the one of the staff page.
        QVERIFY(!state().contains("staffScreen"));

        m_driver->go(QStringLiteral("stock"));
        m_driver->call(m_driver->item(QStringLiteral("stockScreen")), "closeDialogs"); // the names' rows opened some
        // Closing takes a while, hence the wait. The list has to be empty first, so that the next
        // comparison shows the one dialog opened here and no leftover.
        QTRY_COMPARE_WITH_TIMEOUT(state().value("popups").toArray(), QJsonArray(), testlimits::kTryMs);
        m_driver->call(m_driver->item(QStringLiteral("stockScreen")), "showShopping");
        QTRY_COMPARE_WITH_TIMEOUT(state().value("popups").toArray(), QJsonArray{QStringLiteral("shoppingDialog")},
                                  testlimits::kTryMs);
        m_driver->call(m_driver->item(QStringLiteral("stockScreen")), "closeDialogs");
        QTRY_COMPARE_WITH_TIMEOUT(state().value("popups").toArray(), QJsonArray(), testlimits::kTryMs);

        // Still off from the start of this test, which gives the check after "go kitchen" a known
        // state to change from.
        QVERIFY(!state().value("kitchen").toBool());
        m_driver->go(QStringLiteral("kitchen"));
        QTRY_VERIFY_WITH_TIMEOUT(state().value("kitchen").toBool(), testlimits::kTryMs);
        m_driver->item(QStringLiteral("kitchenLoader"))->setProperty("active", false);
        QTRY_VERIFY_WITH_TIMEOUT(!state().value("kitchen").toBool(), testlimits::kTryMs);

        // The live orders as the board holds them; those waiting for their call, newest first.
        QTRY_VERIFY_WITH_TIMEOUT(!state().value("active").toArray().isEmpty(), testlimits::kTryMs);
        const QJsonArray waiting = state().value("waiting").toArray();
        // The fixture has two such orders. Checking the size first also ensures that there is a
        // first one to look for below.
        QCOMPARE(waiting.size(), 2);
        m_driver->go(QStringLiteral("orders"));
        // The board fills some time after the page opens, so this waits until the newest waiting
        // order is among those in view.
        QTRY_VERIFY_WITH_TIMEOUT(state().value("inView").toArray().contains(waiting.first()), testlimits::kTryMs);
    }

    // The kitchen overlay closes by its loader; the customer display is a window of its own.
    void overlayAndDisplayWindow()
    {
        // The loader stays while its content comes and goes, so this pointer remains good after
        // the kitchen has closed.
        QQuickItem *loader = m_driver->item(QStringLiteral("kitchenLoader"));
        QVERIFY(loader);
        m_driver->go(QStringLiteral("kitchen"));
        QTRY_VERIFY_WITH_TIMEOUT(loader->property("active").toBool(), testlimits::kTryMs);
        loader->setProperty("active", false);
        // Turning the loader off removes its item a little later, so the test waits until the name
        // is no longer found.
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->item(QStringLiteral("kitchenScreen")), testlimits::kTryMs);

        m_driver->call(m_driver->item(QStringLiteral("appShell")), "toggleDisplay");
        // Looks through the application's top-level windows, as the display is not an item within
        // the main one. Qt lists hidden windows as well, so after the second toggle it is not
        // enough for the display to be out of sight.
        auto display = [] {
            const QWindowList windows = QGuiApplication::allWindows();
            for (QWindow *window : windows) {
                if (window->objectName() == QLatin1String("customerDisplay") && qobject_cast<QQuickWindow *>(window))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(display(), testlimits::kTryMs);
        // The same function opens and closes the display, so this second call also leaves the
        // program as the test found it.
        m_driver->call(m_driver->item(QStringLiteral("appShell")), "toggleDisplay");
        QTRY_VERIFY_WITH_TIMEOUT(!display(), testlimits::kTryMs);
    }
};

QTEST_MAIN(TourNamesTest)
#include "tst_tournames.moc"
