#include "tourscripts.h"

void appendBatchStockPhase(const TourSteps &steps, const TourDriver &driver)
{
    Q_UNUSED(driver);
    appendWaits(steps, 12);
}
