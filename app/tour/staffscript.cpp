#include "tourscripts.h"

#include "session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>

void buildStaffScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    steps->append([driver] { driver.reset({}); });
    steps->append([driver, config] {
        if (Session *session = driver.session())
            session->loginStaff(config.store, config.staff.username, config.staff.password);
    });
    steps->append(whenReady(
        steps, QStringLiteral("the account signed in"),
        [driver] {
            const QString screen = driver.state().value(QStringLiteral("screen")).toString();
            return !screen.isEmpty() && screen != QLatin1String("loginScreen");
        },
        [driver] { driver.shot(QStringLiteral("staff-00-start")); }));
    // The account's pages as the permissions give them once it is signed in: a visit and a
    // screenshot each, put in front of what is left (the quit step).
    const std::weak_ptr<QList<TourStep>> list = steps;
    steps->append([driver, list] {
        const TourSteps remaining = list.lock();
        QObject *access = driver.singleton("Access");
        if (!remaining || !access)
            return;
        const QStringList pages = TourDriver::read(access, "servicePages").toStringList()
                                  + TourDriver::read(access, "managePages").toStringList();
        for (qsizetype k = 0; k < pages.size(); ++k) {
            const QString page = pages[k];
            remaining->insert(2 * k, [driver, page] { driver.go(page); });
            // The shot once the page is on view (the kitchen as its display).
            const QJsonObject onView = page == QLatin1String("kitchen")
                                           ? QJsonObject{{QStringLiteral("kitchen"), true}}
                                           : QJsonObject{{QStringLiteral("page"), page}, {QStringLiteral("kitchen"), false}};
            remaining->insert(2 * k + 1, shotWhen(remaining, driver, QStringLiteral("staff-") + page, onView, [driver] {
                // Closes the kitchen overlay that a visit of "kitchen" opened.
                if (QQuickItem *overlay = driver.item(QStringLiteral("kitchenLoader")))
                    overlay->setProperty("active", false);
            }));
        }
    });
}
