#include "tourscripts.h"

#include "outbox.h"
#include "session.h"

#include <QQuickItem>

namespace {

bool isEmptyList(const QVariantMap &record, const QString &key)
{
    return record.value(key).toList().isEmpty();
}

// A dish the counter adds without asking anything: no sauces, extras or pack contents, available.
bool plainAndAvailable(const QVariantMap &record)
{
    return isEmptyList(record, QStringLiteral("sauces")) && isEmptyList(record, QStringLiteral("extras"))
           && isEmptyList(record, QStringLiteral("packItems")) && record.value(QStringLiteral("available")).toBool();
}

} // namespace

void offlineChanges(const TourDriver &driver)
{
    if (QQuickItem *pos = driver.item(QStringLiteral("posScreen"))) {
        const QVariantList menu = TourDriver::readList(pos, "menu");
        for (const QVariant &record : menu) {
            if (plainAndAvailable(record.toMap())) {
                driver.call(pos, "pick", {record});
                break;
            }
        }
        driver.call(pos, "create");
    }
    // An order the server already has, moved two steps on.
    stepFirstPending(
        driver, [](const QVariantMap &order) { return !order.value(QStringLiteral("local")).toBool(); },
        {QStringLiteral("Preparing"), QStringLiteral("Ready")});
}

void buildOfflineScript(const TourSteps &steps, const TourDriver &driver)
{
    // 52 to 56: time for the connection to go.
    appendWaits(steps, 5);
    steps->append([driver] { driver.go(QStringLiteral("pos")); });
    steps->append([driver] {
        offlineChanges(driver);
        driver.go(QStringLiteral("orders"));
    });
    steps->append(whenReady(
        steps, QStringLiteral("the connection to go"),
        [driver] {
            const Session *session = driver.session();
            return session && session->offline();
        },
        [driver] {
            driver.shot(QStringLiteral("16-offline-orders"));
            driver.go(QStringLiteral("kitchen"));
        }));
    steps->append([driver] {
        driver.shot(QStringLiteral("17-offline-kitchen"));
        if (QQuickItem *overlay = driver.item(QStringLiteral("kitchenLoader")))
            overlay->setProperty("active", false);
        driver.go(QStringLiteral("pos"));
    });
    steps->append([driver] {
        driver.shot(QStringLiteral("18-offline-pos"));
        driver.go(QStringLiteral("orders"));
    });
    // 62 to 67: time for the connection to come back; the queue is sent.
    appendWaits(steps, 6);
    steps->append([driver] { driver.shot(QStringLiteral("19-syncing")); });
    appendWaits(steps, 4);
    steps->append(whenReady(
        steps, QStringLiteral("the queue sent"),
        [driver] {
            const Session *session = driver.session();
            return session && !session->offline() && session->outbox()->pendingCount() == 0;
        },
        [driver] { driver.shot(QStringLiteral("20-synced")); }));
}
