// Benchmark of the reports page taking a summary (run by hand, not a test): the summary of a year
// by day (10,000 orders: 365 series entries, 300 dishes, 40 categories, 30 staff, 12 findings) on
// a page column 1300 px wide. Each round sets `report` to another such summary (a script object, as
// the server session hands answers to the page) and times the GUI
// thread from the assignment until the window has polished its items (the moment before the scene
// graph syncs), as processor time of the thread, so idle waits between events do not count; the
// assignment alone (bindings and the rows the repeaters make) is timed apart. Run it with its own
// empty home, for example:
//   QT_QPA_PLATFORM=offscreen tests/run-isolated.sh build/tests/bench_reports
#include "benchstats.h"
#include "benchwindow.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

const int kDays = 365;
const int kOrders = 10000;
const int kDishes = 300;
const int kCategories = 40;
const int kStaff = 30;
const int kRounds = 20;
const int kPageWidth = 1300;

const char kDocument[] = R"(
import QtQuick
import QtQuick.Window
import Zanvo

Window {
    property var summaries: []

    // As the page's own load does: the answer's data, a script object, assigned in script.
    function show(n) {
        page.report = summaries[n]
    }

    width: 1300 + 2 * Theme.pagePadding
    height: 900
    visible: true

    ReportsScreen {
        id: page

        anchors.fill: parent
    }
}
)";

QVariantMap entry(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    QVariantMap map;
    for (const auto &[key, value] : fields)
        map.insert(key, value);
    return map;
}

// A year's summary; `variant` shifts the figures so that two summaries differ everywhere.
QVariantMap makeSummary(int variant)
{
    const QDate first(2025, 1, 1);
    QVariantList series;
    QVariantList weekdays;
    int revenue = 0;
    for (int d = 0; d < kDays; ++d) {
        const int orders = kOrders / kDays + (d + variant) % 7;
        const int dayRevenue = orders * (950 + (d * 37 + variant * 11) % 400);
        revenue += dayRevenue;
        series.append(entry({{"key", first.addDays(d).toString(Qt::ISODate)}, {"revenue", dayRevenue}, {"orders", orders}}));
    }
    for (int w = 1; w <= 7; ++w)
        weekdays.append(entry({{"weekday", w}, {"revenue", revenue / 7 + w * 1000 * (variant + 1)}, {"days", 52}}));
    QVariantList hours;
    for (int h = 0; h < 24; ++h) {
        const int orders = (h >= 11 && h <= 14) || (h >= 18 && h <= 22) ? 900 + h * 10 + variant : h % 5;
        hours.append(entry({{"hour", h}, {"orders", orders}, {"revenue", orders * 1100}}));
    }
    QVariantList items;
    for (int i = 0; i < kDishes; ++i) {
        items.append(entry({{"name", QStringLiteral("Plat maison n°%1").arg(i)},
                            {"quantity", 2000 - i * 6 + variant},
                            {"revenue", (2000 - i * 6) * 900},
                            {"previousQuantity", i % 9 == 0 ? QVariant() : QVariant(1900 - i * 5)},
                            {"margin", i % 4 == 0 ? QVariant::fromValue(nullptr) : QVariant(20 + i % 30)}}));
    }
    QVariantList categories;
    for (int c = 0; c < kCategories; ++c) {
        categories.append(entry({{"name", c == 0 ? QStringLiteral("Packs") : QStringLiteral("Catégorie %1").arg(c)},
                                 {"revenue", 400000 - c * 9000 + variant}, {"quantity", 3000 - c * 60}}));
    }
    QVariantList staff;
    for (int s = 0; s < kStaff; ++s) {
        staff.append(entry({{"name", QStringLiteral("Caissier %1").arg(s)}, {"revenue", 120000 - s * 3000 + variant},
                            {"orders", 130 - s * 3}}));
    }
    const QStringList keys{"revenueUp", "basketDown", "cancelHigh", "peak", "topItem", "topCategory",
                           "bestDay", "bestWeekday", "delivery", "returning", "expenseHeavy", "netLoss"};
    const QStringList tones{"good", "bad", "info", "tip"};
    QVariantList insights;
    for (int i = 0; i < keys.size(); ++i) {
        insights.append(entry({{"key", keys.at(i)}, {"tone", tones.at(i % tones.size())},
                               {"vars", entry({{"pct", 12.5 + i + variant}, {"money", 1234567 + i}, {"money2", 99000},
                                               {"n", 42 + i}, {"name", i == 10 ? QStringLiteral("rent") : QStringLiteral("Packs")},
                                               {"from", 12}, {"to", 14}, {"date", "2025-10-10"}, {"weekday", 5}})}}));
    }
    return entry({
        {"from", "2025-01-01"}, {"to", "2025-12-31"}, {"group", "day"},
        {"totals", entry({{"revenue", revenue}, {"orders", kOrders}, {"average", revenue / kOrders}, {"coverage", 87.5},
                          {"profit", revenue / 3}, {"margin", 33.3}})},
        {"previous", entry({{"from", "2024-01-01"}, {"to", "2024-12-31"}, {"revenue", revenue - 500000},
                            {"orders", kOrders - 400}, {"average", 1000}, {"cancelled", 300}, {"coverage", 80},
                            {"profit", revenue / 4}})},
        {"customers", entry({{"total", 3100}, {"new", 1900}, {"returning", 1200}})},
        {"cancelled", entry({{"orders", 280 + variant}, {"revenue", 310000}})},
        {"insights", insights}, {"series", series}, {"hours", hours}, {"weekdays", weekdays},
        {"items", items}, {"categories", categories},
        {"bySource", QVariantList{entry({{"source", "online"}, {"revenue", revenue / 2}, {"orders", kOrders / 2}}),
                                  entry({{"source", "counter"}, {"revenue", revenue / 3}, {"orders", kOrders / 3}}),
                                  entry({{"source", "phone"}, {"revenue", revenue / 6}, {"orders", kOrders / 6}})}},
        {"byType", QVariantList{entry({{"type", "pickup"}, {"orders", 7000}, {"revenue", revenue * 7 / 10}, {"fees", 0}}),
                                entry({{"type", "delivery"}, {"orders", 3000}, {"revenue", revenue * 3 / 10},
                                       {"fees", 600000}})}},
        {"prep", entry({{"orders", 9500}, {"minutes", 14}})},
        {"byStaff", staff},
        {"byStatus", QVariantList{entry({{"status", "Completed"}, {"orders", kOrders}})}},
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);

    QQmlApplicationEngine engine;
    QQuickWindow *window = bench::loadWindow(engine, kDocument);
    if (!window)
        return 1;
    QQuickItem *page = bench::byName(window->contentItem(), QStringLiteral("reportsScreen"));
    if (!page)
        return 1;

    // The moment the window has polished its items, on the GUI thread, before the scene graph syncs.
    bool polished = false;
    qint64 polishedCpu = 0;
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        if (!polished) {
            polishedCpu = bench::threadCpuNs();
            polished = true;
        }
    }, Qt::DirectConnection);
    const auto waitForPolish = [&] {
        while (!polished)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    };
    polished = false;
    waitForPolish();

    // As the server session hands an answer over: parsed JSON made a script object once, before the
    // page sees it.
    QJSValue summaries = engine.newArray(2);
    summaries.setProperty(0, engine.toScriptValue(QJsonObject::fromVariantMap(makeSummary(0))));
    summaries.setProperty(1, engine.toScriptValue(QJsonObject::fromVariantMap(makeSummary(1))));
    window->setProperty("summaries", QVariant::fromValue(summaries));
    QList<double> total;
    QList<double> assign;
    for (int round = 0; round <= kRounds; ++round) {
        polished = false;
        const qint64 start = bench::threadCpuNs();
        QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, round % 2));
        const qint64 assigned = bench::threadCpuNs();
        window->contentItem()->update();
        waitForPolish();
        if (round == 0) {
            std::printf("first summary: %.1f ms (assignment %.1f ms)\n", (polishedCpu - start) / 1e6,
                        (assigned - start) / 1e6);
            continue;
        }
        total.append((polishedCpu - start) / 1e6);
        assign.append((assigned - start) / 1e6);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    std::printf("page column %.0f px (asked %d)\n", page->property("pageW").toDouble(), kPageWidth);
    const bench::Spread t = bench::spread(total);
    const bench::Spread a = bench::spread(assign);
    std::printf("%lld summaries replaced: until polished median %.1f ms, p90 %.1f ms, max %.1f ms (target under 100 ms)\n",
                static_cast<long long>(total.size()), t.median, t.p90, t.max);
    std::printf("  of which the assignment: median %.1f ms, p90 %.1f ms, max %.1f ms\n", a.median, a.p90, a.max);
    return 0;
}
