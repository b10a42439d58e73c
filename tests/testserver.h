// Starts the local store server (tools/testserver) as a process for one test and talks to its
// "/_mock/" control commands.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QUrl>

class TestServer
{
public:
    TestServer() = default;
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Starts the server with the demo store (or another seed file); false on failure.
    bool start(const QString &seedFile = {});
    void stop();

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }

    // POSTs a control command ("fail", "delay", "drop", "offline", "online", "reset", "log/clear")
    // to the control port; true when it answered 2xx.
    bool command(const QString &name, const QJsonObject &body = {});
    // Takes the public port off the network ("offline") and waits, up to 5 s, until it refuses
    // connections; false when it did not.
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
