// The batch script: its length and the step each screenshot is taken at, the point of sale's
// status line and dish picking, and the orders the board and kitchen steps choose and move,
// against small stand-ins of the pages and of the live orders.
#include "steprunner.h"
#include "tourconfig.h"
#include "tourdriver.h"
#include "tour/fakeorders.h"
#include "tour/tourenv.h"
#include "tourscripts.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Runs the steps of the batch script directly, one after another, against a QML window of simple
// pages and a fake Orders object, then compares what they left behind: screenshots on disk, log
// lines, and properties of the pages. Each test row starts with cleared orders, an empty output
// folder and no captured lines; load() then builds a new engine, and driver() and item() work on
// that engine, so load() has to come first. Tour messages reach the tests through this pointer,
// which the message handler appends to while it is set.
QStringList *g_lines = nullptr;
// The handler in place before the tests, called for messages that are not kept and put back at the
// end.
QtMessageHandler g_previous = nullptr;

// The tour's "[tour] " lines are kept for the test; everything else goes on as usual.
void captureTourLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A kept line is stored whole, prefix included, and not passed on, so expected texts start
    // with "[tour] ". With no list set, tour lines too go to the previous handler.
    if (g_lines && message.startsWith(QLatin1String("[tour] ")))
        g_lines->append(message);
    else
        g_previous(type, context, message);
}

// Without the last argument the "local" key is left out altogether instead of being false; the
// choice tests cover both forms.
QVariant order(const QString &id, const QString &status, const QString &source, bool local = false)
{
    QVariantMap fields{{"_id", id}, {"status", status}, {"source", source}};
    if (local)
        fields.insert("local", true);
    return fields;
}

QVariant dish(const QString &id, const QString &name)
{
    return QVariantMap{{"_id", id}, {"name", name}, {"available", true}};
}

} // namespace

class TourBatchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // One object for the whole run, so what a row puts in it stays until init() empties it. Rows
    // that need live orders fill active before load(), so the pages see them from their creation.
    FakeOrders m_orders;
    // Replaced for each row. Deleting the old QTemporaryDir removes its folder, so a screenshot of
    // one row can't be taken for one of the next.
    std::unique_ptr<QTemporaryDir> m_out;
    QStringList m_lines;

    // Orders is set on the context before the window is loaded, so the page's bindings find it
    // when they are first evaluated. Returns null when the QML could not be loaded, which the
    // callers turn into a failed test with QVERIFY.
    QObject *load()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->rootContext()->setContextProperty(QStringLiteral("Orders"), &m_orders);
        m_engine->load(QUrl::fromLocalFile(QStringLiteral(ZANVO_SOURCE_DIR "/tests/tour/BatchWindow.qml")));
        return m_engine->rootObjects().isEmpty() ? nullptr : m_engine->rootObjects().constFirst();
    }
    // Needs a loaded window: constFirst() may not be called on an empty list. The search goes by
    // objectName through all descendants and gives null when none matches, which is how the tests
    // below make an item disappear: they clear its name.
    QQuickItem *item(const char *name) const
    {
        return m_engine->rootObjects().constFirst()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    // The engine stays owned by the test; before load() the driver would get a null pointer.
    TourDriver driver() const { return TourDriver(m_engine.get(), m_out->path()); }

private slots:
    void initTestCase()
    {
        g_lines = &m_lines;
        g_previous = qInstallMessageHandler(captureTourLines);
    }
    void cleanupTestCase()
    {
        // The handler goes first, then the list it writes to.
        qInstallMessageHandler(g_previous);
        g_lines = nullptr;
    }
    void init()
    {
        m_orders.active.clear();
        m_orders.clear();
        m_lines.clear();
        m_out = std::make_unique<QTemporaryDir>();
    }
    // The engine holds a plain pointer to m_orders as its context property, so it is destroyed
    // here, after each row, while the orders still exist.
    void cleanup() { m_engine.reset(); }

    void length_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("steps");
        QTest::newRow("batch") << QStringList{"ZANVO_TOUR_BATCH="} << 82;
        QTest::newRow("before staff") << QStringList{"ZANVO_TOUR_BATCH=1", "ZANVO_TOUR_STAFF=amina:x"} << 82;
        QTest::newRow("no offline part") << QStringList{"ZANVO_TOUR_BATCH=1", "ZANVO_TOUR_OFFLINE=1"} << 82;
        // The kitchen setting is the one that changes the length, from 82 to 30; the staff and
        // offline settings leave it as it is.
        QTest::newRow("kitchen first") << QStringList{"ZANVO_TOUR_BATCH=1", "ZANVO_TOUR_KITCHEN=1"} << 30;
    }
    void length()
    {
        QFETCH(QStringList, env);
        QFETCH(int, steps);
        const auto list = std::make_shared<QList<TourStep>>();
        // Steps are counted, not run. The driver has no engine here, so building the list must not
        // touch a page; that has to wait until a step is called.
        buildTourScript(list, TourDriver(nullptr, QString()), readTourConfig(environment(env)));
        QCOMPARE(list->size(), steps);
    }

    // The phases in their order, each screenshot at its step (counted from 1 over the whole
    // list); the phases still to come save theirs inside their own range of steps.
    void shotsAtTheirSteps()
    {
        QVERIFY(load());
        const auto list = std::make_shared<QList<TourStep>>();
        buildTourScript(list, driver(), readTourConfig(environment({"ZANVO_TOUR_BATCH=1"})));
        QCOMPARE(list->size(), 82);
        QMap<QString, int> takenAt;
        for (int step = 1; step <= list->size(); ++step) {
            list->at(step - 1)();
            // The folder is listed after each step, and a file seen for the first time is credited
            // to that step; saving it again later changes nothing. This needs a screenshot to be
            // on disk when its step returns. chopped(4) drops ".png", so "b04-pos-cash.png"
            // becomes "b04-pos-cash".
            const QStringList files = QDir(m_out->path()).entryList({"*.png"}, QDir::Files);
            for (const QString &file : files) {
                if (!takenAt.contains(file.chopped(4)))
                    takenAt.insert(file.chopped(4), step);
            }
        }
        // Steps 22 to 56 match the 35 steps of the board and kitchen phase tested on its own
        // below, and the two ranges further down add 12 and 14: 21 + 35 + 12 + 14 = 82. A step
        // added to an early phase moves all the later numbers.
        const QMap<QString, int> expected{
            {"b01-pos-delivery-empty", 7}, {"b02-pos-delivery-filled", 8}, {"b03-pos-delivery-ar", 9},
            {"b04-pos-cash", 14}, {"b05-pos-cash-ar", 15}, {"b06-pos-missing", 16},
            {"b07-pos-server-total-toast", 21}, {"b10-board-undo", 26}, {"b11-board-undo-ar", 27},
            {"b12-board-after-undo", 34}, {"b13-kitchen-undo-bar", 51}, {"b14-kitchen-undo-bar-ar", 52},
            {"b15-kitchen-after-undo", 56}};
        // A screenshot that was not taken reads as step 0, which no expected value uses. The name
        // is compared along with the number so that a failure tells which one it was.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(qMakePair(it.key(), takenAt.value(it.key())), qMakePair(it.key(), it.value()));
        // Goes over the files found, so it passes when there are none of these yet. The prefix
        // "b2" takes b20 to b29 but not b02, which starts with "b0".
        for (auto it = takenAt.cbegin(); it != takenAt.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("b2")))
                QVERIFY2(it.value() >= 57 && it.value() <= 68, qPrintable(it.key()));
            else if (it.key().startsWith(QLatin1String("b3")))
                QVERIFY2(it.value() >= 69 && it.value() <= 82, qPrintable(it.key()));
        }
        // The two price commands, in order, around the re-priced order.
        QStringList mocks;
        for (const QString &line : std::as_const(m_lines)) {
            if (line.startsWith(QLatin1String("[tour] mock price")))
                mocks << line;
        }
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The space in the dish name is expected percent-encoded, as %20.
        QCOMPARE(mocks, (QStringList{"[tour] mock price?name=Burger%20classique&price=450",
                                     "[tour] mock price?name=Burger%20classique&price=400"}));
    }

    void posLogLine_data()
    {
        QTest::addColumn<QVariantList>("lines");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("canCreate");
        QTest::addColumn<QString>("cash"); // empty: no cash field on the page
        QTest::addColumn<QString>("expected");
        const auto line = [](int quantity) { return QVariant(QVariantMap{{"key", "k"}, {"quantity", quantity}}); };
        QTest::newRow("empty cart, no cash field")
            << QVariantList{} << 0.0 << false << QString() << "[tour] pos tag: lines=0 lastQty=- cash='' total=0 canCreate=no";
        // The quantities 2, 1, 3 give lines=3 and lastQty=3: the count of entries and the quantity
        // of the last one, not a sum. The total is set on its own and not worked out from the
        // lines.
        QTest::newRow("last line's quantity")
            << QVariantList{line(2), line(1), line(3)} << 1300.0 << true << "500"
            << "[tour] pos tag: lines=3 lastQty=3 cash='500' total=1300 canCreate=yes";
        QTest::newRow("delivery total") << QVariantList{line(2)} << 950.0 << false << "5"
                                        << "[tour] pos tag: lines=1 lastQty=2 cash='5' total=950 canCreate=no";
    }
    void posLogLine()
    {
        QFETCH(QVariantList, lines);
        QFETCH(double, total);
        QFETCH(bool, canCreate);
        QFETCH(QString, cash);
        QFETCH(QString, expected);
        QVERIFY(load());
        QQuickItem *pos = item("posScreen");
        // The page's cart arrives as a script array, as a QML page holds it.
        pos->setProperty("lines", QVariant::fromValue(m_engine->toScriptValue(lines)));
        pos->setProperty("total", total);
        pos->setProperty("canCreate", canCreate);
        // Clearing the name hides the field from a lookup by name. The line is still logged then,
        // with cash=''.
        if (cash.isEmpty())
            item("posCashField")->setObjectName(QString());
        else
            item("posCashField")->setProperty("text", cash);
        posLog(driver(), QStringLiteral("tag"));
        // The whole list is compared, so a second tour line would fail as well.
        QCOMPARE(m_lines, QStringList{expected});
    }

    void posLogWithoutThePage()
    {
        QVERIFY(load());
        // Unlike a hidden cash field, a hidden page must give no line at all, not one with empty
        // values.
        item("posScreen")->setObjectName(QString());
        posLog(driver(), QStringLiteral("tag"));
        QVERIFY(m_lines.isEmpty());
    }

    void pickDishPicksEveryMatch_data()
    {
        QTest::addColumn<QVariantList>("menu");
        QTest::addColumn<QStringList>("picked");
        QTest::newRow("two of that name, in menu order")
            << QVariantList{dish("b1", "Burger classique"), dish("c", "Coca 33cl"), dish("b2", "Burger classique")}
            << QStringList{"b1", "b2"};
        // The first differs by its small b, the second by a space at the end; neither may be
        // picked.
        QTest::newRow("the exact name only")
            << QVariantList{dish("x", "burger classique"), dish("y", "Burger classique ")} << QStringList{};
        QTest::newRow("empty menu") << QVariantList{} << QStringList{};
    }
    void pickDishPicksEveryMatch()
    {
        QFETCH(QVariantList, menu);
        QFETCH(QStringList, picked);
        QVERIFY(load());
        QQuickItem *pos = item("posScreen");
        pos->setProperty("menu", QVariant::fromValue(m_engine->toScriptValue(menu)));
        pickDish(driver(), QStringLiteral("Burger classique"));
        // Compares order as well as content: b1 has to be picked before b2.
        QCOMPARE(TourDriver::read(pos, "picked").toStringList(), picked);
    }

    void findOrderChoice_data()
    {
        QTest::addColumn<QVariantList>("active");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("found");
        // The local order comes first on purpose: a search that ignored the flag would return
        // local-1 for both Ready rows. Asked for "phone", it has to pass local-1 and then o1,
        // whose source is counter, to reach o2; with no source it stops at o1.
        const QVariantList live{order("local-1", "Ready", "phone", true), order("o1", "Ready", "counter"),
                                order("o2", "Ready", "phone"), order("o3", "Preparing", "online")};
        QTest::newRow("the source asked for") << live << "Ready" << "phone" << "o2";
        QTest::newRow("any source: the newest the server holds") << live << "Ready" << "" << "o1";
        QTest::newRow("status must match") << live << "Pending" << "" << "";
        QTest::newRow("only a local one")
            << QVariantList{order("local-2", "Pending", "counter", true)} << "Pending" << "counter" << "";
        // The flag counts by its value, not by the key being there.
        QTest::newRow("local false counts as the server's")
            << QVariantList{QVariantMap{{"_id", "o4"}, {"status", "Pending"}, {"source", "counter"}, {"local", false}}}
            << "Pending" << "counter" << "o4";
    }
    void findOrderChoice()
    {
        QFETCH(QVariantList, active);
        QFETCH(QString, status);
        QFETCH(QString, source);
        QFETCH(QString, found);
        m_orders.active = active;
        QVERIFY(load());
        const QVariantMap chosen = findOrder(driver(), status, source);
        QCOMPARE(chosen.value("_id").toString(), found);
        // When nothing matches, the map itself must be empty, not just lack an id.
        QCOMPARE(chosen.isEmpty(), found.isEmpty());
        // A found order has the status that was asked for, so the live list must report the same
        // one; an empty id gets the fixed text.
        QCOMPARE(liveStatus(driver(), found), found.isEmpty() ? QStringLiteral("(not in the live list)") : status);
    }

    // The board and kitchen steps with the orders they look for, and with none: then they log
    // an empty id and move nothing.
    void boardAndKitchenSteps_data()
    {
        QTest::addColumn<QVariantList>("active");
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<QStringList>("kitchen");
        QTest::addColumn<QStringList>("undone");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("takenBack");
        QTest::addColumn<QStringList>("log");
        // r2 is Ready too and stands before r1, but the board has to take r1, the phone order. An
        // undone entry reads id, new status, old status, so "p1 Pending Preparing" is p1 going
        // back to Pending. The board lines stay at Ready since the live list still holds r1 with
        // that status.
        QTest::newRow("found")
            << QVariantList{order("c9", "Pending", "counter"), order("r2", "Ready", "online"),
                            order("p1", "Preparing", "counter"), order("r1", "Ready", "phone")}
            << QStringList{"r1"} << QStringList{"c9"} << QStringList{"p1 Pending Preparing"} << 1 << 1
            << QStringList{"[tour] board advance r1 Ready -> Completed", "[tour] board before undo: Ready",
                           "[tour] board right after undo: Ready", "[tour] board 7 s after undo (server list): Ready",
                           "[tour] step: p1 Preparing -> Pending (undo)",
                           "[tour] step: mock counter (a new order: one chime expected)", "[tour] mock counter",
                           "[tour] step: end of chime check", "[tour] kitchen advance c9 Pending -> Preparing",
                           "[tour] kitchen after undo: Pending"};
        // The same statuses and sources as the orders chosen above, but all flagged local, so the
        // flag alone rules them out. The double spaces in the log are where the empty id stands.
        // The mock counter lines come out the same in both rows.
        QTest::newRow("none the server holds")
            << QVariantList{order("local-1", "Ready", "phone", true), order("local-2", "Pending", "counter", true),
                            order("local-3", "Preparing", "counter", true)}
            << QStringList{} << QStringList{} << QStringList{} << 0 << 0
            << QStringList{"[tour] board advance  Ready -> Completed",
                           "[tour] board before undo: (not in the live list)",
                           "[tour] board right after undo: (not in the live list)",
                           "[tour] board 7 s after undo (server list): (not in the live list)",
                           "[tour] step:  Preparing -> Pending (undo)",
                           "[tour] step: mock counter (a new order: one chime expected)", "[tour] mock counter",
                           "[tour] step: end of chime check", "[tour] kitchen advance  Pending -> Preparing",
                           "[tour] kitchen after undo: (not in the live list)"};
    }
    void boardAndKitchenSteps()
    {
        QFETCH(QVariantList, active);
        QFETCH(QStringList, board);
        QFETCH(QStringList, kitchen);
        QFETCH(QStringList, undone);
        QFETCH(int, clicks);
        QFETCH(int, takenBack);
        QFETCH(QStringList, log);
        m_orders.active = active;
        QVERIFY(load());
        const auto list = std::make_shared<QList<TourStep>>();
        // Shared with the steps, which run after the append call has returned and pass the chosen
        // id on through it.
        const auto stepOrderId = std::make_shared<QString>();
        appendBatchBoardPhase(list, driver(), stepOrderId);
        QCOMPARE(list->size(), 35);
        for (const TourStep &step : std::as_const(*list))
            step();
        QCOMPARE(TourDriver::read(item("ordersScreen"), "advanced").toStringList(), board);
        QCOMPARE(TourDriver::read(item("kitchenScreen"), "advanced").toStringList(), kitchen);
        QCOMPARE(m_orders.undone, undone);
        QCOMPARE(item("undoButton")->property("clicks").toInt(), clicks);
        QCOMPARE(item("kitchenScreen")->property("takenBack").toInt(), takenBack);
        QCOMPARE(m_lines, log);
        // After the run it holds the kitchen's order, c9 in the first row, and is empty when none
        // was found.
        QCOMPARE(*stepOrderId, kitchen.isEmpty() ? QString() : kitchen.constFirst());
        // The phase must leave the kitchen's loader switched off, while kitchenScreen still has to
        // be found by name for the checks above.
        QVERIFY(!item("kitchenLoader")->property("active").toBool());
    }
};

// The steps need a running GUI application, which this macro creates before it runs the tests. The
// class is declared in a .cpp, so its moc output is included below, after the full definition.
QTEST_MAIN(TourBatchTest)
#include "tst_tourbatch.moc"
