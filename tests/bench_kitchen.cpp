// Benchmark of the kitchen display (run by hand, not a test): 200 live orders in a real window,
// every column scrolled from top to bottom and back, a few pixels each frame. Reports the time
// between frames (median, p99, max) and the frames that took longer than one refresh at 60 Hz.
// Then one poll answer after another in which one order changed status, from the answer's bytes
// (read as the server client reads a polled list, taken natively by the live orders model, then the
// columns) until the next frame is out: the GUI thread's processor time over it, the figure held to one frame at 60 Hz (the GUI
// thread is done once the frame is synchronised; the render thread draws the pixels), and the
// wall-clock time, pixels included.
// BENCH_ROUNDS sets the number of answers (40 unless set); BENCH_SCROLL=0 leaves the scrolling out
// (for a run under callgrind, whose counts then cover the answers).
// Run it under a virtual X server with its own empty home, for example:
//   xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb tests/run-isolated.sh build/tests/bench_kitchen
#include "benchstats.h"
#include "benchwindow.h"
#include "jsonlistreader.h"
#include "liveorders.h"
#include "session.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

const int kOrders = 200;
const qreal kStepPx = 12;          // per frame: about 720 px/s at 60 Hz, a brisk flick
const double kRefreshMs = 1000.0 / 60;

const char kDocument[] = R"(
import QtQuick
import QtQuick.Window
import Zanvo

Window {
    width: 1366
    height: 768
    visible: true
    color: Theme.kdsBg

    readonly property var live: Orders.live

    KitchenScreen {
        anchors.fill: parent
        standalone: false
    }
}
)";

// Counter, phone and website orders over the three live statuses, with the notes and names a
// busy evening brings.
QVariantList makeOrders()
{
    const QStringList dishes{"Pizza Margherita", "Tacos poulet", "Chawarma viande", "Salade niçoise",
                             "Burger double fromage", "Limonade 33cl", "Tiramisu", "Frites maison"};
    const QStringList statuses{"Pending", "Preparing", "Ready"};
    const QStringList sources{"counter", "phone", "online"};
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-45 * 60);
    QVariantList orders;
    for (int i = 0; i < kOrders; ++i) {
        QVariantList items;
        for (int j = 0; j <= i % 3; ++j) {
            items.append(QVariantMap{{"itemName", dishes.at((i + j) % dishes.size())},
                                     {"quantity", 1 + (i + j) % 3},
                                     {"price", 600},
                                     {"customNotes", (i + j) % 2 ? QStringLiteral("Sans oignon | Sauce algérienne")
                                                                 : QString()}});
        }
        const QString created = start.addSecs(i * 12).toString(Qt::ISODateWithMs);
        QVariantMap order{{"_id", QStringLiteral("bench%1").arg(i, 6, 10, QLatin1Char('0'))},
                          {"status", statuses.at(i % 3)},
                          {"source", sources.at(i % 3)},
                          {"type", i % 4 == 0 ? "delivery" : "pickup"},
                          {"customerName", QStringLiteral("Client %1").arg(i)},
                          {"createdAt", created},
                          {"dailyNo", i + 1},
                          {"items", items}};
        if (i % 3 == 2 || i % 5 != 0)
            order.insert("confirmedAt", created);
        if (i % 7 == 0)
            order.insert("table", QString::number(1 + i % 12));
        orders.prepend(order); // the server lists the newest first
    }
    return orders;
}

QList<QQuickItem *> lists(QQuickItem *root)
{
    QList<QQuickItem *> found;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == QLatin1String("kitchenList"))
            found.append(child);
        found.append(lists(child));
    }
    return found;
}

// The answer after `orders` with one order a status further: Pending to Preparing on even
// rounds, Preparing to Ready on odd ones, taken from the middle of the list so it moves between
// cards on both sides of it.
QVariantList oneChange(QVariantList orders, int round)
{
    const QString from = round % 2 == 0 ? QStringLiteral("Pending") : QStringLiteral("Preparing");
    const QString to = round % 2 == 0 ? QStringLiteral("Preparing") : QStringLiteral("Ready");
    for (int k = 0; k < orders.size(); ++k) {
        const int i = (orders.size() / 2 + k) % orders.size();
        QVariantMap order = orders.at(i).toMap();
        if (order.value("status").toString() != from)
            continue;
        order.insert("status", to);
        orders[i] = order;
        break;
    }
    return orders;
}

double percentile(const QList<double> &sorted, double p)
{
    return sorted.at(std::min<qsizetype>(sorted.size() - 1, qsizetype(sorted.size() * p)));
}

} // namespace

int main(int argc, char *argv[])
{
    // No wait for the next frame on the offscreen platform: one answer's own work is what counts.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    const int changes = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 40;
    const bool scroll = qEnvironmentVariable("BENCH_SCROLL") != QLatin1String("0");

    QQmlApplicationEngine engine;
    QQuickWindow *window = bench::loadWindow(engine, kDocument);
    if (!window)
        return 1;
    QMutex mutex;
    QList<qint64> swaps;
    QElapsedTimer clock;
    clock.start();
    bool measuring = false;
    // While an answer waits for its frame: when it was given (0 when none waits).
    qint64 answeredAt = 0;
    QList<double> untilFrame;
    QList<double> guiCpu;
    qint64 cpuStart = 0;
    // The GUI thread's processor time over the scrolling passes.
    qint64 scrollCpuStart = 0;
    qint64 scrollCpu = 0;
    auto *live = qvariant_cast<LiveOrders *>(window->property("live"));
    if (!live) {
        std::fprintf(stderr, "the orders model has no native live list\n");
        return 1;
    }
    // As the server client hands a poll's answer on: read element by element (elements met in the
    // last list are not parsed again), taken natively.
    JsonListReader reader;
    quint64 tag = 0;
    // `timed`: the answer waits for its frame, whose time is measured.
    auto take = [&](const QVariantList &list, bool timed) {
        const QByteArray bytes = QJsonDocument::fromVariant(list).toJson(QJsonDocument::Compact);
        if (timed) {
            cpuStart = bench::threadCpuNs();
            QMutexLocker lock(&mutex);
            answeredAt = clock.nsecsElapsed();
        }
        Session::Result result;
        result.status = 200;
        result.isList = reader.read(bytes, result.list);
        result.pollTag = ++tag;
        live->take(result, live->beginPoll());
        window->update();
    };

    QVariantList orders = makeOrders();
    take(orders, false);
    int round = 0;
    std::function<void()> nextAnswer;

    // Emitted on the render thread: the stamp is the moment the frame went out.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        QMutexLocker lock(&mutex);
        const qint64 now = clock.nsecsElapsed();
        if (measuring)
            swaps.append(now);
        if (answeredAt != 0 && now > answeredAt) {
            untilFrame.append((now - answeredAt) / 1e6);
            answeredAt = 0;
            // Back on the GUI thread: its processor time, then the next answer once the window is idle.
            QMetaObject::invokeMethod(&app, [&] {
                guiCpu.append((bench::threadCpuNs() - cpuStart) / 1e6);
                QTimer::singleShot(150, &app, nextAnswer);
            }, Qt::QueuedConnection);
        }
    }, Qt::DirectConnection);

    // One changed order per answer, with the window idle in between.
    nextAnswer = [&] {
        if (round == changes) {
            QCoreApplication::quit();
            return;
        }
        orders = oneChange(orders, round++);
        take(orders, true);
    };

    QList<QQuickItem *> columns;
    int direction = 1;
    int passes = 0;
    // Emitted on the GUI thread before each frame is synchronised: move every column a step.
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        if (!measuring)
            return;
        bool allAtEnd = true;
        for (QQuickItem *list : std::as_const(columns)) {
            const qreal top = list->property("originY").toReal();
            const qreal bottom = top + list->property("contentHeight").toReal() - list->height();
            const qreal y = list->property("contentY").toReal();
            const qreal next = std::clamp(y + direction * kStepPx, top, std::max(top, bottom));
            if (next != y)
                allAtEnd = false;
            list->setProperty("contentY", next);
        }
        if (allAtEnd) {
            direction = -direction;
            if (++passes == 2) {
                scrollCpu = bench::threadCpuNs() - scrollCpuStart;
                QMutexLocker lock(&mutex);
                measuring = false;
                QTimer::singleShot(300, &app, nextAnswer);
            }
        }
        window->update();
    });

    // Let the window show and the first frames settle, then scroll.
    QTimer::singleShot(1500, &app, [&] {
        columns = lists(window->contentItem());
        std::printf("columns: %lld, cards: %d, window %dx%d, scene graph: %s\n", qlonglong(columns.size()), kOrders,
                    window->width(), window->height(),
                    qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default")
                                                                         : QQuickWindow::sceneGraphBackend()));
        if (!scroll) {
            QTimer::singleShot(300, &app, nextAnswer);
            return;
        }
        scrollCpuStart = bench::threadCpuNs();
        QMutexLocker lock(&mutex);
        measuring = true;
        window->update();
    });
    QTimer::singleShot(180000, &app, &QCoreApplication::quit);
    app.exec();

    QList<double> frames;
    for (qsizetype i = 1; i < swaps.size(); ++i)
        frames.append((swaps.at(i) - swaps.at(i - 1)) / 1e6);
    if (scroll && frames.isEmpty()) {
        std::printf("no frames measured\n");
        return 1;
    }
    if (scroll) {
        std::sort(frames.begin(), frames.end());
        const auto over = std::count_if(frames.cbegin(), frames.cend(), [](double ms) { return ms > kRefreshMs; });
        std::printf("frames: %lld over %d passes\n", qlonglong(frames.size()), passes);
        std::printf("frame time ms: median %.2f  p99 %.2f  max %.2f\n", percentile(frames, 0.5),
                    percentile(frames, 0.99), frames.last());
        std::printf("frames over one refresh (%.2f ms): %lld\n", kRefreshMs, qlonglong(over));
        std::printf("scrolling: GUI thread processor time %.2f ms a frame\n", scrollCpu / 1e6 / frames.size());
    }

    if (untilFrame.size() < changes || guiCpu.size() < changes) {
        std::printf("one change: %lld of %d answers reached a frame\n", qlonglong(untilFrame.size()), changes);
        return 1;
    }
    const bench::Spread frame = bench::spread(untilFrame);
    const bench::Spread cpu = bench::spread(guiCpu);
    std::printf("one change, %d answers: GUI thread processor time median %.2f  p90 %.2f  max %.2f ms; "
                "wall clock until the frame is out median %.2f  p90 %.2f  max %.2f ms\n",
                changes, cpu.median, cpu.p90, cpu.max, frame.median, frame.p90, frame.max);
    std::printf("kitchen %d orders: one change p90 %.1f ms\n", kOrders, cpu.p90);
    return 0;
}
