#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The queue of changes that must survive a lost connection. Owned by Session.
class Outbox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Session.outbox")

public:
    explicit Outbox(QObject *parent = nullptr);

    // Called by Session: the signed-in store is known, the session ended, a session started,
    // an HTTP answer arrived after none.
    void open(const QString &storeId);
    void close();
    void resume();
    void connectionRestored();
    // Number of queued changes.
    int pendingCount() const;
};
