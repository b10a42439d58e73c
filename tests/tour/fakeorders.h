#pragma once

#include <QJSValue>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>

// The orders singleton as the tour's scripts meet it: its live list, and the status changes and
// undo steps asked of it.
class FakeOrders : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList active MEMBER active CONSTANT)

public:
    QVariantList active;
    QList<QPair<QVariantMap, QString>> changes; // order, status
    QStringList undone;                         // "id from to"
    bool changedWithCallback = false;

    Q_INVOKABLE void setStatus(const QVariant &order, const QString &status, const QJSValue &done)
    {
        changedWithCallback = changedWithCallback || !done.isUndefined();
        changes.append({order.toMap(), status});
    }

    Q_INVOKABLE void undoStep(const QVariant &order, const QString &from, const QString &to)
    {
        undone << order.toMap().value(QStringLiteral("_id")).toString() + ' ' + from + ' ' + to;
    }

    void clear()
    {
        changes.clear();
        undone.clear();
        changedWithCallback = false;
    }
};
