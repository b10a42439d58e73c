// Benchmark of the live orders model (run by hand, not a test): the GUI-thread time of one poll answer
// of 500 live orders while 100 changes wait in the offline queue, from the answer's bytes until the
// live list, its keyed model and `pendingCount` are worked out, for three kinds of answer: identical to
// the last one (the same bytes), unchanged (the same records, written differently), and all new (500
// orders the last answer did not list). The answer goes the road a real one takes: the server client
// compares the body with the last list's and parses it, the model takes it natively. The queue holds
// 70 status steps, 20 counter orders and 10 dish toggles. Prints one line of medians. Run it with its
// own empty home, for example: tests/run-isolated.sh build/tests/bench_orders
#include "benchstats.h"
#include "jsonlistreader.h"
#include "keyedlistmodel.h"
#include "liveorders.h"
#include "outbox.h"
#include "session.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

using bench::spread;

namespace {

constexpr int kOrders = 500;
constexpr int kStatusSteps = 70;
constexpr int kCounterOrders = 20;
constexpr int kDishToggles = 10;
constexpr int kRuns = 100;

QString orderId(int i, const QString &prefix = QStringLiteral("o-"))
{
    return prefix + QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0'));
}

// A lunch hour's worth of live orders, the way the server answers them.
QByteArray answerBytes(qint64 nowMs, const QString &prefix, QJsonDocument::JsonFormat format)
{
    static const char *statuses[] = {"Pending", "Preparing", "Ready"};
    static const char *sources[] = {"online", "counter", "phone"};
    QJsonArray list;
    for (int i = 0; i < kOrders; ++i) {
        const qint64 created = nowMs - qint64(i) * 45000;
        QJsonObject order{
            {"_id", orderId(i, prefix)},
            {"status", statuses[i % 3]},
            {"source", sources[i % 3]},
            {"type", i % 4 == 0 ? "delivery" : "pickup"},
            {"customerName", QStringLiteral("Client %1").arg(i)},
            {"customerPhone", "0661 21 00 00"},
            {"createdAt", QDateTime::fromMSecsSinceEpoch(created, Qt::UTC).toString(Qt::ISODateWithMs)},
            {"dailyNo", i + 1},
            {"deliveryFee", i % 4 == 0 ? 150 : 0},
            {"totalPrice", 1450},
            {"items", QJsonArray{QJsonObject{{"itemName", "Pizza Margherita"}, {"price", 700}, {"quantity", 1},
                                             {"customNotes", "L | Harissa | Olives"}},
                                 QJsonObject{{"itemName", "Tacos poulet"}, {"price", 600}, {"quantity", 1},
                                             {"customNotes", ""}}}},
        };
        if (i % 3 != 0 || i % 2 == 0)
            order.insert("confirmedAt", order.value("createdAt"));
        if (i % 4 == 0)
            order.insert("address", "5 Boulevard de la Soummam, Oran");
        list.append(order);
    }
    return QJsonDocument(list).toJson(format);
}

void queueChanges(Outbox *outbox)
{
    for (int i = 0; i < kStatusSteps; ++i)
        outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                    QStringLiteral("/api/orders/%1/status").arg(orderId(i * 7)), QVariantMap{{"status", "Ready"}});
    for (int i = 0; i < kCounterOrders; ++i) {
        const QVariantMap order{
            {"items", QVariantList{QVariantMap{{"itemName", "Chawarma viande"}, {"price", 550}, {"quantity", 2}}}},
            {"type", "pickup"}};
        QVariantMap meta = order;
        meta.insert("totalPrice", 1100);
        meta.insert("createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), QStringLiteral("/api/orders/counter"),
                    order, meta);
    }
    for (int i = 0; i < kDishToggles; ++i)
        outbox->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"),
                    QStringLiteral("/api/store/menu/m-%1/toggle").arg(i), QVariantMap{{"available", false}},
                    QVariantMap{{"current", true}});
}

} // namespace

int main(int argc, char *argv[])
{
    // No wait for the next frame on the offscreen platform: one answer's own work is what counts.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The module's types are registered when a document first imports it.
    QQmlComponent probe(&engine);
    probe.setData("import QtQml\nimport Zanvo\nQtObject { readonly property var session: Session; "
                  "readonly property var orders: Orders }",
                  QUrl(QStringLiteral("bench.qml")));
    std::unique_ptr<QObject> holder(probe.create());
    auto *session = holder ? qvariant_cast<Session *>(holder->property("session")) : nullptr;
    QObject *orders = holder ? qvariant_cast<QObject *>(holder->property("orders")) : nullptr;
    if (!session || !orders) {
        std::fprintf(stderr, "%s\n", qPrintable(probe.errorString()));
        std::fprintf(stderr, "the module's singletons did not load\n");
        return 1;
    }
    Outbox *outbox = session->outbox();
    outbox->open(QStringLiteral("st-bench"));
    if (outbox->pendingCount() != 0) {
        std::fprintf(stderr, "the bench store's queue is not empty: run with an empty home\n");
        return 1;
    }
    // BENCH_EMPTY_QUEUE=1: the same answer with nothing queued, to see what the overlays cost.
    if (!qEnvironmentVariableIsSet("BENCH_EMPTY_QUEUE"))
        queueChanges(outbox);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QByteArray live = answerBytes(now, QStringLiteral("o-"), QJsonDocument::Compact);
    const QByteArray rewritten = answerBytes(now, QStringLiteral("o-"), QJsonDocument::Indented);
    const QByteArray other = answerBytes(now, QStringLiteral("n-"), QJsonDocument::Compact);

    auto *model = qvariant_cast<LiveOrders *>(orders->property("live"));
    if (!model) {
        std::fprintf(stderr, "the orders model has no native live list\n");
        return 1;
    }
    int active = 0;
    int pending = 0;
    // One answer from its bytes, as the server client's poll hands it on: a body equal to the last
    // list's is not read and comes tagged `same`; a list is read element by element, and elements
    // that did not change are not parsed again; ms.
    QByteArray lastBytes;
    JsonListReader reader;
    quint64 tag = 0;
    auto answer = [&](const QByteArray &bytes) {
        QElapsedTimer clock;
        clock.start();
        Session::Result result;
        result.status = 200;
        if (bytes == lastBytes) {
            result.same = true;
        } else {
            result.isList = reader.read(bytes, result.list);
            lastBytes = bytes;
            tag += 1;
        }
        result.pollTag = tag;
        model->take(result, model->beginPoll());
        active = model->model()->rowCount();
        pending = model->pendingCount();
        return clock.nsecsElapsed() / 1e6;
    };
    // identical: the same bytes again; unchanged: the same records in other bytes; all new: the
    // other set of orders each time. Warm-up first: the engine compiles the handler and the bindings.
    QList<double> identical, unchanged, allNew;
    // BENCH_RUNS=n: fewer runs (under an instruction counter, for example).
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : kRuns;
    const int warmUp = std::min(20, runs);
    for (int run = 0; run < runs + warmUp; ++run) {
        answer(live);
        const double same = answer(live);
        const double rewrite = answer(rewritten);
        answer(live);
        const double fresh = answer(other);
        if (run < warmUp)
            continue;
        identical << same;
        unchanged << rewrite;
        allNew << fresh;
    }
    std::printf("orders %d live + %d queued: identical %.2f ms; unchanged %.2f ms; all new %.2f ms\n", kOrders,
                int(outbox->pendingCount()), spread(identical).median, spread(unchanged).median,
                spread(allNew).median);
    std::printf("  (active %d orders, pendingCount %d, %d runs each)\n", active, pending, runs);
    return 0;
}
