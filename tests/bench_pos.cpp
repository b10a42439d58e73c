// Benchmark of the counter page's search (run by hand, not a test): a 300-dish menu in a grid
// 1000 px wide, a word typed and erased key by key in the search field. Each keystroke is timed
// from the text change until the visible dishes are worked out and the grid has laid out and
// given its cells their tiles. The first round fills the grid and is not counted; the program also
// says how many tiles the counted rounds made (none once the grid has been full). The offscreen
// platform's wait for the next frame is turned off (QT_QPA_UPDATE_IDLE_TIME=0), so that what is
// timed is the keystroke's own work. Run it with its own empty home, for example:
//   QT_QPA_PLATFORM=offscreen tests/run-isolated.sh build/tests/bench_pos
#include "benchstats.h"
#include "benchwindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

namespace {

const int kDishes = 300;
const int kRounds = 20;

const char kDocument[] = R"(
import QtQuick
import QtQuick.Window
import Zanvo

Window {
    id: window

    width: 1000 + 360 + 2 * Theme.pagePadding
    height: 800
    visible: true

    PosScreen {
        id: page

        anchors.fill: parent
    }
}
)";

QVariantList makeMenu()
{
    const QStringList words{"Pizza", "Tacos", "Burger", "Salade", "Chawarma", "Couscous", "Limonade", "Tiramisu",
                            "Crêpe", "Panini"};
    const QStringList kinds{"poulet", "viande", "thon", "fromage", "maison", "royale"};
    QVariantList menu;
    for (int i = 0; i < kDishes; ++i) {
        QVariantMap dish{{"_id", QStringLiteral("d%1").arg(i)},
                         {"name", QStringLiteral("%1 %2 %3").arg(words.at(i % words.size()),
                                                                 kinds.at(i % kinds.size())).arg(i)},
                         {"category", words.at(i % words.size())},
                         {"price", 300 + (i % 12) * 50},
                         {"available", i % 9 != 0},
                         {"imageUrl", QString()}};
        if (i % 3 == 0)
            dish.insert("sizes", QVariantList{QVariantMap{{"name", "M"}, {"price", 500}},
                                              QVariantMap{{"name", "L"}, {"price", 700}}});
        if (i % 25 == 0)
            dish.insert("packItems", QVariantList{QVariantMap{{"menuItemId", QStringLiteral("d%1").arg(i + 1)},
                                                              {"quantity", 1}}});
        menu.append(dish);
    }
    return menu;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);

    QQmlApplicationEngine engine;
    QQuickWindow *window = bench::loadWindow(engine, kDocument);
    if (!window)
        return 1;
    QQuickItem *page = bench::byName(window->contentItem(), QStringLiteral("posScreen"));
    QQuickItem *search = bench::byName(window->contentItem(), QStringLiteral("posSearchField"));
    QQuickItem *grid = bench::byName(window->contentItem(), QStringLiteral("posGrid"));
    if (!page || !search || !grid)
        return 1;
    page->setProperty("menu", makeMenu());
    grid->ensurePolished();
    settle();
    std::printf("grid %.1f px wide, %d columns, %d dishes shown\n", grid->width(),
                grid->property("columns").toInt(), page->property("visibleItems").toList().size());

    const QObject *shelf = page->findChild<QObject *>(QStringLiteral("posTileShelf"));
    int madeBefore = 0;
    const QString word = QStringLiteral("pizza poulet");
    QList<double> ms;
    for (int round = 0; round <= kRounds; ++round) {
        if (round == 1) {
            ms.clear();
            madeBefore = shelf ? shelf->property("made").toInt() : 0;
        }
        QStringList steps;
        for (int n = 1; n <= word.size(); ++n)
            steps.append(word.left(n));
        for (int n = word.size() - 1; n >= 0; --n)
            steps.append(word.left(n));
        for (const QString &text : std::as_const(steps)) {
            QElapsedTimer timer;
            timer.start();
            search->setProperty("text", text);
            grid->ensurePolished();
            ms.append(timer.nsecsElapsed() / 1e6);
            settle();
        }
    }
    const bench::Spread s = bench::spread(ms);
    std::printf("%lld keystrokes: median %.2f ms, p90 %.2f ms, max %.2f ms (target under 16 ms)\n",
                static_cast<long long>(ms.size()), s.median, s.p90, s.max);
    if (shelf)
        std::printf("tiles made while typing: %d (%d in all)\n", shelf->property("made").toInt() - madeBefore,
                    shelf->property("made").toInt());
    return 0;
}
