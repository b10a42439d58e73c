// The owner's staff page in the main window, against the local store server: its rows, the switch,
// the account editor, the password dialog, the restaurant code, offline, and late answers.
#include "hanglimit.h"
#include "program.h"
#include "session.h"
#include "testserver.h"

#include <algorithm>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds one staff record in the shape of the store's JSON. The password is the same for all these
// accounts, and an account is active unless the caller says otherwise.
QJsonObject account(const QString &id, const QString &name, const QString &username, const QString &role,
                    const QJsonValue &permissions, bool active = true)
{
    QJsonObject record{{"_id", id}, {"name", name}, {"username", username}, {"role", role},
                       {"password", "secret123"}, {"active", active}};
    // An undefined value leaves the key out altogether, which is how "s-none" becomes a record
    // without a list. An empty array would be stored as a list that happens to hold nothing, which
    // is a different case for the page.
    if (!permissions.isUndefined())
        record["permissions"] = permissions;
    return record;
}

// The demo store with a few more accounts: words that are no permission keys, "orders.update"
// alone, one permission, no list at all, no name, a role the catalogue lacks, a long name.
QJsonObject seed(const QString &lang = QStringLiteral("en"))
{
    // Both the store object and its staff array are taken out as values, so the accounts appended
    // here reach the result only because the array is written back under "staff" at the end.
    QJsonObject store = demoSeed(lang);
    QJsonArray staff = store["staff"].toArray();
    // Of these six words three count: "reports" (once, though listed twice), "stock.view" and
    // "stock.manage". "printer" is no key, and "Orders" with a capital is not "orders". The rows
    // test therefore expects "3 permissions", in the page's order and not in the order given here.
    staff.append(account("s-odd", "Odd Words", "odd", "custom",
                         QJsonArray{"stock.manage", "printer", "reports", "reports", "stock.view", "Orders"}));
    staff.append(account("s-update", "Lone Update", "lone", "custom", QJsonArray{"orders.update"}));
    staff.append(account("s-one", "One Key", "one", "custom", QJsonArray{"pos"}));
    staff.append(account("s-none", "No List", "nolist", "custom", QJsonValue::Undefined));
    staff.append(account("s-blank", "", "blank", "custom", QJsonArray{"kitchen"}));
    staff.append(account("s-manager", "Farid", "farid", "manager", QJsonArray{"reports"}));
    staff.append(account("s-long", "Abdelkader Benyahia Boumediene-Zerrouki of the late shift", "abdelkader.benyahia",
                         "custom", QJsonArray{"orders", "orders.history", "orders.cancel", "kitchen", "pos",
                                              "menu.availability", "store.open", "reports", "stock.view"}));
    store["staff"] = staff;
    return store;
}

// Arrays and objects from a script can arrive wrapped in a QJSValue. Unwrapping them gives
// ordinary lists and maps, so callers can use toList() and toMap() on whatever eval() returns;
// other values pass through unchanged.
QVariant plain(QVariant value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value;
}

} // namespace

// One server serves the whole run, while the program is started anew by each test through start()
// or by hand. init() puts the store back to the seed before each test or data row and cleanup()
// stops the program after it. Most helpers look their items up by object name at the moment of the
// call, so they need a running program with the staff page open.
class StaffScreenTest : public QObject
{
    Q_OBJECT

    TestServer m_server;
    Program m_program;

    // Signs the owner in, opens the staff page and waits for its list.
    bool start(const QString &lang = QStringLiteral("en"))
    {
        // The language goes into the settings and the owner's session is saved before the program
        // starts, so that both are in place when it does. With the session there the test needs no
        // login and can wait straight for the shell.
        QSettings().setValue("ui/lang", lang);
        if (!Program::saveOwnerSession(m_server) || !m_program.start(m_server.baseUrl()))
            return false;
        if (!resize(QSize(1200, 800)))
            return false;
        if (!QTest::qWaitFor([this] { return m_program.item(QStringLiteral("appShell")) != nullptr; },
                             testlimits::kHangMs))
            return false;
        // A function written in QML without parameter types takes QVariant arguments, and
        // invokeMethod matches the argument types as given. Passing a plain QString here would not
        // find "go".
        QMetaObject::invokeMethod(m_program.item(QStringLiteral("appShell")), "go",
                                  Q_ARG(QVariant, QStringLiteral("staff")));
        // page() is asked first because eval() needs items of the page's document. Asking for at
        // least one account means a store with an empty or unreadable list makes start() run to
        // its limit and return false; failedReadSaysSo opens the page by itself for that reason.
        return QTest::qWaitFor([this] { return page() && !eval("loading").toBool() && count() > 0; },
                               testlimits::kHangMs);
    }

    // The window opens maximized on the test screen; a normal window takes any size. False when
    // the window did not take it.
    bool resize(const QSize &size)
    {
        m_program.window()->showNormal();
        m_program.window()->resize(size);
        return QTest::qWaitFor([this, size] { return m_program.window()->size() == size; }, testlimits::kHangMs);
    }

    // Waits until the window has drawn its next frame: the items whose place changed are polished
    // (laid out) before it.
    bool nextFrame() const
    {
        // The spy exists before the update is asked for, so the swap of that frame cannot slip by
        // between the two calls. False means no frame was shown within the limit.
        QSignalSpy frames(m_program.window(), &QQuickWindow::frameSwapped);
        m_program.window()->update();
        return frames.wait(testlimits::kHangMs);
    }

    // Waits until the server has sent its answer to every logged request of `method` on `path`
    // (a held one once released), then lets the page read what came.
    bool waitAnswered(const QString &method, const QString &path)
    {
        const bool sent = QTest::qWaitFor(
            [&] {
                const QJsonArray found = requests(method, path);
                // The check for an empty list is needed because all_of is true of nothing: without
                // it the wait would end at once when the request has not yet reached the server.
                return !found.isEmpty()
                       && std::all_of(found.begin(), found.end(),
                                      [](const QJsonValue &entry) { return entry.toObject().contains("answered"); });
            },
            testlimits::kHangMs);
        // The server's mark says the answer was sent, not that the page has handled it. These 200
        // ms run the event loop so that the reply can be read before the caller looks at the page;
        // tests that expect no change depend on this pause.
        QTest::qWait(200);
        return sent;
    }

    QQuickItem *page() const { return m_program.item(QStringLiteral("staffScreen")); }

    // Evaluates an expression in the page's own document (its ids and functions).
    QVariant eval(const QString &expression) const
    {
        // The context of an item the page's document made holds the document's ids.
        QQmlExpression script(qmlContext(m_program.item(QStringLiteral("permissionList"))), page(), expression);
        // An expression that throws gives an invalid value, which toBool() reads as false, toInt()
        // as 0 and toString() as empty. The warning below is then what tells a mistyped expression
        // from a real false or zero.
        const QVariant value = plain(script.evaluate());
        if (script.hasError())
            qWarning() << "eval" << expression << script.error().toString();
        return value;
    }
    QVariant eval(const char *expression) const { return eval(QString::fromUtf8(expression)); }

    int count() const { return eval("staff.length").toInt(); }

    // Searches the visual children depth first and returns the first match in child order; the
    // parent itself is not compared. A null parent gives null, so inRow() on an account that has
    // no row returns null too. The buttons of different rows share their names, which is why they
    // are looked up below their own row.
    static QQuickItem *under(QQuickItem *parent, const QString &name)
    {
        if (!parent)
            return nullptr;
        const QList<QQuickItem *> children = parent->childItems();
        for (QQuickItem *child : children) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = under(child, name))
                return found;
        }
        return nullptr;
    }

    QQuickItem *row(const QString &id) const { return m_program.item(QStringLiteral("staffRow-") + id); }
    QQuickItem *inRow(const QString &id, const QString &name) const { return under(row(id), name); }

    // The requests of one method and path received so far.
    QJsonArray requests(const QString &method, const QString &path)
    {
        // The entries keep the order of the log, so index 0 is the earliest such request. Several
        // tests compare exact totals, for example one PUT for "s-cashier-1" in each of two data
        // rows, and so count on the log starting empty for each row.
        QJsonArray found;
        for (const QJsonValue &entry : m_server.log()) {
            if (entry["method"].toString() == method && entry["path"].toString() == path)
                found.append(entry);
        }
        return found;
    }

    // The object behind the toasts, reached through the script engine, so the spies name its
    // signal as text. In message() the first argument is the text shown and the second is true for
    // a refusal, as switchFlip checks.
    QObject *notify() const { return m_program.eval(QStringLiteral("Notify")).value<QObject *>(); }

    bool goOffline()
    {
        // Stopping the server alone is not enough for the test: load() makes the page send a
        // request that fails, and the session is then waited on until it reports being offline.
        // Both the server's own result and the session's state must hold for true.
        const bool refused = m_server.goOffline();
        eval("load()");
        return refused && QTest::qWaitFor([this] { return m_program.session()->offline(); }, testlimits::kHangMs);
    }

    // Types into the focused input as a person would.
    void type(const QString &objectName, const QString &text)
    {
        // The named field is a wrapper; the item that takes the keys is its "input" property. It
        // must have the focus before typeText(), which sends its keys to the window and not to a
        // given item.
        QQuickItem *input = m_program.item(objectName)->property("input").value<QQuickItem *>();
        input->forceActiveFocus();
        typeText(text);
    }

    void typeText(const QString &text)
    {
        // Each character goes as its own key click carrying its text, so the field accepts or
        // drops it alone. Typing "ab cd" leaves "abcd", whereas pasting the same text is refused
        // whole.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, m_program.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Writes the text of the three fields directly, with no key events and no need of focus. The
    // editor for a new account should be open first; what the user name accepts from a keyboard or
    // the clipboard is covered by usernameCharacters.
    void fillNewAccount(const QString &name, const QString &username, const QString &password)
    {
        m_program.item(QStringLiteral("staffNameField"))->setProperty("text", name);
        m_program.item(QStringLiteral("staffUsernameField"))->setProperty("text", username);
        m_program.item(QStringLiteral("staffPasswordField"))->setProperty("text", password);
    }

    // Scrolls the page until the item shows, then clicks it.
    bool click(QQuickItem *item) const
    {
        // A lookup that found nothing ends here as false, so a test fails at its
        // QVERIFY(click(...)) and not by a null pointer.
        if (!item)
            return false;
        // The page's scrolling part (the editor's foot stands under it, always in view).
        QQuickItem *flick = m_program.item(QStringLiteral("staffScroll"));
        if (!flick || !nextFrame()) // the page's columns place their items when the window polishes
            return false;
        // The point is the item's middle height in the coordinates of the visible part, so a value
        // below 0 or beyond the height means it is scrolled out. Items that are not inside the
        // scrolling part, such as those in the editor's foot or a dialog, are clicked where they
        // stand.
        const QPointF at = item->mapToItem(flick, QPointF(0, item->height() / 2));
        if (flick->isAncestorOf(item) && (at.y() < 0 || at.y() > flick->height())) {
            // Puts the item's middle at half the height of the view. With a view 600 high at
            // contentY 0 and the item at 900, wanted is 0 + 900 - 300 = 600; if the content is
            // 1000 high, the most it can scroll is 400 and that is used.
            const qreal wanted = flick->property("contentY").toReal() + at.y() - flick->height() / 2;
            // Content shorter than the view would give a negative limit; 0 keeps the bounds in
            // order for qBound, whose lower bound must not exceed the upper one.
            const qreal most = qMax(0.0, flick->property("contentHeight").toReal() - flick->height());
            flick->setProperty("contentY", qBound(0.0, wanted, most));
        }
        return m_program.click(item);
    }

    // With ZANVO_SHOT_DIR, the first time: the page after a failed read in each language and
    // palette at the layout check's three window sizes.
    void shootFailedRead()
    {
        // The flag lasts for the whole process, since failedReadSaysSo comes here once for each
        // failing data row and the pictures are wanted from one of them.
        static bool shot = false;
        if (shot || qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            return;
        shot = true;
        for (const QSize size : {QSize(900, 596), QSize(1200, 716), QSize(1366, 768)}) {
            // A QVERIFY that fails here leaves this helper only: the test is marked as failed, but
            // the calling test function goes on with its next line.
            QVERIFY(resize(size));
            for (const char *lang : {"ar", "en", "fr"}) {
                m_program.eval(QStringLiteral("I18n.setLang('%1')").arg(QLatin1String(lang)));
                for (const char *theme : {"light", "dark"}) {
                    m_program.eval(QStringLiteral("Theme.mode = '%1'").arg(QLatin1String(theme)));
                    QVERIFY(nextFrame());
                    m_program.shot(QStringLiteral("staff-unread-%1x%2-%3-%4")
                                       .arg(size.width()).arg(size.height()).arg(QLatin1String(lang), QLatin1String(theme)));
                }
            }
        }
        // The language, the palette and the window size go back to what the calling test works
        // with, since it continues on the same running program after the pictures.
        m_program.eval(QStringLiteral("I18n.setLang('en')"));
        m_program.eval(QStringLiteral("Theme.mode = 'light'"));
        QVERIFY(resize(QSize(1200, 800)));
    }

    QQuickItem *saveButton() const { return m_program.item(QStringLiteral("staffSaveButton")); }

    // The visible button (not a title) with this text.
    QQuickItem *button(const QString &text) const
    {
        // A text label may carry the same words as a button, for instance a dialog's title; having
        // a "variant" property is what marks an item as a button here. Hidden buttons are passed
        // over, and the first match wins. Null when there is none, which click() turns into false.
        const QList<QQuickItem *> all = m_program.items();
        for (QQuickItem *item : all) {
            if (item->isVisible() && item->property("variant").isValid() && item->property("text").toString() == text)
                return item;
        }
        return nullptr;
    }

private slots:
    // Runs once, before the first init(). The server started here stays up for all the tests,
    // which then only reset what it holds.
    void initTestCase()
    {
        Program::setUpApplication();
        QVERIFY(m_server.start());
    }

    void init()
    {
        // Called for each data row as well as for each test without data, so no row sees the
        // accounts or answers set up by the one before. Tests that need another seed, such as
        // restaurantCode, reset the server again before start().
        QVERIFY(Program::freshStart(m_server, seed()));
    }

    // Qt Test calls this after a failed check too, so a test that returns early still leaves no
    // program running for the next one.
    void cleanup() { m_program.stop(); }

    // What a row shows of its record: the summary in the canonical order of the keys that count,
    // their number, the title with the role, the avatar's letter, the look of an inactive account.
    void rows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<double>("opacity");
        QTest::newRow("unknown words") << "s-odd" << QStringLiteral("Odd Words  \u00b7  Custom")
                                       << QStringLiteral("Sales reports  \u00b7  See stock  \u00b7  Change stock")
                                       << "3 permissions" << "O" << 1.0;
        // "orders.update" by itself counts for nothing: the summary is empty, the number is 0, and
        // the editor has no box ticked.
        QTest::newRow("orders.update alone") << "s-update" << QStringLiteral("Lone Update  \u00b7  Custom") << ""
                                             << "0 permissions" << "L" << 1.0;
        QTest::newRow("one permission") << "s-one" << QStringLiteral("One Key  \u00b7  Custom")
                                        << "Counter (POS)" << "1 permission" << "O" << 1.0;
        QTest::newRow("no list") << "s-none" << QStringLiteral("No List  \u00b7  Custom") << "" << "0 permissions"
                                 << "N" << 1.0;
        // With an empty name the title begins with the separator and the avatar falls back to "?".
        QTest::newRow("no name") << "s-blank" << QStringLiteral("  \u00b7  Custom") << "Kitchen screen"
                                 << "1 permission" << "?" << 1.0;
        // A role without a translation shows its key, "role.manager", and the row still works like
        // the others.
        QTest::newRow("a role the catalogue lacks") << "s-manager" << QStringLiteral("Farid  \u00b7  role.manager")
                                                    << "Sales reports" << "1 permission" << "F" << 1.0;
        QTest::newRow("inactive") << "s-waiter-1" << QStringLiteral("Nassim Belkacem  \u00b7  Custom")
                                  << QStringLiteral("Orders board  \u00b7  Order history  \u00b7  Counter (POS)")
                                  << "3 permissions" << "N" << 0.6;
    }

    void rows()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(QString, count);
        QFETCH(QString, letter);
        QFETCH(double, opacity);
        QVERIFY(start());
        QVERIFY(row(id));
        QCOMPARE(Program::plain(inRow(id, "staffTitle")->property("text").toString()), title);
        QCOMPARE(Program::plain(inRow(id, "staffSummary")->property("text").toString()), summary);
        QCOMPARE(Program::plain(inRow(id, "countButton")->property("text").toString()), count);
        QCOMPARE(inRow(id, "avatarLetter")->property("text").toString(), letter);
        QCOMPARE(row(id)->opacity(), opacity);
        // The opacity column doubles as the active flag: 1.0 is an active account with its switch
        // on, 0.6 an inactive one with its switch off.
        QCOMPARE(inRow(id, "activeSwitch")->property("checked").toBool(), opacity == 1.0);

        // Its editor ticks the keys that count, and saving sends only those.
        QVERIFY(QMetaObject::invokeMethod(page(), "openPermissions", Q_ARG(QVariant, eval(
            QStringLiteral("staff.find(s => s._id === '%1')").arg(id)))));
        // The boxes ticked in the editor must agree with the number shown on the row. For "s-odd"
        // three ticks give "3 permissions", for "s-one" a single tick gives "1 permission" without
        // the plural.
        const QVariantList ticked = eval("permList.selected").toList();
        QCOMPARE(QString::number(ticked.size()) + (ticked.size() == 1 ? QStringLiteral(" permission") : QStringLiteral(" permissions")), count);
        QCOMPARE(saveButton()->isEnabled(), !ticked.isEmpty());
        // With nothing ticked the save button is off, so the rows for "orders.update" alone and
        // for no list end here and send no request.
        if (ticked.isEmpty())
            return;
        eval("save()");
        QTRY_COMPARE_WITH_TIMEOUT(eval("editorOpen").toBool(), false, testlimits::kTryMs);
        const QJsonArray puts = requests("PUT", "/api/staff/" + id);
        QCOMPARE(puts.size(), 1);
        // The whole body is compared, so the request may carry the permissions and nothing else:
        // no name, role or active flag. For "s-odd" this also shows that "printer", "Orders" and
        // the repeated "reports" are gone from what is stored.
        QCOMPARE(puts[0]["json"].toObject(), QJsonObject({{"permissions", QJsonArray::fromVariantList(ticked)}}));
    }

    // The role is the store's word for the permissions: the checklist shows the chip of the role's
    // preset (none for "custom"), and saving the permissions as they were, also after ticking a box
    // and unticking it again, leaves the role as the list showed it.
    void savedAsTheyWereKeepsTheRole_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("toggled");
        QTest::newRow("the demo cashier") << "s-cashier-1" << QStringList();
        QTest::newRow("the demo cashier, a box ticked and unticked") << "s-cashier-1" << QStringList{"reports"};
        QTest::newRow("the kitchen preset") << "s-kitchen-1" << QStringList();
        QTest::newRow("the kitchen preset, a box ticked and unticked") << "s-kitchen-1" << QStringList{"pos"};
        QTest::newRow("every permission") << "s-manager-1" << QStringList{"stock.manage"};
        QTest::newRow("switched off") << "s-waiter-1" << QStringList();
    }

    void savedAsTheyWereKeepsTheRole()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, toggled);
        QVERIFY(start());
        // Kept as an expression and not as a value: the list is replaced after saving, and
        // evaluating the text again finds the account in the new list.
        const QString find = QStringLiteral("staff.find(s => s._id === '%1')").arg(id);
        const QString role = eval(find + QStringLiteral(".role")).toString();
        // The stored list goes through the page's own normalizing before it is compared, because
        // the checklist's selection is held in that form and may differ in order or content from
        // the raw record.
        const QVariantList before = eval(QStringLiteral("Access.normalize(%1.permissions)").arg(find)).toList();
        QVERIFY(QMetaObject::invokeMethod(page(), "openPermissions", Q_ARG(QVariant, eval(find))));
        for (const QString &key : toggled) {
            // Two clicks bring the box back to where it began, whichever state that was. A key
            // that is already held is unticked first and then ticked again.
            for (int twice = 0; twice < 2; ++twice)
                QVERIFY(click(m_program.item(QStringLiteral("perm-") + key)));
        }
        QCOMPARE(eval("permList.selected").toList(), before);
        // Counted before the save, so that the check further down can tell the read that follows
        // it from the ones before. Comparing the role without waiting for that read would look at
        // the old list and pass whatever the server stored.
        const qsizetype loads = requests("GET", "/api/staff").size();
        QVERIFY(click(saveButton()));
        QTRY_COMPARE_WITH_TIMEOUT(eval("editorOpen").toBool(), false, testlimits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(requests("GET", "/api/staff").size() > loads, testlimits::kTryMs);
        QVERIFY(waitAnswered("GET", "/api/staff"));
        QCOMPARE(requests("PUT", "/api/staff/" + id).size(), 1);
        QCOMPARE(eval(find + QStringLiteral(".role")).toString(), role);
        QVERIFY(QMetaObject::invokeMethod(page(), "openPermissions", Q_ARG(QVariant, eval(find))));
        // "custom" has no preset chip, so an empty preset is expected for it; for other roles the
        // chip carries the role's own word.
        QCOMPARE(eval("permList.preset").toString(), role == QLatin1String("custom") ? QString() : role);
    }

    // A flip sends the new position and holds the row until the answer; its text and the row's
    // look follow the record, and the list is read again, also after a refusal.
    void switchFlip_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    void switchFlip()
    {
        QFETCH(bool, refused);
        QVERIFY(start());
        const QString id = QStringLiteral("s-waiter-1");
        const QString path = QStringLiteral("/api/staff/") + id;
        // The answer is held back for 1200 ms so that the checks of the waiting row below run
        // while the request is still open. The delay is set on this account's path, and the list
        // is read from another one.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", path}, {"ms", 1200}}));
        if (refused)
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", path}, {"status", 400},
                                                              {"message", "Invalid data"}}));
        QSignalSpy toasts(notify(), SIGNAL(message(QString, bool, int)));
        const int loads = requests("GET", "/api/staff").size();

        QVERIFY(click(inRow(id, "activeSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(requests("PUT", path).size(), 1, testlimits::kTryMs);
        QCOMPARE(requests("PUT", path)[0].toObject()["json"].toObject(), QJsonObject({{"active", true}}));
        QQuickItem *toggle = inRow(id, "activeSwitch");
        // While the answer is out, the switch already stands in its new position, but its text and
        // the row's opacity still come from the record: on, "Disabled" and 0.6 at the same time.
        QVERIFY(toggle->property("checked").toBool());
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Disabled"));
        QCOMPARE(row(id)->opacity(), 0.6);
        for (const char *name : {"countButton", "activeSwitch", "resetButton", "deleteButton"})
            QVERIFY2(!inRow(id, name)->isEnabled(), name);
        // Only the row that was acted on is held; a neighbour stays usable.
        QVERIFY(inRow("s-kitchen-1", "activeSwitch")->isEnabled());

        QTRY_COMPARE_WITH_TIMEOUT(toasts.size(), 1, testlimits::kTryMs);
        QCOMPARE(toasts[0][0].toString(), refused ? QStringLiteral("Invalid data") : QStringLiteral("Saved"));
        QCOMPARE(toasts[0][1].toBool(), refused);
        // Exactly one more read is expected in both cases. After a refusal it is this read that
        // brings the switch back to the position the store holds.
        QTRY_COMPARE_WITH_TIMEOUT(requests("GET", "/api/staff").size(), loads + 1, testlimits::kTryMs);
        // The row is looked up afresh at each try, because reading the list again may replace its
        // items; the null check covers a moment in which the row does not exist. The earlier
        // toggle pointer is not used past this point.
        QTRY_VERIFY_WITH_TIMEOUT(inRow(id, "activeSwitch") && inRow(id, "activeSwitch")->isEnabled(),
                                 testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(inRow(id, "activeSwitch")->property("text").toString(),
                                  refused ? QStringLiteral("Disabled") : QStringLiteral("Active"), testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(inRow(id, "activeSwitch")->property("checked").toBool(), !refused,
                                  testlimits::kTryMs);
        QCOMPARE(row(id)->opacity(), refused ? 0.6 : 1.0);
        QCOMPARE(eval("busyId").toString(), QString());
    }

    // A new account: what enables Add, what is checked here and what is sent.
    void newAccount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("error");
        // The columns pick one of four ends. Not enabled: the test stops at the button. Enabled
        // with an empty "sent": the page refuses by itself with "error". Both "sent" and "error":
        // the server refuses. "sent" alone: the account is made.
        QTest::addColumn<QJsonObject>("sent");
        // No box is ticked in this test, so these six keys are what the editor offers for a new
        // account from the start.
        const QJsonArray cashier{"orders", "orders.history", "orders.update", "orders.cancel", "kitchen", "pos"};
        QTest::newRow("blank name") << "   " << "karim" << "secret1" << false << "" << QJsonObject();
        QTest::newRow("blank user name") << "Karim" << "" << "secret1" << false << "" << QJsonObject();
        // Five characters are one too few, yet the button is on: the length is checked when it is
        // pressed, and the message appears without a request.
        QTest::newRow("5 characters") << "Karim" << "karim" << "abcde" << true
                                      << "Password must be at least 6 characters" << QJsonObject();
        // The spaces in " ab c " count towards the six characters and are sent as typed, while the
        // name loses its outer spaces.
        QTest::newRow("6 with spaces, as typed")
            << "  Karim Ould  " << "karim" << " ab c " << true << ""
            << QJsonObject{{"name", "Karim Ould"}, {"username", "karim"}, {"password", " ab c "},
                           {"permissions", cashier}};
        QTest::newRow("user name lower-cased") << "Karim" << "Ab.C" << "secret1" << true << ""
                                               << QJsonObject{{"name", "Karim"}, {"username", "ab.c"},
                                                              {"password", "secret1"}, {"permissions", cashier}};
        // "Amina" is sent as "amina", which the demo store already has, so this shows that the
        // lower-cased form is the one compared.
        QTest::newRow("taken") << "Amina Two" << "Amina" << "secret1" << true << "This username is already taken"
                               << QJsonObject{{"name", "Amina Two"}, {"username", "amina"}, {"password", "secret1"},
                                              {"permissions", cashier}};
    }

    void newAccount()
    {
        QFETCH(QString, name);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        QFETCH(QString, error);
        QFETCH(QJsonObject, sent);
        QVERIFY(start());
        QVERIFY(click(m_program.item(QStringLiteral("staffAddButton"))));
        QVERIFY(eval("creating").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(
            m_program.item(QStringLiteral("staffNameField"))->property("input").value<QQuickItem *>()->hasActiveFocus(),
            testlimits::kTryMs);
        fillNewAccount(name, username, password);
        QCOMPARE(saveButton()->isEnabled(), enabled);
        if (!enabled)
            return;
        const int before = count();
        QVERIFY(click(saveButton()));
        if (sent.isEmpty()) {
            QCOMPARE(eval("error").toString(), error);
            // Gives a request sent by mistake time to reach the log; a count of zero taken at once
            // would prove little.
            QTest::qWait(200);
            QCOMPARE(requests("POST", "/api/staff").size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(requests("POST", "/api/staff").size(), 1, testlimits::kTryMs);
        QCOMPARE(requests("POST", "/api/staff")[0].toObject()["json"].toObject(), sent);
        if (!error.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(eval("error").toString(), error, testlimits::kTryMs);
            QVERIFY(eval("creating").toBool());
            // After a refusal the editor stays open with the user name as the owner typed it,
            // "Amina", and not in the lower-cased form that was sent.
            QCOMPARE(m_program.item(QStringLiteral("staffUsernameField"))->property("text").toString(), username);
            QCOMPARE(m_program.item(QStringLiteral("staffError"))->isVisible(), true);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(eval("editorOpen").toBool(), false, testlimits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(count(), before + 1, testlimits::kTryMs);
    }

    // The user name takes letters, digits, ".", "_" and "-" only, at most 30, typed or pasted.
    void usernameCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("kept");
        // Exactly 30 characters: ten letters, ten digits, ten letters. One more is dropped when
        // typed and cut off when pasted, so too long a paste keeps its first 30 characters, unlike
        // a paste with a forbidden character, which leaves the field empty.
        const QString thirty = QStringLiteral("abcdefghij0123456789abcdefghij");
        QTest::newRow("typed space") << "ab cd" << false << "abcd";
        QTest::newRow("typed accent") << QStringLiteral("caf\u00e9") << false << "caf";
        QTest::newRow("typed at") << "me@x" << false << "mex";
        QTest::newRow("typed capitals and signs") << "Ab.C_d-9" << false << "Ab.C_d-9";
        QTest::newRow("typed 31st") << thirty + "k" << false << thirty;
        QTest::newRow("pasted space") << "ab cd" << true << "";
        QTest::newRow("pasted accent") << QStringLiteral("caf\u00e9") << true << "";
        QTest::newRow("pasted at") << "me@x" << true << "";
        QTest::newRow("pasted fine") << "ok.name" << true << "ok.name";
        QTest::newRow("pasted 31") << thirty + "k" << true << thirty;
    }

    void usernameCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(QString, kept);
        QVERIFY(start());
        eval("openNew()");
        QQuickItem *field = m_program.item(QStringLiteral("staffUsernameField"));
        // Pasting calls the input's own paste() with the text on the clipboard, so the field
        // judges it in one piece; typing offers the characters one by one.
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            QQuickItem *input = field->property("input").value<QQuickItem *>();
            input->forceActiveFocus();
            QVERIFY(QMetaObject::invokeMethod(input, "paste"));
        } else {
            type(QStringLiteral("staffUsernameField"), text);
        }
        QCOMPARE(field->property("text").toString(), kept);
    }

    // A short password keeps the dialog open with its error; a valid one closes it before the
    // answer, whatever the answer.
    void resetPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        // Status 0 stands for the case in which no request is sent, because five characters are
        // refused in the dialog.
        QTest::newRow("short") << "12345" << 0;
        QTest::newRow("accepted") << "nouveau1" << 200;
        QTest::newRow("refused") << "nouveau1" << 500;
    }

    void resetPassword()
    {
        QFETCH(QString, password);
        QFETCH(int, status);
        QVERIFY(start());
        const QString id = QStringLiteral("s-kitchen-1");
        const QString path = QStringLiteral("/api/staff/") + id;
        // One second is the span in which the dialog must be seen closed with no toast yet. It has
        // to stay longer than the dialog takes to disappear, or the check of the empty toast list
        // would fail.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", path}, {"ms", 1000}}));
        if (status == 500)
            QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", path}, {"status", 500}}));
        QVERIFY(click(inRow(id, "resetButton")));
        QTRY_VERIFY_WITH_TIMEOUT(eval("resetDialog.opened").toBool(), testlimits::kTryMs);
        QCOMPARE(eval("resetDialog.message").toString(), QStringLiteral("Yacine Merabet will be logged out everywhere."));
        QQuickItem *field = m_program.item(QStringLiteral("resetPasswordField"));
        QTRY_VERIFY_WITH_TIMEOUT(field->property("input").value<QQuickItem *>()->hasActiveFocus(), testlimits::kTryMs);
        typeText(password);
        QTest::keyClick(m_program.window(), Qt::Key_Return);
        if (status == 0) {
            QCOMPARE(eval("resetDialog.error").toString(), QStringLiteral("Password must be at least 6 characters"));
            QVERIFY(eval("resetDialog.opened").toBool());
            QVERIFY(m_program.item(QStringLiteral("resetError"))->isVisible());
            QTest::qWait(200);
            QCOMPARE(requests("PUT", path).size(), 0);
            return;
        }
        // The spy can start after Return was pressed because the delayed answer, and so the toast,
        // is still to come.
        QSignalSpy toasts(notify(), SIGNAL(message(QString, bool, int)));
        // Waits for "visible", not "opened", so that the dialog has really gone from the screen,
        // including any closing transition.
        QTRY_VERIFY_WITH_TIMEOUT(!eval("resetDialog.visible").toBool(), testlimits::kTryMs);
        QCOMPARE(toasts.size(), 0); // closed before the answer
        QTRY_COMPARE_WITH_TIMEOUT(toasts.size(), 1, testlimits::kTryMs);
        // The 500 was set without a message of its own, so the general text for a server error is
        // expected.
        QCOMPARE(toasts[0][0].toString(), status == 200 ? QStringLiteral("Saved")
                                                        : QStringLiteral("Server error, please try again"));
        QCOMPARE(requests("PUT", path)[0].toObject()["json"].toObject(), QJsonObject({{"password", password}}));
    }

    // The code goes to the clipboard and shows itself in the toast; without one there is nothing to
    // copy. The tooltip is the English word in every language.
    void restaurantCode_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("withSlug");
        QTest::newRow("English") << "en" << true;
        QTest::newRow("Arabic") << "ar" << true;
        QTest::newRow("no code") << "en" << false;
    }

    void restaurantCode()
    {
        QFETCH(QString, lang);
        QFETCH(bool, withSlug);
        QJsonObject store = seed(lang);
        if (!withSlug) {
            QJsonObject map = store["store"].toObject();
            map.remove("slug");
            // The nested store object is a copy, so taking the code out has no effect until it is
            // put back.
            store["store"] = map;
        }
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", store}}));
        QVERIFY(start(lang));
        // start() waits for the staff list only; the code comes from the session's store record,
        // which may arrive later.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.session()->store().isEmpty(), testlimits::kTryMs);
        QQuickItem *copy = m_program.item(QStringLiteral("copyCodeButton"));
        QCOMPARE(m_program.item(QStringLiteral("staffStoreCode"))->property("text").toString(),
                 withSlug ? QStringLiteral("petit-tlemcen") : QString());
        QCOMPARE(copy->isVisible(), withSlug);
        if (!withSlug)
            return;
        QCOMPARE(copy->property("tip").toString(), QStringLiteral("Copy"));
        // Emptied first, so the code left by an earlier data row cannot make this one pass. The
        // copy and its toast are then checked without a wait, as both happen within the click.
        QGuiApplication::clipboard()->clear();
        QSignalSpy toasts(notify(), SIGNAL(message(QString, bool, int)));
        QVERIFY(click(copy));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("petit-tlemcen"));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QStringLiteral("petit-tlemcen"));
        QCOMPARE(toasts[0][1].toBool(), false);
        // The code shows in a fixed-width face, "Consolas" or the system's: every character as
        // wide as the others, as the reader sees them.
        const QFont font = m_program.item(QStringLiteral("staffStoreCode"))->property("font").value<QFont>();
        const QFontMetricsF metrics(font);
        const QString code = QStringLiteral("petit-tlemcen");
        for (const QChar c : code)
            QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(code.at(0)));
    }

    // Offline every write is off; going back, the code, the checklist and the fields still work.
    void offline()
    {
        QVERIFY(start());
        QVERIFY(goOffline());
        QVERIFY(m_program.itemWithText(QStringLiteral("Needs an internet connection")));
        QVERIFY(!m_program.item(QStringLiteral("staffAddButton"))->isEnabled());
        for (const char *name : {"countButton", "activeSwitch", "resetButton", "deleteButton"})
            QVERIFY2(!inRow("s-kitchen-1", name)->isEnabled(), name);
        QVERIFY(m_program.item(QStringLiteral("copyCodeButton"))->isEnabled());

        // The first account must not hold "reports" beforehand: the click below has to tick the
        // box, and on an account that held the key it would untick it.
        eval("openPermissions(staff[0])");
        QVERIFY(!saveButton()->isEnabled());
        QVERIFY(m_program.item(QStringLiteral("staffBackButton"))->isEnabled());
        QVERIFY(m_program.item(QStringLiteral("staffCancelButton"))->isEnabled());
        QVERIFY(m_program.item(QStringLiteral("perm-reports"))->isEnabled());
        QVERIFY(click(m_program.item(QStringLiteral("perm-reports"))));
        QVERIFY(eval("permList.selected.indexOf('reports') >= 0").toBool());
        QVERIFY(click(m_program.item(QStringLiteral("staffBackButton"))));
        QVERIFY(!eval("editorOpen").toBool());

        eval("openNew()");
        // These are values that newAccount sends successfully, so the save button below can be off
        // only for the lack of a connection.
        fillNewAccount(QStringLiteral("Karim"), QStringLiteral("karim"), QStringLiteral("secret1"));
        QVERIFY(m_program.item(QStringLiteral("staffNameField"))->isEnabled());
        QVERIFY(!saveButton()->isEnabled());
        QVERIFY(click(m_program.item(QStringLiteral("staffCancelButton"))));
        QVERIFY(!eval("editorOpen").toBool());
        // A sum of zero needs both counts to be zero: neither the edited permissions nor the new
        // account was sent.
        QCOMPARE(requests("PUT", "/api/staff/s-cashier-1").size() + requests("POST", "/api/staff").size(), 0);
    }

    // The tour's way back to the list: an empty value written to `editing`.
    void emptyValueShowsTheList_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("null") << "null";
        QTest::newRow("empty text") << "\"\"";
        QTest::newRow("undefined") << "undefined";
    }

    void emptyValueShowsTheList()
    {
        QFETCH(QString, value);
        QVERIFY(start());
        // The editor is opened first so that the list is hidden and the write to "editing" has
        // something to undo. The value is put into the script as source text, which is why the
        // empty text in the data carries its own quotes.
        eval("openNew()");
        QVERIFY(m_program.item(QStringLiteral("permissionList"))->isVisible());
        eval(QStringLiteral("editing = %1").arg(value));
        QVERIFY(!eval("editorOpen").toBool());
        QVERIFY(!m_program.item(QStringLiteral("permissionList"))->isVisible());
        QVERIFY(m_program.item(QStringLiteral("staffAddButton"))->isVisible());
    }

    // Two loads answered out of order: the newer one's list stays.
    void newerListStays()
    {
        QVERIFY(start());
        // The older load's answer waits on the server until the test lets it go.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/staff"}, {"method", "GET"}, {"hold", true}}));
        const int loads = requests("GET", "/api/staff").size();
        eval("load()");
        // The older request must be in the server's log before the newer one is sent; otherwise
        // the two could arrive the other way round and the hold would catch the wrong one.
        QTRY_COMPARE_WITH_TIMEOUT(requests("GET", "/api/staff").size(), loads + 1, testlimits::kTryMs);
        // The newer load gets a list of one account at once; the older answers after it.
        const QJsonArray newer{QJsonObject{{"_id", "s-new"}, {"name", "Newer"}, {"username", "newer"},
                                           {"role", "custom"}, {"active", true}, {"permissions", QJsonArray{"pos"}}}};
        // With status 200 and a body, "fail" serves as a prepared answer rather than an error. A
        // single account is easy to tell from the seeded list, which has many.
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"path", "/api/staff"}, {"method", "GET"}, {"status", 200},
                                                          {"body", newer}}));
        eval("load()");
        QTRY_COMPARE_WITH_TIMEOUT(count(), 1, testlimits::kTryMs);
        QVERIFY(eval("loading").toBool() == false);
        // Now the older answer, with the full list, comes last. waitAnswered() also leaves the
        // page time to read it, so a count still at 1 means it was ignored and not merely late.
        QVERIFY(m_server.command(QStringLiteral("release")));
        QVERIFY(waitAnswered(QStringLiteral("GET"), QStringLiteral("/api/staff")));
        QCOMPARE(count(), 1);
        QCOMPARE(eval("staff[0]._id").toString(), QStringLiteral("s-new"));
    }

    // Two rows acted on at once: each stays disabled until its own answer.
    void rowsWaitForTheirOwnAnswers()
    {
        QVERIFY(start());
        // The kitchen account's answer comes a little late; the manager's waits on the server, before
        // the store acts on it, until the test lets it go.
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/staff/s-kitchen-1"}, {"ms", 600}}));
        QVERIFY(m_server.command(QStringLiteral("delay"), {{"path", "/api/staff/s-manager-1"}, {"hold", true}}));
        QVERIFY(click(inRow("s-manager-1", "activeSwitch")));
        QVERIFY(click(inRow("s-kitchen-1", "activeSwitch")));
        // busyId names the row acted on last, the kitchen's, while the manager's row is held as
        // well. Whether a row is enabled therefore cannot rest on this one value.
        QCOMPARE(eval("busyId").toString(), QStringLiteral("s-kitchen-1"));
        QVERIFY(!inRow("s-manager-1", "activeSwitch")->isEnabled());
        QVERIFY(!inRow("s-kitchen-1", "activeSwitch")->isEnabled());
        // The first answer frees its own row only, also after the list was read again.
        QTRY_COMPARE_WITH_TIMEOUT(requests("GET", "/api/staff").size(), 2, testlimits::kTryMs);
        // The list has been read twice by now, at the start and after the kitchen's answer. The
        // manager's row must stay held through that second read, although its record there still
        // has the old state.
        QTRY_VERIFY_WITH_TIMEOUT(inRow("s-kitchen-1", "activeSwitch")->isEnabled(), testlimits::kTryMs);
        QVERIFY(!inRow("s-manager-1", "activeSwitch")->isEnabled());
        QVERIFY(!inRow("s-manager-1", "countButton")->isEnabled());
        QVERIFY(!inRow("s-kitchen-1", "activeSwitch")->property("checked").toBool());
        QVERIFY(!inRow("s-manager-1", "activeSwitch")->property("checked").toBool()); // still the flipped position
        QVERIFY(m_server.command(QStringLiteral("release")));
        QTRY_VERIFY_WITH_TIMEOUT(inRow("s-manager-1", "activeSwitch")->isEnabled(), testlimits::kTryMs);
        QCOMPARE(eval("busyId").toString(), QString());
        // The opacity follows the record, so it drops to 0.6 only once the list is read again
        // after the released answer; hence the wait, while the switch has been off all along.
        QTRY_COMPARE_WITH_TIMEOUT(row("s-manager-1")->opacity(), 0.6, testlimits::kTryMs);
        QVERIFY(!inRow("s-manager-1", "activeSwitch")->property("checked").toBool());
    }

    // Delete asks first; cancelling sends nothing, confirming deletes and reads the list again.
    void deleteAsksFirst()
    {
        QVERIFY(start());
        const int before = count();
        QVERIFY(click(inRow("s-waiter-1", "deleteButton")));
        QTRY_VERIFY_WITH_TIMEOUT(eval("deleteQuestion.opened").toBool(), testlimits::kTryMs);
        QCOMPARE(eval("deleteQuestion.message").toString(), QStringLiteral("Delete Nassim Belkacem's account?"));
        eval("deleteQuestion.close()");
        // The question must be gone before it is asked again, or the later wait for "opened" could
        // be met by the first one still closing.
        QTRY_VERIFY_WITH_TIMEOUT(!eval("deleteQuestion.visible").toBool(), testlimits::kTryMs);
        QCOMPARE(requests("DELETE", "/api/staff/s-waiter-1").size(), 0);
        // Calls the page's function directly, as the click on the row's button was already tried
        // above. Confirming goes through the visible "Delete" button.
        eval("remove(staff.find(s => s._id === 's-waiter-1'))");
        QTRY_VERIFY_WITH_TIMEOUT(eval("deleteQuestion.opened").toBool(), testlimits::kTryMs);
        QSignalSpy toasts(notify(), SIGNAL(message(QString, bool, int)));
        QVERIFY(click(button(QStringLiteral("Delete"))));
        // The count falls after the store has deleted the account and the list has been read
        // again. The toast is then read without a wait, so it has to come no later than that new
        // list.
        QTRY_COMPARE_WITH_TIMEOUT(count(), before - 1, testlimits::kTryMs);
        QCOMPARE(requests("DELETE", "/api/staff/s-waiter-1").size(), 1);
        QCOMPARE(toasts[0][0].toString(), QStringLiteral("Deleted"));
    }

    // The owner makes an account and the account signs in with exactly the pages it was given.
    void newAccountSignsIn_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("pages");
        // A kitchen account lands on a screen of its own, the other inside the shell. The pages
        // are compared with the service pages first and the management pages after them;
        // "stock.view" alone is enough for the "stock" page.
        QTest::newRow("kitchen preset") << "kitchen" << "kitchenScreen" << QStringList{"kitchen"};
        QTest::newRow("reports and stock") << "reports" << "appShell" << QStringList{"reports", "stock"};
    }

    void newAccountSignsIn()
    {
        QFETCH(QString, pick);
        QFETCH(QString, screen);
        QFETCH(QStringList, pages);
        QVERIFY(start());
        eval("openNew()");
        fillNewAccount(QStringLiteral("Karim Ould"), QStringLiteral("karim"), QStringLiteral("secret1"));
        if (pick == QLatin1String("kitchen")) {
            QVERIFY(click(m_program.item(QStringLiteral("preset-kitchen"))));
        } else {
            // A new account starts with boxes ticked, so the selection is emptied first; the two
            // clicks then leave exactly these two keys.
            eval("permList.selected = []");
            QVERIFY(click(m_program.item(QStringLiteral("perm-reports"))));
            QVERIFY(click(m_program.item(QStringLiteral("perm-stock.view"))));
        }
        QVERIFY(click(saveButton()));
        QTRY_COMPARE_WITH_TIMEOUT(eval("editorOpen").toBool(), false, testlimits::kTryMs);

        // The same running program goes from the owner to the new account, so the pages checked at
        // the end also show that nothing of the owner's access stays behind.
        QVERIFY(QMetaObject::invokeMethod(m_program.session(), "logout"));
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screenName(), QStringLiteral("loginScreen"), testlimits::kTryMs);
        QQuickItem *login = m_program.screen();
        QVERIFY(QMetaObject::invokeMethod(login, "setMode", Q_ARG(QVariant, QStringLiteral("staff"))));
        m_program.item(QStringLiteral("storeField"))->setProperty("text", QStringLiteral("petit-tlemcen"));
        m_program.item(QStringLiteral("usernameField"))->setProperty("text", QStringLiteral("karim"));
        m_program.item(QStringLiteral("staffPassword"))->setProperty("text", QStringLiteral("secret1"));
        QVERIFY(QMetaObject::invokeMethod(login, "submit"));
        QTRY_COMPARE_WITH_TIMEOUT(m_program.screenName(), screen, testlimits::kTryMs);
        const QStringList shown = m_program.eval(QStringLiteral("Access.servicePages.concat(Access.managePages)"))
                                      .toStringList();
        QCOMPARE(shown, pages);
    }

    // Not a check: with ZANVO_SHOT_DIR set, saves the page for a person to look at, in both
    // directions and palettes, at the smallest window and a large one.
    // In the smallest window a row's title keeps its role whole: on the name's line, or alone
    // on the line under the name, never broken inside.
    void titleKeepsTheRoleWhole_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char *lang : {"ar", "en", "fr"})
            QTest::newRow(lang) << QString::fromLatin1(lang);
    }

    void titleKeepsTheRoleWhole()
    {
        QFETCH(QString, lang);
        QVERIFY(start(lang));
        resize(QSize(900, 596));
        const QVariantList staff = eval("staff").toList();
        QVERIFY(!staff.isEmpty());
        for (const QVariant &entry : staff) {
            const QVariantMap member = entry.toMap();
            const QString id = member.value("_id").toString();
            // The role's words come from the program's own translation, so the check holds in each
            // language, and also for the role that shows as its bare key.
            const QString role
                = eval(QStringLiteral("I18n.role(staff.find(s => s._id === '%1').role)").arg(id)).toString();
            QQuickItem *title = inRow(id, QStringLiteral("staffTitle"));
            QVERIFY2(title, qPrintable(id));
            // Before the layout has given the title a width, its text and line count are not yet
            // the final ones.
            QTRY_VERIFY(title->width() > 0);
            const QString text = title->property("text").toString();
            const int lines = title->property("lineCount").toInt();
            const QString name = member.value("name").toString();
            const bool oneLine = lines == 1;
            // The break is a newline in the text itself, put in place of the separator. A long
            // name may wrap over several lines of its own and still pass, since what counts is
            // that the role stands alone after the newline.
            const bool roleUnder = text == name + QLatin1Char('\n') + role;
            QVERIFY2(oneLine || roleUnder,
                     qPrintable(id + ": \"" + text + "\" on " + QString::number(lines) + " lines"));
        }
    }

    // A first read of the list that finds no answer of the store (what the session takes for none:
    // a page or a body that is no list, a server error, a connection dropped or a read that never
    // ends) says the list could not be read and offers to read it again, never that there are no
    // accounts; Try again reads it. An empty list the store gave says there are none.
    void failedReadSaysSo_data()
    {
        // "kind" is the name of the server command and is taken out before sending; the other keys
        // are its arguments. "read" is true where the answer is a real list, even an empty one.
        QTest::addColumn<QJsonObject>("failure");
        QTest::addColumn<bool>("read");
        const QString path = QStringLiteral("/api/staff");
        const auto fail = [&](int status) { return QJsonObject{{"kind", "fail"}, {"path", path}, {"method", "GET"}, {"status", status}}; };
        // Works on its own copy of the object, so each row adds its key without touching another
        // row's.
        const auto with = [](QJsonObject failure, const char *key, const QJsonValue &value) {
            failure.insert(QLatin1String(key), value);
            return failure;
        };
        QTest::newRow("a web page") << with(fail(200), "raw", "<html><body>Sign in to the network</body></html>") << false;
        QTest::newRow("an empty body") << fail(200) << false;
        QTest::newRow("a record for a list") << with(fail(200), "body", QJsonObject{{"_id", "s-1"}}) << false;
        QTest::newRow("a server error") << with(fail(500), "message", "Server error, please try again") << false;
        QTest::newRow("a gateway's page") << with(fail(502), "raw", "<html><body>Bad gateway</body></html>") << false;
        QTest::newRow("a 503 without body") << fail(503) << false;
        QTest::newRow("the connection dropped") << QJsonObject{{"kind", "drop"}, {"path", path}, {"method", "GET"}} << false;
        // The server never answers this one by itself, so the page can leave its loading state
        // only when the program gives up the read, which has to happen within the limit of the
        // wait below.
        QTest::newRow("a read that never ends") << QJsonObject{{"kind", "delay"}, {"path", path}, {"method", "GET"}, {"hold", true}} << false;
        QTest::newRow("an empty list") << with(fail(200), "body", QJsonArray()) << true;
    }

    void failedReadSaysSo()
    {
        QFETCH(QJsonObject, failure);
        QFETCH(bool, read);
        QSettings().setValue("ui/lang", "en");
        // Set before the program starts, so that the very first read meets it. start() is not
        // used, because it waits for at least one account.
        QVERIFY(m_server.command(failure.take("kind").toString(), failure));
        QVERIFY(Program::saveOwnerSession(m_server));
        QVERIFY(m_program.start(m_server.baseUrl()));
        QVERIFY(resize(QSize(1200, 800)));
        QTRY_VERIFY_WITH_TIMEOUT(m_program.item(QStringLiteral("appShell")), testlimits::kTryMs);
        QMetaObject::invokeMethod(m_program.item(QStringLiteral("appShell")), "go", Q_ARG(QVariant, QStringLiteral("staff")));
        QTRY_VERIFY_WITH_TIMEOUT(page() && !requests("GET", "/api/staff").isEmpty(), testlimits::kTryMs);
        // While the read runs the page says it loads.
        QQuickItem *empty = m_program.item(QStringLiteral("staffEmpty"));
        QVERIFY(empty && empty->isVisible());
        // A quick failure may already be over, so the loading title is checked only if the read
        // still runs. No events are handled between the two lines, so the state cannot change in
        // between.
        if (eval("loading").toBool())
            QCOMPARE(empty->property("title").toString(), QStringLiteral("Loading…"));
        QTRY_VERIFY_WITH_TIMEOUT(!eval("loading").toBool(), testlimits::kTryMs);
        QVERIFY(empty->isVisible());
        QQuickItem *retry = m_program.item(QStringLiteral("staffRetry"));
        QVERIFY(retry);
        if (read) {
            // An empty list from the store is a good answer: the page says there are no accounts
            // and offers no second try.
            QCOMPARE(empty->property("title").toString(), QStringLiteral("No staff yet"));
            QVERIFY(!retry->isVisible());
            return;
        }
        QCOMPARE(empty->property("title").toString(), QStringLiteral("The staff accounts could not be read"));
        QVERIFY(!m_program.itemWithText(QStringLiteral("No staff yet")));
        // Why, under it: what the session says of the failure.
        QVERIFY(!empty->property("subtitle").toString().isEmpty());
        QVERIFY(retry->isVisible() && retry->isEnabled());
        shootFailedRead();
        // The store answers again.
        QVERIFY(m_server.command(QStringLiteral("drop"), {{"clear", true}}));
        QVERIFY(m_server.command(QStringLiteral("fail"), {{"clear", true}}));
        // Counted before the click, so the wait below needs a new read and cannot be satisfied by
        // the failed one.
        const int reads = requests("GET", "/api/staff").size();
        QVERIFY(click(retry));
        QTRY_VERIFY_WITH_TIMEOUT(requests("GET", "/api/staff").size() > reads && !eval("loading").toBool() && count() > 0,
                                 testlimits::kTryMs);
        QVERIFY(!empty->isVisible() || !empty->parentItem()->isVisible());
        QVERIFY(row(QStringLiteral("s-kitchen-1")) && row(QStringLiteral("s-kitchen-1"))->isVisible());
    }

    void screenshots_data() { Program::addShotRows(); }

    void screenshots()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        if (qEnvironmentVariableIsEmpty("ZANVO_SHOT_DIR"))
            QSKIP("ZANVO_SHOT_DIR is not set");
        // init() has seeded the store in English; this puts in the seed of the row's language
        // before the program starts.
        QVERIFY(m_server.command(QStringLiteral("reset"), {{"seed", seed(lang)}}));
        QSettings().setValue("prefs/mode", theme);
        QVERIFY(start(lang));
        for (const QSize size : {QSize(900, 596), QSize(1366, 860)}) {
            // Keeps the two sizes apart in the file names: "en-light" for 900 px wide,
            // "en-light-large" for 1366.
            const QString suffix = lang + QLatin1Char('-') + theme + (size.width() > 900 ? "-large" : "");
            QVERIFY(resize(size));
            // The second size runs on the same program, so the list is brought back and scrolled
            // to its top before the first picture. The pauses between the steps let the page
            // settle before each shot.
            eval("editing = null");
            eval("contentY = 0");
            QTest::qWait(400);
            m_program.shot(QStringLiteral("staff-list-") + suffix);
            eval("openNew()");
            QTest::qWait(300);
            m_program.shot(QStringLiteral("staff-new-") + suffix);
            eval("openPermissions(staff.find(s => s._id === 's-kitchen-1'))");
            QTest::qWait(300);
            m_program.shot(QStringLiteral("staff-permissions-") + suffix);
            // Scrolls to the very end, to show the last boxes of the checklist, which may lie
            // below the window's edge in the picture before.
            eval("contentY = contentHeight - height");
            QTest::qWait(300);
            m_program.shot(QStringLiteral("staff-permissions-end-") + suffix);
            // Back to the list, so that the two dialogs are pictured over it and not over the
            // editor.
            eval("editing = null");
            eval("resetDialog.openFor(staff[0])");
            QTest::qWait(400);
            m_program.shot(QStringLiteral("staff-reset-") + suffix);
            eval("resetDialog.close()");
            eval("remove(staff[1])");
            QTest::qWait(400);
            m_program.shot(QStringLiteral("staff-delete-") + suffix);
            eval("deleteQuestion.close()");
            QTest::qWait(200);
        }
    }
};

QTEST_MAIN(StaffScreenTest)
#include "tst_staffscreen.moc"
