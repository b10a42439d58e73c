#include "steprunner.h"

#include <QCoreApplication>
#include <QTimer>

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
