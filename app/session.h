#pragma once

#include "jsonlistreader.h"

#include <QHash>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;
class Outbox;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The program's only client of the store server and its sign-in state: builds and reads every
// request, decides which answers are the store's own (any other is no answer, for every caller),
// applies the reply policy (offline flag, GET cache, sign-out on 401 and on a suspended store), signs
// owner and staff accounts in (online, or offline from an account saved on this PC) and keeps the
// profile and the store map fresh while signed in.
class Session : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int retryAfter READ retryAfter NOTIFY retryAfterChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(QString role READ role NOTIFY userChanged)
    Q_PROPERTY(QString name READ name NOTIFY userChanged)
    Q_PROPERTY(QStringList permissions READ permissions NOTIFY userChanged)
    Q_PROPERTY(QVariantMap store READ store NOTIFY storeChanged)
    Q_PROPERTY(QString loginMode READ loginMode CONSTANT)
    Q_PROPERTY(QString lastStore READ lastStore CONSTANT)
    Q_PROPERTY(QString lastUsername READ lastUsername CONSTANT)
    Q_PROPERTY(QString baseUrl READ baseUrl CONSTANT)
    Q_PROPERTY(QString storeId READ storeId NOTIFY storeIdChanged)
    Q_PROPERTY(Outbox *outbox READ outbox CONSTANT)
    QML_ELEMENT
    QML_SINGLETON

public:
    enum State { Restoring, LoggedOut, LoggedIn };
    Q_ENUM(State)

    // One server answer as the native layer sees it.
    struct Result
    {
        int status = 0;      // HTTP status; 0 when no answer of the store arrived
        // The HTTP status of an answer that was not the store's own (a sign-in page of a public
        // network, a proxy's page, a redirect): `status` is then 0, as for no answer at all.
        int heard = 0;
        QJsonDocument json;  // null when the body is empty or not a JSON object or array
        QJsonObject object;  // the top-level object; empty for an array or null
        QString message;     // the top-level "message" text
        int retryAfter = 0;  // "Retry-After" in seconds (whole number, capped at one hour)
        bool cached = false; // read from the local cache instead of the network
        // A poll's answer whose body is the very text of the one its caller took last: not read.
        bool same = false;
        quint64 pollTag = 0; // names a poll answer's list for the caller's next poll; 0 otherwise
        // A poll's list, read element by element into plain values (`json` stays null then);
        // elements that came in the last list too are the values read then.
        bool isList = false;
        QVariantList list;
    };
    using Callback = std::function<void(const Result &)>;

    explicit Session(QObject *parent = nullptr);

    State state() const { return m_state; }
    bool loggedIn() const { return m_state == LoggedIn; }
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    int retryAfter() const { return m_retryAfter; }
    bool offline() const { return m_offline; }
    QString role() const { return m_role; }
    QString name() const { return m_name; }
    QStringList permissions() const { return m_permissions; }
    QVariantMap store() const { return m_store; }
    QString loginMode() const { return m_loginMode; }
    QString lastStore() const { return m_lastStore; }
    QString lastUsername() const { return m_lastUsername; }
    QString baseUrl() const { return m_baseUrl; }
    QString storeId() const { return m_storeId; }
    Outbox *outbox() const { return m_outbox; }
    QString token() const { return m_token; }
    QString account() const { return m_account; }

    Q_INVOKABLE void loginOwner(const QString &phone, const QString &password);
    Q_INVOKABLE void loginStaff(const QString &store, const QString &username, const QString &password);
    Q_INVOKABLE void logout();
    Q_INVOKABLE void clearError();
    Q_INVOKABLE int savedSignInCount() const;
    Q_INVOKABLE void forgetSavedSignIns();
    Q_INVOKABLE void refreshMe();
    Q_INVOKABLE void refreshStore();
    // The UI's way to call the server; the callback receives the request result
    // (ok, status, data, error, cached). A write that must be safe to repeat passes an
    // idempotency key, the same one for every try of the same write.
    Q_INVOKABLE void request(const QString &method, const QString &path, const QJSValue &body = QJSValue(),
                             const QJSValue &callback = QJSValue(), const QString &idempotencyKey = QString());
    // A GET repeated every few seconds. Its answer carries `tag` when it is a list; an answer
    // whose body is the very text of the list tagged `since` comes back `same`, without data and
    // unread, so a list that did not change costs its reader nothing.
    Q_INVOKABLE void poll(const QString &path, double since, const QJSValue &callback);
    // The same for a native reader, which takes the parsed list (or `same`) as it is.
    void poll(const QString &path, quint64 since, Callback callback);
    // A new idempotency key for a write of the UI.
    Q_INVOKABLE QString newRequestKey() const;
    // Sends a form (values as text) and an optional photo, re-encoded as JPEG, as multipart form data.
    Q_INVOKABLE void upload(const QString &method, const QString &path, const QJSValue &fields,
                            const QString &imagePath, const QJSValue &callback = QJSValue());
    Q_INVOKABLE QString absoluteUrl(const QString &path) const;

    // Transport, shared with the outbox.
    // The network every request of this session goes through (its own unless one is given; the
    // session does not take ownership of one given).
    void setNetwork(QNetworkAccessManager *network);
    // Where this session and its queue read the time: the machine's clocks unless another is given
    // (one that must outlive the session).
    void setClock(const Clock *clock);
    QNetworkReply *send(const QByteArray &method, const QString &path, const QJsonObject &body,
                        const QByteArray &idempotencyKey);
    static Result readReply(QNetworkReply *reply);
    static Result readReply(QNetworkReply *reply, const QByteArray &body);
    // Whether an answer to `method` on `path` is the store's own. A success is when its body is
    // JSON of the kind the store answers there (the profile: an object with a role and a list of
    // rights; the store map: an object with its store's `_id`; a sign-in: an object with a token;
    // the stock and every write of it: a summary with its list of ingredients; a report: an object
    // with its totals; a list: an array; a created counter order, a saved dish or staff account:
    // an object with its `_id`; anything else: one JSON text), or, to a DELETE, no body at all. A
    // refusal (4xx) is when its body is a JSON object, with or without a "message". 5xx and 429 are the store's or its gateway's whatever they hold, but 511, which
    // only a network's sign-in portal sends. The rest (1xx, 3xx, an empty body, a page of HTML or
    // text) is not: some network between this PC and the store answered instead.
    static bool isStoreAnswer(const QByteArray &method, const QString &path, int status, const QByteArray &body);
    // The answer as every caller takes it: one that is not the store's is no answer (status 0,
    // nothing in it), whatever the caller.
    static Result readAnswer(QNetworkReply *reply, const QByteArray &method, const QString &path);
    static Result storeAnswer(Result raw, const QByteArray &method, const QString &path, const QByteArray &body);
    static QString errorFor(const Result &result);
    void call(const QByteArray &method, const QString &path, const QJsonObject &body, const QByteArray &idempotencyKey,
              Callback callback);
    void handle(QNetworkReply *reply, const QByteArray &method, const QString &path, const QJsonObject &body,
                Callback callback);
    void handle(QNetworkReply *reply, const QByteArray &method, const QString &path, const QJsonObject &body,
                std::function<Result(QNetworkReply *)> read, Callback callback);
    Callback jsCallback(const QJSValue &callback);

    // GET cache of the current store.
    QString cacheFile(const QString &path) const;
    void writeCache(const QString &path, const QJsonDocument &document) const;
    bool readCache(const QString &path, QJsonDocument &document) const;
    bool readCache(const QString &storeId, const QString &path, QJsonDocument &document) const;

    // Session steps used by the reply policy and the outbox.
    void fetchMe();
    void endSession();
    void forgetAccount();

    // The fixed English messages of the native layer that the UI shows through its error table.
    static QStringList nativeMessages();
    // A store id that may name files: [A-Za-z0-9_-]{1,64}.
    static bool isValidStoreId(const QString &id);

signals:
    void stateChanged();
    void busyChanged();
    void errorChanged();
    void retryAfterChanged();
    void offlineChanged();
    void userChanged();
    void storeChanged();
    void storeIdChanged();
    void storeLanguage(const QString &lang);

private:
    void setState(State state);
    void setUser(const QString &role, const QString &name, bool active, const QStringList &permissions);
    void setStoreId(const QString &id);
    void takeKeptStore(const QString &storeId);
    void setBusy(bool busy);
    void setError(const QString &error);
    void setOffline(bool offline);
    void noteRead(int status);

    void applyPolicy(const QByteArray &method, const QString &path, const QJsonObject &body, Result result,
                     const Callback &callback);
    void profileAnswer(QNetworkReply *reply);
    void applyProfile(const QJsonObject &me);
    void refuseProfile(const Result &result, State stateAtAnswer);
    void restoreFromSettings();

    void beginLogin(const QString &path, const QJsonObject &body, const QString &key, const QString &password);
    void loginAnswer(QNetworkReply *reply, const QString &path, const QString &key, const QString &password,
                     const QString &wrongMessage);
    void offlineLogin(const QString &key, const QString &password, const QString &wrongMessage);
    void startRetryCountdown(qint64 seconds);
    void retryTick();

    QNetworkAccessManager *m_net = nullptr;
    QTimer *m_retryTimer = nullptr;
    QTimer *m_storeTimer = nullptr;
    QTimer *m_meTimer = nullptr;
    QString m_baseUrl;
    QString m_token;
    QString m_storeId;
    Outbox *m_outbox = nullptr;
    State m_state = LoggedOut;
    bool m_busy = false;
    QString m_error;
    int m_retryAfter = 0;
    bool m_offline = false;
    QString m_role;
    QString m_name;
    bool m_accountActive = false;
    QStringList m_permissions;
    QString m_account;
    QString m_pendingKey;
    QString m_pendingPassword;
    QString m_pendingLang;
    int m_offlineFailures = 0;
    QVariantMap m_store;
    // The store whose kept copy of the store map `m_store` holds until the store gives its own.
    QString m_keptStoreOf;
    QString m_loginMode;
    QString m_lastStore;
    QString m_lastUsername;
    // Grows when a session ends: tells answers of an earlier session from those of the current one.
    quint64 m_sessionSerial = 0;
    // Counts the store reads sent: only the newest one's answer replaces the store.
    quint64 m_storeSerial = 0;
    // Counts the profile reads sent: only the newest one's answer is taken.
    quint64 m_meSerial = 0;
    // The last read of the store got no answer or a server error.
    bool m_readsFailing = false;
    // The last list each polled path answered, and the tag it was handed on with.
    struct PollBody
    {
        quint64 tag = 0;
        QByteArray bytes;
        JsonListReader list; // its elements, read again only where they changed
    };
    QHash<QString, PollBody> m_polls;
    quint64 m_pollTags = 0;
    Result readPoll(QNetworkReply *reply, const QString &path, quint64 since);
};
