#include "tourscripts.h"

#include "session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>

namespace {

QString text(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// Dish "m1" switched off, on and off while the queue holds the changes; then what it holds.
void toggleThrice(const TourDriver &driver)
{
    QObject *orders = driver.singleton("Orders");
    if (!orders)
        return;
    const QVariantMap dish{{QStringLiteral("_id"), QStringLiteral("m1")}, {QStringLiteral("available"), true}};
    for (int i = 0; i < 3; ++i)
        driver.call(orders, "toggleDish", {dish});
    const auto *outbox = qvariant_cast<QObject *>(TourDriver::read(orders, "outbox"));
    const QVariantList pending = TourDriver::readList(outbox, "pending");
    for (const QVariant &entry : pending) {
        const QVariantMap change = entry.toMap();
        tourLog(QStringLiteral("step: queued %1 item=%2 available=%3")
                    .arg(text(change.value(QStringLiteral("kind"))), text(change.value(QStringLiteral("itemId"))),
                         text(change.value(QStringLiteral("available")))));
    }
    tourLog(QStringLiteral("step: %1 queued change(s) after off/on/off").arg(qlonglong(pending.size())));
}

// The newest live order that waits for its phone call, or an empty text.
QString newestWaiting(const TourDriver &driver)
{
    QObject *orders = driver.singleton("Orders");
    const QVariantList active = TourDriver::readList(orders, "active");
    for (const QVariant &order : active) {
        if (driver.call(orders, "needsConfirm", {order}).toBool())
            return order.toMap().value(QStringLiteral("_id")).toString();
    }
    return {};
}

QStringList ids(const QJsonArray &values)
{
    QStringList list;
    for (const QJsonValue &value : values)
        list << (value.isObject() ? value.toObject().value(QStringLiteral("_id")).toString() : value.toString());
    return list;
}

// The live counter order that the state `before` did not hold, or an empty text.
QString newestCounter(const TourDriver &driver, const QJsonObject &before)
{
    const QStringList earlier = ids(before.value(QStringLiteral("active")).toArray());
    const QJsonArray active = driver.state().value(QStringLiteral("active")).toArray();
    for (const QJsonValue &order : active) {
        const QJsonObject record = order.toObject();
        const QString id = record.value(QStringLiteral("_id")).toString();
        if (record.value(QStringLiteral("source")).toString() == QLatin1String("counter") && !earlier.contains(id))
            return id;
    }
    return {};
}

// What the shots before saw, for the next shot's wait: the state at the last shot and the website
// order that arrived.
struct KitchenSeen
{
    QJsonObject last;
    QString web;
};

// The step saves `shot` once `ready` holds for what the program shows against what the shot
// before it saw, notes what it shows, then does `then`.
TourStep kitchenShot(const TourSteps &steps, const TourDriver &driver, const std::shared_ptr<KitchenSeen> &seen,
                     const QString &shot, const QString &what,
                     std::function<bool(const QJsonObject &, const KitchenSeen &)> ready, std::function<void()> then)
{
    return whenReady(
        steps, shot + QStringLiteral(": ") + what,
        [driver, seen, ready] {
            const QJsonObject now = driver.state();
            return now.value(QStringLiteral("kitchen")).toBool() && ready(now, *seen);
        },
        [driver, seen, shot, then] {
            then();
            seen->last = driver.state();
        });
}

} // namespace

void buildKitchenScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    // 1: reset, 2: sign-in, 3: wait.
    steps->append([driver] {
        driver.reset({{"sound", true}, {"autoPrint", false}});
    });
    steps->append([driver, config] {
        Session *session = driver.session();
        if (!session)
            return;
        if (config.staffSet)
            session->loginStaff(config.store, config.staff.username, config.staff.password);
        else
            session->loginOwner(config.phone, config.password);
    });
    appendWaits(steps, 1);
    // 4: the kitchen display: alone for a kitchen-only account, else the shell's overlay.
    steps->append([driver, staffSet = config.staffSet] {
        tourLog(QStringLiteral("step: kitchen open (%1)")
                    .arg(staffSet ? QStringLiteral("kitchen-only account") : QStringLiteral("owner, orders board PC")));
        if (!staffSet)
            driver.go(QStringLiteral("kitchen"));
    });
    appendWaits(steps, 3);
    // 8, 13, 18: a server event each, five ticks after the screenshot of the one before, each
    // shot taken once the event before it shows (so its chime has come too). The new website
    // order's card is brought into view for its screenshot.
    const auto seen = std::make_shared<KitchenSeen>();
    steps->append(kitchenShot(
        steps, driver, seen, QStringLiteral("k1-kitchen-waiting"), QStringLiteral("the live orders"),
        [driver](const QJsonObject &, const KitchenSeen &) {
            const QObject *orders = driver.singleton("Orders");
            return orders && orders->property("loaded").toBool();
        },
        [driver] {
            driver.shot(QStringLiteral("k1-kitchen-waiting"));
            driver.mockStep(QStringLiteral("web"));
        }));
    appendWaits(steps, 4);
    steps->append(kitchenShot(
        steps, driver, seen, QStringLiteral("k2-new-web-order"), QStringLiteral("the new website order"),
        [](const QJsonObject &now, const KitchenSeen &before) {
            const QStringList earlier = ids(before.last.value(QStringLiteral("waiting")).toArray());
            const QStringList waiting = ids(now.value(QStringLiteral("waiting")).toArray());
            return std::any_of(waiting.cbegin(), waiting.cend(), [&](const QString &id) { return !earlier.contains(id); });
        },
        [driver, seen] {
            seen->web = newestWaiting(driver);
            driver.bringOrderIntoView(seen->web);
            driver.shot(QStringLiteral("k2-new-web-order"));
            driver.mockStep(QStringLiteral("confirm"));
        }));
    appendWaits(steps, 4);
    steps->append(kitchenShot(
        steps, driver, seen, QStringLiteral("k3-confirmed-elsewhere"), QStringLiteral("the confirmation elsewhere"),
        // Its card in its new place in the column, brought into view.
        [driver](const QJsonObject &now, const KitchenSeen &before) {
            return !ids(now.value(QStringLiteral("waiting")).toArray()).contains(before.web)
                   && ids(now.value(QStringLiteral("active")).toArray()).contains(before.web)
                   && driver.bringOrderIntoView(before.web);
        },
        [driver, seen] {
            driver.bringOrderIntoView(seen->web);
            driver.shot(QStringLiteral("k3-confirmed-elsewhere"));
            driver.mockStep(QStringLiteral("counter"));
        }));
    appendWaits(steps, 4);
    // 23: a website order confirmed on this PC, whose card its screenshot then shows.
    const auto confirmed = std::make_shared<QString>();
    steps->append(kitchenShot(
        steps, driver, seen, QStringLiteral("k4-counter-order"), QStringLiteral("the new counter order"),
        [](const QJsonObject &now, const KitchenSeen &before) {
            const QStringList earlier = ids(before.last.value(QStringLiteral("active")).toArray());
            const QJsonArray active = now.value(QStringLiteral("active")).toArray();
            return std::any_of(active.begin(), active.end(), [&](const QJsonValue &order) {
                const QJsonObject record = order.toObject();
                return record.value(QStringLiteral("source")).toString() == QLatin1String("counter")
                       && !earlier.contains(record.value(QStringLiteral("_id")).toString());
            });
        },
        [driver, seen, confirmed] {
            driver.bringOrderIntoView(newestCounter(driver, seen->last));
            driver.shot(QStringLiteral("k4-counter-order"));
            confirmByPhone(driver, [confirmed](const QVariantMap &order) {
                *confirmed = order.value(QStringLiteral("_id")).toString();
                tourLog(QStringLiteral("step: confirm %1 on this PC").arg(*confirmed));
            });
        }));
    appendWaits(steps, 4);
    // 28: three availability changes of one dish, folded by the queue.
    steps->append(kitchenShot(
        steps, driver, seen, QStringLiteral("k5-confirmed-here"), QStringLiteral("the confirmation here"),
        [confirmed](const QJsonObject &now, const KitchenSeen &) {
            return confirmed->isEmpty() || (ids(now.value(QStringLiteral("confirmedHere")).toArray()).contains(*confirmed)
                                            && !ids(now.value(QStringLiteral("waiting")).toArray()).contains(*confirmed));
        },
        [driver, confirmed] {
            driver.bringOrderIntoView(*confirmed);
            driver.shot(QStringLiteral("k5-confirmed-here"));
            toggleThrice(driver);
        }));
    appendWaits(steps, 2);
}
