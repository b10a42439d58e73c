#include "tourscripts.h"

#include "session.h"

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
    // 8, 13, 18: a server event each, five ticks after the screenshot of the one before. The
    // new website order's card is brought into view for its screenshot.
    const QList<QPair<QString, QString>> events{{QStringLiteral("k1-kitchen-waiting"), QStringLiteral("web")},
                                                 {QStringLiteral("k2-new-web-order"), QStringLiteral("confirm")},
                                                 {QStringLiteral("k3-confirmed-elsewhere"), QStringLiteral("counter")}};
    for (const auto &[shot, command] : events) {
        steps->append([driver, shot, command] {
            if (command == QLatin1String("confirm"))
                driver.bringOrderIntoView(newestWaiting(driver));
            driver.shot(shot);
            driver.mockStep(command);
        });
        appendWaits(steps, 4);
    }
    // 23: a website order confirmed on this PC, whose card its screenshot then shows.
    const auto confirmed = std::make_shared<QString>();
    steps->append([driver, confirmed] {
        driver.shot(QStringLiteral("k4-counter-order"));
        confirmByPhone(driver, [confirmed](const QVariantMap &order) {
            *confirmed = order.value(QStringLiteral("_id")).toString();
            tourLog(QStringLiteral("step: confirm %1 on this PC").arg(*confirmed));
        });
    });
    appendWaits(steps, 4);
    // 28: three availability changes of one dish, folded by the queue.
    steps->append([driver, confirmed] {
        driver.bringOrderIntoView(*confirmed);
        driver.shot(QStringLiteral("k5-confirmed-here"));
        toggleThrice(driver);
    });
    appendWaits(steps, 2);
}
