#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Outbox;

// The program's only client of the store server and its sign-in state.
class Session : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(Outbox *outbox READ outbox CONSTANT)
    QML_ELEMENT
    QML_SINGLETON

public:
    enum State { Restoring, LoggedOut, LoggedIn };
    Q_ENUM(State)

    explicit Session(QObject *parent = nullptr);

    State state() const { return m_state; }
    Outbox *outbox() const { return m_outbox; }

signals:
    void stateChanged();

private:
    State m_state = LoggedOut;
    Outbox *m_outbox = nullptr;
};
