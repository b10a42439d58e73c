// Random days of the offline queue against a model of the store.
//
// The real queue and the real session run in this process; the store is a model that holds the
// truth (its orders, its rights, the answers it stored under each idempotency key) and answers as
// the store's contract says. A day is a list of events: answers that come back (each request of
// the queue may meet a fault on its way: no answer, an answer lost after the store applied the
// change, a server error, a busy store, a sign-in page of a public network, an empty or foreign
// body, a refusal that is not the store's), the send timer, another PC stepping, taking back,
// cancelling or completing orders or switching a dish off, the cashier stepping, undoing, making a
// counter order, retrying, discarding or making an order anew from the ticket, a restart of the
// program, and rights taken, given back or renamed. One day in four is the kitchen's: its account
// has no counter and may not search past orders. After every event the day checks what the store
// must never see (among it: a step the cashier took back once the program knew the store had not
// made it); at its end, when the line is calm again and every right is back, it checks that nothing
// the cashier made was lost silently.
//
// Time is the queue's own: the timers are never waited for; an event "fires" one, and the day's
// clock moves to the moment it was due.
//
// ZANVO_MODEL_DAYS=n runs n random days after the fixed seeds (from seed 1000000, or from
// ZANVO_MODEL_FIRST); ZANVO_MODEL_SEED=s runs the day of seed s alone. A failing day prints its seed and the shortest list of events that still fails.
#include "outbox.h"
#include "session.h"
#include "tokenstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace {

const QString kStoreId = QStringLiteral("st-model");
const QString kNoPermission = QStringLiteral("You do not have permission to do this");
const QString kServerError = QStringLiteral("Server error, please try again");
const QString kInvalidStatus = QStringLiteral("Invalid status");
const QString kCancelledOrder = QStringLiteral("This order is cancelled");
const QString kNotFound = QStringLiteral("Order not found");
const QString kGone = QStringLiteral("An item in your cart is no longer available");
const QString kTakenBack = QStringLiteral("The order was taken back at the store; this step was not sent");
const QString kMovedOn = QStringLiteral("The order had already moved on at the store; this step was not sent");
const QString kCancelled = QStringLiteral("The order was cancelled at the store; this step was not sent");
const QString kCompleted = QStringLiteral("The order was completed at the store; this step was not sent");
const QString kUnread = QStringLiteral("The store's list of orders could not be read; this step was not sent");
const QString kNotListed = QStringLiteral("The order is no longer among the store's live orders; this step was not sent");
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

// What meets one request of the queue on its way.
enum class Fault {
    None,
    NoAnswer,      // the line drops before the store sees it
    LostAfter,     // the store applies it; its answer is lost
    ServerError,   // a 5xx, the store applied nothing
    Busy,          // 429 with a Retry-After
    Portal,        // 200 with a sign-in page of a public network
    EmptyBody,     // 200 with nothing
    OtherShape,    // 200 with JSON that is not the store's answer to this request
    ForeignRefusal // a 4xx that is not the store's (a proxy's page, "in progress")
};
constexpr int kFaultCount = 9;

const char *faultName(Fault fault)
{
    static const char *names[] = {"none",   "no answer",  "lost after applied", "5xx",
                                  "429",    "portal 200", "empty 200",          "other shape 200",
                                  "foreign 4xx"};
    return names[int(fault)];
}

enum class Kind {
    Deliver,
    FireSend,
    FireRights,
    OtherStep,
    OtherBack,
    OtherCancel,
    OtherComplete,
    OtherDish,
    OtherNewOrder,
    Step,
    Undo,
    Counter,
    Retry,
    Discard,
    Remake,
    Restart,
    TakeRights,
    GiveRights,
    RenameRole,
};

const char *kindName(Kind kind)
{
    static const char *names[] = {"deliver",      "fire send",   "fire rights",    "other: step",  "other: back",
                                  "other: cancel", "other: complete", "other: dish", "other: new order",
                                  "step",          "undo",        "counter order",  "retry",        "discard",
                                  "remake",        "restart",     "take rights",    "give rights",  "rename role"};
    return names[int(kind)];
}

struct Event
{
    Kind kind;
    quint32 pick = 0; // chooses among what the event may act on
};

// How often each event comes in a random day.
const QList<QPair<Kind, int>> kWeights = {
    {Kind::Deliver, 22},     {Kind::FireSend, 20},   {Kind::FireRights, 2}, {Kind::OtherStep, 4},
    {Kind::OtherBack, 3},    {Kind::OtherCancel, 2}, {Kind::OtherComplete, 2}, {Kind::OtherDish, 2},
    {Kind::OtherNewOrder, 2}, {Kind::Step, 12},       {Kind::Undo, 8},        {Kind::Counter, 5},
    {Kind::Retry, 3},        {Kind::Discard, 2},     {Kind::Remake, 2},      {Kind::Restart, 2},
    {Kind::TakeRights, 2},   {Kind::GiveRights, 3},  {Kind::RenameRole, 1},
};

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

    void answer(int status, const QByteArray &body, const QByteArray &contentType, const QByteArray &retryAfter)
    {
        if (isFinished())
            return;
        if (status == 0) {
            setError(QNetworkReply::RemoteHostClosedError, QStringLiteral("closed"));
        } else {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
            if (!contentType.isEmpty())
                setRawHeader("Content-Type", contentType);
            if (!retryAfter.isEmpty())
                setRawHeader("Retry-After", retryAfter);
            m_body = body;
        }
        setFinished(true);
        emit finished();
    }

    void abort() override {}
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
};

// One answer as the store (or what stands in its way) gives it.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType = "application/json";
    QByteArray retryAfter;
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

// A change the cashier made, as the day follows it.
struct Change
{
    QString id;
    QString kind;   // "orderStatus" or "counterOrder"
    QString order;  // the order key as the cashier named it (server id, or the temporary id)
    QString from;
    QString to;
    QString sale;
    bool undo = false;
    int since = 0; // the event of the cashier's first word in it (a folded step keeps the first)
    bool hadIntent = false; // the cashier's word on the order before this change
    QString intentBefore;
    int intentBeforeAt = 0;
    bool withdrawn = false; // taken back by an undo, discarded, or made anew from the ticket
    bool done = false;
    bool outrun = false; // set aside because the store's record showed its order elsewhere
};

class Day
{
public:
    Day(quint64 seed, QList<Event> events, QList<Fault> faults)
        : m_seed(seed)
        , m_events(std::move(events))
        , m_faults(std::move(faults))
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
            fault(QStringLiteral("the token could not be stored"));
            return m_failure;
        }
        startSession();
        for (m_at = 0; m_at < m_events.size() && m_failure.isEmpty(); ++m_at) {
            apply(m_events.at(m_at));
            settleEvents();
            if (m_failure.isEmpty())
                checkAlways();
        }
        if (m_failure.isEmpty())
            endOfDay();
        stopSession();
        return m_failure;
    }

    // What the day did, event by event (for a failing day).
    QStringList trace() const { return m_trace; }
    // How many faults the day's requests drew.
    int faultsUsed() const { return m_faultAt; }

private:
    void fault(const QString &text)
    {
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("after event %1: %2").arg(m_at).arg(text);
    }

    // The store -------------------------------------------------------------------------------------

    void setUpStore()
    {
        std::mt19937_64 rng(m_seed ^ 0x5eed);
        const int count = 2 + int(rng() % 3);
        for (int i = 0; i < count; ++i)
            m_store.append({newOrderId(rng()), kSteps.at(int(rng() % 3)), ++m_numbers, {}});
        // One day in four is the kitchen's: its account has no counter and may not search.
        m_kitchen = rng() % 4 == 0;
        m_fullRights = m_kitchen ? kKitchenRights : kAllRights;
        m_rights = m_fullRights;
        m_role = m_kitchen ? QStringLiteral("kitchen") : QStringLiteral("cashier");
        m_trace.append(m_kitchen ? QStringLiteral("the kitchen's account (no counter, no search)")
                                 : QStringLiteral("the cashier's account"));
    }

    QString newOrderId(quint64 value)
    {
        const QString shape = kIdShapes.at(int(value % kIdShapes.size()));
        return shape.arg(QString::number(value >> 8, 16).left(6) + QString::number(++m_idSerial));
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
                {QStringLiteral("source"), QStringLiteral("counter")}};
    }

    bool may(const QString &right) const { return m_rights.contains(right); }

    QJsonObject profile() const
    {
        return {{QStringLiteral("role"), m_role},
                {QStringLiteral("name"), QStringLiteral("Amina")},
                {QStringLiteral("permissions"), QJsonArray::fromStringList(m_rights)},
                {QStringLiteral("storeId"), kStoreId}};
    }

    // The store's answer to a request that reached it, applied.
    Answer storeAnswer(const QByteArray &method, const QString &path, const QByteArray &key,
                       const QJsonObject &body)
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
            QJsonArray list;
            for (const StoreOrder &order : m_store) {
                if (!query.isEmpty() && order.id.toLower().endsWith(query))
                    list.append(record(order));
            }
            return json(200, list);
        }
        if (!key.isEmpty() && m_stored.contains(key))
            return m_stored.value(key);
        Answer answer;
        if (method == "PATCH" && segments.size() == 4 && segments.at(3) == QStringLiteral("status")) {
            const QString id = QUrl::fromPercentEncoding(segments.at(2).toUtf8());
            answer = statusStep(id, body.value(QStringLiteral("status")).toString(), key);
        } else if (method == "POST" && path == QStringLiteral("/api/orders/counter")) {
            answer = counterOrder(body, key);
        } else {
            answer = refusal(404, QStringLiteral("Not found"));
        }
        if (!key.isEmpty() && answer.status >= 200 && answer.status <= 299) {
            m_stored.insert(key, answer);
            m_applied.insert(QString::fromUtf8(key));
        } else if (!key.isEmpty()) {
            m_refused.insert(QString::fromUtf8(key), QString::fromUtf8(answer.body));
        }
        return answer;
    }

    Answer statusStep(const QString &id, const QString &status, const QByteArray &key)
    {
        if (!kSteps.contains(status))
            return refusal(400, kInvalidStatus);
        if (!may(QStringLiteral("orders.update")))
            return refusal(403, kNoPermission);
        StoreOrder *order = storeOrder(id);
        if (!order)
            return refusal(404, kNotFound);
        // What the store must never see: a step from a status it no longer holds (unless this PC
        // tried the step before under the same key), a step to a cancelled order. An account that
        // may not search past orders (the store refused it the search of this order, and its profile
        // says so) knows only that the order left the live list: a try that may have landed goes
        // again under its key, and the undo of a hand-over that landed goes (another PC may have
        // taken the order back and cancelled it since); the store's refusal tells.
        const Change *change = m_changes.contains(QString::fromUtf8(key)) ? &m_changes[QString::fromUtf8(key)] : nullptr;
        // (the search asks for the order's reference, the last 6 characters of its id)
        const bool unsearchable = m_searchRefused.contains(id.right(6).toLower())
                                  && !m_rightsRead.contains(QStringLiteral("orders.history"));
        const bool judgedByAbsence
            = unsearchable
              && (m_mayHaveLanded.contains(key)
                  || (change && change->from == kSteps.last() && m_everCompleted.contains(id)));
        const QString keyText = QString::fromUtf8(key);
        if (m_takenBack.contains(keyText) && m_takenBack.value(keyText).status == status)
            fault(QStringLiteral("the step to %1 of %2 reached the store after the cashier took it back before it could "
                                 "have reached it")
                      .arg(status, id));
        if (judgedByAbsence)
            ;
        else if (order->status == kCancelledStatus)
            fault(QStringLiteral("a step reached the cancelled order %1").arg(id));
        else if (change && change->from != order->status && m_sends.value(key) < 2)
            fault(QStringLiteral("the step %1 -> %2 of %3 reached the store while it holds %4")
                      .arg(change->from, status, id, order->status));
        m_triedKeys.insert(key);
        if (order->status == kCancelledStatus)
            return refusal(400, kCancelledOrder);
        if (status != order->status) {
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
                fault(QStringLiteral("the sale %1 became a second order (key %2)").arg(sale, QString::fromUtf8(key)));
        }
        m_store.append({newOrderId(m_seed * 31 + 7919 * quint64(m_numbers)), QStringLiteral("Pending"), ++m_numbers,
                        sale, QString::fromUtf8(key)});
        return json(201, record(m_store.last()));
    }

    // The line ----------------------------------------------------------------------------------------

    struct Held
    {
        QPointer<FakeReply> reply;
        Answer answer;
        QByteArray key;
        QString what;
        bool queue = false;
        // A read answers with the store as it is when the answer leaves it (the moment it arrives
        // here): what another PC did while the request was on its way shows in it.
        std::function<Answer()> readLater;
        int retryAfter = 0;
        bool serverError = false;
    };

    void onRequest(FakeReply *reply, const QByteArray &method, const QNetworkRequest &request,
                   const QByteArray &bytes)
    {
        const QString path = request.url().path(QUrl::FullyEncoded);
        const QByteArray key = request.rawHeader("Idempotency-Key");
        const QJsonObject body = QJsonDocument::fromJson(bytes).object();
        Held held;
        held.reply = reply;
        held.key = key;
        held.what = QString::fromUtf8(method) + QLatin1Char(' ') + QUrl::fromPercentEncoding(path.toUtf8());
        if (path == QStringLiteral("/api/auth/me")) {
            m_rightsRead = m_rights;
            held.answer = json(200, profile());
            m_auto.append(held);
            return;
        }
        if (path == QStringLiteral("/api/store")) {
            held.answer = json(200, QJsonObject{{QStringLiteral("_id"), kStoreId},
                                                {QStringLiteral("name"), QStringLiteral("Model")},
                                                {QStringLiteral("isOpen"), true}});
            m_auto.append(held);
            return;
        }
        held.queue = true;
        // One request of the queue at a time, and one per try.
        for (const Held &other : std::as_const(m_held)) {
            if (other.reply && !other.reply->isFinished())
                fault(QStringLiteral("%1 went out while %2 was still on its way").arg(held.what, other.what));
        }
        if (!key.isEmpty())
            m_sends[key] += 1;
        if (m_calm == false && m_retryAfterUntil > m_clock)
            fault(QStringLiteral("%1 went out %2 ms into a Retry-After wait of the store that ends at %3 ms")
                      .arg(held.what)
                      .arg(m_clock)
                      .arg(m_retryAfterUntil));
        const Fault fault = m_calm ? Fault::None : nextFault();
        // Anything but the store's own answer leaves this PC unsure whether the change landed.
        if (!key.isEmpty() && fault != Fault::None && fault != Fault::Busy)
            m_mayHaveLanded.insert(key);
        held.what += QStringLiteral(" [%1]").arg(QString::fromLatin1(faultName(fault)));
        m_trace.append(QStringLiteral("    request %1").arg(held.what));
        switch (fault) {
        case Fault::None:
            if (method == "GET" || path == QStringLiteral("/api/orders/search"))
                held.readLater = [this, method, path, key, body] { return storeAnswer(method, path, key, body); };
            else
                held.answer = storeAnswer(method, path, key, body);
            break;
        case Fault::NoAnswer:
            held.answer = {0, {}};
            break;
        case Fault::LostAfter:
            storeAnswer(method, path, key, body);
            held.answer = {0, {}};
            break;
        case Fault::ServerError:
            held.answer = m_faultSerial % 2 ? refusal(503, kServerError)
                                            : Answer{502, "<html><body>Bad gateway</body></html>", "text/html"};
            held.serverError = true;
            break;
        case Fault::Busy: {
            held.retryAfter = 1 + int(m_faultSerial % 90);
            held.answer = refusal(429, QStringLiteral("Too many requests, please slow down"));
            held.answer.retryAfter = QByteArray::number(held.retryAfter);
            break;
        }
        case Fault::Portal:
            held.answer = {200, "<html><head><title>Sign in to the Wi-Fi</title></head><body>...</body></html>",
                           "text/html"};
            break;
        case Fault::EmptyBody:
            held.answer = {200, {}, {}};
            break;
        case Fault::OtherShape:
            // A step, a dish switch and the open switch are answered with any JSON: a store that says
            // no more than `{"ok":true}` has made the change. Elsewhere the kind tells the store's answer.
            if (method == "PATCH") {
                held.answer = storeAnswer(method, path, key, body);
                if (held.answer.status >= 200 && held.answer.status <= 299)
                    held.answer = json(200, QJsonObject{{QStringLiteral("ok"), true}});
                break;
            }
            held.answer = json(200, QJsonObject{{QStringLiteral("redirect"), QStringLiteral("http://portal.test/")},
                                                {QStringLiteral("ok"), true}});
            break;
        case Fault::ForeignRefusal:
            held.answer = m_faultSerial % 2 ? Answer{409, "request in progress", "text/plain"}
                                            : Answer{403, "<html><body>Forbidden by proxy</body></html>", "text/html"};
            break;
        }
        m_held.append(held);
    }

    Fault nextFault()
    {
        ++m_faultSerial;
        if (m_faultAt >= m_faults.size())
            return Fault::None;
        return m_faults.at(m_faultAt++);
    }

    // Answers the session's own reads (profile, store) that came in, until none is left.
    void settleEvents()
    {
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (m_auto.isEmpty())
                break;
            const QList<Held> answers = std::exchange(m_auto, {});
            for (const Held &held : answers) {
                if (held.reply)
                    held.reply->answer(held.answer.status, held.answer.body, held.answer.contentType,
                                       held.answer.retryAfter);
            }
        }
        noteTimers();
    }

    void deliver()
    {
        while (!m_held.isEmpty() && (!m_held.first().reply || m_held.first().reply->isFinished()))
            m_held.removeFirst();
        if (m_held.isEmpty())
            return;
        Held held = m_held.takeFirst();
        if (held.readLater)
            held.answer = held.readLater();
        m_trace.append(QStringLiteral("    answer %1 to %2").arg(held.answer.status).arg(held.what));
        if (held.answer.status == 429)
            m_retryAfterUntil = m_clock + qint64(held.retryAfter) * 1000;
        m_lastWasBusy = held.answer.status == 429;
        held.reply->answer(held.answer.status, held.answer.body, held.answer.contentType, held.answer.retryAfter);
    }

    // The program ---------------------------------------------------------------------------------

    void startSession()
    {
        m_network = std::make_unique<FakeNetwork>();
        m_network->handler = [this](FakeReply *reply, const QByteArray &method, const QNetworkRequest &request,
                                    const QByteArray &body) { onRequest(reply, method, request, body); };
        m_session = std::make_unique<Session>();
        m_session->setNetwork(m_network.get());
        Outbox *outbox = m_session->outbox();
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
        });
        m_sendTimer = outbox->findChild<QTimer *>(QStringLiteral("sendTimer"));
        m_rightsTimer = outbox->findChild<QTimer *>(QStringLiteral("rightsTimer"));
        m_sendTimerId = -1;
        m_rightsTimerId = -1;
        settleEvents();
        if (m_session->state() != Session::LoggedIn)
            fault(QStringLiteral("the session did not start"));
    }

    void stopSession()
    {
        m_session.reset();
        // Answers still on their way belong to the program that ended: they are never heard, and
        // what they answered may have landed.
        for (const Held &held : std::as_const(m_held)) {
            if (!held.key.isEmpty() && held.reply && !held.reply->isFinished()) {
                m_mayHaveLanded.insert(held.key);
                m_takenBack.remove(QString::fromUtf8(held.key)); // the program never learned it was not made
            }
        }
        m_held.clear();
        m_auto.clear();
        m_network.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Outbox *outbox() const { return m_session->outbox(); }

    // Notes when each timer was last started: it is due its interval later on the day's clock.
    void noteTimers()
    {
        if (m_sendTimer->isActive() && m_sendTimer->timerId() != m_sendTimerId) {
            m_sendTimerId = m_sendTimer->timerId();
            m_sendDue = m_clock + m_sendTimer->interval();
            checkSchedule(m_sendTimer->interval());
        }
        if (m_rightsTimer->isActive() && m_rightsTimer->timerId() != m_rightsTimerId) {
            m_rightsTimerId = m_rightsTimer->timerId();
            m_rightsDue = m_clock + m_rightsTimer->interval();
        }
    }

    // A step set aside holds the changes behind it no longer than one back-off from the start.
    void checkSchedule(int interval)
    {
        if (m_setAside == SetAside::No)
            return;
        if (m_setAside == SetAside::Now) {
            if (interval > 600)
                fault(QStringLiteral("after a step was set aside the queue waits %1 ms").arg(interval));
            m_setAside = SetAside::NextBackoff;
            return;
        }
        // The next wait, unless the store asked for it, is at most a first back-off.
        if (!m_lastWasBusy && interval > 2500)
            fault(QStringLiteral("the first wait after a step was set aside is %1 ms").arg(interval));
        m_setAside = SetAside::No;
    }

    void fireSend()
    {
        if (!m_sendTimer->isActive())
            return;
        m_clock = qMax(m_clock, m_sendDue);
        m_sendTimer->stop();
        m_sendTimerId = -1;
        outbox()->pump();
    }

    void fireRights()
    {
        if (!m_rightsTimer->isActive())
            return;
        m_clock = qMax(m_clock, m_rightsDue);
        m_rightsTimerId = -1;
        m_session->refreshMe();
    }

    QVariantList pending() const { return outbox()->pending(); }
    QVariantList failed() const { return outbox()->failed(); }

    // The order id the cashier's screens use for `order` now (the server's once it has it).
    QString serverIdOf(const QString &order) const { return m_created.value(order, order); }

    // The status the cashier sees for an order: the last queued step laid over the store's.
    std::optional<QString> shown(const QString &order) const
    {
        const QString path = statusPath(serverIdOf(order));
        std::optional<QString> status;
        for (const QVariant &value : pending()) {
            const QVariantMap op = value.toMap();
            if (op.value(QStringLiteral("path")).toString() == path)
                status = op.value(QStringLiteral("status")).toString();
        }
        if (status)
            return status;
        if (const StoreOrder *known = const_cast<Day *>(this)->storeOrder(serverIdOf(order)))
            return known->status;
        for (const QVariant &value : pending()) {
            if (value.toMap().value(QStringLiteral("id")).toString() == order)
                return QStringLiteral("Pending");
        }
        return std::nullopt;
    }

    // Orders the cashier may step: live as shown.
    QStringList steppable() const
    {
        QStringList list;
        for (const StoreOrder &order : m_store) {
            // An order made here shows as the local one until its answer comes.
            if (!order.key.isEmpty() && !m_created.contains(order.key))
                continue;
            const auto status = shown(order.id);
            if (status && isLive(*status))
                list.append(order.id);
        }
        for (const QVariant &value : pending()) {
            const QVariantMap op = value.toMap();
            if (op.value(QStringLiteral("kind")).toString() == QStringLiteral("counterOrder")
                && !m_created.contains(op.value(QStringLiteral("id")).toString())) {
                const QString id = op.value(QStringLiteral("id")).toString();
                const auto status = shown(id);
                if (status && isLive(*status))
                    list.append(id);
            }
        }
        return list;
    }

    QString queue(const QString &kind, const QString &path, const QJsonObject &body, const QJsonObject &meta)
    {
        return outbox()->add(kind, QStringLiteral("PATCH"), path, body.toVariantMap(), meta.toVariantMap());
    }

    // `since`: the event of the step whose effect the cashier means (for an undo, the step it takes
    // back): what another PC did before that is no part of it.
    int makeStep(const QString &order, const QString &from, const QString &to, bool undo, int since)
    {
        const QSet<QString> queuedBefore = idsOf(pending());
        const QString orderKey = serverIdOf(order);
        const bool hadIntent = m_intent.contains(orderKey);
        const Intent before = m_intent.value(orderKey);
        m_earlierQueued = false;
        for (const QVariant &value : pending())
            m_earlierQueued = m_earlierQueued
                              || value.toMap().value(QStringLiteral("path")).toString() == statusPath(serverIdOf(order));
        const QString id = queue(QStringLiteral("orderStatus"), statusPath(serverIdOf(order)),
                                 {{QStringLiteral("status"), to}}, {{QStringLiteral("from"), from}});
        m_lastMade = id;
        // Nothing queued: the step cancelled a waiting one, and the cashier's word goes back to when
        // that one's step was made.
        // An order made here is seen by the cashier as it was made until the store answers for it:
        // what another PC did to it before then is unseen.
        const QString key = serverIdOf(order);
        if (order.startsWith(QStringLiteral("local-")))
            since = 0;
        // What the cashier saw was the queue's own word laid over the store's while an earlier step
        // was still queued: the cashier's word goes back to that one.
        bool overlaid = false;
        for (const QVariant &value : pending())
            overlaid = overlaid || value.toMap().value(QStringLiteral("path")).toString() == statusPath(key);
        if ((id.isEmpty() || overlaid || m_earlierQueued) && m_intent.contains(key))
            since = qMin(since, m_intent.value(key).at);
        else if (m_changes.contains(id))
            since = qMin(since, m_changes.value(id).since);
        m_intent[key] = {to, since};
        m_trace.append(QStringLiteral("    %1 %2: %3 -> %4 = %5")
                           .arg(undo ? QStringLiteral("undo of") : QStringLiteral("step"), order, from, to,
                                id.isEmpty() ? QStringLiteral("nothing queued") : id));
        // A step folded into a waiting one, or one that cancelled it, replaces what it touched.
        for (Change &change : m_changes) {
            if (change.kind == QStringLiteral("orderStatus") && !change.done && !change.withdrawn
                && serverIdOf(change.order) == serverIdOf(order) && !isQueued(change.id) && !isFailed(change.id))
                change.withdrawn = true;
        }
        if (id.isEmpty()) {
            // It cancelled a step still queued: the two leave the cashier's word as it was before
            // that step.
            const QSet<QString> queuedAfter = idsOf(pending());
            for (const Change &gone : std::as_const(m_changes)) {
                if (gone.kind == QStringLiteral("orderStatus") && queuedBefore.contains(gone.id)
                    && !queuedAfter.contains(gone.id) && serverIdOf(gone.order) == orderKey) {
                    if (gone.hadIntent)
                        m_intent[orderKey] = {gone.intentBefore, gone.intentBeforeAt};
                    else
                        m_intent.remove(orderKey);
                }
            }
            return since;
        }
        if (m_changes.contains(id)) {
            m_changes[id].to = to;
            return since;
        }
        m_changes.insert(id, {id, QStringLiteral("orderStatus"), order, from, to, {}, undo, since, hadIntent,
                              before.status, before.at});
        return since;
    }

    bool isQueued(const QString &id) const
    {
        for (const QVariant &value : pending()) {
            if (value.toMap().value(QStringLiteral("id")).toString() == id)
                return true;
        }
        return false;
    }

    bool isFailed(const QString &id) const
    {
        for (const QVariant &value : failed()) {
            if (value.toMap().value(QStringLiteral("id")).toString() == id)
                return true;
        }
        return false;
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
        if (!id.isEmpty())
            m_changes.insert(id, {id, QStringLiteral("counterOrder"), id, {}, {}, sale});
    }

    template<typename Pred>
    QStringList failedIds(Pred pred) const
    {
        QStringList ids;
        for (const QVariant &value : failed()) {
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
        switch (event.kind) {
        case Kind::Deliver:
            deliver();
            break;
        case Kind::FireSend:
            fireSend();
            break;
        case Kind::FireRights:
            fireRights();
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
            const QString dish = kDishes.at(int(pick % kDishes.size()));
            if (!m_dishesOff.remove(dish))
                m_dishesOff.insert(dish);
            break;
        }
        case Kind::OtherNewOrder:
            m_store.append({newOrderId(pick * 2654435761u + m_seed), QStringLiteral("Pending"), ++m_numbers, {}});
            break;
        case Kind::Step: {
            const QStringList orders = steppable();
            if (orders.isEmpty())
                break;
            const QString order = orders.at(int(pick % orders.size()));
            const QString from = *shown(order);
            const QString to = kSteps.at(stepIndex(from) + 1);
            // A step made again is the cashier's word again.
            m_takenBack.removeIf([&](const auto &it) {
                return serverIdOf(it.value().order) == serverIdOf(order) && it.value().status == to;
            });
            m_lastStep = {order, from, to, makeStep(order, from, to, false, m_at), m_lastMade};
            m_undone = false;
            break;
        }
        case Kind::Undo: {
            // The undo bar offers the last step the cashier made.
            if (m_lastStep.order.isEmpty() || m_undone)
                break;
            const QString step = m_lastStep.id;
            if (!step.isEmpty() && !m_applied.contains(step) && !m_mayHaveLanded.contains(step.toUtf8()))
                m_takenBack.insert(step, {m_lastStep.order, m_lastStep.to});
            makeStep(m_lastStep.order, m_lastStep.to, m_lastStep.from, true, m_lastStep.at);
            m_undone = true;
            break;
        }
        case Kind::Counter:
            if (!m_kitchen)
                makeCounterOrder(QStringLiteral("sale-%1").arg(++m_sales));
            break;
        case Kind::Retry: {
            const QStringList ids = failedIds([](const QVariantMap &) { return true; });
            if (!ids.isEmpty()) {
                m_retryAfterUntil = 0; // the cashier's own try goes now
                const QString id = ids.at(int(pick % ids.size()));
                outbox()->retry(id);
                m_takenBack.remove(id);
                // Tried again, a step is the cashier's last word on its order.
                if (m_changes.contains(id) && m_changes[id].kind == QStringLiteral("orderStatus"))
                    m_intent[serverIdOf(m_changes[id].order)] = {m_changes[id].to, m_changes[id].since};
            }
            break;
        }
        case Kind::Discard: {
            const QStringList ids = failedIds([](const QVariantMap &) { return true; });
            if (!ids.isEmpty()) {
                const QString id = ids.at(int(pick % ids.size()));
                outbox()->discard(id);
                if (m_changes.contains(id)) {
                    m_changes[id].withdrawn = true;
                    // The cashier lets the step go: the store's word stands.
                    if (m_changes[id].kind == QStringLiteral("orderStatus"))
                        m_intent.remove(serverIdOf(m_changes[id].order));
                }
            }
            break;
        }
        case Kind::Remake: {
            // The counter's ticket takes a refused order back and sends it again as a new one.
            const QStringList ids = failedIds([this](const QVariantMap &op) {
                return op.value(QStringLiteral("kind")).toString() == QStringLiteral("counterOrder")
                       && outbox()->mayRemake(op.value(QStringLiteral("id")).toString());
            });
            if (ids.isEmpty())
                break;
            const QString id = ids.at(int(pick % ids.size()));
            if (!outbox()->hold(id))
                break;
            const QString sale = m_changes.value(id).sale;
            outbox()->discard(id);
            if (m_changes.contains(id))
                m_changes[id].withdrawn = true;
            makeCounterOrder(sale);
            break;
        }
        case Kind::Restart:
            // A program that starts knows nothing of the last one's waits.
            m_retryAfterUntil = 0;
            m_setAside = SetAside::No;
            stopSession();
            startSession();
            break;
        case Kind::TakeRights:
            if (m_kitchen)
                m_rights = pick % 2 ? QStringList{QStringLiteral("kitchen")} : QStringList{QStringLiteral("menu.availability")};
            else
                m_rights = pick % 2 ? QStringList{QStringLiteral("orders"), QStringLiteral("orders.history")}
                                    : QStringList{QStringLiteral("menu.availability")};
            break;
        case Kind::GiveRights:
            m_rights = m_fullRights;
            break;
        case Kind::RenameRole: {
            const QString usual = m_kitchen ? QStringLiteral("kitchen") : QStringLiteral("cashier");
            m_role = m_role == usual ? QStringLiteral("custom") : usual;
            break;
        }
        }
    }

    // What the queue says happened --------------------------------------------------------------------

    void onDone(const QString &id, const QString &kind)
    {
        m_trace.append(QStringLiteral("    done %1").arg(id));
        if (!m_changes.contains(id))
            return;
        Change &change = m_changes[id];
        change.done = true;
        if (m_applied.contains(id))
            return;
        if (kind == QStringLiteral("orderStatus")) {
            // Already where the cashier meant it, by another hand, or past it after a try that may
            // have landed (its answer lost): nothing was lost.
            const StoreOrder *order = storeOrder(serverIdOf(change.order));
            if (order && order->status == change.to)
                return;
            const bool forward = stepIndex(change.to) > stepIndex(change.from);
            if (order && forward && m_sends.contains(id.toUtf8()) && stepIndex(order->status) > stepIndex(change.to))
                return;
        }
        fault(QStringLiteral("%1 %2 is reported as made, but the store never applied it").arg(kind, id));
    }

    void onFailed(const QString &id, const QString &message)
    {
        m_trace.append(QStringLiteral("    refused %1: %2").arg(id, message));
        // A step set aside after a try of it went out says so, for the same reason.
        QString error = message;
        bool saidSent = false;
        for (const Outbox::Look look : {Outbox::Look::TakenBack, Outbox::Look::MovedOn, Outbox::Look::Cancelled,
                                        Outbox::Look::Completed, Outbox::Look::NotListed, Outbox::Look::Unknown}) {
            if (message == Outbox::lookMessage(look, true)) {
                error = Outbox::lookMessage(look, false);
                saidSent = true;
            }
        }
        const bool lookReason = error == kTakenBack || error == kMovedOn || error == kCancelled || error == kCompleted
                                || error == kUnread || error == kNotListed;
        if (lookReason && !saidSent && m_applied.contains(id))
            fault(QStringLiteral("%1, which the store applied, is set aside as not sent: %2").arg(id, message));
        if (lookReason && m_setAside == SetAside::No)
            m_setAside = SetAside::Now;
        if (!m_changes.contains(id))
            return;
        m_changes[id].outrun = lookReason && error != kUnread;
        const Change &change = m_changes[id];
        if (change.kind == QStringLiteral("counterOrder")) {
            // The steps queued for a refused counter order go with it (its row stands for them).
            for (Change &step : m_changes) {
                if (step.order == id && step.kind == QStringLiteral("orderStatus") && !isQueued(step.id))
                    step.withdrawn = true;
            }
            m_intent.remove(id);
        }
        if (m_applied.contains(id) && !lookReason)
            fault(QStringLiteral("%1, which the store applied, is listed as refused: %2").arg(id, error));
        if (!lookReason) {
            // The store's own refusal, or the last of its server errors.
            const QString said = m_refused.value(id);
            if (error != kServerError && !said.contains(error))
                fault(QStringLiteral("%1 is listed as refused with \"%2\", which the store never said").arg(id, error));
            return;
        }
        const StoreOrder *order = storeOrder(serverIdOf(change.order));
        const QString status = order ? order->status : QString();
        bool truthful = false;
        if (error == kCancelled)
            truthful = status == kCancelledStatus;
        else if (error == kCompleted)
            truthful = status == kSteps.last();
        else if (error == kTakenBack)
            truthful = isLive(status) && stepIndex(status) < stepIndex(change.from);
        else if (error == kMovedOn)
            truthful = stepIndex(status) > stepIndex(change.from) || status == kCancelledStatus;
        else if (error == kNotListed)
            truthful = !isLive(status);
        else
            truthful = true;
        if (!truthful)
            fault(QStringLiteral("the step %1 -> %2 of %3 is refused with \"%4\" while the store holds it at %5")
                      .arg(change.from, change.to, change.order, error, status));
    }

    // Checks ----------------------------------------------------------------------------------------

    static QSet<QString> idsOf(const QVariantList &list)
    {
        QSet<QString> ids;
        for (const QVariant &value : list)
            ids.insert(value.toMap().value(QStringLiteral("id")).toString());
        return ids;
    }

    bool leftSilently(const Change &change) const
    {
        return !change.done && !change.withdrawn && !m_queuedNow.contains(change.id) && !m_failedNow.contains(change.id);
    }

    void checkAlways()
    {
        m_queuedNow = idsOf(pending());
        m_failedNow = idsOf(failed());
        // A step that took in its undo (the store did not make it) now leads where the undo led.
        for (const QVariant &value : pending()) {
            const QVariantMap op = value.toMap();
            const QString id = op.value(QStringLiteral("id")).toString();
            const QString status = op.value(QStringLiteral("status")).toString();
            if (!m_changes.contains(id) || op.value(QStringLiteral("kind")).toString() != QStringLiteral("orderStatus")
                || m_changes[id].to == status)
                continue;
            Change &step = m_changes[id];
            for (Change &undo : m_changes) {
                if (undo.id != id && undo.kind == step.kind && serverIdOf(undo.order) == serverIdOf(step.order)
                    && takesBack(undo, step) && undo.to == status && !m_queuedNow.contains(undo.id))
                    undo.withdrawn = true;
            }
            step.to = status;
        }
        // A change the cashier made is at the store, in the queue or in the problems list; a step and
        // its undo may leave together.
        for (Change &change : m_changes) {
            if (!leftSilently(change) || change.kind != QStringLiteral("orderStatus"))
                continue;
            for (Change &other : m_changes) {
                if (&other != &change && other.kind == change.kind && leftSilently(other)
                    && serverIdOf(other.order) == serverIdOf(change.order) && other.from == change.to
                    && other.to == change.from) {
                    change.withdrawn = true;
                    other.withdrawn = true;
                    break;
                }
            }
        }
        for (Change &change : m_changes) {
            if (!leftSilently(change))
                continue;
            if (droppedWithItsOrder(change))
                continue;
            if (leftWithItsStep(change)) {
                change.withdrawn = true; // whatever becomes of that step's row later
                continue;
            }
            fault(QStringLiteral("%1 %2 (%3 -> %4) left the queue silently")
                      .arg(change.kind, change.id, change.from, change.to));
            return;
        }
    }

    // A step that takes back (all or part of) another leaves with it when the refused list holds
    // that step: the store did not make it, or its record showed the order away from where the step
    // led (nothing there to take back).
    bool leftWithItsStep(const Change &undo) const
    {
        return std::any_of(m_changes.cbegin(), m_changes.cend(), [&](const Change &step) {
            return step.id != undo.id && step.kind == undo.kind && serverIdOf(step.order) == serverIdOf(undo.order)
                   && takesBack(undo, step) && m_failedNow.contains(step.id)
                   && (!m_applied.contains(step.id) || step.outrun);
        });
    }

    static bool takesBack(const Change &undo, const Change &step)
    {
        // All the way back, or (a step folded from several) to a status it passed on its way.
        const int back = stepIndex(undo.to);
        return undo.from == step.to
               && (undo.to == step.from || (back > stepIndex(step.from) && back < stepIndex(step.to)));
    }

    // A step of a counter order that never reached the store leaves with that order.
    bool droppedWithItsOrder(const Change &change) const
    {
        if (!change.order.startsWith(QStringLiteral("local-")) || m_created.contains(change.order))
            return false;
        const Change order = m_changes.value(change.order);
        return order.withdrawn || m_failedNow.contains(order.id);
    }

    void endOfDay()
    {
        m_at = int(m_events.size());
        m_trace.append(QStringLiteral("end of day: the line is calm, every right is back"));
        m_calm = true;
        m_rights = m_fullRights;
        m_retryAfterUntil = 0;
        bool retried = false;
        for (int round = 0; round < 200 && m_failure.isEmpty(); ++round) {
            const bool onItsWay = std::any_of(m_held.cbegin(), m_held.cend(),
                                              [](const Held &held) { return held.reply && !held.reply->isFinished(); });
            if (onItsWay) {
                deliver();
            } else if (m_sendTimer->isActive()) {
                fireSend();
            } else if (outbox()->parkedCount() > 0 && m_rightsTimer->isActive() && !retried) {
                fireRights();
                if (outbox()->parkedCount() > 0) {
                    // Rights taken and given back while a change was on its way look unchanged here:
                    // told the right is back, the cashier tries the waiting changes again.
                    retried = true;
                    for (const QVariant &value : pending()) {
                        if (value.toMap().value(QStringLiteral("parked")).toBool())
                            outbox()->retry(value.toMap().value(QStringLiteral("id")).toString());
                    }
                }
            } else {
                break;
            }
            settleEvents();
            if (m_failure.isEmpty())
                checkAlways();
        }
        if (!m_failure.isEmpty())
            return;
        if (outbox()->pendingCount() != 0) {
            fault(QStringLiteral("%1 changes are still queued on a calm line with every right").arg(outbox()->pendingCount()));
            return;
        }
        // After the cashier's last word on an order, the store holds it there, or the problems list
        // says why not (unless another PC touched the order since).
        for (auto it = m_intent.cbegin(); it != m_intent.cend(); ++it) {
            const QString id = serverIdOf(it.key());
            if (m_otherTouched.value(id, -1) >= it->at)
                continue;
            const StoreOrder *order = storeOrder(id);
            if (!order)
                continue; // a counter order that never reached the store: its own fate is checked
            if (order->status == it->status)
                continue;
            const bool explained = std::any_of(m_changes.cbegin(), m_changes.cend(), [&](const Change &change) {
                return change.kind == QStringLiteral("orderStatus") && serverIdOf(change.order) == id
                       && isFailed(change.id);
            });
            if (!explained) {
                fault(QStringLiteral("the cashier left %1 at %2; the store holds %3 and the problems list says nothing")
                          .arg(id, it->status, order->status));
                return;
            }
        }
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
        QString id; // the queued change that holds it ("" when it cancelled a waiting one)
    };
    // A step taken back before the store could have made it: the order (as the cashier named it)
    // and the status the step led to.
    struct TakenBack
    {
        QString order;
        QString status;
    };
    enum class SetAside { No, Now, NextBackoff };

    quint64 m_seed;
    QList<Event> m_events;
    QList<Fault> m_faults;
    int m_faultAt = 0;
    quint64 m_faultSerial = 0;
    int m_at = 0;
    QString m_failure;
    QStringList m_trace;

    QList<StoreOrder> m_store;
    QStringList m_rights;
    QString m_role;
    QSet<QString> m_dishesOff;
    QHash<QByteArray, Answer> m_stored;
    QSet<QString> m_applied;
    QHash<QString, QString> m_refused;
    QSet<QByteArray> m_triedKeys;
    // Keys of changes a try of which met something other than the store's own answer.
    QSet<QByteArray> m_mayHaveLanded;
    // Orders (their ids in lower case) whose last search the store refused this account.
    QSet<QString> m_searchRefused;
    // Orders the store held at "Completed" at some moment of the day.
    QSet<QString> m_everCompleted;
    // Steps (by key) the cashier took back before the store could have made them.
    QHash<QString, TakenBack> m_takenBack;
    QString m_lastMade;
    // The rights of the profile this PC read last.
    QStringList m_rightsRead;
    bool m_kitchen = false;
    QStringList m_fullRights;
    QHash<QByteArray, int> m_sends;
    int m_numbers = 20;
    int m_idSerial = 0;
    int m_sales = 0;

    std::unique_ptr<FakeNetwork> m_network;
    std::unique_ptr<Session> m_session;
    QList<Held> m_held;
    QList<Held> m_auto;
    QTimer *m_sendTimer = nullptr;
    QTimer *m_rightsTimer = nullptr;
    int m_sendTimerId = -1;
    int m_rightsTimerId = -1;
    qint64 m_clock = 0;
    qint64 m_sendDue = 0;
    qint64 m_rightsDue = 0;
    qint64 m_retryAfterUntil = 0;
    bool m_calm = false;
    bool m_lastWasBusy = false;
    SetAside m_setAside = SetAside::No;

    QHash<QString, Change> m_changes;
    QHash<QString, QString> m_created;
    QHash<QString, Intent> m_intent;
    QHash<QString, int> m_otherTouched;
    LastStep m_lastStep;
    bool m_undone = false;
    bool m_earlierQueued = false;
    QSet<QString> m_queuedNow;
    QSet<QString> m_failedNow;
};

// A random day from its seed: its events and the faults its requests meet.
QPair<QList<Event>, QList<Fault>> randomDay(quint64 seed, int length)
{
    std::mt19937_64 rng(seed);
    int total = 0;
    for (const auto &weight : kWeights)
        total += weight.second;
    QList<Event> events;
    for (int i = 0; i < length; ++i) {
        int roll = int(rng() % quint64(total));
        Kind kind = kWeights.first().first;
        for (const auto &weight : kWeights) {
            if (roll < weight.second) {
                kind = weight.first;
                break;
            }
            roll -= weight.second;
        }
        events.append({kind, quint32(rng())});
    }
    // About half of the requests meet a fault.
    QList<Fault> faults;
    for (int i = 0; i < length; ++i)
        faults.append(rng() % 2 ? Fault::None : Fault(1 + rng() % (kFaultCount - 1)));
    return {events, faults};
}

QString runDay(quint64 seed, const QList<Event> &events, const QList<Fault> &faults, QStringList *trace = nullptr,
               int *faultsUsed = nullptr)
{
    Day day(seed, events, faults);
    const QString failure = day.run();
    if (trace)
        *trace = day.trace();
    if (faultsUsed)
        *faultsUsed = day.faultsUsed();
    return failure;
}

// The shortest list of events (and plainest faults) that still fails: chunks are taken out while the
// day keeps failing, then single faults are made plain. Within a minute: what is left then is
// printed as it is.
QString shrink(quint64 seed, QList<Event> &events, QList<Fault> &faults)
{
    QElapsedTimer clock;
    clock.start();
    const auto late = [&] { return clock.elapsed() > 60000; };
    QString failure = runDay(seed, events, faults);
    for (qsizetype chunk = events.size() / 2; chunk >= 1 && !late(); chunk /= 2) {
        for (qsizetype start = 0; start + chunk <= events.size() && !late();) {
            QList<Event> shorter = events;
            shorter.remove(start, chunk);
            const QString again = runDay(seed, shorter, faults);
            if (!again.isEmpty()) {
                events = shorter;
                failure = again;
            } else {
                start += chunk;
            }
        }
    }
    for (qsizetype i = 0; i < faults.size() && !late(); ++i) {
        if (faults.at(i) == Fault::None)
            continue;
        QList<Fault> plainer = faults;
        plainer[i] = Fault::None;
        const QString again = runDay(seed, events, plainer);
        if (!again.isEmpty()) {
            faults = plainer;
            failure = again;
        }
    }
    return failure;
}

} // namespace

class QueueModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

private:
    // Runs the days of `seeds`; fails with the first failing day, shrunk.
    void runSeeds(quint64 first, int count, int length)
    {
        for (int n = 0; n < count; ++n) {
            const quint64 seed = first + quint64(n);
            auto [events, faults] = randomDay(seed, length);
            if (runDay(seed, events, faults).isEmpty())
                continue;
            const QString failure = shrink(seed, events, faults);
            QStringList trace;
            int used = 0;
            runDay(seed, events, faults, &trace, &used);
            qWarning().noquote() << QStringLiteral("The day of seed %1 fails (%2 events after shrinking):")
                                        .arg(seed)
                                        .arg(events.size());
            for (const QString &line : std::as_const(trace))
                qWarning().noquote() << line;
            qWarning().noquote() << "Faults of its requests, in order:";
            QStringList names;
            for (int i = 0; i < used; ++i)
                names.append(QString::fromLatin1(faultName(faults.at(i))));
            qWarning().noquote() << names.join(QStringLiteral(", "));
            QFAIL(qPrintable(QStringLiteral("seed %1: %2 (rerun with ZANVO_MODEL_SEED=%1)").arg(seed).arg(failure)));
        }
    }

private slots:
    void initTestCase()
    {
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
        // Days that long runs found failing once, kept beside the fixed seeds.
        for (const quint64 seed : {1021827ULL, 1079642ULL, 1025391ULL, 1050562ULL, 1012711ULL, 1038326ULL, 1089615ULL,
                                   1096323ULL, 1068844ULL, 1079505ULL, 1048393ULL, 1028325ULL, 1010486ULL, 1001614ULL,
                                   1051359ULL, 977ULL, 1037543ULL, 1028935ULL, 1050746ULL, 4081ULL}) {
            runSeeds(seed, 1, 60);
            if (QTest::currentTestFailed())
                return;
        }
        runSeeds(1, 2000, 60);
        if (QTest::currentTestFailed())
            return;
        const int more = qEnvironmentVariableIntValue("ZANVO_MODEL_DAYS");
        const QByteArray from = qgetenv("ZANVO_MODEL_FIRST");
        if (more > 0)
            runSeeds(from.isEmpty() ? 1000000 : from.toULongLong(), more, 60);
        if (QTest::currentTestFailed())
            return;
        qInfo("%d days in %lld ms", 2000 + qMax(0, more), clock.elapsed());
    }
};

QTEST_GUILESS_MAIN(QueueModelTest)
#include "tst_queuemodel.moc"
