#pragma once

#include "tourdriver.h"

#include <QString>
#include <QVariantList>

// The status lines of the batch script's stock and history phases, and the order number its
// history search looks for.

// "[tour] stock <tag>: N ingredients, N to buy, total quantity N.N" from `Stock.items`; zeros
// without the Stock singleton.
void stockLog(const TourDriver &driver, const QString &tag);
// "[tour] history <tag>: N orders (N distinct), more=yes|no, first=<id>|-" from the orders board;
// nothing without the board.
void historyLog(const TourDriver &driver, const QString &tag);
// The last six characters of the sixth order's id, upper-cased, as the order's long number shows
// them after its "#"; empty for a history of five orders or fewer.
QString historySearchTerm(const QVariantList &history);
