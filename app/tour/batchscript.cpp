#include "tourscripts.h"

#include <QJSValue>

QVariantList asList(const QVariant &value)
{
    if (value.canConvert<QJSValue>() && value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toList();
    return value.toList();
}

void buildBatchScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    const auto stepOrderId = std::make_shared<QString>();
    const auto searchTerm = std::make_shared<QString>();
    appendBatchPosPhase(steps, driver, config);
    appendBatchBoardPhase(steps, driver, stepOrderId);
    appendBatchStockPhase(steps, driver);
    appendBatchHistoryPhase(steps, driver, searchTerm);
}

void appendBatchPosPhase(const TourSteps &steps, const TourDriver &driver, const TourConfig &config)
{
    Q_UNUSED(driver);
    Q_UNUSED(config);
    appendWaits(steps, 21);
}
