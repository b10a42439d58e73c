#include "orderlanemodel.h"

#include "orderrecord.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kId = QStringLiteral("_id");
const QString kStatus = QStringLiteral("status");

} // namespace

OrderLaneModel::OrderLaneModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void OrderLaneModel::classBegin()
{
    m_complete = false;
}

void OrderLaneModel::componentComplete()
{
    m_complete = true;
    refresh();
}

void OrderLaneModel::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_itemRole = -1;
    m_sourceBatches = false;
    if (source) {
        m_itemRole = source->roleNames().key(QByteArrayLiteral("item"), -1);
        if (auto *keyed = qobject_cast<KeyedListModel *>(source)) {
            m_sourceBatches = true;
            connect(keyed, &KeyedListModel::valuesChanged, this, &OrderLaneModel::refresh);
        }
        for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
            connect(source, signal, this, &OrderLaneModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::rowsMoved, this, &OrderLaneModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::dataChanged, this, &OrderLaneModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, &OrderLaneModel::refresh);
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            m_itemRole = m_source->roleNames().key(QByteArrayLiteral("item"), -1);
            refresh();
        });
        connect(source, &QObject::destroyed, this, [this] {
            m_itemRole = -1;
            refresh();
        });
    }
    emit sourceChanged();
    refresh();
}

void OrderLaneModel::setStatuses(const QStringList &statuses)
{
    if (statuses == m_statuses)
        return;
    m_statuses = statuses;
    emit statusesChanged();
    refresh();
}

void OrderLaneModel::setOrder(SortOrder order)
{
    if (order == m_order)
        return;
    m_order = order;
    emit orderChanged();
    refresh();
}

void OrderLaneModel::sourceRowsChanged()
{
    if (!m_sourceBatches)
        refresh();
}

void OrderLaneModel::refresh()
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
    QHash<QString, int> counts;
    const int rows = m_source && m_itemRole >= 0 ? m_source->rowCount() : 0;
    kept.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QVariant value = m_source->data(m_source->index(row, 0), m_itemRole);
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = value.toMap();
        const QString status = record.value(kStatus).toString();
        ++counts[status];
        if (!m_statuses.isEmpty() && !m_statuses.contains(status))
            continue;
        Entry entry{ std::move(value), record.value(kId).toString() };
        if (m_order == KitchenOrder) {
            entry.waiting = OrderRecord::needsConfirm(record);
            entry.time = entry.waiting ? OrderRecord::createdTime(record) : OrderRecord::startTime(record);
        }
        kept.append(std::move(entry));
    }

    if (m_order == KitchenOrder) {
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
    setValues(list);

    QVariantMap byStatus;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byStatus.insert(it.key(), it.value());
    if (byStatus != m_statusCounts) {
        m_statusCounts = byStatus;
        emit statusCountsChanged();
    }
}
