#include "tourscripts.h"

void appendBatchHistoryPhase(const TourSteps &steps, const TourDriver &driver,
                             const std::shared_ptr<QString> &searchTerm)
{
    Q_UNUSED(driver);
    Q_UNUSED(searchTerm);
    appendWaits(steps, 14);
}
