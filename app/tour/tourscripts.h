#pragma once

#include "steprunner.h"
#include "tourconfig.h"
#include "tourdriver.h"

#include <QVariantMap>

#include <functional>
#include <memory>

// The scripts' step lists, built into `steps` (which the runner then runs).

// The step list of the script `config` names (the default one followed by its offline part
// when asked for).
void buildTourScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);

// Kitchen display against orders that arrive and change on the server; 30 steps.
void buildKitchenScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);
// A staff account's pages, one screenshot each; 4 steps, the fourth adds two per page.
void buildStaffScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);
// Every page of the shell in both languages and themes, driven with data; 51 steps.
void buildDefaultScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);
// Point of sale, board and kitchen undo, stock receipt, history and search; 82 steps.
void buildBatchScript(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);
// Work without a connection and the queue sent afterwards, the test server switched off and back
// by the script; 9 steps after the default script.
void buildOfflineScript(const TourSteps &steps, const TourDriver &driver);

// What the default and offline scripts put on the server and drive, one owner each.
QVariantMap ingredientRecord(const QString &id, const QString &name, const QString &unit, double quantity,
                             double minQuantity, double cost);
QVariantMap recipeLine(const QString &ingredientId, double quantity);
// The body of the stock import: four ingredients with their purchase prices and three recipes.
QVariantMap tourStockSeed();
// A new dish with two sizes, two sauces and an extra; no id, no price.
QVariantMap tourNewDish();
// The newest live order that waits for its phone call, confirmed from this PC (`before` is told
// which); at most one.
void confirmByPhone(const TourDriver &driver, const std::function<void(const QVariantMap &)> &before = {});
// Status changes, in order, for the first "Pending" order of the live list that `which` accepts;
// at most one order moves.
void stepFirstPending(const TourDriver &driver, const std::function<bool(const QVariantMap &)> &which,
                      const QStringList &statuses);
// Sets the stock page's tab, then its history's ingredient.
void stockView(const TourDriver &driver, const QString &tab, const QString &ingredient);
// Every "Coca 33cl" of the point of sale's menu picked three times, then the order created.
void counterSale(const TourDriver &driver);
// The first plain available dish sold once at the counter; the first pending order of the
// server moved to "Preparing" and then to "Ready".
void offlineChanges(const TourDriver &driver);

// The batch script's four phases, appended in this order: 21, 35, 12 and 14 steps. The two
// shared texts live as long as the steps that hold them.
void appendBatchPosPhase(const TourSteps &steps, const TourDriver &driver, const TourConfig &config);
void appendBatchBoardPhase(const TourSteps &steps, const TourDriver &driver,
                           const std::shared_ptr<QString> &stepOrderId);
void appendBatchStockPhase(const TourSteps &steps, const TourDriver &driver);
void appendBatchHistoryPhase(const TourSteps &steps, const TourDriver &driver,
                             const std::shared_ptr<QString> &searchTerm);
// A property value read as a list: a script array is made a plain list first; anything else
// that holds no list gives an empty one.
QVariantList asList(const QVariant &value);
// One status line of the point of sale: its cart, the last line's quantity ("-" for none), the
// cash typed, the total and whether the order can be created. Nothing without the page.
void posLog(const TourDriver &driver, const QString &tag);
// Every dish of the point of sale's menu with exactly that name picked once, in menu order.
void pickDish(const TourDriver &driver, const QString &name);
// The newest live order with that status that the server holds (never a local one), of that
// source unless `source` is empty; an empty map when none matches.
QVariantMap findOrder(const TourDriver &driver, const QString &status, const QString &source);
// The status of the live order with that id, or "(not in the live list)".
QString liveStatus(const TourDriver &driver, const QString &id);
