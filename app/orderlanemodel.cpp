/*
 * Builds one lane of orders from a source model: refresh reads the source's records, keeps those
 * of the chosen statuses, puts them in order and hands the whole list to setValues. The setters
 * and the source's signals all lead there, and nothing is built before componentComplete. The rows
 * already in the lane serve as its memory: a refresh that follows the source compares them with
 * the new list, and holdLeaving puts back those with a step still waiting. A refresh made Afresh
 * skips that, so rows of an earlier source, filter or order are not carried over.
 */
#include "orderlanemodel.h"

#include "orderrecord.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kId = QStringLiteral("_id");
const QString kStatus = QStringLiteral("status");
const QString kHeldStep = QStringLiteral("heldStep");

} // namespace

OrderLaneModel::OrderLaneModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void OrderLaneModel::classBegin()
{
    // Until componentComplete, refresh returns at once, so the properties set one by one at
    // creation do not each build a list.
    m_complete = false;
}

void OrderLaneModel::componentComplete()
{
    m_complete = true;
    refresh(Rows::Afresh);
}

void OrderLaneModel::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    // Drops the lambda connections too, since they were made with this object as their context.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_itemRole = -1;
    m_sourceBatches = false;
    if (source) {
        // Without an "item" role this is -1, which refresh takes as a source of no rows.
        m_itemRole = source->roleNames().key(QByteArrayLiteral("item"), -1);
        // For such a source valuesChanged brings the refresh, and sourceRowsChanged ignores the
        // row signals connected below.
        if (auto *keyed = qobject_cast<KeyedListModel *>(source)) {
            m_sourceBatches = true;
            connect(keyed, &KeyedListModel::valuesChanged, this, [this] { refresh(); });
        }
        for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
            connect(source, signal, this, &OrderLaneModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::rowsMoved, this, &OrderLaneModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::dataChanged, this, &OrderLaneModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
        // A reset may change the role names, so the role is looked up again before any row is
        // read.
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            m_itemRole = m_source->roleNames().key(QByteArrayLiteral("item"), -1);
            refresh();
        });
        // By now the source's own part is already destroyed: the role of -1 keeps refresh from
        // calling it, and the lane empties.
        connect(source, &QObject::destroyed, this, [this] {
            m_itemRole = -1;
            refresh(Rows::Afresh);
        });
    }
    emit sourceChanged();
    refresh(Rows::Afresh);
}

void OrderLaneModel::setStatuses(const QStringList &statuses)
{
    if (statuses == m_statuses)
        return;
    m_statuses = statuses;
    emit statusesChanged();
    refresh(Rows::Afresh);
}

void OrderLaneModel::setOrder(SortOrder order)
{
    if (order == m_order)
        return;
    m_order = order;
    emit orderChanged();
    refresh(Rows::Afresh);
}

void OrderLaneModel::setWaiting(const QVariantMap &waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    emit waitingChanged();
    // A queue changes before the list that shows it: a step answered lets its row go once the
    // source has followed the answer (refused, the order is listed again where it stood; a step
    // made may change no row of the source at all).
    if (std::exchange(m_waitingRefresh, true))
        return;
    // Queued, so changes made before the event loop runs again share one refresh.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared first, so that a change made during the refresh queues another.
        m_waitingRefresh = false;
        refresh();
    }, Qt::QueuedConnection);
}

void OrderLaneModel::sourceRowsChanged()
{
    if (!m_sourceBatches)
        refresh();
}

void OrderLaneModel::refresh(Rows rows)
{
    if (!m_complete)
        return;
    struct Entry
    {
        QVariant value;
        QString id;
        bool waiting = false;
        double time = 0;
    };
    QVector<Entry> kept;
    const int count = m_source && m_itemRole >= 0 ? m_source->rowCount() : 0;
    kept.reserve(count);
    for (int row = 0; row < count; ++row) {
        QVariant value = m_source->data(m_source->index(row, 0), m_itemRole);
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = value.toMap();
        if (!m_statuses.isEmpty() && !m_statuses.contains(record.value(kStatus).toString()))
            continue;
        Entry entry{ std::move(value), record.value(kId).toString() };
        if (m_order == KitchenOrder) {
            entry.waiting = OrderRecord::needsConfirm(record);
            entry.time = entry.waiting ? OrderRecord::createdTime(record) : OrderRecord::startTime(record);
        }
        kept.append(std::move(entry));
    }

    if (m_order == KitchenOrder) {
        // Orders that wait for confirmation go last. NaN compares false with everything and would
        // break the sort's ordering, so it is set apart: times 20, NaN, 10 come out as 10, 20,
        // NaN. Equal times fall back on the id.
        std::stable_sort(kept.begin(), kept.end(), [](const Entry &a, const Entry &b) {
            if (a.waiting != b.waiting)
                return b.waiting;
            const bool aRead = !std::isnan(a.time);
            const bool bRead = !std::isnan(b.time);
            if (aRead != bRead)
                return aRead;
            if (aRead && a.time != b.time)
                return a.time < b.time;
            return a.id < b.id;
        });
    } else if (m_order == Reversed) {
        std::reverse(kept.begin(), kept.end());
    }

    QVariantList list;
    list.reserve(kept.size());
    for (Entry &entry : kept)
        list.append(std::move(entry.value));
    // Done after the sort, as a held row keeps its place by its neighbour, not by its time.
    if (rows == Rows::Following && !m_waiting.isEmpty())
        holdLeaving(list);
    setValues(list);
}

// Each row of the lane as it stands whose order `list` leaves out while a step of it waits: put back
// after the row it followed (the nearest one before it that stays), at the head when none does.
void OrderLaneModel::holdLeaving(QVariantList &list) const
{
    const auto idOf = [](const QVariant &value) { return value.toMap().value(kId).toString(); };
    QSet<QString> listed;
    listed.reserve(list.size());
    for (const QVariant &value : std::as_const(list))
        listed.insert(idOf(value));
    // With rows A, B, C and a new list of only A, where B and C wait, B goes in after A, then C
    // after B.
    QString previous;
    for (const QVariant &value : values()) {
        const QString id = idOf(value);
        if (listed.contains(id)) {
            previous = id;
            continue;
        }
        const auto step = m_waiting.constFind(id);
        if (step == m_waiting.cend())
            continue;
        // The record as the lane last had it, with the waiting step added.
        QVariantMap record = value.toMap();
        record.insert(kHeldStep, *step);
        qsizetype at = 0;
        if (!previous.isEmpty()) {
            // Needs no bound: a non-empty previous is always the id of a row in the list.
            while (idOf(list.at(at)) != previous)
                ++at;
            ++at;
        }
        list.insert(at, record);
        listed.insert(id);
        previous = id;
    }
}
