// The live orders model: how it lays the offline queue over the store's answers, what each answer
// tells of new and confirmed orders, and what one answer costs in reads of the queue.
// Runs with its own empty home (ctest does that), so the test store's queue starts empty.
#include "jsonlistreader.h"
#include "keyedlistmodel.h"
#include "liveorders.h"
#include "outbox.h"
#include "session.h"

#include <QDateTime>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <limits>
#include <memory>

// Checks the live orders logic at three depths. Tables of short JSON texts go first through the
// static merge alone and then, step by step, through a fresh LiveOrders for each row; in both, the
// outcome is flattened to text lines and compared with the row's. The last two tests build larger
// answers in code and look at cost: which maps and model rows an answer touches, and how often the
// queue is read. Only the queue test works on the engine's own Session and Orders, which
// initTestCase fetches once for the whole run and whose queue must start empty.
Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

// The number is padded to six digits, so orderId(7) is "o-000007" and ids sort as text in the same
// order as their numbers.
QString orderId(int i)
{
    return QStringLiteral("o-%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Order i is 45 s older than order i - 1, so the list is already newest first and the record at
// index i should land in row i of the model. Statuses go round by i % 3: order 0 is Pending, 1
// Preparing, 2 Ready, 3 Pending again. None is closed, so all of them count as live.
QJsonArray answer(int count)
{
    static const char *statuses[] = {"Pending", "Preparing", "Ready"};
    // The clock is read once for the whole list; reading it for each order would let the gaps
    // between the times drift.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{
            {"_id", orderId(i)},
            {"status", statuses[i % 3]},
            {"source", "counter"},
            {"createdBy", "Karim"},
            {"createdAt", QDateTime::fromMSecsSinceEpoch(now - qint64(i) * 45000, Qt::UTC).toString(Qt::ISODateWithMs)},
            {"items", QJsonArray{QJsonObject{{"itemName", "Tacos poulet"}, {"price", 600}, {"quantity", 1}}}},
        });
    }
    return list;
}

// Lists and records are written as JSON with single quotes; "@N" in a text stands for the time N
// minutes after 11:00 on a fixed day ("2026-12-14T11:NN:00.000Z").
QVariant json(const QString &text)
{
    QString body = text;
    // Each single quote is turned into a double one, so no text in the tables can hold an
    // apostrophe.
    body.replace(QLatin1Char('\''), QLatin1Char('"'));
    static const QRegularExpression minute(QStringLiteral("@(\\d+)"));
    QRegularExpressionMatch m;
    // Replaces one mark at a time and searches again from the start. The loop ends because the
    // text put in has no "@" of its own. The number is padded to two digits, so "@1" becomes 11:01
    // and "@45" becomes 11:45; numbers above 59 would give an unreadable time.
    while ((m = minute.match(body)).hasMatch())
        body.replace(m.capturedStart(), m.capturedLength(),
                     QStringLiteral("2026-12-14T11:%1:00.000Z").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')));
    QJsonParseError error;
    // The brackets make a one-element array of the text, and at(0) below takes the element out
    // again. A JSON document holds an array or an object at its top, so this lets a text be any
    // value, a bare null included.
    const QJsonDocument document = QJsonDocument::fromJson(("[" + body + "]").toUtf8(), &error);
    // A typing slip in a table aborts the whole run with the text at fault, rather than passing an
    // empty value on and letting a row succeed or fail for the wrong reason.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s (%s)", qPrintable(body), qPrintable(error.errorString()));
    return document.array().at(0).toVariant();
}

// An order of the live list as a line: id, status and the client's marks.
QString line(const QVariant &value)
{
    // The marks are added in a fixed order: local, unsynced, parked, name. Expected lines must
    // keep it, as in "o-3 Ready unsynced parked:Completed". A value that is no map gives a line of
    // one space, which matches no expected line.
    const QVariantMap order = value.toMap();
    QString text = order.value("_id").toString() + QLatin1Char(' ') + order.value("status").toString();
    if (order.value("local").toBool())
        text += QStringLiteral(" local");
    if (order.value("unsynced").toBool())
        text += QStringLiteral(" unsynced");
    // Tested by presence, unlike the two flags above, so a parked step with an empty status would
    // still show up in the line.
    if (order.contains("parkedStep"))
        text += QStringLiteral(" parked:") + order.value("parkedStep").toString();
    if (order.contains("customerName"))
        text += QStringLiteral(" name:") + order.value("customerName").toString();
    return text;
}

QStringList lines(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &order : list)
        out.append(line(order));
    return out;
}

// Reads through rowCount and get, so that comparing it with lines() of the active list tells
// whether the model holds the same orders in the same sequence.
QStringList modelLines(const KeyedListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(line(model.get(i)));
    return out;
}

// The poll number given to an answer when a test doesn't care which poll it came from. No poll can
// be numbered higher, so such an answer never counts as older than a learnt record.
constexpr quint64 kNewest = std::numeric_limits<quint64>::max();

} // namespace

// Holds what the tests share. The merge and answers tests don't touch these members; the queue
// test relies on all of them being set.
class LiveOrdersTest : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    // Declared after the engine and so destroyed before it, as an object the engine created should
    // be. The two plain pointers below are read from its properties and are not deleted here.
    std::unique_ptr<QObject> m_holder;
    Session *m_session = nullptr;
    QObject *m_orders = nullptr;

private slots:
    // Qt Test runs this once, before the other slots, and a failure here skips them all. A small
    // QML object with two properties is the way to the Session and Orders that QML code would see.
    void initTestCase()
    {
        // The module is looked up in the resources under this path; without it the import of Zanvo
        // in the probe may not be found.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent probe(&m_engine);
        probe.setData("import QtQml\nimport Zanvo\nQtObject { readonly property var session: Session; "
                      "readonly property var orders: Orders }",
                      QUrl(QStringLiteral("probe.qml")));
        // create() returns null when the QML text doesn't compile or an import fails, so the check
        // below prints the component's own errors.
        m_holder.reset(probe.create());
        QVERIFY2(m_holder, qPrintable(probe.errorString()));
        m_session = qvariant_cast<Session *>(m_holder->property("session"));
        m_orders = qvariant_cast<QObject *>(m_holder->property("orders"));
        // qvariant_cast gives null when a property holds another type, which would otherwise show
        // only as a crash in a later test.
        QVERIFY(m_session && m_orders);
        // The queue needs opening before the queue test can add to it. It must also be empty:
        // leftovers from an earlier run would add to the 320 rows counted there.
        m_session->outbox()->open(QStringLiteral("st-test"));
        QCOMPARE(m_session->outbox()->pendingCount(), 0);
    }

    // The overlays of a queue over a list, without the poll's bookkeeping: queued statuses (the
    // newest step wins), steps parked for permission, local counter orders, recalled copies.
    void merge_data()
    {
        // The first three columns are JSON texts for json(), the last the expected lines in
        // display order. merge() fetches them by these names, so a renamed column has to be
        // renamed there too.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("recalled");
        QTest::addColumn<QStringList>("active");
        // Shared by the first two rows. It holds two closed orders, two with the same time (o-a
        // and o-b at @30, listed in the wrong order on purpose of the tie), one without a time and
        // one whose time can't be read.
        const QString server = QStringLiteral(
            "[{'_id':'o-late','status':'Ready','createdAt':'@50'},"
            " {'_id':'o-b','status':'Pending','createdAt':'@30'},"
            " {'_id':'o-a','status':'Preparing','createdAt':'@30'},"
            " {'_id':'o-done','status':'Completed','createdAt':'@55'},"
            " {'_id':'o-gone','status':'Cancelled','createdAt':'@56'},"
            " {'_id':'o-stepped','status':'Ready','createdAt':'@40'},"
            " {'_id':'o-nodate','status':'Pending'},"
            " {'_id':'o-baddate','status':'Pending','createdAt':'later'},"
            " {'_id':'o-listed','status':'Preparing','createdAt':'@20'}]");
        // Nine records go in and seven come out, as o-done and o-gone are closed. At @30 o-a comes
        // before o-b by id, and o-baddate before o-nodate for the same reason.
        QTest::newRow("store's list alone: closed dropped, newest first, unreadable times last by id")
            << server << "[]" << "{}"
            << QStringList{"o-late Ready", "o-stepped Ready", "o-a Preparing", "o-b Pending", "o-listed Preparing",
                           "o-baddate Pending", "o-nodate Pending"};
        // The queued Completed takes o-late and o-stepped off the list, and the queued Cancelled
        // does the same to the second local order. o-back is known only from its recalled copy,
        // and the queued Pending is laid over the copy's Ready. o-listed is in the store's list,
        // so its Preparing wins over the recalled Ready and the order carries no mark.
        QTest::newRow("queued statuses, local orders and recalled copies")
            << server
            << "[{'kind':'orderStatus','orderId':'o-stepped','status':'Completed'},"
               " {'kind':'orderStatus','orderId':'o-late','status':'Completed'},"
               " {'kind':'orderStatus','orderId':'o-b','status':'Preparing'},"
               " {'kind':'orderStatus','orderId':'o-back','status':'Pending'},"
               " {'kind':'counterOrder','tempId':'local-0000000000000001','meta':{'createdAt':'@58'}},"
               " {'kind':'counterOrder','tempId':'local-0000000000000002','meta':{'createdAt':'@59'}},"
               " {'kind':'orderStatus','orderId':'local-0000000000000002','status':'Cancelled'}]"
            << "{'o-back':{'order':{'_id':'o-back','status':'Ready','createdAt':'@45'},'at':0},"
               " 'o-listed':{'order':{'_id':'o-listed','status':'Ready','createdAt':'@20'},'at':0}}"
            << QStringList{"local-0000000000000001 Pending local", "o-back Pending unsynced", "o-a Preparing",
                           "o-b Preparing unsynced", "o-listed Preparing", "o-baddate Pending", "o-nodate Pending"};
        // Two steps wait for the same order, the older one already on its way. The later one
        // decides, so Preparing never shows.
        QTest::newRow("the newest queued step wins")
            << "[{'_id':'o-1','status':'Pending','createdAt':'@1'}]"
            << "[{'kind':'orderStatus','orderId':'o-1','status':'Preparing','inFlight':true},"
               " {'kind':'orderStatus','orderId':'o-1','status':'Ready'}]"
            << "{}" << QStringList{"o-1 Ready unsynced"};
        // A parked Ready leaves o-1 at Preparing, and a parked Completed doesn't take o-3 off the
        // list; both only gain the mark. All four share one time, so they come out by id.
        QTest::newRow("parked steps mark their orders and override nothing")
            << "[{'_id':'o-1','status':'Preparing','createdAt':'@1'},{'_id':'o-2','status':'Pending','createdAt':'@1'},"
               " {'_id':'o-3','status':'Ready','createdAt':'@1'},{'_id':'o-4','status':'Pending','createdAt':'@1'}]"
            << "[{'kind':'orderStatus','orderId':'o-1','status':'Ready','parked':true},"
               " {'kind':'orderStatus','orderId':'o-2','status':'Preparing'},"
               " {'kind':'orderStatus','orderId':'o-3','status':'Completed','parked':true}]"
            << "{}"
            << QStringList{"o-1 Preparing parked:Ready", "o-2 Preparing unsynced", "o-3 Ready parked:Completed",
                           "o-4 Pending"};
        // A later step of an order goes out only after its parked step: laid over the store's status
        // meanwhile, it would show a status nobody else sees for as long as the permission lacks.
        // Steps of other orders, and a step queued before the parked one, still show.
        QTest::newRow("a step queued behind a parked step of its order lays nothing")
            << "[{'_id':'o-1','status':'Pending','createdAt':'@1'},{'_id':'o-2','status':'Pending','createdAt':'@2'},"
               " {'_id':'o-3','status':'Preparing','createdAt':'@3'}]"
            << "[{'kind':'orderStatus','orderId':'o-3','status':'Ready','inFlight':true},"
               " {'kind':'orderStatus','orderId':'o-1','status':'Preparing','parked':true},"
               " {'kind':'orderStatus','orderId':'o-2','status':'Preparing'},"
               " {'kind':'orderStatus','orderId':'o-1','status':'Ready'},"
               " {'kind':'orderStatus','orderId':'o-3','status':'Completed','parked':true},"
               " {'kind':'orderStatus','orderId':'o-3','status':'Cancelled'},"
               " {'kind':'orderStatus','orderId':'local-aaaa000000000009','status':'Preparing','parked':true},"
               " {'kind':'orderStatus','orderId':'local-aaaa000000000009','status':'Ready'},"
               " {'kind':'counterOrder','tempId':'local-aaaa000000000009','meta':{'createdAt':'@9'}}]"
            << "{}"
            << QStringList{"local-aaaa000000000009 Pending local parked:Preparing", "o-3 Ready unsynced parked:Completed",
                           "o-2 Preparing unsynced", "o-1 Pending parked:Preparing"};
        // The first order's meta carries an id, a status and a local flag of its own, and all
        // three lose to the queue's. The second has no meta, hence no time, and comes last; its
        // status was queued ahead of the order itself and still applies. A local order with a
        // queued status is marked local but not unsynced.
        QTest::newRow("a local order's fields come from its meta, its id and status from the queue")
            << "[]"
            << "[{'kind':'counterOrder','tempId':'local-aaaa000000000001',"
               "  'meta':{'customerName':'Rania','createdAt':'@0','_id':'x','status':'Ready','local':false}},"
               " {'kind':'orderStatus','orderId':'local-aaaa000000000002','status':'Preparing'},"
               " {'kind':'counterOrder','tempId':'local-aaaa000000000002'},"
               " {'kind':'orderStatus','orderId':'local-aaaa000000000003','status':'Ready','parked':true},"
               " {'kind':'counterOrder','tempId':'local-aaaa000000000003','meta':{'createdAt':'@5'}}]"
            << "{}"
            << QStringList{"local-aaaa000000000003 Pending local parked:Ready",
                           "local-aaaa000000000001 Pending local name:Rania", "local-aaaa000000000002 Preparing local"};
        // The parked step lays no status, so the copy keeps its Ready; the unsynced mark comes
        // from its being a recalled copy.
        QTest::newRow("a recalled copy with a step parked on it")
            << "[]" << "[{'kind':'orderStatus','orderId':'o-back','status':'Completed','parked':true}]"
            << "{'o-back':{'order':{'_id':'o-back','status':'Ready','createdAt':'@45'},'at':0}}"
            << QStringList{"o-back Ready unsynced parked:Completed"};
        // The store's list and the queue both have an id local-x with the same time. The merge
        // keeps both and puts the local one first, so the outcome doesn't depend on how the sort
        // treats equals.
        QTest::newRow("equal times by id, the local order first on a full tie")
            << "[{'_id':'o-c','status':'Pending','createdAt':'@10'},{'_id':'o-a','status':'Pending','createdAt':'@10'},"
               " {'_id':'local-x','status':'Pending','createdAt':'@10'}]"
            << "[{'kind':'counterOrder','tempId':'local-x','meta':{'createdAt':'@10'}}]" << "{}"
            << QStringList{"local-x Pending local", "local-x Pending", "o-a Pending", "o-c Pending"};
        QTest::newRow("nothing") << "[]" << "[]" << "{}" << QStringList{};
    }

    void merge()
    {
        QFETCH(QString, server);
        QFETCH(QString, queue);
        QFETCH(QString, recalled);
        const QVariantList list = json(server).toList();
        // Taken before the merge so that the last check can tell whether the merge wrote its
        // statuses or marks into the caller's records.
        const QVariantList before = list;
        // The queue is first boiled down by overlaysOf, and merge sees only that result, never the
        // queue's entries.
        const QVariantList active
            = LiveOrders::merge(list, LiveOrders::overlaysOf(json(queue).toList()), json(recalled).toMap());
        QTEST(lines(active), "active");
        QCOMPARE(list, before); // the store's records are left as they were
    }

    // Answers and queues in turn, through the model's own road: what shows, what chimes, and what an
    // answer identical to the last one changes (nothing, unless what is laid over it changed).
    // Steps: {answer: list or anything, started: n}, {same: true}, {queue: list}, {learn: record},
    // {poll: true} (a poll starts), {recall: id, order, ago: ms}, {own: id}, {confirmedHere: id},
    // {kitchen: [views, standalone]}, {stop: true}.
    void answers_data()
    {
        // Each row is one script of steps for a single LiveOrders. The chimes are counted over the
        // whole script, while lastQuiet speaks of its last step alone.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<int>("chimes");
        QTest::addColumn<bool>("lastQuiet"); // the last step changed no list

        // The base answer of most rows. It ends in the closing brace of its step, so rows that
        // need a poll number cut that off with chopped(1) and append ",'started':1}".
        const QString three = QStringLiteral("{'answer':[{'_id':'o-1','status':'Pending','source':'counter','createdAt':'@1'},"
                                             "{'_id':'o-2','status':'Pending','source':'counter','createdAt':'@2'},"
                                             "{'_id':'o-3','status':'Preparing','source':'counter','createdAt':'@3'}]}");
        const QString threeAndNew = QStringLiteral("{'answer':[{'_id':'o-4','status':'Pending','source':'counter','createdAt':'@4'},"
                                                   "{'_id':'o-1','status':'Pending','source':'counter','createdAt':'@1'},"
                                                   "{'_id':'o-2','status':'Pending','source':'counter','createdAt':'@2'},"
                                                   "{'_id':'o-3','status':'Preparing','source':'counter','createdAt':'@3'}]}");
        // The answers list o-1 first, but the times run the other way, so the expected lines start
        // with the newest.
        const QStringList threeShown{"o-3 Preparing", "o-2 Pending", "o-1 Pending"};
        const QStringList fourShown{"o-4 Pending", "o-3 Preparing", "o-2 Pending", "o-1 Pending"};
        // w-1 has neither a source nor a confirmation time. The text below differs only in having
        // confirmedAt, so any chime between the two comes from the confirmation.
        const QString waiting = QStringLiteral("{'answer':[{'_id':'w-1','status':'Pending','createdAt':'@1'}]}");
        const QString confirmed
            = QStringLiteral("{'answer':[{'_id':'w-1','status':'Pending','createdAt':'@1','confirmedAt':'@2'}]}");

        // Two of the three orders are Pending and unknown, yet nothing chimes: the first answer
        // only records what is already there.
        QTest::newRow("the first answer seeds silently") << "[" + three + "]" << threeShown << 0 << false;
        QTest::newRow("a new Pending order chimes") << "[" + three + "," + threeAndNew + "]" << fourShown << 1 << false;
        // The chime belongs to the answer, not to the order. The second answer also lacks the
        // first three orders, and they leave the list.
        QTest::newRow("two new orders chime once")
            << "[" + three + ",{'answer':[{'_id':'o-4','status':'Pending','createdAt':'@4'},"
                             "{'_id':'o-5','status':'Pending','createdAt':'@5'}]}]"
            << QStringList{"o-5 Pending", "o-4 Pending"} << 1 << false;
        QTest::newRow("a new order not Pending is silent")
            << "[" + three + ",{'answer':[{'_id':'o-4','status':'Ready','createdAt':'@4'}]}]"
            << QStringList{"o-4 Ready"} << 0 << false;
        // The same two answers chime once in the row above about a new Pending order; marking o-4
        // as own between them is the only difference.
        QTest::newRow("this PC's own counter order is silent")
            << "[" + three + ",{'own':'o-4'}," + threeAndNew + "]" << fourShown << 0 << false;
        // Whether an order is new goes by its id, not by its status, so a return to Pending is no
        // news.
        QTest::newRow("an order seen before and back to Pending is silent")
            << "[{'answer':[{'_id':'o-1','status':'Preparing','createdAt':'@1'}]},"
               "{'answer':[{'_id':'o-1','status':'Pending','createdAt':'@1'}]}]"
            << QStringList{"o-1 Pending"} << 0 << false;
        QTest::newRow("a waiting website order, board only")
            << "[" + three + "," + waiting + "]" << QStringList{"w-1 Pending"} << 1 << false;
        // The pair gives one kitchen view, and that one being a kitchen on its own. A new order
        // still waiting for confirmation is silent there, though the same steps chime in the row
        // above with no kitchen view.
        QTest::newRow("a waiting website order, standalone kitchen")
            << "[{'kitchen':[1,1]}," + three + "," + waiting + "]" << QStringList{"w-1 Pending"} << 0 << false;
        // The first answer seeds w-1 as waiting without a sound; the chime comes with the answer
        // that shows it confirmed. The next two rows take away the kitchen view or mark the
        // confirmation as made here, and each silences it.
        QTest::newRow("confirmed elsewhere, kitchen open")
            << "[{'kitchen':[1,0]}," + waiting + "," + confirmed + "]" << QStringList{"w-1 Pending"} << 1 << false;
        QTest::newRow("confirmed elsewhere, board only")
            << "[" + waiting + "," + confirmed + "]" << QStringList{"w-1 Pending"} << 0 << false;
        QTest::newRow("confirmed here")
            << "[{'kitchen':[1,0]}," + waiting + ",{'confirmedHere':'w-1'}," + confirmed + "]"
            << QStringList{"w-1 Pending"} << 0 << false;
        QTest::newRow("waiting, then Cancelled")
            << "[{'kitchen':[1,0]}," + waiting + ",{'answer':[{'_id':'w-1','status':'Cancelled','createdAt':'@1'}]}]"
            << QStringList{} << 0 << false;
        // Moving on to Preparing ends the wait just as a confirmation does, even with no
        // confirmedAt in the record, so the kitchen is told. Cancelled, in the row above, ends it
        // silently.
        QTest::newRow("waiting, then Preparing without confirmation")
            << "[{'kitchen':[1,0]}," + waiting + ",{'answer':[{'_id':'w-1','status':'Preparing','createdAt':'@1'}]}]"
            << QStringList{"w-1 Preparing"} << 1 << false;
        // The stop forgets which orders were seen. o-4 would chime as a new order if it didn't, as
        // the same two answers do without the stop.
        QTest::newRow("after a stop the first answer seeds again")
            << "[" + three + ",{'stop':true}," + threeAndNew + "]" << fourShown << 0 << false;

        QTest::newRow("an identical answer changes nothing")
            << "[" + three + ",{'same':true}]" << threeShown << 0 << true;
        QTest::newRow("an identical answer before any list is no answer")
            << "[{'same':true}]" << QStringList{} << 0 << true;
        // The repeated answer brings no records, and the status laid over o-1 when the queue
        // changed must survive it without another signal.
        QTest::newRow("an identical answer keeps a step queued since")
            << "[" + three + ",{'queue':[{'kind':'orderStatus','orderId':'o-1','status':'Ready'}]},{'same':true}]"
            << QStringList{"o-3 Preparing", "o-2 Pending", "o-1 Ready unsynced"} << 0 << true;
        QTest::newRow("an answer that is not a list keeps the last list")
            << "[" + three + ",{'answer':{'orders':[]}}]" << threeShown << 0 << true;
        QTest::newRow("an answer of null keeps the last list")
            << "[" + three + ",{'answer':null}]" << threeShown << 0 << true;
        // An empty list is a real answer and clears the screen, whereas an object or null in the
        // two rows above leaves the last list standing.
        QTest::newRow("an empty list empties it") << "[" + three + ",{'answer':[]}]" << QStringList{} << 0 << false;
        // A record needs a non-empty text id and a known status; anything else in the list is
        // passed over without spoiling its neighbours. Oddities in other fields don't cost an
        // order its place: o-odd stays, and sorts last since its createdAt is no time.
        QTest::newRow("unreadable records are left out")
            << "[{'answer':[{'_id':17,'status':'Pending'},{'_id':'','status':'Pending'},{'_id':'o-x','status':'Lost'},"
               "{'_id':'o-n'},null,'o-s',3,[{'_id':'o-in','status':'Ready'}],"
               "{'_id':'o-good','status':'Ready','createdAt':'@1'},"
               "{'_id':'o-odd','status':'Pending','items':'Pizza','createdAt':{},'source':7}]}]"
            << QStringList{"o-good Ready", "o-odd Pending"} << 0 << false;
        // o-1 appears three times, and its first record, Preparing at @1, is kept whole. Had the
        // last one won, its @3 would have put o-1 above o-2.
        QTest::newRow("an order listed twice shows once, as first listed")
            << "[{'answer':[{'_id':'o-1','status':'Preparing','createdAt':'@1'},{'_id':'o-2','status':'Pending','createdAt':'@2'},"
               "{'_id':'o-1','status':'Ready','createdAt':'@1'},{'_id':'o-1','status':'Pending','createdAt':'@3'}]}]"
            << QStringList{"o-2 Pending", "o-1 Preparing"} << 0 << false;
        QTest::newRow("an order listed twice in a later answer neither chimes nor shows twice")
            << "[" + three + ",{'answer':[{'_id':'o-4','status':'Pending','createdAt':'@4'},"
                             "{'_id':'o-4','status':'Pending','createdAt':'@4'},{'_id':'o-1','status':'Pending','createdAt':'@1'}]}]"
            << QStringList{"o-4 Pending", "o-1 Pending"} << 1 << false;

        // A single record handed over outside a poll, making o-1 Ready where the base answer has
        // it Pending.
        const QString learnt = QStringLiteral("{'learn':{'_id':'o-1','status':'Ready','source':'counter','createdAt':'@1'}}");
        QTest::newRow("a learnt record shows at once")
            << "[" + three + "," + learnt + "]" << QStringList{"o-3 Preparing", "o-2 Pending", "o-1 Ready"} << 0 << false;
        // The poll gets number 1 and the record is learnt while it runs, so its answer may have
        // been made before the change. The answer's Pending for o-1 must not undo the learnt
        // Ready.
        QTest::newRow("a learnt record stays over the answer of an older poll")
            << "[" + three + ",{'poll':true}," + learnt + "," + three.chopped(1) + ",'started':1}]"
            << QStringList{"o-3 Preparing", "o-2 Pending", "o-1 Ready"} << 0 << false;
        QTest::newRow("a learnt record stays over an identical answer of an older poll")
            << "[" + three + ",{'poll':true}," + learnt + ",{'same':true,'started':1}]"
            << QStringList{"o-3 Preparing", "o-2 Pending", "o-1 Ready"} << 0 << true;
        // The second poll starts after the record was learnt, so its answer, number 2, already
        // knows of the change and its Pending counts.
        QTest::newRow("a newer poll's answer supersedes a learnt record")
            << "[" + three + ",{'poll':true}," + learnt + ",{'poll':true}," + three.chopped(1) + ",'started':2}]"
            << threeShown << 0 << false;
        // An older poll's list can't have known of o-9, so its absence there doesn't remove it.
        // Though Pending and new to the list, a learnt order doesn't chime.
        QTest::newRow("a learnt record the list lacks is added")
            << "[" + three + ",{'poll':true},{'learn':{'_id':'o-9','status':'Pending','createdAt':'@9'}},"
               + three.chopped(1) + ",'started':1}]"
            << QStringList{"o-9 Pending", "o-3 Preparing", "o-2 Pending", "o-1 Pending"} << 0 << false;

        // An order sent from here whose answer hasn't come back, so only its temporary id is
        // known.
        const QString sentOrder = QStringLiteral(
            "{'queue':[{'kind':'counterOrder','tempId':'local-00000000000000aa','sent':true,"
            "'meta':{'source':'counter','createdBy':'Amina','createdAt':'@30','items':[{'itemName':'Tacos poulet','quantity':2}]}}]}");
        // o-new agrees with the queued order in source, creator, item and quantity and is a minute
        // younger; the queued one has no price to compare. o-other has another creator and an
        // earlier time, so it must not be taken for the same order.
        const QString storeHasIt = QStringLiteral(
            "{'answer':[{'_id':'o-new','status':'Pending','source':'counter','createdBy':'Amina','createdAt':'@31',"
            "'items':[{'itemName':'Tacos poulet','price':600,'quantity':2}]},"
            "{'_id':'o-other','status':'Pending','source':'counter','createdBy':'Karim','createdAt':'@29',"
            "'items':[{'itemName':'Tacos poulet','price':600,'quantity':2}]}]}");
        // o-new is held back, as the local order already stands for it. The single chime is
        // o-other's.
        QTest::newRow("an own order the store holds before its answer shows once")
            << "[" + three + "," + sentOrder + "," + storeHasIt + "]"
            << QStringList{"local-00000000000000aa Pending local", "o-other Pending"} << 1 << false;
        // This script and the next two get their variant by editing the text of sentOrder. They
        // also leave out the base answer, so the one answer seeds silently and o-other doesn't
        // chime.
        QTest::newRow("an own order being sent holds back too")
            << "[" + QString(sentOrder).replace("'sent':true", "'inFlight':true") + "," + storeHasIt + "]"
            << QStringList{"local-00000000000000aa Pending local", "o-other Pending"} << 0 << false;
        QTest::newRow("an own order not sent yet holds nothing back")
            << "[" + QString(sentOrder).replace("'sent':true", "'sent':false") + "," + storeHasIt + "]"
            << QStringList{"o-new Pending", "local-00000000000000aa Pending local", "o-other Pending"} << 0 << false;
        // Parked outweighs sent: o-new shows beside the local order, as it does when nothing was
        // sent.
        QTest::newRow("an own order parked for permission holds nothing back")
            << "[" + QString(sentOrder).replace("'sent':true", "'sent':true,'parked':true") + "," + storeHasIt + "]"
            << QStringList{"o-new Pending", "local-00000000000000aa Pending local", "o-other Pending"} << 0 << false;
        // o-new was on screen before the queue held its look-alike, and an order already shown
        // must not vanish from it.
        QTest::newRow("an order already seen is never held back")
            << "[" + storeHasIt + "," + sentOrder + "," + storeHasIt + "]"
            << QStringList{"o-new Pending", "local-00000000000000aa Pending local", "o-other Pending"} << 0 << false;
        // With the store's id marked as own there is nothing left to guess by likeness, so o-new
        // shows even while the local entry is still queued.
        QTest::newRow("once the store's id is known as own it shows")
            << "[" + sentOrder + ",{'own':'o-new'}," + storeHasIt + "]"
            << QStringList{"o-new Pending", "local-00000000000000aa Pending local", "o-other Pending"} << 0 << false;

        // The "%1" takes the age of the undo in milliseconds, which the step turns into a time by
        // subtracting it from the clock.
        const QString back = QStringLiteral("{'recall':'o-b','order':{'_id':'o-b','status':'Ready','createdAt':'@45'},'ago':%1}");
        QTest::newRow("a recalled copy shows until an answer lists the order")
            << "[" + three + "," + back.arg(0) + ",{'same':true}]"
            << QStringList{"o-b Ready unsynced", "o-3 Preparing", "o-2 Pending", "o-1 Pending"} << 0 << true;
        // The store's word on o-b replaces the copy, and as that word is Completed, the order
        // leaves the list. The other three aren't in this answer, so nothing remains.
        QTest::newRow("an answer listing a recalled order drops the copy")
            << "[" + three + "," + back.arg(0)
                   + ",{'answer':[{'_id':'o-b','status':'Completed','createdAt':'@45'}]}]"
            << QStringList{} << 0 << false;
        // An age of 15500 ms is half a second past the limit. Even an answer identical to the last
        // one clears the copy then, and since the list changes, this step is not a quiet one.
        QTest::newRow("a recalled copy goes with the first answer 15 s after the undo")
            << "[" + three + "," + back.arg(15500) + ",{'same':true}]" << threeShown << 0 << false;
    }

    void answers()
    {
        QFETCH(QString, steps);
        // A new object for each row, so seen orders, own ids and kitchen views don't leak from one
        // script into the next.
        LiveOrders live;
        QSignalSpy chimes(&live, &LiveOrders::chime);
        QSignalSpy activeChanges(&live, &LiveOrders::activeChanged);
        QSignalSpy serverChanges(&live, &LiveOrders::serverActiveChanged);
        // The number of the last list handed in. An answer step counts it up; a "same" step passes
        // it unchanged with an empty value, so the model has to fall back on the list it holds.
        quint64 tag = 0;
        quint64 polls = 0;
        const QVariantList list = json(steps).toList();
        for (const QVariant &value : list) {
            const QVariantMap step = value.toMap();
            // Both change spies are emptied before every step, so after the loop they hold the
            // signals of the last step alone. The chime spy is left to add up.
            activeChanges.clear();
            serverChanges.clear();
            const quint64 started = step.contains("started") ? step.value("started").toULongLong() : kNewest;
            // Steps are told apart by which key is present, not by its value; that is why {answer:
            // null} still arrives here as an answer.
            if (step.contains("answer"))
                live.takeList(step.value("answer"), false, ++tag, started);
            else if (step.contains("same"))
                live.takeList(QVariant(), true, tag, started);
            else if (step.contains("queue"))
                live.setQueue(step.value("queue").toList());
            else if (step.contains("learn"))
                live.learn(step.value("learn"));
            else if (step.contains("poll"))
                QCOMPARE(live.beginPoll(), ++polls);
            else if (step.contains("recall"))
                live.setRecalled({{step.value("recall").toString(),
                                   QVariantMap{{"order", step.value("order")},
                                               {"at", double(QDateTime::currentMSecsSinceEpoch()
                                                             - step.value("ago").toLongLong())}}}});
            else if (step.contains("own"))
                live.markOwn(step.value("own").toString());
            else if (step.contains("confirmedHere"))
                live.markConfirmedHere(step.value("confirmedHere").toString());
            else if (step.contains("kitchen")) {
                // The first number is the count of kitchen views, the second the count of those
                // showing the kitchen only. A number left out counts as 0.
                live.setKitchenViews(step.value("kitchen").toList().value(0).toInt());
                live.setKitchenOnlyViews(step.value("kitchen").toList().value(1).toInt());
            } else if (step.contains("stop"))
                live.stop();
            else
                QFAIL("unknown step");
        }
        QTEST(lines(live.active()), "active");
        QTEST(int(chimes.count()), "chimes");
        QFETCH(bool, lastQuiet);
        if (lastQuiet) {
            QCOMPARE(activeChanges.count(), 0);
            QCOMPARE(serverChanges.count(), 0);
        } else {
            // Either signal will do: a change may touch the store's list, the list shown or both,
            // and the table doesn't say which.
            QVERIFY(activeChanges.count() + serverChanges.count() > 0);
        }
        // The model shows the list, and the count follows it.
        QCOMPARE(modelLines(*live.model()), lines(live.active()));
        int pending = 0;
        // Counted afresh from the shown list, so pendingCount is held to the statuses with the
        // queue's steps laid over them, not to the store's own.
        for (const QVariant &order : live.active())
            pending += order.toMap().value("status").toString() == QLatin1String("Pending") ? 1 : 0;
        QCOMPARE(live.pendingCount(), pending);
    }

    // A record the store sends again unchanged keeps the map it was read into, and its row in the
    // model is not touched; a changed one is read again and its row changes in place.
    void unchangedRecordsKeepTheirMaps()
    {
        LiveOrders live;
        // Watches the model's row signals directly, since a full reset or a remove and insert
        // would end with the same rows but make the views rebuild them.
        QSignalSpy rowChanges(live.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy rowMoves(live.model(), &QAbstractItemModel::rowsMoved);
        QSignalSpy rowInserts(live.model(), &QAbstractItemModel::rowsInserted);
        QJsonArray list = answer(40);
        Session::Result first;
        first.status = 200;
        // Read as the session reads a polled list.
        JsonListReader reader;
        // One reader serves both answers, as it would for one poll after another.
        QVERIFY(reader.read(QJsonDocument(list).toJson(QJsonDocument::Compact), first.list));
        first.isList = true;
        first.pollTag = 1;
        live.take(first, kNewest);
        QCOMPARE(live.active().size(), 40);
        // Keeping these copies keeps the first maps alive, so the sharing test below can't be
        // fooled by a new map.
        const QVariantList before = live.active();
        // The first answer filled the model, and its inserts are not what is being measured. The
        // moves are not cleared: neither answer may cause any.
        rowChanges.clear();
        rowInserts.clear();

        // Order 7 was Preparing (7 % 3 is 1), so Ready is a real change, and its unchanged time
        // keeps it in row 7. toObject returns a copy, which is why it has to be written back into
        // the list.
        QJsonObject changed = list[7].toObject();
        changed.insert("status", "Ready");
        list[7] = changed;
        Session::Result second;
        second.status = 200;
        // Indented where the first was compact, so the text of the records differs although 39 of
        // them hold the same values. Sameness has to come from the content, not the bytes.
        QVERIFY(reader.read(QJsonDocument(list).toJson(QJsonDocument::Indented), second.list));
        second.isList = true;
        // A new number, so the answer is taken as a fresh list and not as a repeat of the first.
        second.pollTag = 2;
        live.take(second, kNewest);
        const QVariantList after = live.active();
        QCOMPARE(after.size(), 40);
        for (int i = 0; i < 40; ++i) {
            // isSharedWith asks whether two maps use the same data in memory, which is stricter
            // than being equal. It must hold for every order but the changed one.
            const bool same = after[i].toMap().isSharedWith(before[i].toMap());
            QVERIFY2(same == (i != 7), qPrintable(QString::number(i)));
        }
        QCOMPARE(rowChanges.count(), 1);
        QCOMPARE(rowChanges.first().at(0).toModelIndex().row(), 7);
        QCOMPARE(rowMoves.count(), 0);
        QCOMPARE(rowInserts.count(), 0);
        QCOMPARE(live.model()->get(7).value("status").toString(), QStringLiteral("Ready"));
    }

    // A poll answer reads nothing of the queue: the overlays were worked out when it last changed,
    // and each change of the queue is read once, however long the queue. (A script that reads the
    // outbox's list itself reads the whole queue again at every index.)
    void queueReadOncePerChange()
    {
        Outbox *outbox = m_session->outbox();
        QJSValue orders = m_engine.toScriptValue(m_orders);
        // The steps go to orders 0, 3, 6 up to 177, all within the 300 answered below and all
        // Pending there. Ready keeps them live, so the steps change statuses but not the number of
        // rows.
        for (int i = 0; i < 60; ++i) {
            const qsizetype before = outbox->pendingReads();
            outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                        QStringLiteral("/api/orders/%1/status").arg(orderId(i * 3)), QVariantMap{{"status", "Ready"}});
            // The difference must stay 1 whether the queue holds one step or sixty; a read per
            // order or per entry would make it grow.
            QCOMPARE(outbox->pendingReads() - before, 1);
        }
        // These previews agree with the answer's orders in source, creator, item and quantity.
        // They haven't been sent, so none of the store's orders is held back for them and both
        // kinds count in the total.
        for (int i = 0; i < 20; ++i) {
            const QVariantMap preview{{"source", "counter"}, {"createdBy", "Karim"},
                                      {"items", QVariantList{QVariantMap{{"itemName", "Tacos poulet"}, {"quantity", 1}}}}};
            outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), QStringLiteral("/api/orders/counter"),
                        preview, preview);
        }
        // Taken after the last add, so from here on a single read of the queue, by the answer or
        // by the lists fetched afterwards, fails the test.
        const qsizetype before = outbox->pendingReads();
        // The answer goes in the way a script would pass it, an object with ok and data, through
        // the take method of Orders and not through a C++ call.
        QJSValue result = m_engine.newObject();
        result.setProperty(QStringLiteral("ok"), true);
        result.setProperty(QStringLiteral("data"), m_engine.toScriptValue(answer(300)));
        const QJSValue outcome = orders.property(QStringLiteral("take")).callWithInstance(orders, {result});
        // An exception thrown in the script comes back as an error value and not as a failed call,
        // so it has to be asked for.
        QVERIFY2(!outcome.isError(), qPrintable(outcome.toString()));
        QCOMPARE(orders.property(QStringLiteral("serverActive")).property(QStringLiteral("length")).toInt(), 300);
        QCOMPARE(outbox->pendingReads() - before, 0);
        // The screens' model shows the same list as `active`: the 300 live orders, the 20 local ones.
        auto *model = qvariant_cast<KeyedListModel *>(m_orders->property("activeModel"));
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 320);
        QCOMPARE(orders.property(QStringLiteral("active")).property(QStringLiteral("length")).toInt(), 320);
        // Checked again because fetching the model and the active list must not go back to the
        // queue either.
        QCOMPARE(outbox->pendingReads() - before, 0);
    }
};

// Supplies main, which creates the application object and runs the private slots. The moc output
// is included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(LiveOrdersTest)
#include "tst_liveorders.moc"
