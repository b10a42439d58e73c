#include "tourscripts.h"

#include <QJsonObject>
#include <QQuickItem>

namespace {

QString idOf(const QVariantMap &order)
{
    return order.value(QStringLiteral("_id")).toString();
}

// A step of this phase that acts on the order `id` names: none named (no order was found)
// skips the action, so no status change ever goes out for an order without an id.
void onOrder(const TourDriver &driver, const QString &id, const QString &objectName, const char *function,
             const QVariantList &arguments = {})
{
    if (id.isEmpty())
        return;
    if (QQuickItem *target = driver.item(objectName))
        driver.call(target, function, arguments);
}

// Whether the item of that object name shows (an undo bar while it is up).
bool shown(const TourDriver &driver, const QString &objectName)
{
    const QQuickItem *found = driver.item(objectName);
    return found && found->isVisible();
}

// Whether the queue has sent every change: what the live list shows next is the server's.
bool queueSent(const TourDriver &driver)
{
    return driver.shows({{QStringLiteral("queued"), 0}});
}

} // namespace

QVariantMap findOrder(const TourDriver &driver, const QString &status, const QString &source)
{
    const QVariantList active = TourDriver::readList(driver.singleton("Orders"), "active");
    for (const QVariant &entry : active) {
        const QVariantMap order = entry.toMap();
        if (order.value(QStringLiteral("status")).toString() != status || order.value(QStringLiteral("local")).toBool())
            continue;
        if (!source.isEmpty() && order.value(QStringLiteral("source")).toString() != source)
            continue;
        return order;
    }
    return {};
}

QString liveStatus(const TourDriver &driver, const QString &id)
{
    const QVariantList active = TourDriver::readList(driver.singleton("Orders"), "active");
    for (const QVariant &entry : active) {
        const QVariantMap order = entry.toMap();
        if (idOf(order) == id)
            return order.value(QStringLiteral("status")).toString();
    }
    return QStringLiteral("(not in the live list)");
}

void appendBatchBoardPhase(const TourSteps &steps, const TourDriver &driver, const std::shared_ptr<QString> &stepOrderId)
{
    // 1 to 7: a Ready order (a phone one first) completed on the board; its undo bar in both languages.
    steps->append([driver] { driver.go(QStringLiteral("orders")); });
    appendWaits(steps, 2);
    steps->append([driver, stepOrderId] {
        QVariantMap order = findOrder(driver, QStringLiteral("Ready"), QStringLiteral("phone"));
        if (order.isEmpty())
            order = findOrder(driver, QStringLiteral("Ready"), QString());
        *stepOrderId = idOf(order);
        onOrder(driver, *stepOrderId, QStringLiteral("ordersScreen"), "advance", {order});
        tourLog(QStringLiteral("board advance %1 Ready -> Completed").arg(*stepOrderId));
    });
    steps->append(whenReady(steps, QStringLiteral("the board's undo bar"),
                            [driver] { return shown(driver, QStringLiteral("undoButton")); },
                            [driver] {
                                driver.shot(QStringLiteral("b10-board-undo"));
                                driver.setLang(QStringLiteral("ar"));
                            }));
    steps->append([driver] {
        driver.shot(QStringLiteral("b11-board-undo-ar"));
        driver.setLang(QStringLiteral("en"));
    });
    appendWaits(steps, 1);

    // 8 to 13: the bar's undo, and the order's live status right after it and once the server
    // list was read again.
    steps->append([driver, stepOrderId] {
        tourLog(QStringLiteral("board before undo: %1").arg(liveStatus(driver, *stepOrderId)));
        onOrder(driver, *stepOrderId, QStringLiteral("undoButton"), "clicked");
        tourLog(QStringLiteral("board right after undo: %1").arg(liveStatus(driver, *stepOrderId)));
    });
    appendWaits(steps, 4);
    // The shot shows the Ready orders, where the order taken back is, then the board goes back
    // to the live orders; it waits for the undo to have reached the server.
    const TourStep afterUndo = [driver, stepOrderId] {
        tourLog(QStringLiteral("board 7 s after undo (server list): %1").arg(liveStatus(driver, *stepOrderId)));
        QQuickItem *board = driver.item(QStringLiteral("ordersScreen"));
        driver.call(board, "setFilter", {QStringLiteral("Ready")});
        driver.shot(QStringLiteral("b12-board-after-undo"));
        driver.call(board, "setFilter", {QStringLiteral("Active")});
    };
    steps->append(whenReady(steps, QStringLiteral("the board's undo sent"), [driver] { return queueSent(driver); },
                            afterUndo));

    // 14 to 26: the chime check. An order taken back to Pending was seen and stays silent; the
    // server's new counter order chimes once.
    steps->append([driver] {
        const QVariantMap order = findOrder(driver, QStringLiteral("Preparing"), QString());
        tourLog(QStringLiteral("step: %1 Preparing -> Pending (undo)").arg(idOf(order)));
        QObject *orders = driver.singleton("Orders");
        if (orders && !idOf(order).isEmpty())
            driver.call(orders, "undoStep", {order, QStringLiteral("Pending"), QStringLiteral("Preparing")});
    });
    appendWaits(steps, 6);
    steps->append([driver] {
        tourLog(QStringLiteral("step: mock counter (a new order: one chime expected)"));
        driver.mock(QStringLiteral("counter"));
    });
    appendWaits(steps, 4);
    steps->append([driver] {
        tourLog(QStringLiteral("step: end of chime check"));
        driver.go(QStringLiteral("kitchen"));
    });
    appendWaits(steps, 2);

    // 29 to 35: that counter order started on the kitchen display, its undo bar in both
    // languages, taken back, its live status; the display closed.
    steps->append([driver, stepOrderId] {
        const QVariantMap order = findOrder(driver, QStringLiteral("Pending"), QStringLiteral("counter"));
        *stepOrderId = idOf(order);
        onOrder(driver, *stepOrderId, QStringLiteral("kitchenScreen"), "advance", {order});
        tourLog(QStringLiteral("kitchen advance %1 Pending -> Preparing").arg(*stepOrderId));
    });
    steps->append(whenReady(steps, QStringLiteral("the kitchen's undo bar"),
                            [driver] { return shown(driver, QStringLiteral("kitchenUndoBar")); },
                            [driver] {
                                driver.shot(QStringLiteral("b13-kitchen-undo-bar"));
                                driver.setLang(QStringLiteral("ar"));
                            }));
    steps->append([driver, stepOrderId] {
        driver.shot(QStringLiteral("b14-kitchen-undo-bar-ar"));
        driver.setLang(QStringLiteral("en"));
        onOrder(driver, *stepOrderId, QStringLiteral("kitchenScreen"), "takeBack");
    });
    appendWaits(steps, 3);
    steps->append(whenReady(steps, QStringLiteral("the kitchen's undo sent"), [driver] { return queueSent(driver); },
                            [driver, stepOrderId] {
                                tourLog(QStringLiteral("kitchen after undo: %1").arg(liveStatus(driver, *stepOrderId)));
                                driver.shot(QStringLiteral("b15-kitchen-after-undo"));
                                if (QQuickItem *loader = driver.item(QStringLiteral("kitchenLoader")))
                                    loader->setProperty("active", false);
                            }));
}
