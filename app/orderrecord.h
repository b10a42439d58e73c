#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The reading rules of an order record, stated once for every reader: the live orders model, the
// board, the kitchen, the customer display and the tickets. A record is a map as the store sends it
// (every field may be missing); the client's own marks (`local`, `unsynced`, `parkedStep`) do not
// change what these rules read.
namespace OrderRecord {

// The source: "online" when missing or empty.
QString sourceOf(const QVariantMap &order);
// Only the type "delivery" is a delivery.
bool isDelivery(const QVariantMap &order);
// A website order that waits for its phone call: online, "Pending", no `confirmedAt`.
bool needsConfirm(const QVariantMap &order);
// The kitchen clock, in ms since the epoch: `confirmedAt` of a confirmed online order, else
// `createdAt`; NaN when the text does not read as a time.
double startTime(const QVariantMap &order);
// `createdAt` in ms since the epoch; NaN when unreadable.
double createdTime(const QVariantMap &order);
// Live while its status is neither "Completed" nor "Cancelled".
bool isLive(const QVariantMap &order);
// A record every reader can take: a map whose `_id` is a non-empty text and whose `status` is one
// of the five this program knows.
bool isRecord(const QVariant &value);

// An ISO 8601 time as ms since the epoch ("2025-03-01T12:30:00Z", with or without milliseconds,
// "Z" or an offset; a date and time without either is local time, a bare date is UTC); NaN
// otherwise. Parsed times are remembered, since every poll answer repeats most of them.
double parseTime(const QString &text);
// The value's truth as a script reads it: missing, null, false, 0, NaN and "" are false.
bool isSet(const QVariant &value);
// One of "Pending", "Preparing", "Ready", "Completed", "Cancelled".
bool isStatus(const QVariant &value);

} // namespace OrderRecord
