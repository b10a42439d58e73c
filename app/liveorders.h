#pragma once

#include "outbox.h"
#include "session.h"

#include <QHash>
#include <QJSValue>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class KeyedListModel;


// The store's live orders as every screen of this PC shows them: the last list the store answered,
// with the changes waiting in the offline queue laid over it (queued statuses, steps parked for
// permission, counter orders not on the store yet, orders taken back from "Completed", own counter
// orders the store may hold before it answered), newest first. Takes each poll answer natively
// (an answer identical to the last one over the same queue does nothing; a record that did not
// change keeps its parsed map), keeps the ids seen and waiting for their phone call, and says when
// an answer deserves a chime. The live list is published as a keyed list model (roles `item`,
// `key`) whose rows change in place, and as a list for code that reads one.
class LiveOrders : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Outbox *outbox READ outbox WRITE setOutbox NOTIFY outboxChanged)
    Q_PROPERTY(KeyedListModel *model READ model CONSTANT)
    // The live list as script values, made when first read after a change.
    Q_PROPERTY(QJSValue active READ activeValue NOTIFY activeChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    // The store's last list (with records learnt since), in its order.
    Q_PROPERTY(QJSValue serverActive READ serverActiveValue WRITE setServerActiveValue NOTIFY serverActiveChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // Maps of id -> true.
    Q_PROPERTY(QVariantMap seenIds READ seenIds NOTIFY seenIdsChanged)
    Q_PROPERTY(QVariantMap waitingIds READ waitingIds NOTIFY waitingIdsChanged)
    Q_PROPERTY(QVariantMap ownIds READ ownIds WRITE setOwnIds NOTIFY ownIdsChanged)
    Q_PROPERTY(QVariantMap ownConfirmed READ ownConfirmed WRITE setOwnConfirmed NOTIFY ownConfirmedChanged)
    // Id -> { order, at }: orders taken back from "Completed" by an undo, shown until the store
    // lists them again or `recallMs` after the undo.
    Q_PROPERTY(QVariantMap recalled READ recalled WRITE setRecalled NOTIFY recalledChanged)
    Q_PROPERTY(int kitchenViews READ kitchenViews WRITE setKitchenViews NOTIFY kitchenViewsChanged)
    Q_PROPERTY(int kitchenOnlyViews READ kitchenOnlyViews WRITE setKitchenOnlyViews NOTIFY kitchenOnlyViewsChanged)
    // The queue as the outbox last listed it, read once per change.
    Q_PROPERTY(QVariant queue READ queue NOTIFY queueChanged)
    // Order id -> the status of its newest queued step (steps parked for permission, and the steps
    // queued behind one of them, left out).
    Q_PROPERTY(QVariantMap statusOverrides READ statusOverrides NOTIFY queueChanged)
    // The queued counter orders as order records.
    Q_PROPERTY(QVariant localOrders READ localOrdersValue NOTIFY queueChanged)
    // What the log last said of the records an answer left out.
    Q_PROPERTY(QString leftOutText MEMBER m_leftOutText)
    QML_ELEMENT

public:
    static constexpr qint64 recallMs = 15000;

    explicit LiveOrders(QObject *parent = nullptr);
    ~LiveOrders() override;

    Outbox *outbox() const { return m_outbox; }
    void setOutbox(Outbox *outbox);
    KeyedListModel *model() const { return m_model; }
    const QVariantList &active() const { return m_active; }
    QJSValue activeValue() const;
    int pendingCount() const { return m_pendingCount; }
    const QVariantList &serverActive() const { return m_serverActive; }
    QJSValue serverActiveValue() const;
    void setServerActiveValue(const QJSValue &list);
    void setServerActive(const QVariantList &list);
    bool loaded() const { return m_loaded; }
    QVariantMap seenIds() const { return mapOf(m_seen); }
    QVariantMap waitingIds() const { return mapOf(m_waiting); }
    QVariantMap ownIds() const { return mapOf(m_own); }
    void setOwnIds(const QVariantMap &ids);
    QVariantMap ownConfirmed() const { return mapOf(m_confirmedHere); }
    void setOwnConfirmed(const QVariantMap &ids);
    QVariantMap recalled() const { return m_recalled; }
    void setRecalled(const QVariantMap &recalled);
    int kitchenViews() const { return m_kitchenViews; }
    void setKitchenViews(int views);
    int kitchenOnlyViews() const { return m_kitchenOnlyViews; }
    void setKitchenOnlyViews(int views);
    QVariant queue() const { return m_queue; }
    QVariantMap statusOverrides() const;
    QVariant localOrdersValue() const { return m_overlays.localOrders; }
    const QVariantList &localOrders() const { return m_overlays.localOrders; }

    // Takes the queue as the outbox lists it (done at each change of the outbox).
    void setQueue(const QVariantList &queue);
    // Numbers a poll as it starts (records learnt from now on are newer than its answer).
    quint64 beginPoll() { return ++m_pollSerial; }
    // Asks the store for its live orders: `done` is called with the request result without its data
    // (ok, status, error, cached), then the answer is taken here. An answer that arrives after
    // `stop` is dropped, `done` too.
    Q_INVOKABLE void poll(Session *session, const QJSValue &done);
    // Takes one answer given as script values ({ ok, data, same, tag }); `started` is the poll's
    // number (missing: newer than every record learnt).
    Q_INVOKABLE void take(const QJSValue &result, const QJSValue &started = QJSValue());
    // The same from a native answer of the store.
    void take(const Session::Result &result, quint64 started);
    // Takes one answer's list: `data` null when the answer's body is the very one taken last
    // (`same`), else the parsed list (anything but a list changes nothing).
    void takeList(const QVariant &data, bool same, quint64 tag, quint64 started);
    // The store's record of an order from the answer to a change made here: shown at once and kept
    // over the answers of polls that started before it came.
    Q_INVOKABLE void learn(const QVariant &order);
    // The model stops: the run's state is dropped (the own ids and view counters stay).
    Q_INVOKABLE void stop();
    // Marks a counter order of this PC (by its server id), an order confirmed on this PC.
    Q_INVOKABLE void markOwn(const QString &id);
    Q_INVOKABLE void markConfirmedHere(const QString &id);
    // Takes back an order from "Completed": its copy shows until the store lists it again.
    Q_INVOKABLE void recall(const QString &id, const QVariant &copy);
    Q_INVOKABLE void forgetRecalled(const QString &id);

    // The reading rules of an order record, for scripts (see OrderRecord).
    Q_INVOKABLE QString sourceOf(const QJSValue &order) const;
    Q_INVOKABLE bool needsConfirm(const QJSValue &order) const;
    Q_INVOKABLE double startTime(const QJSValue &order) const;
    Q_INVOKABLE bool isRecord(const QJSValue &value) const;

    // The rules of the live list, on queues as the outbox lists them.
    struct Overlays
    {
        QHash<QString, QString> statuses; // order id -> status of its newest queued step not behind a parked one
        QHash<QString, QString> parked;   // order id -> status of its newest step parked for permission
        QVariantList localOrders;         // queued counter orders as records
        QVariantList ownInFlight;         // previews of counter orders that went out, answer awaited
    };
    static Overlays overlaysOf(const QVariantList &queue);
    // The live list: local orders, recalled copies and the store's orders with their queued
    // statuses, closed ones dropped, newest first (unreadable times last, equal times by id).
    static QVariantList merge(const QVariantList &server, const Overlays &overlays, const QVariantMap &recalled);
    // The store's record of a counter order against the preview it was queued with.
    static bool sameOrder(const QVariantMap &preview, const QVariantMap &order);

signals:
    void outboxChanged();
    void activeChanged();
    void pendingCountChanged();
    void serverActiveChanged();
    void loadedChanged();
    void seenIdsChanged();
    void waitingIdsChanged();
    void ownIdsChanged();
    void ownConfirmedChanged();
    void recalledChanged();
    void kitchenViewsChanged();
    void kitchenOnlyViewsChanged();
    void queueChanged();
    // An answer brought a new order or a phone confirmation made elsewhere that deserves a sound.
    void chime();

private:
    static QVariantMap mapOf(const QSet<QString> &ids);
    void update();
    QVariantList readable(const QVariantList &list);
    QVariantList withoutOwnInFlight(const QVariantList &list) const;
    QVariantList withKnown(const QVariantList &list, quint64 started);

    QPointer<Outbox> m_outbox;
    KeyedListModel *m_model = nullptr;
    QVariantList m_active;
    mutable QJSValue m_activeValue;
    int m_pendingCount = 0;
    QVariantList m_serverActive;
    mutable QJSValue m_serverActiveValue;
    bool m_loaded = false;
    QSet<QString> m_seen;
    QSet<QString> m_waiting;
    QSet<QString> m_own;
    QSet<QString> m_confirmedHere;
    QVariantMap m_recalled;
    int m_kitchenViews = 0;
    int m_kitchenOnlyViews = 0;
    QVariant m_queue;
    Overlays m_overlays;
    QString m_leftOutText;
    // Bumped when the model stops (an answer of an earlier run is dropped) and at each queue change.
    quint64 m_runSerial = 0;
    quint64 m_queueSerial = 0;
    // Polls are numbered as they start; a record learnt from a change is newer than the answers of
    // polls that started at or before the poll under way then.
    quint64 m_pollSerial = 0;
    struct Known
    {
        QVariantMap order;
        quint64 serial = 0;
    };
    QMap<QString, Known> m_known;
    // The last list taken (its readable records as the store gave them), its tag and the queue it
    // was taken over.
    QVariantList m_lastAnswer;
    bool m_hasAnswer = false;
    quint64 m_lastTag = 0;
    quint64 m_queueAtAnswer = 0;
};
