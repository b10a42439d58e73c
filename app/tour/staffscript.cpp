#include "tourscripts.h"

#include "session.h"

#include <QQuickItem>

void buildStaffScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    steps->append([driver] { driver.reset({}); });
    steps->append([driver, config] {
        if (Session *session = driver.session())
            session->loginStaff(config.store, config.staff.username, config.staff.password);
    });
    steps->append([driver] { driver.shot(QStringLiteral("staff-00-start")); });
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
            remaining->insert(2 * k + 1, [driver, page] {
                driver.shot(QStringLiteral("staff-") + page);
                // Closes the kitchen overlay that a visit of "kitchen" opened.
                if (QQuickItem *overlay = driver.item(QStringLiteral("kitchenLoader")))
                    overlay->setProperty("active", false);
            });
        }
    });
}
