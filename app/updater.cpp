#include "updater.h"

#include "serverurl.h"

#include "swapjournal.h"
#include "updatelist.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <memory>

using namespace updatelist;

namespace {

// The release public key: X then Y of a P-256 point, big-endian. Lists must be signed with
// its private half, which is kept off the source tree.
constexpr char kPublicKey[] = "596d240a391a1f2eb7166276bc4e3b5b80da4958630d9ee490914b5196fb0a69"
                              "70f8a690e59b261426b47d73f0b44df94c5c7d7ef3b5fb64c56a20108cd60080";
constexpr char kNoListVersion[] = "0.1.3";

constexpr int kCheckIntervalMs = 4 * 60 * 60 * 1000;
// Early in every start: a release that fails some seconds into each of its starts still lives
// long enough to fetch the release that mends it.
constexpr int kFirstCheckMs = 5000;
constexpr int kOldCopiesDelayMs = 30000;
constexpr int kListTimeoutMs = 30000;
constexpr int kFileTimeoutMs = 300000;

constexpr char kTooLarge[] = "the download is larger than the file's listed size";
constexpr char kOtherSize[] = "the download is not of the file's listed size";
constexpr char kOtherDigest[] = "the download's SHA-256 is not the one the list gives";
constexpr char kNotWritten[] = "the download could not be written to the staging folder";
constexpr char kListTooLarge[] = "Updater: the update list is larger than 4 MiB";
static_assert(kMaxListSize == 4 * 1024 * 1024, "the warning names the cap");

QString installedPath(const QString &programDir, const QString &path)
{
    return programDir + QLatin1Char('/') + path;
}

QString stagedPath(const QString &programDir, const QString &path)
{
    return stageDir(programDir) + QStringLiteral("/files/") + path;
}

QString oldPath(const QString &path)
{
    return path + QStringLiteral(".old");
}

// The run bits that go with the read bits of a mode.
QFile::Permissions runBits(QFile::Permissions mode)
{
    QFile::Permissions bits;
    if (mode & QFile::ReadOwner)
        bits |= QFile::ExeOwner;
    if (mode & QFile::ReadUser)
        bits |= QFile::ExeUser;
    if (mode & QFile::ReadGroup)
        bits |= QFile::ExeGroup;
    if (mode & QFile::ReadOther)
        bits |= QFile::ExeOther;
    return bits;
}

void deleteStage(const QString &programDir)
{
    QDir(stageDir(programDir)).removeRecursively();
}

struct Download {
    QByteArray body;
    bool tooLarge = false;
};

bool successful(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

// The length the answer announces, or -1.
qint64 announcedSize(const QNetworkReply *reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

// Takes what has arrived of an answer, up to limit bytes: past it, or when the answer announces
// more, the download is marked too large and the transfer stopped at once. An error answer's
// text is never taken.
void takeChunk(QNetworkReply *reply, Download &download, qint64 limit)
{
    if (download.tooLarge)
        return;
    const QByteArray chunk = reply->readAll();
    if (!successful(reply))
        return;
    if (chunk.size() > limit - download.body.size() || announcedSize(reply) > limit) {
        download.tooLarge = true;
        download.body.clear();
        reply->abort();
        return;
    }
    download.body.append(chunk);
}

} // namespace

namespace {

QByteArray &listKey()
{
    static QByteArray key;
    return key;
}

} // namespace

Updater::Updater(QObject *parent)
    : Updater(QCoreApplication::applicationDirPath(), listKey().isEmpty() ? releaseKey() : listKey(), parent)
{
}

void Updater::setListKey(const QByteArray &publicKey)
{
    listKey() = publicKey;
}

Updater::Updater(const QString &programDir, const QByteArray &publicKey, QObject *parent)
    : QObject(parent)
    , m_programDir(programDir)
    , m_publicKey(publicKey)
{
    const auto installed = readList(installedPath(m_programDir, QLatin1String(kList)), m_publicKey);
    m_version = installed ? installed->version : QString::fromLatin1(kNoListVersion);
    m_status = QStringLiteral("off");
    if (!installed || qEnvironmentVariableIsSet("ZANVO_NO_UPDATE"))
        return;

    auto *oldCopies = new QTimer(this);
    oldCopies->setObjectName(QStringLiteral("oldCopiesTimer"));
    oldCopies->setSingleShot(true);
    oldCopies->setInterval(kOldCopiesDelayMs);
    connect(oldCopies, &QTimer::timeout, this, [this, files = installed->files] {
        // Until the swapped-in program has said it is up, they are the way back.
        if (swapjournal::pending(m_programDir))
            return;
        for (const File &file : files)
            QFile::remove(oldPath(installedPath(m_programDir, file.path)));
    });
    oldCopies->start();

    m_listUrl = qEnvironmentVariableIsSet("ZANVO_UPDATE_URL")
                    ? QUrl(qEnvironmentVariable("ZANVO_UPDATE_URL"), QUrl::TolerantMode)
                    : QUrl(storeServerBaseUrl() + QStringLiteral("/api/desktop/update"), QUrl::TolerantMode);
    // Nothing is known of newer versions until the first check has answered.
    m_status = QStringLiteral("scheduled");

    m_checkTimer.setObjectName(QStringLiteral("checkTimer"));
    m_checkTimer.setInterval(kCheckIntervalMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &Updater::check);
    m_checkTimer.start();

    auto *firstCheck = new QTimer(this);
    firstCheck->setObjectName(QStringLiteral("firstCheckTimer"));
    firstCheck->setSingleShot(true);
    firstCheck->setInterval(kFirstCheckMs);
    connect(firstCheck, &QTimer::timeout, this, &Updater::check);
    firstCheck->start();
}

QByteArray Updater::releaseKey()
{
    return QByteArray::fromHex(kPublicKey);
}

void Updater::setStatus(const QString &status, const QString &pendingVersion)
{
    if (status == m_status && pendingVersion == m_pendingVersion)
        return;
    m_status = status;
    m_pendingVersion = pendingVersion;
    emit changed();
}

void Updater::check()
{
    if (m_status == QLatin1String("checking") || m_status == QLatin1String("downloading"))
        return;
    setStatus(QStringLiteral("checking"), QString());

    QNetworkRequest request(m_listUrl);
    request.setTransferTimeout(kListTimeoutMs);
    QNetworkReply *reply = m_network.get(request);

    // Taken in as it arrives, and never more than a list may take: a longer answer (announced or
    // streamed) is dropped at once and counts as an invalid list.
    reply->setReadBufferSize(kMaxListSize + 1);
    auto download = std::make_shared<Download>();
    const auto take = [reply, download] { takeChunk(reply, *download, kMaxListSize); };
    connect(reply, &QNetworkReply::metaDataChanged, this, take);
    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this, [this, reply, download, take] {
        reply->deleteLater();
        take();
        if (download->tooLarge) {
            qWarning("%s", kListTooLarge);
            setStatus(QStringLiteral("error"), QString());
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            qWarning("Updater: no update list: %s", qPrintable(reply->errorString()));
            setStatus(QStringLiteral("error"), QString());
            return;
        }
        onList(download->body, reply->url());
    });
}

void Updater::onList(const QByteArray &bytes, const QUrl &url)
{
    const auto list = parseList(bytes, m_publicKey);
    if (!list) {
        setStatus(QStringLiteral("error"), QString());
        return;
    }
    if (compareVersions(list->version, m_version) <= 0) {
        setStatus(QStringLiteral("idle"), QString());
        return;
    }
    // A version that could not start on this PC is not fetched again; a newer one is.
    if (compareVersions(list->version, swapjournal::takenBack(m_programDir)) <= 0) {
        setStatus(QStringLiteral("takenBack"), list->version);
        return;
    }

    const QString stage = stageDir(m_programDir);
    const auto staged = readList(stage + QLatin1Char('/') + QLatin1String(kList), m_publicKey);
    if (staged && staged->version == list->version) {
        if (QFile::exists(stage + QStringLiteral("/ready"))) {
            setStatus(QStringLiteral("ready"), list->version);
            return;
        }
    } else {
        deleteStage(m_programDir);
    }

    // Only what the program reads is kept: the staged list becomes the installed one, read at
    // every start.
    if (!writeFile(stage + QLatin1Char('/') + QLatin1String(kList), list->document)) {
        setStatus(QStringLiteral("error"), QString());
        return;
    }

    QHash<QString, QByteArray> installedShas;
    if (const auto installed = readList(installedPath(m_programDir, QLatin1String(kList)), m_publicKey)) {
        for (const File &file : installed->files)
            installedShas.insert(file.path, file.sha256);
    }

    // A file counts as installed only when the file on disk really has the listed digest, so
    // one damaged local file is fetched again instead of failing every swap.
    m_queue.clear();
    for (const File &file : list->files) {
        const bool installed = installedShas.value(file.path) == file.sha256
                               && fileSha(installedPath(m_programDir, file.path)) == file.sha256;
        const bool alreadyStaged = fileSha(stagedPath(m_programDir, file.path)) == file.sha256;
        if (!installed && !alreadyStaged)
            m_queue.append(file);
    }

    m_filesUrl = url.resolved(QUrl(QStringLiteral("files/")));
    setStatus(QStringLiteral("downloading"), list->version);
    downloadNext();
}

void Updater::downloadNext()
{
    const QString stage = stageDir(m_programDir);
    if (m_queue.isEmpty()) {
        if (writeFile(stage + QStringLiteral("/ready"), QByteArray()))
            setStatus(QStringLiteral("ready"), m_pendingVersion);
        else
            setStatus(QStringLiteral("error"), QString());
        return;
    }

    const File file = m_queue.first();
    QNetworkRequest request(m_filesUrl.resolved(QUrl(QString::fromLatin1(file.sha256))));
    request.setTransferTimeout(kFileTimeoutMs);
    QNetworkReply *reply = m_network.get(request);

    // The body is taken in as it arrives and the download stops as soon as it grows past the
    // listed size (or announces that it will); the small read buffer keeps the network stack
    // from reading far ahead meanwhile.
    reply->setReadBufferSize(file.size + 1);
    auto download = std::make_shared<Download>();
    const auto take = [reply, download, size = file.size] { takeChunk(reply, *download, size); };
    connect(reply, &QNetworkReply::metaDataChanged, this, take);
    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this, [this, reply, file, download, take] {
        reply->deleteLater();
        take();
        const QByteArray &body = download->body;
        const bool accepted = !download->tooLarge && reply->error() == QNetworkReply::NoError
                              && body.size() == file.size
                              && QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() == file.sha256
                              && writeFile(stagedPath(m_programDir, file.path), body);
        if (!accepted) {
            const QString reason = download->tooLarge ? QString::fromLatin1(kTooLarge)
                                   : reply->error() != QNetworkReply::NoError ? reply->errorString()
                                   : body.size() != file.size ? QString::fromLatin1(kOtherSize)
                                   : QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() != file.sha256
                                       ? QString::fromLatin1(kOtherDigest)
                                       : QString::fromLatin1(kNotWritten);
            qWarning("Updater: %s failed: %s", qPrintable(file.path), qPrintable(reason));
            setStatus(QStringLiteral("error"), QString());
            return;
        }
        m_queue.removeFirst();
        downloadNext();
    });
}

bool Updater::applyStaged()
{
    return applyStaged(QCoreApplication::applicationDirPath(), releaseKey(),
                       QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

bool Updater::applyStaged(const QString &programDir, const QByteArray &publicKey, const QString &program)
{
    const QString stage = stageDir(programDir);
    if (!QFile::exists(stage + QStringLiteral("/ready")))
        return false;
    const auto installed = readList(installedPath(programDir, QLatin1String(kList)), publicKey);
    if (!installed)
        return false;

    const auto staged = readList(stage + QLatin1Char('/') + QLatin1String(kList), publicKey);
    if (!staged || compareVersions(staged->version, installed->version) <= 0) {
        deleteStage(programDir);
        return false;
    }

    // Verify everything before touching anything. A path named twice is moved once: a second
    // move would delete the first one's previous copy and leave nothing to restore.
    QList<std::pair<QString, QString>> moves;
    QStringList moved;
    for (const File &file : staged->files) {
        const QString from = stagedPath(programDir, file.path);
        const QString to = installedPath(programDir, file.path);
        const bool hasStagedCopy = QFile::exists(from);
        if (fileSha(hasStagedCopy ? from : to) != file.sha256) {
            deleteStage(programDir);
            return false;
        }
        if (hasStagedCopy && !moved.contains(to)) {
            moves.append({ from, to });
            moved.append(to);
        }
    }

    // A file takes the access rights of the one it replaces (a downloaded file has the rights of
    // any new file), and a program the system could start is never replaced by one it could not:
    // such a version is taken back as one whose program failed its trial is. A new file gets the
    // run bit where it may be read when the system could start it as a program or a library.
    for (const auto &[from, to] : std::as_const(moves)) {
        if (!QFile::exists(to)) {
            const QFile::Permissions mode = QFile::permissions(from);
            QFile::setPermissions(from, mode | runBits(mode));
            if (!platform::isStartable(QFile::encodeName(from).toStdString()))
                QFile::setPermissions(from, mode);
            continue;
        }
        QFile::setPermissions(from, QFile::permissions(to));
        if (platform::isStartable(QFile::encodeName(to).toStdString())
            && !platform::isStartable(QFile::encodeName(from).toStdString())) {
            qWarning("Updater: the update would put a file the system cannot start in place of %s",
                     qPrintable(QFileInfo(to).fileName()));
            swapjournal::noteTakenBack(programDir, staged->version);
            deleteStage(programDir);
            return false;
        }
    }

    const QString listFile = installedPath(programDir, QLatin1String(kList));
    if (moves.isEmpty()) {
        const bool written = writeFile(listFile, staged->document);
        deleteStage(programDir);
        Q_UNUSED(written);
        return false;
    }

    // The record names every move before the first one is made; the program file itself waits at
    // the trial path until the new program has shown that it comes up.
    swapjournal::Swap swap;
    if (QFile previous(listFile); previous.open(QIODevice::ReadOnly))
        swap.previousList = previous.readAll();
    swap.newList = staged->document;
    swap.version = staged->version;
    for (const auto &[from, to] : std::as_const(moves)) {
        const QString path = to.mid(programDir.size() + 1);
        if (!program.isEmpty() && path == program)
            swap.program = path;
        else
            swap.moves.append({ path, QFile::exists(to) });
    }
    // Previous copies of an earlier swap go: a ".old" file during a swap is one of its own.
    for (const File &file : installed->files)
        QFile::remove(oldPath(installedPath(programDir, file.path)));
    if (!swapjournal::begin(programDir, swap)) {
        deleteStage(programDir);
        return false;
    }
    if (!swapjournal::finish(programDir, swap)) {
        qWarning("Updater: a file of version %s could not be put in place; the installed version stays",
                 qPrintable(swap.version));
        swapjournal::undo(programDir, swap, false);
        return false;
    }
    return true;
}
