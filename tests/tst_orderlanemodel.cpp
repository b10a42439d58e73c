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
    void statusCounts();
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

void TestOrderLaneModel::statusCounts()
{
    KeyedListModel live;
    live.setValues(ordersOf("a:P:c:1:1 b:C:c:2:2 c:P:o:3:- d:R:c:0:0"));
    OrderLaneModel lane;
    lane.setStatuses({ "Ready" });
    lane.setSource(&live);
    const QVariantMap first{ { "Pending", 2 }, { "Preparing", 1 }, { "Ready", 1 } };
    QCOMPARE(lane.statusCounts(), first);
    QSignalSpy spy(&lane, &OrderLaneModel::statusCountsChanged);
    live.setValues(ordersOf("a:P:c:1:1@Nadia b:C:c:2:2 c:P:o:3:- d:R:c:0:0"));
    QCOMPARE(spy.size(), 0);
    live.setValues(ordersOf("a:C:c:1:1 b:C:c:2:2 c:P:o:3:-"));
    QCOMPARE(spy.size(), 1);
    const QVariantMap second{ { "Pending", 1 }, { "Preparing", 2 } };
    QCOMPARE(lane.statusCounts(), second);
    QCOMPARE(lane.count(), 0);
}

QTEST_GUILESS_MAIN(TestOrderLaneModel)
#include "tst_orderlanemodel.moc"
