/*
 * Runs the store server script as a child process and drives it over HTTP on the loopback address.
 * Starting it launches Python, reads the two port numbers the server prints on its standard
 * output, and sets the store's clock if this process runs under a faked one. Control commands and
 * the log and state queries go to the control port through one blocking helper, while the offline
 * check probes the public port directly. Both ports are known only after a successful start, so
 * that has to come first.
 */
#include "testserver.h"

#include "hanglimit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#ifndef ZANVO_SOURCE_DIR
#error "ZANVO_SOURCE_DIR must name the source tree"
#endif

namespace {

// Blocks in a local event loop until the reply finishes or the hang limit passes. Without an HTTP
// response the status attribute is invalid and converts to 0, so callers see a timeout or a
// refused connection as a non-2xx status.
QByteArray waitFor(QNetworkReply *reply, int *status = nullptr)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Only a hang runs into this: a big body (the updater's test files) takes long on a busy machine.
    QTimer::singleShot(testlimits::kHangMs, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit its signal again; entering the loop then
    // would sit out the whole hang limit.
    if (!reply->isFinished())
        loop.exec();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

TestServer::~TestServer()
{
    stop();
}

bool TestServer::start(const QString &seedFile)
{
    stop();
    // Zero means "not announced yet": the reading loop below runs until both ports differ from it,
    // so values from an earlier run must not remain.
    m_port = 0;
    m_controlPort = 0;
    // The server ends when this process is gone, however it ends.
    QStringList args{QStringLiteral(ZANVO_SOURCE_DIR "/tools/testserver/server.py"), QStringLiteral("--port"),
                     QStringLiteral("0"), QStringLiteral("--parent"),
                     QString::number(QCoreApplication::applicationPid())};
    if (!seedFile.isEmpty())
        args << QStringLiteral("--seed") << seedFile;
    // Only standard error is passed through to the test's output; standard output stays readable
    // here, since the port lines arrive on it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const bool fakedClock = hasFakedClock(QProcessEnvironment::systemEnvironment());
    // The seed's times fall around this test's time; set again, exactly, once the server is up.
    if (fakedClock)
        args << QStringLiteral("--now") << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    m_process.setProcessEnvironment(withoutFakedClock(QProcessEnvironment::systemEnvironment()));
    m_process.start(QStringLiteral("python3"), args);
    if (!m_process.waitForStarted(testlimits::kHangMs)) {
        stop();
        return false;
    }
    // On a busy machine Python can take long to start: only a hang runs into this.
    const QDeadlineTimer deadline(testlimits::kHangMs);
    while ((m_port == 0 || m_controlPort == 0) && !deadline.hasExpired()) {
        // A wait that fails (the process ended or the time ran out) leaves a port at 0, which the
        // check after the loop turns into a failed start.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (m_process.canReadLine()) {
            // Trimming drops the line end, so "PORT 40123" yields 40123 from its sixth character
            // on. The two lines may come in either order, and other output is skipped.
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
            else if (line.startsWith("CONTROL "))
                m_controlPort = line.mid(8).toInt();
        }
    }
    // The store keeps the hour this test runs at, read after the server is up so that its start
    // takes nothing off.
    if (m_port == 0 || m_controlPort == 0 || (fakedClock && !setClock(QDateTime::currentDateTimeUtc()))) {
        stop();
        return false;
    }
    return true;
}

bool TestServer::setClock(const QDateTime &now)
{
    return command(QStringLiteral("clock"),
                   {{QStringLiteral("now"), now.toUTC().toString(Qt::ISODateWithMs)}});
}

bool hasFakedClock(const QProcessEnvironment &env)
{
    return env.value(QStringLiteral("LD_PRELOAD")).contains(QLatin1String("faketime"))
           || env.contains(QStringLiteral("FAKETIME"));
}

QProcessEnvironment withoutFakedClock(const QProcessEnvironment &env)
{
    QProcessEnvironment result = env;
    const QStringList names = env.keys();
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("FAKETIME")))
            result.remove(name);
    }
    if (env.contains(QStringLiteral("LD_PRELOAD"))) {
        QStringList kept;
        // The entries may be separated by spaces or colons: "/a/libfaketime.so.1 /b/x.so:/b/y.so"
        // becomes "/b/x.so:/b/y.so".
        const QStringList preloads =
            env.value(QStringLiteral("LD_PRELOAD")).split(QRegularExpression(QStringLiteral("[ :]")), Qt::SkipEmptyParts);
        for (const QString &library : preloads) {
            if (!library.contains(QLatin1String("faketime")))
                kept << library;
        }
        if (kept.isEmpty())
            result.remove(QStringLiteral("LD_PRELOAD"));
        else
            result.insert(QStringLiteral("LD_PRELOAD"), kept.join(QLatin1Char(':')));
    }
    return result;
}

// Copies the live orders in rotation: with 2 of them and a count of 5, the templates used are 0,
// 1, 0, 1, 0. For a count above 0 the state must hold at least one live order, as the index is
// taken modulo their number.
QJsonObject withLiveOrders(const QJsonObject &state, int count)
{
    QJsonArray templates;
    for (const QJsonValue order : state["orders"].toArray()) {
        const QString status = order["status"].toString();
        if (status == QLatin1String("Pending") || status == QLatin1String("Preparing")
            || status == QLatin1String("Ready"))
            templates.append(order);
    }
    QJsonArray orders;
    for (int i = 0; i < count; ++i) {
        QJsonObject order = templates.at(i % templates.size()).toObject();
        // Copies of one template need ids of their own; the number is padded to nine digits, so
        // index 7 gives "o-bench000000007".
        order[QStringLiteral("_id")] = QStringLiteral("o-bench%1").arg(i, 9, 10, QLatin1Char('0'));
        order[QStringLiteral("status")] = QStringLiteral("Pending");
        order[QStringLiteral("confirmedAt")] = order["createdAt"];
        order[QStringLiteral("dailyNo")] = i + 1;
        orders.append(order);
    }
    QJsonObject seed = state;
    seed[QStringLiteral("orders")] = orders;
    return seed;
}

// Asks the process to end and kills it if it is still there after 3 seconds. With no process
// running it returns at once, so the destructor and a new start can call it at any time.
void TestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(testlimits::kHangMs);
    }
}

bool TestServer::goOffline()
{
    if (!command(QStringLiteral("offline")))
        return false;
    // A connection that is slow to come on a busy machine is not a refusal: only a refused one counts.
    const QDeadlineTimer deadline(testlimits::kHangMs);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (!probe.waitForConnected(int(deadline.remainingTime()))
            && probe.error() == QAbstractSocket::ConnectionRefusedError)
            return true;
        // Drops a probe that did connect before the next attempt, 50 ms later, uses a new socket.
        probe.abort();
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return false;
}

// An answer that is not a JSON object leaves an empty object in `answer`; the return value depends
// on the HTTP status alone.
bool TestServer::command(const QString &name, const QJsonObject &body, QJsonObject *answer)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/_mock/%2").arg(m_controlPort).arg(name)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    int status = 0;
    const QByteArray text = waitFor(manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)), &status);
    if (answer)
        *answer = QJsonDocument::fromJson(text).object();
    return status >= 200 && status < 300;
}

// Asks the control port, not the public one, and ignores the status: a failed request shows up in
// the callers as an empty array or object.
QByteArray TestServer::get(const QString &path)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_controlPort).arg(path)));
    return waitFor(manager.get(request));
}

QJsonArray TestServer::log()
{
    return QJsonDocument::fromJson(get(QStringLiteral("/_mock/log"))).array();
}

QJsonObject TestServer::state()
{
    return QJsonDocument::fromJson(get(QStringLiteral("/_mock/state"))).object();
}
