/*
 * Lets one process at a time hold a lock file in the data folder, and gives later starts a local
 * socket to reach that holder. take() must succeed before listen(), which does nothing without the
 * lock. A start that gets HeldElsewhere can call askHolderToShow(), which sends one line and waits
 * for one line back. Both sides derive the socket name from the folder path, so they meet without
 * sharing anything else.
 */
#include "instanceguard.h"

#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kLookMs = 50;
constexpr char kShow[] = "show\n";
constexpr char kShown[] = "shown\n";

std::string native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

// Where the holder listens: named after the folder it guards; on Linux a socket in the user's
// own runtime folder, which nobody else may enter.
QString serverName(const QString &dataDir)
{
    const QString name = QStringLiteral("zanvo-")
                         + QString::fromLatin1(
                             QCryptographicHash::hash(QDir(dataDir).absolutePath().toUtf8(), QCryptographicHash::Sha256)
                                 .toHex()
                                 .left(24));
#ifdef Q_OS_WIN
    return name;
#else
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + name;
#endif
}

} // namespace

InstanceGuard::InstanceGuard(const QString &dataDir)
    : m_lockPath(dataDir + QStringLiteral("/zanvo.lock"))
    , m_serverName(serverName(dataDir))
{
    QDir().mkpath(dataDir);
}

InstanceGuard::~InstanceGuard()
{
    release();
}

InstanceGuard::Take InstanceGuard::take(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    // The lock is tried before the deadline is checked, so a waitMs of 0 still makes one attempt.
    // With 120, tries fall at about 0, 50, 100 and 150 ms, the last one just past the deadline.
    while (!held()) {
        const platform::FileLock lock = platform::takeFileLock(native(m_lockPath));
        m_lock = lock.handle;
        if (!lock.taken() && !lock.heldByAnother) {
            m_unavailable = QString::fromStdString(lock.error);
            return Take::Unavailable;
        }
        if (held() || deadline.hasExpired())
            break;
        QThread::msleep(kLookMs);
    }
    return held() ? Take::Taken : Take::HeldElsewhere;
}

void InstanceGuard::release()
{
    // The server closes while the lock is still held; otherwise the next holder could start
    // listening on the same name while this one is still closing it.
    m_server.close();
    platform::releaseFileLock(m_lock, native(m_lockPath));
    m_lock = -1;
}

void InstanceGuard::listen(std::function<void()> show)
{
    if (!held())
        return;
    // The guard says that no holder is left: a socket of an ended one is in the way only.
    QLocalServer::removeServer(m_serverName);
    // The option takes effect only when listening begins, so it must come before listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_serverName)) {
        qWarning("Start-up: another start cannot reach this program (%s)", qPrintable(m_server.errorString()));
        return;
    }
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this, show = std::move(show)] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, show] {
                // readyRead may fire with part of a line; the bytes stay buffered until the
                // newline arrives.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kShow) {
                    show();
                    socket->write(kShown);
                }
                // Pending bytes are written before the socket closes, so the reply still goes out;
                // disconnected then deletes the socket.
                socket->disconnectFromServer();
            });
        }
    });
}

bool InstanceGuard::askHolderToShow(int waitMs) const
{
    // The holder brings its window up; Windows lets it only when this start, which the user just
    // made, hands it the foreground.
    platform::allowForegroundHandOff();
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        // At least 1 ms, so an expired deadline still allows one brief try.
        if (socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime()))) {
            socket.write(kShow);
            while (!socket.canReadLine() && !deadline.hasExpired()
                   && socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime()))) {
            }
            if (socket.canReadLine())
                return socket.readLine() == kShown;
            // A holder that accepted but did not answer in time is not asked again; only failed
            // connections are retried.
            return false;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kLookMs);
    }
}
