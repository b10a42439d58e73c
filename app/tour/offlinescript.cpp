#include "tourscripts.h"

#include "outbox.h"
#include "session.h"

#include <QJsonObject>
#include <QQuickItem>

#include <memory>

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

namespace {

// The test server taken off the network ("offline") or brought back ("online") through its control
// port. Its answer says how many requests it had logged before the switch: the line "server
// <switch> after request <n>" lets a check tell the requests before going offline from those
// after coming back. `done` is set once the server answered.
void switchServer(const TourDriver &driver, const QString &to, const std::shared_ptr<bool> &done)
{
    tourLog(QStringLiteral("step: server ") + to);
    driver.command(to, {}, [to, done](const QJsonObject &answer) {
        if (!answer.value(QStringLiteral("ok")).toBool()) {
            tourLog(QStringLiteral("server ") + to + QStringLiteral(": no answer"));
            return;
        }
        tourLog(QStringLiteral("server %1 after request %2")
                    .arg(to)
                    .arg(answer.value(QStringLiteral("requests")).toInteger()));
        *done = true;
    });
}

} // namespace

void buildOfflineScript(const TourSteps &steps, const TourDriver &driver)
{
    const auto offline = std::make_shared<bool>(false);
    const auto online = std::make_shared<bool>(false);
    steps->append([driver, offline] { switchServer(driver, QStringLiteral("offline"), offline); });
    steps->append(whenReady(
        steps, QStringLiteral("the server offline"), [offline] { return *offline; },
        [driver] { driver.go(QStringLiteral("pos")); }));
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
    steps->append(shotWhen(steps, driver, QStringLiteral("17-offline-kitchen"), {{QStringLiteral("kitchen"), true}},
                           [driver] {
                               if (QQuickItem *overlay = driver.item(QStringLiteral("kitchenLoader")))
                                   overlay->setProperty("active", false);
                               driver.go(QStringLiteral("pos"));
                           }));
    steps->append(shotWhen(steps, driver, QStringLiteral("18-offline-pos"),
                           {{QStringLiteral("page"), QStringLiteral("pos")}, {QStringLiteral("kitchen"), false}},
                           [driver] { driver.go(QStringLiteral("orders")); }));
    // The queued sale and status change are answered 6 s late each, so that the next shot finds
    // the queue being sent; then the server comes back.
    steps->append([driver, online] {
        tourLog(QStringLiteral("step: the queued changes answered 6 s late"));
        const QJsonObject sale{{QStringLiteral("path"), QStringLiteral("/api/orders/counter")},
                               {QStringLiteral("method"), QStringLiteral("POST")},
                               {QStringLiteral("ms"), 6000}};
        const QJsonObject step{{QStringLiteral("method"), QStringLiteral("PATCH")}, {QStringLiteral("ms"), 6000}};
        driver.command(QStringLiteral("delay"), sale, [driver, step, online](const QJsonObject &) {
            driver.command(QStringLiteral("delay"), step, [driver, online](const QJsonObject &) {
                switchServer(driver, QStringLiteral("online"), online);
            });
        });
    });
    steps->append(whenReady(
        steps, QStringLiteral("the queue being sent"),
        [driver, online] {
            const Session *session = driver.session();
            return *online && session && !session->offline() && session->outbox()->pendingCount() > 0;
        },
        [driver] { driver.shot(QStringLiteral("19-syncing")); }));
    steps->append(whenReady(
        steps, QStringLiteral("the queue sent"),
        [driver] {
            const Session *session = driver.session();
            return session && !session->offline() && session->outbox()->pendingCount() == 0;
        },
        [driver] { driver.shot(QStringLiteral("20-synced")); }));
}
