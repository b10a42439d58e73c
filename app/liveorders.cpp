#include "liveorders.h"

#include "orderrecord.h"

#include <QVariantMap>

#include <initializer_list>

namespace {

// The fields of a script's order record that a rule reads, without converting the whole record
// (its lines and address stay in the script).
QVariantMap fieldsOf(const QJSValue &order, std::initializer_list<const char *> names)
{
    if (order.isVariant())
        return order.toVariant().toMap();
    QVariantMap fields;
    if (!order.isObject() || order.isArray() || order.isCallable())
        return fields;
    for (const char *name : names) {
        const QString key = QString::fromLatin1(name);
        const QJSValue value = order.property(key);
        if (!value.isUndefined())
            fields.insert(key, value.toVariant());
    }
    return fields;
}

} // namespace

LiveOrders::LiveOrders(QObject *parent)
    : QObject(parent)
{
}

QString LiveOrders::sourceOf(const QJSValue &order) const
{
    return OrderRecord::sourceOf(fieldsOf(order, {"source"}));
}

bool LiveOrders::needsConfirm(const QJSValue &order) const
{
    return OrderRecord::needsConfirm(fieldsOf(order, {"source", "status", "confirmedAt"}));
}

double LiveOrders::startTime(const QJSValue &order) const
{
    return OrderRecord::startTime(fieldsOf(order, {"source", "confirmedAt", "createdAt"}));
}

bool LiveOrders::isRecord(const QJSValue &value) const
{
    if (value.isVariant())
        return OrderRecord::isRecord(value.toVariant());
    if (!value.isObject() || value.isArray() || value.isCallable())
        return false;
    return OrderRecord::isRecord(fieldsOf(value, {"_id", "status"}));
}
