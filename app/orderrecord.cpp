/*
 * Answers questions about an order held as a loose map, without changing the map. The time readers
 * go through timeOf, which turns a set field into text for parseTime; that looks in its cache and
 * calls readIso on a miss. An unreadable time comes back as NaN, not as an error, and NaN is
 * neither below nor above any number, so code that sorts by these times must test for it. The
 * cache is the only state kept between calls and has no lock, so calls must stay on one thread.
 */
#include "orderrecord.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Parsed times, shared by every reader on the UI thread; emptied when it grows past a day's worth.
constexpr qsizetype kTimeCacheLimit = 4096;

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// Clears `ok` on failure but never sets it, so one flag can gather several calls before it is
// tested. The bounds check lets callers ask past the end of a short text. isDigit also accepts
// digits of other scripts, hence the limit at '9'.
int digits(QStringView text, qsizetype at, qsizetype count, bool &ok)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (i >= text.size() || !text[i].isDigit() || text[i].unicode() > '9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

// The ISO 8601 forms the store writes, read as a script's Date.parse reads them.
double readIso(QStringView text)
{
    bool ok = true;
    const int year = digits(text, 0, 4, ok);
    // The length is tested before positions 4 and 7 are read; a shorter text must not get that
    // far.
    if (!ok || text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return kNaN;
    const int month = digits(text, 5, 2, ok);
    const int day = digits(text, 8, 2, ok);
    if (!ok)
        return kNaN;
    const QDate date(year, month, day);
    if (!date.isValid())
        return kNaN;
    if (text.size() == 10)
        return double(QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    if (text[10] != u'T' || text.size() < 16 || text[13] != u':')
        return kNaN;
    const int hour = digits(text, 11, 2, ok);
    const int minute = digits(text, 14, 2, ok);
    if (!ok)
        return kNaN;
    qsizetype at = 16;
    int second = 0;
    int ms = 0;
    if (at < text.size() && text[at] == u':') {
        second = digits(text, at + 1, 2, ok);
        if (!ok)
            return kNaN;
        at += 3;
        if (at < text.size() && text[at] == u'.') {
            ++at;
            const qsizetype first = at;
            double fraction = 0;
            // The first fraction digit counts hundreds of milliseconds, so ".5" gives 500 and
            // ".1239" gives 123.
            double scale = 100;
            while (at < text.size() && text[at].isDigit() && text[at].unicode() <= '9') {
                fraction += (text[at].unicode() - '0') * scale;
                scale /= 10;
                ++at;
            }
            if (at == first)
                return kNaN;
            // The small addend keeps a sum that rounding left just under a whole number from
            // losing a millisecond.
            ms = int(std::floor(fraction + 1e-9));
        }
    }
    // 24:00 is the end of the day; anything past it does not read.
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && ms == 0;
    if ((hour > 23 && !endOfDay) || minute > 59 || second > 59)
        return kNaN;
    const QTime time = endOfDay ? QTime(0, 0) : QTime(hour, minute, second, ms);
    // QTime has no hour 24, so midnight of the same date is taken and a day added:
    // "2025-03-01T24:00Z" becomes 2 March, 00:00 UTC.
    const qint64 dayMs = endOfDay ? 86400000 : 0;
    if (at == text.size())
        return double(QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch() + dayMs);
    qint64 offsetMs = 0;
    if (text[at] == u'Z') {
        ++at;
    } else if (text[at] == u'+' || text[at] == u'-') {
        const int sign = text[at] == u'-' ? -1 : 1;
        const int oh = digits(text, at + 1, 2, ok);
        if (!ok || at + 3 >= text.size() || text[at + 3] != u':')
            return kNaN;
        const int om = digits(text, at + 4, 2, ok);
        if (!ok || oh > 23 || om > 59)
            return kNaN;
        offsetMs = sign * (qint64(oh) * 3600000 + qint64(om) * 60000);
        at += 6;
    } else {
        return kNaN;
    }
    if (at != text.size())
        return kNaN;
    // The offset is subtracted because it says how far local time is ahead of UTC: 12:30+02:00 is
    // 10:30 UTC.
    return double(QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() + dayMs - offsetMs);
}

double timeOf(const QVariantMap &order, const QString &field)
{
    const QVariant value = order.value(field);
    return OrderRecord::isSet(value) ? OrderRecord::parseTime(textOf(value)) : kNaN;
}

// A value of another type never matches, even if it would convert to the same text.
bool textIs(const QVariant &value, QLatin1String text)
{
    return value.typeId() == QMetaType::QString && value.toString() == text;
}

} // namespace

namespace OrderRecord {

bool isSet(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::QString:
        return !value.toString().isEmpty();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double n = value.toDouble();
        // NaN differs from 0, so it needs its own test to count as unset.
        return n != 0 && !std::isnan(n);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    default:
        // Maps and lists count as set even when empty, as in a script.
        return !value.isNull();
    }
}

bool isStatus(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString status = value.toString();
    return status == u"Pending" || status == u"Preparing" || status == u"Ready" || status == u"Completed"
           || status == u"Cancelled";
}

double parseTime(const QString &text)
{
    static QHash<QString, double> cache;
    const auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    // Emptied before the insert, so the cache never exceeds the limit. Unreadable texts are kept
    // too, as NaN, and are not parsed again on each call.
    if (cache.size() >= kTimeCacheLimit)
        cache.clear();
    const double ms = readIso(text);
    cache.insert(text, ms);
    return ms;
}

QString sourceOf(const QVariantMap &order)
{
    const QVariant source = order.value(QStringLiteral("source"));
    return isSet(source) ? textOf(source) : QStringLiteral("online");
}

bool isDelivery(const QVariantMap &order)
{
    return textIs(order.value(QStringLiteral("type")), QLatin1String("delivery"));
}

bool needsConfirm(const QVariantMap &order)
{
    return textIs(order.value(QStringLiteral("status")), QLatin1String("Pending")) && !isSet(order.value(QStringLiteral("confirmedAt")))
           && sourceOf(order) == u"online";
}

// A `confirmedAt` that is set but unreadable gives NaN; there is no fall back to `createdAt`.
double startTime(const QVariantMap &order)
{
    if (isSet(order.value(QStringLiteral("confirmedAt"))) && sourceOf(order) == u"online")
        return timeOf(order, QStringLiteral("confirmedAt"));
    return timeOf(order, QStringLiteral("createdAt"));
}

double createdTime(const QVariantMap &order)
{
    return timeOf(order, QStringLiteral("createdAt"));
}

// A missing or unknown status counts as live; isRecord is the check that turns such orders away.
bool isLive(const QVariantMap &order)
{
    const QVariant status = order.value(QStringLiteral("status"));
    return !textIs(status, QLatin1String("Completed")) && !textIs(status, QLatin1String("Cancelled"));
}

bool isRecord(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap order = value.toMap();
    const QVariant id = order.value(QStringLiteral("_id"));
    return id.typeId() == QMetaType::QString && !id.toString().isEmpty() && isStatus(order.value(QStringLiteral("status")));
}

} // namespace OrderRecord
