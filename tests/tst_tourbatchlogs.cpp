// The batch script's stock and history phases: their status lines, the order number they search
// for, and what they drive on a small stock page and orders board (tour/StockBoardWindow.qml).
#include "batchlogs.h"
#include "steprunner.h"
#include "tourdriver.h"
#include "tourscripts.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The "[tour] " lines written while it lives; every other message goes on as before.
class TourLines
{
public:
    // The collected lines are static, so those of the row before are still there and have to be
    // cleared before a new collection starts.
    TourLines()
    {
        // Cleared before the handler goes in, so a message logged during the switch cannot land
        // among old lines.
        s_lines.clear();
        s_previous = qInstallMessageHandler(handler);
    }
    // Puts back the handler saved by the constructor. A collector therefore belongs in the scope
    // of one test function, where it goes away even when a failed comparison returns early.
    ~TourLines() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Qt takes a plain function pointer here, so this is static and works on static members. A
    // tour line is kept with its prefix and not passed on; the prefix has to open the message, so
    // a text that merely contains it goes to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.startsWith(QLatin1String("[tour] ")))
            s_lines.append(message);
        else if (s_previous)
            s_previous(type, context, message);
    }
    // Shared by all instances, so one collector may live at a time. A second one would clear the
    // first one's lines and save this very handler as the previous, which would then call itself
    // without end.
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// The status is the same for every order made here; the id is what tells the rows apart.
QVariantMap order(const QString &id)
{
    return {{QStringLiteral("_id"), id}, {QStringLiteral("status"), QStringLiteral("Completed")}};
}

// Keeps the sequence and any repeated id, which the row with an order twice needs for its count of
// 3 orders but 2 distinct.
QVariantList orders(const QStringList &ids)
{
    QVariantList list;
    for (const QString &id : ids)
        list.append(order(id));
    return list;
}

// An invalid toBuy leaves the key out of the map altogether, which is a different input from a
// toBuy of 0. Quantities are passed as variants so that a row can give a number or a text.
QVariantMap ingredient(const QVariant &quantity, const QVariant &toBuy)
{
    QVariantMap item{{QStringLiteral("id"), QStringLiteral("ing")}, {QStringLiteral("quantity"), quantity}};
    if (toBuy.isValid())
        item.insert(QStringLiteral("toBuy"), toBuy);
    return item;
}

// Runs every step of the list, letting the window lay out between them.
void runAll(const TourSteps &steps)
{
    // The list is asked again on each turn because a running step may put steps back into it. The
    // loop ends when the list is empty, so a step that kept putting itself back would hold the
    // test here.
    while (!steps->isEmpty()) {
        // Taken off the list before it is called, so the step is free to change the list while it
        // runs.
        steps->takeFirst()();
        QTest::qWait(5);
    }
}

} // namespace

// The stock singleton as the phase reads it.
class FakeStock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList items MEMBER items CONSTANT)

public:
    // Declared CONSTANT and without a change signal, so QML is not told of a later assignment.
    // Tests fill it before they load the window.
    QVariantList items;
};

// Tests that need the window build a new engine with load(), set up the page through named(), and
// hand a driver over that engine to the function under test. What they check is the logged lines,
// the calls recorded by the page and the files in the output folder.
class TourBatchLogsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // The engine gets a bare pointer to this and does not own it. It is destroyed before m_engine,
    // being declared later, so cleanup() has to drop the engine first.
    FakeStock m_stock;
    // One folder for the whole class: shots saved by one row are still there in the next.
    QTemporaryDir m_out;

    // The window, with the stock singleton when `withStock`.
    QObject *load(bool withStock)
    {
        // Replaces the former engine, and with it the window and every item pointer taken from it.
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // Set before the page loads, so that its bindings find the name the first time they are
        // evaluated. Without it the name is unknown to the page, which is the case of the row
        // without a singleton.
        if (withStock)
            m_engine->rootContext()->setContextProperty(QStringLiteral("Stock"), &m_stock);
        m_engine->load(QUrl::fromLocalFile(QStringLiteral(ZANVO_SOURCE_DIR "/tests/tour/StockBoardWindow.qml")));
        // No root object means that the page failed to load; the null return makes the caller's
        // QVERIFY fail there, before named() would touch an empty list.
        return m_engine->rootObjects().isEmpty() ? nullptr : m_engine->rootObjects().constFirst();
    }

    // Needs a successful load() first. Searches the whole tree below the window by object name and
    // gives null when nothing of that name is an item.
    QQuickItem *named(const char *name) const
    {
        return m_engine->rootObjects().constFirst()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    // Holds a bare pointer to the current engine, so ask for it after load() and do not keep it
    // past the end of the test.
    TourDriver driver() const { return TourDriver(m_engine.get(), m_out.path()); }

private slots:
    // Qt Test calls this after each data row, not just after each function, so no window is
    // carried over to the next row.
    void cleanup() { m_engine.reset(); }

    // In the mixed row the quantities add up as 1500 - 300 + 0.4 + 14 = 1214.4. The toBuy values
    // 7700 and "22" count as two to buy; the 0 and the absent one do not.
    void stockLine_data()
    {
        QTest::addColumn<bool>("withStock");
        QTest::addColumn<QVariantList>("items");
        QTest::addColumn<QString>("line");
        // A missing singleton and an empty one must give the same line, so the phase still reports
        // when there is no stock to read.
        const QString empty = QStringLiteral("[tour] stock before: 0 ingredients, 0 to buy, total quantity 0.0");
        QTest::newRow("no stock singleton") << false << QVariantList{} << empty;
        QTest::newRow("empty stock") << true << QVariantList{} << empty;
        // A count below zero lowers the total; texts count as numbers; no toBuy is nothing to buy.
        QTest::newRow("mixed") << true
                               << QVariantList{ingredient(1500, 0), ingredient(-300, 7700),
                                               ingredient(0.4, QStringLiteral("22")),
                                               ingredient(QStringLiteral("14"), QVariant())}
                               << QStringLiteral("[tour] stock before: 4 ingredients, 2 to buy, total quantity 1214.4");
    }
    void stockLine()
    {
        QFETCH(bool, withStock);
        QFETCH(QVariantList, items);
        QFETCH(QString, line);
        // Assigned in every row, also the one without a singleton, because m_stock keeps the items
        // of the row before.
        m_stock.items = items;
        QVERIFY(load(withStock));
        // Starts after loading, so the comparison covers what stockLog writes and nothing from the
        // page's start.
        TourLines log;
        stockLog(driver(), QStringLiteral("before"));
        QCOMPARE(log.lines(), QStringList{line});
    }

    void historyLine_data()
    {
        QTest::addColumn<bool>("withBoard");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QStringList>("lines");
        // Without the board no line is expected at all, unlike the stock line, which is written
        // with zeros.
        QTest::newRow("no board") << false << QStringList{"o-1"} << true << QStringList{};
        QTest::newRow("empty history") << true << QStringList{} << false
                                       << QStringList{"[tour] history x: 0 orders (0 distinct), more=no, first=-"};
        // The repeated o-b counts in the 3 but once in the 2, and "first" is the entry at the
        // front, not the smallest id.
        QTest::newRow("an order twice") << true << QStringList{"o-b", "o-a", "o-b"} << true
                                        << QStringList{"[tour] history x: 3 orders (2 distinct), more=yes, first=o-b"};
    }
    void historyLine()
    {
        QFETCH(bool, withBoard);
        QFETCH(QStringList, ids);
        QFETCH(bool, more);
        QFETCH(QStringList, lines);
        QVERIFY(load(false));
        QQuickItem *board = named("ordersScreen");
        board->setProperty("history", orders(ids));
        board->setProperty("morePages", more);
        // The driver finds the board by object name, so emptying the name makes it missing while
        // the item itself lives on. This comes last because named() could not find it afterwards
        // either.
        if (!withBoard)
            board->setObjectName(QString());
        TourLines log;
        historyLog(driver(), QStringLiteral("x"));
        QCOMPARE(log.lines(), lines);
    }

    void searchTerm_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("term");
        const QStringList five{"o-1", "o-2", "o-3", "o-4", "o-5"};
        // The term is the last six characters of the sixth id in capitals: o-6f2a9b1e4c7d0a0c ends
        // in 7d0a0c and gives 7D0A0C. An id shorter than six is used whole, and with fewer than
        // six orders the term is empty.
        QTest::newRow("sixth order") << (five + QStringList{"o-6f2a9b1e4c7d0a0c", "o-7"}) << QStringLiteral("7D0A0C");
        QTest::newRow("short id") << (five + QStringList{"ab1"}) << QStringLiteral("AB1");
        QTest::newRow("five orders") << five << QString();
        QTest::newRow("none") << QStringList{} << QString();
    }
    void searchTerm()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, term);
        QCOMPARE(historySearchTerm(orders(ids)), term);
    }

    // The receipt opened from the shopping list, its first line unticked and the rest saved; the
    // list's figures as the window laid it out ("-" without the list).
    void stockPhase_data()
    {
        QTest::addColumn<int>("toBuy");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("chosen");
        // A line takes 64, so six make a content of 384, more than the 360 the list is high, and
        // it has to scroll; three make 192 and fit. One line is unticked, so 5 of the 6 stay
        // chosen.
        QTest::newRow("six lines scroll") << 6 << true << QStringLiteral("rows: 6, list height 360 of content 384") << 5;
        QTest::newRow("three lines fit") << 3 << true << QStringLiteral("rows: 3, list height 192 of content 192") << 2;
        QTest::newRow("nothing to buy") << 0 << true << QStringLiteral("rows: 0, list height 0 of content 0") << 0;
        // The figures turn to dashes, yet 5 lines are still chosen: the choice is made on the
        // receipt, not through the list on screen.
        QTest::newRow("no list") << 6 << false << QStringLiteral("rows: -, list height - of content -") << 5;
    }
    void stockPhase()
    {
        QFETCH(int, toBuy);
        QFETCH(bool, withList);
        QFETCH(QString, form);
        QFETCH(int, chosen);
        // Independent of the number of lines on the receipt, which comes from the page's toBuy.
        // Saving does not change this fake, so the lines before and after carry the same figures.
        m_stock.items = {ingredient(5, 1)};
        QVERIFY(load(true));
        QQuickItem *page = named("stockScreen");
        page->setProperty("toBuy", toBuy);
        if (!withList)
            named("receiveList")->setObjectName(QString());
        const auto steps = std::make_shared<QList<TourStep>>();
        appendBatchStockPhase(steps, driver());
        // Checked before running, since runAll empties the list.
        QCOMPARE(steps->size(), 12);

        TourLines log;
        runAll(steps);
        const QString stock = QStringLiteral("stock %1: 1 ingredients, 1 to buy, total quantity 5.0");
        QCOMPARE(log.lines(), (QStringList{"[tour] " + stock.arg("before"), "[tour] receive form " + form,
                                           QStringLiteral("[tour] receive: %1 line(s) chosen").arg(chosen),
                                           "[tour] " + stock.arg("after")}));
        // The shopping dialog is closed before the receipt opens; the exact list also rules out
        // any further call the page records.
        QCOMPARE(TourDriver::read(page, "calls").toStringList(),
                 (QStringList{"showShopping", "closeDialogs", "showReceive"}));
        // Saved even when nothing is chosen; the first line left out, in place in the entries.
        QObject *receipt = page->property("receive").value<QObject *>();
        QStringList saved;
        for (int i = 1; i < toBuy; ++i)
            saved.append(QStringLiteral("ing-%1").arg(i));
        QCOMPARE(TourDriver::read(receipt, "saved").toStringList(), saved);
        const QVariantList entries = TourDriver::readList(receipt, "entries");
        // Unticking must not remove the entry: the receipt keeps as many entries as there were
        // lines to buy.
        QCOMPARE(entries.size(), toBuy);
        if (toBuy > 0)
            QCOMPARE(entries.constFirst().toMap().value(QStringLiteral("on")).toBool(), false);
        QVERIFY(QFile::exists(m_out.filePath(QStringLiteral("b24-receive-form-dark.png"))));
    }

    // The whole history phase on a board that answers nothing: its filter and page, the search
    // texts in order, the term taken from the sixth order after "Load more", a line per step.
    void historyPhase_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("term");
        // The sixth id ends in ab12cd, hence the term AB12CD. With five orders there is no sixth,
        // and the phase goes on with an empty term.
        QTest::newRow("seven orders") << QStringList{"o-1", "o-2", "o-3", "o-4", "o-5", "o-9e41b9d2c8ab12cd", "o-7"}
                                      << QStringLiteral("AB12CD");
        QTest::newRow("five orders") << QStringList{"o-1", "o-2", "o-3", "o-4", "o-5"} << QString();
    }
    void historyPhase()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, term);
        QVERIFY(load(false));
        QQuickItem *board = named("ordersScreen");
        board->setProperty("history", orders(ids));
        const auto steps = std::make_shared<QList<TourStep>>();
        // Shared with the steps, which fill it as they run, so its value means something only
        // after runAll.
        const auto searchTerm = std::make_shared<QString>();
        appendBatchHistoryPhase(steps, driver(), searchTerm);
        QCOMPARE(steps->size(), 14);

        TourLines log;
        runAll(steps);
        QCOMPARE(*searchTerm, term);
        QCOMPARE(TourDriver::read(board, "calls").toStringList(), (QStringList{"setFilter All", "loadMore"}));
        // The number is typed behind "# ", so an empty term still types those two characters. The
        // last, empty text is the search being cleared.
        QCOMPARE(TourDriver::read(named("ordersSearch"), "texts").toStringList(),
                 (QStringList{"# " + term, "0661 21 00 00", "pizza", ""}));
        // Both texts go in during one pass, so the "%1" put in for the tag is left standing as a
        // marker to fill per line. The board answers nothing, so the count stays the same after
        // every search.
        const QString line = QStringLiteral("[tour] history %1: %2 orders (%2 distinct), more=no, first=o-1")
                                 .arg(QStringLiteral("%1"), QString::number(ids.size()));
        QStringList expected;
        for (const char *tag : {"All, first page", "after Load more"})
            expected.append(line.arg(QLatin1String(tag)));
        // Comes between the two groups because the term is logged once the second page has been
        // asked for and before the first search.
        expected.append("[tour] search #" + term);
        for (const char *tag : {"search by number", "search by phone 0661 21 00 00", "search 'pizza'", "query cleared"})
            expected.append(line.arg(QLatin1String(tag)));
        QCOMPARE(log.lines(), expected);
        // The pattern keeps out the b24 shot, which the stock phase saves into the same folder.
        // Sorting by name gives a fixed order to compare with.
        const QStringList shots = QDir(m_out.path()).entryList({QStringLiteral("b3*.png")}, QDir::Files, QDir::Name);
        QCOMPARE(shots, (QStringList{"b30-history.png", "b31-history-more.png", "b32-search-number.png",
                                     "b33-search-number-ar.png", "b34-search-phone.png", "b35-search-nomatch.png"}));
    }
};

QTEST_MAIN(TourBatchLogsTest)
#include "tst_tourbatchlogs.moc"
