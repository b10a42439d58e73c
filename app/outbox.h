#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The queue of changes that must survive a lost connection. Owned by Session.
class Outbox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Session.outbox")

public:
    explicit Outbox(QObject *parent = nullptr);
};
