/*
 * Runs the signed-in session of a store client: it signs in online or from a saved account,
 * restores the last session and sends requests with its token. An ordinary request goes through
 * send and handle; once its reply finishes, whatever is not the store's own answer is turned into
 * "no answer", and applyPolicy settles offline state, cached copies and the end of the session
 * before the callback runs. Sign-in and profile reads take their own way through loginAnswer and
 * profileAnswer. The token, the store id and the session serial are shared: the id names cache
 * files and the queue, the serial drops answers that outlive their session.
 */
#include "session.h"

#include "offlineaccounts.h"
#include "outbox.h"
#include "serverurl.h"
#include "tokenstore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QImage>
#include <QImageReader>
#include <QJSEngine>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

// Native messages: the English sentences are also keys of the UI's error table.
const QString kNetworkError = QStringLiteral("Connection problem, check your internet and try again");
const QString kServerError = QStringLiteral("Server error, please try again");
// Compared word for word with the store's 403 message in applyPolicy, where a match has the
// profile read again, so it has to stay equal to the store's text.
const QString kNoPermission = QStringLiteral("You do not have permission to do this");
// Also compared with the store's message: on a 403 it ends the session and removes the saved
// offline account.
const QString kSuspended = QStringLiteral("This restaurant account is suspended. Contact Zanvo support.");
const QString kWrongOwner = QStringLiteral("Invalid phone number or password");
const QString kWrongStaff = QStringLiteral("Invalid restaurant, username or password");
const QString kOfflineUnknown
    = QStringLiteral("No internet: this account has not signed in on this PC yet. Connect once to use it offline.");
const QString kOfflineTooOld
    = QStringLiteral("No internet: this account has not been online for 30 days. Connect to sign in.");
const QString kSignInAgain = QStringLiteral("Sign in again to send the changes saved on this PC.");
const QString kPasswordPath = QStringLiteral("/api/auth/password");

// In applyPolicy this text tells a mistyped current password from an expired session; both come as
// a 401 on the password path.
const QString kWrongCurrentPassword = QStringLiteral("Current password is incorrect");
const QString kImagesOnly = QStringLiteral("Only image files (jpg, png, webp, gif) are allowed");

// Qt counts a transfer time-out from the last bytes moved, not from the start of the request, so a
// slow but steady transfer is not cut off.
constexpr int kTransferTimeoutMs = 15000;
constexpr int kUploadTimeoutMs = 120000;
// No wait asked by the server or imposed on sign-in lasts longer than this.
constexpr qint64 kMaxWaitSeconds = 3600;
// Seconds to wait when a 429 names no usable time, and after too many wrong passwords offline.
constexpr int kDefaultSignInWait = 60;
constexpr int kOfflineFailureLimit = 5;
constexpr int kPhotoMaxSide = 1600;
constexpr int kPhotoQuality = 85;

// The comparison is exact, so a path with a query, such as "/api/stock?x=1", is neither kept nor
// answered from a copy.
bool isCachedPath(const QString &path)
{
    return path == QLatin1String("/api/store") || path == QLatin1String("/api/stock")
           || path == QLatin1String("/api/store/menu");
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Whole seconds; anything but plain digits is 0; a value past one hour (or past 64 bits) is one hour.
int parseRetryAfter(const QByteArray &raw)
{
    const QByteArray text = raw.trimmed();
    if (text.isEmpty())
        return 0;
    for (char c : text) {
        // A sign, a decimal point or a date stops here, so a Retry-After given as an HTTP date
        // counts as no time stated.
        if (c < '0' || c > '9')
            return 0;
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    // Only digits are left by now, so a failed conversion means the number does not fit in 64
    // bits. One that fits is still capped: "7200" gives 3600.
    if (!ok)
        return int(kMaxWaitSeconds);
    return int(std::min<qulonglong>(value, kMaxWaitSeconds));
}

// Removes spaces inside the text as well as at its ends, so "12 34 5" and "12345" give the same
// phone number and the same key for the saved account.
QString withoutWhitespace(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

QStringList textList(const QJsonValue &value)
{
    QStringList list;
    // A value that is not an array yields an empty list; an item that is not a string becomes an
    // empty string and keeps its place.
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

// The photo turned upright, at most 1600 px on its longer side, flattened onto white and encoded
// as JPEG; empty when the file holds no image the reader knows.
QByteArray preparePhoto(const QString &imagePath)
{
    QImageReader reader(imagePath);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Smaller photos are not enlarged. The longer side becomes 1600 and the other follows: 4000 x
    // 3000 turns into 1600 x 1200.
    if (image.width() > kPhotoMaxSide || image.height() > kPhotoMaxSide)
        image = image.scaled(kPhotoMaxSide, kPhotoMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency, so see-through parts need a background colour before the photo is
    // encoded.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", kPhotoQuality))
        return {};
    return bytes;
}

} // namespace

// Sends nothing itself: a saved token only sets Restoring and leaves fetchMe to the event loop, so
// a setNetwork or setClock call made right after construction takes effect before the first
// request.
Session::Session(QObject *parent)
    : QObject(parent)
    , m_net(new QNetworkAccessManager(this))
    , m_retryTimer(new QTimer(this))
    , m_storeTimer(new QTimer(this))
    , m_meTimer(new QTimer(this))
{
    // A 3xx answer reaches the reply policy as it is, and the bearer token never follows a
    // redirect to another host.
    m_net->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_outbox = new Outbox(this);
    // The queue is done with an open switch (made, set aside by a look, or refused): the store's
    // details are read again, so the store's switch shows what the store holds now. (A look's own
    // read of the details only judges the switch.)
    const auto followOpenSwitch = [this](const QString &, const QString &kind) {
        if (kind == QLatin1String("storeOpen") && m_state == LoggedIn)
            refreshStore();
    };
    connect(m_outbox, &Outbox::done, this, followOpenSwitch);
    connect(m_outbox, &Outbox::opFailed, this, followOpenSwitch);

    m_baseUrl = storeServerBaseUrl();
    const QSettings settings;
    m_loginMode = settings.value(QStringLiteral("login/mode"), QStringLiteral("owner")).toString();
    m_lastStore = settings.value(QStringLiteral("login/store")).toString();
    m_lastUsername = settings.value(QStringLiteral("login/username")).toString();

    m_retryTimer->setObjectName(QStringLiteral("retryTimer"));
    m_storeTimer->setObjectName(QStringLiteral("storeTimer"));
    m_meTimer->setObjectName(QStringLiteral("meTimer"));
    // The sign-in countdown ticks each second, the store's details are read again every minute and
    // the profile every ten minutes. The last two timers run only while the state is LoggedIn.
    m_retryTimer->setInterval(1000);
    m_storeTimer->setInterval(60000);
    m_meTimer->setInterval(600000);
    connect(m_retryTimer, &QTimer::timeout, this, &Session::retryTick);
    connect(m_storeTimer, &QTimer::timeout, this, &Session::refreshStore);
    connect(m_meTimer, &QTimer::timeout, this, &Session::refreshMe);

    m_token = TokenStore::read();
    if (!m_token.isEmpty()) {
        m_state = Restoring;
        // The store this PC was signed in to shows from the copy kept of its map while the line
        // is slow to answer (or does not).
        takeKeptStore(settings.value(QStringLiteral("session/storeId")).toString());
        QTimer::singleShot(0, this, &Session::fetchMe);
    }
}

// Transport ---------------------------------------------------------------------------------------

void Session::setNetwork(QNetworkAccessManager *network)
{
    if (!network)
        return;
    // The redirect policy belongs to the manager, so a replacement has to be given it again. The
    // session does not take ownership of the new manager, and requests already under way finish on
    // the old one.
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_net = network;
}

void Session::setClock(const Clock *clock)
{
    m_outbox->setClock(clock);
}

QNetworkReply *Session::send(const QByteArray &method, const QString &path, const QJsonObject &body,
                             const QByteArray &idempotencyKey)
{
    QNetworkRequest request(QUrl(m_baseUrl + path, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Client", "desktop");
    // Sign-in clears the token first, so its request goes out without this header.
    if (!m_token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    if (!idempotencyKey.isEmpty())
        request.setRawHeader("Idempotency-Key", idempotencyKey);
    request.setTransferTimeout(kTransferTimeoutMs);
    if (method == "GET")
        return m_net->get(request);
    // The body goes out with every method but GET; an empty object is sent as "{}".
    return m_net->sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

Session::Result Session::readReply(QNetworkReply *reply)
{
    // An aborted reply (time-out, cancelled) is closed and has nothing to read.
    return readReply(reply, reply->isOpen() ? reply->readAll() : QByteArray());
}

namespace {

// What the store answers a request with when it takes it.
enum class Kind {
    AnyJson,      // any JSON text
    List,         // an array
    Record,       // an object with its `_id` (a created order, a saved dish or staff account)
    Profile,      // an object with a role and a list of rights
    StoreMap,     // an object that names its store by its `_id`
    SignIn,       // an object with the session's token
    StockSummary, // an object with the list of ingredients
    Report,       // an object with the period's totals
};

// A path of `prefix` followed by one segment (an id), then `suffix` when one is given.
bool isItemPath(const QString &path, QLatin1String prefix, QLatin1String suffix = QLatin1String())
{
    if (!path.startsWith(prefix) || !path.endsWith(suffix))
        return false;
    // For "/api/stock/ingredients/42/movements" this is 35 - 23 - 10 = 2, the length of the id. It
    // is -1 for "/api/stock/ingredients/movements", where prefix and suffix share a slash, so that
    // path is refused.
    const qsizetype length = path.size() - prefix.size() - suffix.size();
    if (length <= 0)
        return false;
    return !path.mid(prefix.size(), length).contains(QLatin1Char('/'));
}

// Picks the shape a successful answer must have, from the method and the path without its query. A
// request not listed here falls to AnyJson, so a new endpoint works without an entry but is then
// checked only for being JSON.
Kind answerKind(const QByteArray &method, const QString &fullPath)
{
    const QString path = fullPath.section(QLatin1Char('?'), 0, 0);
    const QLatin1String stockItem("/api/stock/ingredients/");
    const QLatin1String staffItem("/api/staff/");
    const QLatin1String dishItem("/api/store/menu/");
    if (method == "GET") {
        if (path == QLatin1String("/api/auth/me"))
            return Kind::Profile;
        if (path == QLatin1String("/api/store"))
            return Kind::StoreMap;
        if (path == QLatin1String("/api/stock"))
            return Kind::StockSummary;
        if (path == QLatin1String("/api/reports/summary"))
            return Kind::Report;
        if (path == QLatin1String("/api/orders") || path == QLatin1String("/api/store/menu")
            || path == QLatin1String("/api/staff") || path == QLatin1String("/api/stock/movements")
            || path == QLatin1String("/api/stock/usage"))
            return Kind::List;
    } else if (method == "POST") {
        if (path == QLatin1String("/api/orders/search"))
            return Kind::List;
        if (path == QLatin1String("/api/orders/counter") || path == QLatin1String("/api/staff")
            || path == QLatin1String("/api/store/menu"))
            return Kind::Record;
        if (path == QLatin1String("/api/auth/login") || path == QLatin1String("/api/auth/staff-login"))
            return Kind::SignIn;
        if (path == QLatin1String("/api/stock/import") || path == QLatin1String("/api/stock/ingredients")
            || path == QLatin1String("/api/stock/restock") || isItemPath(path, stockItem, QLatin1String("/movements")))
            return Kind::StockSummary;
    } else if (method == "PUT") {
        if (isItemPath(path, staffItem) || isItemPath(path, dishItem))
            return Kind::Record;
        if (path == QLatin1String("/api/stock/recipes") || isItemPath(path, stockItem))
            return Kind::StockSummary;
    } else if (method == "DELETE") {
        if (isItemPath(path, stockItem))
            return Kind::StockSummary;
    }
    return Kind::AnyJson;
}

// One JSON text: an object, an array or a single value (values joined by commas are not one).
bool isJson(const QByteArray &body, const QJsonDocument &document)
{
    if (!document.isNull())
        return true;
    // A bare value such as true leaves the document null, so the text is tried as the content of
    // an array: "true" gives one element and passes, an empty body gives none and "1,2" gives two,
    // and both fail.
    QJsonParseError error;
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

bool isText(const QJsonValue &value)
{
    return value.isString() && !value.toString().isEmpty();
}

// Looks only at the fields that mark the kind, not at the whole record, so other fields may come
// and go without the answer being turned away.
bool holdsKind(Kind kind, const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Empty when the document is an array or did not parse, so the lookups below find nothing
    // instead of failing.
    const QJsonObject object = document.object();
    switch (kind) {
    case Kind::AnyJson:
        return isJson(body, document);
    case Kind::List:
        return document.isArray();
    case Kind::Record:
        return document.isObject() && isText(object.value(QStringLiteral("_id")));
    case Kind::Profile:
        return document.isObject() && isText(object.value(QStringLiteral("role")))
               && object.value(QStringLiteral("permissions")).isArray();
    case Kind::StoreMap:
        return document.isObject() && isText(object.value(QStringLiteral("_id")));
    case Kind::SignIn:
        return document.isObject() && isText(object.value(QStringLiteral("token")));
    case Kind::StockSummary:
        return document.isObject() && object.value(QStringLiteral("ingredients")).isArray();
    case Kind::Report:
        return document.isObject() && object.value(QStringLiteral("totals")).isObject();
    }
    return false;
}

} // namespace

// Judges whether an answer came from the store or from something on the way to it, such as a
// public network's login page that answers 200 with HTML. Statuses below 200 and redirects reach
// the last line and count as not from the store.
bool Session::isStoreAnswer(const QByteArray &method, const QString &path, int status, const QByteArray &body)
{
    if (status >= 200 && status <= 299) {
        // A deletion the store made may come back without a body.
        if (method == "DELETE" && body.trimmed().isEmpty())
            return true;
        return holdsKind(answerKind(method, path), body);
    }
    // 511 is the status a network uses to ask for its own sign-in. It has to be tested before the
    // next line, which would take it for a server error of the store.
    if (status == 511)
        return false;
    if (status >= 500 || status == 429)
        return true;
    // The store refuses with a JSON object, with or without a "message" (without one the user
    // reads the server error); a page, a text or an empty body comes from something in between.
    if (status >= 400)
        return QJsonDocument::fromJson(body).isObject();
    return false;
}

// Turns an answer that is not the store's into status 0, which the rest of the session treats as
// no connection. Only the status really received is kept, in heard, so the foreign body and
// message reach nobody.
Session::Result Session::storeAnswer(Result raw, const QByteArray &method, const QString &path,
                                     const QByteArray &body)
{
    if (raw.status == 0 || isStoreAnswer(method, path, raw.status, body))
        return raw;
    Result none;
    none.heard = raw.status;
    return none;
}

Session::Result Session::readAnswer(QNetworkReply *reply, const QByteArray &method, const QString &path)
{
    // The body is read once and handed to both the parser and the check, since a second readAll
    // would find nothing.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    return storeAnswer(readReply(reply, body), method, path, body);
}

Session::Result Session::readReply(QNetworkReply *reply, const QByteArray &body)
{
    Result result;
    // Errors below the content range (refused, reset, time-out, aborted, proxy) mean no answer,
    // even when a status line had arrived before the transfer broke off.
    const bool noAnswer
        = reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
    // HTTP refusals such as 404 or 500 carry error codes from ContentAccessDenied upwards, so they
    // keep their status here.
    result.status = noAnswer ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonDocument json = QJsonDocument::fromJson(body);
    if (json.isObject() || json.isArray())
        result.json = json;
    result.object = result.json.object();
    const QJsonValue message = result.object.value(QStringLiteral("message"));
    if (message.isString())
        result.message = message.toString();
    result.retryAfter = parseRetryAfter(reply->rawHeader("Retry-After"));
    return result;
}

// The store's own words come before the general sentence; status 0 is tested first because then
// the store said nothing.
QString Session::errorFor(const Result &result)
{
    if (result.status == 0)
        return kNetworkError;
    if (!result.message.isEmpty())
        return result.message;
    return kServerError;
}

void Session::call(const QByteArray &method, const QString &path, const QJsonObject &body,
                   const QByteArray &idempotencyKey, Callback callback)
{
    handle(send(method, path, body, idempotencyKey), method, path, body, std::move(callback));
}

// Uses the ordinary reader, which holds the answer to the shape answerKind names; poll passes a
// reader of its own to the other overload.
void Session::handle(QNetworkReply *reply, const QByteArray &method, const QString &path, const QJsonObject &body,
                     Callback callback)
{
    handle(reply, method, path, body, [method, path](QNetworkReply *r) { return readAnswer(r, method, path); },
           std::move(callback));
}

void Session::handle(QNetworkReply *reply, const QByteArray &method, const QString &path, const QJsonObject &body,
                     std::function<Result(QNetworkReply *)> read, Callback callback)
{
    // An answer to a request of an ended session is dropped before the policy (a late 401 would
    // end the next session) and the cache (it would be kept under the next store) see it.
    const quint64 sentIn = m_sessionSerial;
    connect(reply, &QNetworkReply::finished, this, [this, reply, method, path, body, read, callback, sentIn] {
        // The deletion waits for the event loop, so the reply can still be read further down.
        reply->deleteLater();
        // The callback of a dropped answer is never called, so a caller cannot count on hearing
        // back once the session has ended.
        if (m_state != LoggedIn || sentIn != m_sessionSerial)
            return;
        applyPolicy(method, path, body, read(reply), callback);
    });
}

// Gives a polled list a tag, so a caller that passes back the tag it last saw learns that nothing
// changed without getting the list again. With since 7, last tag 7 and equal bytes, the result is
// "same" with tag 7; with other bytes the list is read and gets a new tag.
Session::Result Session::readPoll(QNetworkReply *reply, const QString &path, quint64 since)
{
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    // The entry is made on the first poll of a path. A since of 0 never matches, so a caller that
    // holds no list gets the whole one even when the text has not changed.
    PollBody &last = m_polls[path];
    // The very text of the last list the store gave: the same list, unread.
    if (since != 0 && since == last.tag && bytes == last.bytes) {
        // The empty body skips the parsing; only the status and headers are wanted. A failing
        // status is not "same", even with equal bytes, and goes on to the full reading.
        Result result = readReply(reply, QByteArray());
        if (isSuccess(result.status)) {
            result.same = true;
            result.pollTag = last.tag;
            return result;
        }
    }
    // A list is read element by element: what did not change since the last list is not parsed again.
    // Anything else is read whole, and taken only when it is the store's answer.
    Result result = readReply(reply, QByteArray());
    // When the list reader gives up, result is replaced as a whole, so nothing it had put into
    // result.list gets out.
    if (isSuccess(result.status) && last.list.read(bytes, result.list))
        result.isList = true;
    else
        result = storeAnswer(readReply(reply, bytes), "GET", path, bytes);
    // Only a successful list becomes the one later polls are compared with; after a failure the
    // stored bytes and tag stay as they were.
    if (isSuccess(result.status) && (result.isList || result.json.isArray())) {
        // One counter serves all paths, and endSession clears the entries but not the counter, so
        // a tag from an ended session does not match a list of the next one.
        last.tag = ++m_pollTags;
        last.bytes = bytes;
        result.pollTag = last.tag;
    }
    return result;
}

// Applies what an answer means for the session before the caller sees it. On a 401 that ends the
// session, and on a suspended account, it returns early and the callback is not called.
void Session::applyPolicy(const QByteArray &method, const QString &path, const QJsonObject &body, Result result,
                          const Callback &callback)
{
    // This and noteRead go by the real status, so they come before the cache step, which may turn
    // a 0 into a 200 and hide that the line is down.
    setOffline(result.status == 0);
    // The store answers: a request of the queue stuck on the line meanwhile is made again.
    if (result.status != 0)
        m_outbox->answerHeard();
    if (method == "GET")
        noteRead(result.status);

    if (method == "GET" && isCachedPath(path)) {
        if (isSuccess(result.status)) {
            writeCache(path, result.json);
        } else if (result.status == 0) {
            QJsonDocument cached;
            if (readCache(path, cached)) {
                // The copy is passed on as a success with cached set, so a callback that tests
                // only for success works offline too, while the session stays marked offline.
                result.status = 200;
                result.json = cached;
                result.object = cached.object();
                result.cached = true;
            }
        }
    }

    const bool passwordException = path == kPasswordPath && result.message == kWrongCurrentPassword;
    if (result.status == 401 && !passwordException) {
        // Counted while the queue is still open, because endSession closes it.
        const int waiting = m_outbox->pendingCount();
        forgetAccount();
        endSession();
        if (waiting > 0)
            setError(kSignInAgain);
        return;
    }
    if (result.status == 403) {
        if (result.message == kSuspended) {
            forgetAccount();
            endSession();
            setError(kSuspended);
            return;
        }
        // The refusal shows that the rights held here may be out of date, so the profile is read
        // again; the callback still receives the 403.
        if (result.message == kNoPermission && !m_token.isEmpty())
            fetchMe();
    }
    if (isSuccess(result.status) && path == kPasswordPath) {
        // A new password may come with a new token. It is taken over first, so the saved account
        // below gets the token now in force; without one in the answer the old token stays.
        const QJsonValue token = result.object.value(QStringLiteral("token"));
        if (token.isString() && !token.toString().isEmpty()) {
            m_token = token.toString();
            TokenStore::write(m_token);
        }
        // Without this the saved account would go on with the old password when signing in
        // offline.
        OfflineAccounts::setPassword(m_account, body.value(QStringLiteral("newPassword")).toString(), m_token);
    }
    if (callback)
        callback(result);
}

// Wraps a script function so it receives one plain object. Anything not callable gives an empty
// Callback, which applyPolicy and upload test for before calling.
Session::Callback Session::jsCallback(const QJSValue &callback)
{
    if (!callback.isCallable())
        return {};
    return [this, callback](const Result &result) {
        // Null when this object is not known to a script engine; the answer is then dropped.
        QJSEngine *engine = qjsEngine(this);
        if (!engine)
            return;
        QJSValue answer = engine->newObject();
        answer.setProperty(QStringLiteral("ok"), isSuccess(result.status));
        answer.setProperty(QStringLiteral("status"), result.status);
        // A polled list lies in result.list and not in result.json, so it has to be looked for
        // first.
        if (result.isList)
            answer.setProperty(QStringLiteral("data"), engine->toScriptValue(result.list));
        else if (result.json.isArray())
            answer.setProperty(QStringLiteral("data"), engine->toScriptValue(result.json.array()));
        else if (result.json.isObject())
            answer.setProperty(QStringLiteral("data"), engine->toScriptValue(result.json.object()));
        else
            answer.setProperty(QStringLiteral("data"), QJSValue(QJSValue::UndefinedValue));
        answer.setProperty(QStringLiteral("error"), isSuccess(result.status) ? QString() : errorFor(result));
        answer.setProperty(QStringLiteral("cached"), result.cached);
        if (result.pollTag != 0) {
            // Script numbers are doubles, exact up to 2^53, far more than a counter raised once
            // per list reaches. The script hands the tag back as since in poll.
            answer.setProperty(QStringLiteral("tag"), double(result.pollTag));
            answer.setProperty(QStringLiteral("same"), result.same);
        }
        const QJSValue outcome = QJSValue(callback).call({ answer });
        // An error in the script comes back as a value and would otherwise pass unnoticed.
        if (outcome.isError())
            qWarning().noquote() << "Session: a request callback failed:" << outcome.toString();
    };
}

void Session::request(const QString &method, const QString &path, const QJSValue &body, const QJSValue &callback,
                      const QString &idempotencyKey)
{
    // Without a token nothing is sent and the callback is not called.
    if (m_token.isEmpty())
        return;
    QJsonObject object;
    // An array, a function or a missing body counts as an empty object.
    if (body.isObject() && !body.isArray() && !body.isCallable())
        object = QJsonObject::fromVariantMap(body.toVariant().toMap());
    call(method.toUpper().toUtf8(), path, object, idempotencyKey.toUtf8(), jsCallback(callback));
}

void Session::poll(const QString &path, double since, const QJSValue &callback)
{
    // Zero, a negative number or NaN becomes 0, which asks for the whole list.
    poll(path, since > 0 ? quint64(since) : quint64(0), jsCallback(callback));
}

void Session::poll(const QString &path, quint64 since, Callback callback)
{
    if (m_token.isEmpty())
        return;
    handle(send("GET", path, {}, {}), "GET", path, {},
           [this, path, since](QNetworkReply *reply) { return readPoll(reply, path, since); }, std::move(callback));
}

// Each call makes a new random key, so a caller that repeats a request has to keep the first one
// and pass it to request again.
QString Session::newRequestKey() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString Session::absoluteUrl(const QString &path) const
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    // Joins with exactly one slash, as the base address ends without one: "img/a.jpg" and
    // "/img/a.jpg" give the same address. Full http and https addresses were returned above.
    return m_baseUrl + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

// GET cache and upload ----------------------------------------------------------------------------

namespace {
// Store "s1" and path "/api/store/menu" give "s1_api_store_menu.json". The id goes into the name
// as it is, so both the reader and the writer check it with isValidStoreId first.
QString cacheFileOf(const QString &storeId, const QString &path)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/cache/")
           + storeId + QString(path).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".json");
}
} // namespace

QString Session::cacheFile(const QString &path) const
{
    return cacheFileOf(m_storeId, path);
}

void Session::writeCache(const QString &path, const QJsonDocument &document) const
{
    if (!isValidStoreId(m_storeId) || document.isNull())
        return;
    const QString file = cacheFile(path);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    // Unbuffered: see updatelist::writeFile.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    out.write(document.toJson(QJsonDocument::Compact));
    // QSaveFile writes beside the old file and replaces it only here, so a write that fails
    // halfway leaves the last whole copy.
    out.commit();
}

bool Session::readCache(const QString &path, QJsonDocument &document) const
{
    return readCache(m_storeId, path, document);
}

// Takes the id as an argument because the constructor wants the copy of the last store before
// m_storeId has been set.
bool Session::readCache(const QString &storeId, const QString &path, QJsonDocument &document) const
{
    if (!isValidStoreId(storeId))
        return false;
    QFile in(cacheFileOf(storeId, path));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Only a copy of what the store answered there stands in for it.
    const QByteArray bytes = in.readAll();
    if (!isStoreAnswer("GET", path, 200, bytes))
        return false;
    document = QJsonDocument::fromJson(bytes);
    return true;
}

// Sends the fields and an optional photo as one multipart form, and the answer then goes through
// the same policy as any other request. The photo is prepared here, before anything is sent.
void Session::upload(const QString &method, const QString &path, const QJSValue &fields, const QString &imagePath,
                     const QJSValue &callback)
{
    if (m_token.isEmpty())
        return;
    const QByteArray verb = method.toUpper().toUtf8();
    const Callback done = jsCallback(callback);

    QByteArray photo;
    if (!imagePath.isEmpty()) {
        photo = preparePhoto(imagePath);
        if (photo.isEmpty()) {
            Result refusal;
            // A picture that cannot be read is reported as if the server had refused it with a
            // 400. This callback runs before upload returns, unlike one for a real answer.
            refusal.status = 400;
            refusal.message = kImagesOnly;
            if (done)
                done(refusal);
            return;
        }
    }

    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QVariantMap values = fields.isObject() ? fields.toVariant().toMap() : QVariantMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it) { // a map keeps its keys in ascending order
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
        part.setBody(it.value().toString().toUtf8());
        form->append(part);
    }
    if (!photo.isEmpty()) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/jpeg"));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArrayLiteral("form-data; name=\"image\"; filename=\"dish.jpg\""));
        part.setBody(photo);
        form->append(part);
    }

    // No content type is set on purpose: Qt fills in the multipart type with the boundary it chose
    // for the form.
    QNetworkRequest request(QUrl(m_baseUrl + path, QUrl::TolerantMode));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Client", "desktop");
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setTransferTimeout(kUploadTimeoutMs);
    QNetworkReply *reply = m_net->sendCustomRequest(request, verb, form);
    // The form has to live as long as the reply that reads from it; as its child it is deleted
    // with it.
    form->setParent(reply);
    handle(reply, verb, path, QJsonObject(), done);
}

// Session state -----------------------------------------------------------------------------------

void Session::fetchMe()
{
    // Does not go through handle, which drops answers unless the state is LoggedIn; this read also
    // has to work while restoring and during sign-in.
    QNetworkReply *reply = send("GET", QStringLiteral("/api/auth/me"), {}, {});
    const QString sentWith = m_token;
    const quint64 serial = ++m_meSerial;
    connect(reply, &QNetworkReply::finished, this, [this, reply, sentWith, serial] {
        // An answer for a session that has ended since (or been replaced) must not sign it in again;
        // one overtaken by a later read must not put older rights back.
        if (sentWith != m_token || serial != m_meSerial) {
            reply->deleteLater();
            return;
        }
        profileAnswer(reply);
    });
}

void Session::refreshMe()
{
    if (!m_token.isEmpty())
        fetchMe();
}

// A profile is applied and a clear refusal ends the session. No answer, a 5xx, a 408 or a 429
// leaves a running session as it is and restores a saved one; with neither to fall back on, the
// sign-in ends with an error.
void Session::profileAnswer(QNetworkReply *reply)
{
    // Noted before setOffline emits its signal, as a slot connected to it could change the state.
    const State stateAtAnswer = m_state;
    reply->deleteLater();
    const Result result = readAnswer(reply, "GET", QStringLiteral("/api/auth/me"));
    setOffline(result.status == 0);

    if (isSuccess(result.status)) {
        applyProfile(result.object);
        return;
    }
    // A busy server (429) or a proxy that gave up waiting (408) refused nothing: like no answer,
    // the session and its saved sign-in stay and the profile is read again later.
    const bool busyOrLate = result.status == 408 || result.status == 429;
    if (result.status >= 1 && result.status <= 499 && !busyOrLate) {
        refuseProfile(result, stateAtAnswer);
        return;
    }
    if (stateAtAnswer == LoggedIn)
        return;
    // A saved role shows that an earlier sign-in got as far as a profile. endSession removes the
    // whole "session" group, so the role cannot be left over from an ended session.
    if (stateAtAnswer == Restoring && !QSettings().value(QStringLiteral("session/role")).toString().isEmpty()) {
        restoreFromSettings();
        return;
    }
    refuseProfile(result, stateAtAnswer);
}

void Session::applyProfile(const QJsonObject &me)
{
    const QString role = me.value(QStringLiteral("role")).toString();
    const QString name = me.value(QStringLiteral("name")).toString();
    const QStringList permissions = textList(me.value(QStringLiteral("permissions")));
    QSettings settings;
    settings.setValue(QStringLiteral("session/role"), role);
    settings.setValue(QStringLiteral("session/name"), name);
    settings.setValue(QStringLiteral("session/permissions"), permissions);

    // A pending key means this profile completes a sign-in with a password, the one moment the
    // offline account can be saved in full. On later reads the password is no longer held, so only
    // the token and the profile are brought up to date.
    if (!m_pendingKey.isEmpty()) {
        OfflineAccounts::save(m_pendingKey, m_pendingPassword, m_token, me, m_pendingLang);
        m_account = m_pendingKey;
        settings.setValue(QStringLiteral("session/account"), m_account);
    } else {
        // After a restart m_account is still empty, and the name saved at sign-in stands in.
        if (m_account.isEmpty())
            m_account = settings.value(QStringLiteral("session/account")).toString();
        OfflineAccounts::update(m_account, m_token, me);
    }
    m_pendingKey.clear();
    m_pendingPassword.clear();

    // The order matters: setStoreId opens the queue on this store, setUser then resumes it when
    // the account becomes active, and only after that does setState start the regular reads.
    setStoreId(me.value(QStringLiteral("storeId")).toString());
    setUser(role, name, true, permissions);
    setBusy(false);
    if (m_state != LoggedIn)
        setState(LoggedIn);
}

void Session::refuseProfile(const Result &result, State stateAtAnswer)
{
    // Looked up before endSession, which clears both the member and the saved setting. While
    // restoring, m_account is not filled yet, so the setting is asked.
    const QString signedIn
        = m_account.isEmpty() ? QSettings().value(QStringLiteral("session/account")).toString() : m_account;
    if (!signedIn.isEmpty())
        OfflineAccounts::remove(signedIn);
    if (!m_pendingKey.isEmpty())
        OfflineAccounts::remove(m_pendingKey);
    endSession();
    setBusy(false);
    // A 401 for a session that was running or being restored just means it has expired, so the
    // user is signed out without a message; other refusals show their reason.
    if (!(result.status == 401 && (stateAtAnswer == Restoring || stateAtAnswer == LoggedIn)))
        setError(errorFor(result));
}

// Signs in from what applyProfile or offlineLogin last saved, with the token the constructor
// already read, and in the same order: store id, user, state.
void Session::restoreFromSettings()
{
    const QSettings settings;
    m_account = settings.value(QStringLiteral("session/account")).toString();
    setStoreId(settings.value(QStringLiteral("session/storeId")).toString());
    const QStringList permissions = settings.value(QStringLiteral("session/permissions")).toStringList();
    const QString name = settings.value(QStringLiteral("session/name")).toString();
    setUser(settings.value(QStringLiteral("session/role")).toString(), name, true, permissions);
    setState(LoggedIn);
}

void Session::refreshStore()
{
    const quint64 serial = ++m_storeSerial;
    call("GET", QStringLiteral("/api/store"), {}, {}, [this, serial](const Result &result) {
        // With two reads under way, numbered 4 and 5, an answer to 4 that comes late is ignored,
        // so older details do not replace newer ones.
        if (serial != m_storeSerial || !isSuccess(result.status))
            return;
        m_store = result.object.toVariantMap();
        // The map no longer counts as a kept copy, so setStoreId will not swap it for one from the
        // disk.
        m_keptStoreOf.clear();
        emit storeChanged();
    });
}

void Session::endSession()
{
    // Raised first, so that replies still under way no longer match in handle and are dropped.
    ++m_sessionSerial;
    m_polls.clear();
    m_readsFailing = false;
    m_outbox->close();
    m_token.clear();
    m_account.clear();
    m_pendingKey.clear();
    m_pendingPassword.clear();
    TokenStore::remove();
    // Removes every key under "session/". The "login/" keys stay, so the mode, store and username
    // of the last sign-in are still known.
    QSettings().remove(QStringLiteral("session"));
    setUser({}, {}, false, {});
    // Cleared directly because setStoreId ignores an empty id.
    m_storeId.clear();
    emit storeIdChanged();
    m_store.clear();
    m_keptStoreOf.clear();
    emit storeChanged();
    if (m_state != LoggedOut) {
        m_state = LoggedOut;
        m_storeTimer->stop();
        m_meTimer->stop();
        emit stateChanged();
    }
}

// Unlike a refusal by the store, signing out by choice leaves the saved account, so the same user
// can still sign in without a connection.
void Session::logout()
{
    endSession();
    setError({});
}

// Has to run before endSession, which clears the two keys read here.
void Session::forgetAccount()
{
    if (!m_account.isEmpty())
        OfflineAccounts::remove(m_account);
    if (!m_pendingKey.isEmpty())
        OfflineAccounts::remove(m_pendingKey);
}

void Session::clearError()
{
    setError({});
}

int Session::savedSignInCount() const
{
    return OfflineAccounts::count();
}

void Session::forgetSavedSignIns()
{
    OfflineAccounts::clear();
}

void Session::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (m_state == LoggedIn) {
        // Read at once, because the timer first fires a whole minute later.
        refreshStore();
        m_storeTimer->start();
        m_meTimer->start();
    } else {
        m_storeTimer->stop();
        m_meTimer->stop();
    }
    emit stateChanged();
}

void Session::setUser(const QString &role, const QString &name, bool active, const QStringList &permissions)
{
    if (role == m_role && name == m_name && active == m_accountActive && permissions == m_permissions)
        return;
    // The queue is resumed only when the account goes from inactive to active, not each time a
    // regular profile read changes a name or a right.
    const bool wasActive = m_accountActive;
    m_role = role;
    m_name = name;
    m_accountActive = active;
    m_permissions = permissions;
    emit userChanged();
    if (!wasActive && m_accountActive)
        m_outbox->resume();
}

void Session::setStoreId(const QString &id)
{
    // The id names files (cache, queue): any other id counts as none.
    if (!isValidStoreId(id))
        return;
    const bool changed = id != m_storeId;
    m_storeId = id;
    QSettings().setValue(QStringLiteral("session/storeId"), id);
    // Reached with an unchanged id as well, on each later profile read, so Outbox::open has to
    // accept the store it already has open.
    m_outbox->open(id);
    if (changed)
        emit storeIdChanged();
    // Until the store gives its map, the copy kept of it stands in (a copy of another store never).
    if (m_store.isEmpty() || (!m_keptStoreOf.isEmpty() && m_keptStoreOf != id))
        takeKeptStore(id);
}

// Shows the copy kept for this store. When there is none, a map already held is emptied instead of
// being left to stand for another store, and when there was nothing to empty either, no signal is
// sent.
void Session::takeKeptStore(const QString &storeId)
{
    QJsonDocument kept;
    const bool found = readCache(storeId, QStringLiteral("/api/store"), kept) && kept.isObject();
    if (!found && m_store.isEmpty())
        return;
    m_store = found ? kept.object().toVariantMap() : QVariantMap();
    m_keptStoreOf = found ? storeId : QString();
    emit storeChanged();
}

void Session::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void Session::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

// A read (a poll, the outbox's look, any GET) that succeeds after reads failed (no answer, a failing
// server, or the store's refusal, with or without its words) shows the store is back: the queue goes
// at once, whatever back-off the failures built up.
void Session::noteRead(int status)
{
    // For reads that give 0, 503, 200, 200 the queue is woken once, at the first 200. Statuses
    // between 300 and 399 would change nothing.
    if (status == 0 || status >= 400) {
        m_readsFailing = true;
    } else if (isSuccess(status) && m_readsFailing) {
        m_readsFailing = false;
        m_outbox->connectionRestored();
    }
}

void Session::setOffline(bool offline)
{
    if (offline == m_offline)
        return;
    m_offline = offline;
    emit offlineChanged();
    // Runs only on the change from offline to online. noteRead may wake the queue for the same
    // answer, so connectionRestored can be called twice in a row.
    if (!m_offline)
        m_outbox->connectionRestored();
}

// Sign-in -------------------------------------------------------------------------------------------

void Session::loginOwner(const QString &phone, const QString &password)
{
    // Ignored while another sign-in is under way or the countdown still runs; a caller gets no
    // message.
    if (m_busy || m_retryAfter > 0)
        return;
    const QString number = withoutWhitespace(phone);
    QSettings().setValue(QStringLiteral("login/mode"), QStringLiteral("owner"));
    beginLogin(QStringLiteral("/api/auth/login"),
               { { QStringLiteral("phone"), number }, { QStringLiteral("password"), password } },
               OfflineAccounts::ownerKey(number), password);
}

void Session::loginStaff(const QString &store, const QString &username, const QString &password)
{
    if (m_busy || m_retryAfter > 0)
        return;
    // The store code and the username are trimmed and put in lower case for the request, the
    // settings and the account key alike, so " Cafe1 " and "cafe1" name one account. The password
    // is left as typed.
    const QString code = store.trimmed().toLower();
    const QString user = username.trimmed().toLower();
    QSettings settings;
    settings.setValue(QStringLiteral("login/mode"), QStringLiteral("staff"));
    settings.setValue(QStringLiteral("login/store"), code);
    settings.setValue(QStringLiteral("login/username"), user);
    beginLogin(QStringLiteral("/api/auth/staff-login"),
               { { QStringLiteral("store"), code },
                 { QStringLiteral("username"), user },
                 { QStringLiteral("password"), password } },
               OfflineAccounts::staffKey(code, user), password);
}

void Session::beginLogin(const QString &path, const QJsonObject &body, const QString &key, const QString &password)
{
    setError({});
    setBusy(true);
    // Besides keeping the old token off the sign-in request, this makes fetchMe drop the answer to
    // a profile read still under way, because its token no longer matches.
    m_token.clear();
    m_pendingKey = key;
    m_pendingPassword = password;
    m_pendingLang.clear();
    // Used only when the saved account is tried offline; online the store's own message is shown.
    const QString wrongMessage = path.contains(QLatin1String("staff")) ? kWrongStaff : kWrongOwner;
    QNetworkReply *reply = send("POST", path, body, {});
    connect(reply, &QNetworkReply::finished, this, [this, reply, path, key, password, wrongMessage] {
        loginAnswer(reply, path, key, password, wrongMessage);
    });
}

void Session::loginAnswer(QNetworkReply *reply, const QString &path, const QString &key, const QString &password,
                          const QString &wrongMessage)
{
    reply->deleteLater();
    const Result result = readAnswer(reply, "POST", path);
    setOffline(result.status == 0);

    // A gateway that cannot reach the server (502, 503, 504) is treated like no connection. The
    // pending key is cleared before the saved account is tried, so a later profile read updates
    // that account and does not take it for a new sign-in.
    if (result.status == 0 || result.status == 502 || result.status == 503 || result.status == 504) {
        m_pendingKey.clear();
        m_pendingPassword.clear();
        setBusy(false);
        offlineLogin(key, password, wrongMessage);
        return;
    }
    // When the store refuses the very password saved here, the saved account has to go, or it
    // would still open offline. A password that differs from the saved one leaves it, so a typing
    // error does not cost the user offline access.
    if (result.status == 401 && OfflineAccounts::verify(key, password) != OfflineAccounts::WrongPassword)
        OfflineAccounts::remove(key);
    if (result.status == 403 && result.message == kSuspended)
        OfflineAccounts::remove(key);
    if (result.status != 200) {
        m_pendingKey.clear();
        m_pendingPassword.clear();
        setBusy(false);
        // A 429 without a usable time gives 60 seconds; the store's own figure was already capped
        // at an hour by parseRetryAfter.
        if (result.status == 429)
            startRetryCountdown(result.retryAfter > 0 ? result.retryAfter : kDefaultSignInWait);
        setError(errorFor(result));
        return;
    }
    // The store's sign-in answer carries the token (a JSON answer without one is no answer).
    m_token = result.object.value(QStringLiteral("token")).toString();
    // The token is in place before fetchMe, which sends it. The state does not change and busy
    // stays on until the profile arrives.
    TokenStore::write(m_token);
    const QString lang = result.object.value(QStringLiteral("store"))
                             .toObject()
                             .value(QStringLiteral("prefs"))
                             .toObject()
                             .value(QStringLiteral("lang"))
                             .toString();
    if (!lang.isEmpty())
        emit storeLanguage(lang);
    // Held until applyProfile saves it with the offline account, so an offline sign-in can
    // announce the same language.
    m_pendingLang = lang;
    fetchMe();
}

void Session::offlineLogin(const QString &key, const QString &password, const QString &wrongMessage)
{
    QJsonObject record;
    switch (OfflineAccounts::verify(key, password, &record)) {
    case OfflineAccounts::WrongPassword:
        // The fifth wrong password starts a 60 second wait and the count begins again at 0. A
        // right password also resets it; an account that is unknown or too old leaves it alone.
        if (++m_offlineFailures == kOfflineFailureLimit) {
            m_offlineFailures = 0;
            startRetryCountdown(kDefaultSignInWait);
        }
        setError(wrongMessage);
        return;
    case OfflineAccounts::TooOld:
        setError(kOfflineTooOld);
        return;
    case OfflineAccounts::Unknown:
        setError(kOfflineUnknown);
        return;
    default:
        break;
    }

    m_offlineFailures = 0;
    m_token = record.value(QStringLiteral("token")).toString();
    TokenStore::write(m_token);
    m_account = key;
    const QJsonObject me = record.value(QStringLiteral("me")).toObject();
    const QString role = me.value(QStringLiteral("role")).toString();
    const QString name = me.value(QStringLiteral("name")).toString();
    const QStringList permissions = textList(me.value(QStringLiteral("permissions")));
    QSettings settings;
    // The same keys applyProfile writes, so after a restart without a connection
    // restoreFromSettings finds this session as well.
    settings.setValue(QStringLiteral("session/account"), key);
    settings.setValue(QStringLiteral("session/role"), role);
    settings.setValue(QStringLiteral("session/name"), name);
    settings.setValue(QStringLiteral("session/permissions"), permissions);
    const QString lang = record.value(QStringLiteral("lang")).toString();
    if (!lang.isEmpty())
        emit storeLanguage(lang);
    setStoreId(me.value(QStringLiteral("storeId")).toString());
    setUser(role, name, true, permissions);
    // Needed after a 502, 503 or 504: loginAnswer had then set offline to false, though this
    // session runs from the saved record. The next answer from the store turns it off and wakes
    // the queue.
    setOffline(true);
    if (m_state != LoggedIn)
        setState(LoggedIn);
}

void Session::startRetryCountdown(qint64 seconds)
{
    // A negative value becomes 0 and 7200 becomes 3600. With 0 the first tick stops the timer; a
    // countdown already running starts afresh.
    m_retryAfter = int(std::clamp<qint64>(seconds, 0, kMaxWaitSeconds));
    emit retryAfterChanged();
    m_retryTimer->start();
}

void Session::retryTick()
{
    if (m_retryAfter > 0)
        --m_retryAfter;
    emit retryAfterChanged();
    // Stops once the signal for 0 is out, and from then on loginOwner and loginStaff accept a new
    // try.
    if (m_retryAfter == 0)
        m_retryTimer->stop();
}

// Shared facts --------------------------------------------------------------------------------------

QStringList Session::nativeMessages()
{
    // Kept by hand: a message added to the constants at the top has to be added here too.
    return { kNetworkError,  kServerError, kNoPermission,         kSuspended, kWrongOwner, kWrongStaff, kOfflineUnknown,
             kOfflineTooOld, kSignInAgain, kWrongCurrentPassword, kImagesOnly };
}

// Allows 1 to 64 ASCII letters, digits, "_" and "-". With no dot or slash allowed, an id such as
// "../x" is refused and a file named after a valid id stays in its folder.
bool Session::isValidStoreId(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
               || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
    });
}
