// Random days of the offline queue against a model of the store.
//
// The real queue and the real session run in this process; the store is a model that holds the
// truth (its orders, dishes and open switch, its rights, the answers it stored under each
// idempotency key) and answers as the store's contract says. A day is a list of events: requests
// that reach the store (a request is applied at any moment between its send and its answer),
// answers that come back (in any order), the send timer, the board's poll, another PC stepping,
// taking back, cancelling or completing orders or switching a dish or the store, the cashier
// stepping, undoing, cancelling, switching a dish or the store, making a counter order, retrying,
// discarding or making an order anew from the ticket, a restart of the program, a sign-out and a
// sign-in, and rights taken, given back, renamed or taken for good. Every request (the session's
// own reads included) may meet a fault on its way, drawn for that request: no answer, an answer
// lost after the store applied the change, a server error before or after the store applied it, a
// busy store, a sign-in page of a public network, a redirect, a proxy's 401/403/407/511 page, an
// empty or foreign body, a refusal that is not the store's, the store's own 403 for that request, a
// connection refused before the request left. The session's reads (the profile, the store map, the
// first read of a program that starts signed in, a sign-in and the profile read after it) travel
// like the queue's: they may come back late, overtaken by a newer read or after their sign-in
// ended. (A sign-in and the profile read that completes it meet no fault.)
// One day in four is the kitchen's: its account has no counter and may not search past orders.
//
// The model holds what the cashier meant from what the cashier pressed, and decides by its own
// rules what each press and each answer leaves queued; after every event it checks the queue
// against that, and what the store must never see (a step that did not go right after a look that
// showed where it starts, a change sent again after it left). At the day's end, when the line is
// calm again and the rights are back, every change the cashier meant has gone or waits in the
// problems list with a true reason.
//
// Time is the day's own: the queue and the session read it from the day's clock; the timers are
// never waited for; an event "fires" one, and the day's clock moves to the moment it was due, or
// time passes with nothing to do (a request may then be 8 s without an answer). The queue draws its ids and random waits from a source
// seeded by the day, so a day replays the same from its seed.
//
// ZANVO_MODEL_DAYS=n runs n random days after the fixed seeds (from seed 1000000, or from
// ZANVO_MODEL_FIRST), ZANVO_MODEL_JOBS=k with ZANVO_MODEL_JOB=j runs every k-th of them from the
// j-th (several processes share one long run); ZANVO_MODEL_SEED=s runs the day of seed s alone. A
// failing day prints its seed and the shortest list of events that still fails the same check.
#include "clock.h"
#include "outbox.h"
#include "session.h"
#include "tokenstore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHashSeed>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>

namespace {

// Answers that only the store's own answer rule in the session tells from the store's (pages
// with the status of a refusal, any JSON answering a status step, a toggle or the open switch),
// and a store whose search matches only an order's reference and phone: drawn once the session
// and the queue take them as the contract says.
constexpr bool kSessionJudgesAnswers = true;
constexpr bool kSearchByReference = true;
// The undo of a step whose row the cashier dropped finds that step (nothing to take back at the
// store): true once the queue keeps a dropped latest step for its undo.
constexpr bool kUndoFindsDroppedStep = true;

const QString kStoreId = QStringLiteral("st-model");
// The store's server errors to one change that refuse it.
constexpr int kRefusedAtServerErrors = 8;
const QString kNoPermission = QStringLiteral("You do not have permission to do this");
const QString kServerError = QStringLiteral("Server error, please try again");
const QString kInvalidStatus = QStringLiteral("Invalid status");
const QString kCancelledOrder = QStringLiteral("This order is cancelled");
const QString kNotFound = QStringLiteral("Order not found");
const QString kGone = QStringLiteral("An item in your cart is no longer available");
const QString kSignIn = QStringLiteral("Please sign in again");
const QString kNetworkError = QStringLiteral("Connection problem, check your internet and try again");
const QString kSignInToSend = QStringLiteral("Sign in again to send the changes saved on this PC.");
const QStringList kSteps = {QStringLiteral("Pending"), QStringLiteral("Preparing"), QStringLiteral("Ready"),
                            QStringLiteral("Completed")};
const QString kCancelledStatus = QStringLiteral("Cancelled");
const QStringList kAllRights = {QStringLiteral("orders"), QStringLiteral("orders.update"),
                                QStringLiteral("orders.history"), QStringLiteral("pos"),
                                QStringLiteral("menu.availability")};
// The kitchen's account: it may step orders and read the live list, not search past orders.
const QStringList kKitchenRights = {QStringLiteral("orders.update"), QStringLiteral("kitchen")};
const QStringList kDishes = {QStringLiteral("m-01"), QStringLiteral("m-02"), QStringLiteral("m-03")};
// Order ids as stores make them, and ids that only survive when every part of the queue encodes
// and decodes them the same way.
const QStringList kIdShapes = {QStringLiteral("o-%1"), QStringLiteral("o %1"), QStringLiteral("o/%1"),
                               QStringLiteral("o+%1"), QStringLiteral("o%25%1"), QStringLiteral("é-%1")};
// Ends of ids that several orders of a day share: their reference (the last 6 characters) is the same.
const QStringList kSharedEnds = {QStringLiteral("a1b2c3"), QStringLiteral("d4e5f6")};

// What a look saw, by the sentence a step is set aside with (whether or not a try of it went out).
// Elsewhere: a step the store made under its key whose order a look found neither where it leads nor past it.
enum class Seen { None, TakenBack, MovedOn, Cancelled, Completed, NotListed, Unread, Elsewhere };

Seen seenBy(const QString &reason)
{
    static const QList<QPair<QString, Seen>> words = {
        {QStringLiteral("taken back at the store"), Seen::TakenBack},
        {QStringLiteral("moved on at the store"), Seen::MovedOn},
        {QStringLiteral("cancelled at the store"), Seen::Cancelled},
        {QStringLiteral("completed at the store"), Seen::Completed},
        {QStringLiteral("no longer among the store's live orders"), Seen::NotListed},
        {QStringLiteral("list of orders could not be read"), Seen::Unread},
        {QStringLiteral("now stands at another step at the store"), Seen::Elsewhere},
        {QStringLiteral("now stands the other way"), Seen::Elsewhere},
        {QStringLiteral("no longer on the store's menu"), Seen::NotListed},
        {QStringLiteral("menu could not be read"), Seen::Unread},
        {QStringLiteral("details could not be read"), Seen::Unread},
    };
    for (const auto &word : words) {
        if (reason.contains(word.first))
            return word.second;
    }
    return Seen::None;
}

int stepIndex(const QString &status)
{
    return kSteps.indexOf(status);
}

bool isLive(const QString &status)
{
    const int i = stepIndex(status);
    return i >= 0 && i < 3;
}

QString statusPath(const QString &orderId)
{
    return QStringLiteral("/api/orders/") + QString::fromUtf8(QUrl::toPercentEncoding(orderId))
           + QStringLiteral("/status");
}

QString togglePath(const QString &dish)
{
    return QStringLiteral("/api/store/menu/") + dish + QStringLiteral("/toggle");
}

quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What meets one request on its way.
enum class Fault {
    None,
    NoAnswer,         // the line drops before the store sees it
    LostAfter,        // the store applies it; its answer is lost
    ServerError,      // a 5xx, the store applied nothing
    ServerErrorAfter, // a 5xx after the store applied it
    Busy,             // 429 with a Retry-After
    Portal,           // 200 with a sign-in page of a public network
    EmptyBody,        // 200 with nothing
    OtherShape,       // 200 with JSON that is not the store's answer to this request
    AnyJson,          // the store applies a write and answers it with another JSON ({} or {"ok":true})
    ForeignRefusal,   // a 409 text or a proxy's 403 page
    Redirect,         // a 302 to a portal
    AuthPage,         // a 401, 403, 407 or 511 page that is not the store's
    Denied,           // the store's own 403 for this request
    BrokenRecord,     // the store's list (or search) whose records of orders have no readable status
    Refused,          // the connection is refused before the request is written: it never left this PC
    BareRefusal,      // the store's own 4xx without a message ({} or {"error":...}); drawn in place of a
                      // foreign refusal's JSON object, so the other faults are drawn as before
};
constexpr int kFaultCount = 16; // drawn at random (a bare refusal is drawn within a foreign one)

const char *faultName(Fault fault)
{
    static const char *names[] = {"none",         "no answer",   "lost after applied", "5xx",
                                  "5xx after applied", "429",    "portal 200",         "empty 200",
                                  "other shape 200", "any JSON", "foreign 4xx",        "302",
                                  "4xx page",     "store 403",          "unreadable records",
                                  "connection refused", "bare store 4xx"};
    return names[int(fault)];
}

// The checks a day makes; a shrunk day still fails the same one.
enum class Check {
    Setup,
    StepStart,      // a step goes only right after a look that showed its start, nothing of this PC between
    SentAfterGone,  // a change that left (taken back, dropped, made) never goes again
    OneAtATime,
    RetryAfter,
    SecondOrder,
    ReportedMade,
    RefusedButApplied,
    UntrueRefusal,
    UntrueSetAside,
    LeftSilently,
    QueuedUnexpected,
    WrongTarget,
    Press,          // what a press left queued
    Schedule,
    StillQueued,
    LeftAt,         // the cashier's last word on an order, a dish, the store
    SessionRights,
    SignedOut,
    WakeUp,
    RightsReread,
    ParkedSent,     // a change waiting for permission goes again only for a right gained
    EndedAnswer,    // an answer to a request of an ended sign-in changes nothing
    ServerErrors,   // the 8th server error of the store to a change refuses it, no earlier one
    Backoff,        // failed tries in a row wait 2 s, doubling to 60 s, plus up to a quarter
    Stuck,          // a request of the queue 8 s without an answer is given up when the store answers another
    StoreMap,       // the store map the session shows is the answer of its newest read (or the copy kept)
    Offline,        // the session says offline when the last answer it heard was none of the store's
    BareRefusal,    // the store's refusal without a message refuses the change at once
    Marks,          // the queue's sent, parked, judged and held marks are the model's
    Bearer,         // every request of a sign-in carries the token the store gave it
    SessionError,   // what the session says to the cashier is the model's record of what it heard
    UnreadLooks,    // a switch whose looks cannot read it waits with the refused changes after a few of them
};

const char *checkName(Check check)
{
    static const char *names[] = {"setup",        "step start",   "sent after gone",   "one at a time",
                                  "retry-after",  "second order", "reported made",     "refused but applied",
                                  "untrue refusal", "untrue set-aside", "left silently", "queued unexpected",
                                  "wrong target", "press",        "schedule",          "still queued",
                                  "left at",      "session rights", "signed out",      "wake-up",
                                  "rights read again", "parked sent", "ended answer", "server errors", "back-off",
                                  "stuck request", "store map", "offline", "bare refusal", "marks", "bearer", "session error",
                                  "unread looks"};
    return names[int(check)];
}

enum class Kind {
    Deliver,
    Land,
    FireSend,
    FireRights,
    Poll,
    OtherStep,
    OtherBack,
    OtherCancel,
    OtherComplete,
    OtherDish,
    OtherNewOrder,
    Step,
    Undo,
    Cancel,
    Toggle,
    OpenSwitch,
    Counter,
    Retry,
    Discard,
    Remake,
    Restart,
    SignOut,
    SignIn,
    TakeRights,
    GiveRights,
    RenameRole,
    TakeForGood,
    ListsBreak,
    Wait,
    FireSession,
    SyncNow,
    Hold,
    OtherOnMine,
    RestartMidway,
};

const char *kindName(Kind kind)
{
    static const char *names[] = {"deliver",       "land",          "fire send",     "fire rights",  "poll",
                                  "other: step",   "other: back",   "other: cancel", "other: complete",
                                  "other: dish or open", "other: new order", "step", "undo",  "cancel",
                                  "toggle dish",   "open switch",   "counter order", "retry",        "discard",
                                  "remake",        "restart",       "sign out",      "sign in",      "take rights",
                                  "give rights",   "rename role",   "take a right for good",
                                  "the store's lists break or mend", "time passes",
                                  "fire the session's profile or store read", "sync now",
                                  "the ticket holds a refused counter order",
                                  "other: moves an order, a dish or the store of a change of this PC",
                                  "restart once the queue's next change went out, or right after its next answer"};
    return names[int(kind)];
}

struct Event
{
    Kind kind;
    quint32 pick = 0;   // chooses among what the event may act on
    quint32 serial = 0; // the event's place in the day as drawn: the faults of its requests follow it
};

// How often each event comes in a random day.
const QList<QPair<Kind, int>> kWeights = {
    {Kind::Deliver, 22},     {Kind::Land, 8},         {Kind::FireSend, 20},     {Kind::FireRights, 2},
    {Kind::Poll, 4},         {Kind::OtherStep, 4},    {Kind::OtherBack, 3},     {Kind::OtherCancel, 2},
    {Kind::OtherComplete, 2}, {Kind::OtherDish, 2},   {Kind::OtherNewOrder, 2}, {Kind::Step, 12},
    {Kind::Undo, 8},         {Kind::Cancel, 1},       {Kind::Toggle, 2},        {Kind::OpenSwitch, 1},
    {Kind::Counter, 5},      {Kind::Retry, 3},        {Kind::Discard, 2},       {Kind::Remake, 2},
    {Kind::Restart, 2},      {Kind::SignOut, 1},      {Kind::SignIn, 2},        {Kind::TakeRights, 2},
    {Kind::GiveRights, 3},   {Kind::RenameRole, 1},   {Kind::TakeForGood, 1},  {Kind::ListsBreak, 1},
    {Kind::Wait, 3},         {Kind::FireSession, 2},  {Kind::SyncNow, 1},      {Kind::Hold, 1},
    {Kind::OtherOnMine, 3},  {Kind::RestartMidway, 2},
};

// One day in four is a day of retries: the cashier switches dishes and the store more, presses Retry
// more (and steps orders and sells less), another PC moves what this PC's changes are about more, the
// store's lists break and mend more (a switch answered made is looked at on a menu it cannot read),
// the queue sends more and the program ends more often right after a change went out or an answer
// came. On half of them the store's server fails most of the queue's writes of a change until the
// cashier tries it again, so that changes are refused after server errors (their first tries often
// made at the store) and tried again.
bool retryDay(quint64 seed)
{
    return mix(seed ^ 0x7e7121ULL) % 4 == 0;
}

// One day in eight is a day of waits: rights are taken and given back more, the cashier switches
// dishes and presses Retry more, another PC switches dishes more (so that switches turn dishes on as
// often as off), and the store is busy more often (a 429 with its Retry-After meets more of the
// queue's requests): changes wait for permission while the store's own wait runs, and Retry on one
// of them ends that wait. (The constant leaves the days of the seeds the suite names as they were.)
bool waitDay(quint64 seed)
{
    return mix(seed ^ 0xba9ULL) % 8 == 0;
}

int waitWeight(Kind kind, int weight)
{
    switch (kind) {
    case Kind::TakeRights:
    case Kind::Retry:
    case Kind::OtherDish:
        return weight * 4;
    case Kind::GiveRights:
    case Kind::FireRights:
    case Kind::Toggle:
        return weight * 2;
    default:
        return weight;
    }
}

int weightOn(quint64 seed, Kind kind, int weight)
{
    if (waitDay(seed))
        weight = waitWeight(kind, weight);
    if (!retryDay(seed))
        return weight;
    switch (kind) {
    case Kind::Toggle:
    case Kind::OpenSwitch:
    case Kind::Retry:
    case Kind::OtherOnMine:
    case Kind::ListsBreak:
        return weight * 4;
    case Kind::RestartMidway:
    case Kind::FireSend:
    case Kind::Deliver:
        return weight * 2;
    case Kind::Step:
    case Kind::Undo:
    case Kind::Counter:
        return weight / 2;
    default:
        return weight;
    }
}

// A reply made here: its status, headers and body are set by the day that answers it.
class FakeReply : public QNetworkReply
{
public:
    FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // `refused`: the connection was refused before the request was written (no answer at all).
    void answer(int status, const QByteArray &body, const QByteArray &contentType, const QByteArray &retryAfter,
                const QByteArray &location = {}, bool refused = false)
    {
        if (isFinished())
            return;
        if (!refused)
            emit requestSent();
        if (refused) {
            setError(QNetworkReply::ConnectionRefusedError, QStringLiteral("refused"));
        } else if (status == 0 && m_cutStatus > 0) {
            // A line time-out (as the transfer's own time limit ends it) after the status line came.
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_cutStatus);
            setRawHeader("Content-Type", "application/json");
            m_body = m_cutBody;
            setError(m_cutStatus % 2 ? QNetworkReply::TimeoutError : QNetworkReply::OperationCanceledError,
                     QStringLiteral("timed out"));
        } else if (status == 0) {
            setError(QNetworkReply::RemoteHostClosedError, QStringLiteral("closed"));
        } else {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
            if (!contentType.isEmpty())
                setRawHeader("Content-Type", contentType);
            if (!retryAfter.isEmpty())
                setRawHeader("Retry-After", retryAfter);
            if (!location.isEmpty())
                setRawHeader("Location", location);
            if (status == 401)
                setError(QNetworkReply::AuthenticationRequiredError, QStringLiteral("401"));
            else if (status == 407)
                setError(QNetworkReply::ProxyAuthenticationRequiredError, QStringLiteral("407"));
            else if (status == 403)
                setError(QNetworkReply::ContentAccessDenied, QStringLiteral("403"));
            else if (status >= 400 && status < 500)
                setError(QNetworkReply::UnknownContentError, QStringLiteral("4xx"));
            else if (status >= 500)
                setError(QNetworkReply::UnknownServerError, QStringLiteral("5xx"));
            m_body = body;
        }
        setFinished(true);
        emit finished();
    }

    void cutAfter(int status, const QByteArray &partial)
    {
        m_cutStatus = status;
        m_cutBody = partial;
    }

    // Given up by its caller: the request may still reach the store; its answer is never read.
    void abort() override
    {
        if (isFinished())
            return;
        setError(QNetworkReply::OperationCanceledError, QStringLiteral("aborted"));
        setFinished(true);
        emit finished();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_body.size() - m_read);
        if (n <= 0)
            return isFinished() ? -1 : 0;
        memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
    int m_cutStatus = 0;
    QByteArray m_cutBody;
};

// Hands every request the session makes to the day.
class FakeNetwork : public QNetworkAccessManager
{
public:
    using Handler = std::function<void(FakeReply *, const QByteArray &method, const QNetworkRequest &,
                                       const QByteArray &body)>;
    Handler handler;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        auto *reply = new FakeReply(operation, request, this);
        QByteArray method;
        switch (operation) {
        case GetOperation:
            method = "GET";
            break;
        case PostOperation:
            method = "POST";
            break;
        case PutOperation:
            method = "PUT";
            break;
        case DeleteOperation:
            method = "DELETE";
            break;
        default:
            method = request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        }
        const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
        handler(reply, method, request, body);
        return reply;
    }
};

struct StoreOrder
{
    QString id;
    QString status;
    int number = 0;
    QString sale; // the sale a counter order was made for
    QString key;  // the key of the request that made it here
    QString phone;
};

// One answer as the store (or what stands in its way) gives it.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType = "application/json";
    QByteArray retryAfter;
    QByteArray location;
    bool refused = false; // no connection: the request never left
    // The line timed out after the status line (and part of the body) came: no answer all the same.
    int cutStatus = 0;
    QByteArray cutBody;
};

// The day's own time: the queue's waits and the session's come from it, and it moves only when the
// day says (a timer fires, time passes).
class DayClock final : public Clock
{
public:
    explicit DayClock(const qint64 &now)
        : m_now(now)
    {
    }
    // A day starts a day after the machine did, on the first of the year.
    qint64 monotonicMs() const override { return 86400000 + m_now; }
    qint64 epochMs() const override { return 1767225600000 + m_now; }

private:
    const qint64 &m_now;
};

Answer json(int status, const QJsonValue &value)
{
    return {status, value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)};
}

Answer refusal(int status, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("message"), message}});
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A change the cashier made, as the model follows it.
struct Change
{
    QString id;
    QString kind;  // "orderStatus", "counterOrder", "menuToggle", "storeOpen"
    QString order; // the order key as the cashier named it (server id, or the temporary id); the dish
    QString from;
    QString to;    // a status; "on"/"off" for a dish or the store
    QString sale;
    QString undoes; // the step this one takes back, while it follows that step
    bool current = false; // a dish's availability as the screen knew it when the switch was pressed
    int since = 0;  // the event of the cashier's first word in it
    int madeAt = 0; // the event that queued it
    qint64 madeTime = -1; // the day's clock then (a change folded into it keeps it)
    bool hadIntent = false; // the cashier's word on the order before this change
    QString intentBefore;
    int intentBeforeAt = 0;
    // Where the queue keeps it, by the model's rules.
    bool queued = true;
    bool failed = false;
    bool judged = false;   // set aside by a look
    bool withdrawn = false; // left by the cashier's word or by the rules (taken back, dropped)
    bool done = false;
    bool sent = false;      // a try went out that the store may have taken (the queue's own mark)
    bool parked = false;    // waits for an account that may make it (the store refused it for permission)
    int serverErrors = 0;   // the store's server errors to its tries since it was queued or tried again
    int retriedAt = -1;     // the event of the cashier's last retry of it from the problems list
    // A step tried again from the problems list after a try of it went out, and such a step the store
    // has since answered with success: it never goes out again, and it is made only when a look shows
    // its order where it leads (or past it, for a step forward).
    bool recheck = false;
    bool made = false;
    // A step whose search the store refused while the account's rights as last read named the
    // history of orders: it waits for that right, and no longer once a read shows the right gone.
    bool searchParked = false;
    // Queued when the store refused a look for permission: it may be the step that look parked.
    bool lookParked = false;
    bool outrun = false;    // set aside because the store's record showed its order elsewhere
    bool dropped = false;   // set aside, then dropped by the cashier
    QString reason;
};

class Day
{
public:
    // `forced`: requests of a day laid out by hand that meet a given fault.
    Day(quint64 seed, QList<Event> events, QSet<quint64> plain, QHash<quint64, Fault> forced = {})
        : m_seed(seed)
        , m_events(std::move(events))
        , m_plain(std::move(plain))
        , m_forced(std::move(forced))
        , m_queueRandom(seed ^ 0x0b0c5eedULL)
    {
    }

    ~Day() { stopSession(); }

    // Runs the day; the first thing that went wrong, or "".
    QString run()
    {
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir(dataDir).removeRecursively();
        QSettings().clear();
        setUpStore();
        if (!TokenStore::write(QStringLiteral("token-model"))) {
            fault(Check::Setup, QStringLiteral("the token could not be stored"));
            return m_failure;
        }
        m_event = {Kind::Restart, 0, 0xffffffffu};
        m_calmRequests = true; // the day starts signed in
        m_answerAtOnce = true;
        startSession();
        m_answerAtOnce = false;
        m_calmRequests = false;
        if (m_session->state() != Session::LoggedIn)
            fault(Check::Setup, QStringLiteral("the session did not start"));
        for (m_at = 0; m_at < m_events.size() && m_failure.isEmpty(); ++m_at) {
            m_event = m_events.at(m_at);
            m_ordinal = 0;
            apply(m_event);
            settleEvents();
            if (m_failure.isEmpty())
                checkAlways();
            if (m_failure.isEmpty() && m_restartDue) {
                m_trace.append(QStringLiteral("    the program ends and starts again"));
                restart();
                settleEvents();
                if (m_failure.isEmpty())
                    checkAlways();
            }
        }
        if (m_failure.isEmpty())
            endOfDay();
        stopSession();
        return m_failure;
    }

    // What the day did, event by event (for a failing day).
    QStringList trace() const { return m_trace; }
    // The requests that met a fault (their ids), for the shrinker.
    QList<quint64> faulted() const { return m_faulted; }
    Check check() const { return m_check; }

private:
    void fault(Check check, const QString &text)
    {
        if (!m_failure.isEmpty())
            return;
        m_check = check;
        m_failure = QStringLiteral("after event %1: [%2] %3").arg(m_at).arg(QString::fromLatin1(checkName(check)), text);
        m_trace.append(QStringLiteral("FAILS: ") + m_failure);
    }

    // The store -------------------------------------------------------------------------------------

    void setUpStore()
    {
        std::mt19937_64 rng(m_seed ^ 0x5eed);
        const int count = 2 + int(rng() % 3);
        for (int i = 0; i < count; ++i)
            m_store.append({newOrderId(rng()), kSteps.at(int(rng() % 3)), ++m_numbers, {}, {}, phoneOf(m_numbers)});
        // One day in four is the kitchen's: its account has no counter and may not search.
        m_kitchen = rng() % 4 == 0;
        m_byReference = kSearchByReference && rng() % 2 == 0;
        // A sign-in costs the offline account's key derivation: one day in sixteen signs out and in.
        m_signOuts = rng() % 16 == 0;
        m_fullRights = m_kitchen ? kKitchenRights : kAllRights;
        m_rights = m_fullRights;
        // One day in eight of the others is the owner's: the store lets the owner do everything,
        // whatever rights the profile names (while the account is the owner's).
        m_owner = !m_kitchen && mix(m_seed ^ 0x0a11ULL) % 8 == 0;
        m_role = m_kitchen ? QStringLiteral("kitchen") : m_owner ? QStringLiteral("owner") : QStringLiteral("cashier");
        m_trace.append(QStringLiteral("%1%2")
                           .arg(m_kitchen ? QStringLiteral("the kitchen's account (no counter, no search)")
                                : m_owner ? QStringLiteral("the owner's account")
                                          : QStringLiteral("the cashier's account"),
                                m_byReference ? QStringLiteral("; the store searches by reference and phone")
                                              : QString())
                           + (m_signOuts ? QStringLiteral("; the cashier signs out and in") : QString()));
    }

    static QString phoneOf(int number) { return QStringLiteral("0555%1").arg(number, 6, 10, QLatin1Char('0')); }

    QString newOrderId(quint64 value)
    {
        const QString shape = kIdShapes.at(int(value % kIdShapes.size()));
        // Some orders share their last 6 characters (their reference) with another order of the day.
        const QString end = (value >> 4) % 3 == 0 ? kSharedEnds.at(int((value >> 6) % kSharedEnds.size()))
                                                  : QString::number((value >> 8) & 0xffffff, 16).rightJustified(6, QLatin1Char('0'));
        return shape.arg(QString::number(++m_idSerial) + end);
    }

    StoreOrder *storeOrder(const QString &id)
    {
        for (StoreOrder &order : m_store) {
            if (order.id == id)
                return &order;
        }
        return nullptr;
    }

    QJsonObject record(const StoreOrder &order) const
    {
        return {{QStringLiteral("_id"), order.id},
                {QStringLiteral("status"), order.status},
                {QStringLiteral("dailyNo"), order.number},
                {QStringLiteral("phone"), order.phone},
                {QStringLiteral("source"), QStringLiteral("counter")}};
    }

    bool may(const QString &right) const { return m_role == QStringLiteral("owner") || m_rights.contains(right); }

    QJsonObject profile() const
    {
        return {{QStringLiteral("role"), m_role},
                {QStringLiteral("name"), QStringLiteral("Amina")},
                {QStringLiteral("permissions"), QJsonArray::fromStringList(m_rights)},
                {QStringLiteral("storeId"), kStoreId}};
    }

    // Whether the store's search with `query` finds `order`: by reference (its last 6 characters) or
    // phone; a store that does not only that also finds ids that end with the text.
    bool searchFinds(const StoreOrder &order, const QString &query) const
    {
        if (query.isEmpty())
            return false;
        const QString id = order.id.toLower();
        const bool byReference = id.right(6) == query.right(6) && (!m_byReference || query.size() == 6);
        return byReference || order.phone == query || (!m_byReference && id.endsWith(query));
    }

    // The store's answer to a request that reached it, applied.
    Answer storeAnswer(const QByteArray &method, const QString &path, const QByteArray &key,
                       const QJsonObject &body, bool anyJson)
    {
        const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (method == "GET" && path == QStringLiteral("/api/orders")) {
            if (!may(QStringLiteral("orders")) && !may(QStringLiteral("kitchen")))
                return refusal(403, kNoPermission);
            QJsonArray list;
            for (const StoreOrder &order : m_store) {
                if (isLive(order.status))
                    list.append(record(order));
            }
            return json(200, list);
        }
        if (method == "POST" && path == QStringLiteral("/api/orders/search")) {
            const QString query = body.value(QStringLiteral("q")).toString().toLower();
            if (!may(QStringLiteral("orders.history"))) {
                m_searchRefused.insert(query);
                return refusal(403, kNoPermission);
            }
            m_searchRefused.remove(query);
            // Records of other orders with the same reference come first on some days.
            QJsonArray list;
            for (const StoreOrder &order : m_store) {
                if (!searchFinds(order, query))
                    continue;
                if (m_seed % 2)
                    list.prepend(record(order));
                else
                    list.append(record(order));
            }
            return json(200, list);
        }
        if (method == "GET" && path == QStringLiteral("/api/store/menu")) {
            QJsonArray list;
            for (const QString &dish : kDishes)
                list.append(QJsonObject{{QStringLiteral("_id"), dish}, {QStringLiteral("name"), dish},
                                        {QStringLiteral("available"), !m_dishesOff.contains(dish)}});
            return json(200, list);
        }
        if (method == "GET" && path == QStringLiteral("/api/store"))
            return json(200, storeMap());
        if (!key.isEmpty() && m_stored.contains(key))
            return m_stored.value(key);
        if (!key.isEmpty() && m_bareRefused.contains(key))
            return m_bareRefused.value(key);
        Answer answer;
        if (method == "PATCH" && segments.size() == 4 && segments.at(3) == QStringLiteral("status")) {
            const QString id = QUrl::fromPercentEncoding(segments.at(2).toUtf8());
            answer = statusStep(id, body.value(QStringLiteral("status")).toString());
        } else if (method == "POST" && path == QStringLiteral("/api/orders/counter")) {
            answer = counterOrder(body, key);
        } else if (method == "PATCH" && segments.size() == 5 && segments.at(4) == QStringLiteral("toggle")) {
            if (!may(QStringLiteral("menu.availability"))) {
                answer = refusal(403, kNoPermission);
            } else {
                const QString dish = QUrl::fromPercentEncoding(segments.at(3).toUtf8());
                const bool on = body.value(QStringLiteral("available")).toBool();
                if (on)
                    m_dishesOff.remove(dish);
                else
                    m_dishesOff.insert(dish);
                answer = json(200, QJsonObject{{QStringLiteral("_id"), dish}, {QStringLiteral("available"), on}});
            }
        } else if (method == "PATCH" && path == QStringLiteral("/api/store/open")) {
            m_isOpen = body.value(QStringLiteral("isOpen")).toBool();
            answer = json(200, QJsonObject{{QStringLiteral("_id"), kStoreId}, {QStringLiteral("isOpen"), m_isOpen}});
        } else {
            answer = refusal(404, QStringLiteral("Not found"));
        }
        // A store that answers any JSON to a change it made (the contract allows it for a step, a
        // switch of a dish or of the store).
        if (anyJson && isSuccess(answer.status) && !path.endsWith(QStringLiteral("/counter")))
            answer = json(200, m_seed % 2 ? QJsonObject{} : QJsonObject{{QStringLiteral("ok"), true}});
        if (!key.isEmpty() && isSuccess(answer.status)) {
            m_stored.insert(key, answer);
            m_applied.insert(QString::fromUtf8(key));
        } else if (!key.isEmpty()) {
            m_refused.insert(QString::fromUtf8(key), QString::fromUtf8(answer.body));
        }
        return answer;
    }

    Answer statusStep(const QString &id, const QString &status)
    {
        if (!kSteps.contains(status) && status != kCancelledStatus)
            return refusal(400, kInvalidStatus);
        if (!may(QStringLiteral("orders.update")))
            return refusal(403, kNoPermission);
        StoreOrder *order = storeOrder(id);
        if (!order)
            return refusal(404, kNotFound);
        if (order->status == kCancelledStatus)
            return refusal(400, kCancelledOrder);
        if (status == kCancelledStatus) {
            if (!isLive(order->status))
                return refusal(400, kInvalidStatus);
        } else if (status != order->status) {
            const int step = stepIndex(status) - stepIndex(order->status);
            if (!((step > 0 && isLive(order->status)) || step == -1))
                return refusal(400, kInvalidStatus);
        }
        order->status = status;
        if (status == kSteps.last())
            m_everCompleted.insert(id);
        return json(200, record(*order));
    }

    Answer counterOrder(const QJsonObject &body, const QByteArray &key)
    {
        if (!may(QStringLiteral("pos")))
            return refusal(403, kNoPermission);
        for (const QJsonValue &item : body.value(QStringLiteral("items")).toArray()) {
            if (m_dishesOff.contains(item.toObject().value(QStringLiteral("menuItemId")).toString()))
                return refusal(400, kGone);
        }
        const QString sale = body.value(QStringLiteral("sale")).toString();
        for (const StoreOrder &order : m_store) {
            if (!sale.isEmpty() && order.sale == sale)
                fault(Check::SecondOrder,
                      QStringLiteral("the sale %1 became a second order (key %2)").arg(sale, QString::fromUtf8(key)));
        }
        ++m_numbers;
        m_store.append({newOrderId(m_seed * 31 + 7919 * quint64(m_numbers)), QStringLiteral("Pending"), m_numbers,
                        sale, QString::fromUtf8(key), phoneOf(m_numbers)});
        m_landedAt.insert(QString::fromUtf8(key), m_at);
        return json(201, record(m_store.last()));
    }

    // The line ----------------------------------------------------------------------------------------

    enum class Caller { Queue, Poll, Session };

    // One request on its way.
    struct Trip
    {
        QPointer<FakeReply> reply;
        Caller caller = Caller::Queue;
        QByteArray method;
        QString path;
        QByteArray key;
        QJsonObject body;
        QString what;
        Fault fault = Fault::None;
        bool reaches = false; // the store sees it (none, or a fault after the store)
        bool landed = false;
        Answer stored;        // the store's answer, once it landed
        quint64 hash = 0;
        bool wasSent = false; // the change had a try before this one that the store may have taken
        quint64 session = 0;  // the sign-in it was sent in
        QHash<QString, QString> truth; // a read: every order's status at the store when it landed
        qint64 sentAt = 0;    // on the day's clock
        quint64 read = 0;     // a read of the profile or the store map: its place among this program's
        QStringList stepsQueued; // a look: the steps queued when it went out (each may be the one it is for)
        QString judges;       // a look at the menu: the switch it went out for, when the model knows it
    };

    bool onItsWay(const Trip &trip) const { return trip.reply && !trip.reply->isFinished(); }

    bool inFlight(const QString &id) const
    {
        return std::any_of(m_trips.cbegin(), m_trips.cend(), [&](const Trip &trip) {
            return trip.caller == Caller::Queue && onItsWay(trip) && trip.session == m_sessions && trip.key == id.toUtf8();
        });
    }

    // The fault a request meets, drawn for that request (the event that sent it and its place
    // among that event's requests), fitted to what the request is.
    Fault drawFault(Trip &trip, quint64 request)
    {
        // (a sign-in and the profile read that completes it go calm: what a failed one leaves is not
        // modelled)
        if (m_calm || m_calmRequests || (trip.caller == Caller::Session && m_signingIn))
            return Fault::None;
        // For a while the store's lists hold records it cannot tell the status of (a state of the
        // store, not a fault drawn for the request: a plain request meets it too).
        if (m_listsBroken && trip.caller == Caller::Queue
            && (trip.method == "GET" || trip.path == QStringLiteral("/api/orders/search"))
            && trip.path != QStringLiteral("/api/store"))
            return Fault::BrokenRecord;
        if (m_plain.contains(request))
            return Fault::None;
        const quint64 h = mix(m_seed * 0x100000001b3ULL ^ mix(request));
        trip.hash = h;
        if (m_forced.contains(request))
            return m_forced.value(request);
        const bool write = trip.method != "GET" && trip.path != QStringLiteral("/api/orders/search");
        // On one day in six the store's server fails most of the queue's writes for a while, so that
        // a change meets server error after server error.
        if (write && trip.caller == Caller::Queue && mix(m_seed ^ 0x5e12e12ULL) % 6 == 0 && (h >> 48) % 8 != 0)
            return (h >> 47) & 1 ? Fault::ServerErrorAfter : Fault::ServerError;
        if (write && trip.caller == Caller::Queue && retryDay(m_seed) && mix(m_seed ^ 0xfa11ULL) % 2 == 0
            && m_changes.value(QString::fromUtf8(trip.key)).retriedAt < 0 && (h >> 48) % 8 != 0)
            return (h >> 47) & 1 ? Fault::ServerErrorAfter : Fault::ServerError;
        // On a day of waits one request of the queue in eight meets a busy store.
        if (trip.caller == Caller::Queue && waitDay(m_seed) && (h >> 40) % 8 == 0)
            return Fault::Busy;
        if (h % 2)
            return Fault::None;
        Fault fault = Fault(1 + int((h >> 8) % quint64(kFaultCount - 1)));
        const bool session = trip.caller == Caller::Session;
        switch (fault) {
        case Fault::AnyJson:
            if (!write || trip.path.endsWith(QStringLiteral("/counter")))
                fault = Fault::OtherShape;
            else if (!kSessionJudgesAnswers)
                fault = Fault::None;
            break;
        case Fault::Denied:
            // The store's read of the store map may meet the end of the sign-in too (a 401), also when
            // nothing of the queue waits; the session's other reads meet a server error instead.
            // (the store refuses no account a read of its menu or its details)
            if ((session && !(m_signOuts && trip.path == QStringLiteral("/api/store")))
                || trip.path == QStringLiteral("/api/store/open") || (!write && switchLook(trip.path)))
                fault = Fault::ServerError;
            break;
        case Fault::BrokenRecord:
            if (write || trip.caller != Caller::Queue || trip.path == QStringLiteral("/api/store"))
                fault = Fault::None;
            break;
        case Fault::AuthPage:
            if (!kSessionJudgesAnswers && (h >> 20) % 4 != 1 && (h >> 20) % 4 != 2)
                fault = Fault::NoAnswer;
            break;
        case Fault::ForeignRefusal:
            // A JSON object answering with a refusal's status is the store's own refusal, with or
            // without its message.
            if ((h >> 28) % 3 == 0)
                fault = Fault::BareRefusal;
            break;
        case Fault::OtherShape:
            // Any JSON answering a step or a switch is the store's by the contract: what stands in the
            // way there answers with a page.
            if (write && !trip.path.endsWith(QStringLiteral("/counter")))
                fault = Fault::Portal;
            break;
        default:
            break;
        }
        // Pages a session without the store's answer rule takes as the store's on its own reads.
        if (!kSessionJudgesAnswers && session
            && (fault == Fault::Portal || fault == Fault::EmptyBody || fault == Fault::OtherShape
                || fault == Fault::ForeignRefusal || fault == Fault::Redirect || fault == Fault::AuthPage))
            fault = Fault::NoAnswer;
        return fault;
    }

    void onRequest(FakeReply *reply, const QByteArray &method, const QNetworkRequest &request,
                   const QByteArray &bytes)
    {
        Trip trip;
        trip.reply = reply;
        trip.method = method;
        trip.path = request.url().path(QUrl::FullyEncoded);
        trip.key = request.rawHeader("Idempotency-Key");
        trip.body = QJsonDocument::fromJson(bytes).object();
        trip.what = QString::fromUtf8(method) + QLatin1Char(' ') + QUrl::fromPercentEncoding(trip.path.toUtf8());
        const bool sessionRead = trip.path == QStringLiteral("/api/auth/me") || trip.path == QStringLiteral("/api/store")
                                 || trip.path.startsWith(QStringLiteral("/api/auth/"));
        // The store knows the sign-in by its bearer token: every request but a sign-in carries the
        // token the store gave to the sign-in under way.
        const bool signingIn = trip.path.startsWith(QStringLiteral("/api/auth/")) && trip.path != QStringLiteral("/api/auth/me");
        const QByteArray bearer = request.rawHeader("Authorization");
        if (!signingIn && bearer != "Bearer " + m_bearer.toUtf8())
            fault(Check::Bearer, QStringLiteral("%1 went out with \"%2\"; the store gave this sign-in \"%3\"")
                                     .arg(trip.what, QString::fromUtf8(bearer), m_bearer));
        // The queue reads the store's details too (a look at the open switch): a read it makes while
        // it sends, with nothing of it on its way.
        const bool queueLook = trip.path == QStringLiteral("/api/store") && m_session && outbox()->syncing()
                               && !queueOnItsWay();
        trip.caller = m_polling ? Caller::Poll : sessionRead && !queueLook ? Caller::Session : Caller::Queue;
        trip.session = m_sessions;
        trip.sentAt = m_clock;
        if (trip.path == QStringLiteral("/api/auth/me"))
            trip.read = ++m_profileReadsSent;
        else if (trip.path == QStringLiteral("/api/store") && trip.caller == Caller::Session)
            trip.read = ++m_storeReadsSent;
        const quint64 request_ = (quint64(m_event.serial) << 16) | quint64(m_ordinal++);
        trip.fault = drawFault(trip, request_);
        if (trip.fault != Fault::None)
            m_faulted.append(request_);
        switch (trip.fault) {
        case Fault::None:
        case Fault::LostAfter:
        case Fault::ServerErrorAfter:
        case Fault::AnyJson:
        case Fault::BrokenRecord:
        case Fault::BareRefusal:
            trip.reaches = true;
            break;
        case Fault::Portal:
        case Fault::EmptyBody:
        case Fault::OtherShape:
        case Fault::ForeignRefusal:
            // What stands in the way may have let the request through and eaten the store's answer.
            trip.reaches = (trip.hash >> 40) & 1;
            break;
        default:
            trip.reaches = false;
        }
        trip.what += QStringLiteral(" [%1]").arg(QString::fromLatin1(faultName(trip.fault)));
        if (trip.caller == Caller::Session) {
            if (trip.path == QStringLiteral("/api/auth/me"))
                ++m_profileReads;
            // The day's first start is answered at once; every other read of the session travels.
            if (m_answerAtOnce) {
                m_auto.append(trip);
                return;
            }
        }
        m_trace.append(QStringLiteral("    request %1").arg(trip.what));
        if (trip.caller == Caller::Queue)
            queueSends(trip);
        m_trips.append(trip);
    }

    // What a request of the queue may be: checked when it goes.
    void queueSends(Trip &trip)
    {
        // One request of the queue at a time.
        for (const Trip &other : std::as_const(m_trips)) {
            if (other.caller == Caller::Queue && onItsWay(other) && other.session == m_sessions)
                fault(Check::OneAtATime, QStringLiteral("%1 went out while %2 was still on its way").arg(trip.what, other.what));
        }
        // The queue counts the wait on the day's clock from when the answer came.
        if (!m_calm && m_retryAfterUntil > m_clock)
            fault(Check::RetryAfter, QStringLiteral("%1 went out %2 ms into a Retry-After wait of the store that ends at %3 ms")
                                         .arg(trip.what)
                                         .arg(m_clock)
                                         .arg(m_retryAfterUntil));
        m_queueWaits = false; // a request of the queue ends its Retry-After wait
        const bool read = trip.method == "GET" || trip.path == QStringLiteral("/api/orders/search");
        if (read)
            m_switchSeen = {};
        if (trip.method == "GET" && trip.path == QStringLiteral("/api/store/menu"))
            trip.judges = judgedSwitch();
        if (trip.method == "GET" && trip.path == QStringLiteral("/api/orders")) {
            m_look = {};
            m_looking = true;
            for (const Change &change : std::as_const(m_changes)) {
                if (change.kind == QStringLiteral("orderStatus") && isQueued(change))
                    trip.stepsQueued.append(change.id);
            }
        }
        if (read)
            return;
        const QString id = QString::fromUtf8(trip.key);
        const bool lookedJustBefore = m_look.valid;
        const LookView look = std::exchange(m_look, {}); // a write of this PC: what the store showed is old
        m_switchSeen = {};
        // The program ends once this event is over, before the answer comes.
        if (m_restartOnWrite && !m_restartOnAnswer) {
            m_restartOnWrite = false;
            m_restartDue = true;
            m_trace.append(QStringLiteral("    (the program ends before the answer to %1)").arg(trip.what));
        }
        if (!m_changes.contains(id)) {
            fault(Check::QueuedUnexpected, QStringLiteral("%1 went out under a key the cashier never made").arg(trip.what));
            return;
        }
        Change &change = m_changes[id];
        if (change.withdrawn || change.done || change.failed)
            fault(Check::SentAfterGone, QStringLiteral("%1 (%2) went out after it left the queue (%3)")
                                            .arg(trip.what, id,
                                                 change.done ? QStringLiteral("made")
                                                 : change.failed ? QStringLiteral("in the problems list")
                                                                 : QStringLiteral("taken back or dropped")));
        if (change.made)
            fault(Check::SentAfterGone, QStringLiteral("%1 (%2) went out again under its key after the store answered it made")
                                            .arg(trip.what, id));
        if (change.parked)
            fault(Check::ParkedSent, QStringLiteral("%1 (%2) went out again while it waits for permission; no right was gained")
                                         .arg(trip.what, id));
        trip.wasSent = change.sent;
        change.sent = true;
        const QString target = trip.body.value(QStringLiteral("status")).toString();
        if (change.kind != QStringLiteral("orderStatus") || !kSteps.contains(target))
            return;
        // A step goes only right after a look that showed where it starts (or its target, for a try
        // again under a key the store may hold), with nothing of this PC in between.
        const QString order = serverIdOf(change.order);
        QString seen;
        if (!lookedJustBefore) {
            seen = QStringLiteral("no look right before it");
        } else {
            const std::optional<QString> status = look.statusOf(order);
            bool fine = false;
            if (status) {
                fine = *status == change.from || (*status == target && change.sent && trip.wasSent);
                seen = QStringLiteral("the look showed %1").arg(*status);
            } else {
                // An account that may not search knows only that the order left the live list: the
                // undo of a hand-over, or a hand-over tried before, starts or ends there.
                fine = searchRefusedFor(order)
                       && (change.from == kSteps.last() || (trip.wasSent && target == kSteps.last()));
                seen = QStringLiteral("the look did not find it");
            }
            if (fine)
                return;
        }
        fault(Check::StepStart, QStringLiteral("the step %1 -> %2 of %3 went out: %4").arg(change.from, target, order, seen));
    }

    bool searchRefusedFor(const QString &order) const
    {
        const QString id = order.toLower();
        return m_searchRefused.contains(id) || m_searchRefused.contains(id.right(6));
    }

    // The request reaches the store now: a write is applied, a read answered with the store as it is.
    void land(Trip &trip)
    {
        if (!trip.reaches || trip.landed)
            return;
        trip.landed = true;
        if (trip.fault == Fault::BareRefusal) {
            trip.stored = bareRefusal(trip);
            m_trace.append(QStringLiteral("    lands %1: %2").arg(trip.what).arg(trip.stored.status));
            return;
        }
        if (trip.caller == Caller::Session) {
            trip.stored = sessionAnswer(trip);
            return;
        }
        const bool fresh = !trip.key.isEmpty() && !m_stored.contains(trip.key);
        trip.stored = storeAnswer(trip.method, trip.path, trip.key, trip.body, trip.fault == Fault::AnyJson);
        // A change sent by a program (or a sign-in) that has ended reaches the store only now: nobody
        // hears of it, and no queue could know it was still on its way. What it changed is the
        // store's from now on, as if another hand had made it after the cashier's word.
        if (trip.caller == Caller::Queue && trip.session != m_sessions && fresh && isSuccess(trip.stored.status)) {
            const QStringList segments = trip.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            const QString target = trip.path.endsWith(QStringLiteral("/status")) && segments.size() >= 3
                                       ? QUrl::fromPercentEncoding(segments.at(2).toUtf8())
                                   : trip.path.endsWith(QStringLiteral("/toggle")) && segments.size() >= 4
                                       ? QUrl::fromPercentEncoding(segments.at(3).toUtf8())
                                   : trip.path == QStringLiteral("/api/store/open") ? QStringLiteral("store")
                                                                                    : QString();
            if (!target.isEmpty())
                m_otherTouched[target] = m_at;
        }
        if (trip.caller == Caller::Queue && (trip.method == "GET" || trip.path == QStringLiteral("/api/orders/search"))) {
            for (const StoreOrder &order : std::as_const(m_store))
                trip.truth.insert(order.id, order.status);
            for (const QString &dish : kDishes)
                trip.truth.insert(dish, m_dishesOff.contains(dish) ? QStringLiteral("off") : QStringLiteral("on"));
            trip.truth.insert(QStringLiteral("store"), m_isOpen ? QStringLiteral("on") : QStringLiteral("off"));
        }
        m_trace.append(QStringLiteral("    lands %1: %2").arg(trip.what).arg(trip.stored.status));
    }

    // The store refuses the request without saying why, and makes nothing of it; a key it holds an
    // answer for gets that answer. It refuses the same request under the same key again (an earlier
    // try still on its way included) as it refused it.
    Answer bareRefusal(const Trip &trip)
    {
        if (!trip.key.isEmpty() && m_stored.contains(trip.key))
            return m_stored.value(trip.key);
        if (!trip.key.isEmpty() && m_bareRefused.contains(trip.key))
            return m_bareRefused.value(trip.key);
        static const int statuses[] = {400, 404, 409, 422};
        const quint64 h = trip.hash >> 32;
        const Answer answer
            = json(statuses[h % 4], (h >> 2) % 2 ? QJsonObject{} : QJsonObject{{QStringLiteral("error"), QStringLiteral("conflict")}});
        if (!trip.key.isEmpty()) {
            m_refused.insert(QString::fromUtf8(trip.key), QString::fromUtf8(answer.body));
            m_bareRefused.insert(trip.key, answer);
        }
        return answer;
    }

    QJsonObject storeMap() const
    {
        return {{QStringLiteral("_id"), kStoreId}, {QStringLiteral("name"), QStringLiteral("Model")},
                {QStringLiteral("isOpen"), m_isOpen}};
    }

    // A read of the queue's look at a switch: the menu or the store's details.
    static bool switchLook(const QString &path)
    {
        return path == QStringLiteral("/api/store/menu") || path == QStringLiteral("/api/store");
    }

    Answer sessionAnswer(const Trip &trip)
    {
        if (trip.path == QStringLiteral("/api/auth/me"))
            return json(200, profile());
        if (trip.path == QStringLiteral("/api/store"))
            return json(200, storeMap());
        return json(200, QJsonObject{{QStringLiteral("token"), QStringLiteral("token-model-%1").arg(++m_tokens)},
                                     {QStringLiteral("user"), profile()}});
    }

    // What comes back to the PC.
    Answer answerOf(Trip &trip)
    {
        land(trip);
        const quint64 h = trip.hash >> 24;
        switch (trip.fault) {
        case Fault::None:
        case Fault::AnyJson:
        case Fault::BareRefusal:
            return trip.stored;
        case Fault::NoAnswer:
            return {0, {}};
        case Fault::LostAfter: {
            // Lost on the line, or timed out after the store's status line and part of its answer.
            Answer none{0, {}};
            if ((h >> 11) % 3 == 0) {
                none.cutStatus = trip.stored.status;
                // (the whole body, or half of it, had come when the line timed out)
                none.cutBody = (h >> 13) % 2 ? trip.stored.body : trip.stored.body.left(trip.stored.body.size() / 2);
            }
            return none;
        }
        case Fault::Refused: {
            Answer none{0, {}};
            none.refused = true;
            return none;
        }
        case Fault::ServerError:
            return h % 2 ? refusal(503, kServerError) : Answer{502, "<html><body>Bad gateway</body></html>", "text/html"};
        case Fault::ServerErrorAfter:
            return h % 2 ? refusal(500, kServerError) : Answer{504, "<html><body>Gateway time-out</body></html>", "text/html"};
        case Fault::Busy: {
            Answer answer = refusal(429, QStringLiteral("Too many requests, please slow down"));
            // Mostly whole seconds; else none, a date or nothing usable (the queue waits 30 s then).
            static const QByteArray unusable[] = {QByteArray(), QByteArrayLiteral("Wed, 21 Oct 2026 07:28:00 GMT"),
                                                  QByteArrayLiteral("0"), QByteArrayLiteral("-5")};
            answer.retryAfter = (h >> 7) % 4 ? QByteArray::number(1 + int(h % 90)) : unusable[(h >> 9) % 4];
            return answer;
        }
        case Fault::Portal:
            // A page, or JSON values joined by commas (no JSON text, though each part is).
            switch ((h >> 4) % 4) {
            case 0:
                return {202, "{},{}", "application/json"};
            case 1:
                return {200, "1,2", "application/json"};
            default:
                return {200, "<html><head><title>Sign in to the Wi-Fi</title></head><body>...</body></html>", "text/html"};
            }
        case Fault::EmptyBody:
            return {200, {}, {}};
        case Fault::OtherShape: {
            // JSON of another kind than the store answers here: an object where a list is due, a
            // list or an object without the record's fields where an object is.
            const bool list = trip.path == QStringLiteral("/api/orders") || trip.path == QStringLiteral("/api/orders/search")
                              || trip.path == QStringLiteral("/api/store/menu");
            // A profile without its rights, or rights without a role.
            if (trip.path == QStringLiteral("/api/auth/me") && (h >> 4) % 2)
                return json(200, (h >> 5) % 2 ? QJsonObject{{QStringLiteral("role"), QStringLiteral("custom")},
                                                            {QStringLiteral("name"), QStringLiteral("Amina")},
                                                            {QStringLiteral("storeId"), kStoreId}}
                                              : QJsonObject{{QStringLiteral("name"), QStringLiteral("Amina")},
                                                            {QStringLiteral("storeId"), kStoreId},
                                                            {QStringLiteral("permissions"), QJsonArray{QStringLiteral("orders")}}});
            if (!list && h % 2)
                return json(200, QJsonArray{QJsonObject{{QStringLiteral("ad"), true}}});
            return json(200, QJsonObject{{QStringLiteral("redirect"), QStringLiteral("http://portal.test/")},
                                         {QStringLiteral("ok"), true}});
        }
        case Fault::ForeignRefusal:
            // A refusal that is not the store's: a text, a proxy's page.
            return h % 2 ? Answer{409, "request in progress", "text/plain"}
                         : Answer{403, "<html><body>Forbidden by proxy</body></html>", "text/html"};
        case Fault::Redirect:
            return {302, "<html><body>Moved</body></html>", "text/html", {}, "http://portal.test/login"};
        case Fault::AuthPage: {
            static const int statuses[] = {401, 403, 407, 511};
            const int status = statuses[(trip.hash >> 20) % 4];
            return {status, "<html><body>Sign in to the network</body></html>", "text/html"};
        }
        case Fault::BrokenRecord: {
            QJsonArray list;
            for (const QJsonValue &value : QJsonDocument::fromJson(trip.stored.body).array()) {
                QJsonObject record = value.toObject();
                if (trip.path == QStringLiteral("/api/store/menu"))
                    record.insert(QStringLiteral("available"), QStringLiteral("?"));
                else
                    record.insert(QStringLiteral("status"), QJsonValue::Null);
                list.append(record);
            }
            return isSuccess(trip.stored.status) ? json(200, list) : trip.stored;
        }
        case Fault::Denied:
            if (trip.path == QStringLiteral("/api/orders/search"))
                m_searchRefused.insert(trip.body.value(QStringLiteral("q")).toString().toLower());
            // Now and then the store has ended this sign-in.
            if (trip.caller == Caller::Session)
                return refusal(401, kSignIn);
            return (h % 4 == 0 && m_signOuts && trip.caller == Caller::Queue) ? refusal(401, kSignIn)
                                                                              : refusal(403, kNoPermission);
        }
        return {0, {}};
    }

    void forgetDropped()
    {
        for (auto it = m_changes.begin(); it != m_changes.end(); ++it)
            it->dropped = false;
    }

    // Answers the session's own reads that came in, until none is left.
    void settleEvents()
    {
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (m_auto.isEmpty())
                break;
            QList<Trip> answers = std::exchange(m_auto, {});
            for (Trip &trip : answers) {
                const Answer answer = answerOf(trip);
                if (trip.fault != Fault::None)
                    m_trace.append(QStringLiteral("    answer %1 to %2").arg(answer.status).arg(trip.what));
                const bool heard = trip.session == m_sessions && (trip.path != QStringLiteral("/api/store") || signedIn());
                sessionAnswered(trip, answer, heard);
                noteOffline(trip, answer, heard);
                if (trip.path == QStringLiteral("/api/store") && heard)
                    noteRead(trip, answer);
                if (trip.reply && answer.cutStatus)
                    trip.reply->cutAfter(answer.cutStatus, answer.cutBody);
                if (trip.reply)
                    trip.reply->answer(answer.status, answer.body, answer.contentType, answer.retryAfter, answer.location,
                                       answer.refused);
            }
        }
        m_trips.removeIf([this](const Trip &trip) { return !onItsWay(trip) && (!trip.reaches || trip.landed); });
        noteTimers();
    }

    // One request on its way, chosen by `pick`, reaches the store.
    void landOne(quint32 pick)
    {
        QList<int> candidates;
        for (int i = 0; i < m_trips.size(); ++i) {
            if (m_trips.at(i).reaches && !m_trips.at(i).landed)
                candidates.append(i);
        }
        if (!candidates.isEmpty())
            land(m_trips[candidates.at(int(pick % candidates.size()))]);
    }

    // The answer of one request on its way, chosen by `pick`, comes back.
    void deliver(quint32 pick)
    {
        QList<int> candidates;
        for (int i = 0; i < m_trips.size(); ++i) {
            if (onItsWay(m_trips.at(i)))
                candidates.append(i);
        }
        if (candidates.isEmpty())
            return;
        Trip trip = m_trips.takeAt(candidates.at(int(pick % candidates.size())));
        const Answer answer = answerOf(trip);
        m_trace.append(QStringLiteral("    answer %1 to %2").arg(answer.status).arg(trip.what));
        // An answer to a request of an ended sign-in is never heard (the profile and the sign-in are
        // read before the session is signed in: theirs is heard while their sign-in lasts).
        const bool sessionOwn = trip.path == QStringLiteral("/api/auth/me") || trip.path.startsWith(QStringLiteral("/api/auth/"));
        const bool heard = trip.session == m_sessions && (signedIn() || (sessionOwn && m_session));
        const bool wasFailing = m_readsFailing;
        // The store answers through the session's reply policy: a request of the queue on its way for
        // 8 s or more is given up then, no younger one.
        const bool answersStore = heard && !sessionOwn && storeOwn(trip, answer);
        QList<QPair<QPointer<FakeReply>, qint64>> onWay;
        for (const Trip &other : std::as_const(m_trips)) {
            if (other.caller == Caller::Queue && onItsWay(other) && other.session == m_sessions)
                onWay.append({other.reply, m_clock - other.sentAt});
        }
        const BeforeAnswer before = beforeAnswer(trip);
        if (trip.caller == Caller::Session)
            sessionAnswered(trip, answer, heard);
        noteOffline(trip, answer, heard);
        if (heard && trip.caller == Caller::Queue) {
            beforeQueueAnswer(trip, answer);
            const bool write = trip.method != "GET" && trip.path != QStringLiteral("/api/orders/search");
            if (write) {
                m_lastTryWasSent.insert(QString::fromUtf8(trip.key), trip.wasSent);
                m_lastAnswer.insert(QString::fromUtf8(trip.key), storeOwn(trip, answer) ? answer.status : 0);
                m_lastBody.insert(QString::fromUtf8(trip.key), QString::fromUtf8(answer.body));
            }
            const QString key = QString::fromUtf8(trip.key);
            if (write && storeOwn(trip, answer) && answer.status >= 500 && m_changes.contains(key)
                && isQueued(m_changes.value(key)))
                ++m_changes[key].serverErrors;
            if (answer.status == 429) {
                // The store's wait in whole seconds, or 30 s when it names none that is usable.
                bool whole = false;
                const qint64 seconds = answer.retryAfter.toLongLong(&whole);
                m_retryAfterUntil = m_clock + (whole && seconds > 0 ? seconds * 1000 : 30000);
                m_queueWaits = true;
            }
            m_lastWasBusy = answer.status == 429;
        }
        if (heard && trip.method == "GET" && !sessionOwn)
            noteRead(trip, answer);
        // The session keeps a copy of the store's details whoever read them.
        if (heard && trip.caller == Caller::Queue && trip.path == QStringLiteral("/api/store") && storeOwn(trip, answer)
            && isSuccess(answer.status))
            m_storeCache = QJsonDocument::fromJson(answer.body).object().toVariantMap();
        if (heard && trip.fault == Fault::Denied && answer.status == 401) {
            m_signOutDue = true;
            // The cashier is told to sign in again when changes of this sign-in wait in the queue.
            const bool waiting = std::any_of(m_changes.cbegin(), m_changes.cend(), [](const Change &change) {
                return isQueued(change);
            });
            m_errorSaid = waiting ? kSignInToSend : QString();
        }
        // The store refuses the newest read of the profile: the sign-in ends, with the store's
        // words (a 401 says nothing more: the sign-in ended, as after a sign-out).
        if (heard && trip.fault == Fault::BareRefusal && trip.path == QStringLiteral("/api/auth/me")
            && trip.read == m_profileReadsSent) {
            m_signOutDue = true;
            if (answer.status != 401)
                m_errorSaid = refusalWords(answer);
        }
        const QString refusedKey = QString::fromUtf8(trip.key);
        const bool bareRefusal = heard && trip.caller == Caller::Queue && trip.fault == Fault::BareRefusal
                                 && answer.status >= 400 && answer.status <= 499 && m_changes.contains(refusedKey)
                                 && isQueued(m_changes.value(refusedKey));
        const int profileReads = m_profileReads;
        // A look at the menu that reads the dish of the switch it went out for, and finds it unreadable.
        const QString unreadFor = heard && trip.caller == Caller::Queue && trip.fault == Fault::BrokenRecord
                                          && trip.path == QStringLiteral("/api/store/menu") && isSuccess(answer.status)
                                          && !trip.judges.isEmpty() && judgedSwitch() == trip.judges
                                      ? trip.judges
                                      : QString();
        const quint64 storeReads = m_storeReadsSent;
        m_openLeft.clear();
        const bool unheard = !heard && signedIn();
        const QString queueBefore = unheard ? queueText() : QString();
        const QString sessionBefore = heard ? QString() : sessionText();
        const int signalsBefore = m_signals;
        m_leftQueue = false;
        if (answer.cutStatus)
            trip.reply->cutAfter(answer.cutStatus, answer.cutBody);
        trip.reply->answer(answer.status, answer.body, answer.contentType, answer.retryAfter, answer.location,
                           answer.refused);
        // (nothing else gives one up: an answer the session does not hear, nor one that is no answer)
        if (signedIn()) {
            for (const auto &[reply, waited] : std::as_const(onWay)) {
                const bool givenUp = !reply || reply->isFinished();
                if (givenUp != (answersStore && waited >= Outbox::unansweredMs))
                    fault(Check::Stuck, QStringLiteral("a request of the queue on its way for %1 ms %2 when the store answered %3")
                                            .arg(waited)
                                            .arg(givenUp ? QStringLiteral("was given up") : QStringLiteral("was not given up"))
                                            .arg(trip.what));
            }
        }
        // The store's success to a step tried again after a try of it went out: the step stays queued,
        // never to go out again, until a look shows where its order stands; the next try (that look)
        // follows after a pause, the back-off started afresh.
        const QString answeredKey = QString::fromUtf8(trip.key);
        const bool rechecked = heard && trip.caller == Caller::Queue && before.changeQueued && storeOwn(trip, answer)
                               && isSuccess(answer.status) && m_changes.contains(answeredKey)
                               && m_changes.value(answeredKey).recheck && isQueued(m_changes.value(answeredKey))
                               && m_session->state() == Session::LoggedIn;
        if (rechecked) {
            m_changes[answeredKey].made = true;
            m_trace.append(QStringLiteral("    %1 answered made: looked at before it is reported").arg(answeredKey));
        }
        if (heard)
            checkBackoff(trip, answer, before, m_leftQueue || rechecked);
        // The queue took the answer; what the session asks next (the rights) comes after.
        if (heard && trip.caller == Caller::Queue) {
            afterQueueAnswer(trip, answer);
            const QString key = QString::fromUtf8(trip.key);
            if (m_failure.isEmpty() && m_changes.contains(key) && isQueued(m_changes.value(key))
                && m_changes.value(key).serverErrors >= kRefusedAtServerErrors)
                fault(Check::ServerErrors, QStringLiteral("%1 is still queued after %2 server errors")
                                               .arg(key)
                                               .arg(m_changes.value(key).serverErrors));
        }
        settleEvents();
        // A switch whose dish a look could not read counts toward being set aside: at the fifth look
        // in a row that cannot, it waits with the refused changes and what is behind it goes on.
        if (!unreadFor.isEmpty() && signedIn() && ++m_unreadLooks[unreadFor] >= Outbox::unjudgedLookLimit
            && isQueued(m_changes.value(unreadFor)))
            fault(Check::UnreadLooks, QStringLiteral("the switch %1 is still queued after %2 looks in a row could not read its dish")
                                          .arg(unreadFor)
                                          .arg(m_unreadLooks.value(unreadFor)));
        // The open switch left the queue: the store's details are read again, so what the session
        // shows of the switch is what the store holds.
        if (!m_openLeft.isEmpty() && signedIn() && m_storeReadsSent == storeReads)
            fault(Check::StoreMap, QStringLiteral("the open switch %1 left the queue; the store's details were not read again")
                                       .arg(m_openLeft));
        if (heard && trip.caller == Caller::Queue && m_restartOnWrite && m_restartOnAnswer && !queueOnItsWay()) {
            m_restartOnWrite = m_restartOnAnswer = false;
            m_restartDue = true;
            m_trace.append(QStringLiteral("    (the program ends right after the answer to %1)").arg(trip.what));
        }
        // The store refused a change without saying why: it leaves the queue at once.
        if (bareRefusal && signedIn() && isQueued(m_changes.value(refusedKey)))
            fault(Check::BareRefusal, QStringLiteral("%1 is still queued after the store refused it with %2 %3")
                                          .arg(trip.what)
                                          .arg(answer.status)
                                          .arg(QString::fromUtf8(answer.body)));
        if (heard && trip.caller == Caller::Queue && answer.status == 429)
            checkBusyWait(trip);
        if (unheard && signedIn() && (m_signals != signalsBefore || queueText() != queueBefore))
            fault(Check::EndedAnswer, QStringLiteral("the answer to %1, sent before the sign-in ended, changed the queue").arg(trip.what));
        if (!heard && m_session && sessionText() != sessionBefore)
            fault(Check::EndedAnswer, QStringLiteral("the answer to %1, sent before the sign-in ended, changed the session: %2 -> %3")
                                          .arg(trip.what, sessionBefore, sessionText()));
        // The store says this account may not: the session reads its rights again at once.
        if (heard && answer.status == 403 && storeOwn(trip, answer) && m_profileReads == profileReads)
            fault(Check::RightsReread, QStringLiteral("the store refused %1 for permission; the profile was not read again").arg(trip.what));
        if (heard && trip.caller == Caller::Poll && wasFailing && !m_readsFailing)
            checkWokenUp(trip);
    }

    // What the queue's waits hang on, noted before an answer is handed over.
    struct BeforeAnswer
    {
        bool offline = false;
        bool readsFailing = false;
        bool queueOnItsWay = false; // (another request of the queue)
        bool changeQueued = false;  // the change a write of the queue is for
    };

    BeforeAnswer beforeAnswer(const Trip &trip) const
    {
        BeforeAnswer before;
        before.offline = m_offline;
        before.readsFailing = m_readsFailing;
        before.queueOnItsWay = queueOnItsWay();
        const QString key = QString::fromUtf8(trip.key);
        before.changeQueued = m_changes.contains(key) && isQueued(m_changes.value(key));
        return before;
    }

    // The back-off's wait before a try, after `run` failed tries in a row: 2 s, twice as long at
    // each failed try, at most 60 s (its jitter, up to a quarter of it, comes on top).
    static qint64 backoffWait(int run)
    {
        return run <= 0 ? 0 : qMin<qint64>(60000, 2000LL << qMin(run - 1, 10));
    }

    // When the queue's next try is due, on the day's clock, from the wait it chose last.
    qint64 sendDue() const
    {
        return m_sendTimer->interval() == kNotedWait ? m_sendNote.due : m_clock + m_sendTimer->interval();
    }

    // The queue's waits, by its rules: a try that failed (no answer of the store, a server error, a
    // line that timed out, a look that could not read the orders) waits the back-off; a busy store's
    // answer waits its Retry-After (30 s when it names none that is usable), up to 1 s more, and
    // leaves the back-off as it was. The back-off starts afresh with a change made or set aside, the
    // cashier's own try ("sync now", a retry), a sign-in, a start, and the store answering again
    // while nothing of the queue is on its way (an answer after none, a read that succeeds after
    // failing); nothing else. Where the model cannot tell (another word of the cashier, a look that
    // may not have judged), it keeps both ends: the fewest and the most failed tries in a row the
    // queue may count. Every wait after a failure is then bounded from both sides, and one must run.
    void checkBackoff(const Trip &trip, const Answer &answer, const BeforeAnswer &before, bool startedAfresh)
    {
        const bool restored = (before.offline && !m_offline) || (before.readsFailing && !m_readsFailing);
        if (trip.caller != Caller::Queue) {
            if (restored && !before.queueOnItsWay && std::any_of(m_changes.cbegin(), m_changes.cend(), [this](const Change &change) {
                    return isQueued(change);
                }))
                m_runLeast = m_runMost = 0;
            else if (restored)
                m_runLeast = 0;
            return;
        }
        if (!signedIn())
            return;
        const bool write = trip.method != "GET" && trip.path != QStringLiteral("/api/orders/search");
        const bool search = trip.path == QStringLiteral("/api/orders/search");
        // An answer for a change that left the queue meanwhile only ends the sending.
        if (write && !before.changeQueued)
            return;
        if (startedAfresh) {
            m_runLeast = m_runMost = 0;
            checkPause(trip);
            return;
        }
        // A look or a search that the store refused (but for the account's rights: the step waits
        // for them) read nothing: a failed try as well.
        const bool own = storeOwn(trip, answer);
        const bool forRights = own && answer.status == 403
                               && (search || QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("message")).toString()
                                                 == kNoPermission);
        const bool busy = answer.status == 429;
        const bool failed = !busy && (!own || answer.status >= 500 || (!write && !isSuccess(answer.status) && !forRights));
        if (!busy && !failed) {
            // A refusal, a change waiting for permission: the back-off is as it was. A look or a
            // search the store answered may not have judged the step (its records unreadable): one
            // failed try more, perhaps.
            if (!write && isSuccess(answer.status))
                m_runMost = qMin(m_runMost + 1, 30);
            // The store's word on a change (a refusal, its rights) is followed by a pause; so is a
            // look refused for the rights (a search refused for them may look again at once, and
            // one for a step that changed meanwhile goes on with the next change, if any).
            else if (!(search && !m_sendTimer->isActive() && (queueOnItsWay() || !anyFreeToGo())))
                checkPause(trip);
            return;
        }
        // A search that failed after the step it was for changed: the queue goes on at once (with
        // the next change, when one may go).
        if (search && failed && !m_sendTimer->isActive() && (queueOnItsWay() || !anyFreeToGo()))
            return;
        if (!m_sendTimer->isActive()) {
            fault(busy ? Check::RetryAfter : Check::Backoff,
                  QStringLiteral("after %1 the queue waits with no try due: nothing of it goes out again").arg(trip.what));
            return;
        }
        if (busy)
            return; // (its wait is checked once the session has taken the answer: checkBusyWait)
        m_runLeast = qMin(m_runLeast + 1, 30);
        m_runMost = qMin(m_runMost + 1, 30);
        const qint64 earliest = m_clock + backoffWait(m_runLeast);
        const qint64 latest = m_clock + backoffWait(m_runMost) + backoffWait(m_runMost) / 4;
        const qint64 due = sendDue();
        if (due < earliest || due > latest)
            fault(Check::Backoff, QStringLiteral("after %1 to %2 failed tries in a row (the last %3 at %4 ms) the queue's next try "
                                                 "is due at %5 ms, not %6 to %7 ms")
                                      .arg(m_runLeast)
                                      .arg(m_runMost)
                                      .arg(trip.what)
                                      .arg(m_clock)
                                      .arg(due)
                                      .arg(earliest)
                                      .arg(latest));
    }

    // A change made, refused, set aside or left waiting for permission: the next try is due after a
    // pause of 400 to 600 ms.
    void checkPause(const Trip &trip)
    {
        if (!m_sendTimer->isActive()) {
            fault(Check::Schedule, QStringLiteral("after %1 the queue has no try due: nothing of it goes out again").arg(trip.what));
            return;
        }
        const qint64 due = sendDue();
        if (due < m_clock + 400 || due > m_clock + 600)
            fault(Check::Schedule, QStringLiteral("after %1 (at %2 ms) the queue's next try is due at %3 ms, not %4 to %5 ms")
                                       .arg(trip.what)
                                       .arg(m_clock)
                                       .arg(due)
                                       .arg(m_clock + 400)
                                       .arg(m_clock + 600));
    }

    // A busy store's answer: the queue's next try is due when the store's wait ends, up to a second
    // after (on the day's clock: the due time the model noted when the send timer started).
    void checkBusyWait(const Trip &trip)
    {
        // (a wait with no try due is the back-off's check)
        if (!signedIn() || !m_sendTimer->isActive() || !m_queueWaits)
            return;
        if (m_sendNote.due < m_retryAfterUntil || m_sendNote.due > m_retryAfterUntil + 1000)
            fault(Check::RetryAfter, QStringLiteral("the store answered %1 busy (wait until %2 ms); the queue's next try is due at %3 ms")
                                         .arg(trip.what)
                                         .arg(m_retryAfterUntil)
                                         .arg(m_sendNote.due));
    }

    // What the session takes from an answer to one of its own reads, by its rules: the newest read of
    // the profile (or of the store map) of the sign-in that sent it, when the store gave it; for the
    // store map, the copy kept of the last one the store gave when the newest read got no answer of
    // the store's (a server error or a busy store leaves the map as it was).
    void sessionAnswered(const Trip &trip, const Answer &answer, bool heard)
    {
        if (!heard)
            return;
        const bool given = storeOwn(trip, answer) && isSuccess(answer.status);
        const QJsonObject object = QJsonDocument::fromJson(answer.body).object();
        if (trip.path.startsWith(QStringLiteral("/api/auth/")) && trip.path != QStringLiteral("/api/auth/me") && given)
            m_bearer = object.value(QStringLiteral("token")).toString();
        if (trip.path == QStringLiteral("/api/auth/me")) {
            // A program that starts with a sign-in whose profile it never had has nothing to sign in
            // with when the store does not give it: it says why (no answer, or the store's words).
            if (trip.read == m_profileReadsSent && m_restoreUnsaved && !given) {
                m_restoreUnsaved = false;
                if (!storeOwn(trip, answer))
                    m_errorSaid = kNetworkError;
                else if (answer.status != 401)
                    m_errorSaid = refusalWords(answer);
            }
            if (trip.read == m_profileReadsSent && given)
                m_restoreUnsaved = false;
            if (trip.read == m_profileReadsSent && given) {
                m_rightsRead.clear();
                for (const QJsonValue &right : object.value(QStringLiteral("permissions")).toArray())
                    m_rightsRead.append(right.toString());
                m_roleRead = object.value(QStringLiteral("role")).toString();
                // The rights the store gave: they may allow what the last ones did not.
                noteRights(m_roleRead, m_rightsRead);
            }
            return;
        }
        if (trip.path != QStringLiteral("/api/store"))
            return;
        if (given)
            m_storeCache = object.toVariantMap();
        if (trip.read != m_storeReadsSent)
            return;
        if (given)
            m_storeMap = object.toVariantMap();
        else if (!storeOwn(trip, answer) && m_storeCache)
            m_storeMap = *m_storeCache;
    }

    // Whether the last answer the session heard was none of the store's (an older read of the
    // profile, overtaken, is not heard).
    void noteOffline(const Trip &trip, const Answer &answer, bool heard)
    {
        if (heard && (trip.path != QStringLiteral("/api/auth/me") || trip.read == m_profileReadsSent))
            m_offline = !storeOwn(trip, answer);
    }

    // The session as the screens see it.
    QString sessionText() const
    {
        if (!m_session)
            return {};
        return QStringLiteral("%1 %2 [%3] %4")
            .arg(int(m_session->state()))
            .arg(m_session->role(), m_session->permissions().join(QLatin1Char(',')),
                 QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m_session->store())).toJson(QJsonDocument::Compact)));
    }

    // The queue as the screens see it.
    QString queueText() const
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(outbox()->pending())).toJson(QJsonDocument::Compact)
                                 + QJsonDocument(QJsonArray::fromVariantList(outbox()->failed())).toJson(QJsonDocument::Compact));
    }

    // Reads that fail (no answer, a failing server, the store's refusal) and one that succeeds after
    // them, as the session counts them.
    void noteRead(const Trip &trip, const Answer &answer)
    {
        // (the model drew the answer: it knows whether the store gave it)
        const bool own = !kSessionJudgesAnswers || storeOwn(trip, answer);
        if (answer.status == 0 || answer.status >= 400 || !own)
            m_readsFailing = true;
        else if (isSuccess(answer.status))
            m_readsFailing = false;
    }

    // What the program says of the store's refusal: its message, or, without one, that the store
    // failed.
    static QString refusalWords(const Answer &answer)
    {
        const QString message = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("message")).toString();
        return message.isEmpty() ? kServerError : message;
    }

    // Whether the answer is the store's own (what the queue may act on).
    static bool storeOwn(const Trip &trip, const Answer &answer)
    {
        if (answer.status == 0)
            return false;
        switch (trip.fault) {
        case Fault::None:
        case Fault::AnyJson:
        case Fault::ServerError:
        case Fault::ServerErrorAfter:
        case Fault::Busy:
        case Fault::Denied:
        case Fault::BrokenRecord:
        case Fault::BareRefusal:
            return true;
        default:
            return false;
        }
    }

    // What the queue's look and search showed, for the step right after them.
    struct LookView
    {
        bool valid = false;
        QHash<QString, QString> listed; // the live list: order id -> status
        QHash<QString, QString> found;  // the search since: order id -> status
        QHash<QString, QString> truth;  // what the store held when the last of them reached it
        std::optional<QString> statusOf(const QString &order) const
        {
            if (found.contains(order))
                return found.value(order);
            if (listed.contains(order))
                return listed.value(order);
            return std::nullopt;
        }
    };

    void beforeQueueAnswer(const Trip &trip, const Answer &answer)
    {
        if (trip.method == "GET" && switchLook(trip.path)) {
            // What the store held when the look reached it, when the look shows it.
            if (trip.fault == Fault::None && isSuccess(answer.status))
                m_switchSeen = {true, trip.truth};
            else
                m_failedReadAt = m_at;
            return;
        }
        const bool look = trip.method == "GET" && trip.path == QStringLiteral("/api/orders");
        const bool search = trip.path == QStringLiteral("/api/orders/search");
        if (!look && !search)
            return;
        // A list with unreadable records is the store's, and tells nothing of those orders.
        const bool broken = trip.fault == Fault::BrokenRecord;
        const bool good = (trip.fault == Fault::None || broken) && isSuccess(answer.status);
        if (broken)
            m_failedReadAt = m_at;
        if (search && answer.status == 403 && storeOwn(trip, answer) && holdsHistory()) {
            const QString query = trip.body.value(QStringLiteral("q")).toString().toLower();
            for (Change &change : m_changes) {
                if (change.kind == QStringLiteral("orderStatus") && isQueued(change)
                    && serverIdOf(change.order).right(6).toLower() == query)
                    change.searchParked = true;
            }
        }
        if (look && answer.status == 403 && storeOwn(trip, answer)) {
            // Each refused look parks a step: they never outnumber the steps that waited meanwhile
            // (one the look went out for and the cashier took back before its answer among them).
            for (const QString &id : trip.stepsQueued)
                m_refusedLookSteps.insert(id);
            for (const Change &change : std::as_const(m_changes)) {
                if (change.kind == QStringLiteral("orderStatus") && isQueued(change)) {
                    m_refusedLookSteps.insert(change.id);
                    m_changes[change.id].lookParked = true;
                }
            }
            const auto steps = m_refusedLookSteps.size();
            if (steps > 0 && ++m_refusedLooks > steps + 1)
                fault(Check::ParkedSent, QStringLiteral("%1 looks in a row were refused for permission with %2 steps queued: "
                                                        "a step whose look is refused waits for permission")
                                             .arg(m_refusedLooks)
                                             .arg(steps));
        }
        if (look) {
            m_look = {};
            m_looking = false;
        }
        if (!good) {
            if (answer.status != 403 || !storeOwn(trip, answer))
                m_failedReadAt = m_at;
            if (search || look)
                m_look.valid = false;
            return;
        }
        m_look.truth = trip.truth;
        QHash<QString, QString> &into = look ? m_look.listed : m_look.found;
        for (const QJsonValue &value : QJsonDocument::fromJson(answer.body).array())
            into.insert(value.toObject().value(QStringLiteral("_id")).toString(),
                        value.toObject().value(QStringLiteral("status")).toString()); // "" when unreadable
        if (look)
            m_look.valid = true;
    }

    // The queue's own rules for an answer that says the store made nothing of this try: a busy
    // store or the store's refusal for permission. A step that no earlier try may have reached takes
    // in the undo queued behind it.
    void afterQueueAnswer(const Trip &trip, const Answer &answer)
    {
        const QString id = QString::fromUtf8(trip.key);
        // A try whose connection was refused never left this PC: unless an earlier try may have
        // reached the store, the change is as unsent as before, and takes in the undo behind it.
        if (m_changes.contains(id) && trip.fault == Fault::Refused && !trip.wasSent && isQueued(m_changes[id])
            && m_session->state() == Session::LoggedIn) {
            m_changes[id].sent = false;
            takeInUndo(m_changes[id]);
            return;
        }
        if (!m_changes.contains(id) || !storeOwn(trip, answer))
            return;
        Change &change = m_changes[id];
        if (!isQueued(change) || m_session->state() != Session::LoggedIn)
            return;
        const bool denied = answer.status == 403
                            && QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("message")).toString()
                                   == kNoPermission;
        if ((answer.status == 429 || denied) && !trip.wasSent) {
            change.sent = false;
            takeInUndo(change);
        }
        if (denied && isQueued(change))
            change.parked = true;
    }

    // Rights that may allow what the last ones did not (another role that is the owner's, a new
    // right, an empty list) let every change that waits for permission go again.
    void noteRights(const QString &role, const QStringList &rights)
    {
        const bool gained = (role != m_roleSeen && role == QStringLiteral("owner")) || (rights.isEmpty() && !m_rightsSeen.isEmpty())
                            || std::any_of(rights.cbegin(), rights.cend(), [this](const QString &right) { return !m_rightsSeen.contains(right); });
        m_roleSeen = role;
        m_rightsSeen = rights;
        if (!holdsHistory()) {
            for (Change &change : m_changes)
                change.searchParked = false;
        }
        if (!gained)
            return;
        m_refusedLooks = 0;
        m_refusedLookSteps.clear();
        for (Change &change : m_changes) {
            change.parked = false;
            change.searchParked = false;
            change.lookParked = false;
        }
    }

    // The rights the session read last name the history of orders (the owner's hold everything).
    bool holdsHistory() const
    {
        return m_roleSeen == QStringLiteral("owner") || m_rightsSeen.contains(QStringLiteral("orders.history"));
    }

    // A read that succeeds after reads failed shows the store is back: what waits goes at once.
    void checkWokenUp(const Trip &trip)
    {
        if (m_session->state() != Session::LoggedIn || queueOnItsWay() || !anyFreeToGo())
            return;
        // The store's own Retry-After wait still holds (until the queue's next request or the
        // cashier's own try); any other wait ends now.
        const qint64 until = m_queueWaits ? qMax(m_clock, m_retryAfterUntil) : m_clock;
        if (!m_sendTimer->isActive() || m_sendNote.due > until)
            fault(Check::WakeUp, QStringLiteral("%1 answered after failing reads; the queue waits until %2 ms, not %3 ms")
                                     .arg(trip.what)
                                     .arg(m_sendTimer->isActive() ? m_sendNote.due : -1)
                                     .arg(until));
    }

    bool queueOnItsWay() const
    {
        return std::any_of(m_trips.cbegin(), m_trips.cend(), [this](const Trip &trip) {
            return trip.caller == Caller::Queue && onItsWay(trip) && trip.session == m_sessions;
        });
    }

    // Whether a queued change may go, by the model's rules: one not waiting for permission (nor
    // perhaps waiting: a refused search or look) and not behind one that waits on the same order,
    // dish or switch, nor a step of a counter order that waits.
    bool anyFreeToGo() const
    {
        QSet<QString> blocked;
        for (const QString &id : m_queueOrder) {
            const Change &change = m_changes[id];
            if (!isQueued(change))
                continue;
            // (sales go to the store in the order they were made: one that waits holds the later ones)
            const QString target = change.kind == QStringLiteral("orderStatus")   ? serverIdOf(change.order)
                                   : change.kind == QStringLiteral("counterOrder") ? change.kind
                                                                                   : change.kind + change.order;
            if (!change.parked && !change.searchParked && !change.lookParked && !blocked.contains(target))
                return true;
            blocked.insert(target);
            if (change.kind == QStringLiteral("counterOrder"))
                blocked.insert(serverIdOf(change.id));
        }
        return false;
    }

    // The made dish switch a look at the menu judges now: the first change queued, when it may go
    // (nothing of it waits, or may wait, for permission); "" for anything else.
    QString judgedSwitch() const
    {
        for (const QString &id : m_queueOrder) {
            const Change &change = m_changes[id];
            if (!isQueued(change))
                continue;
            if (change.parked || change.searchParked || change.lookParked)
                return {};
            return change.kind == QStringLiteral("menuToggle") && change.made ? id : QString();
        }
        return {};
    }

    // The program ---------------------------------------------------------------------------------

    void unparkAll()
    {
        m_refusedLooks = 0;
        m_refusedLookSteps.clear();
        for (Change &change : m_changes) {
            change.parked = false;
            change.searchParked = false;
            change.lookParked = false;
        }
    }

    void startSession()
    {
        ++m_sessions;
        unparkAll();
        m_runLeast = m_runMost = 0; // a program that starts opens its queue afresh
        m_roleSeen.clear();
        m_rightsSeen.clear();
        m_readsFailing = false;
        m_network = std::make_unique<FakeNetwork>();
        m_network->handler = [this](FakeReply *reply, const QByteArray &method, const QNetworkRequest &request,
                                    const QByteArray &body) { onRequest(reply, method, request, body); };
        m_profileReadsSent = 0;
        m_storeReadsSent = 0;
        // Until a read of the store map answers, the session shows the copy kept of it.
        m_storeMap = m_storeCache.value_or(QVariantMap());
        m_signingIn = false;
        m_offline = false;
        m_session = std::make_unique<Session>();
        m_errorSaid.clear(); // a program starts with nothing said
        m_session->setNetwork(m_network.get());
        m_session->setClock(&m_dayClock);
        Outbox *outbox = m_session->outbox();
        outbox->setRandomSource([this] { return m_queueRandom(); });
        QObject::connect(outbox, &Outbox::done, outbox, [this](const QString &id, const QString &kind, const QVariant &) {
            onDone(id, kind);
        });
        QObject::connect(outbox, &Outbox::opFailed, outbox,
                         [this](const QString &id, const QString &, const QString &error) { onFailed(id, error); });
        QObject::connect(outbox, &Outbox::orderCreated, outbox, [this](const QString &tempId, const QVariantMap &order) {
            m_created.insert(tempId, order.value(QStringLiteral("_id")).toString());
            const QString serverId = m_created.value(tempId);
            m_trace.append(QStringLiteral("    created %1 as %2").arg(tempId, serverId));
            if (m_intent.contains(tempId)) {
                const Intent intent = m_intent.take(tempId);
                if (!m_intent.contains(serverId) || m_intent.value(serverId).at < intent.at)
                    m_intent.insert(serverId, intent);
            }
            if (m_latest.contains(tempId))
                m_latest.insert(serverId, m_latest.take(tempId));
        });
        m_sendTimer = outbox->findChild<QTimer *>(QStringLiteral("sendTimer"));
        m_rightsTimer = outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"));
        m_sendNote = {};
        m_rightsNote = {};
        m_meTimer = m_session->findChild<QTimer *>(QStringLiteral("meTimer"));
        m_storeTimer = m_session->findChild<QTimer *>(QStringLiteral("storeTimer"));
        m_meNote = {};
        m_storeNote = {};
        // A program that starts with a saved sign-in reads the profile (signed in by its answer, or,
        // with none, by what the last one saved); one without waits for the cashier.
        m_expectSignIn = m_session->state() == Session::Restoring;
        m_restoreUnsaved = m_expectSignIn && !m_profileKept;
        m_signedIn = false;
        settleEvents();
        if (m_session->state() == Session::LoggedIn) {
            m_signedIn = true;
            m_expectSignIn = false;
            // Signed in without an answer: with the rights the store gave last.
            if (m_roleSeen.isEmpty())
                noteRights(m_roleRead, m_rightsRead);
        }
    }

    void stopSession()
    {
        m_session.reset();
        // Requests still on their way belong to the program that ended: their answers are never
        // heard, and they may still reach the store.
        m_auto.clear();
        m_network.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_trips.removeIf([](const Trip &trip) { return !trip.reaches || trip.landed; });
        m_look = {};
        m_switchSeen = {};
    }

    Outbox *outbox() const { return m_session->outbox(); }

    // Notes when each timer is due on the day's clock, from the starts the day sees, never from the
    // time the machine took meanwhile (a loaded machine runs the same day). A timer started again
    // while it ran keeps its id: the send timer, which the queue always starts with the wait it
    // chose, is set to a wait nobody chooses once noted, so its next start shows in its interval.
    // The session's and the rights' timers run at a fixed interval and are started only while
    // stopped.
    struct TimerNote
    {
        bool active = false;
        int interval = 0;
        qint64 due = 0;
    };
    static constexpr int kNotedWait = std::numeric_limits<int>::max() - 1;

    void noteTimers()
    {
        if (!m_session)
            return;
        if (noteTimer(m_sendTimer, m_sendNote, true))
            checkSchedule(int(m_sendNote.due - m_clock));
        noteTimer(m_rightsTimer, m_rightsNote, false);
        noteTimer(m_meTimer, m_meNote, false);
        noteTimer(m_storeTimer, m_storeNote, false);
    }

    bool noteTimer(QTimer *timer, TimerNote &note, bool marked)
    {
        if (!timer->isActive()) {
            note.active = false;
            return false;
        }
        const bool started = !note.active || timer->interval() != (marked ? kNotedWait : note.interval);
        note.active = true;
        if (!started)
            return false;
        note.interval = timer->interval();
        note.due = m_clock + note.interval;
        if (marked)
            timer->setInterval(kNotedWait); // (the model fires it; the machine never waits it out)
        return true;
    }

    // The wait the queue chose when it last started the send timer.
    int sendWait() const
    {
        return m_sendTimer->interval() == kNotedWait ? m_sendNote.interval : m_sendTimer->interval();
    }

    // A step set aside holds the changes behind it no longer than one back-off from the start.
    void checkSchedule(int interval)
    {
        if (m_setAside == SetAside::No)
            return;
        if (m_setAside == SetAside::Now) {
            if (interval > 600)
                fault(Check::Schedule, QStringLiteral("after a change left the queue it waits %1 ms").arg(interval));
            m_setAside = SetAside::NextBackoff;
            return;
        }
        // The next wait, unless the store asked for it, is at most a first back-off.
        if (!m_lastWasBusy && interval > 2500)
            fault(Check::Schedule, QStringLiteral("the first wait after a change left the queue is %1 ms").arg(interval));
        m_setAside = SetAside::No;
    }

    void fireSend()
    {
        if (!m_session || !m_sendTimer->isActive())
            return;
        m_clock = qMax(m_clock, m_sendNote.due);
        m_sendTimer->stop();
        m_sendNote.active = false;
        outbox()->pump();
    }

    void fireRights()
    {
        if (!m_session || !m_rightsTimer->isActive())
            return;
        m_clock = qMax(m_clock, m_rightsNote.due);
        m_rightsNote.active = false;
        m_session->refreshMe();
    }

    bool signedIn() const { return m_session && m_session->state() == Session::LoggedIn; }

    // The order id the cashier's screens use for `order` now (the server's once it has it).
    QString serverIdOf(const QString &order) const { return m_created.value(order, order); }

    static bool isQueued(const Change &change) { return !change.failed && !change.withdrawn && !change.done; }

    bool hasOpenChange(const QString &kind, const QString &target) const
    {
        return std::any_of(m_changes.cbegin(), m_changes.cend(), [&](const Change &change) {
            return change.kind == kind && isQueued(change)
                   && (kind != QStringLiteral("orderStatus") || serverIdOf(change.order) == serverIdOf(target))
                   && (kind == QStringLiteral("orderStatus") || change.order == target);
        });
    }

    // The status the cashier sees for an order: the cashier's last word while a change of it waits,
    // the store's otherwise; an order made here that the store has not answered for yet is
    // "Pending" until the cashier says more.
    std::optional<QString> shown(const QString &order) const
    {
        const QString key = serverIdOf(order);
        if (m_intent.contains(key) && hasOpenChange(QStringLiteral("orderStatus"), order))
            return m_intent.value(key).status;
        if (const StoreOrder *known = const_cast<Day *>(this)->storeOrder(key); known && m_created.values().contains(key))
            return known->status;
        if (const StoreOrder *known = const_cast<Day *>(this)->storeOrder(key); known && known->key.isEmpty())
            return known->status;
        if (order.startsWith(QStringLiteral("local-")) && !m_created.contains(order) && m_changes.contains(order)
            && isQueued(m_changes.value(order)))
            return QStringLiteral("Pending");
        return std::nullopt;
    }

    // Orders the cashier may step: live as shown.
    QStringList steppable() const
    {
        QStringList list;
        for (const StoreOrder &order : m_store) {
            const auto status = shown(order.id);
            if (status && isLive(*status))
                list.append(order.id);
        }
        for (const QString &id : m_queueOrder) {
            const Change &change = m_changes[id];
            if (change.kind != QStringLiteral("counterOrder") || m_created.contains(id))
                continue;
            const auto status = shown(id);
            if (status && isLive(*status))
                list.append(id);
        }
        return list;
    }

    // Presses -------------------------------------------------------------------------------------------

    enum class Outcome { New, Fold, Cancel, Nothing };

    static QString outcomeText(Outcome outcome, const QString &into)
    {
        switch (outcome) {
        case Outcome::New:
            return QStringLiteral("a new change");
        case Outcome::Fold:
            return QStringLiteral("the change folded into %1").arg(into);
        case Outcome::Cancel:
            return QStringLiteral("nothing queued, %1 cancelled").arg(into);
        case Outcome::Nothing:
            return QStringLiteral("nothing queued");
        }
        return {};
    }

    // The last change of `kind` waiting for `target` in the queue's order (the dish or the order).
    Change *lastQueued(const QString &kind, const QString &target)
    {
        for (qsizetype i = m_queueOrder.size() - 1; i >= 0; --i) {
            Change &change = m_changes[m_queueOrder.at(i)];
            if (change.kind != kind || !isQueued(change))
                continue;
            if (kind == QStringLiteral("orderStatus") ? serverIdOf(change.order) == serverIdOf(target)
                                                       : change.order == target)
                return &change;
        }
        return nullptr;
    }

    int queuedCount(const QString &kind, const QString &target) const
    {
        return int(std::count_if(m_changes.cbegin(), m_changes.cend(), [&](const Change &change) {
            return change.kind == kind && isQueued(change) && change.order == target;
        }));
    }

    // What a step pressed on `order` from `from` to `to` leaves queued, by the queue's rules: the
    // latest step taken back (cancelled or folded while it never went, followed by the undo once it
    // may have reached the store), or folded into the last waiting step of the order, or new.
    Outcome predictStep(const QString &order, const QString &from, const QString &to, QString *into, QString *undoes)
    {
        const QString key = serverIdOf(order);
        const QString latest = m_latest.value(key);
        if (m_changes.contains(latest)) {
            const Change &step = m_changes[latest];
            const int start = stepIndex(step.from);
            const int back = stepIndex(to);
            const bool takesBack = from == step.to && !from.isEmpty()
                                   && (to == step.from || (start >= 0 && start < back && back < stepIndex(step.to)));
            if (isQueued(step) && takesBack) {
                // One that may have reached the store is followed by the undo (unless the undo folds
                // into a later step of the order that waits, a retried one).
                if (step.sent || inFlight(step.id)) {
                    *undoes = step.id;
                } else {
                    *into = step.id;
                    return to == step.from ? Outcome::Cancel : Outcome::Fold;
                }
            }
            // The undo of a step in the problems list (or dropped from it). The store cannot hold the
            // step when no try of it may have reached the store, nor when a look found the order
            // elsewhere than where the step leads: nothing is left to take back, and the cashier's
            // word goes back to what it was before the step. Otherwise the store may hold the step:
            // the undo goes (looked at first, as every step), and the store ends where it leads.
            if ((step.failed || (kUndoFindsDroppedStep && step.dropped)) && takesBack && (!step.sent || step.outrun))
                return Outcome::Nothing;
        }
        if (key.startsWith(QStringLiteral("local-")) && !(m_changes.contains(key) && isQueued(m_changes[key])))
            return Outcome::Nothing;
        if (const Change *last = lastQueued(QStringLiteral("orderStatus"), order); last && !last->sent && !inFlight(last->id)) {
            *into = last->id;
            undoes->clear();
            return Outcome::Fold;
        }
        return Outcome::New;
    }

    bool expect(const QString &what, Outcome outcome, const QString &into, const QString &id)
    {
        const bool fine = outcome == Outcome::New      ? !id.isEmpty() && !m_changes.contains(id)
                          : outcome == Outcome::Fold ? id == into
                                                     : id.isEmpty();
        if (!fine)
            fault(Check::Press, QStringLiteral("%1 left %2; by the rules it leaves %3")
                                    .arg(what, id.isEmpty() ? QStringLiteral("nothing queued")
                                                            : m_changes.contains(id) ? QStringLiteral("it in %1").arg(id)
                                                                                     : QStringLiteral("the new change %1").arg(id),
                                         outcomeText(outcome, into)));
        return fine;
    }

    void makeStep(const QString &order, const QString &from, const QString &to, bool undo, int since)
    {
        const QString key = serverIdOf(order);
        QString into;
        QString undoes;
        const Outcome outcome = predictStep(order, from, to, &into, &undoes);
        const bool hadIntent = m_intent.contains(key);
        const Intent before = m_intent.value(key);
        const bool waiting = hasOpenChange(QStringLiteral("orderStatus"), order);
        const QString id = outbox()->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"), statusPath(key),
                                         QJsonObject{{QStringLiteral("status"), to}}.toVariantMap(),
                                         QJsonObject{{QStringLiteral("from"), from}}.toVariantMap());
        m_lastMade = id;
        m_trace.append(QStringLiteral("    %1 %2: %3 -> %4 = %5")
                           .arg(undo ? QStringLiteral("undo of") : QStringLiteral("step"), order, from, to,
                                id.isEmpty() ? QStringLiteral("nothing queued") : id));
        if (!expect(QStringLiteral("the step %1 -> %2 of %3").arg(from, to, order), outcome, into, id))
            return;
        // What the cashier saw was the cashier's own word while an earlier change of the order waited:
        // the word goes back to that one.
        if (waiting && hadIntent)
            since = qMin(since, before.at);
        switch (outcome) {
        case Outcome::New: {
            Change change{id, QStringLiteral("orderStatus"), order, from, to};
            change.undoes = undoes;
            change.since = since;
            change.madeAt = m_at;
            change.madeTime = m_clock;
            change.hadIntent = hadIntent;
            change.intentBefore = before.status;
            change.intentBeforeAt = before.at;
            m_changes.insert(id, change);
            m_queueOrder.append(id);
            m_latest.insert(key, id);
            m_intent[key] = {to, since};
            break;
        }
        case Outcome::Fold: {
            Change &change = m_changes[into];
            change.to = to;
            since = qMin(since, change.since);
            m_latest.insert(key, into);
            m_intent[key] = {to, since};
            break;
        }
        case Outcome::Cancel: {
            // The two cancel each other: the cashier's word is as it was before that step, or the
            // word of a step of the order tried again since it was made (it still waits, and goes).
            Change &gone = m_changes[into];
            gone.withdrawn = true;
            if (m_changes.contains(gone.undoes) && isQueued(m_changes[gone.undoes]))
                m_latest.insert(key, gone.undoes);
            else
                m_latest.remove(key);
            const Change *retried = nullptr;
            for (const Change &other : std::as_const(m_changes)) {
                if (other.kind == QStringLiteral("orderStatus") && isQueued(other) && serverIdOf(other.order) == key
                    && other.retriedAt >= gone.madeAt && (!retried || other.retriedAt > retried->retriedAt))
                    retried = &other;
            }
            if (retried)
                m_intent[key] = {retried->to, retried->since};
            else if (gone.hadIntent)
                m_intent[key] = {gone.intentBefore, gone.intentBeforeAt};
            else
                m_intent.remove(key);
            break;
        }
        case Outcome::Nothing: {
            // The undo of a step that never reached the store: the cashier's word is as it was before it.
            const QString latest = m_latest.take(key);
            if (m_changes.contains(latest) && m_changes[latest].hadIntent)
                m_intent[key] = {m_changes[latest].intentBefore, m_changes[latest].intentBeforeAt};
            else
                m_intent.remove(key);
            break;
        }
        }
    }

    // A switch of a dish: a waiting switch that never went is folded into (or cancelled when it
    // comes back to what the store holds and nothing else of the dish waits).
    void toggleDish(const QString &dish)
    {
        const bool store = !m_dishesOff.contains(dish);
        const Change *open = lastQueued(QStringLiteral("menuToggle"), dish);
        const bool shownOn = open ? open->to == QStringLiteral("on") : store;
        const bool on = !shownOn;
        QString into;
        Outcome outcome = Outcome::New;
        if (open && !open->sent && !inFlight(open->id)) {
            into = open->id;
            outcome = on == store && queuedCount(QStringLiteral("menuToggle"), dish) == 1 ? Outcome::Cancel : Outcome::Fold;
        }
        const QString id = outbox()->add(QStringLiteral("menuToggle"), QStringLiteral("PATCH"), togglePath(dish),
                                         QJsonObject{{QStringLiteral("available"), on}}.toVariantMap(),
                                         QJsonObject{{QStringLiteral("current"), store}}.toVariantMap());
        m_trace.append(QStringLiteral("    switch %1 %2 = %3").arg(dish, on ? QStringLiteral("on") : QStringLiteral("off"),
                                                                   id.isEmpty() ? QStringLiteral("nothing queued") : id));
        if (!expect(QStringLiteral("switching %1").arg(dish), outcome, into, id))
            return;
        m_dishIntent[dish] = {on ? QStringLiteral("on") : QStringLiteral("off"), m_at};
        if (outcome == Outcome::New) {
            Change change{id, QStringLiteral("menuToggle"), dish, {}, on ? QStringLiteral("on") : QStringLiteral("off")};
            change.current = store;
            change.madeAt = m_at;
            change.madeTime = m_clock;
            m_changes.insert(id, change);
            m_queueOrder.append(id);
        } else if (outcome == Outcome::Fold) {
            m_changes[into].to = on ? QStringLiteral("on") : QStringLiteral("off");
            m_changes[into].current = store;
        } else {
            m_changes[into].withdrawn = true;
        }
    }

    void switchStore()
    {
        const QString target = QStringLiteral("store");
        const Change *open = lastQueued(QStringLiteral("storeOpen"), target);
        const bool on = !(open ? open->to == QStringLiteral("on") : m_isOpen);
        QString into;
        Outcome outcome = Outcome::New;
        if (open && !open->sent && !inFlight(open->id)) {
            into = open->id;
            outcome = Outcome::Fold;
        }
        const QString id = outbox()->add(QStringLiteral("storeOpen"), QStringLiteral("PATCH"), QStringLiteral("/api/store/open"),
                                         QJsonObject{{QStringLiteral("isOpen"), on}}.toVariantMap());
        m_trace.append(QStringLiteral("    open switch %1 = %2").arg(on ? QStringLiteral("on") : QStringLiteral("off"),
                                                                     id.isEmpty() ? QStringLiteral("nothing queued") : id));
        if (!expect(QStringLiteral("the open switch"), outcome, into, id))
            return;
        m_openIntent = {on ? QStringLiteral("on") : QStringLiteral("off"), m_at};
        if (outcome == Outcome::New) {
            Change change{id, QStringLiteral("storeOpen"), target, {}, m_openIntent.status};
            change.madeAt = m_at;
            change.madeTime = m_clock;
            m_changes.insert(id, change);
            m_queueOrder.append(id);
        } else {
            m_changes[into].to = m_openIntent.status;
        }
    }

    void makeCounterOrder(const QString &sale)
    {
        const QString dish = kDishes.at(int(qHash(sale) % kDishes.size()));
        const QJsonObject body{{QStringLiteral("source"), QStringLiteral("counter")},
                               {QStringLiteral("sale"), sale},
                               {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("menuItemId"), dish},
                                                                                {QStringLiteral("quantity"), 1}}}}};
        const QString id = outbox()->add(QStringLiteral("counterOrder"), QStringLiteral("POST"),
                                         QStringLiteral("/api/orders/counter"), body.toVariantMap(), QVariantMap());
        m_trace.append(QStringLiteral("    counter order for %1 = %2").arg(sale, id));
        if (!expect(QStringLiteral("the counter order for %1").arg(sale), Outcome::New, {}, id))
            return;
        Change change{id, QStringLiteral("counterOrder"), id, {}, {}, sale};
        change.madeAt = m_at;
        change.madeTime = m_clock;
        m_changes.insert(id, change);
        m_queueOrder.append(id);
    }

    // The queue's rules for the undo queued behind a step the store did not make.
    static bool leadsOn(const Change &undo, const QString &started)
    {
        const int start = stepIndex(started);
        const int from = stepIndex(undo.from);
        const int target = stepIndex(undo.to);
        if (start < 0 || from < 0 || target < 0)
            return false;
        return target < qMin(start, from) || target > qMax(start, from);
    }

    QList<Change *> undosOf(const Change &step)
    {
        QList<Change *> undos;
        for (const QString &id : std::as_const(m_queueOrder)) {
            Change &undo = m_changes[id];
            if (undo.kind == QStringLiteral("orderStatus") && isQueued(undo) && undo.undoes == step.id && !undo.sent
                && !inFlight(undo.id))
                undos.append(&undo);
        }
        return undos;
    }

    // Refused, or set aside by a look: an undo that only took it back leaves; one that leads on
    // stays, from where the step started.
    void dropUndoOf(const Change &step)
    {
        for (Change *undo : undosOf(step)) {
            if (!leadsOn(*undo, step.from)) {
                undo->withdrawn = true;
                m_leftWith[step.id].append(undo->to);
            } else {
                undo->from = step.from;
                undo->undoes.clear();
            }
        }
    }

    // Not made (busy, not allowed): the step takes in its undos; the two leave together, or the
    // step leads only as far as the last undo did.
    void takeInUndo(Change &step)
    {
        const QList<Change *> undos = undosOf(step);
        if (undos.isEmpty())
            return;
        const QString back = undos.last()->to;
        for (Change *undo : undos)
            undo->withdrawn = true;
        m_trace.append(QStringLiteral("    %1 takes in its undo, back to %2").arg(step.id, back));
        if (back == step.from) {
            step.withdrawn = true;
            return;
        }
        step.to = back;
        m_latest.insert(serverIdOf(step.order), step.id);
    }

    // The problems list's row of `id` (empty when none).
    QVariantMap failedRow(const QString &id) const
    {
        for (const QVariant &value : outbox()->failed()) {
            if (value.toMap().value(QStringLiteral("id")).toString() == id)
                return value.toMap();
        }
        return {};
    }

    // The rows of the queue the cashier sees waiting for permission (they offer a retry and a discard).
    QStringList parkedIds() const
    {
        QStringList ids;
        for (const QVariant &value : outbox()->pending()) {
            if (value.toMap().value(QStringLiteral("parked")).toBool())
                ids.append(value.toMap().value(QStringLiteral("id")).toString());
        }
        return ids;
    }

    // After the cashier's own word to try, a queue with nothing on its way and a change free to go
    // tries it now, whatever wait ran; after a change is let go, what waited behind it goes now,
    // unless the store's own Retry-After wait still holds (it does until the queue's next request).
    void checkGoesNow(const QString &what, bool storeWaitHolds = false)
    {
        settleEvents();
        if (!signedIn() || queueOnItsWay() || !anyFreeToGo())
            return;
        const qint64 until = storeWaitHolds && m_queueWaits ? qMax(m_clock, m_retryAfterUntil) : m_clock;
        if (!m_sendTimer->isActive() || m_sendNote.due != until)
            fault(Check::WakeUp, QStringLiteral("after %1 the queue waits until %2 ms, not %3 ms")
                                     .arg(what)
                                     .arg(m_sendTimer->isActive() ? m_sendNote.due : -1)
                                     .arg(until));
    }

    template<typename Pred>
    QStringList failedIds(Pred pred) const
    {
        QStringList ids;
        for (const QVariant &value : outbox()->failed()) {
            const QVariantMap op = value.toMap();
            if (pred(op))
                ids.append(op.value(QStringLiteral("id")).toString());
        }
        return ids;
    }

    void apply(const Event &event)
    {
        m_trace.append(QStringLiteral("%1. %2 (%3)").arg(m_at).arg(QString::fromLatin1(kindName(event.kind))).arg(event.pick));
        const quint32 pick = event.pick;
        // The cashier works on signed in; the store and the line go on either way.
        const bool cashier = (event.kind >= Kind::Step && event.kind <= Kind::Remake) || event.kind == Kind::SyncNow
                             || event.kind == Kind::Hold;
        // What may start the queue's back-off anew (the cashier's word): the next failed try may be
        // counted as a first one.
        if (event.kind != Kind::Deliver && event.kind != Kind::Land && event.kind != Kind::FireSend)
            m_runLeast = 0;
        if (cashier && !signedIn())
            return;
        switch (event.kind) {
        case Kind::Deliver:
            deliver(pick);
            break;
        case Kind::Land:
            landOne(pick);
            break;
        case Kind::FireSend:
            fireSend();
            break;
        case Kind::FireRights:
            fireRights();
            break;
        case Kind::Poll:
            if (signedIn()) {
                m_polling = true;
                // The board's read, at times with a query (the store answers it as the same list).
                m_session->poll(pick % 3 ? QStringLiteral("/api/orders")
                                         : QStringLiteral("/api/orders?status=live&since=%1").arg(pick % 1000),
                                quint64(0), [](const Session::Result &) {});
                m_polling = false;
            }
            break;
        case Kind::OtherStep:
        case Kind::OtherBack:
        case Kind::OtherCancel:
        case Kind::OtherComplete: {
            if (m_store.isEmpty())
                break;
            StoreOrder &order = m_store[int(pick % m_store.size())];
            const QString before = order.status;
            const int i = stepIndex(order.status);
            if (event.kind == Kind::OtherStep && isLive(order.status))
                order.status = kSteps.at(i + 1);
            else if (event.kind == Kind::OtherBack && i >= 1)
                order.status = kSteps.at(i - 1);
            else if (event.kind == Kind::OtherCancel && isLive(order.status))
                order.status = kCancelledStatus;
            else if (event.kind == Kind::OtherComplete && isLive(order.status))
                order.status = kSteps.last();
            if (order.status != before) {
                if (order.status == kSteps.last())
                    m_everCompleted.insert(order.id);
                m_otherTouched[order.id] = m_at;
                m_trace.append(QStringLiteral("    the other PC: %1 %2 -> %3").arg(order.id, before, order.status));
            }
            break;
        }
        case Kind::OtherDish: {
            if (pick % 4 == 3) {
                m_isOpen = !m_isOpen;
                m_otherTouched[QStringLiteral("store")] = m_at;
                break;
            }
            const QString dish = kDishes.at(int(pick % kDishes.size()));
            if (!m_dishesOff.remove(dish))
                m_dishesOff.insert(dish);
            m_otherTouched[dish] = m_at;
            break;
        }
        case Kind::OtherOnMine: {
            // Another PC moves what a change of this PC (queued, in the problems list, or just made)
            // is about: an order to where the step starts, where it leads, past it, before its start
            // or to cancelled; a dish or the store the other way.
            QStringList mine;
            for (const QString &id : std::as_const(m_queueOrder)) {
                const Change &change = m_changes[id];
                if (change.kind != QStringLiteral("counterOrder") && (isQueued(change) || change.failed))
                    mine.append(id);
            }
            // Half the time a change tried again whose answer is still to come or to be looked at.
            QStringList retried;
            for (const QString &id : std::as_const(mine)) {
                if (isQueued(m_changes[id]) && (m_changes[id].recheck || m_changes[id].made))
                    retried.append(id);
            }
            if (!retried.isEmpty() && (pick >> 20) % 2 == 0)
                mine = retried;
            if (mine.isEmpty())
                break;
            const Change &change = m_changes[mine.at(int(pick % mine.size()))];
            if (change.kind == QStringLiteral("menuToggle")) {
                if (!m_dishesOff.remove(change.order))
                    m_dishesOff.insert(change.order);
                m_otherTouched[change.order] = m_at;
                m_trace.append(QStringLiteral("    the other PC switches %1 %2").arg(change.order, m_dishesOff.contains(change.order) ? "off" : "on"));
                break;
            }
            if (change.kind == QStringLiteral("storeOpen")) {
                m_isOpen = !m_isOpen;
                m_otherTouched[QStringLiteral("store")] = m_at;
                m_trace.append(QStringLiteral("    the other PC switches the store %1").arg(m_isOpen ? "on" : "off"));
                break;
            }
            StoreOrder *order = storeOrder(serverIdOf(change.order));
            if (!order)
                break;
            const int from = stepIndex(change.from);
            const int to = stepIndex(change.to);
            QString status;
            switch ((pick >> 8) % 5) {
            case 0:
                status = change.from;
                break;
            case 1:
                status = change.to;
                break;
            case 2:
                status = to >= 0 && to + 1 < kSteps.size() ? kSteps.at(to + 1) : QString();
                break;
            case 3:
                status = from >= 1 ? kSteps.at(from - 1) : QString();
                break;
            default:
                status = (pick >> 12) % 3 == 0 ? kCancelledStatus : QString();
            }
            if (status.isEmpty() || (!kSteps.contains(status) && status != kCancelledStatus) || status == order->status)
                break;
            m_trace.append(QStringLiteral("    the other PC: %1 %2 -> %3").arg(order->id, order->status, status));
            order->status = status;
            if (status == kSteps.last())
                m_everCompleted.insert(order->id);
            m_otherTouched[order->id] = m_at;
            break;
        }
        case Kind::RestartMidway:
            // Once the queue's next change went out, before its answer; or right after the queue took
            // its next answer that leaves nothing of it on its way (a change's, or a look's or a search's
            // that made, set aside or let wait the change it judged), before anything else is saved.
            if (signedIn()) {
                m_restartOnWrite = true;
                m_restartOnAnswer = pick % 2 == 1;
            }
            break;
        case Kind::OtherNewOrder:
            ++m_numbers;
            m_store.append({newOrderId(pick * 2654435761u + m_seed), QStringLiteral("Pending"), m_numbers, {}, {},
                            phoneOf(m_numbers)});
            break;
        case Kind::Step: {
            const QStringList orders = steppable();
            if (orders.isEmpty())
                break;
            const QString order = orders.at(int(pick % orders.size()));
            const QString from = *shown(order);
            const QString to = kSteps.at(stepIndex(from) + 1);
            m_lastStep = {order, from, to, m_at};
            makeStep(order, from, to, false, m_at);
            m_undone = false;
            break;
        }
        case Kind::Undo:
            // The undo bar offers the last step the cashier made.
            if (m_lastStep.order.isEmpty() || m_undone)
                break;
            makeStep(m_lastStep.order, m_lastStep.to, m_lastStep.from, true, m_lastStep.at);
            m_undone = true;
            break;
        case Kind::Cancel: {
            const QStringList orders = steppable();
            if (orders.isEmpty())
                break;
            const QString order = orders.at(int(pick % orders.size()));
            makeStep(order, *shown(order), kCancelledStatus, false, m_at);
            m_lastStep = {};
            break;
        }
        case Kind::Toggle:
            if (!m_kitchen)
                toggleDish(kDishes.at(int(pick % kDishes.size())));
            break;
        case Kind::OpenSwitch:
            if (!m_kitchen)
                switchStore();
            break;
        case Kind::Counter:
            if (!m_kitchen)
                makeCounterOrder(QStringLiteral("sale-%1").arg(++m_sales));
            break;
        case Kind::Retry: {
            const QStringList ids = failedIds([](const QVariantMap &) { return true; }) + parkedIds();
            if (ids.isEmpty())
                break;
            m_retryAfterUntil = 0; // the cashier's own try goes now
            m_queueWaits = false;
            const QString id = ids.at(int(pick % ids.size()));
            if (!m_held.contains(id))
                m_runLeast = m_runMost = 0;
            outbox()->retry(id);
            if (m_changes.contains(id) && isQueued(m_changes.value(id))) {
                // Waiting for permission, it is tried again where it stands; refused again, it waits again.
                Change &change = m_changes[id];
                change.parked = false;
                change.searchParked = false;
                change.lookParked = false;
                // (the looks refused from here on are counted anew)
                m_refusedLooks = 0;
                m_refusedLookSteps.clear();
                checkGoesNow(QStringLiteral("the retry of %1").arg(id));
                break;
            }
            // The ticket holds it to make it anew: it stays where it is.
            if (m_held.contains(id))
                break;
            m_refusedLooks = 0;
            m_refusedLookSteps.clear();
            if (!m_changes.contains(id))
                break;
            Change &change = m_changes[id];
            change.failed = false;
            change.serverErrors = 0;
            m_unreadLooks.remove(id); // (tried again, its looks are counted afresh)
            // A step tried again after a try of it went out: the store may answer its key from its
            // record of that try, whatever became of the order since, so its answer is checked
            // against the order.
            if (change.sent
                && ((change.kind == QStringLiteral("orderStatus") && kSteps.contains(change.to) && !change.from.isEmpty())
                    || change.kind == QStringLiteral("menuToggle") || change.kind == QStringLiteral("storeOpen")))
                change.recheck = true;
            m_queueOrder.removeAll(id);
            m_queueOrder.append(id);
            // Tried again, a step is the cashier's last word on its order, a switch on its dish or
            // on the store (it goes after any switch made since it was refused). A step the store
            // made under its key already changes nothing when it goes again: the word stays with
            // what the cashier asked after it. A switch so made is made only where a look shows the
            // store holding it, and goes back to the problems list otherwise: the cashier's word is
            // the switch either way.
            change.retriedAt = m_at;
            if (change.kind == QStringLiteral("orderStatus") && !m_applied.contains(id))
                m_intent[serverIdOf(change.order)] = {change.to, change.since};
            else if (change.kind == QStringLiteral("menuToggle"))
                m_dishIntent[change.order] = {change.to, m_at};
            else if (change.kind == QStringLiteral("storeOpen"))
                m_openIntent = {change.to, m_at};
            break;
        }
        case Kind::Discard: {
            const QStringList ids = failedIds([](const QVariantMap &) { return true; }) + parkedIds();
            if (ids.isEmpty())
                break;
            const QString id = ids.at(int(pick % ids.size()));
            outbox()->discard(id);
            m_held.remove(id);
            if (m_changes.contains(id) && isQueued(m_changes.value(id))) {
                // A change that waits for permission is dropped with what hangs on it: the steps of a
                // counter order that never reached the store; what waited behind it may go at once.
                const Change dropped = m_changes.value(id);
                for (Change &change : m_changes) {
                    if (change.id == id || (dropped.kind == QStringLiteral("counterOrder") && change.order == id
                                            && isQueued(change)))
                        change.withdrawn = true;
                }
                m_changes[id].dropped = m_latest.value(serverIdOf(dropped.order)) == id;
                // A later change of the order taken back no longer goes back to the dropped one's word.
                for (Change &later : m_changes) {
                    if (later.kind == dropped.kind && serverIdOf(later.order) == serverIdOf(dropped.order)
                        && isQueued(later) && later.hadIntent && later.intentBefore == dropped.to
                        && later.intentBeforeAt == dropped.since)
                        later.hadIntent = false;
                }
                if (dropped.kind == QStringLiteral("counterOrder"))
                    m_intent.remove(id);
                else if (dropped.kind == QStringLiteral("orderStatus")
                         && !hasOpenChange(QStringLiteral("orderStatus"), dropped.order))
                    m_intent.remove(serverIdOf(dropped.order));
                else if (dropped.kind == QStringLiteral("menuToggle"))
                    m_dishIntent.remove(dropped.order);
                else if (dropped.kind == QStringLiteral("storeOpen"))
                    m_openIntent = {};
                checkGoesNow(QStringLiteral("the discard of %1").arg(id), true);
                break;
            }
            if (m_changes.contains(id)) {
                m_changes[id].withdrawn = true;
                m_changes[id].failed = false;
                m_changes[id].dropped = m_latest.value(serverIdOf(m_changes[id].order)) == id;
                // A later change of the order no longer goes back to the dropped one's word when it is
                // taken back: the store's word stands then.
                for (Change &later : m_changes) {
                    if (later.kind == m_changes[id].kind && serverIdOf(later.order) == serverIdOf(m_changes[id].order)
                        && isQueued(later) && later.hadIntent && later.intentBefore == m_changes[id].to
                        && later.intentBeforeAt == m_changes[id].since)
                        later.hadIntent = false;
                }
                // The cashier lets the step go: the store's word stands (unless a later word waits).
                const QString order = serverIdOf(m_changes[id].order);
                if (m_changes[id].kind == QStringLiteral("orderStatus")
                    && !hasOpenChange(QStringLiteral("orderStatus"), m_changes[id].order))
                    m_intent.remove(order);
                else if (m_changes[id].kind == QStringLiteral("menuToggle"))
                    m_dishIntent.remove(m_changes[id].order);
                else if (m_changes[id].kind == QStringLiteral("storeOpen"))
                    m_openIntent = {};
            }
            break;
        }
        case Kind::Remake: {
            // The counter's ticket takes a refused order back and sends it again as a new one.
            const QString id = takeRefusedSale(pick);
            if (id.isEmpty())
                break;
            const QString sale = m_changes.value(id).sale;
            outbox()->discard(id);
            m_held.remove(id);
            if (m_changes.contains(id)) {
                m_changes[id].withdrawn = true;
                m_changes[id].failed = false;
            }
            makeCounterOrder(sale);
            break;
        }
        case Kind::Restart:
            restart();
            break;
        case Kind::SignOut:
            if (!signedIn() || !m_signOuts)
                break;
            m_session->logout();
            m_errorSaid.clear(); // (the cashier's own sign-out says nothing)
            signedOut();
            forgetDropped();
            break;
        case Kind::SignIn:
            signIn();
            break;
        case Kind::TakeRights:
            if (m_kitchen)
                m_rights = pick % 2 ? QStringList{QStringLiteral("kitchen")} : QStringList{QStringLiteral("menu.availability")};
            else
                m_rights = pick % 2 ? QStringList{QStringLiteral("orders"), QStringLiteral("orders.history")}
                                    : QStringList{QStringLiteral("menu.availability")};
            // Or none at all: the profile names no right.
            if (pick % 5 == 4)
                m_rights.clear();
            // The owner's account is made a custom role for a while.
            if (m_owner)
                m_role = QStringLiteral("custom");
            break;
        case Kind::GiveRights:
            // The owner's account again lets everything go, whatever rights its profile still names.
            if (m_owner)
                m_role = QStringLiteral("owner");
            if (!m_owner || pick % 2)
                m_rights = m_fullRights;
            break;
        case Kind::RenameRole: {
            const QString usual = m_kitchen ? QStringLiteral("kitchen") : m_owner ? QStringLiteral("owner") : QStringLiteral("cashier");
            m_role = m_role == usual ? QStringLiteral("custom") : usual;
            break;
        }
        case Kind::ListsBreak:
            m_listsBroken = !m_listsBroken;
            break;
        case Kind::FireSession: {
            // The session reads its profile every few minutes and the store map every minute.
            QTimer *timer = pick % 2 ? m_meTimer : m_storeTimer;
            TimerNote &note = pick % 2 ? m_meNote : m_storeNote;
            if (!m_session || !timer->isActive())
                break;
            m_clock = qMax(m_clock, note.due);
            note.due = m_clock + timer->interval();
            m_trace.append(QStringLiteral("    now %1 ms").arg(m_clock));
            if (pick % 2)
                m_session->refreshMe();
            else
                m_session->refreshStore();
            break;
        }
        case Kind::SyncNow:
            // The cashier's own try: any wait ends, what may go goes now.
            m_retryAfterUntil = 0;
            m_queueWaits = false;
            m_runLeast = m_runMost = 0;
            outbox()->syncNow();
            checkGoesNow(QStringLiteral("\"sync now\""));
            break;
        case Kind::Hold: {
            // The ticket takes a refused counter order back, to make it anew, and is left open.
            const QString id = takeRefusedSale(pick);
            if (!id.isEmpty())
                m_held.insert(id);
            break;
        }
        case Kind::Wait:
            // Time passes with nothing to do: a request on its way may be 8 s without an answer.
            m_clock += 1000 + qint64(pick % 9000);
            m_trace.append(QStringLiteral("    now %1 ms").arg(m_clock));
            break;
        case Kind::TakeForGood: {
            if (m_kitchen)
                break;
            const QString right = pick % 2 ? QStringLiteral("pos") : QStringLiteral("orders.history");
            m_fullRights.removeAll(right);
            m_rights.removeAll(right);
            m_trace.append(QStringLiteral("    %1 is taken for good").arg(right));
            break;
        }
        }
    }

    void restart()
    {
        // A program that starts knows nothing of the last one's waits, nor of the steps its
        // cashier dropped (the queue keeps those for their undo while it runs).
        m_retryAfterUntil = 0;
        m_queueWaits = false;
        m_setAside = SetAside::No;
        m_held.clear();
        m_restartOnWrite = false;
        m_restartOnAnswer = false;
        m_restartDue = false;
        m_unreadLooks.clear(); // (a program that starts counts its looks afresh)
        forgetDropped();
        // A program that ends signed in starts again with that sign-in (its token kept).
        const bool wasSignedIn = signedIn();
        stopSession();
        startSession();
        if (wasSignedIn && m_session->state() == Session::LoggedOut)
            fault(Check::SignedOut, QStringLiteral("the program started again signed out; it ended signed in"));
    }

    void signedOut()
    {
        ++m_sessions;
        m_held.clear();
        m_unreadLooks.clear();
        m_signedIn = false;
        m_signOutDue = false;
        unparkAll();
        m_roleSeen.clear();
        m_rightsSeen.clear();
        m_readsFailing = false;
        m_retryAfterUntil = 0;
        m_queueWaits = false;
        m_runLeast = m_runMost = 0; // (the queue opens afresh at the next sign-in)
        m_profileKept = false;
        m_restoreUnsaved = false;
        m_setAside = SetAside::No;
        m_look = {};
        m_storeMap = m_storeCache.value_or(QVariantMap()); // the kept copy, at the next sign-in
        m_signingIn = false;
        m_expectSignIn = false;
    }

    // The cashier signs in: the sign-in and then the profile read travel like any request (calm);
    // the session is signed in when the profile's answer comes.
    void signIn()
    {
        if (!m_session || signedIn() || m_session->state() != Session::LoggedOut)
            return;
        m_signingIn = true;
        m_expectSignIn = true;
        // Whatever ended the last sign-in (or the restored one that never came up) is done with.
        m_signOutDue = false;
        m_errorSaid.clear(); // (a new sign-in starts with nothing said)
        m_profileKept = false;
        m_session->loginStaff(QStringLiteral("model"), QStringLiteral("amina"), QStringLiteral("secret-1"));
    }

    // What the queue says happened --------------------------------------------------------------------

    void onDone(const QString &id, const QString &kind)
    {
        m_trace.append(QStringLiteral("    done %1").arg(id));
        ++m_signals;
        // A change made: the next change goes after a pause, and the next back-off starts afresh.
        m_leftQueue = true;
        m_runLeast = m_runMost = 0;
        if (m_setAside == SetAside::No)
            m_setAside = SetAside::Now;
        if (kind == QStringLiteral("storeOpen"))
            m_openLeft = id;
        if (!m_changes.contains(id))
            return;
        Change &change = m_changes[id];
        change.done = true;
        if (kind == QStringLiteral("orderStatus")) {
            // A step of the order made at the store (the undo of a step set aside, or any later step):
            // a step of that order set aside after a try of it went out leaves the problems list (tried
            // again, its key would be answered from the store's record of that try).
            for (Change &other : m_changes) {
                if (other.id != id && other.kind == kind && other.failed && other.judged && other.sent
                    && serverIdOf(other.order) == serverIdOf(change.order)) {
                    m_trace.append(QStringLiteral("    %1 leaves the problems list").arg(other.id));
                    other.failed = false;
                    other.withdrawn = true;
                    m_held.remove(other.id);
                }
            }
        }
        // A step tried again after a try of it went out, which the store made under its key (perhaps at
        // that try, whatever became of the order since), is made only where its order stands where it
        // leads (or past it, for a step forward): as the look it is reported made on found the store, or
        // as the store holds it now when no look came before.
        if (change.recheck && m_applied.contains(id) && kind != QStringLiteral("orderStatus")) {
            // So is a switch, and only on a look that read the store right before: where the store held
            // the dish (or the store) when that look reached it (a copy the session kept of an earlier
            // read, answered for a look that got no answer, is no look).
            const QString target = kind == QStringLiteral("menuToggle") ? change.order : QStringLiteral("store");
            const bool looked = m_switchSeen.valid;
            const QString at = looked ? m_switchSeen.truth.value(target) : QString();
            if (at != change.to)
                fault(Check::ReportedMade, QStringLiteral("the retry of %1 (%2 %3) is reported as made; %4")
                                               .arg(id, target, change.to,
                                                    looked ? QStringLiteral("the look before it found it %1").arg(at)
                                                           : QStringLiteral("no look read the store right before it")));
        } else if (change.recheck && m_applied.contains(id)) {
            const QString order = serverIdOf(change.order);
            const StoreOrder *now = storeOrder(order);
            const bool looked = m_look.statusOf(order).has_value();
            const QString at = looked ? m_look.truth.value(order) : now ? now->status : QString();
            const bool forward = stepIndex(change.to) > stepIndex(change.from);
            if (at != change.to && !(forward && stepIndex(at) > stepIndex(change.to)))
                fault(Check::ReportedMade, QStringLiteral("the retry of %1 (%2 -> %3) is reported as made; %4 the order at %5")
                                               .arg(id, change.from, change.to,
                                                    looked ? QStringLiteral("the look before it found")
                                                           : QStringLiteral("with no look before it, the store holds"),
                                                    at));
        }
        if (m_applied.contains(id))
            return;
        if (kind == QStringLiteral("orderStatus")) {
            // The look found the order already where the cashier meant it, by another hand, or past
            // it after a try that may have landed (its answer lost): nothing was lost.
            const QString order = serverIdOf(change.order);
            const QString status = m_look.truth.value(order);
            if (m_look.statusOf(order) && status == change.to)
                return;
            const bool forward = stepIndex(change.to) > stepIndex(change.from);
            if (m_look.statusOf(order) && forward && change.sent && stepIndex(status) > stepIndex(change.to))
                return;
        }
        fault(Check::ReportedMade, QStringLiteral("%1 %2 is reported as made, but the store never applied it").arg(kind, id));
    }

    void onFailed(const QString &id, const QString &error)
    {
        m_trace.append(QStringLiteral("    refused %1: %2").arg(id, error));
        ++m_signals;
        const Seen look = seenBy(error);
        const bool lookReason = look != Seen::None;
        if (lookReason && m_setAside == SetAside::No)
            m_setAside = SetAside::Now;
        if (lookReason) {
            // Set aside, the changes behind it go on at once, the back-off started afresh.
            m_leftQueue = true;
            m_runLeast = m_runMost = 0;
        }
        if (!m_changes.contains(id))
            return;
        Change &change = m_changes[id];
        if (change.kind == QStringLiteral("storeOpen"))
            m_openLeft = id;
        const int answered = m_lastAnswer.value(id);
        // The queue's rules: a step set aside by a look, or refused by the store, takes along the
        // undo queued behind it (not one set aside unread after a try that may have landed); one
        // refused after server errors keeps it.
        if (lookReason) {
            if (!change.sent || look != Seen::Unread)
                dropUndoOf(change);
        } else if (answered < 500 && !m_lastTryWasSent.value(id)) {
            // Refused, and no earlier try may have reached the store.
            change.sent = false;
            dropUndoOf(change);
        }
        change.failed = true;
        change.judged = lookReason;
        change.outrun = lookReason && look != Seen::Unread;
        change.reason = error;
        if (change.kind == QStringLiteral("counterOrder")) {
            // The steps queued for a refused counter order go with it (its row stands for them).
            for (Change &step : m_changes) {
                if (step.order == id && step.kind == QStringLiteral("orderStatus") && isQueued(step))
                    step.withdrawn = true;
            }
            m_intent.remove(id);
        }
        if (!lookReason) {
            if (answered >= 500) {
                if (error != kServerError)
                    fault(Check::UntrueRefusal, QStringLiteral("%1 is listed after server errors as \"%2\"").arg(id, error));
                else if (change.serverErrors != kRefusedAtServerErrors)
                    fault(Check::ServerErrors, QStringLiteral("%1 is refused after %2 server errors")
                                                   .arg(id)
                                                   .arg(change.serverErrors));
                else if (!failedRow(id).value(QStringLiteral("sent")).toBool())
                    fault(Check::UntrueRefusal, QStringLiteral("%1, refused after server errors, is listed as never sent").arg(id));
                return;
            }
            // A try that went out before the refused one may have been made, or may still be on its
            // way (sent by the program's run before a restart): the row says so, and only then.
            const bool rowSent = failedRow(id).value(QStringLiteral("sent")).toBool();
            if (rowSent != m_lastTryWasSent.value(id))
                fault(Check::UntrueRefusal, QStringLiteral("%1 is listed as refused %2 a mark that a try of it went out before; "
                                                           "an earlier try %3")
                                                .arg(id, rowSent ? QStringLiteral("with") : QStringLiteral("without"),
                                                     m_lastTryWasSent.value(id) ? QStringLiteral("went out")
                                                                                : QStringLiteral("never went out")));
            if (m_applied.contains(id) && !rowSent)
                fault(Check::RefusedButApplied, QStringLiteral("%1, which the store applied, is listed as refused: %2").arg(id, error));
            // The store's own refusal, in its words (in the answer that came back: a try that
            // reached the store later may have met another refusal).
            const QString said = m_lastBody.value(id);
            const QString message = QJsonDocument::fromJson(said.toUtf8()).object().value(QStringLiteral("message")).toString();
            if (answered == 0 || error != (message.isEmpty() ? kServerError : message))
                fault(Check::UntrueRefusal, QStringLiteral("%1 is listed as refused with \"%2\", which the store never said (its "
                                                           "last answer to it: %3)")
                                                .arg(id, error)
                                                .arg(answered));
            return;
        }
        // Set aside by a look: its row says so, and says that a try of it went out exactly when one
        // did (in its marks and in its sentence).
        const QVariantMap row = failedRow(id);
        const bool rowSent = row.value(QStringLiteral("sent")).toBool();
        const bool saysSent = error.contains(QStringLiteral(" was sent, but"));
        if (!row.value(QStringLiteral("judged")).toBool() || rowSent != change.sent || saysSent != change.sent)
            fault(Check::UntrueSetAside,
                  QStringLiteral("%1 is set aside with the marks %2 and \"%3\"; a try of it %4")
                      .arg(id, QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(row)).toJson(QJsonDocument::Compact)),
                           error, change.sent ? QStringLiteral("went out") : QStringLiteral("never went out")));
        if (change.kind != QStringLiteral("orderStatus")) {
            // A switch is looked at only once the store answered it made: the look found the store
            // holding it the other way, or could not read it.
            const QString target = change.kind == QStringLiteral("menuToggle") ? change.order : QStringLiteral("store");
            const bool truthful = change.made
                                  && (look == Seen::Elsewhere ? m_switchSeen.valid && m_switchSeen.truth.value(target) != change.to
                                      : look == Seen::Unread  ? m_failedReadAt >= change.madeAt
                                                              : false);
            if (!truthful)
                fault(Check::UntrueSetAside, QStringLiteral("the switch %1 of %2 is set aside with \"%3\"; the look found %4")
                                                 .arg(change.to, target, error,
                                                      m_switchSeen.valid ? m_switchSeen.truth.value(target) : QStringLiteral("nothing")));
            return;
        }
        // What the store held when the look (or search) reached it says so.
        const QString order = serverIdOf(change.order);
        const std::optional<QString> seen = m_look.statusOf(order);
        const QString status = m_look.truth.value(order);
        bool truthful = false;
        // A step the store made under its key is set aside only as standing elsewhere, or as one whose
        // order the look could not find or read.
        if (change.made != (look == Seen::Elsewhere) && !(change.made && (look == Seen::Unread || look == Seen::NotListed)))
            truthful = false;
        else if (look == Seen::Unread)
            truthful = m_failedReadAt >= change.madeAt;
        else if (look == Seen::Elsewhere)
            truthful = seen && status != change.to
                       && !(stepIndex(change.to) > stepIndex(change.from) && stepIndex(status) > stepIndex(change.to));
        else if (change.made)
            truthful = !seen && searchRefusedFor(order) && !isLive(status);
        else if (!seen && searchRefusedFor(order))
            truthful = (look == Seen::MovedOn || look == Seen::NotListed) && !isLive(status) && change.from != kSteps.last();
        else if (look == Seen::NotListed)
            truthful = !seen;
        else if (look == Seen::Cancelled)
            truthful = status == kCancelledStatus;
        else if (look == Seen::Completed)
            truthful = status == kSteps.last() && status != change.to;
        else if (look == Seen::TakenBack)
            truthful = isLive(status) && stepIndex(status) < stepIndex(change.from);
        else if (look == Seen::MovedOn)
            truthful = status != change.to && (stepIndex(status) > stepIndex(change.from) || status == kCancelledStatus);
        if (!truthful)
            fault(Check::UntrueSetAside,
                  QStringLiteral("the step %1 -> %2 of %3 is set aside with \"%4\"; the look found it at %5 (the store held %6)")
                      .arg(change.from, change.to, order, error, seen.value_or(QStringLiteral("nothing")), status));
    }

    // The counter's ticket takes one of the refused counter orders back (picked by `pick`); the id
    // of the order when the queue let it, empty otherwise. Only an order the store refused outright
    // may be made anew: not one refused at its eighth server error, nor one a try of which may have
    // reached the store.
    QString takeRefusedSale(quint64 pick)
    {
        const QStringList ids = failedIds([](const QVariantMap &op) {
            return op.value(QStringLiteral("kind")).toString() == QStringLiteral("counterOrder");
        });
        if (ids.isEmpty())
            return {};
        const QString id = ids.at(int(pick % ids.size()));
        const Change refused = m_changes.value(id);
        const bool may = refused.failed && refused.serverErrors < kRefusedAtServerErrors && !refused.sent;
        const bool held = outbox()->hold(id);
        if (held != may)
            fault(Check::Press, QStringLiteral("the ticket %1 the counter order %2 back; by the rules it %3 (%4)")
                                    .arg(held ? QStringLiteral("took") : QStringLiteral("could not take"), id,
                                         may ? QStringLiteral("may") : QStringLiteral("may not"), refused.reason));
        return held ? id : QString();
    }

    // Checks ----------------------------------------------------------------------------------------

    void checkAlways()
    {
        if (!m_session)
            return;
        // What the session says to the cashier is what the model's record says, both ways: nothing
        // after a good answer, the store's words after a refusal that ended the sign-in.
        if (m_session->error() != m_errorSaid)
            fault(Check::SessionError, QStringLiteral("the session says \"%1\"; by the answers it heard it says %2")
                                           .arg(m_session->error(),
                                                m_errorSaid.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("\"%1\"").arg(m_errorSaid)));
        if (m_signedIn && !signedIn()) {
            if (!m_signOutDue)
                fault(Check::SignedOut, QStringLiteral("the cashier was signed out; the store never ended the sign-in"));
            signedOut();
            forgetDropped(); // as at any sign-out
            return;
        }
        if (!m_signedIn && signedIn()) {
            // Signed in by the answer of this program's first read or of the cashier's sign-in, never
            // by a late answer of a sign-in that ended.
            if (!m_expectSignIn)
                fault(Check::EndedAnswer, QStringLiteral("the session signed in though no sign-in of this program was under way"));
            m_signedIn = true;
            m_expectSignIn = false;
            m_signingIn = false;
            m_profileKept = true;
            m_restoreUnsaved = false;
            if (m_roleSeen.isEmpty())
                noteRights(m_roleRead, m_rightsRead);
        }
        if (!signedIn())
            return;
        // The store's own 401 to a request of this sign-in ends it.
        if (m_signOutDue)
            fault(Check::SignedOut, QStringLiteral("the store answered 401 to a request of this sign-in; the session goes on"));
        // A change free to go, nothing of the queue on its way: a try of it is due.
        if (m_session->state() == Session::LoggedIn && !m_sendTimer->isActive() && !queueOnItsWay() && anyFreeToGo())
            fault(Check::Backoff, QStringLiteral("a change may go and nothing of the queue is on its way, but no try is due"));
        if (m_session->offline() != m_offline)
            fault(Check::Offline, QStringLiteral("the session says it is %1; the last answer it heard was %2")
                                      .arg(m_session->offline() ? QStringLiteral("offline") : QStringLiteral("online"),
                                           m_offline ? QStringLiteral("none of the store's") : QStringLiteral("the store's")));
        if (m_session->store() != m_storeMap)
            fault(Check::StoreMap, QStringLiteral("the session shows the store map %1; its newest read says %2")
                                       .arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m_session->store())).toJson(QJsonDocument::Compact)),
                                            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m_storeMap)).toJson(QJsonDocument::Compact))));
        if (m_session->permissions() != m_rightsRead || m_session->role() != m_roleRead)
            fault(Check::SessionRights, QStringLiteral("the session holds the rights %1 (%2); the store's last profile said %3 (%4)")
                                            .arg(m_session->permissions().join(QLatin1Char(',')), m_session->role(),
                                                 m_rightsRead.join(QLatin1Char(',')), m_roleRead));
        QHash<QString, QVariantMap> queued;
        for (const QVariant &value : outbox()->pending())
            queued.insert(value.toMap().value(QStringLiteral("id")).toString(), value.toMap());
        QHash<QString, QVariantMap> failed;
        for (const QVariant &value : outbox()->failed())
            failed.insert(value.toMap().value(QStringLiteral("id")).toString(), value.toMap());
        for (auto it = queued.cbegin(); it != queued.cend(); ++it) {
            if (!m_changes.contains(it.key()))
                fault(Check::QueuedUnexpected, QStringLiteral("%1 is queued; the cashier never made it").arg(it.key()));
        }
        // The queue sends in the order the cashier made the changes (one tried again goes last).
        QStringList order;
        for (const QVariant &value : outbox()->pending())
            order.append(value.toMap().value(QStringLiteral("id")).toString());
        QStringList meant;
        for (const QString &id : std::as_const(m_queueOrder)) {
            if (isQueued(m_changes[id]))
                meant.append(id);
        }
        if (order != meant && std::all_of(order.cbegin(), order.cend(), [&](const QString &id) { return meant.contains(id); })
            && order.size() == meant.size())
            fault(Check::QueuedUnexpected, QStringLiteral("the queue holds %1 in the order %2; they were made %3")
                                               .arg(order.size())
                                               .arg(order.join(QLatin1Char(',')), meant.join(QLatin1Char(','))));
        for (const QString &id : std::as_const(m_queueOrder)) {
            const Change &change = m_changes[id];
            const bool inQueue = queued.contains(id);
            const bool inProblems = failed.contains(id);
            const QString what = QStringLiteral("%1 %2 (%3 -> %4)").arg(change.kind, id, change.from, change.to);
            if (isQueued(change)) {
                if (!inQueue) {
                    fault(Check::LeftSilently, QStringLiteral("%1 left the queue silently").arg(what));
                    return;
                }
                // Where it goes and what it sets there, as the queue lists it and as the cashier meant it.
                const QVariantMap op = queued.value(id);
                const QString path = op.value(QStringLiteral("path")).toString();
                QString target;
                QString meant;
                if (change.kind == QStringLiteral("orderStatus")) {
                    target = op.value(QStringLiteral("orderId")).toString() + QStringLiteral(" -> ")
                             + op.value(QStringLiteral("status")).toString();
                    meant = serverIdOf(change.order) + QStringLiteral(" -> ") + change.to;
                } else if (change.kind == QStringLiteral("menuToggle")) {
                    target = op.value(QStringLiteral("itemId")).toString() + QLatin1Char(' ')
                             + (op.value(QStringLiteral("available")).toBool() ? QStringLiteral("on") : QStringLiteral("off"));
                    meant = change.order + QLatin1Char(' ') + change.to;
                } else if (change.kind == QStringLiteral("storeOpen")) {
                    target = path + QLatin1Char(' ')
                             + (op.value(QStringLiteral("isOpen")).toBool() ? QStringLiteral("on") : QStringLiteral("off"));
                    meant = QStringLiteral("/api/store/open ") + change.to;
                } else {
                    target = path + QLatin1Char(' ') + op.value(QStringLiteral("tempId")).toString();
                    meant = QStringLiteral("/api/orders/counter ") + id;
                }
                if (target != meant) {
                    fault(Check::WrongTarget, QStringLiteral("%1 is queued as %2, not %3").arg(what, target, meant));
                    return;
                }
                if (!checkMarks(what, op, change, true))
                    return;
            } else if (change.failed) {
                if (!inProblems) {
                    fault(inQueue ? Check::QueuedUnexpected : Check::LeftSilently,
                          QStringLiteral("%1, set aside, %2").arg(what, inQueue ? QStringLiteral("is queued again")
                                                                                 : QStringLiteral("left the problems list")));
                    return;
                }
                if (!checkMarks(what, failed.value(id), change, false))
                    return;
            } else if (inQueue || inProblems) {
                fault(Check::QueuedUnexpected, QStringLiteral("%1 is %2; by the rules it left (%3)")
                                                   .arg(what, inQueue ? QStringLiteral("still queued") : QStringLiteral("in the problems list"),
                                                        change.done ? QStringLiteral("made") : QStringLiteral("taken back or dropped")));
                return;
            }
        }
    }

    // The marks the queue shows on a change (sent, waiting for permission; set aside by a look, held
    // by the ticket) against the model's record of it.
    bool checkMarks(const QString &what, const QVariantMap &op, const Change &change, bool queued)
    {
        QStringList wrong;
        const qint64 createdAt = op.value(QStringLiteral("createdAt")).toLongLong();
        if (change.madeTime >= 0 && createdAt != 1767225600000 + change.madeTime)
            wrong.append(QStringLiteral("made at %1 ms, not %2 ms").arg(createdAt - 1767225600000).arg(change.madeTime));
        if (op.value(QStringLiteral("sent")).toBool() != change.sent)
            wrong.append(QStringLiteral("sent %1, not %2").arg(op.value(QStringLiteral("sent")).toBool()).arg(change.sent));
        if (queued) {
            // A look or a search the store refused may have parked it: the model does not know which.
            const bool parked = op.value(QStringLiteral("parked")).toBool();
            const bool maybe = change.searchParked || change.lookParked;
            if (parked != change.parked && !maybe)
                wrong.append(QStringLiteral("waits for permission %1, not %2").arg(parked).arg(change.parked));
        } else {
            if (op.value(QStringLiteral("judged")).toBool() != change.judged)
                wrong.append(QStringLiteral("set aside by a look %1, not %2").arg(op.value(QStringLiteral("judged")).toBool()).arg(change.judged));
            if (op.value(QStringLiteral("held")).toBool() != m_held.contains(change.id))
                wrong.append(QStringLiteral("held by the ticket %1, not %2").arg(op.value(QStringLiteral("held")).toBool()).arg(m_held.contains(change.id)));
        }
        if (wrong.isEmpty())
            return true;
        fault(Check::Marks, QStringLiteral("%1 is marked %2").arg(what, wrong.join(QStringLiteral("; "))));
        return false;
    }

    void endOfDay()
    {
        m_at = int(m_events.size());
        m_event = {Kind::Deliver, 0, 0xfffffffeu};
        m_trace.append(QStringLiteral("end of day: the line is calm, the rights are back"));
        m_calm = true;
        m_rights = m_fullRights;
        bool readRights = false;
        bool retried = false;
        for (int round = 0; round < 300 && m_failure.isEmpty(); ++round) {
            const bool busy = std::any_of(m_trips.cbegin(), m_trips.cend(), [this](const Trip &trip) { return onItsWay(trip); });
            if (m_signingIn && !signedIn()) {
                // The sign-in's own requests come back first: what was on its way from before comes
                // late, into the new sign-in.
                deliver(quint32(std::count_if(m_trips.cbegin(), m_trips.cend(), [this](const Trip &trip) { return onItsWay(trip); })) - 1);
            } else if (!signedIn() && m_session->state() == Session::LoggedOut) {
                signIn();
            } else if (busy) {
                deliver(0);
            } else if (m_sendTimer->isActive()) {
                fireSend();
            } else if (m_rightsTimer->isActive() && !readRights) {
                // (the queue reads the rights again while a change waits for permission: a right
                // gained by that read lets what waits go by itself)
                fireRights();
                readRights = true;
            } else if (!retried && std::any_of(m_changes.cbegin(), m_changes.cend(), [](const Change &change) {
                           return isQueued(change) && (change.parked || change.searchParked || change.lookParked);
                       })) {
                // Rights taken and given back while a change was on its way look unchanged to the
                // read: what still waits for a right (a refused look or search, or its own request)
                // waits until the cashier, told the right is back, tries it again. A step whose search
                // waited for a right taken for good waits no more: it is not tried again here.
                retried = true;
                for (const Change &change : std::as_const(m_changes)) {
                    if (isQueued(change) && (change.parked || change.searchParked || change.lookParked)) {
                        outbox()->retry(change.id);
                        m_runLeast = m_runMost = 0;
                        m_retryAfterUntil = 0;
                        m_queueWaits = false;
                    }
                }
                unparkAll();
            } else {
                break;
            }
            settleEvents();
            if (m_failure.isEmpty())
                checkAlways();
        }
        if (!m_failure.isEmpty())
            return;
        if (!signedIn()) {
            fault(Check::Setup, QStringLiteral("the cashier could not sign in again: %1").arg(m_session->error()));
            return;
        }
        // Every change the cashier meant went, or waits in the problems list with a true reason; a
        // right taken for good holds back only what needs it.
        const bool noCounter = !m_fullRights.contains(QStringLiteral("pos"));
        for (const QVariant &value : outbox()->pending()) {
            const QVariantMap op = value.toMap();
            const bool needsCounter = op.value(QStringLiteral("kind")).toString() == QStringLiteral("counterOrder")
                                      || op.value(QStringLiteral("path")).toString().contains(QStringLiteral("/local-"));
            if (noCounter && needsCounter)
                continue;
            fault(Check::StillQueued, QStringLiteral("%1 %2 is still queued on a calm line with the rights back")
                                          .arg(op.value(QStringLiteral("kind")).toString(), op.value(QStringLiteral("id")).toString()));
            return;
        }
        // After the cashier's last word on an order, a dish or the store, the store holds it there,
        // or the problems list says why not (unless another PC touched it since).
        // The problems list explains it only with the change that carries that very word.
        const auto explained = [&](const QString &kind, const QString &target, const QString &word) {
            return std::any_of(m_changes.cbegin(), m_changes.cend(), [&](const Change &change) {
                // (a step's row stands also for the undos that left with it)
                return change.kind == kind && change.failed
                       && (change.to == word || m_leftWith.value(change.id).contains(word))
                       && (kind == QStringLiteral("orderStatus") ? serverIdOf(change.order) == target : change.order == target);
            });
        };
        for (auto it = m_intent.cbegin(); it != m_intent.cend(); ++it) {
            const QString id = serverIdOf(it.key());
            if (m_otherTouched.value(id, -1) >= it->at)
                continue;
            const StoreOrder *order = storeOrder(id);
            if (!order || order->status == it->status || explained(QStringLiteral("orderStatus"), id, it->status))
                continue; // an order that never reached the store: its own fate is checked
            fault(Check::LeftAt, QStringLiteral("the cashier left %1 at %2; the store holds %3 and the problems list says nothing")
                                     .arg(id, it->status, order->status));
            return;
        }
        for (auto it = m_dishIntent.cbegin(); it != m_dishIntent.cend(); ++it) {
            const QString store = m_dishesOff.contains(it.key()) ? QStringLiteral("off") : QStringLiteral("on");
            if (m_otherTouched.value(it.key(), -1) >= it->at || store == it->status
                || explained(QStringLiteral("menuToggle"), it.key(), it->status))
                continue;
            fault(Check::LeftAt, QStringLiteral("the cashier switched %1 %2; the store holds it %3").arg(it.key(), it->status, store));
            return;
        }
        const QString open = m_isOpen ? QStringLiteral("on") : QStringLiteral("off");
        if (!m_openIntent.status.isEmpty() && m_otherTouched.value(QStringLiteral("store"), -1) < m_openIntent.at
            && open != m_openIntent.status && !explained(QStringLiteral("storeOpen"), QStringLiteral("store"), m_openIntent.status))
            fault(Check::LeftAt, QStringLiteral("the cashier switched the store %1; it is %2").arg(m_openIntent.status, open));
    }

    struct Intent
    {
        QString status;
        int at = 0;
    };
    struct LastStep
    {
        QString order;
        QString from;
        QString to;
        int at = 0;
    };
    enum class SetAside { No, Now, NextBackoff };

    quint64 m_seed;
    QList<Event> m_events;
    QSet<quint64> m_plain;
    QHash<quint64, Fault> m_forced;
    std::mt19937_64 m_queueRandom;
    QList<quint64> m_faulted;
    Event m_event{Kind::Deliver, 0, 0};
    int m_ordinal = 0;
    int m_at = 0;
    QString m_failure;
    Check m_check = Check::Setup;
    QStringList m_trace;

    QList<StoreOrder> m_store;
    QStringList m_rights;
    QString m_role;
    QSet<QString> m_dishesOff;
    bool m_isOpen = true;
    QHash<QByteArray, Answer> m_stored;
    QSet<QString> m_applied;
    QHash<QString, QString> m_refused;
    QHash<QString, QStringList> m_leftWith;
    QHash<QByteArray, Answer> m_bareRefused; // keys the store refused without saying why: its answer // a step's undos that left the queue with it: their words
    // The last answer to each change as the queue could take it (0: none that was the store's).
    QHash<QString, int> m_lastAnswer;
    QHash<QString, QString> m_lastBody;
    QHash<QString, bool> m_lastTryWasSent;
    // Searches (their text in lower case) the store last refused this account.
    QSet<QString> m_searchRefused;
    QSet<QString> m_everCompleted;
    QHash<QString, int> m_landedAt;
    QString m_lastMade;
    QSet<QString> m_held; // refused counter orders the ticket holds to make anew
    QStringList m_rightsRead;
    QString m_roleRead;
    bool m_kitchen = false;
    bool m_owner = false;
    bool m_byReference = false;
    bool m_signOuts = false;
    bool m_listsBroken = false;
    int m_profileReads = 0;
    QString m_roleSeen;
    QStringList m_rightsSeen;
    int m_signals = 0;
    int m_refusedLooks = 0;
    QSet<QString> m_refusedLookSteps;
    QStringList m_fullRights;
    int m_numbers = 20;
    int m_idSerial = 0;
    int m_sales = 0;
    int m_tokens = 0;
    QString m_bearer = QStringLiteral("token-model"); // the token of the sign-in under way, as the store gave it

    std::unique_ptr<FakeNetwork> m_network;
    std::unique_ptr<Session> m_session;
    QList<Trip> m_trips;
    QList<Trip> m_auto;
    bool m_answerAtOnce = false;
    // The session's own reads sent by this program, and what it shows of the store.
    quint64 m_profileReadsSent = 0;
    quint64 m_storeReadsSent = 0;
    QVariantMap m_storeMap;
    std::optional<QVariantMap> m_storeCache; // the copy kept of the last map the store gave
    bool m_signingIn = false;
    bool m_expectSignIn = false;
    // What the session should say to the cashier, by the answers it heard.
    QString m_errorSaid;
    // The program keeps the profile of its sign-in (to start with it without an answer), and one
    // that started without it.
    bool m_profileKept = true;
    bool m_restoreUnsaved = false;
    bool m_offline = false;
    bool m_polling = false;
    bool m_calm = false;
    bool m_calmRequests = false;
    quint64 m_sessions = 0;
    bool m_signedIn = false;
    bool m_signOutDue = false;
    bool m_readsFailing = false;
    LookView m_look;
    bool m_looking = false;
    // What the queue's last look at the menu or the store's details showed: the store then.
    struct SwitchSeen
    {
        bool valid = false;
        QHash<QString, QString> truth;
    };
    SwitchSeen m_switchSeen;
    // The program ends once the queue's next change went out (due: at the end of this event).
    bool m_restartOnWrite = false;
    bool m_restartOnAnswer = false; // (with m_restartOnWrite: after the queue's next answer instead)
    // Looks in a row at the menu that could not read the dish of the made switch they went out for.
    QHash<QString, int> m_unreadLooks;
    // The open switch that left the queue (made, set aside or refused) while an answer was handed over.
    QString m_openLeft;
    bool m_restartDue = false;
    int m_failedReadAt = -1;
    QTimer *m_sendTimer = nullptr;
    QTimer *m_rightsTimer = nullptr;
    TimerNote m_sendNote;
    TimerNote m_rightsNote;
    QTimer *m_meTimer = nullptr;
    QTimer *m_storeTimer = nullptr;
    TimerNote m_meNote;
    TimerNote m_storeNote;
    qint64 m_clock = 0;
    DayClock m_dayClock{m_clock};
    qint64 m_retryAfterUntil = 0;
    bool m_queueWaits = false;
    bool m_lastWasBusy = false;
    // The fewest and the most failed tries in a row the queue may count since its back-off started
    // afresh (the model cannot always tell whether it did).
    int m_runLeast = 0;
    int m_runMost = 0;
    // A change left the queue as made, or was set aside, since this was last cleared.
    bool m_leftQueue = false;
    SetAside m_setAside = SetAside::No;

    QHash<QString, Change> m_changes;
    QStringList m_queueOrder;
    QHash<QString, QString> m_latest;
    QHash<QString, QString> m_created;
    QHash<QString, Intent> m_intent;
    QHash<QString, Intent> m_dishIntent;
    Intent m_openIntent;
    QHash<QString, int> m_otherTouched;
    LastStep m_lastStep;
    bool m_undone = false;
};

// A random day from its seed.
QList<Event> randomDay(quint64 seed, int length)
{
    std::mt19937_64 rng(seed);
    // (a day of retries is twice as long: a change refused after eight server errors has time to be
    // tried again)
    if (retryDay(seed))
        length *= 2;
    int total = 0;
    for (const auto &weight : kWeights)
        total += weightOn(seed, weight.first, weight.second);
    QList<Event> events;
    for (int i = 0; i < length; ++i) {
        int roll = int(rng() % quint64(total));
        Kind kind = kWeights.first().first;
        for (const auto &weight : kWeights) {
            const int w = weightOn(seed, weight.first, weight.second);
            if (roll < w) {
                kind = weight.first;
                break;
            }
            roll -= w;
        }
        events.append({kind, quint32(rng()), quint32(i)});
    }
    return events;
}

struct DayResult
{
    QString failure;
    Check check = Check::Setup;
    QStringList trace;
    QList<quint64> faulted;
};

DayResult runDay(quint64 seed, const QList<Event> &events, const QSet<quint64> &plain,
               const QHash<quint64, Fault> &forced = {})
{
    Day day(seed, events, plain, forced);
    DayResult outcome;
    outcome.failure = day.run();
    outcome.check = day.check();
    outcome.trace = day.trace();
    outcome.faulted = day.faulted();
    return outcome;
}

// The shortest list of events (and plainest requests) that still fails the same check: chunks are
// taken out while the day keeps failing so, then faults of single requests are taken away. Each
// request keeps the fault drawn for it, whatever else is cut. Within a number of replays (not of
// seconds, so that a busy machine prints the same day): what is left then is printed as it is.
DayResult shrink(quint64 seed, QList<Event> &events, QSet<quint64> &plain, const DayResult &first)
{
    int replays = 0;
    const auto late = [&] { return replays >= 4000; };
    DayResult failing = first;
    const auto same = [&](const DayResult &outcome) {
        ++replays;
        return !outcome.failure.isEmpty() && outcome.check == first.check;
    };
    for (qsizetype chunk = events.size() / 2; chunk >= 1 && !late(); chunk /= 2) {
        for (qsizetype start = 0; start + chunk <= events.size() && !late();) {
            QList<Event> shorter = events;
            shorter.remove(start, chunk);
            const DayResult again = runDay(seed, shorter, plain);
            if (same(again)) {
                events = shorter;
                failing = again;
            } else {
                start += chunk;
            }
        }
    }
    for (qsizetype i = 0; i < failing.faulted.size() && !late(); ++i) {
        QSet<quint64> plainer = plain;
        plainer.insert(failing.faulted.at(i));
        const DayResult again = runDay(seed, events, plainer);
        if (same(again)) {
            plain = plainer;
            failing = again;
            i = -1;
        }
    }
    return failing;
}

} // namespace

class QueueModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

private:
    // Runs the days of `seeds` (every `every`-th from `first`); fails with the first failing day, shrunk.
    // A long run (`keepGoing`) names every failing day and goes on; each one shrinks with ZANVO_MODEL_SEED.
    // Days past `deadline` are not run (a line says how many were); a long run prints a progress line
    // every `progressMs`.
    int runSeeds(quint64 first, int count, int length, int every = 1, bool keepGoing = false,
                 QDeadlineTimer deadline = QDeadlineTimer::Forever)
    {
        QStringList failing;
        QElapsedTimer clock;
        clock.start();
        qint64 lastProgress = 0;
        const qint64 progressMs = keepGoing ? 30000 : -1;
        int ran = 0;
        for (int n = 0; n < count; ++n) {
            if (deadline.hasExpired()) {
                qInfo("time limit: %d of %d days run from seed %llu", ran, count, first);
                break;
            }
            if (progressMs > 0 && clock.elapsed() - lastProgress >= progressMs) {
                lastProgress = clock.elapsed();
                qInfo("progress: %d of %d days from seed %llu, %lld failing, %lld s",
                      n, count, first, qlonglong(failing.size()), clock.elapsed() / 1000);
            }
            ++ran;
            const quint64 seed = first + quint64(n) * quint64(every);
            QList<Event> events = randomDay(seed, length);
            QSet<quint64> plain;
            const DayResult outcome = runDay(seed, events, plain);
            if (outcome.failure.isEmpty())
                continue;
            if (keepGoing) {
                qWarning().noquote() << QStringLiteral("seed %1: %2").arg(seed).arg(outcome.failure);
                failing.append(QString::number(seed));
                continue;
            }
            const DayResult shrunk = shrink(seed, events, plain, outcome);
            qWarning().noquote() << QStringLiteral("The day of seed %1 fails (%2 events after shrinking):")
                                        .arg(seed)
                                        .arg(events.size());
            for (const QString &line : std::as_const(shrunk.trace))
                qWarning().noquote() << line;
            QTest::qFail(qPrintable(QStringLiteral("seed %1: %2 (rerun with ZANVO_MODEL_SEED=%1)").arg(seed).arg(shrunk.failure)),
                         __FILE__, __LINE__);
            return ran;
        }
        if (!failing.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("%1 of %2 days fail: %3").arg(failing.size()).arg(ran).arg(failing.join(QLatin1Char(' ')))),
                         __FILE__, __LINE__);
        return ran;
    }

private slots:
    void initTestCase()
    {
        // The same day makes the same hashes: a seed replays the same on every run.
        QHashSeed::setDeterministicGlobalSeed();
        // The queue writes its file safely at every change, which costs a flush to the disk: the
        // days keep their files in memory where the machine has such a folder.
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
            m_home = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zanvo-model-XXXXXX"));
            if (m_home->isValid()) {
                const QByteArray home = QFile::encodeName(m_home->path());
                qputenv("HOME", home);
                qputenv("XDG_DATA_HOME", home + "/data");
                qputenv("XDG_CONFIG_HOME", home + "/config");
                qputenv("XDG_CACHE_HOME", home + "/cache");
            }
        }
        qputenv("ZANVO_BASE_URL", "http://store.test");
        qputenv("ZANVO_NO_UPDATE", "1");
        QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop model"));
    }

    void randomDays()
    {
        const QByteArray only = qgetenv("ZANVO_MODEL_SEED");
        if (!only.isEmpty()) {
            runSeeds(only.toULongLong(), 1, 60);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        // The suite's days are the same on any machine, however busy: all of them run (main gives
        // the function the time a loaded machine takes). ZANVO_MODEL_SECONDS sets a time limit for a
        // quick look by hand.
        const QDeadlineTimer deadline = qEnvironmentVariableIsSet("ZANVO_MODEL_SECONDS")
                                            ? QDeadlineTimer(qint64(qEnvironmentVariableIntValue("ZANVO_MODEL_SECONDS")) * 1000)
                                            : QDeadlineTimer(QDeadlineTimer::Forever);
        // Days that long runs found failing once (or that catch a fault rarely met), kept beside the
        // fixed seeds.
        for (const quint64 seed : {1021827ULL, 1079642ULL, 1025391ULL, 1050562ULL, 1012711ULL, 1038326ULL, 1089615ULL,
                                   1096323ULL, 1068844ULL, 1079505ULL, 1048393ULL, 1028325ULL, 1010486ULL, 1001614ULL,
                                   1051359ULL, 977ULL, 1037543ULL, 1028935ULL, 1050746ULL, 4081ULL, 5017418ULL,
                                   5094519ULL, 7000764ULL, 9090648ULL, 20006528ULL, 80016149ULL, 80042016ULL,
                                   80057812ULL, 31014982ULL, 31095493ULL, 41003836ULL, 41008316ULL, 41031922ULL,
                                   41046771ULL, 41089698ULL, 41097358ULL, 51061575ULL, 96049729ULL, 96061793ULL,
                                   99100596ULL, 100095998ULL, 130005722ULL, 130004483ULL, 60001756ULL,
                                   60002037ULL, 61003333ULL, 61003525ULL}) {
            runSeeds(seed, 1, 60);
            if (QTest::currentTestFailed())
                return;
        }
        const int ran = runSeeds(1, 2000, 60, 1, false, deadline);
        if (QTest::currentTestFailed())
            return;
        qInfo("%d days in %lld ms", ran, clock.elapsed());
    }

    // Days laid out by hand, every request plain: a step goes out, the program restarts before its
    // answer, and the store's lists cannot be read look after look, so the step is set aside as sent
    // but perhaps made. The cashier takes it back after the set-aside, or before it (the undo waits
    // behind the step while the looks fail); or takes it back, and once the undo has gone presses
    // Retry on the set-aside row. Random days seldom or never come to these.
    void anUndoOfAStepSetAsideUnread_data()
    {
        QTest::addColumn<bool>("undoFirst");
        QTest::addColumn<bool>("retry");
        QTest::newRow("undo after the set-aside") << false << false;
        QTest::newRow("undo before the set-aside") << true << false;
        QTest::newRow("undo after the set-aside, then the row tried again") << false << true;
    }

    void anUndoOfAStepSetAsideUnread()
    {
        QFETCH(bool, undoFirst);
        QFETCH(bool, retry);
        const auto looks = [](QList<Kind> &kinds, int count) {
            for (int look = 0; look < count; ++look)
                kinds << Kind::FireSend << Kind::Deliver << Kind::Deliver << Kind::Deliver;
        };
        QList<Kind> kinds{Kind::Step, Kind::FireSend, Kind::Deliver, Kind::ListsBreak, Kind::Land, Kind::Restart};
        if (undoFirst) {
            // (once the program is signed in again; the step's looks have not begun)
            looks(kinds, 1);
            kinds << Kind::Undo;
        }
        looks(kinds, 8);
        if (!undoFirst)
            kinds << Kind::Undo;
        if (retry) {
            // The lists mend, the undo goes; then the cashier presses Retry on the row as it stood.
            kinds << Kind::ListsBreak;
            looks(kinds, 4);
            kinds << Kind::Retry;
            looks(kinds, 4);
        }
        QList<Event> events;
        QSet<quint64> plain;
        for (const Kind kind : std::as_const(kinds)) {
            const quint32 serial = quint32(events.size());
            events.append({kind, 0, serial});
            for (quint64 request = 0; request < 256; ++request)
                plain.insert((quint64(serial) << 16) | request);
        }
        const quint64 seed = 1;
        const DayResult outcome = runDay(seed, events, plain);
        const QString trace = outcome.trace.join(QLatin1Char('\n'));
        if (!outcome.failure.isEmpty()) {
            for (const QString &line : outcome.trace)
                qWarning().noquote() << line;
            QFAIL(qPrintable(outcome.failure));
        }
        // The day came to the case: the step set aside unread after its try, and its undo queued
        // (before the set-aside, or after it).
        const qsizetype setAside = trace.indexOf(QStringLiteral("list of orders could not be read; this step was sent"));
        QVERIFY2(setAside >= 0, qPrintable(trace));
        static const QRegularExpression undo(QStringLiteral("undo of [^\n]* = [0-9a-f]{32}"));
        const QRegularExpressionMatch undone = undo.match(trace);
        QVERIFY2(undone.hasMatch(), qPrintable(trace));
        QVERIFY2(undoFirst == (undone.capturedStart() < setAside), qPrintable(trace));
        if (retry) {
            // The undo was made, and the set-aside row left the problems list with it.
            QVERIFY2(trace.contains(QStringLiteral("leaves the problems list")), qPrintable(trace));
        }
    }

    // A day laid out by hand: a step is set aside (another PC cancelled its order), so only a row of
    // the problems list is left; then the store's read of the store map meets the end of the sign-in
    // (a 401). Nothing waits to be sent: the cashier is signed out without "Sign in again to send the
    // changes saved on this PC.".
    void aSignInEndedWithOnlyRefusedRowsLeft()
    {
        const QList<Kind> kinds{Kind::Step,    Kind::OtherCancel, Kind::FireSend, Kind::Deliver, Kind::Deliver,
                                Kind::Deliver, Kind::FireSession, Kind::Deliver,  Kind::Deliver};
        QList<Event> events;
        QSet<quint64> plain;
        QHash<quint64, Fault> forced;
        for (const Kind kind : kinds) {
            const quint32 serial = quint32(events.size());
            events.append({kind, 0, serial});
            for (quint64 request = 0; request < 256; ++request)
                plain.insert((quint64(serial) << 16) | request);
            if (kind == Kind::FireSession) {
                plain.remove(quint64(serial) << 16);
                forced.insert(quint64(serial) << 16, Fault::Denied);
            }
        }
        // (a day of the cashier's account that reads the store map on its timer)
        const quint64 seed = 2;
        const DayResult outcome = runDay(seed, events, plain, forced);
        const QString trace = outcome.trace.join(QLatin1Char('\n'));
        if (!outcome.failure.isEmpty()) {
            for (const QString &line : outcome.trace)
                qWarning().noquote() << line;
            QFAIL(qPrintable(outcome.failure));
        }
        // The day came to the case: a row set aside, nothing queued, and the store map read refused
        // with a 401.
        QVERIFY2(trace.contains(QStringLiteral("refused ")), qPrintable(trace));
        QVERIFY2(trace.contains(QStringLiteral("answer 401 to GET /api/store")), qPrintable(trace));
    }

    // Days laid out by hand around a step refused or set aside after a try of it went out, every
    // request plain but those named: "kind[/pick][!fault]" per event, the fault met by the first
    // request the event makes (a look's answer makes the change's try). Random days come to these
    // seldom. The day must pass the model's checks, and come to its case (the trace holds `reached`).
    void stepsAfterATryWentOut_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("reached");
        const auto times = [](int n, const QStringList &events) {
            QStringList all;
            for (int i = 0; i < n; ++i)
                all += events;
            return all;
        };
        // Refused by the store after a try whose answer never came: a later step of its order made at
        // the store leaves the refused row where it is (only a row set aside by a look leaves then).
        QTest::newRow("a refused row stays when a later step of its order is made")
            << quint64(7)
            << (QStringList{"step", "fire", "deliver!noanswer", "deliver", "fire", "deliver!bare", "deliver", "step", "fire",
                            "deliver", "deliver"})
            << QStringList{"refused ", "done "};
        // Set aside by a look after a try that may have landed; a later step of the order goes out and
        // the program ends before the store answers it: the row is still there at the next start.
        QTest::newRow("a set-aside row stays until the later step is answered")
            << quint64(8)
            << (QStringList{"step", "fire", "deliver!lost", "deliver", "other on mine/768", "fire", "deliver", "step",
                            "restart midway", "fire", "deliver", "fire", "deliver", "deliver"})
            << QStringList{"taken back at the store; this step was sent", "the program ends and starts again"};
        // The same, but the later step is answered made and the program ends right after that answer:
        // the set-aside row left with it, and is not there at the next start.
        QTest::newRow("a set-aside row leaves with the later step's answer, the program ending right after")
            << quint64(8)
            << (QStringList{"step", "fire", "deliver!lost", "deliver", "other on mine/768", "fire", "deliver", "step",
                            "fire", "deliver", "restart midway/1", "deliver", "fire", "deliver", "deliver"})
            << QStringList{"taken back at the store; this step was sent", "leaves the problems list",
                           "the program ends right after the answer to PATCH"};
        // A step forward refused at its eighth server error (its first try made at the store); another
        // PC takes the order back, the cashier retries, the store answers from its record; then another
        // PC moves the order past where the step leads: the step is made.
        QTest::newRow("a retried step forward, the order moved past it")
            << quint64(13)
            << (QStringList{"step", "fire", "deliver!5xx-after", "deliver"} + times(7, {"fire", "deliver!5xx", "deliver"})
                + QStringList{"other on mine/0", "retry", "fire", "deliver", "deliver", "other on mine/512", "fire", "deliver",
                              "deliver"})
            << QStringList{"answered made: looked at", "done "};
        // A step back (an undo) refused so, tried again, answered from the store's record while
        // another PC has moved the order back where the undo started (past it, by the order of the
        // steps): the undo is not made.
        QTest::newRow("a retried step back, the order moved to where it started")
            << quint64(13)
            << (QStringList{"step", "fire", "deliver", "deliver", "undo", "fire", "deliver!5xx-after", "deliver"}
                + times(7, {"fire", "deliver!5xx", "deliver"})
                + QStringList{"other on mine/0", "retry", "fire", "deliver", "deliver", "fire", "deliver", "deliver"})
            << QStringList{"answered made: looked at", "now stands at another step at the store"};
        // A dish switch refused at its eighth server error (its first try made) is tried again while a
        // step waits for permission ahead of it (the store refused its look); answered made, it is
        // looked at on the menu. The rights come back while that look is out: the step is at the head
        // when the menu's answer comes, and that answer says nothing of it (the step is looked at on
        // the live orders before it goes).
        QTest::newRow("the head of the queue changes while a look at the menu is out")
            << quint64(8)
            << (QStringList{"toggle", "fire!5xx-after", "deliver"} + times(7, {"fire!5xx", "deliver"})
                + QStringList{"take rights", "step", "fire", "deliver", "deliver", "retry", "fire", "deliver", "fire",
                              "give rights", "fire rights", "deliver/1", "deliver", "deliver", "deliver", "fire", "deliver",
                              "fire", "deliver", "deliver"})
            << QStringList{"answered made: looked at", "request GET /api/store/menu", "done "};
        // A dish switch so refused is tried again and answered made while the store's menu cannot be
        // read: look after look finds its dish unreadable.
        QTest::newRow("a retried switch looked at while the menu stays unreadable")
            << quint64(8)
            << (QStringList{"toggle", "fire!5xx-after", "deliver"} + times(7, {"fire!5xx", "deliver"})
                + QStringList{"retry", "fire", "deliver", "lists break"} + times(6, {"fire", "deliver"})
                + QStringList{"lists break", "fire", "deliver"})
            << QStringList{"answered made: looked at", "menu could not be read; this switch was sent"};
        // The open switch so refused is tried again and answered made; its look gets no answer, and the
        // session answers that read from the copy it kept of the store's details; the next look reads
        // the store and finds it held.
        QTest::newRow("a retried open switch whose look the session answers from its kept copy")
            << quint64(8)
            << (QStringList{"open switch", "fire!5xx-after", "deliver"} + times(7, {"fire!5xx", "deliver"})
                + QStringList{"deliver", "retry", "fire", "deliver", "fire!noanswer", "deliver", "fire", "deliver",
                              "deliver"})
            << QStringList{"answered made: looked at", "answer 0 to GET /api/store [no answer]", "done "};
        // A dish another PC switched off is switched on here; that switch is so refused, tried again
        // and answered made: the look finds the dish on, as the switch set it (whatever the store's
        // open switch says).
        QTest::newRow("a retried switch that turns a dish on")
            << quint64(8)
            << (QStringList{"other dish", "toggle", "fire!5xx-after", "deliver"} + times(7, {"fire!5xx", "deliver"})
                + QStringList{"retry", "fire", "deliver", "fire", "deliver", "deliver"})
            << QStringList{"switch m-01 on", "answered made: looked at", "done "};
        // A step waits for permission (the store refused its look); a dish switch behind it meets a
        // busy store, whose Retry-After wait runs; the cashier's Retry on the step ends that wait: the
        // queue tries at once.
        QTest::newRow("Retry on a change waiting for permission while the store's wait runs")
            << quint64(8)
            << QStringList{"take rights", "step", "fire", "deliver", "deliver", "toggle", "fire!busy", "deliver",
                           "retry", "fire", "deliver", "deliver", "give rights", "fire rights", "deliver", "fire",
                           "deliver", "deliver"}
            << QStringList{"answer 403 to GET /api/orders", "answer 429 to PATCH /api/store/menu/m-01/toggle [429]\n8. retry"};
    }

    void stepsAfterATryWentOut()
    {
        QFETCH(quint64, seed);
        QFETCH(QStringList, events);
        QFETCH(QStringList, reached);
        static const QHash<QString, Kind> kinds{
            {"step", Kind::Step},           {"undo", Kind::Undo},   {"fire", Kind::FireSend},
            {"deliver", Kind::Deliver},     {"retry", Kind::Retry}, {"other on mine", Kind::OtherOnMine},
            {"restart midway", Kind::RestartMidway}, {"toggle", Kind::Toggle},
            {"open switch", Kind::OpenSwitch},   {"take rights", Kind::TakeRights}, {"give rights", Kind::GiveRights},
            {"fire rights", Kind::FireRights},   {"lists break", Kind::ListsBreak}, {"wait", Kind::Wait},
            {"other dish", Kind::OtherDish}};
        static const QHash<QString, Fault> faults{{"noanswer", Fault::NoAnswer}, {"lost", Fault::LostAfter},
                                                  {"5xx", Fault::ServerError},   {"5xx-after", Fault::ServerErrorAfter},
                                                  {"bare", Fault::BareRefusal}, {"busy", Fault::Busy}};
        QList<Event> day;
        QSet<quint64> plain;
        QHash<quint64, Fault> forced;
        for (const QString &event : std::as_const(events)) {
            const QString name = event.section(QLatin1Char('!'), 0, 0).section(QLatin1Char('/'), 0, 0);
            const QString fault = event.section(QLatin1Char('!'), 1);
            QVERIFY2(kinds.contains(name) && (fault.isEmpty() || faults.contains(fault)), qPrintable(event));
            const quint32 serial = quint32(day.size());
            day.append({kinds.value(name), event.section(QLatin1Char('!'), 0, 0).section(QLatin1Char('/'), 1).toUInt(), serial});
            for (quint64 request = fault.isEmpty() ? 0 : 1; request < 256; ++request)
                plain.insert((quint64(serial) << 16) | request);
            if (!fault.isEmpty())
                forced.insert(quint64(serial) << 16, faults.value(fault));
        }
        const DayResult outcome = runDay(seed, day, plain, forced);
        const QString trace = outcome.trace.join(QLatin1Char('\n'));
        if (!outcome.failure.isEmpty()) {
            for (const QString &line : outcome.trace)
                qWarning().noquote() << line;
            QFAIL(qPrintable(outcome.failure));
        }
        for (const QString &text : std::as_const(reached))
            QVERIFY2(trace.contains(text), qPrintable(QStringLiteral("the day never came to \"%1\":\n%2").arg(text, trace)));
    }

    // A long run: ZANVO_MODEL_DAYS days from ZANVO_MODEL_FIRST (1000000 unless set); with
    // ZANVO_MODEL_JOBS=k and ZANVO_MODEL_JOB=j (0 to k-1) only every k-th of them from the j-th.
    void longRun()
    {
        const int days = qEnvironmentVariableIntValue("ZANVO_MODEL_DAYS");
        if (days <= 0 || !qgetenv("ZANVO_MODEL_SEED").isEmpty())
            QSKIP("no long run asked for (ZANVO_MODEL_DAYS)");
        const QByteArray from = qgetenv("ZANVO_MODEL_FIRST");
        const int jobs = qMax(1, qEnvironmentVariableIntValue("ZANVO_MODEL_JOBS"));
        const int job = qBound(0, qEnvironmentVariableIntValue("ZANVO_MODEL_JOB"), jobs - 1);
        const quint64 first = (from.isEmpty() ? 1000000 : from.toULongLong()) + quint64(job);
        const int count = (days - job + jobs - 1) / jobs;
        QElapsedTimer clock;
        clock.start();
        const int ran = runSeeds(first, count, 60, jobs, true);
        if (!QTest::currentTestFailed())
            qInfo("%d days in %lld ms", ran, clock.elapsed());
    }
};

int main(int argc, char *argv[])
{
    // A long run takes longer than Qt Test's five minutes per function, and so may the suite's days
    // on a busy machine (2,000 days take about 35 s on a quiet one).
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT",
                qEnvironmentVariableIntValue("ZANVO_MODEL_DAYS") > 0 ? "86400000" : "2400000");
    QCoreApplication app(argc, argv);
    QueueModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_queuemodel.moc"
