#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "clock.h"
#include "session.h"

class QNetworkReply;
class QTimer;

// The per-store queue of changes that must survive a lost connection (counter orders, status
// steps, dish availability, the store's open switch). Every change is written at once to a
// protected file of the signed-in store and sent to the server later, one at a time and in
// order, with the change's id as its idempotency key. Changes the server refuses move to a
// second list, where the user retries or discards them. Owned by Session.
class Outbox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(int failedCount READ failedCount NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(int sentThisRun READ sentThisRun NOTIFY changed)
    // Lists as plain values: a list-typed property reaches a script as a view of the property,
    // which reads the whole list again at every index.
    Q_PROPERTY(QVariant pending READ pendingValue NOTIFY changed)
    Q_PROPERTY(QVariant failed READ failedValue NOTIFY changed)
    // Queued changes the signed-in account may not make: they wait for permission, not for the line.
    Q_PROPERTY(int parkedCount READ parkedCount NOTIFY changed)
    // The id of the change the last `add` queued or folded into ("" when it queued nothing): a
    // screen that offers to take a step back follows that change.
    Q_PROPERTY(QString lastQueued READ lastQueued NOTIFY changed)
    // Temporary ids ("local-...") whose "L-" numbers customers may still hold beyond this queue
    // (orders made offline that the server has since taken): a new counter order never repeats
    // one of their numbers, nor one of a counter order still queued or refused.
    Q_PROPERTY(QStringList heldNumbers MEMBER m_heldNumbers)
    // Whether the queue file holds the queue as it stands, and if not, why (the changes not on disk
    // stay in this run and go out as any other; the file is written again as soon as it can be).
    Q_PROPERTY(SaveProblem saveProblem READ saveProblem NOTIFY saveProblemChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Use Session.outbox")

public:
    // One queued change.
    struct Op
    {
        QString id;          // 32 lower-case hex digits; "local-" + 16 of them for a counter order
        QString kind;        // "counterOrder", "orderStatus", "menuToggle", "storeOpen" (others: never folded)
        QString method;      // upper-cased when queued
        QString path;
        QJsonObject body;
        QJsonObject meta;    // kept for the UI, never sent
        qint64 createdAt = 0; // ms since the epoch
        int attempts = 0;    // 5xx answers so far
        QString error;       // why the server refused it; empty while queued
        // The request has gone out at least once: the server may have applied this body under
        // this id, so the change is never folded into nor cancelled after that.
        bool sent = false;
        // Set aside by this PC after a look at the store (the store never saw it), not refused by it.
        bool judged = false;
        // A change tried again from the refused list after a try of it went out (a status step, a
        // dish switch, the open switch): the store may answer its key from its record of that try,
        // whatever another PC did since.
        bool recheck = false;
        // Such a change the store answered with success: it never goes out again, and is made only
        // when a look shows the store where it leads (for a step forward, also past it).
        bool made = false;

        friend bool operator==(const Op &, const Op &) = default;
    };

    // Why the queue file could not be written, as the user is told it.
    enum SaveProblem { Saved, DiskFull, NoPermission, NotSaved };
    Q_ENUM(SaveProblem)

    explicit Outbox(Session *session);
    // What the file could not take yet is written a last time.
    ~Outbox() override;

    // Where the ids of changes, the temporary ids of counter orders and the random parts of the
    // waits come from: the system's random source unless another is set (a seeded one makes the
    // queue's ids and waits the same on every run).
    using RandomSource = std::function<quint64()>;
    void setRandomSource(RandomSource source);
    // Where the queue reads the time (its waits, how long a request has gone unanswered, when a
    // change was made): the machine's clocks unless another is given (null: the machine's again).
    // The clock given must outlive the queue.
    void setClock(const Clock *clock);

    // By Session: the signed-in store is known / the session ended.
    void open(const QString &storeId);
    void close();
    // By Session: a session started / the store answers again (an answer after none, or a read
    // that succeeds after failing).
    void resume();
    void connectionRestored();
    // By Session: the store answered a request. A look or a change of the queue that has waited
    // `unansweredMs` or more without an answer is stuck on the line: it is given up and made again.
    void answerHeard();
    static constexpr int unansweredMs = 8000;

    // Queues or folds a change; its id, or "" when nothing is queued (closed, or a toggle that
    // cancelled the waiting one).
    Q_INVOKABLE QString add(const QString &kind, const QString &method, const QString &path,
                            const QVariant &body = QVariant(), const QVariant &meta = QVariant());
    // A refused change, or one waiting for permission: tried again / dropped.
    Q_INVOKABLE void retry(const QString &id);
    Q_INVOKABLE void discard(const QString &id);
    // A refused change whose content a screen has taken back to be made anew (a counter order's
    // lines put back in the ticket): while held it is not tried again from the list, so it cannot
    // go out twice. `hold` says whether the change is refused and now held; `release` gives it back.
    // Only a change the server refused outright may be made anew: one refused after server errors
    // may have been made (its answer lost on the way), and goes again only under its own key.
    Q_INVOKABLE bool mayRemake(const QString &id) const;
    Q_INVOKABLE bool hold(const QString &id);
    Q_INVOKABLE void release(const QString &id);
    Q_INVOKABLE void syncNow();

    int pendingCount() const { return int(m_ops.size()); }
    int failedCount() const { return int(m_failedOps.size()); }
    bool syncing() const { return m_syncing; }
    int sentThisRun() const { return m_sentThisRun; }
    int parkedCount() const;
    QString lastQueued() const { return m_lastQueued; }
    QVariantList pending() const;
    QVariantList failed() const;
    QVariant pendingValue() const { return pending(); }
    QVariant failedValue() const { return failed(); }
    // How many times the waiting list was built (each read of `pending`), for tests of its readers.
    qsizetype pendingReads() const { return m_pendingReads; }

    static QVariantMap describe(const Op &op);
    // What a look at the store says of a step on `orderId` from `from` to `target`, judged by the
    // first readable record of that order in `records` (the live list, or what a search of the
    // store's orders found):
    // - Send: the store holds the order where the step started, or at its target after a try of
    //   this PC that may have reached it (it goes again under its key);
    // - Reached: the order is where the step leads without this PC (another hand made the same
    //   step), or past it after a try of this PC that may have landed: nothing to send;
    // - TakenBack, MovedOn, Cancelled, Completed: the store's record shows the order elsewhere;
    // - NotListed: the live list, wholly readable, does not hold the order (closed or gone: a search
    //   tells which; an account that may not search knows only that);
    // - Unknown: nothing readable about that order;
    // - Elsewhere: (a step the store answered made, `made`) the order stands neither where the step
    //   leads nor past it: another hand moved it since.
    // A dish switch or the open switch the store answered made is judged the same way by the store's
    // menu or its details: Reached, Elsewhere, NotListed (the menu, wholly readable, has no such dish)
    // or Unknown.
    enum class Look { Send, Reached, TakenBack, MovedOn, Cancelled, Completed, NotListed, Unknown, Elsewhere };
    static Look judge(const QJsonArray &records, const QString &orderId, const QString &from, const QString &target,
                      bool sent, bool made = false);
    // What is left to judge by when the store's orders cannot be searched and the live list does not
    // hold the order: only a step from "Completed" (the undo of a hand-over), or a hand-over of this
    // PC that may have landed, starts there (Send); any other is set aside as not listed.
    // A step the store answered made is never sent again: not listed, it is set aside as such.
    static Look judgeUnlisted(const QString &from, const QString &target, bool sent, bool made = false);
    // What a look at the store says of a switch it answered made: `answer` is the store's menu (a
    // dish switch, `target` the dish's id) or its details (the open switch); `on` where it leads.
    static Look judgeSwitch(const QJsonDocument &answer, const QString &kind, const QString &target, bool on);
    // Looks in a row that cannot judge a step before it waits with the refused changes.
    static constexpr int unjudgedLookLimit = 5;
    // The sentence a change a look outran is set aside with, by what the look saw, whether a try of
    // it had gone out (then the store may have made it) and its kind (a status step by default).
    static QString lookMessage(Look look, bool sent = false, const QString &kind = QString());
    // Every sentence the queue sets a change aside with, for the UI's error table.
    static QStringList nativeMessages();
    static QString movedOnMessage();
    // The sentence a step is set aside with when the store's list could not tell where its order is.
    static QString unjudgedMessage();
    // The store's sentence for a change the signed-in account may not make.
    static QString noPermissionMessage();
    static QJsonObject toJson(const Op &op);
    static Op fromJson(const QJsonObject &object);

    // The queue file of the open store ("" while closed).
    QString filePath() const;
    void load();
    // Writes the queue file; while it fails, it is tried again every `saveRetryMs`, and at the close.
    void save();
    SaveProblem saveProblem() const { return m_saveProblem; }
    // The reason a write that failed with the system's error `systemError` (errno; on Windows the
    // last error) is given to the user.
    static SaveProblem saveProblemOf(int systemError);
    static constexpr int saveRetryMs = 3000;

    // The send step: sends the head of the queue (the timer's slot).
    void pump();

signals:
    void changed();
    void saveProblemChanged();
    void done(const QString &id, const QString &kind, const QVariant &data);
    void orderCreated(const QString &tempId, const QVariantMap &order);
    void opFailed(const QString &id, const QString &kind, const QString &error);

private:
    // Every request of the queue (look, search, change) goes out here, through the session.
    void callStore(const QByteArray &method, const QString &path, const QJsonObject &body,
                   const QByteArray &idempotencyKey, Session::Callback callback);
    void onReply(const QString &id, quint64 sendSerial, const Session::Result &result);
    QString newCounterOrderId() const;
    QString newId() const;
    // A uniform whole number from low to high, both included.
    int randomBetween(int low, int high) const;
    static bool needsLook(const Op &op);
    static bool checkedOnRetry(const Op &op);
    static QString lookPath(const Op &op);
    void look(const QString &path);
    void onLook(quint64 sendSerial, quint64 lookedAt, const QString &path, const Session::Result &result);
    void search(const QString &stepId, const QString &orderId, quint64 lookedAt);
    void onSearch(quint64 sendSerial, const QString &stepId, quint64 lookedAt, const Session::Result &result);
    // Acts on what a look saw of the step at the head (the one `nextToSend` names).
    void settleLook(Look seen);
    // The change a look at `path` is about to judge, or -1.
    qsizetype judgedStep(quint64 lookedAt, const QString &path = QString()) const;
    // Takes back the latest step on `path` when `body` returns it to where it started: true when the
    // two cancelled each other (nothing queued), or when it took a waiting step folded from several
    // back part of the way (`foldedInto` names that step); `undoes` names a step that may have
    // reached the store, which the new one then follows.
    bool takeBackStep(const QString &path, const QJsonObject &body, const QJsonObject &meta, QString *undoes,
                      QString *foldedInto);
    // A step the store did not make (refused, or not allowed): the undo queued behind it leaves too
    // (one that leads on stays, from where the step started). With `leadsTo` every undo leaves and
    // it takes the status the last one led to. True when one left.
    bool dropUndoOf(const QString &id, QString *leadsTo = nullptr);
    // A step found not made (not allowed, turned away) takes in the undo queued behind it: the two
    // leave together (true), or the step leads only as far as the undo did.
    bool takeInUndo(const QString &id);
    void forget(const QString &id);
    void retireSetAsideSteps(const Op &made);
    void keepDiscardedStep(const Op &op);
    void accept(const QString &id, const Session::Result *answer);
    void waitRetryAfter(const Session::Result &result);
    void park(const QString &id, bool onSearch = false);
    bool rightsGained();
    bool holdsHistoryRight() const;
    static bool takesBack(const Op &step, const QJsonObject &body);
    static bool outrunByLook(const Op &step);
    void watchRights();
    qsizetype nextToSend() const;
    void schedule(qint64 ms);
    void backoff();
    void fail(Op op, const QString &error, bool judged = false);
    void saveAndAnnounce();
    // Writes the file; why it could not, in words for the log.
    SaveProblem write(QString *why);
    void setSaveProblem(SaveProblem problem);
    bool moveAsideUnreadable();
    void removeLeftoverTemporaries();
    qsizetype indexOf(const QString &id) const;

    Session *m_session = nullptr;
    QTimer *m_timer = nullptr;
    RandomSource m_random;
    const Clock *m_time = Clock::system();
    QList<Op> m_ops;
    QList<Op> m_failedOps;
    QString m_storeId;
    QString m_inFlightId;
    // Whether the change on its way had gone out before this try.
    bool m_inFlightWasSent = false;
    // The queue's request on its way (look, search or change), when it went, and whether its request
    // was written to a connection; whether the last one to end found no connection and never left.
    QPointer<QNetworkReply> m_request;
    qint64 m_requestAt = 0;
    bool m_requestWent = false;
    bool m_triedUnsent = false;
    bool m_syncing = false;
    bool m_opened = false;
    int m_delayMs = 0;
    int m_sentThisRun = 0;
    // Tells a reply of the current send from one sent before a close or a later send.
    quint64 m_sendSerial = 0;
    // The store's file could not be read nor moved aside: it must not be overwritten.
    bool m_keepUnreadable = false;
    // Whether the last save failed, and why; the timer that tries it again.
    SaveProblem m_saveProblem = Saved;
    QTimer *m_saveTimer = nullptr;
    // The compact JSON text of each change as last written, by id, so a save re-encodes only
    // the changes that differ from what was written before.
    struct Written
    {
        Op op;
        QByteArray text;
    };
    QHash<QString, Written> m_written;
    qsizetype m_lastTextSize = 0;
    QStringList m_heldNumbers;
    // A status step goes out only on a look at the store taken after it was made: each change's
    // moment (a counter of events, in memory) and the step the last look let through.
    quint64 m_clock = 0;
    QHash<QString, quint64> m_changedAt;
    // Looks in a row that could not judge a step, by the step's id.
    QHash<QString, int> m_unjudged;
    QString m_cleared;
    QString m_lastQueued;
    // Changes the signed-in account may not make (the server said so): they wait, with the changes
    // that depend on them, for an account that may (the next sign-in or a change of rights, which
    // the profile, read again while any waits, shows). By id: whether it waits only because its
    // search was refused while the rights read last named the history of orders (a read that shows
    // that right gone lets it go on, judged as an account without the right judges).
    QHash<QString, bool> m_parked;
    // The rights of the signed-in account as last seen (role and permission keys).
    QString m_role;
    QStringList m_permissions;
    // Refused changes held by a screen (in memory: what holds them does not outlive the session).
    QSet<QString> m_held;
    // The latest status step made on each path (found again in the file at start): an undo takes
    // back only that one.
    QHash<QString, QString> m_latestStep;
    // The latest step of a path whose row the user dropped (refused, set aside or waiting for
    // permission), by path, while it stays the latest: an undo finds it here.
    QHash<QString, Op> m_discardedSteps;
    // The step whose search the store refused (this account may not read past orders): the next
    // look judges it by its order's absence from the live list alone.
    QString m_unsearchable;
    // The end of the store's last Retry-After wait (ms on a monotonic clock; 0: none): only the user's
    // own retry or send-now goes before it.
    qint64 m_waitUntil = 0;
    mutable qsizetype m_pendingReads = 0;
    QTimer *m_rightsTimer = nullptr;
};
