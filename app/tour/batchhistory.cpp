/*
 * Appends the steps that try out the orders board's history: the unfiltered list, a second page,
 * searches by number, phone and word, then the cleared query. Each search is set at the end of one
 * step and logged by a later one, with a wait between them for the board to answer. The number to
 * search for is known only while the steps run, so it goes into a shared string and is not fixed
 * when the steps are appended.
 */
#include "batchlogs.h"
#include "tourscripts.h"

#include <QQuickItem>
#include <QSet>

namespace {

const QString kOrdersScreen = QStringLiteral("ordersScreen");
const QString kSearch = QStringLiteral("ordersSearch");

QString idOf(const QVariant &order)
{
    return order.toMap().value(QStringLiteral("_id")).toString();
}

void setSearch(const TourDriver &driver, const QString &text)
{
    if (QQuickItem *field = driver.item(kSearch))
        field->setProperty("text", text);
}

// The board's list scrolled to its last order, or back to its top.
void scrollBoard(const TourDriver &driver, bool toEnd)
{
    QQuickItem *view = driver.item(QStringLiteral("ordersScroll"));
    if (!view)
        return;
    // Content height less the view's own height is the largest scroll offset: 2000 of content in a
    // view of 600 gives 1400. Content shorter than the view gives a negative value, which the next
    // line raises to 0.
    const qreal end = view->property("contentHeight").toReal() - view->height();
    view->setProperty("contentY", toEnd ? qMax<qreal>(0, end) : 0);
}

// A step that logs the board's history under `tag` and saves `shot` (when given), then does `then`.
TourStep logShotThen(const TourDriver &driver, const QString &tag, const QString &shot, std::function<void()> then)
{
    // Everything is captured by value because the step runs after this function has returned.
    // Logging and the shot come before `then`, so they show what earlier steps left and not what
    // `then` changes.
    return [driver, tag, shot, then = std::move(then)] {
        historyLog(driver, tag);
        if (!shot.isEmpty())
            driver.shot(shot);
        if (then)
            then();
    };
}

} // namespace

void historyLog(const TourDriver &driver, const QString &tag)
{
    const QQuickItem *board = driver.item(kOrdersScreen);
    if (!board)
        return;
    const QVariantList history = asList(board->property("history"));
    QSet<QString> ids;
    // The set keeps one copy of an id, so a distinct count below the order count means that an
    // order was listed twice. Orders without an id share one empty entry.
    for (const QVariant &order : history)
        ids.insert(idOf(order));
    const QString first = history.isEmpty() ? QStringLiteral("-") : idOf(history.constFirst());
    tourLog(QString::asprintf("history %s: %lld orders (%lld distinct), more=%s, first=%s", tag.toUtf8().constData(),
        static_cast<long long>(history.size()), static_cast<long long>(ids.size()),
        board->property("morePages").toBool() ? "yes" : "no", first.toUtf8().constData()));
}

QString historySearchTerm(const QVariantList &history)
{
    // The size test protects at(5), which needs six orders. An id ending in 9f3a1c gives 9F3A1C.
    return history.size() > 5 ? idOf(history.at(5)).right(6).toUpper() : QString();
}

void appendBatchHistoryPhase(
    const TourSteps &steps, const TourDriver &driver, const std::shared_ptr<QString> &searchTerm)
{
    steps->append([driver] {
        driver.go(QStringLiteral("orders"));
        driver.call(driver.item(kOrdersScreen), "setFilter", { QStringLiteral("All") });
    });
    appendWaits(steps, 1);
    steps->append(logShotThen(driver, QStringLiteral("All, first page"), QStringLiteral("b30-history"),
        [driver] { driver.call(driver.item(kOrdersScreen), "loadMore"); }));
    appendWaits(steps, 1);
    // The second page shows at the end of the list: the shot is taken there, then the list goes
    // back to its top for the searches.
    steps->append(logShotThen(driver, QStringLiteral("after Load more"), QString(), [driver, searchTerm] {
        scrollBoard(driver, true);
        driver.shot(QStringLiteral("b31-history-more"));
        scrollBoard(driver, false);
        const QQuickItem *board = driver.item(kOrdersScreen);
        if (!board)
            return;
        *searchTerm = historySearchTerm(asList(board->property("history")));
        tourLog(QStringLiteral("search #") + *searchTerm);
        // With an empty term the field holds just the "# " prefix.
        setSearch(driver, QStringLiteral("# ") + *searchTerm);
    }));
    appendWaits(steps, 1);
    steps->append(logShotThen(driver, QStringLiteral("search by number"), QStringLiteral("b32-search-number"),
        [driver] { driver.setLang(QStringLiteral("ar")); }));
    steps->append([driver] {
        driver.shot(QStringLiteral("b33-search-number-ar"));
        driver.setLang(QStringLiteral("en"));
        setSearch(driver, QStringLiteral("0661 21 00 00"));
    });
    appendWaits(steps, 1);
    steps->append(logShotThen(driver, QStringLiteral("search by phone 0661 21 00 00"),
        QStringLiteral("b34-search-phone"), [driver] { setSearch(driver, QStringLiteral("pizza")); }));
    appendWaits(steps, 1);
    steps->append(logShotThen(driver, QStringLiteral("search 'pizza'"), QStringLiteral("b35-search-nomatch"),
        [driver] { setSearch(driver, QString()); }));
    appendWaits(steps, 1);
    // The empty shot name and the empty callback are both skipped, so this step just logs.
    steps->append(logShotThen(driver, QStringLiteral("query cleared"), QString(), {}));
}
