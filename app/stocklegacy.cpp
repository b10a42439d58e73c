#include "stocklegacy.h"

StockLegacy::StockLegacy(QObject *parent)
    : QObject(parent)
{
}
