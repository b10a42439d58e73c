// Starts the local store server (tools/testserver) as a process for one test and talks to its
// "/_mock/" control commands.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QUrl>

class QDateTime;

// True when `env` runs programs under libfaketime.
bool hasFakedClock(const QProcessEnvironment &env);
// `env` without libfaketime and its settings.
QProcessEnvironment withoutFakedClock(const QProcessEnvironment &env);
// The store `state` (as TestServer::state() gives it) with `count` live orders in place of its
// orders, shaped like its own live ones (their lines, notes and kinds), all Pending; hand it to
// the "reset" command as "seed".
QJsonObject withLiveOrders(const QJsonObject &state, int count);

class TestServer
{
public:
    TestServer() = default;
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Starts the server with the demo store (or another seed file); false on failure, and then no
    // server is left running. The server ends on its own when this process is gone (also after a
    // crash or a fatal error), so it never outlives the test that started it. It never runs under
    // a faked clock (libfaketime breaks Python's timers): started under one, it
    // runs on the computer's clock and its store is told the time this test sees.
    bool start(const QString &seedFile = {});
    void stop();

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }
    // The server process's id; 0 while none runs.
    qint64 processId() const { return m_process.processId(); }

    // POSTs a control command ("fail", "delay", "drop", "offline", "online", "reset", "log/clear",
    // "clock", ...) to the control port; true when it answered 2xx, its JSON answer in `answer`.
    bool command(const QString &name, const QJsonObject &body = {}, QJsonObject *answer = nullptr);
    // The store's clock reads `now` from here on and runs on from it (its opening state, order
    // times, today's reports); a test whose result depends on the hour sets it.
    bool setClock(const QDateTime &now);
    // Takes the public port off the network ("offline") and waits until it refuses connections;
    // false when it did not.
    bool goOffline();
    // Every request the public port received, oldest first.
    QJsonArray log();
    // The server's in-memory data.
    QJsonObject state();

private:
    QByteArray get(const QString &path);

    QProcess m_process;
    int m_port = 0;
    int m_controlPort = 0;
};
