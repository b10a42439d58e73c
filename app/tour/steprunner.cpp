#include "steprunner.h"

#include "tourdriver.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

namespace {

struct Wait {
    QString what;
    std::function<bool()> ready;
    TourStep step;
    int limitTicks = 0;
    int waited = 0;
};

// The list holds the step: a weak hold back on the list keeps the two from owning each other.
TourStep waitStep(const std::weak_ptr<QList<TourStep>> &list, const std::shared_ptr<Wait> &wait)
{
    return [list, wait] {
        if (wait->ready()) {
            wait->step();
            return;
        }
        const auto remaining = list.lock();
        if (!remaining)
            return;
        if (++wait->waited < wait->limitTicks) {
            // Stays in front: asked again at the next tick.
            remaining->prepend(waitStep(list, wait));
            return;
        }
        tourLog(QStringLiteral("failed: waited for %1 (%2 ticks)").arg(wait->what).arg(wait->waited));
        remaining->clear();
        QCoreApplication::exit(kTourFailedExitCode);
    };
}

} // namespace

void startStepRunner(const TourSteps &steps, int intervalMs, TourStep last)
{
    steps->append(std::move(last));
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        if (steps->isEmpty()) {
            timer->stop();
            return;
        }
        // Taken off before it runs, so that what it puts in front runs next.
        const TourStep step = steps->takeFirst();
        step();
    });
    timer->start();
}

void appendWaits(const TourSteps &steps, int count)
{
    for (int i = 0; i < count; ++i)
        steps->append([] {});
}

TourStep whenReady(const TourSteps &steps, const QString &what, std::function<bool()> ready, TourStep step,
                   int limitTicks)
{
    return waitStep(steps, std::make_shared<Wait>(Wait{what, std::move(ready), std::move(step), limitTicks}));
}

TourStep shotWhen(const TourSteps &steps, const TourDriver &driver, const QString &name, const QJsonObject &fields,
                  std::function<void()> then, const QString &page)
{
    const QString what = name + QStringLiteral(" showing ")
                         + QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
    return whenReady(
        steps, what,
        [driver, fields, page] { return (!page.isEmpty() && !driver.item(page)) || driver.shows(fields); },
        [driver, name, then = std::move(then)] {
            driver.shot(name);
            if (then)
                then();
        });
}
