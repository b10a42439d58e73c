#include "outbox.h"

#include "securedata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int kFirstBackoffMs = 2000;
constexpr int kBackoffCeilingMs = 60000;
constexpr int kRetryAfterDefaultMs = 30000;
constexpr qint64 kRetryAfterCapSeconds = 3600;
constexpr int kRetryAfterJitterMs = 1000;
constexpr int kPauseMinMs = 400;
constexpr int kPauseMaxMs = 600;
constexpr int kOpenMinMs = 500;
constexpr int kOpenMaxMs = 3000;
constexpr int kResumeMaxMs = 3000;
constexpr int kOfflineMinDelayMs = 2000;
constexpr int kRefuseAtServerErrors = 8;
// A look or a change on its way this long without an answer, while another request of the session
// is answered, is stuck on the line (kept until the 15 s transfer time-out otherwise). A working
// store answers these in well under a second; 8 s leaves room for a slow store or line (the board
// polls every 5 s and waits for each answer) without giving up an answer that is merely late.
constexpr qint64 kUnansweredMs = Outbox::unansweredMs;
// An order's reference: the last characters of its id, which the board shows after "#".
constexpr int kReferenceLength = 6;
// While a change waits for permission, the profile is read this often, so a right given back lets
// it go out within a minute.
constexpr int kRightsReadMs = 30000;

const QString kCounterOrder = QStringLiteral("counterOrder");
const QString kOrderStatus = QStringLiteral("orderStatus");
const QString kMenuToggle = QStringLiteral("menuToggle");
const QString kStoreOpen = QStringLiteral("storeOpen");

// A UI value as a JSON object; anything that is not an object gives the empty object.
QJsonObject toObject(const QVariant &value)
{
    QVariant v = value;
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
        return QJsonObject::fromVariantMap(v.toMap());
    case QMetaType::QVariantHash:
        return QJsonObject::fromVariantHash(v.toHash());
    case QMetaType::QJsonObject:
        return v.toJsonObject();
    case QMetaType::QJsonValue:
        return v.toJsonValue().toObject();
    case QMetaType::QJsonDocument:
        return v.toJsonDocument().object();
    default:
        return {};
    }
}

// The number a customer is given for a temporary counter order id: its last 4 characters.
QString numberOf(const QString &tempId)
{
    return tempId.right(4).toUpper();
}

const QStringList kSteps = {QStringLiteral("Pending"), QStringLiteral("Preparing"), QStringLiteral("Ready"),
                            QStringLiteral("Completed")};

const QString kCancelled = QStringLiteral("Cancelled");

// A path segment as the text it stands for ("o%2F1" is the id "o/1").
QString segmentText(const QString &segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

// The id of the order a status step's path names, as the store's records hold it.
QString stepOrderId(const QString &path)
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.size() >= 3 ? segmentText(segments.at(2)) : QString();
}

// A status step that goes out only after a look at the store's live list (one with a start, to a
// step of the four, of an order the store knows).
bool isLookedStep(const Outbox::Op &op)
{
    return op.kind == kOrderStatus && op.meta.contains(QStringLiteral("from"))
           && kSteps.contains(op.body.value(QStringLiteral("status")).toString())
           && !op.path.contains(QStringLiteral("/local-"));
}

// What a dish switch or the open switch sets: the dish's id ("" for the store) and where it leads.
QString switchTarget(const Outbox::Op &op)
{
    const QStringList segments = op.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return op.kind == kMenuToggle && segments.size() >= 4 ? segmentText(segments.at(3)) : QString();
}

bool switchOn(const Outbox::Op &op)
{
    return op.body.value(op.kind == kMenuToggle ? QStringLiteral("available") : QStringLiteral("isOpen")).toBool();
}

qint64 wholeMilliseconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double ms = std::trunc(value.toDouble());
    // Outside this range the number cannot be a time; a cast would be undefined.
    if (!(std::fabs(ms) < 9.0e15))
        return 0;
    return qint64(ms);
}

// The error the system gave the last failed call of this thread.
int lastSystemError()
{
#ifdef Q_OS_WIN
    return int(::GetLastError());
#else
    return errno;
#endif
}

} // namespace

Outbox::Outbox(Session *session)
    : QObject(session)
    , m_session(session)
    , m_timer(new QTimer(this))
    , m_random([] { return QRandomGenerator::system()->generate64(); })
{
    m_timer->setObjectName(QStringLiteral("sendTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Outbox::pump);
    m_saveTimer = new QTimer(this);
    m_saveTimer->setObjectName(QStringLiteral("saveTimer"));
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(saveRetryMs);
    connect(m_saveTimer, &QTimer::timeout, this, &Outbox::save);
    m_rightsTimer = new QTimer(this);
    m_rightsTimer->setObjectName(QStringLiteral("rightsTimer"));
    m_rightsTimer->setInterval(kRightsReadMs);
    connect(m_rightsTimer, &QTimer::timeout, m_session, &Session::refreshMe);
    // Other rights: what waited for them may go out now. Rights only taken away let nothing
    // through: the profile read that follows a refusal often shows just that.
    connect(session, &Session::userChanged, this, [this] {
        const bool gained = rightsGained();
        // A step whose search was refused needs the history right only while the rights read last
        // name it: once they do not, nothing it needs is lacking.
        const qsizetype before = m_parked.size();
        if (gained)
            m_parked.clear();
        else if (!holdsHistoryRight())
            m_parked.removeIf([](const auto &parked) { return parked.value(); });
        if (m_parked.size() == before)
            return;
        watchRights();
        emit changed();
        if (m_opened && !m_syncing)
            schedule(0);
    });
}

Outbox::~Outbox()
{
    // The program's end: the last chance for changes the file could not take yet.
    if (m_opened && m_saveProblem != Saved) {
        QString why;
        if (write(&why) != Saved)
            qWarning("Outbox: %s; the changes not written are lost", qUtf8Printable(why));
    }
}

void Outbox::setClock(const Clock *clock)
{
    m_time = clock ? clock : Clock::system();
}

void Outbox::setRandomSource(RandomSource source)
{
    if (source)
        m_random = std::move(source);
}

int Outbox::randomBetween(int low, int high) const
{
    return low + int(m_random() % (quint64(high - low) + 1));
}

QString Outbox::newId() const
{
    const quint64 high = m_random();
    const quint64 low = m_random();
    return QStringLiteral("%1%2").arg(high, 16, 16, QLatin1Char('0')).arg(low, 16, 16, QLatin1Char('0'));
}

// Opening and closing ---------------------------------------------------------------------------

void Outbox::open(const QString &storeId)
{
    if (storeId.isEmpty())
        return;
    if (m_opened && storeId == m_storeId)
        return;
    if (!Session::isValidStoreId(storeId)) {
        qWarning("Outbox: a store id that cannot name a file was ignored");
        return;
    }
    // The store left behind keeps what its file could not take yet, if it can now.
    if (m_opened && m_saveProblem != Saved)
        save();
    setSaveProblem(Saved);
    m_storeId = storeId;
    m_opened = true;
    removeLeftoverTemporaries();
    load();
    m_delayMs = 0;
    m_waitUntil = 0;
    emit changed();
    if (!m_ops.isEmpty())
        schedule(randomBetween(kOpenMinMs, kOpenMaxMs));
}

void Outbox::close()
{
    // The file stays for the next session of this store: what it could not take yet is written now.
    if (m_opened && m_saveProblem != Saved) {
        save();
        if (m_saveProblem != Saved)
            qWarning("Outbox: the queue file could not be written at the close; the changes not written are lost");
    }
    setSaveProblem(Saved);
    m_timer->stop();
    m_syncing = false;
    m_opened = false;
    m_inFlightId.clear();
    m_storeId.clear();
    m_ops.clear();
    m_failedOps.clear();
    m_sentThisRun = 0;
    m_keepUnreadable = false;
    m_written.clear();
    m_changedAt.clear();
    m_unjudged.clear();
    m_cleared.clear();
    m_lastQueued.clear();
    m_parked.clear();
    m_held.clear();
    m_latestStep.clear();
    m_discardedSteps.clear();
    m_waitUntil = 0;
    m_unsearchable.clear();
    watchRights();
    ++m_sendSerial; // an answer to a change sent before now belongs to an ended session
    emit changed();
}

// The queue file --------------------------------------------------------------------------------

QString Outbox::filePath() const
{
    if (m_storeId.isEmpty())
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/outbox-")
           + m_storeId + QStringLiteral(".dat");
}

void Outbox::load()
{
    m_ops.clear();
    m_failedOps.clear();
    m_keepUnreadable = false;
    const QString path = filePath();
    if (path.isEmpty() || !QFile::exists(path))
        return;

    QFile file(path);
    QJsonDocument document;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray plain = SecureData::unprotect(file.readAll());
        file.close();
        QJsonParseError error{};
        if (!plain.isEmpty())
            document = QJsonDocument::fromJson(plain, &error);
    }
    if (!document.isObject()) {
        // Never lose what may still be recovered: keep the bytes beside the file and start empty.
        m_keepUnreadable = true;
        if (moveAsideUnreadable())
            return;
        qWarning("Outbox: the queue file of this store could not be read nor moved aside; it will not be "
                 "overwritten");
        return;
    }
    const QJsonObject root = document.object();
    for (const QJsonValue &value : root.value(QStringLiteral("ops")).toArray())
        m_ops.append(fromJson(value.toObject()));
    for (const QJsonValue &value : root.value(QStringLiteral("failed")).toArray())
        m_failedOps.append(fromJson(value.toObject()));
    // The latest step on each path, as the file names it (a file without the list: the queued ones
    // are later than the refused ones).
    m_latestStep.clear();
    const QJsonValue latest = root.value(QStringLiteral("latest"));
    QSet<QString> named;
    for (const QJsonValue &id : latest.toArray())
        named.insert(id.toString());
    for (const QList<Op> *list : {&m_failedOps, &m_ops}) {
        for (const Op &op : *list) {
            if (op.kind == kOrderStatus && (!latest.isArray() || named.contains(op.id)))
                m_latestStep.insert(op.path, op.id);
        }
    }
}

bool Outbox::moveAsideUnreadable()
{
    const QString path = filePath();
    if (!QFile::exists(path)) {
        m_keepUnreadable = false;
        return true;
    }
    const QString stamp
        = QDateTime::fromMSecsSinceEpoch(m_time->epochMs(), Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFile::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        return false;
    qWarning("Outbox: the queue file could not be read; it was kept as %s and the queue starts empty",
             qUtf8Printable(QFileInfo(target).fileName()));
    m_keepUnreadable = false;
    return true;
}

// A save writes the whole queue to a temporary file beside the queue file and renames it over
// that file; a program killed in between leaves the temporary file behind. Those of this store
// are removed: the queue file itself is always complete.
void Outbox::removeLeftoverTemporaries()
{
    const QFileInfo queue(filePath());
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString prefix = queue.fileName();
    QDir folder = queue.absoluteDir();
    for (const QString &name : folder.entryList({prefix + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (suffix.match(name.mid(prefix.size())).hasMatch() && !folder.remove(name))
            qWarning("Outbox: a temporary file left by an interrupted save could not be removed");
    }
}

void Outbox::save()
{
    if (!m_opened)
        return;
    const SaveProblem before = m_saveProblem;
    QString why;
    const SaveProblem problem = write(&why);
    if (problem == Saved) {
        if (before != Saved)
            qInfo("Outbox: the queue file is written again");
    } else {
        // Tried again while the failure lasts, not only at the next change: a change may be the last.
        m_saveTimer->start();
        // Said once per failure, not at every try.
        if (before == Saved)
            qWarning("Outbox: %s; this run keeps the changes and writes the file again every %d s",
                     qUtf8Printable(why), saveRetryMs / 1000);
    }
    setSaveProblem(problem);
}

Outbox::SaveProblem Outbox::write(QString *why)
{
    const QString path = filePath();
    if (m_keepUnreadable && !moveAsideUnreadable()) {
        *why = QStringLiteral("the queue was not saved: an unreadable queue file is in the way");
        return NotSaved;
    }
    if (m_ops.isEmpty() && m_failedOps.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            const int error = lastSystemError();
            *why = QStringLiteral("the empty queue's file could not be deleted");
            return saveProblemOf(error);
        }
        return Saved;
    }

    // {"ops":[...],"failed":[...]}, each element encoded once and reused while it stays the same.
    QHash<QString, Written> written;
    written.reserve(m_ops.size() + m_failedOps.size());
    QByteArray text;
    text.reserve(m_written.isEmpty() ? 4096 : m_lastTextSize + 1024);
    const auto append = [&](const QList<Op> &list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Op &op = list.at(i);
            auto known = m_written.constFind(op.id);
            if (known == m_written.cend() || !(known->op == op))
                known = m_written.insert(op.id, {op, QJsonDocument(toJson(op)).toJson(QJsonDocument::Compact)});
            if (i > 0)
                text += ',';
            text += known->text;
            written.insert(op.id, *known);
        }
    };
    text += "{\"ops\":[";
    append(m_ops);
    text += "],\"failed\":[";
    append(m_failedOps);
    // The latest step made on each path: a step tried again from the refused list stands behind
    // later ones, so the order of the lists does not tell it.
    text += "],\"latest\":";
    text += QJsonDocument(QJsonArray::fromStringList(QStringList(m_latestStep.cbegin(), m_latestStep.cend())))
                .toJson(QJsonDocument::Compact);
    text += "}";
    m_written = std::move(written);
    m_lastTextSize = text.size();
    const QByteArray bytes = SecureData::protect(text);
    if (bytes.isEmpty()) {
        *why = QStringLiteral("the queue could not be protected; the file keeps its previous content");
        return NotSaved;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered: see updatelist::writeFile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = lastSystemError();
        *why = QStringLiteral("the queue file could not be written (%1)").arg(file.errorString());
        return saveProblemOf(error);
    }
    if (file.write(bytes) != bytes.size()) {
        const int error = lastSystemError();
        *why = QStringLiteral("the queue file could not be written (%1)").arg(file.errorString());
        file.cancelWriting();
        return saveProblemOf(error);
    }
    if (!file.commit()) {
        const int error = lastSystemError();
        *why = QStringLiteral("the queue file could not be replaced (%1)").arg(file.errorString());
        return saveProblemOf(error);
    }
    return Saved;
}

Outbox::SaveProblem Outbox::saveProblemOf(int systemError)
{
    switch (systemError) {
#ifdef Q_OS_WIN
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return DiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return NoPermission;
#else
    // No room: the disk, the user's share of it, or the largest file this process may write.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return NoPermission;
#endif
    default:
        return NotSaved;
    }
}

void Outbox::setSaveProblem(SaveProblem problem)
{
    if (problem == Saved)
        m_saveTimer->stop();
    if (problem == m_saveProblem)
        return;
    m_saveProblem = problem;
    emit saveProblemChanged();
}

void Outbox::saveAndAnnounce()
{
    save();
    emit changed();
}

// The change record -----------------------------------------------------------------------------

QJsonObject Outbox::toJson(const Op &op)
{
    QJsonObject object{
        {QStringLiteral("id"), op.id},
        {QStringLiteral("kind"), op.kind},
        {QStringLiteral("method"), op.method},
        {QStringLiteral("path"), op.path},
        {QStringLiteral("body"), op.body},
        {QStringLiteral("meta"), op.meta},
        {QStringLiteral("createdAt"), double(op.createdAt)},
        {QStringLiteral("attempts"), op.attempts},
        {QStringLiteral("error"), op.error},
    };
    // Written only once set, so the file of a change that never went out reads as before.
    if (op.sent)
        object.insert(QStringLiteral("sent"), true);
    if (op.judged)
        object.insert(QStringLiteral("judged"), true);
    if (op.recheck)
        object.insert(QStringLiteral("recheck"), true);
    if (op.made)
        object.insert(QStringLiteral("made"), true);
    return object;
}

Outbox::Op Outbox::fromJson(const QJsonObject &object)
{
    Op op;
    op.id = object.value(QStringLiteral("id")).toString();
    op.kind = object.value(QStringLiteral("kind")).toString();
    op.method = object.value(QStringLiteral("method")).toString();
    op.path = object.value(QStringLiteral("path")).toString();
    op.body = object.value(QStringLiteral("body")).toObject();
    op.meta = object.value(QStringLiteral("meta")).toObject();
    op.createdAt = wholeMilliseconds(object.value(QStringLiteral("createdAt")));
    op.attempts = object.value(QStringLiteral("attempts")).toInt();
    op.error = object.value(QStringLiteral("error")).toString();
    op.sent = object.value(QStringLiteral("sent")).toBool();
    op.judged = object.value(QStringLiteral("judged")).toBool();
    op.recheck = object.value(QStringLiteral("recheck")).toBool();
    op.made = object.value(QStringLiteral("made")).toBool();
    return op;
}

QVariantMap Outbox::describe(const Op &op)
{
    QVariantMap map{
        {QStringLiteral("id"), op.id},
        {QStringLiteral("kind"), op.kind},
        {QStringLiteral("path"), op.path},
        {QStringLiteral("attempts"), op.attempts},
        {QStringLiteral("error"), op.error},
        {QStringLiteral("createdAt"), op.createdAt},
        {QStringLiteral("meta"), op.meta.toVariantMap()},
    };
    const QStringList segments = op.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (op.kind == kOrderStatus && segments.size() >= 3) {
        map.insert(QStringLiteral("orderId"), segmentText(segments.at(2)));
        map.insert(QStringLiteral("status"), op.body.value(QStringLiteral("status")).toString());
    } else if (op.kind == kMenuToggle && segments.size() >= 4) {
        map.insert(QStringLiteral("itemId"), segmentText(segments.at(3)));
        if (op.body.contains(QStringLiteral("available")))
            map.insert(QStringLiteral("available"), op.body.value(QStringLiteral("available")).toBool());
    } else if (op.kind == kStoreOpen) {
        map.insert(QStringLiteral("isOpen"), op.body.value(QStringLiteral("isOpen")).toBool());
    } else if (op.kind == kCounterOrder) {
        map.insert(QStringLiteral("tempId"), op.id);
    }
    return map;
}

// A status body that takes `step` back to the status it was made from.
bool Outbox::takesBack(const Op &step, const QJsonObject &body)
{
    const QJsonValue from = step.meta.value(QStringLiteral("from"));
    return from.isString() && !from.toString().isEmpty() && body.value(QStringLiteral("status")) == from;
}

QString Outbox::movedOnMessage()
{
    return QStringLiteral("The order had already moved on at the store; this step was not sent");
}

// A step set aside after a try of it went out: that try may have reached the store before the order
// went where the look found it, so whether it was made is not known.
QString Outbox::lookMessage(Look look, bool sent, const QString &kind)
{
    // A switch is looked at only after the store answered a try of it made.
    if (kind == kMenuToggle) {
        switch (look) {
        case Look::NotListed:
            return QStringLiteral("The dish is no longer on the store's menu; this switch was sent, but the store does "
                                  "not hold it");
        case Look::Unknown:
            return QStringLiteral("The store's menu could not be read; this switch was sent, but whether the store "
                                  "holds it is not known");
        default:
            return QStringLiteral("The dish now stands the other way at the store; this switch was sent, but the store "
                                  "does not hold it");
        }
    }
    if (kind == kStoreOpen) {
        if (look == Look::Unknown)
            return QStringLiteral("The store's details could not be read; this switch was sent, but whether the store "
                                  "holds it is not known");
        return QStringLiteral("The store's open switch now stands the other way; this switch was sent, but the store "
                              "does not hold it");
    }
    // The store answered a try of it made (perhaps from its record of an earlier try), but the order
    // stands elsewhere now: another hand moved it since.
    if (look == Look::Elsewhere)
        return QStringLiteral("The order now stands at another step at the store; this step was sent, but the order is "
                              "not where it leads");
    if (sent) {
        switch (look) {
        case Look::TakenBack:
            return QStringLiteral("The order was taken back at the store; this step was sent, but whether the store "
                                  "made it is not known");
        case Look::Cancelled:
            return QStringLiteral("The order was cancelled at the store; this step was sent, but whether the store "
                                  "made it is not known");
        case Look::Completed:
            return QStringLiteral("The order was completed at the store; this step was sent, but whether the store "
                                  "made it is not known");
        case Look::NotListed:
            return QStringLiteral("The order is no longer among the store's live orders; this step was sent, but "
                                  "whether the store made it is not known");
        case Look::Unknown:
            return QStringLiteral("The store's list of orders could not be read; this step was sent, but whether the "
                                  "store made it is not known");
        default:
            return QStringLiteral("The order had moved on at the store; this step was sent, but whether the store "
                                  "made it is not known");
        }
    }
    switch (look) {
    case Look::TakenBack:
        return QStringLiteral("The order was taken back at the store; this step was not sent");
    case Look::Cancelled:
        return QStringLiteral("The order was cancelled at the store; this step was not sent");
    case Look::Completed:
        return QStringLiteral("The order was completed at the store; this step was not sent");
    case Look::NotListed:
        return QStringLiteral("The order is no longer among the store's live orders; this step was not sent");
    case Look::Unknown:
        return unjudgedMessage();
    default:
        return movedOnMessage();
    }
}

QString Outbox::unjudgedMessage()
{
    return QStringLiteral("The store's list of orders could not be read; this step was not sent");
}

QStringList Outbox::nativeMessages()
{
    QStringList messages;
    for (const bool sent : {false, true}) {
        for (const Look look : {Look::TakenBack, Look::MovedOn, Look::Cancelled, Look::Completed, Look::NotListed,
                                Look::Unknown})
            messages.append(lookMessage(look, sent));
    }
    messages.append(lookMessage(Look::Elsewhere, true));
    for (const Look look : {Look::Elsewhere, Look::NotListed, Look::Unknown})
        messages.append(lookMessage(look, true, kMenuToggle));
    for (const Look look : {Look::Elsewhere, Look::Unknown})
        messages.append(lookMessage(look, true, kStoreOpen));
    return messages;
}

QString Outbox::newCounterOrderId() const
{
    QSet<QString> held;
    for (const QString &id : m_heldNumbers)
        held.insert(numberOf(id));
    for (const QList<Op> *list : {&m_ops, &m_failedOps}) {
        for (const Op &op : *list) {
            if (op.kind == kCounterOrder)
                held.insert(numberOf(op.id));
        }
    }
    // 16 random hexadecimal digits, the last four of which become the customer's number.
    QString id;
    for (int attempt = 0; attempt < 256; ++attempt) {
        const quint64 value = m_random();
        id = QStringLiteral("local-") + QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0'));
        if (!held.contains(numberOf(id)))
            break;
    }
    return id;
}

QVariantList Outbox::pending() const
{
    ++m_pendingReads;
    QVariantList list;
    list.reserve(m_ops.size());
    for (const Op &op : m_ops) {
        QVariantMap map = describe(op);
        map.insert(QStringLiteral("inFlight"), !m_inFlightId.isEmpty() && op.id == m_inFlightId);
        // Only once it went out: the store may hold it while its answer is still to come.
        if (op.sent)
            map.insert(QStringLiteral("sent"), true);
        if (m_parked.contains(op.id))
            map.insert(QStringLiteral("parked"), true);
        list.append(map);
    }
    return list;
}

QVariantList Outbox::failed() const
{
    QVariantList list;
    list.reserve(m_failedOps.size());
    for (const Op &op : m_failedOps) {
        QVariantMap map = describe(op);
        if (m_held.contains(op.id))
            map.insert(QStringLiteral("held"), true);
        if (op.judged)
            map.insert(QStringLiteral("judged"), true);
        // A try of it went out before it was set aside, or before the try the store refused (one
        // sent by an earlier run of the program may still be on its way): the store may hold it.
        if (op.sent)
            map.insert(QStringLiteral("sent"), true);
        list.append(map);
    }
    return list;
}

int Outbox::parkedCount() const
{
    if (m_parked.isEmpty())
        return 0;
    return int(std::count_if(m_ops.cbegin(), m_ops.cend(), [this](const Op &op) { return m_parked.contains(op.id); }));
}

qsizetype Outbox::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_ops.size(); ++i) {
        if (m_ops.at(i).id == id)
            return i;
    }
    return -1;
}

// Queueing --------------------------------------------------------------------------------------

QString Outbox::add(const QString &kind, const QString &method, const QString &path, const QVariant &body,
                    const QVariant &meta)
{
    m_lastQueued.clear();
    if (!m_opened)
        return {};
    const QJsonObject newBody = toObject(body);
    QJsonObject newMeta = toObject(meta);
    QString undoes;
    QString foldedInto;
    if (kind == kOrderStatus && takeBackStep(path, newBody, newMeta, &undoes, &foldedInto)) {
        if (!foldedInto.isEmpty())
            m_lastQueued = foldedInto;
        return foldedInto;
    }
    // A step of an order made here that the store never took (refused, dropped) has no order to go to.
    if (kind == kOrderStatus && path.contains(QStringLiteral("/local-"))
        && std::none_of(m_ops.cbegin(), m_ops.cend(),
                        [&](const Op &op) { return op.kind == kCounterOrder && path.contains(op.id); }))
        return {};

    // A change of the same target that has gone out stays as it was sent: the server may already
    // hold its body under its id, so a body folded into it would never arrive. A later change of
    // that target is queued behind it, and a toggle back is then the reverse change, not a cancel.
    // Only the last change of the target takes a new one in: one ahead of it that went out and was
    // turned away (busy, not allowed) is no longer marked sent, yet the later one stands behind it.
    bool targetSent = false;
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_ops.size(); ++i) {
        if (m_ops.at(i).kind == kind && m_ops.at(i).path == path)
            last = i;
    }
    for (qsizetype i = 0; i < m_ops.size(); ++i) {
        Op &op = m_ops[i];
        if (op.kind != kind || op.path != path)
            continue;
        const bool inFlight = !m_inFlightId.isEmpty() && op.id == m_inFlightId;
        if (op.sent || inFlight || i < last) {
            targetSent = true;
            continue;
        }
        if (kind == kOrderStatus || kind == kStoreOpen) {
            op.body = newBody;
            const QString id = op.id;
            if (kind == kOrderStatus)
                m_latestStep.insert(path, id);
            // A new wish: what the store showed before it proves nothing about it.
            m_changedAt.insert(id, ++m_clock);
            if (m_cleared == id)
                m_cleared.clear();
            m_lastQueued = id;
            saveAndAnnounce();
            return id;
        }
        if (kind == kMenuToggle) {
            const QString available = QStringLiteral("available");
            const QString current = QStringLiteral("current");
            const bool backToServer = newMeta.contains(current)
                                      && newBody.value(available).toBool() == newMeta.value(current).toBool();
            // Behind a sent toggle the server's value is no longer the one in the meta: a toggle
            // back to it replaces the waiting change instead of cancelling it.
            if (!newBody.contains(available) || (backToServer && !targetSent)) {
                m_ops.removeAt(i);
                saveAndAnnounce();
                return {};
            }
            op.body = newBody;
            op.meta = newMeta;
            const QString id = op.id;
            m_lastQueued = id;
            saveAndAnnounce();
            return id;
        }
        // Other kinds never fold: look further.
    }

    Op op;
    op.id = kind == kCounterOrder ? newCounterOrderId() : newId();
    op.kind = kind;
    op.method = method.toUpper();
    op.path = path;
    op.body = newBody;
    // The undo of a step that may have reached the store follows it, and leaves with it when the
    // store turns out not to have made it.
    if (!undoes.isEmpty())
        newMeta.insert(QStringLiteral("undoes"), undoes);
    op.meta = newMeta;
    op.createdAt = m_time->epochMs();
    m_ops.append(op);
    if (kind == kOrderStatus)
        m_latestStep.insert(path, op.id);
    m_changedAt.insert(op.id, ++m_clock);
    m_lastQueued = op.id;
    saveAndAnnounce();

    if (!m_syncing && !m_timer->isActive())
        schedule(m_session->offline() ? qMax(m_delayMs, kOfflineMinDelayMs) : 0);
    return op.id;
}

void Outbox::retry(const QString &id)
{
    m_waitUntil = 0; // the user's own try
    if (m_parked.contains(id) && indexOf(id) >= 0) {
        // Tried again where it stands; refused again, it waits again.
        m_parked.remove(id);
        watchRights();
        emit changed();
        m_delayMs = 0;
        if (!m_syncing)
            schedule(0);
        return;
    }
    if (m_held.contains(id))
        return; // made anew where it is held
    for (qsizetype i = 0; i < m_failedOps.size(); ++i) {
        if (m_failedOps.at(i).id != id)
            continue;
        Op op = m_failedOps.takeAt(i);
        op.attempts = 0;
        op.error.clear();
        // Tried again under its key after a try of it went out, the store may answer from its record
        // of that try whatever another PC did since: its answer is checked against the store.
        if (op.sent && checkedOnRetry(op))
            op.recheck = true;
        m_ops.append(op);
        saveAndAnnounce();
        m_delayMs = 0;
        if (!m_syncing)
            schedule(0);
        return;
    }
}

void Outbox::discard(const QString &id)
{
    const qsizetype queued = indexOf(id);
    if (m_parked.contains(id) && queued >= 0) {
        // Dropped with what depends on it: the steps of a counter order that never reached the store.
        const Op op = m_ops.at(queued);
        m_ops.removeIf([&](const Op &other) {
            return other.id == op.id || (op.kind == kCounterOrder && other.path.contains(op.id));
        });
        m_parked.remove(id);
        m_changedAt.remove(id);
        keepDiscardedStep(op);
        watchRights();
        saveAndAnnounce();
        // What waited behind it may go now.
        if (!m_syncing)
            schedule(0);
        return;
    }
    for (qsizetype i = 0; i < m_failedOps.size(); ++i) {
        if (m_failedOps.at(i).id == id) {
            keepDiscardedStep(m_failedOps.takeAt(i));
            m_held.remove(id);
            saveAndAnnounce();
            return;
        }
    }
}

// The latest step of its order, dropped by the user, stays the step an undo of that order takes back:
// one that never reached the store leaves nothing to take back there.
void Outbox::keepDiscardedStep(const Op &op)
{
    if (op.kind == kOrderStatus && m_latestStep.value(op.path) == op.id)
        m_discardedSteps.insert(op.path, op);
}

bool Outbox::mayRemake(const QString &id) const
{
    // The eighth server error is what refuses a change that had no outright answer; a change an
    // earlier try of which may have reached the store (its answer never heard) goes again only
    // under its own key.
    return std::any_of(m_failedOps.cbegin(), m_failedOps.cend(), [&](const Op &op) {
        return op.id == id && op.attempts < kRefuseAtServerErrors && !op.sent;
    });
}

bool Outbox::hold(const QString &id)
{
    if (!mayRemake(id))
        return false;
    if (m_held.contains(id))
        return true;
    m_held.insert(id);
    emit changed();
    return true;
}

void Outbox::release(const QString &id)
{
    if (m_held.remove(id))
        emit changed();
}

// Set aside by a look that found the order elsewhere than where the step leads (not one that could
// not read where the order is).
bool Outbox::outrunByLook(const Op &step)
{
    return step.judged && step.error != lookMessage(Look::Unknown, step.sent);
}

// Sending ---------------------------------------------------------------------------------------

void Outbox::schedule(qint64 ms)
{
    // Nothing goes out before the store's own Retry-After wait is over.
    if (m_waitUntil > 0)
        ms = qMax(ms, m_waitUntil - m_time->monotonicMs());
    m_timer->start(int(qBound<qint64>(0, ms, qint64(std::numeric_limits<int>::max()))));
}

void Outbox::backoff()
{
    m_delayMs = qBound(kFirstBackoffMs, m_delayMs * 2, kBackoffCeilingMs);
    schedule(m_delayMs + randomBetween(0, m_delayMs / 4));
}

void Outbox::pump()
{
    if (!m_opened || m_syncing || m_session->state() != Session::LoggedIn)
        return;
    const qsizetype next = nextToSend();
    if (next < 0) {
        // Nothing left to send (what is left waits for permission): this catch-up is over.
        if (m_sentThisRun != 0) {
            m_sentThisRun = 0;
            emit changed();
        }
        return;
    }
    if (needsLook(m_ops.at(next)) && m_ops.at(next).id != m_cleared) {
        look(lookPath(m_ops.at(next)));
        return;
    }
    m_waitUntil = 0;
    m_cleared.clear(); // one look lets one send through
    m_inFlightWasSent = m_ops.at(next).sent;
    if (!m_ops.at(next).sent) {
        m_ops[next].sent = true;
        save();
    }
    const Op op = m_ops.at(next);
    m_syncing = true;
    m_inFlightId = op.id;
    const quint64 serial = ++m_sendSerial;
    emit changed();
    const QPointer<Outbox> self(this);
    callStore(op.method.toUtf8(), op.path, op.body, op.id.toUtf8(),
              [self, id = op.id, serial](const Session::Result &result) {
                  if (self)
                      self->onReply(id, serial, result);
              });
}

namespace {

// Failures that come before any connection to the store: the request never left this PC.
bool foundNoConnection(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return true;
    default:
        return false;
    }
}

} // namespace

void Outbox::callStore(const QByteArray &method, const QString &path, const QJsonObject &body,
                       const QByteArray &idempotencyKey, Session::Callback callback)
{
    QNetworkReply *reply = m_session->send(method, path, body, idempotencyKey);
    m_request = reply;
    m_requestAt = m_time->monotonicMs();
    m_requestWent = false;
    connect(reply, &QNetworkReply::requestSent, this, [this, reply] {
        if (m_request == reply)
            m_requestWent = true;
    });
    const QPointer<QNetworkReply> watched(reply);
    const QPointer<Outbox> self(this);
    m_session->handle(reply, method, path, body, [self, watched, callback](const Session::Result &result) {
        if (!self)
            return;
        // A try that found no connection, and whose request was never written to one, made nothing.
        self->m_triedUnsent = result.status == 0 && watched && self->m_request == watched && !self->m_requestWent
                              && foundNoConnection(watched->error());
        self->m_request = nullptr;
        callback(result);
    });
}

void Outbox::answerHeard()
{
    QNetworkReply *reply = m_request;
    if (!reply || reply->isFinished() || m_time->monotonicMs() - m_requestAt < kUnansweredMs)
        return;
    // Given up as no answer: its end is not handed to anyone (the session would take it for a lost
    // line), and it is made again at once. A change keeps its sent mark: the store may have made it,
    // and it goes again under its key; a status step is looked at again first.
    m_request = nullptr;
    disconnect(reply, nullptr, m_session, nullptr);
    reply->abort();
    reply->deleteLater();
    ++m_sendSerial;
    m_syncing = false;
    m_inFlightId.clear();
    emit changed();
    schedule(0);
}

void Outbox::onReply(const QString &id, quint64 sendSerial, const Session::Result &result)
{
    // An answer to a send from before the last close: the change is still in its store's file
    // and goes out again, with the same key, from that store's next session.
    if (sendSerial != m_sendSerial)
        return;
    m_syncing = false;
    m_inFlightId.clear();
    const qsizetype index = indexOf(id);
    if (index < 0 || !m_opened) {
        emit changed();
        return;
    }

    const int status = result.status;
    const bool success = status >= 200 && status <= 299;
    // No answer of the store (the session takes a sign-in page of a public network, a proxy's
    // refusal or an empty body for none): the change may or may not have been made, and goes again
    // under its key.
    if (status == 0) {
        // A try that never left this PC (no connection) made nothing: the change is as unsent as
        // before it (an earlier try may have landed), and takes in an undo that followed it.
        if (std::exchange(m_triedUnsent, false) && !m_inFlightWasSent) {
            m_ops[index].sent = false;
            takeInUndo(id);
            save();
        }
        emit changed();
        backoff();
    } else if (status == 429) {
        // Turned away before it was looked at: this try made nothing (an earlier one may have). Never
        // made, it takes in an undo that followed it.
        if (!m_inFlightWasSent) {
            m_ops[index].sent = false;
            takeInUndo(id);
            save();
        }
        emit changed();
        waitRetryAfter(result);
    } else if (status >= 500) {
        Op &op = m_ops[index];
        ++op.attempts;
        if (op.attempts >= kRefuseAtServerErrors)
            fail(op, Session::errorFor(result));
        else
            saveAndAnnounce();
        backoff();
    } else if (status == 403 && Session::errorFor(result) == noPermissionMessage()) {
        // Not for this account, so this try made nothing: it waits for one that may make it; the next
        // change goes on. Never made (no earlier try may have reached the store, which may check the
        // account before the key) and taken back meanwhile, it leaves with its undo.
        if (!m_inFlightWasSent)
            m_ops[index].sent = false;
        if (m_inFlightWasSent || !takeInUndo(id))
            park(id);
        saveAndAnnounce();
        schedule(randomBetween(kPauseMinMs, kPauseMaxMs));
    } else if (success && m_ops.at(index).recheck) {
        // The store made it under its key, now or at an earlier try whose answer was lost; another PC
        // may have moved the order, switched the dish or the store since that try. It never goes out
        // again: a look decides whether it is made (the store where it leads) or set aside.
        m_ops[index].made = true;
        ++m_sentThisRun;
        m_delayMs = 0;
        saveAndAnnounce();
        schedule(randomBetween(kPauseMinMs, kPauseMaxMs));
    } else if (success) {
        accept(id, &result);
    } else {
        // Refused by the store, so this try made nothing. Unless an earlier try may have reached the
        // store (its answer never heard), nothing was made under this key: an undo queued behind it
        // has nothing to take back. One an earlier try may have made stays marked sent.
        Op op = m_ops.at(index);
        if (!m_inFlightWasSent) {
            op.sent = false;
            dropUndoOf(id);
        }
        fail(op, Session::errorFor(result));
        schedule(randomBetween(kPauseMinMs, kPauseMaxMs));
    }
}

// The change leaves the queue as made: with the store's answer, or without one when a look showed
// the store already where it leads.
void Outbox::accept(const QString &id, const Session::Result *answer)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const Op op = m_ops.takeAt(index);
    forget(op.id);
    m_delayMs = 0;
    if (op.kind == kOrderStatus)
        retireSetAsideSteps(op);
    if (answer) {
        ++m_sentThisRun;
        if (op.kind == kCounterOrder) {
            const QString serverId = answer->object.value(QStringLiteral("_id")).toString();
            if (!serverId.isEmpty()) {
                // The paths name the order as a path segment.
                const QString segment = QString::fromUtf8(QUrl::toPercentEncoding(serverId));
                for (Op &queued : m_ops)
                    queued.path.replace(op.id, segment);
                QHash<QString, QString> latest;
                for (auto it = m_latestStep.cbegin(); it != m_latestStep.cend(); ++it)
                    latest.insert(QString(it.key()).replace(op.id, segment), it.value());
                m_latestStep = latest;
            }
            emit orderCreated(op.id, answer->object.toVariantMap());
        }
    }
    // Saved before anyone hears of it; `done` comes before `changed`, so that the screens take
    // the store's answer before the queued change stops standing in for it.
    save();
    emit done(op.id, op.kind, answer && !answer->json.isNull() ? answer->json.toVariant() : QVariant());
    emit changed();
    schedule(randomBetween(kPauseMinMs, kPauseMaxMs));
}

// A later step of an order is made at the store (the undo of a step set aside, or any step after it):
// a step of that order set aside after a try of it went out leaves the problems list. The store holds
// the later step now; tried again under its own key, the set-aside step would be answered from the
// store's record of that earlier try ("made") while the order stays where the later step left it.
void Outbox::retireSetAsideSteps(const Op &made)
{
    m_failedOps.removeIf([&](const Op &op) {
        if (op.kind != kOrderStatus || op.path != made.path || !op.judged || !op.sent)
            return false;
        m_held.remove(op.id);
        return true;
    });
}

void Outbox::forget(const QString &id)
{
    m_parked.remove(id);
    m_changedAt.remove(id);
    m_unjudged.remove(id);
    if (m_cleared == id)
        m_cleared.clear();
}

namespace {

// Whether an undo that follows a step starting at `started` leads further than taking that step
// back (all of it, or part of a step folded from several): a later step was folded into it.
bool leadsOn(const Outbox::Op &undo, const QJsonValue &started)
{
    const qsizetype start = kSteps.indexOf(started.toString());
    const qsizetype from = kSteps.indexOf(undo.meta.value(QStringLiteral("from")).toString());
    const qsizetype target = kSteps.indexOf(undo.body.value(QStringLiteral("status")).toString());
    if (start < 0 || from < 0 || target < 0)
        return false;
    return target < qMin(start, from) || target > qMax(start, from);
}

} // namespace

bool Outbox::dropUndoOf(const QString &id, QString *leadsTo)
{
    const qsizetype at = indexOf(id);
    const QJsonValue started = at >= 0 ? m_ops.at(at).meta.value(QStringLiteral("from")) : QJsonValue();
    QStringList dropped;
    for (Op &op : m_ops) {
        if (op.kind != kOrderStatus || op.meta.value(QStringLiteral("undoes")).toString() != id || op.sent
            || op.id == m_inFlightId)
            continue;
        const QJsonValue target = op.body.value(QStringLiteral("status"));
        if (leadsTo) {
            *leadsTo = target.toString();
            dropped.append(op.id);
        } else if (!leadsOn(op, started)) {
            dropped.append(op.id);
        } else {
            // A later step folded into it leads past where the step it followed started: that
            // step stays, from there.
            op.meta.insert(QStringLiteral("from"), started);
            op.meta.remove(QStringLiteral("undoes"));
            m_changedAt.insert(op.id, ++m_clock);
        }
    }
    if (dropped.isEmpty())
        return false;
    m_ops.removeIf([&](const Op &op) { return dropped.contains(op.id); });
    for (const QString &undo : std::as_const(dropped))
        forget(undo);
    watchRights();
    return true;
}

bool Outbox::takeInUndo(const QString &id)
{
    QString back;
    if (!dropUndoOf(id, &back))
        return false;
    const qsizetype index = indexOf(id);
    if (index < 0)
        return true;
    if (back == m_ops.at(index).meta.value(QStringLiteral("from")).toString()) {
        m_ops.removeAt(index);
        forget(id);
        watchRights();
        return true;
    }
    // Taken back part of the way (a step folded from several): it leads as far as the undo did.
    m_ops[index].body.insert(QStringLiteral("status"), back);
    m_latestStep.insert(m_ops.at(index).path, id);
    return false;
}

bool Outbox::takeBackStep(const QString &path, const QJsonObject &body, const QJsonObject &meta, QString *undoes,
                          QString *foldedInto)
{
    const QString latest = m_latestStep.value(path);
    if (latest.isEmpty())
        return false;
    // It takes the step back when it leads from where the step led to where the step started, or,
    // for a step folded from several, to a status the step passed on its way.
    const auto undoes_ = [&](const Op &step) {
        const QJsonValue madeFrom = meta.value(QStringLiteral("from"));
        if (step.id != latest || (madeFrom.isString() && madeFrom != step.body.value(QStringLiteral("status"))))
            return false;
        const qsizetype start = kSteps.indexOf(step.meta.value(QStringLiteral("from")).toString());
        const qsizetype end = kSteps.indexOf(step.body.value(QStringLiteral("status")).toString());
        const qsizetype back = kSteps.indexOf(body.value(QStringLiteral("status")).toString());
        return takesBack(step, body) || (start >= 0 && start < back && back < end);
    };
    // The latest step is found wherever it stands: a refused step of the order tried again stands
    // behind it.
    for (qsizetype i = m_ops.size() - 1; i >= 0; --i) {
        const Op &step = m_ops.at(i);
        if (step.kind != kOrderStatus || step.path != path || step.id != latest)
            continue;
        if (!undoes_(step))
            return false;
        if (step.sent || step.id == m_inFlightId) {
            *undoes = step.id;
            return false;
        }
        // Part of the way back: it folds into that waiting step.
        if (!takesBack(step, body)) {
            Op &folded = m_ops[i];
            folded.body = body;
            m_changedAt.insert(folded.id, ++m_clock);
            if (m_cleared == folded.id)
                m_cleared.clear();
            *foldedInto = folded.id;
            saveAndAnnounce();
            return true;
        }
        // It never reached the store (queued, waiting for permission, under a look): the two cancel
        // each other, and what waited behind it may go.
        // An undo taken back leaves the step it followed the latest again (on its way, it may be
        // undone once more).
        const QString id = step.id;
        const QString followed = step.meta.value(QStringLiteral("undoes")).toString();
        m_ops.removeAt(i);
        forget(id);
        if (!followed.isEmpty() && indexOf(followed) >= 0)
            m_latestStep.insert(path, followed);
        else
            m_latestStep.remove(path);
        watchRights();
        saveAndAnnounce();
        if (m_opened && !m_syncing && !m_ops.isEmpty() && !m_timer->isActive())
            schedule(0);
        return true;
    }
    // Refused by the store or set aside here before it went: there is nothing to take back at the
    // store, and its row in the refused list still says what the store holds. So it is for such a
    // step whose row was dropped.
    QList<Op> gone = m_failedOps;
    if (m_discardedSteps.contains(path))
        gone.append(m_discardedSteps.value(path));
    for (qsizetype i = gone.size() - 1; i >= 0; --i) {
        const Op &step = gone.at(i);
        if (step.kind != kOrderStatus || step.path != path || step.id != latest)
            continue;
        // A try of it that went out may have been made, unless a look found the order elsewhere
        // (outrun at the store whatever that try did): the undo is queued, and its own look tells
        // whether the store holds the step.
        if (!undoes_(step) || (step.sent && !outrunByLook(step)))
            return false;
        m_latestStep.remove(path);
        m_discardedSteps.remove(path);
        return true;
    }
    return false;
}

// The first change that may go out: not one the signed-in account may not make, nor one behind
// such a change that depends on it (the same target, or a step of a counter order that waits).
qsizetype Outbox::nextToSend() const
{
    if (m_parked.isEmpty())
        return m_ops.isEmpty() ? -1 : 0;
    QSet<QString> blockedPaths;
    QStringList blockedOrders;
    for (qsizetype i = 0; i < m_ops.size(); ++i) {
        const Op &op = m_ops.at(i);
        bool blocked = m_parked.contains(op.id) || blockedPaths.contains(op.path);
        for (qsizetype k = 0; !blocked && k < blockedOrders.size(); ++k)
            blocked = op.path.contains(blockedOrders.at(k));
        if (!blocked)
            return i;
        blockedPaths.insert(op.path);
        if (op.kind == kCounterOrder)
            blockedOrders.append(op.id);
    }
    return -1;
}

QString Outbox::noPermissionMessage()
{
    return QStringLiteral("You do not have permission to do this");
}

// A status step goes out only after a look at the store's live list taken after the step was made:
// another PC may have moved the order on meanwhile, and the store takes a bare target status as it
// stands. A step of an order the store does not know yet (made offline, still queued) waits for
// that order's own answer first. A change tried again after a try went out that the store answered
// made waits for a look too, which decides whether the store holds it.
bool Outbox::needsLook(const Op &op)
{
    return isLookedStep(op) || (op.made && checkedOnRetry(op));
}

// The changes the store may answer from its record of an earlier try while another PC has set back
// what that try made: a looked-at status step, a dish switch, the open switch. (A counter order's
// answer is the order that try made; a cancel is final.)
bool Outbox::checkedOnRetry(const Op &op)
{
    return op.kind == kMenuToggle || op.kind == kStoreOpen || isLookedStep(op);
}

// Where a look for `op` reads the store: the live orders, the menu or the store's details.
QString Outbox::lookPath(const Op &op)
{
    if (op.kind == kMenuToggle)
        return QStringLiteral("/api/store/menu");
    if (op.kind == kStoreOpen)
        return QStringLiteral("/api/store");
    return QStringLiteral("/api/orders");
}

Outbox::Look Outbox::judgeSwitch(const QJsonDocument &answer, const QString &kind, const QString &target, bool on)
{
    // As the screens read them: the store is open only when its details say true; a dish without a
    // value is not available.
    const auto held = [on](const QJsonValue &value) {
        if (!value.isBool() && !value.isUndefined() && !value.isNull())
            return Look::Unknown;
        return value.toBool() == on ? Look::Reached : Look::Elsewhere;
    };
    if (kind == kStoreOpen)
        return answer.isObject() ? (answer.object().value(QStringLiteral("isOpen")).toBool() == on ? Look::Reached
                                                                                                   : Look::Elsewhere)
                                 : Look::Unknown;
    if (kind != kMenuToggle || !answer.isArray())
        return Look::Unknown;
    // Judged by the dish's first readable record; its absence proves it is gone only when every
    // record could be read.
    bool readable = true;
    for (const QJsonValue &value : answer.array()) {
        const QJsonValue id = value.toObject().value(QStringLiteral("_id"));
        if (!value.isObject() || !id.isString()) {
            readable = false;
            continue;
        }
        if (id.toString() != target)
            continue;
        const Look seen = held(value.toObject().value(QStringLiteral("available")));
        if (seen != Look::Unknown)
            return seen;
        readable = false;
    }
    return readable ? Look::NotListed : Look::Unknown;
}

Outbox::Look Outbox::judge(const QJsonArray &records, const QString &orderId, const QString &from,
                           const QString &target, bool sent, bool made)
{
    // Judged by the order's first readable record; its absence proves it is not listed only when
    // every record could be read.
    bool readable = true;
    for (const QJsonValue &value : records) {
        const QJsonValue id = value.toObject().value(QStringLiteral("_id"));
        if (!value.isObject() || !id.isString()) {
            readable = false;
            continue;
        }
        if (id.toString() != orderId)
            continue;
        const QJsonValue status = value.toObject().value(QStringLiteral("status"));
        if (!status.isString() || status.toString().isEmpty()) {
            readable = false;
            continue;
        }
        const QString now = status.toString();
        const qsizetype at = kSteps.indexOf(now);
        const qsizetype start = kSteps.indexOf(from);
        const qsizetype end = kSteps.indexOf(target);
        // Made at the store: it stays made where the order stands where it leads (or past it, for a
        // step forward); anywhere else another hand has moved the order since.
        if (made)
            return now == target || (start >= 0 && end > start && at > end) ? Look::Reached : Look::Elsewhere;
        if (now == kCancelled)
            return Look::Cancelled;
        if (now == from)
            return Look::Send;
        // At its target: a try of this PC whose answer was lost goes again under its key (the store
        // answers what it made); otherwise another hand made the same step.
        if (now == target)
            return sent ? Look::Send : Look::Reached;
        // Past a forward step this PC tried: it may have landed before the order went on.
        if (sent && start >= 0 && end > start && at > end)
            return Look::Reached;
        if (at < 0 || start < 0)
            return Look::MovedOn;
        if (now == kSteps.last())
            return Look::Completed;
        return at < start ? Look::TakenBack : Look::MovedOn;
    }
    return readable ? Look::NotListed : Look::Unknown;
}

Outbox::Look Outbox::judgeUnlisted(const QString &from, const QString &target, bool sent, bool made)
{
    if (made)
        return Look::NotListed;
    const QString closed = kSteps.last();
    return from == closed || (sent && target == closed) ? Look::Send : Look::NotListed;
}

void Outbox::look(const QString &path)
{
    m_waitUntil = 0;
    m_syncing = true;
    const quint64 serial = ++m_sendSerial;
    const quint64 lookedAt = ++m_clock;
    emit changed();
    const QPointer<Outbox> self(this);
    callStore("GET", path, {}, {}, [self, serial, lookedAt, path](const Session::Result &result) {
        if (self)
            self->onLook(serial, lookedAt, path, result);
    });
}

qsizetype Outbox::judgedStep(quint64 lookedAt, const QString &path) const
{
    // Only the step about to go out is judged: a later step of the same order starts where this
    // one ends, and is looked at again right before it goes. A step made or changed after the look
    // was sent is not judged by it, nor a change whose look reads another part of the store.
    const qsizetype next = nextToSend();
    if (next < 0 || !needsLook(m_ops.at(next)) || m_changedAt.value(m_ops.at(next).id) >= lookedAt
        || (!path.isEmpty() && lookPath(m_ops.at(next)) != path))
        return -1;
    return next;
}

void Outbox::onLook(quint64 sendSerial, quint64 lookedAt, const QString &path, const Session::Result &result)
{
    if (sendSerial != m_sendSerial)
        return;
    m_syncing = false;
    // A refusal to search holds for the look right after it only: rights taken for a moment must
    // not leave a step judged by absence once the store would tell where its order went.
    const QString unsearchable = std::exchange(m_unsearchable, QString());
    if (!m_opened)
        return;
    const int status = result.status;
    if (status == 403 && Session::errorFor(result) == noPermissionMessage()) {
        // An account that may not read the orders cannot check the step: it waits for one that may.
        const qsizetype next = nextToSend();
        if (next >= 0 && needsLook(m_ops.at(next)))
            park(m_ops.at(next).id);
        emit changed();
        schedule(randomBetween(kPauseMinMs, kPauseMaxMs));
        return;
    }
    if (status == 429) {
        emit changed();
        waitRetryAfter(result);
        return;
    }
    // No answer, a proxy's time-out, a failing server, a page that is not the list: nothing is
    // known, so nothing goes out; the store is looked at again later.
    if (status < 200 || status > 299 || result.cached) {
        emit changed();
        backoff();
        return;
    }
    const qsizetype next = judgedStep(lookedAt, path);
    if (next < 0) {
        emit changed();
        pump();
        return;
    }
    const Op &op = m_ops.at(next);
    if (op.kind != kOrderStatus) {
        settleLook(judgeSwitch(result.json, op.kind, switchTarget(op), switchOn(op)));
        return;
    }
    const QString orderId = stepOrderId(op.path);
    const Look seen = judge(result.json.array(), orderId, op.meta.value(QStringLiteral("from")).toString(),
                            op.body.value(QStringLiteral("status")).toString(), op.sent, op.made);
    if (seen == Look::NotListed && unsearchable != op.id)
        search(op.id, orderId, lookedAt);
    else if (seen == Look::NotListed)
        settleLook(judgeUnlisted(op.meta.value(QStringLiteral("from")).toString(),
                                 op.body.value(QStringLiteral("status")).toString(), op.sent, op.made));
    else
        settleLook(seen);
}

// An order the live list no longer holds is completed, cancelled or gone: its record is searched.
// The store matches what the board shows of an order, its reference (the last characters of its
// id, as after "#") and the phone, not necessarily a whole id.
void Outbox::search(const QString &stepId, const QString &orderId, quint64 lookedAt)
{
    m_syncing = true;
    const quint64 serial = ++m_sendSerial;
    const QPointer<Outbox> self(this);
    const QString reference = orderId.right(kReferenceLength).toUpper();
    callStore("POST", QStringLiteral("/api/orders/search"), {{QStringLiteral("q"), reference}}, {},
              [self, serial, stepId, lookedAt](const Session::Result &result) {
                  if (self)
                      self->onSearch(serial, stepId, lookedAt, result);
              });
}

void Outbox::onSearch(quint64 sendSerial, const QString &stepId, quint64 lookedAt, const Session::Result &result)
{
    if (sendSerial != m_sendSerial)
        return;
    m_syncing = false;
    if (!m_opened)
        return;
    if (result.status == 429) {
        emit changed();
        waitRetryAfter(result);
        return;
    }
    // Another step came first meanwhile (one that waited for permission may go now): this search
    // says nothing of it.
    const qsizetype next = judgedStep(lookedAt);
    if (next < 0 || m_ops.at(next).id != stepId) {
        emit changed();
        pump();
        return;
    }
    const Op &op = m_ops.at(next);
    const QString from = op.meta.value(QStringLiteral("from")).toString();
    const QString target = op.body.value(QStringLiteral("status")).toString();
    Look seen = Look::Unknown;
    if (result.status == 403) {
        if (holdsHistoryRight()) {
            // The rights read last let this account search: they were taken since, perhaps for a
            // moment. Judged by absence alone, a hand-over whose answer was lost would go again to
            // an order that may have been cancelled meanwhile; the step waits for the right like
            // one whose look the store refused.
            park(op.id, true);
            emit changed();
            schedule(randomBetween(kPauseMinMs, kPauseMaxMs));
            return;
        }
        // An account that may not read past orders judges by the order's absence alone, on a list
        // read again now: the order may have come back since the last one.
        m_unsearchable = op.id;
        emit changed();
        look(lookPath(op));
        return;
    } else if (result.status >= 200 && result.status <= 299 && !result.cached) {
        // Only the order's own record tells: the store answers what it matched, which may be other
        // orders with the same reference, and an answer without the order proves nothing.
        seen = judge(result.json.array(), stepOrderId(op.path), from, target, op.sent, op.made);
        if (seen == Look::NotListed)
            seen = Look::Unknown;
    } else {
        // No answer, a failing server, a page that is not the store's: nothing is known, and this is
        // no look that could not judge: the store is looked at again later, as after a failed read
        // of the list.
        emit changed();
        backoff();
        return;
    }
    settleLook(seen);
}

void Outbox::settleLook(Look seen)
{
    const qsizetype next = nextToSend();
    if (next < 0)
        return;
    const Op op = m_ops.at(next);
    if (seen == Look::Send) {
        m_unjudged.remove(op.id);
        m_cleared = op.id;
        emit changed();
        pump();
        return;
    }
    if (seen == Look::Reached) {
        accept(op.id, nullptr);
        return;
    }
    if (seen == Look::Unknown && ++m_unjudged[op.id] < unjudgedLookLimit) {
        emit changed();
        backoff();
        return;
    }
    // Outrun by the store, or still nothing readable after a few looks: the step waits with the
    // refused changes (tried again or dropped from there) and the changes behind it go on at once.
    // One that never reached the store, or whose order the store's record shows elsewhere (where an
    // undo has nothing to take back), takes the undo queued behind it along.
    m_unjudged.remove(op.id);
    m_delayMs = 0;
    if (!op.sent || seen != Look::Unknown)
        dropUndoOf(op.id);
    fail(op, lookMessage(seen, op.sent, op.kind), true);
    schedule(randomBetween(kPauseMinMs, kPauseMaxMs));
}

void Outbox::waitRetryAfter(const Session::Result &result)
{
    const qint64 seconds = qMin<qint64>(result.retryAfter, kRetryAfterCapSeconds);
    const qint64 wait = seconds > 0 ? seconds * 1000 : kRetryAfterDefaultMs;
    m_waitUntil = 0;
    schedule(wait + randomBetween(0, kRetryAfterJitterMs));
    m_waitUntil = m_time->monotonicMs() + wait;
}

// Notes the signed-in account's rights; true when they may allow something the last ones did not:
// another role, or a right that was not there (an empty list, which some stores read as every
// right, included).
bool Outbox::rightsGained()
{
    const QString role = m_session->role();
    const QStringList permissions = m_session->permissions();
    // A new name for the same rights gains nothing; the owner may do everything.
    const bool gained = (role != m_role && role == QStringLiteral("owner"))
                        || (permissions.isEmpty() && !m_permissions.isEmpty())
                        || std::any_of(permissions.cbegin(), permissions.cend(),
                                       [this](const QString &p) { return !m_permissions.contains(p); });
    m_role = role;
    m_permissions = permissions;
    return gained;
}

// The rights read last name the history of orders (the owner's hold everything).
bool Outbox::holdsHistoryRight() const
{
    return m_session->role() == QLatin1String("owner")
           || m_session->permissions().contains(QLatin1String("orders.history"));
}

void Outbox::park(const QString &id, bool onSearch)
{
    m_parked.insert(id, onSearch);
    watchRights();
}

// The profile is read again while any change waits for permission (and only then).
void Outbox::watchRights()
{
    const bool waiting = m_opened && parkedCount() > 0;
    if (waiting && !m_rightsTimer->isActive())
        m_rightsTimer->start();
    else if (!waiting)
        m_rightsTimer->stop();
}

void Outbox::fail(Op op, const QString &error, bool judged)
{
    op.error = error;
    op.judged = judged;
    const bool counterOrder = op.kind == kCounterOrder;
    m_ops.removeIf([&](const Op &queued) {
        return queued.id == op.id || (counterOrder && queued.path.contains(op.id));
    });
    forget(op.id);
    m_failedOps.append(op);
    watchRights();
    saveAndAnnounce();
    emit opFailed(op.id, op.kind, error);
}

// The store answers again (an answer after none, or a read that succeeds after failing): what
// waits goes now, whatever back-off or Retry-After wait was running.
void Outbox::connectionRestored()
{
    if (!m_opened || m_ops.isEmpty() || m_syncing)
        return;
    m_delayMs = 0;
    schedule(0);
}

void Outbox::resume()
{
    if (!m_opened || m_ops.isEmpty() || m_syncing)
        return;
    schedule(randomBetween(0, kResumeMaxMs));
}

void Outbox::syncNow()
{
    m_waitUntil = 0; // the user's own try
    m_delayMs = 0;
    if (!m_syncing)
        schedule(0);
}
