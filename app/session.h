#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Outbox;

// The program's only client of the store server and its sign-in state.
class Session : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(Outbox *outbox READ outbox CONSTANT)
    QML_ELEMENT
    QML_SINGLETON

public:
    enum State { Restoring, LoggedOut, LoggedIn };
    Q_ENUM(State)

    // One server answer as the native layer sees it.
    struct Result
    {
        int status = 0;
        QJsonDocument json;
        QJsonObject object;
        QString message;
        int retryAfter = 0;
        bool cached = false;
    };
    using Callback = std::function<void(const Result &)>;

    explicit Session(QObject *parent = nullptr);

    State state() const { return m_state; }
    bool offline() const { return m_offline; }
    Outbox *outbox() const { return m_outbox; }

    Q_INVOKABLE void refreshStore();
    static QString errorFor(const Result &result);
    void call(const QByteArray &method, const QString &path, const QJsonObject &body,
              const QByteArray &idempotencyKey, Callback callback);
    static bool isValidStoreId(const QString &id);

signals:
    void stateChanged();
    void offlineChanged();

private:
    State m_state = LoggedOut;
    bool m_offline = false;
    Outbox *m_outbox = nullptr;
};
