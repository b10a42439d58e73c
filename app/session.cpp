#include "session.h"

#include "outbox.h"

Session::Session(QObject *parent)
    : QObject(parent)
    , m_outbox(new Outbox(this))
{
}
