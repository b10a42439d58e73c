#include "outbox.h"

Outbox::Outbox(QObject *parent)
    : QObject(parent)
{
}
