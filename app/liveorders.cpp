/*
 * Keeps the list of live orders that the screens show, built from three sources: the store's last
 * answer, the changes waiting in the outbox, and copies of orders recalled by hand. A poll's
 * answer passes through takeList, which drops unreadable and repeated records, holds back this
 * PC's own orders still in flight, lays newer learnt records over it and decides whether to chime.
 * Any change of an input ends in update, which merges the sources afresh and publishes the list
 * only when the model reports a difference. Serial numbers guard the asynchronous part: one for
 * the run, so that answers from before stop are dropped, one for the polls, and one for the state
 * of the queue.
 */
#include "liveorders.h"

#include "keyedlistmodel.h"
#include "orderrecord.h"
#include "outbox.h"

#include <QDateTime>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

const QString kId = QStringLiteral("_id");
const QString kStatus = QStringLiteral("status");
const QString kKind = QStringLiteral("kind");
const QString kMeta = QStringLiteral("meta");
// Marks laid on records here: `local` on a counter order still in the queue, `unsynced` on a
// recalled copy or an order whose status comes from the queue, `parkedStep` with the status a
// parked step would set.
const QString kLocal = QStringLiteral("local");
const QString kUnsynced = QStringLiteral("unsynced");
const QString kParkedStep = QStringLiteral("parkedStep");
const QString kPending = QStringLiteral("Pending");
const QString kCancelled = QStringLiteral("Cancelled");

// The fields of a script's order record that a rule reads, without converting the whole record
// (its lines and address stay in the script).
QVariantMap fieldsOf(const QJSValue &order, std::initializer_list<const char *> names)
{
    // A wrapped variant is converted as a whole, so the map may then hold more fields than those
    // named.
    if (order.isVariant())
        return order.toVariant().toMap();
    QVariantMap fields;
    if (!order.isObject() || order.isArray() || order.isCallable())
        return fields;
    for (const char *name : names) {
        const QString key = QString::fromLatin1(name);
        const QJSValue value = order.property(key);
        // A property the script does not have stays out of the map, so that a rule finds no key at
        // all; one that is null goes in as null.
        if (!value.isUndefined())
            fields.insert(key, value.toVariant());
    }
    return fields;
}

// A value handed over by a script, as plain maps and lists.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

// Only a text counts as an id here: a number, null or a missing field gives an empty string, where
// textOf would turn the number 7 into "7".
QString idOf(const QVariantMap &order)
{
    const QVariant id = order.value(kId);
    return id.typeId() == QMetaType::QString ? id.toString() : QString();
}

QString textOf(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// A short description of an unreadable entry for the log: its id and status as they came.
QString entryText(const QVariant &value)
{
    // The words are those of JavaScript's typeof, so a list is an "object"; only null is named as
    // itself.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    case QMetaType::QString:
        return QStringLiteral("string");
    case QMetaType::Bool:
        return QStringLiteral("boolean");
    case QMetaType::QVariantMap:
        break;
    case QMetaType::QVariantList:
        return QStringLiteral("object");
    default:
        return value.canConvert<double>() ? QStringLiteral("number") : QStringLiteral("object");
    }
    const QVariantMap order = value.toMap();
    QJsonObject shown;
    for (const QString &field : {kId, kStatus}) {
        if (order.contains(field))
            shown.insert(field, QJsonValue::fromVariant(order.value(field)));
    }
    const QString text = QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
    // Cut at 120 characters, so that one odd record cannot flood the log line.
    return text.size() > 120 ? text.left(120) + QChar(0x2026) : text;
}

// The script's number for a quantity: a number, or a text that reads as one.
double numberOf(const QVariant &value)
{
    // Follows the script's Number(): " 12 " gives 12, an empty text 0, "abc" NaN. As NaN equals
    // nothing, two lines with unreadable quantities do not match in sameOrder.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double n = value.toString().trimmed().toDouble(&ok);
        return ok ? n : (value.toString().trimmed().isEmpty() ? 0 : std::nan(""));
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::Nullptr)
        return 0;
    // An invalid value, the script's undefined, ends here as NaN, while null has already given 0.
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? n : std::nan("");
}

// A record with a client mark set, the store's own map left as it was.
QVariantMap marked(QVariantMap order, const QString &field, const QVariant &value)
{
    order.insert(field, value);
    return order;
}

// A record with its sort keys worked out once, so that the comparisons while sorting need not read
// the map again.
struct Row
{
    QVariantMap order;
    double at;
    QString id;
};

Row rowOf(QVariantMap order)
{
    const double at = OrderRecord::createdTime(order);
    // The id is read before the return, whose first member moves the map away.
    QString id = textOf(order.value(kId));
    // A record without a readable time counts as the oldest and sorts last. NaN itself must not
    // reach `newer`: it compares false both ways and would break the ordering that the sort relies
    // on.
    return { std::move(order), std::isnan(at) ? -std::numeric_limits<double>::infinity() : at, std::move(id) };
}

// The very same records (maps handed on unchanged), in the same order.
bool sameRecords(const QVariantList &a, const QVariantList &b)
{
    // Compares the shared data behind the copies and not the contents, which keeps it cheap. Equal
    // records held in separate maps therefore count as different, which costs no more than one
    // extra signal.
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].typeId() != QMetaType::QVariantMap || b[i].typeId() != QMetaType::QVariantMap
            || !a[i].toMap().isSharedWith(b[i].toMap()))
            return false;
    }
    return true;
}

// Newest first. Equal times fall back to the id in ascending order, so that such orders do not
// swap places from one answer to the next.
bool newer(const Row &a, const Row &b)
{
    if (a.at != b.at)
        return a.at > b.at;
    return a.id < b.id;
}

} // namespace

LiveOrders::LiveOrders(QObject *parent)
    : QObject(parent)
    , m_model(new KeyedListModel(this))
{
}

LiveOrders::~LiveOrders() = default;

// A set as a script can look it up, with each id as a key holding true. The setters below read
// back the keys alone, so a key set to false would still count.
QVariantMap LiveOrders::mapOf(const QSet<QString> &ids)
{
    QVariantMap map;
    for (const QString &id : ids)
        map.insert(id, true);
    return map;
}

void LiveOrders::setOutbox(Outbox *outbox)
{
    if (outbox == m_outbox)
        return;
    // Cuts the former outbox off first, as its later changes would otherwise overwrite the queue
    // of the new one.
    if (m_outbox)
        disconnect(m_outbox, nullptr, this, nullptr);
    m_outbox = outbox;
    if (m_outbox)
        connect(m_outbox, &Outbox::changed, this, [this] { setQueue(m_outbox->pending()); });
    emit outboxChanged();
    // Takes the queue as it stands now without waiting for its next change; without an outbox the
    // queue becomes empty and its overlays go.
    setQueue(m_outbox ? m_outbox->pending() : QVariantList());
}

// The overlays must be worked out before update, which merges them. The raised serial tells
// takeList that the last answer has to be gone through again even when the store reports no
// change.
void LiveOrders::setQueue(const QVariantList &queue)
{
    m_queue = queue;
    m_overlays = overlaysOf(queue);
    ++m_queueSerial;
    emit queueChanged();
    update();
}

QJSValue LiveOrders::activeValue() const
{
    // Converted on the first read and kept. Undefined stands for not converted yet, so whatever
    // replaces the list must also reset this value, or scripts go on reading the old one. Without
    // an engine it stays undefined and the next read tries again.
    if (m_activeValue.isUndefined()) {
        if (QJSEngine *engine = qjsEngine(this))
            m_activeValue = engine->toScriptValue(m_active);
    }
    return m_activeValue;
}

QJSValue LiveOrders::serverActiveValue() const
{
    if (m_serverActiveValue.isUndefined()) {
        if (QJSEngine *engine = qjsEngine(this))
            m_serverActiveValue = engine->toScriptValue(m_serverActive);
    }
    return m_serverActiveValue;
}

void LiveOrders::setServerActiveValue(const QJSValue &list)
{
    setServerActive(list.toVariant().toList());
}

void LiveOrders::setServerActive(const QVariantList &list)
{
    m_serverActive = list;
    // Reset before the signal, since a handler may read the script value at once.
    m_serverActiveValue = QJSValue();
    emit serverActiveChanged();
    update();
}

// Needs no update: own ids do not enter the merge, they are read only when the next answer is
// taken.
void LiveOrders::setOwnIds(const QVariantMap &ids)
{
    m_own = QSet<QString>(ids.keyBegin(), ids.keyEnd());
    emit ownIdsChanged();
}

void LiveOrders::setOwnConfirmed(const QVariantMap &ids)
{
    m_confirmedHere = QSet<QString>(ids.keyBegin(), ids.keyEnd());
    emit ownConfirmedChanged();
}

void LiveOrders::setRecalled(const QVariantMap &recalled)
{
    m_recalled.clear();
    // Each entry may arrive as a script object and is made a plain map, from which merge reads
    // `order` and takeList reads `at`.
    for (auto it = recalled.cbegin(); it != recalled.cend(); ++it)
        m_recalled.insert(it.key(), plain(it.value()).toMap());
    emit recalledChanged();
    update();
}

void LiveOrders::setKitchenViews(int views)
{
    if (views == m_kitchenViews)
        return;
    m_kitchenViews = views;
    emit kitchenViewsChanged();
}

void LiveOrders::setKitchenOnlyViews(int views)
{
    if (views == m_kitchenOnlyViews)
        return;
    m_kitchenOnlyViews = views;
    emit kitchenOnlyViewsChanged();
}

// Parked steps are not among these, as they leave the order's status as it is.
QVariantMap LiveOrders::statusOverrides() const
{
    QVariantMap map;
    for (auto it = m_overlays.statuses.cbegin(); it != m_overlays.statuses.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// An own order does not chime as a fresh one and is not held back by withoutOwnInFlight.
void LiveOrders::markOwn(const QString &id)
{
    if (id.isEmpty() || m_own.contains(id))
        return;
    m_own.insert(id);
    emit ownIdsChanged();
}

// Has to be called before the answer that shows the order confirmed is taken; otherwise takeList
// counts it as confirmed elsewhere and may chime for it.
void LiveOrders::markConfirmedHere(const QString &id)
{
    if (m_confirmedHere.contains(id))
        return;
    m_confirmedHere.insert(id);
    emit ownConfirmedChanged();
}

// The time, in milliseconds since the epoch, starts the span after which takeList drops the copy.
// Recalling the same id again replaces the copy and starts the span anew.
void LiveOrders::recall(const QString &id, const QVariant &copy)
{
    m_recalled.insert(id, QVariantMap{ { QStringLiteral("order"), plain(copy).toMap() },
                                       { QStringLiteral("at"), double(QDateTime::currentMSecsSinceEpoch()) } });
    emit recalledChanged();
    update();
}

void LiveOrders::forgetRecalled(const QString &id)
{
    if (m_recalled.remove(id) == 0)
        return;
    emit recalledChanged();
    update();
}

// The poll

void LiveOrders::poll(Session *session, const QJSValue &done)
{
    if (!session)
        return;
    // The run as it is when the request goes out; stop raises the serial, and an answer carrying
    // an older one is dropped.
    const quint64 run = m_runSerial;
    const quint64 started = beginPoll();
    QPointer<LiveOrders> self(this);
    // The script hears how the poll went, without the list, which stays here.
    const Session::Callback told = session->jsCallback(done);
    session->poll(QStringLiteral("/api/orders"), m_lastTag, [self, run, started, told](const Session::Result &result) {
        if (!self || run != self->m_runSerial)
            return;
        if (told) {
            Session::Result outcome = result;
            outcome.json = QJsonDocument();
            outcome.isList = false;
            outcome.list.clear();
            told(outcome);
        }
        // Checked a second time because the script's callback has run in between and may have
        // called stop or destroyed this object.
        if (self && run == self->m_runSerial)
            self->take(result, started);
    });
}

void LiveOrders::take(const QJSValue &result, const QJSValue &started)
{
    if (!result.isObject() || !result.property(QStringLiteral("ok")).toBool())
        return;
    const bool same = result.property(QStringLiteral("same")).toBool();
    const QJSValue tag = result.property(QStringLiteral("tag"));
    const QJSValue data = result.property(QStringLiteral("data"));
    // A start that is missing or not a usable number becomes the highest serial. The answer then
    // counts as newer than the learnt records, and withKnown forgets them.
    const quint64 poll = started.isNumber() && std::isfinite(started.toNumber()) && started.toNumber() >= 0
                             ? quint64(started.toNumber())
                             : std::numeric_limits<quint64>::max();
    // Anything but a list is no answer; `same` stands for the list taken last.
    if (!same && !data.isArray())
        return;
    takeList(same ? QVariant() : data.toVariant(), same, tag.isNumber() ? quint64(tag.toNumber()) : 0, poll);
}

void LiveOrders::take(const Session::Result &result, quint64 started)
{
    // A failed request changes nothing: the last list, its tag and the learnt records stay for the
    // next poll.
    if (result.status < 200 || result.status >= 300)
        return;
    if (result.same) {
        takeList(QVariant(), true, result.pollTag, started);
        return;
    }
    if (result.isList)
        takeList(result.list, false, result.pollTag, started);
    else if (result.json.isArray())
        takeList(result.json.array().toVariantList(), false, result.pollTag, started);
}

void LiveOrders::takeList(const QVariant &data, bool same, quint64 tag, quint64 started)
{
    // After stop there is no remembered answer, so a `same` cannot be resolved; it comes without a
    // list and is turned away by the type check below.
    const bool useLast = same && m_hasAnswer;
    // The very list taken last: nothing to do unless something laid over it may have changed.
    if (useLast && m_queueAtAnswer == m_queueSerial && m_known.isEmpty() && m_recalled.isEmpty())
        return;
    // Anything but a list (a proxy's page, a cut text, null) is no answer: the last list stays.
    if (!useLast && data.typeId() != QMetaType::QVariantList)
        return;
    QVariantList list = useLast ? m_lastAnswer : readable(data.toList());
    // Remembered before anything is held back or laid over it, so that a later `same` starts again
    // from the store's own list with the overlays of that moment.
    m_lastAnswer = list;
    m_hasAnswer = true;
    m_lastTag = tag;
    m_queueAtAnswer = m_queueSerial;
    // Own orders in flight are taken out before the loop below marks ids as seen. A held order
    // thus stays unseen, and goes on being held for as long as the queued change matches it.
    list = withKnown(withoutOwnInFlight(list), started);

    // On the first answer every order is new, so nothing chimes until one answer has been taken.
    const bool wasLoaded = m_loaded;
    const bool standaloneKitchen = m_kitchenOnlyViews > 0;
    QSet<QString> nextWaiting;
    bool fresh = false;
    bool confirmedElsewhere = false;
    bool seenGrew = false;
    QSet<QString> listed;
    listed.reserve(list.size());
    for (const QVariant &value : std::as_const(list)) {
        const QVariantMap order = value.toMap();
        const QString id = idOf(order);
        listed.insert(id);
        const bool waits = OrderRecord::needsConfirm(order);
        const QVariant status = order.value(kStatus);
        // The order waited in the last answer and no longer does, was not confirmed on this PC and
        // is not cancelled. One that has simply left the list does not count, as the loop goes
        // through listed orders only.
        if (waits)
            nextWaiting.insert(id);
        else if (wasLoaded && m_waiting.contains(id) && !m_confirmedHere.contains(id) && status.toString() != kCancelled)
            confirmedElsewhere = true;
        const bool isNew = !m_seen.contains(id);
        // With a standalone kitchen open, an order still to be confirmed is no news yet. It is
        // marked as seen all the same, so its later chime comes through `confirmedElsewhere`: say
        // it waits in one answer and is confirmed in the next, then it rings if a kitchen view is
        // open.
        if (status.toString() == kPending && wasLoaded && isNew && !m_own.contains(id) && !(standaloneKitchen && waits))
            fresh = true;
        if (isNew) {
            m_seen.insert(id);
            seenGrew = true;
        }
    }
    // Compared before the move below, which replaces the old set.
    const bool waitingChanged = nextWaiting != m_waiting;
    m_waiting = std::move(nextWaiting);
    bool recalledChanged = false;
    if (!m_recalled.isEmpty()) {
        const double now = double(QDateTime::currentMSecsSinceEpoch());
        for (auto it = m_recalled.begin(); it != m_recalled.end();) {
            const double at = it.value().toMap().value(QStringLiteral("at")).toDouble();
            // A copy stays only while the order is missing from the list and its span has not run
            // out. A learnt record counts as listed, since withKnown has already added it.
            if (!listed.contains(it.key()) && now - at <= recallMs) {
                ++it;
                continue;
            }
            it = m_recalled.erase(it);
            recalledChanged = true;
        }
    }
    // The signals come after the loops, so that a handler finds the sets complete and not half
    // filled.
    if (waitingChanged)
        emit waitingIdsChanged();
    if (seenGrew)
        emit seenIdsChanged();
    if (recalledChanged)
        emit this->recalledChanged();
    // An unchanged list saves the signal and a new script conversion. The update after it still
    // runs, because a recalled copy may have been dropped just above.
    if (!sameRecords(list, m_serverActive)) {
        m_serverActive = std::move(list);
        m_serverActiveValue = QJSValue();
        emit serverActiveChanged();
    }
    update();
    // Rung after update, so that the order is already in the list when the sound calls someone to
    // it.
    if (fresh || (m_kitchenViews > 0 && confirmedElsewhere))
        emit chime();
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
}

// The records of `list` that every reader can take, one per order (the first the store lists: one
// card per order, whatever the answer repeats); the others are logged, once while they stay.
QVariantList LiveOrders::readable(const QVariantList &list)
{
    QSet<QString> ids;
    ids.reserve(list.size());
    // Inserts and tests in one step: the set grows only for an id not met before. It therefore has
    // to run once per kept record and only on readable ones.
    const auto firstOfItsOrder = [&ids](const QVariant &value) {
        const qsizetype before = ids.size();
        ids.insert(idOf(value.toMap()));
        return ids.size() > before;
    };
    // The usual answer has nothing to leave out and is handed back as it came, without building a
    // new list.
    qsizetype firstLeft = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariant &value = list.at(i);
        if (!OrderRecord::isRecord(value) || !firstOfItsOrder(value)) {
            firstLeft = i;
            break;
        }
    }
    if (firstLeft < 0)
        return list;
    QVariantList kept = list.mid(0, firstLeft);
    QStringList left;
    QStringList repeated;
    // Starting again at the first record left out is sound: its id was either not inserted, being
    // unreadable, or was already there. With ids A, B, A, C the first pass stops at index 2, A and
    // B are kept, the second A is logged as repeated and C is appended.
    for (qsizetype i = firstLeft; i < list.size(); ++i) {
        const QVariant &value = list.at(i);
        if (!OrderRecord::isRecord(value))
            left.append(entryText(value));
        else if (!firstOfItsOrder(value))
            repeated.append(entryText(value));
        else
            kept.append(value);
    }
    // Both groups make up one text, so a poll that brings the same leftovers again logs nothing,
    // while a change in either group logs both as they now stand.
    const QString text = left.join(QStringLiteral(", ")) + QLatin1Char('|') + repeated.join(QStringLiteral(", "));
    if (text != m_leftOutText) {
        m_leftOutText = text;
        if (!left.isEmpty())
            qWarning().noquote() << QStringLiteral("Orders: left out %1 unreadable order record(s): %2")
                                        .arg(left.size())
                                        .arg(left.join(QStringLiteral(", ")));
        if (!repeated.isEmpty())
            qWarning().noquote() << QStringLiteral("Orders: left out %1 repeated order record(s), one card per order: %2")
                                        .arg(repeated.size())
                                        .arg(repeated.join(QStringLiteral(", ")));
    }
    return kept;
}

// A counter order of this PC that the store may hold before its answer arrives (a late or lost
// answer) shows as its queued copy until the answer ties it to the store's id, never twice: new
// orders of this account matching such a change in source and lines are held back meanwhile.
QVariantList LiveOrders::withoutOwnInFlight(const QVariantList &list) const
{
    const QVariantList &mine = m_overlays.ownInFlight;
    if (mine.isEmpty())
        return list;
    QVariantList out;
    out.reserve(list.size());
    bool held = false;
    for (const QVariant &value : list) {
        const QVariantMap order = value.toMap();
        const QString id = idOf(order);
        // An id already seen or marked as own is known not to be the unanswered copy, so it stays
        // even when its lines match.
        if (!m_seen.contains(id) && !m_own.contains(id)
            && std::any_of(mine.cbegin(), mine.cend(),
                           [&order](const QVariant &preview) { return sameOrder(preview.toMap(), order); })) {
            held = true;
            continue;
        }
        out.append(value);
    }
    return held ? out : list;
}

// The answer of a poll that started at `started`, with the records learnt since laid over it;
// records a newer poll has seen are forgotten.
QVariantList LiveOrders::withKnown(const QVariantList &list, quint64 started)
{
    for (auto it = m_known.begin(); it != m_known.end();) {
        // A record learnt at serial 5 may be missing from the answer of any poll started at 5 or
        // before, so it is laid over those; the answer of a poll started at 6 already includes it,
        // and the record is dropped.
        if (it->serial >= started)
            ++it;
        else
            it = m_known.erase(it);
    }
    if (m_known.isEmpty())
        return list;
    QSet<QString> used;
    QVariantList out;
    out.reserve(list.size() + m_known.size());
    for (const QVariant &value : list) {
        const QString id = idOf(value.toMap());
        const auto known = m_known.constFind(id);
        if (known != m_known.constEnd() && !used.contains(id)) {
            out.append(known->order);
            used.insert(id);
        } else {
            out.append(value);
        }
    }
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        // Learnt records that the answer does not list yet go to the end; their place does not
        // matter, as merge sorts the rows.
        if (!used.contains(it.key()))
            out.append(it->order);
    }
    return out;
}

// Takes in a single record obtained outside a poll and shows it at once. Anything that is not a
// readable record is ignored.
void LiveOrders::learn(const QVariant &value)
{
    const QVariant order = plain(value);
    if (!OrderRecord::isRecord(order))
        return;
    const QVariantMap record = order.toMap();
    const QString id = idOf(record);
    // Stamped with the current poll serial, by which withKnown tells whether an answer is older
    // than this record.
    m_known.insert(id, { record, m_pollSerial });
    // Marked as seen, so that the next answer does not chime for an order already shown here.
    if (!m_seen.contains(id)) {
        m_seen.insert(id);
        emit seenIdsChanged();
    }
    QVariantList list = m_serverActive;
    bool found = false;
    for (QVariant &entry : list) {
        if (textOf(entry.toMap().value(kId)) == id) {
            entry = record;
            found = true;
            break;
        }
    }
    if (!found)
        list.append(record);
    setServerActive(list);
}

void LiveOrders::stop()
{
    // Raised first, so that an answer still on its way belongs to an ended run and cannot fill the
    // lists again.
    ++m_runSerial;
    m_serverActive.clear();
    m_serverActiveValue = QJSValue();
    m_seen.clear();
    m_waiting.clear();
    m_confirmedHere.clear();
    m_recalled.clear();
    m_known.clear();
    m_lastAnswer.clear();
    // The remembered answer and its tag go together: a tag kept without its list could bring a
    // `same` that stands for nothing.
    m_hasAnswer = false;
    m_lastTag = 0;
    emit serverActiveChanged();
    emit seenIdsChanged();
    emit waitingIdsChanged();
    emit ownConfirmedChanged();
    emit recalledChanged();
    if (m_loaded) {
        m_loaded = false;
        emit loadedChanged();
    }
    // The queue, its overlays and the own ids are not cleared, so queued counter orders remain in
    // the live list.
    update();
}

// The live list and its count, worked out again after any change of an input; published only
// when it differs.
void LiveOrders::update()
{
    QVariantList next = merge(m_serverActive, m_overlays, m_recalled);
    // The model compares the new list with its own and answers false when nothing differs; the
    // active list, the count and their signals are then left alone.
    if (!m_model->takeList(next))
        return;
    m_active = std::move(next);
    m_activeValue = QJSValue();
    int pending = 0;
    for (const QVariant &order : std::as_const(m_active)) {
        // Counts the merged list, so a queued counter order without a status step of its own is
        // included.
        if (order.toMap().value(kStatus).toString() == kPending)
            ++pending;
    }
    emit activeChanged();
    if (pending != m_pendingCount) {
        m_pendingCount = pending;
        emit pendingCountChanged();
    }
}

// Rules of the live list

LiveOrders::Overlays LiveOrders::overlaysOf(const QVariantList &queue)
{
    Overlays overlays;
    const QString counterOrder = QStringLiteral("counterOrder");
    const QString orderStatus = QStringLiteral("orderStatus");
    const QString parked = QStringLiteral("parked");
    for (const QVariant &value : queue) {
        const QVariantMap op = value.toMap();
        const QString kind = op.value(kKind).toString();
        if (kind == orderStatus) {
            const QString orderId = textOf(op.value(QStringLiteral("orderId")));
            const QString status = textOf(op.value(kStatus));
            // The queue's order matters here. For one order with a step to A, a parked step to B
            // and then a step to C, the status shown is A, the parked step is B, and C is left out
            // until B is settled. Of several steps before the parked one, the last wins.
            if (op.value(parked).toBool())
                overlays.parked.insert(orderId, status);
            // A step queued behind one that waits for permission goes out only after it: laid over
            // the store's status meanwhile, it would show a status that no other PC sees.
            else if (!overlays.parked.contains(orderId))
                overlays.statuses.insert(orderId, status);
        }
    }
    // A second pass, since a step for a counter order may stand behind it in the queue, and the
    // status given to the local copy needs all the steps read.
    for (const QVariant &value : queue) {
        const QVariantMap op = value.toMap();
        if (op.value(kKind).toString() != counterOrder)
            continue;
        const QVariant meta = op.value(kMeta);
        const QString tempId = textOf(op.value(QStringLiteral("tempId")));
        QVariantMap order = meta.toMap();
        // The temporary id takes the place of the store's, and steps queued for the order are
        // found under it.
        order.insert(kId, tempId);
        order.insert(kStatus, overlays.statuses.value(tempId, kPending));
        order.insert(kLocal, true);
        overlays.localOrders.append(order);
        // Only a change that has gone out can already be in the store. One still waiting here, or
        // parked, has no double to hold back.
        const bool out = op.value(QStringLiteral("sent")).toBool() || op.value(QStringLiteral("inFlight")).toBool();
        if (out && meta.typeId() == QMetaType::QVariantMap && !op.value(parked).toBool())
            overlays.ownInFlight.append(meta);
    }
    return overlays;
}

// Tells whether a store's order is the queued one, without an id common to both. Source, creator
// and the lines must agree, the lines in the same sequence, by name and quantity only. Two orders
// without lines match as soon as source and creator do.
bool LiveOrders::sameOrder(const QVariantMap &preview, const QVariantMap &order)
{
    if (OrderRecord::sourceOf(order) != OrderRecord::sourceOf(preview)
        || textOf(order.value(QStringLiteral("createdBy"))) != textOf(preview.value(QStringLiteral("createdBy"))))
        return false;
    const QString itemsKey = QStringLiteral("items");
    const QVariant a = preview.value(itemsKey);
    const QVariant b = order.value(itemsKey);
    const QVariantList left = a.typeId() == QMetaType::QVariantList ? a.toList() : QVariantList();
    const QVariantList right = b.typeId() == QMetaType::QVariantList ? b.toList() : QVariantList();
    if (left.size() != right.size())
        return false;
    const QString name = QStringLiteral("itemName");
    const QString quantity = QStringLiteral("quantity");
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].typeId() != QMetaType::QVariantMap || right[i].typeId() != QMetaType::QVariantMap)
            return false;
        const QVariantMap x = left[i].toMap();
        const QVariantMap y = right[i].toMap();
        // Quantities are compared as numbers, so the text "2" matches the number 2.
        if (x.value(name).toString() != y.value(name).toString()
            || !(numberOf(x.value(quantity)) == numberOf(y.value(quantity))))
            return false;
    }
    return true;
}

QVariantList LiveOrders::merge(const QVariantList &server, const Overlays &overlays, const QVariantMap &recalled)
{
    const auto &statuses = overlays.statuses;
    const auto &parked = overlays.parked;
    // A parked step is only noted on the record, and its status stays as the store or the queue
    // gives it.
    const auto withParked = [&parked](QVariantMap order) {
        const auto step = parked.constFind(textOf(order.value(kId)));
        return step == parked.constEnd() ? order : marked(std::move(order), kParkedStep, *step);
    };
    QVector<Row> rows;
    rows.reserve(server.size() + overlays.localOrders.size() + recalled.size());
    // Queued steps are not applied here, because overlaysOf has already put them into the local
    // copies.
    for (const QVariant &local : overlays.localOrders) {
        QVariantMap order = withParked(local.toMap());
        if (OrderRecord::isLive(order))
            rows.append(rowOf(std::move(order)));
    }
    if (!recalled.isEmpty()) {
        QSet<QString> listed;
        for (const QVariant &value : server)
            listed.insert(textOf(value.toMap().value(kId)));
        for (auto it = recalled.cbegin(); it != recalled.cend(); ++it) {
            // The store's own record wins over the recalled copy, which would otherwise show the
            // order twice.
            if (listed.contains(it.key()))
                continue;
            QVariantMap copy = it.value().toMap().value(QStringLiteral("order")).toMap();
            const auto status = statuses.constFind(it.key());
            if (status != statuses.constEnd())
                copy.insert(kStatus, *status);
            copy.insert(kUnsynced, true);
            const auto step = parked.constFind(it.key());
            if (step != parked.constEnd())
                copy.insert(kParkedStep, *step);
            if (OrderRecord::isLive(copy))
                rows.append(rowOf(std::move(copy)));
        }
    }
    // Parts the rows made here, before this index, from the store's rows after it. Each part is
    // sorted by itself and the two are then merged.
    const qsizetype extras = rows.size();
    for (const QVariant &value : server) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap order = value.toMap();
        if (!statuses.isEmpty()) {
            const auto status = statuses.constFind(textOf(order.value(kId)));
            if (status != statuses.constEnd()) {
                order.insert(kStatus, *status);
                order.insert(kUnsynced, true);
            }
        }
        if (!parked.isEmpty())
            order = withParked(std::move(order));
        // Tested after the overlays, as a queued step can take an order out of the live list
        // before the store knows of it.
        if (OrderRecord::isLive(order))
            rows.append(rowOf(std::move(order)));
    }
    // The store answers newest first: its part is sorted only when out of order.
    if (!std::is_sorted(rows.begin() + extras, rows.end(), newer))
        std::stable_sort(rows.begin() + extras, rows.end(), newer);
    std::stable_sort(rows.begin(), rows.begin() + extras, newer);
    QVariantList out;
    out.reserve(rows.size());
    auto a = rows.begin();
    auto b = rows.begin() + extras;
    const auto aEnd = b;
    // On a tie the row made here goes first, since `newer` must hold strictly for the store's row
    // to pass it.
    while (a != aEnd && b != rows.end())
        out.append(newer(*b, *a) ? std::move(b++)->order : std::move(a++)->order);
    for (; a != aEnd; ++a)
        out.append(std::move(a->order));
    for (; b != rows.end(); ++b)
        out.append(std::move(b->order));
    return out;
}

// Reading rules for scripts

QString LiveOrders::sourceOf(const QJSValue &order) const
{
    // Here and in the two methods below, the names must cover each field the rule reads: one left
    // out of the list looks to the rule as if the order did not have it.
    return OrderRecord::sourceOf(fieldsOf(order, {"source"}));
}

bool LiveOrders::needsConfirm(const QJSValue &order) const
{
    return OrderRecord::needsConfirm(fieldsOf(order, {"source", "status", "confirmedAt"}));
}

double LiveOrders::startTime(const QJSValue &order) const
{
    return OrderRecord::startTime(fieldsOf(order, {"source", "confirmedAt", "createdAt"}));
}

bool LiveOrders::isRecord(const QJSValue &value) const
{
    if (value.isVariant())
        return OrderRecord::isRecord(value.toVariant());
    // Lists and functions are objects to a script too, so they are turned away before any field is
    // read.
    if (!value.isObject() || value.isArray() || value.isCallable())
        return false;
    return OrderRecord::isRecord(fieldsOf(value, {"_id", "status"}));
}
