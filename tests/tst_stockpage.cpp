// The stock page in the main window against the local store server: an owner adds an ingredient,
// restocks, counts and deletes it with the page's own buttons; with ZANVO_SHOT_DIR set, the page
// and its dialogs are saved for a look.
#include "hanglimit.h"
#include "program.h"
#include "session.h"
#include "testserver.h"

#include <QJSValue>
#include <QJsonArray>
#include <QQuickItem>
#include <QSettings>
#include <QtTest>

#include <functional>

// Drives the whole program through its QML items, found by object name. One server runs for all
// tests, while the program is started by each test and stopped in cleanup. A test resets the
// server's data, calls start, signs in and opens the page, in that order, and then waits on
// conditions, because server answers and animations arrive through the event loop.
class StockPageTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    // Declared after the server and so destroyed before it.
    Program m_program;

    QString screen() const { return m_program.screenName(); }

    bool start(const QString &lang)
    {
        // The language is stored before the program is started; a test sets it through this
        // argument alone.
        QSettings().setValue("ui/lang", lang);
        return m_program.start(m_server.baseUrl());
    }

    // Calls the login page's own functions instead of clicking. The account has to exist on the
    // server, so each test resets it with a demo seed beforehand. The QTRY and QVERIFY macros
    // return from the function they stand in: a failure here marks the test as failed, but control
    // goes back to the caller.
    void signInAsOwner()
    {
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        QQuickItem *login = m_program.screen();
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("owner"))));
        m_program.item(QStringLiteral("phoneField"))->setProperty("text", QStringLiteral("0550123456"));
        m_program.item(QStringLiteral("ownerPassword"))->setProperty("text", QStringLiteral("demo1234"));
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
        QTRY_COMPARE_WITH_TIMEOUT(screen(), QStringLiteral("appShell"), testlimits::kTryMs);
    }

    // Looked up anew on each call and null until the page exists, which is why openPage first
    // waits for it and only then reads its items.
    QQuickItem *page() const { return m_program.item(QStringLiteral("stockScreen")); }

    // Opens the stock page and waits for `count` rows.
    void openPage(int count)
    {
        QQuickItem *shell = m_program.item(QStringLiteral("appShell"));
        QVERIFY(QMetaObject::invokeMethod(shell, "go", Q_ARG(QVariant, QStringLiteral("stock"))));
        QTRY_VERIFY_WITH_TIMEOUT(page(), testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(page()->property("items").toList().size(), count, testlimits::kTryMs);
    }

    // The visible row of the ingredient called `name`.
    QQuickItem *row(const QString &name) const
    {
        // Gives null when no such row is visible, for instance when a filter hides it. The tests
        // look the row up again before each click and do not keep the pointer, as the list may
        // have changed since.
        for (QQuickItem *item : m_program.items()) {
            if (item->objectName() == QStringLiteral("stockRow") && item->isVisible()
                && item->property("ing").toMap().value("name").toString() == name)
                return item;
        }
        return nullptr;
    }

    // The item called `name` inside `within` (a row, a dialog's content).
    QQuickItem *inside(QQuickItem *within, const QString &name) const
    {
        // Every row has buttons with the same object names, so the name alone would find the first
        // row's button. The ancestor test accepts any depth, and a null `within` gives null, so a
        // row that was not found can be passed straight in.
        for (QQuickItem *item : m_program.items()) {
            if (item->objectName() == name && within && within->isAncestorOf(item))
                return item;
        }
        return nullptr;
    }

    // The window at `width` x `height`, out of its maximised state.
    void resize(int width, int height)
    {
        m_program.window()->setVisibility(QWindow::Windowed);
        m_program.window()->resize(width, height);
        // The window system may apply a new size later than the call, so the size is polled and
        // not read once.
        QTRY_COMPARE_WITH_TIMEOUT(m_program.window()->size(), QSize(width, height), testlimits::kTryMs);
        QVERIFY(m_program.nextFrame()); // the page laid out at that size
    }

    void typeQty(const QString &field, const QString &text)
    {
        // A quantity field wraps its editor, so the text goes to the object in its `input`
        // property. Plain fields such as ingName take the text directly.
        QObject *input = m_program.item(field)->property("input").value<QObject *>();
        QVERIFY(input);
        input->setProperty("text", text);
    }

    // The page's dialogs are objects of the page, not items of the window.
    QObject *dialog(const QString &name) const { return page() ? page()->findChild<QObject *>(name) : nullptr; }
    // A popup counts as opened only when its opening transition is over, and it stays visible
    // until its closing one is. In between, neither this nor dialogGone holds, so the one is not
    // the opposite of the other. Both are false when the dialog does not exist.
    bool dialogOpen(const QString &name) const { return dialog(name) && dialog(name)->property("opened").toBool(); }
    bool dialogGone(const QString &name) const { return dialog(name) && !dialog(name)->property("visible").toBool(); }
    void closeDialog(const QString &name) const { QMetaObject::invokeMethod(dialog(name), "close"); }

    // What a person misses of the open dialog `name` in the window as it is now: the dialog out of
    // the window or under its title bar or the message, a text or a field of it cut by an area of
    // it that scrolls (a row of a list resting cut, a field half shown), scroll bars side by side.
    QStringList dialogFaults(const QString &name) const
    {
        // Faults are collected as text and not checked here, so the caller can go through several
        // dialogs and report everything at once.
        QStringList faults;
        QObject *popup = dialog(name);
        QQuickItem *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
        // The parent of the content item is the item that draws the whole dialog, with its
        // background and padding. The content alone would measure too small.
        QQuickItem *frame = content ? content->parentItem() : nullptr;
        if (!frame || !frame->isVisible())
            return {name + QStringLiteral(" is not open")};
        // The mapping includes any scale on the way up, so a dialog still growing open would be
        // measured smaller than it ends up; the caller waits for scale 1 first.
        const auto scene = [](const QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF drawn = scene(frame);
        const QRectF window(QPointF(0, 0), m_program.window()->size());
        auto *bar = m_program.window()->property("header").value<QQuickItem *>();
        // The upper limit is the lower edge of the window's header, or 0 when there is none in
        // view. Half a pixel is allowed for rounding: under a 40 px bar a dialog starting at 39.7
        // passes and one at 39 does not.
        const qreal top = bar && bar->isVisible() ? scene(bar).bottom() : 0;
        if (drawn.top() < top - 0.5 || drawn.bottom() > window.bottom() + 0.5)
            faults << QStringLiteral("%1 drawn from y %2 to %3, the window shows %4 to %5")
                          .arg(name).arg(drawn.top()).arg(drawn.bottom()).arg(top).arg(window.bottom());
        QQuickItem *toast = m_program.item(QStringLiteral("toast"));
        if (toast && toast->isVisible() && scene(toast).intersects(drawn))
            faults << QStringLiteral("%1 under the message at y %2").arg(name).arg(scene(toast).top());

        // Gathers the dialog's item tree level by level. The list grows while it is walked, so the
        // loop goes by index and asks for the size each time; an iterator could be left dangling
        // by the append.
        QList<QQuickItem *> items{frame};
        for (int i = 0; i < items.size(); ++i)
            items += items[i]->childItems();
        // Climbs to the frame because opacity, unlike visibility, is not passed on to an item's
        // own property: a text inside a fully transparent parent still reports its own opacity of
        // 1.
        const auto shown = [frame](QQuickItem *item) {
            for (QQuickItem *it = item; it && it != frame; it = it->parentItem()) {
                if (!it->isVisible() || it->opacity() <= 0)
                    return false;
            }
            return true;
        };
        QStringList bars;
        for (QQuickItem *item : std::as_const(items)) {
            if (!shown(item))
                continue;
            // The size of a scroll bar is the share of the content in view, so below 1 there is
            // something to scroll. Bars at 1 are not counted.
            if (item->inherits("QQuickScrollBar") && item->property("size").toReal() < 1)
                bars << QStringLiteral("at x %1").arg(scene(item).x());
            const bool text = item->inherits("QQuickText") || item->inherits("QQuickTextInput")
                              || item->inherits("QQuickTextEdit");
            if (!text || item->property("text").toString().isEmpty())
                continue;
            const QRectF place = scene(item);
            // Every clipping scroll area between the text and the frame is tested, as such areas
            // can be nested. List views count too, since they derive from the flickable.
            for (QQuickItem *it = item->parentItem(); it && it != frame; it = it->parentItem()) {
                if (!it->clip() || !it->inherits("QQuickFlickable"))
                    continue;
                const QRectF view = scene(it);
                // Only a text cut part way is a fault. Of a 20 px text, 12 px in view is reported,
                // while 20 px is fully shown and 0 px is simply scrolled away. The overlap is
                // judged by height alone.
                const QRectF seen = view & place;
                if (seen.height() > 0.5 && seen.height() < place.height() - 0.5)
                    faults << QStringLiteral("%1: \"%2\" cut by %3: %4 of its %5 px in view")
                                  .arg(name, Program::plain(item->property("text").toString()),
                                       it->objectName().isEmpty() ? QString::fromLatin1(it->metaObject()->className())
                                                                  : it->objectName())
                                  .arg(seen.height())
                                  .arg(place.height());
            }
        }
        // A single bar is the normal case of a long dialog; from two on, their x positions are
        // listed.
        if (bars.size() > 1)
            faults << QStringLiteral("%1: %2 scroll bars, %3").arg(name).arg(bars.size()).arg(bars.join(QStringLiteral(", ")));
        return faults;
    }

    // The ingredient record of `name` as the stock model holds it.
    QVariantMap ingredient(const QString &name) const
    {
        // Needs the page to be open. An unknown name gives an empty map, whose quantity reads as
        // 0, so the tests can poll a value without first checking that the record is there.
        for (const QVariant &entry : page()->property("items").toList()) {
            if (entry.toMap().value("name").toString() == name)
                return entry.toMap();
        }
        return {};
    }

private slots:
    // Runs once: the server started here serves all tests, and init only brings it back to a fresh
    // state before each of them.
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    void init()
    {
        QVERIFY(Program::freshStart(m_server));
    }

    // Also runs after a failed test, so the next one does not meet a program still running.
    void cleanup() { m_program.stop(); }

    // The owner's round: add, restock with a price, count in kg, delete.
    void ownerRound()
    {
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(QStringLiteral("en"))}}));
        QVERIFY(start(QStringLiteral("en")));
        signInAsOwner();
        openPage(0);

        QVERIFY(m_program.click(m_program.item(QStringLiteral("stockAddButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("ingDialog")), testlimits::kTryMs);
        m_program.item(QStringLiteral("ingName"))->setProperty("text", QStringLiteral("Semoule"));
        typeQty(QStringLiteral("ingStartQty"), QStringLiteral("800"));
        m_program.item(QStringLiteral("ingCost"))->setProperty("text", QStringLiteral("180"));
        QVERIFY(m_program.click(m_program.item(QStringLiteral("ingSave"))));
        QTRY_COMPARE_WITH_TIMEOUT(page()->property("items").toList().size(), 1, testlimits::kTryMs);
        // The next step clicks on the page itself, so the dialog must have finished closing and
        // not just have saved.
        QTRY_VERIFY_WITH_TIMEOUT(dialogGone(QStringLiteral("ingDialog")), testlimits::kTryMs);
        QCOMPARE(ingredient(QStringLiteral("Semoule")).value("quantity").toDouble(), 800.0);
        // The price is entered for 1000 base units and stored for one: 180 / 1000 = 0.18.
        QCOMPARE(ingredient(QStringLiteral("Semoule")).value("cost").toDouble(), 0.18);

        QTRY_VERIFY_WITH_TIMEOUT(row(QStringLiteral("Semoule")), testlimits::kTryMs);
        QVERIFY(m_program.click(inside(row(QStringLiteral("Semoule")), QStringLiteral("stockRestockButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("moveDialog")), testlimits::kTryMs);
        typeQty(QStringLiteral("moveQty"), QStringLiteral("1200"));
        // Here the price is for the whole delivery: 240 for 1200 units is 0.2 each. The stock
        // rises from 800 to 2000.
        m_program.item(QStringLiteral("movePrice"))->setProperty("text", QStringLiteral("240"));
        QVERIFY(m_program.click(m_program.item(QStringLiteral("saveMove"))));
        QTRY_COMPARE_WITH_TIMEOUT(ingredient(QStringLiteral("Semoule")).value("quantity").toDouble(), 2000.0,
                                  testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(dialogGone(QStringLiteral("moveDialog")), testlimits::kTryMs);

        QVERIFY(m_program.click(inside(row(QStringLiteral("Semoule")), QStringLiteral("stockCountButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("moveDialog")), testlimits::kTryMs);
        // The count dialog starts from the present stock in the larger unit: 2000 is shown as 2,
        // with `big` set. What is typed is read in that unit and with a decimal comma, so "1,75"
        // becomes 1750 below.
        QCOMPARE(m_program.item(QStringLiteral("moveQty"))->property("text").toString(), QStringLiteral("2"));
        QVERIFY(m_program.item(QStringLiteral("moveQty"))->property("big").toBool());
        typeQty(QStringLiteral("moveQty"), QStringLiteral("1,75"));
        QVERIFY(m_program.click(m_program.item(QStringLiteral("saveMove"))));
        QTRY_COMPARE_WITH_TIMEOUT(ingredient(QStringLiteral("Semoule")).value("quantity").toDouble(), 1750.0,
                                  testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(dialogGone(QStringLiteral("moveDialog")), testlimits::kTryMs);

        QVERIFY(m_program.click(inside(row(QStringLiteral("Semoule")), QStringLiteral("stockEditButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("ingDialog")), testlimits::kTryMs);
        // The cost follows the last delivery, 0.2 * 1000 = 200. An average over both amounts would
        // be (144 + 240) / 2000 * 1000 = 192.
        QCOMPARE(m_program.item(QStringLiteral("ingCost"))->property("text").toString(), QStringLiteral("200"));
        QVERIFY(m_program.click(m_program.item(QStringLiteral("ingDelete"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("stockConfirm")), testlimits::kTryMs);
        QVERIFY(m_program.itemWithText(QStringLiteral("Delete Semoule and all its history?")));
        // The answer is given by calling the function the page handed to the dialog, so what is
        // tested is the deletion and not the button. Being callable is checked first, because
        // calling anything else would do nothing and the test would only run into the timeout.
        QJSValue yes = dialog(QStringLiteral("stockConfirm"))->property("onYes").value<QJSValue>();
        QVERIFY(yes.isCallable());
        yes.call();
        QTRY_COMPARE_WITH_TIMEOUT(page()->property("items").toList().size(), 0, testlimits::kTryMs);
    }

    // In the smallest window, with the undo bar up and a long message beside it, the stock page's
    // dialogs show their content: whole rows and whole fields in view, one scroll bar, nothing under
    // the message or the title bar. With ZANVO_SHOT_DIR set, each is saved in both palettes.
    void dialogsInTheSmallestWindow_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char *lang : {"ar", "en", "fr"})
            QTest::newRow(lang) << QString::fromLatin1(lang);
    }

    void dialogsInTheSmallestWindow()
    {
        QFETCH(QString, lang);
        // The reset comes first and the stock is filled after it; openPage(8) below relies on the
        // rows this second command provides.
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(lang)}}));
        QVERIFY(m_server.command(QStringLiteral("stock"), {{"stocked", true}}));
        QVERIFY(start(lang));
        signInAsOwner();
        resize(900, 596);
        openPage(8);
        m_program.eval(QStringLiteral("Notify.undo(I18n.t('common.undo'), function () {})"));
        m_program.eval(QStringLiteral("toast.show(I18n.t('sync.logoutBody').arg(3) + ' ' + I18n.t('sync.offlineHint'), "
                                      "false, 600000)"));
        // dialogFaults compares the message's rectangle with the dialog's, so the message has to
        // be fully in place before the first dialog is measured.
        QTRY_VERIFY_WITH_TIMEOUT(m_program.item(QStringLiteral("toast"))->property("shown").toReal() >= 1,
                                 testlimits::kTryMs);

        // One way to open a dialog. The picture's name is separate from the dialog's, since
        // ingDialog is opened twice, once to edit and once to add, and the two pictures must not
        // share a file name.
        struct Opening
        {
            QString dialog;
            QString shot;
            std::function<void()> open;
        };
        // The functions run only when their turn comes in the loop, so the page, the dialog and
        // the Mozzarella record are looked up at that moment.
        const QList<Opening> openings{
            {QStringLiteral("shoppingDialog"), QStringLiteral("shopping"),
             [this] { QMetaObject::invokeMethod(page(), "showShopping"); }},
            {QStringLiteral("receiveDialog"), QStringLiteral("receive"),
             [this] { QMetaObject::invokeMethod(page(), "showReceive"); }},
            {QStringLiteral("ingDialog"), QStringLiteral("ingredient-edit"),
             [this] {
                 QMetaObject::invokeMethod(dialog(QStringLiteral("ingDialog")), "openEdit",
                                           Q_ARG(QVariant, ingredient(QStringLiteral("Mozzarella"))));
             }},
            {QStringLiteral("ingDialog"), QStringLiteral("ingredient-add"),
             [this] { QMetaObject::invokeMethod(dialog(QStringLiteral("ingDialog")), "openNew"); }},
        };
        QStringList faults;
        for (const Opening &opening : openings) {
            opening.open();
            QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(opening.dialog), testlimits::kTryMs);
            // Its opening's scale and fade, over.
            QObject *shown = dialog(opening.dialog);
            QTRY_VERIFY_WITH_TIMEOUT(shown->property("scale").toReal() == 1 && shown->property("opacity").toReal() == 1,
                                     testlimits::kTryMs);
            QVERIFY(m_program.nextFrame());
            // Measured once per opening, before the palettes are switched: the loop below changes
            // colours only for the pictures.
            faults << dialogFaults(opening.dialog);
            for (const char *theme : {"light", "dark"}) {
                m_program.eval(QStringLiteral("Theme.mode = '%1'").arg(QLatin1String(theme)));
                QVERIFY(m_program.nextFrame());
                m_program.shot(QStringLiteral("dialog-%1-900-%2-%3").arg(opening.shot, lang, QLatin1String(theme)));
            }
            // The loop ends in the dark palette, so the light one is put back for the next opening
            // to be measured under the same conditions.
            m_program.eval(QStringLiteral("Theme.mode = 'light'"));
            closeDialog(opening.dialog);
            QTRY_VERIFY_WITH_TIMEOUT(dialogGone(opening.dialog), testlimits::kTryMs);
        }
        // Checked after all four openings, so one run names the faults of each dialog and not just
        // the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // Not a check: with ZANVO_SHOT_DIR set, saves the stock tab wide and narrow, the low filter,
    // the ingredient dialog adding and editing, a count in kg and the page offline.
    void screenshots_data() { Program::addShotRows(); }

    void screenshots()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        if (qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            QSKIP("ZANVO_SHOT_DIR is not set");
        // Language and theme end each picture's name, so the data rows do not overwrite one
        // another's files.
        const QString suffix = lang + QLatin1Char('-') + theme;
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", demoSeed(lang)}}));
        QVERIFY(m_server.command(QStringLiteral("stock"), {{"stocked", true}}));
        // Like the language, the theme is stored before the program starts.
        QSettings().setValue("prefs/mode", theme);
        QVERIFY(start(lang));
        signInAsOwner();
        resize(1440, 900);
        openPage(8);
        // These fixed waits only let the page come to rest for the picture. No check depends on
        // them, so there is no condition to poll.
        QTest::qWait(500);
        m_program.shot(QStringLiteral("stock-wide-") + suffix);

        resize(900, 596);
        QTest::qWait(400);
        m_program.shot(QStringLiteral("stock-narrow-") + suffix);
        page()->setProperty("filter", QStringLiteral("low"));
        QTest::qWait(300);
        m_program.shot(QStringLiteral("stock-low-narrow-") + suffix);
        // The filter has to go back to all, because row() finds visible rows only, and Mozzarella
        // and Poulet are needed further down.
        page()->setProperty("filter", QStringLiteral("all"));

        resize(1200, 716);
        // The new size moves the button, so the click waits until it has settled in its place.
        QVERIFY(m_program.settled(m_program.item(QStringLiteral("stockAddButton"))));
        QVERIFY(m_program.click(m_program.item(QStringLiteral("stockAddButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("ingDialog")), testlimits::kTryMs);
        m_program.item(QStringLiteral("ingName"))->setProperty("text", QStringLiteral("Semoule"));
        QTest::qWait(400);
        m_program.shot(QStringLiteral("stock-add-") + suffix);
        closeDialog(QStringLiteral("ingDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialogGone(QStringLiteral("ingDialog")), testlimits::kTryMs);

        QVERIFY(m_program.click(inside(row(QStringLiteral("Mozzarella")), QStringLiteral("stockEditButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("ingDialog")), testlimits::kTryMs);
        QTest::qWait(400);
        m_program.shot(QStringLiteral("stock-edit-") + suffix);
        closeDialog(QStringLiteral("ingDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialogGone(QStringLiteral("ingDialog")), testlimits::kTryMs);

        QVERIFY(m_program.click(inside(row(QStringLiteral("Poulet")), QStringLiteral("stockCountButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(QStringLiteral("moveDialog")), testlimits::kTryMs);
        QTest::qWait(400);
        m_program.shot(QStringLiteral("stock-count-") + suffix);
        closeDialog(QStringLiteral("moveDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialogGone(QStringLiteral("moveDialog")), testlimits::kTryMs);

        // Last on purpose: from here on the program gets no answers, and the earlier steps need
        // them. The refresh below makes it ask the server, and the offline state is then waited
        // for.
        QVERIFY(m_server.goOffline());
        m_program.eval(QStringLiteral("Stock.refresh()"));
        QTRY_VERIFY_WITH_TIMEOUT(m_program.session()->offline(), testlimits::kTryMs);
        QTest::qWait(400);
        m_program.shot(QStringLiteral("stock-offline-") + suffix);
    }
};

// The page needs a real window, so this test runs on a GUI application, unlike one without a
// display.
QTEST_MAIN(StockPageTest)
#include "tst_stockpage.moc"
