#include "tourscripts.h"

void appendBatchBoardPhase(const TourSteps &steps, const TourDriver &driver, const std::shared_ptr<QString> &stepOrderId)
{
    Q_UNUSED(driver);
    Q_UNUSED(stepOrderId);
    appendWaits(steps, 35);
}
