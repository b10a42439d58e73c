// Benchmark of the orders board (run by hand, not a test): the real board in a 1366 x 768 window
// (three columns) with 50, 150 and 300 live orders like the demo store's: counter, phone and website
// orders, 1 to 6 dishes with their notes, deliveries with an address, tables, website orders that
// wait for their phone call. For each size it times
//   - showing the board: from creating the page until its first frame is ready;
//   - one poll answer in which one order changed status;
//   - one poll answer with one new order at the top;
//   - scrolling the board from its top to its end, 12 px a frame, a frame every 16 ms;
// each as processor time of the GUI thread, from the answer's bytes (read as the server client reads
// a polled list, taken natively by the live orders model, then the page) until the scene graph has
// synchronised the next frame.
// The pixels themselves are not counted. A scrolled frame counts everything the GUI thread did in
// its 16 ms but the pixels, cards made between frames included. Last, a history of 600 orders on
// "All" taken back to the live filter "Active" (three orders), until its frame is ready and the
// cards that went are deleted. On the standard error it also gives, for the two answers, the handling alone (up to
// the cards the view makes, before layout and scene graph; with the software renderer of a headless
// run, synchronising moved cards costs more than with a GPU). The offscreen platform's wait for the
// next frame is turned off (QT_QPA_UPDATE_IDLE_TIME=0), so a frame's work is what is measured.
// BENCH_ROUNDS sets the repetitions (30 unless set), BENCH_SIZES the sizes ("50,150,300"), BENCH_SCROLL=0
// leaves the scroll out. Under callgrind (--collect-atstart=no) the instructions of the timed parts
// are written per measure and size ("show 150", "change 150", ...), when it was built with valgrind's
// header (package "valgrind"). Run it with its own empty home, for example:
//   QT_QPA_PLATFORM=offscreen tests/run-isolated.sh build/tests/bench_board
#include "benchstats.h"
#include "benchwindow.h"
#include "jsonlistreader.h"
#include "liveorders.h"
#include "session.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

const char kDocument[] = R"(
import QtQuick
import QtQuick.Window
import Zanvo

Window {
    id: window

    property bool shown: false

    readonly property var live: Orders.live

    width: 1366
    height: 768
    visible: true
    color: Theme.pageBg

    QtObject {
        id: owner

        property string role: "owner"
        property var permissions: []
    }

    Component.onCompleted: {
        Prefs.sound = false
        Access.session = owner
    }

    Loader {
        anchors.fill: parent
        active: window.shown
        sourceComponent: OrdersScreen {}
    }
}
)";

const QStringList kDishes{"Pizza Margherita", "Tacos poulet", "Chawarma viande", "Salade niçoise",
                          "Burger double fromage", "Limonade 33cl", "Tiramisu", "Frites maison",
                          "Couscous royal", "Thé à la menthe"};
const QStringList kNotes{"", "Taille: L | Sauces: Harissa | Suppléments: Olives", "", "Taille: XL | Sauces: Fromagère",
                         "Note: Sans oignons", "", "Sauces: Mayonnaise | Note: Bien cuit"};
const QStringList kNames{"Yasmine Boudiaf", "Mehdi Ouali", "Amina Haddad", "Karim Benali", "Sofiane Mansouri",
                         "Nour El Houda"};

QString orderId(int n)
{
    return QStringLiteral("o-%1").arg(n, 16, 16, QLatin1Char('0'));
}

// Order `n` of the evening (a higher `n` is newer), made `minutesAgo` minutes ago.
QJsonObject makeOrder(int n, int minutesAgo, const QString &status)
{
    static const char *sources[] = {"online", "counter", "phone"};
    const QString source = QString::fromLatin1(sources[n % 3]);
    QJsonArray items;
    int total = 0;
    for (int j = 0; j < 1 + n % 6; ++j) {
        const int price = 300 + ((n + j) % 8) * 100;
        const int quantity = 1 + (n + j) % 3;
        total += price * quantity;
        items.append(QJsonObject{{"itemName", kDishes.at((n + j) % kDishes.size())}, {"price", price},
                                 {"quantity", quantity}, {"customNotes", kNotes.at((n + j) % kNotes.size())}});
    }
    const QString created = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs);
    QJsonObject order{{"_id", orderId(n)}, {"status", status}, {"source", source}, {"createdAt", created},
                      {"dailyNo", n + 1}, {"items", items}};
    if (source != QLatin1String("counter")) {
        order.insert("customerName", kNames.at(n % kNames.size()));
        order.insert("customerPhone", QStringLiteral("0661 %1 %2 00").arg(10 + n % 90).arg(10 + n % 80));
    } else {
        order.insert("createdBy", "Amina Haddad");
    }
    // Every fifth website order still waits for its phone call.
    if (!(source == QLatin1String("online") && status == QLatin1String("Pending") && n % 5 == 0))
        order.insert("confirmedAt", created);
    int fee = 0;
    if (n % 4 == 0) {
        order.insert("type", "delivery");
        order.insert("address", "5 Boulevard de la Soummam, Oran");
        order.insert("location", QJsonObject{{"lat", 35.6987}, {"lng", -0.6349}});
        fee = 150;
    } else if (n % 7 == 3) {
        order.insert("type", "dine_in");
        order.insert("table", QString::number(1 + n % 12));
    } else {
        order.insert("type", "pickup");
        if (n % 5 == 1)
            order.insert("pickupTime", "13:15");
    }
    order.insert("deliveryFee", fee);
    order.insert("totalPrice", total + fee);
    return order;
}

// `count` live orders, newest first, as the server lists them.
QJsonArray makeOrders(int count)
{
    static const char *statuses[] = {"Pending", "Preparing", "Ready"};
    QJsonArray list;
    for (int n = count - 1; n >= 0; --n)
        list.append(makeOrder(n, (count - n) * 2, QString::fromLatin1(statuses[n % 3])));
    return list;
}

QByteArray bytes(const QJsonArray &list)
{
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

const char *nextStatus(const QString &status)
{
    return status == QLatin1String("Pending") ? "Preparing" : status == QLatin1String("Preparing") ? "Ready" : "Pending";
}

class Board
{
public:
    Board(QQmlApplicationEngine &engine, QQuickWindow *window)
        : m_engine(engine)
        , m_window(window)
    {
        // Stamped on the GUI thread once the next frame's scene graph is synchronised, before the
        // pixels are drawn.
        QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this] {
            if (!m_synced && QThread::currentThread() == m_window->thread()) {
                m_syncedCpu = bench::threadCpuNs();
                m_synced = true;
            } else if (!m_synced) {
                m_offThread = true;
            }
        }, Qt::DirectConnection);
        // Drawing the pixels on the GUI thread (the software renderer of a headless run) is left out
        // of a scrolled frame, as it is of the other timings.
        QObject::connect(window, &QQuickWindow::beforeRendering, window, [this] {
            if (QThread::currentThread() == m_window->thread())
                m_renderStart = bench::threadCpuNs();
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterRendering, window, [this] {
            if (QThread::currentThread() == m_window->thread())
                m_renderNs += bench::threadCpuNs() - m_renderStart;
        }, Qt::DirectConnection);
        // A render loop that synchronises on its own thread: the GUI thread's part ends here.
        QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] {
            m_animatedCpu = bench::threadCpuNs();
        }, Qt::DirectConnection);
    }

    // Processor time (ms) of `change` and of the GUI thread's work until the next frame is ready.
    // With `deleted`, until the items the change let go are deleted too.
    template<typename Change>
    double timed(Change change, bool settled = true, bool deleted = false)
    {
        if (settled)
            settle();
        m_synced = false;
        m_offThread = false;
        const qint64 start = bench::threadCpuNs();
        const bool counted = m_counted;
        if (counted)
            CALLGRIND_TOGGLE_COLLECT;
        change();
        m_lastChangeMs = (bench::threadCpuNs() - start) / 1e6;
        m_window->update();
        while (!m_synced && !m_offThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        const qint64 ready = m_offThread ? m_animatedCpu : m_syncedCpu;
        if (!deleted) {
            if (counted)
                CALLGRIND_TOGGLE_COLLECT;
            return (ready - start) / 1e6;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (counted)
            CALLGRIND_TOGGLE_COLLECT;
        return (bench::threadCpuNs() - start) / 1e6;
    }

    // As the server client hands a poll's answer on: read element by element (elements met in the
    // last list are not parsed again), taken natively by the live orders model.
    void take(const QByteArray &answer)
    {
        auto *live = qvariant_cast<LiveOrders *>(m_window->property("live"));
        Session::Result result;
        result.status = 200;
        result.isList = m_reader.read(answer, result.list);
        result.pollTag = ++m_tag;
        live->take(result, live->beginPoll());
    }

    // Of the last timed change, the change itself (for an answer: up to the bindings it sets off and
    // the cards the view makes), without the layout and the scene graph.
    double lastChangeMs() const { return m_lastChangeMs; }

    void show(bool on) { m_window->setProperty("shown", on); }

    // Run under callgrind (--collect-atstart=no), the instructions of the timed changes are counted
    // and written per measure: `untimed` changes are left out.
    template<typename Change>
    void untimed(Change change)
    {
        m_counted = false;
        timed(change);
        m_counted = true;
    }
    static void dump(const char *measure, int size)
    {
        if (RUNNING_ON_VALGRIND)
            CALLGRIND_DUMP_STATS_AT(QByteArray(measure + QByteArray(" ") + QByteArray::number(size)).constData());
    }

    // Lets the frame under way finish and the events of the change run out, and deletes the items
    // the change let go (outside an event loop nothing else would).
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Processor time (ms) of each frame of a scroll from the top of the board to its end, `step`
    // px a frame, one frame every 16 ms: all the GUI thread did from one frame's start to the
    // next one's but drawing the pixels.
    QList<double> scroll(qreal step)
    {
        QQuickItem *view = bench::byName(m_window->contentItem(), QStringLiteral("ordersScroll"));
        QList<double> frames;
        if (!view)
            return frames;
        view->setProperty("contentY", 0);
        settle();
        QElapsedTimer clock;
        for (;;) {
            const qreal end = view->property("contentHeight").toReal() - view->height();
            const qreal at = view->property("contentY").toReal();
            if (at >= end)
                break;
            clock.start();
            m_renderNs = 0;
            const qint64 start = bench::threadCpuNs();
            timed([&] { view->setProperty("contentY", std::min(end, at + step)); }, false);
            const qint64 left = 16 - clock.elapsed();
            if (left > 0) {
                QEventLoop idle;
                QTimer::singleShot(int(left), &idle, &QEventLoop::quit);
                CALLGRIND_TOGGLE_COLLECT;
                idle.exec();
                CALLGRIND_TOGGLE_COLLECT;
            }
            frames.append((bench::threadCpuNs() - start - m_renderNs) / 1e6);
            if (frames.last() > 16)
                std::fprintf(stderr, "  frame %lld at %.0f px: %.1f ms\n", static_cast<long long>(frames.size()), at,
                             frames.last());
        }
        return frames;
    }

    QQuickItem *screen() const { return bench::byName(m_window->contentItem(), QStringLiteral("ordersScreen")); }

    int cards() const
    {
        QQuickItem *masonry = bench::byName(m_window->contentItem(), QStringLiteral("ordersMasonry"));
        return masonry ? count(masonry) : -1;
    }

private:
    static int count(QQuickItem *item)
    {
        int found = 0;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (child->property("order").isValid())
                ++found;
            else
                found += count(child);
        }
        return found;
    }

    QQmlApplicationEngine &m_engine;
    QQuickWindow *m_window;
    JsonListReader m_reader;
    quint64 m_tag = 0;
    double m_lastChangeMs = 0;
    bool m_counted = true;
    bool m_synced = false;
    bool m_offThread = false;
    qint64 m_syncedCpu = 0;
    qint64 m_animatedCpu = 0;
    qint64 m_renderStart = 0;
    qint64 m_renderNs = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // Without it the offscreen platform waits up to 5 ms for the next frame, which a change of a few
    // milliseconds cannot measure under.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);

    QQmlApplicationEngine engine;
    QQuickWindow *window = bench::loadWindow(engine, kDocument);
    if (!window)
        return 1;
    const int rounds = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 30;
    QList<int> sizes;
    for (const QString &size : qEnvironmentVariable("BENCH_SIZES", QStringLiteral("50,150,300")).split(u','))
        sizes.append(size.toInt());

    Board board(engine, window);
    board.settle();
    for (const int size : std::as_const(sizes)) {
        const QJsonArray base = makeOrders(size);
        const QByteArray baseBytes = bytes(base);
        // One order in the middle takes its next step.
        QJsonArray stepped = base;
        QJsonObject moved = stepped.at(size / 2).toObject();
        moved.insert("status", nextStatus(moved.value("status").toString()));
        stepped.replace(size / 2, moved);
        const QByteArray steppedBytes = bytes(stepped);

        board.untimed([&] { board.show(false); });
        board.untimed([&] { board.take(baseBytes); });
        Board::dump("before", size);

        QList<double> show;
        for (int round = 0; round < rounds; ++round) {
            board.untimed([&] { board.show(false); });
            show.append(board.timed([&] { board.show(true); }));
        }
        Board::dump("show", size);
        const int shownCards = board.cards();

        // Each answer is timed; the answers alternate, so every one changes one order.
        QList<double> change, changeTake;
        board.untimed([&] { board.take(steppedBytes); });
        for (int round = 1; round <= rounds; ++round) {
            change.append(board.timed([&] { board.take(round % 2 ? baseBytes : steppedBytes); }));
            changeTake.append(board.lastChangeMs());
        }
        Board::dump("change", size);
        board.untimed([&] { board.take(baseBytes); });

        // A new order at the top, then (untimed) the list as it was.
        QList<double> added, addedTake;
        for (int round = 0; round <= rounds; ++round) {
            QJsonArray withNew = base;
            withNew.prepend(makeOrder(size + round, 0, QStringLiteral("Pending")));
            const QByteArray withNewBytes = bytes(withNew);
            if (round == 0) {
                board.untimed([&] { board.take(withNewBytes); });
            } else {
                added.append(board.timed([&] { board.take(withNewBytes); }));
                addedTake.append(board.lastChangeMs());
            }
            board.untimed([&] { board.take(baseBytes); });
        }
        Board::dump("new order", size);

        const bench::Spread ct = bench::spread(changeTake);
        const bench::Spread at = bench::spread(addedTake);
        std::fprintf(stderr,
                     "%d orders: %d cards shown, %d rounds; show max %.1f ms\n"
                     "  one change: median %.1f ms; of which the answer's handling median %.1f p90 %.1f ms\n"
                     "  one new order: median %.1f ms; of which the answer's handling median %.1f p90 %.1f ms\n",
                     size, shownCards, rounds, bench::spread(show).max, bench::spread(change).median, ct.median,
                     ct.p90, bench::spread(added).median, at.median, at.p90);
        std::printf("board %d orders: show %.1f ms; one change p90 %.1f ms; one new order p90 %.1f ms\n", size,
                    bench::spread(show).median, bench::spread(change).p90, bench::spread(added).p90);
        std::fflush(stdout);

        const QList<double> frames = qEnvironmentVariable("BENCH_SCROLL") == QLatin1String("0") ? QList<double>()
                                                                                             : board.scroll(12);
        if (!frames.isEmpty()) {
            const bench::Spread sf = bench::spread(frames);
            std::printf("board %d orders: scrolling 12 px a frame: max frame %.1f ms; p90 %.1f ms (%lld frames)\n",
                        size, sf.max, sf.p90, static_cast<long long>(frames.size()));
            std::fflush(stdout);
        }
        Board::dump("scroll", size);
    }

    // 600 past orders on "All" (as three pages of the history), then the live filter with three orders.
    QJsonArray past;
    for (int n = 0; n < 600; ++n)
        past.append(makeOrder(n, 1500 + n, n % 9 ? QStringLiteral("Completed") : QStringLiteral("Cancelled")));
    const QByteArray liveBytes = bytes(makeOrders(3));
    board.show(false);
    board.timed([&] { board.take(liveBytes); });
    board.timed([&] { board.show(true); });
    QQuickItem *screen = board.screen();
    if (screen) {
        board.timed([&] {
            screen->setProperty("filter", QStringLiteral("All"));
            screen->setProperty("history", past.toVariantList());
        });
        const int historyCards = board.cards();
        const double back = board.timed([&] {
            QMetaObject::invokeMethod(screen, "setFilter", Q_ARG(QVariant, QStringLiteral("Active")));
        }, true, true);
        std::fprintf(stderr, "history: %d cards made of 600, %d after\n", historyCards, board.cards());
        std::printf("history 600 -> active: %.1f ms\n", back);
    }
    return 0;
}
