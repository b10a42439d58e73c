#include "outbox.h"

Outbox::Outbox(QObject *parent)
    : QObject(parent)
{
}

void Outbox::open(const QString &storeId)
{
    Q_UNUSED(storeId);
}

void Outbox::close() {}

void Outbox::resume() {}

void Outbox::connectionRestored() {}

int Outbox::pendingCount() const
{
    return 0;
}
