#pragma once

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The store's live orders as every screen of this PC shows them.
class LiveOrders : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit LiveOrders(QObject *parent = nullptr);

    // The reading rules of an order record, for scripts (see OrderRecord).
    Q_INVOKABLE QString sourceOf(const QJSValue &order) const;
    Q_INVOKABLE bool needsConfirm(const QJSValue &order) const;
    Q_INVOKABLE double startTime(const QJSValue &order) const;
    Q_INVOKABLE bool isRecord(const QJSValue &value) const;
};
