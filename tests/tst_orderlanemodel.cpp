#include "orderlanemodel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

// Orders are written as words "id:status:source:created:confirmed": status P, C (Preparing), R;
// source c (counter), o (online), p (phone); times in minutes after 10:00, "x" unreadable, "-"
// none. "a:P:c:5:5" is a counter order created and confirmed at 10:05. A word may end in "@name"
// to give the order a customer name (a change that leaves its place alone).
namespace {

QVariant timeOf(const QString &minutes)
{
    if (minutes == QLatin1String("-"))
        return {};
    if (minutes == QLatin1String("x"))
        return QStringLiteral("soon");
    return QStringLiteral("2026-03-02T10:%1:00.000Z").arg(minutes.toInt(), 2, 10, QLatin1Char('0'));
}

QVariantList ordersOf(const QString &words)
{
    static const QHash<QString, QString> statuses{ { "P", "Pending" }, { "C", "Preparing" }, { "R", "Ready" } };
    static const QHash<QString, QString> sources{ { "c", "counter" }, { "o", "online" }, { "p", "phone" } };
    QVariantList out;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList named = word.split(QLatin1Char('@'));
        const QStringList parts = named[0].split(QLatin1Char(':'));
        QVariantMap order{ { "_id", parts[0] }, { "status", statuses.value(parts[1]) },
                           { "source", sources.value(parts[2]) }, { "items", QVariantList{ QVariantMap{ { "itemName", "Tacos" } } } } };
        const QVariant created = timeOf(parts[3]);
        if (created.isValid())
            order.insert("createdAt", created);
        const QVariant confirmed = timeOf(parts.value(4, "-"));
        if (confirmed.isValid())
            order.insert("confirmedAt", confirmed);
        if (named.size() > 1)
            order.insert("customerName", named[1]);
        out.append(order);
    }
    return out;
}

QString idsOf(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i)
        ids << model.index(i, 0).data(KeyedListModel::ItemRole).toMap().value("_id").toString();
    return ids.join(QLatin1Char(' '));
}

} // namespace

class TestOrderLaneModel : public QObject
{
    Q_OBJECT

private slots:
    void orders_data();
    void orders();
    void inPlace_data();
    void inPlace();
    void narrowedInPlace();
    void anyListModel();
    void counts_data();
    void counts();
    void heldStep_data();
    void heldStep();
    void heldStepAfresh();
    void heldStepsSideBySide_data();
    void heldStepsSideBySide();
};

void TestOrderLaneModel::orders_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("shown");

    const int kitchen = OrderLaneModel::KitchenOrder;
    QTest::newRow("source order, one status")
        << "a:P:c:9:9 b:C:c:8:8 c:P:c:7:7 d:R:c:6:6" << QStringList{ "Pending" } << int(OrderLaneModel::SourceOrder)
        << "a c";
    QTest::newRow("source order, every status")
        << "a:P:c:9:9 b:C:c:8:8 c:P:c:7:7" << QStringList{} << int(OrderLaneModel::SourceOrder) << "a b c";
    QTest::newRow("reversed, two statuses")
        << "a:P:o:9:- b:R:c:8:8 c:C:c:7:7 d:P:c:6:6" << QStringList{ "Pending", "Preparing" }
        << int(OrderLaneModel::Reversed) << "d c a";
    QTest::newRow("kitchen: by clock start, the oldest first")
        << "a:P:c:9:9 b:P:c:3:3 c:P:p:6:6" << QStringList{ "Pending" } << kitchen << "b c a";
    // A confirmed website order starts at its call; a counter order at its creation, whatever
    // its confirmation says.
    QTest::newRow("kitchen: a website order's clock starts at its call")
        << "web:P:o:1:8 counter:P:c:5:2 phone:P:p:6:0" << QStringList{ "Pending" } << kitchen << "counter phone web";
    QTest::newRow("kitchen: orders waiting for their call last, by arrival")
        << "w-new:P:o:7:- a:P:c:9:9 w-old:P:o:1:- b:P:c:8:8" << QStringList{ "Pending" } << kitchen
        << "b a w-old w-new";
    QTest::newRow("kitchen: a missing source is a website order")
        << "a:P:c:5:5 b:P::1:- c:P:c:6:6" << QStringList{ "Pending" } << kitchen << "a c b";
    QTest::newRow("kitchen: equal times by _id")
        << "b:C:c:5:5 c:C:c:5:5 a:C:c:5:5" << QStringList{ "Preparing" } << kitchen << "a b c";
    QTest::newRow("kitchen: unreadable and missing times after readable ones, by _id")
        << "z:C:c:x:x m:C:c:9:9 y:C:c:-:- b:C:c:x:x" << QStringList{ "Preparing" } << kitchen << "m b y z";
    QTest::newRow("kitchen: waiting orders with unreadable times after the readable waiting ones")
        << "w2:P:o:x:- w1:P:o:4:- a:P:c:x:x" << QStringList{ "Pending" } << kitchen << "a w1 w2";
    QTest::newRow("kitchen: an online order in Ready waits for nothing")
        << "r1:R:o:5:- r2:R:c:3:3" << QStringList{ "Ready" } << kitchen << "r2 r1";
    QTest::newRow("no order matches") << "a:P:c:1:1" << QStringList{ "Ready" } << kitchen << "";
}

void TestOrderLaneModel::orders()
{
    QFETCH(QString, source);
    QFETCH(QStringList, statuses);
    QFETCH(int, order);
    QFETCH(QString, shown);

    KeyedListModel live;
    live.setValues(ordersOf(source));
    OrderLaneModel lane;
    QAbstractItemModelTester tester(&lane, QAbstractItemModelTester::FailureReportingMode::QtTest);
    lane.setStatuses(statuses);
    lane.setOrder(OrderLaneModel::SortOrder(order));
    lane.setSource(&live);
    QCOMPARE(idsOf(lane), shown);
    QCOMPARE(lane.count(), shown.isEmpty() ? 0 : int(shown.split(QLatin1Char(' ')).size()));
    // The list and the rows say the same.
    QStringList fromValues;
    for (const QVariant &value : lane.values())
        fromValues << value.toMap().value("_id").toString();
    QCOMPARE(fromValues.join(QLatin1Char(' ')), shown);

    // Built in another order (the properties set after the source), the lane is the same.
    OrderLaneModel late;
    late.setSource(&live);
    late.setOrder(OrderLaneModel::SortOrder(order));
    late.setStatuses(statuses);
    QCOMPARE(idsOf(late), shown);
}

// Each change of the live list reaches the kitchen's New lane by key: a row that changes place is
// moved (its persistent index follows it), a row whose order goes elsewhere is removed, a new one
// inserted, a changed record changed in place.
void TestOrderLaneModel::inPlace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("changes");

    // Signals counted: a run of rows goes in or out with one.
    const QString start = "a:P:c:1:1 b:P:c:3:3 w:P:o:0:- c:P:c:5:5 d:C:c:0:0";
    QTest::newRow("the same list again") << start << start << "a b c w" << 0 << 0 << 0 << 0;
    QTest::newRow("the live list reordered") << start << "d:C:c:0:0 c:P:c:5:5 w:P:o:0:- b:P:c:3:3 a:P:c:1:1"
                                             << "a b c w" << 0 << 0 << 0 << 0;
    QTest::newRow("a name changes, not the place") << start << "a:P:c:1:1 b:P:c:3:3@Nadia w:P:o:0:- c:P:c:5:5 d:C:c:0:0"
                                                   << "a b c w" << 0 << 0 << 0 << 1;
    QTest::newRow("confirmed by phone: moves up") << start << "a:P:c:1:1 b:P:c:3:3 w:P:o:0:2 c:P:c:5:5 d:C:c:0:0"
                                                  << "a w b c" << 0 << 0 << 1 << 1;
    QTest::newRow("started: leaves the lane") << start << "a:C:c:1:1 b:P:c:3:3 w:P:o:0:- c:P:c:5:5 d:C:c:0:0"
                                              << "b c w" << 0 << 1 << 0 << 0;
    QTest::newRow("taken back: comes into the lane") << start << "a:P:c:1:1 b:P:c:3:3 w:P:o:0:- c:P:c:5:5 d:P:c:0:0"
                                                     << "d a b c w" << 1 << 0 << 0 << 0;
    QTest::newRow("a new order") << start << "n:P:c:9:9 " + start << "a b c n w" << 1 << 0 << 0 << 0;
    QTest::newRow("all gone") << start << "" << "" << 0 << 1 << 0 << 0;
}

void TestOrderLaneModel::inPlace()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    QFETCH(int, inserts);
    QFETCH(int, removes);
    QFETCH(int, moves);
    QFETCH(int, changes);

    KeyedListModel live;
    live.setValues(ordersOf(before));
    OrderLaneModel lane;
    lane.setStatuses({ "Pending" });
    lane.setOrder(OrderLaneModel::KitchenOrder);
    lane.setSource(&live);
    QAbstractItemModelTester tester(&lane, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<QPersistentModelIndex> held;
    for (int i = 0; i < lane.rowCount(); ++i)
        held << QPersistentModelIndex(lane.index(i, 0));
    const QStringList heldIds = idsOf(lane).split(QLatin1Char(' '));
    QSignalSpy inserted(&lane, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&lane, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&lane, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&lane, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&lane, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&lane, &QAbstractItemModel::layoutChanged);

    live.setValues(ordersOf(after));
    QCOMPARE(idsOf(lane), shown);
    QCOMPARE(inserted.size(), inserts);
    QCOMPARE(removed.size(), removes);
    QCOMPARE(moved.size(), moves);
    QCOMPARE(changed.size(), changes);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(layout.size(), 0);
    // Every row still in the lane is the row it was, wherever it went.
    for (int i = 0; i < held.size(); ++i) {
        if (!held[i].isValid())
            continue;
        QCOMPARE(held[i].data(KeyedListModel::KeyRole).toString(), heldIds[i]);
        QVERIFY(shown.split(QLatin1Char(' ')).contains(heldIds[i]));
    }
}

// Another status to keep keeps the rows of the orders that stay.
void TestOrderLaneModel::narrowedInPlace()
{
    KeyedListModel live;
    live.setValues(ordersOf("a:P:c:1:1 b:C:c:2:2 c:P:c:3:3 d:R:c:0:0"));
    OrderLaneModel lane;
    QAbstractItemModelTester tester(&lane, QAbstractItemModelTester::FailureReportingMode::QtTest);
    lane.setSource(&live);
    QCOMPARE(idsOf(lane), QStringLiteral("a b c d"));
    const QPersistentModelIndex c(lane.index(2, 0));
    QSignalSpy reset(&lane, &QAbstractItemModel::modelReset);
    lane.setStatuses({ "Pending" });
    QCOMPARE(idsOf(lane), QStringLiteral("a c"));
    QCOMPARE(c.row(), 1);
    lane.setStatuses({});
    QCOMPARE(idsOf(lane), QStringLiteral("a b c d"));
    QCOMPARE(c.row(), 2);
    QCOMPARE(reset.size(), 0);
}

// A source that is not a keyed list: the lane follows each of its row signals.
void TestOrderLaneModel::anyListModel()
{
    QStandardItemModel source;
    source.setItemRoleNames({ { Qt::UserRole + 7, "item" }, { Qt::UserRole + 8, "key" } });
    const auto add = [&source](const QVariant &order, int row) {
        auto *item = new QStandardItem;
        item->setData(order, Qt::UserRole + 7);
        item->setData(order.toMap().value("_id"), Qt::UserRole + 8);
        source.insertRow(row, item);
    };
    const QVariantList orders = ordersOf("a:R:c:5:5 b:R:c:2:2 c:C:c:1:1");
    for (int i = 0; i < orders.size(); ++i)
        add(orders[i], i);
    OrderLaneModel lane;
    QAbstractItemModelTester tester(&lane, QAbstractItemModelTester::FailureReportingMode::QtTest);
    lane.setStatuses({ "Ready" });
    lane.setOrder(OrderLaneModel::KitchenOrder);
    lane.setSource(&source);
    QCOMPARE(idsOf(lane), QStringLiteral("b a"));

    add(ordersOf("n:R:c:0:0").first(), 0);
    QCOMPARE(idsOf(lane), QStringLiteral("n b a"));
    source.item(3)->setData(ordersOf("c:R:c:1:1").first(), Qt::UserRole + 7);
    QCOMPARE(idsOf(lane), QStringLiteral("n c b a"));
    source.removeRow(1);
    QCOMPARE(idsOf(lane), QStringLiteral("n c b"));
    source.clear();
    QCOMPARE(lane.count(), 0);
}

// Where an order counts while its step waits for the store's answer: each list of the board (every
// live order, and one lane per status), made before the step, counts the cards it shows, the order
// where its card stands. Counts are written "all P C R". Offline nothing waits: the step counts at
// once where it leads.
void TestOrderLaneModel::counts_data()
{
    QTest::addColumn<QString>("stepped");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("live");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("after");

    const QString board = "a:R:c:5:5 b:R:c:4:4 c:P:c:3:3 d:C:c:2:2 e:P:c:1:1";
    QTest::newRow("picked up, made") << "b" << "Completed" << "a:R:c:5:5 c:P:c:3:3 d:C:c:2:2 e:P:c:1:1" << true
                                     << "5 2 1 2" << "a:R:c:5:5 c:P:c:3:3 d:C:c:2:2 e:P:c:1:1" << "4 2 1 1";
    QTest::newRow("picked up, refused") << "b" << "Completed" << "a:R:c:5:5 c:P:c:3:3 d:C:c:2:2 e:P:c:1:1" << true
                                        << "5 2 1 2" << board << "5 2 1 2";
    // Started: its card stands in the Pending lane, as it was, and shows the step in every other.
    QTest::newRow("started, made") << "c" << "Preparing" << "a:R:c:5:5 b:R:c:4:4 c:C:c:3:3 d:C:c:2:2 e:P:c:1:1"
                                   << true << "5 2 2 2" << "a:R:c:5:5 b:R:c:4:4 c:C:c:3:3 d:C:c:2:2 e:P:c:1:1"
                                   << "5 1 2 2";
    QTest::newRow("started, refused") << "c" << "Preparing" << "a:R:c:5:5 b:R:c:4:4 c:C:c:3:3 d:C:c:2:2 e:P:c:1:1"
                                      << true << "5 2 2 2" << board << "5 2 1 2";
    QTest::newRow("cancelled, made") << "e" << "Cancelled" << "a:R:c:5:5 b:R:c:4:4 c:P:c:3:3 d:C:c:2:2" << true
                                     << "5 2 1 2" << "a:R:c:5:5 b:R:c:4:4 c:P:c:3:3 d:C:c:2:2" << "4 1 1 2";
    QTest::newRow("offline, picked up") << "b" << "Completed" << "a:R:c:5:5 c:P:c:3:3 d:C:c:2:2 e:P:c:1:1" << false
                                        << "4 2 1 1" << "a:R:c:5:5 c:P:c:3:3 d:C:c:2:2 e:P:c:1:1" << "4 2 1 1";
    QTest::newRow("offline, started") << "c" << "Preparing" << "a:R:c:5:5 b:R:c:4:4 c:C:c:3:3 d:C:c:2:2 e:P:c:1:1"
                                      << false << "5 1 2 2" << "a:R:c:5:5 b:R:c:4:4 c:C:c:3:3 d:C:c:2:2 e:P:c:1:1"
                                      << "5 1 2 2";
}

void TestOrderLaneModel::counts()
{
    QFETCH(QString, stepped);
    QFETCH(QString, step);
    QFETCH(QString, live);
    QFETCH(bool, online);
    QFETCH(QString, waiting);
    QFETCH(QString, answered);
    QFETCH(QString, after);

    KeyedListModel source;
    source.setValues(ordersOf("a:R:c:5:5 b:R:c:4:4 c:P:c:3:3 d:C:c:2:2 e:P:c:1:1"));
    OrderLaneModel all;
    OrderLaneModel pending;
    pending.setStatuses({ "Pending" });
    OrderLaneModel preparing;
    preparing.setStatuses({ "Preparing" });
    OrderLaneModel ready;
    ready.setStatuses({ "Ready" });
    const QList<OrderLaneModel *> lanes{ &all, &pending, &preparing, &ready };
    const auto counts = [&] {
        QStringList out;
        for (OrderLaneModel *lane : lanes)
            out << QString::number(lane->count());
        return out.join(QLatin1Char(' '));
    };
    for (OrderLaneModel *lane : lanes)
        lane->setSource(&source);
    QCOMPARE(counts(), QStringLiteral("5 2 1 2"));

    // The queue changes first, the live list follows in the same turn.
    for (OrderLaneModel *lane : lanes)
        lane->setWaiting(online ? QVariantMap{ { stepped, step } } : QVariantMap{});
    source.setValues(ordersOf(live));
    QCoreApplication::processEvents();
    QCOMPARE(counts(), waiting);

    for (OrderLaneModel *lane : lanes)
        lane->setWaiting({});
    source.setValues(ordersOf(answered));
    QCoreApplication::processEvents();
    QCOMPARE(counts(), after);
}

// A row whose order leaves the lane by a step that waits for the store's answer stays where it
// stood, as it was, until the answer: refused, the row was never removed; made, the row goes then.
// The queue changes first (`waiting`), the live list follows in the same turn, as the live orders
// model has them; the answer's change of `waiting` is followed once the turn is over.
void TestOrderLaneModel::heldStep_data()
{
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QString>("start");
    // The order stepped, the status its step sets and the live list with the step.
    QTest::addColumn<QString>("stepped");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("live");
    // The lane while the step waits, and whether the stepped row is held there.
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<bool>("held");
    // The live list after the store's answer, the lane then, and the rows inserted and removed in all.
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("removes");

    const QString board = "a:R:c:4:4 b:R:c:3:3 c:P:c:2:2 d:R:c:1:1";
    const QString withoutB = "a:R:c:4:4 c:P:c:2:2 d:R:c:1:1";
    QTest::newRow("picked up, refused") << "" << board << "b" << "Completed" << withoutB
                                        << "a b c d" << true << board << "a b c d" << 0 << 0;
    QTest::newRow("picked up, made") << "" << board << "b" << "Completed" << withoutB
                                     << "a b c d" << true << withoutB << "a c d" << 0 << 1;
    QTest::newRow("the last picked up, refused") << "" << board << "d" << "Completed" << "a:R:c:4:4 b:R:c:3:3 c:P:c:2:2"
                                                 << "a b c d" << true << board << "a b c d" << 0 << 0;
    QTest::newRow("the first picked up, refused") << "" << board << "a" << "Completed" << "b:R:c:3:3 c:P:c:2:2 d:R:c:1:1"
                                                  << "a b c d" << true << board << "a b c d" << 0 << 0;
    QTest::newRow("a new order above while it waits") << "" << board << "b" << "Completed" << "n:P:c:9:9 " + withoutB
                                                      << "n a b c d" << true << "n:P:c:9:9 " + board << "n a b c d"
                                                      << 1 << 0;
    QTest::newRow("the row before it leaves while it waits") << "" << board << "b" << "Completed" << "c:P:c:2:2 d:R:c:1:1"
                                                             << "b c d" << true << "b:R:c:3:3 c:P:c:2:2 d:R:c:1:1"
                                                             << "b c d" << 0 << 1;
    const QString pending = "a:P:c:4:4 b:P:c:3:3 c:C:c:2:2";
    const QString started = "a:P:c:4:4 b:C:c:3:3 c:C:c:2:2";
    QTest::newRow("started in the Pending lane, refused") << "Pending" << pending << "b" << "Preparing" << started
                                                          << "a b" << true << pending << "a b" << 0 << 0;
    QTest::newRow("started in the Pending lane, made") << "Pending" << pending << "b" << "Preparing" << started
                                                       << "a b" << true << started << "a" << 0 << 1;
    QTest::newRow("started, stays in the lane: not held") << "" << board << "c" << "Preparing"
                                                          << "a:R:c:4:4 b:R:c:3:3 c:C:c:2:2 d:R:c:1:1" << "a b c d"
                                                          << false << board << "a b c d" << 0 << 0;
}

void TestOrderLaneModel::heldStep()
{
    QFETCH(QString, statuses);
    QFETCH(QString, start);
    QFETCH(QString, stepped);
    QFETCH(QString, step);
    QFETCH(QString, live);
    QFETCH(QString, waiting);
    QFETCH(bool, held);
    QFETCH(QString, answered);
    QFETCH(QString, after);
    QFETCH(int, inserts);
    QFETCH(int, removes);

    KeyedListModel source;
    source.setValues(ordersOf(start));
    OrderLaneModel lane;
    lane.setStatuses(statuses.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    lane.setSource(&source);
    QAbstractItemModelTester tester(&lane, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QVariantMap before = lane.get(lane.indexOf(stepped));
    const QPersistentModelIndex row(lane.index(lane.indexOf(stepped), 0));
    QSignalSpy inserted(&lane, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&lane, &QAbstractItemModel::rowsRemoved);

    lane.setWaiting({ { stepped, step } });
    source.setValues(ordersOf(live));
    QCoreApplication::processEvents();
    QCOMPARE(idsOf(lane), waiting);
    QVERIFY(row.isValid());
    // Held, the row shows the order as it stood, marked with the step; kept in the lane by the
    // step itself, it shows the step.
    QVariantMap expected = before;
    if (held)
        expected.insert("heldStep", step);
    else
        expected.insert("status", step);
    QCOMPARE(lane.get(row.row()), expected);

    lane.setWaiting({});
    source.setValues(ordersOf(answered));
    QCoreApplication::processEvents();
    QCOMPARE(idsOf(lane), after);
    QCOMPARE(inserted.size(), inserts);
    QCOMPARE(removed.size(), removes);
    for (int i = 0; i < lane.rowCount(); ++i)
        QVERIFY(!lane.get(i).contains("heldStep"));
    if (after.split(QLatin1Char(' ')).contains(stepped)) {
        QVERIFY(row.isValid());
        QCOMPARE(lane.get(row.row()), before);
    }
}

// Another list of statuses, order or source lists the lane afresh: a row held goes.
void TestOrderLaneModel::heldStepAfresh()
{
    KeyedListModel source;
    source.setValues(ordersOf("a:R:c:4:4 b:R:c:3:3"));
    OrderLaneModel lane;
    lane.setSource(&source);
    lane.setWaiting({ { "b", "Completed" } });
    source.setValues(ordersOf("a:R:c:4:4"));
    QCOMPARE(idsOf(lane), QStringLiteral("a b"));
    lane.setStatuses({ "Ready" });
    QCOMPARE(idsOf(lane), QStringLiteral("a"));
}

// Two cards side by side both stepped off the lane before the store answers either: each stays
// where it stood, the second after the first, and no row moves; the answers come in either order,
// refused or made, and each one lets go of its own row only.
void TestOrderLaneModel::heldStepsSideBySide_data()
{
    QTest::addColumn<QString>("first");     // the order whose step is answered first
    QTest::addColumn<bool>("firstMade");
    QTest::addColumn<bool>("secondMade");   // (the step of the other order)
    QTest::addColumn<QString>("between");   // the lane after the first answer
    QTest::addColumn<QString>("after");     // and after both

    QTest::newRow("b refused, then c made") << "b" << false << true << "a b c d" << "a b d";
    QTest::newRow("b made, then c refused") << "b" << true << false << "a c d" << "a c d";
    QTest::newRow("c refused, then b made") << "c" << false << true << "a b c d" << "a c d";
    QTest::newRow("c made, then b refused") << "c" << true << false << "a b d" << "a b d";
    QTest::newRow("both refused, b first") << "b" << false << false << "a b c d" << "a b c d";
    QTest::newRow("both made, c first") << "c" << true << true << "a b d" << "a d";
}

void TestOrderLaneModel::heldStepsSideBySide()
{
    QFETCH(QString, first);
    QFETCH(bool, firstMade);
    QFETCH(bool, secondMade);
    QFETCH(QString, between);
    QFETCH(QString, after);

    // The live list runs newest first; each word is an order and whether it is still listed.
    const auto live = [](const QStringList &gone) {
        QStringList words;
        for (const QString &word : QStringList{ "a:R:c:4:4", "b:R:c:3:3", "c:R:c:2:2", "d:R:c:1:1" }) {
            if (!gone.contains(word.left(1)))
                words << word;
        }
        return ordersOf(words.join(QLatin1Char(' ')));
    };
    KeyedListModel source;
    source.setValues(live({}));
    OrderLaneModel lane;
    lane.setSource(&source);
    QAbstractItemModelTester tester(&lane, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QVariantMap b = lane.get(1);
    const QVariantMap c = lane.get(2);
    QSignalSpy inserted(&lane, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&lane, &QAbstractItemModel::rowsMoved);

    // Picked up one after the other, as the queue and the live list have them.
    lane.setWaiting({ { "b", "Completed" } });
    source.setValues(live({ "b" }));
    QCoreApplication::processEvents();
    lane.setWaiting({ { "b", "Completed" }, { "c", "Completed" } });
    source.setValues(live({ "b", "c" }));
    QCoreApplication::processEvents();
    QCOMPARE(idsOf(lane), QStringLiteral("a b c d"));
    QCOMPARE(lane.get(1).value("heldStep").toString(), QStringLiteral("Completed"));
    QCOMPARE(lane.get(2).value("heldStep").toString(), QStringLiteral("Completed"));
    QCOMPARE(moved.size(), 0);
    // A poll while both wait changes nothing.
    source.setValues(live({ "b", "c" }));
    QCoreApplication::processEvents();
    QCOMPARE(idsOf(lane), QStringLiteral("a b c d"));

    const QString second = first == QLatin1String("b") ? QStringLiteral("c") : QStringLiteral("b");
    QStringList gone{ "b", "c" };
    // The first answer: refused, its order is listed again as it was; made, it stays off the list.
    lane.setWaiting({ { second, "Completed" } });
    if (!firstMade)
        gone.removeAll(first);
    source.setValues(live(gone));
    QCoreApplication::processEvents();
    QCOMPARE(idsOf(lane), between);
    QCOMPARE(lane.get(lane.indexOf(second)).value("heldStep").toString(), QStringLiteral("Completed"));

    lane.setWaiting({});
    if (!secondMade)
        gone.removeAll(second);
    source.setValues(live(gone));
    QCoreApplication::processEvents();
    QCOMPARE(idsOf(lane), after);
    // No row came or moved at any time; a refused order's row shows it as it was.
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(moved.size(), 0);
    if (lane.indexOf("b") >= 0)
        QCOMPARE(lane.get(lane.indexOf("b")), b);
    if (lane.indexOf("c") >= 0)
        QCOMPARE(lane.get(lane.indexOf("c")), c);
}

QTEST_GUILESS_MAIN(TestOrderLaneModel)
#include "tst_orderlanemodel.moc"
