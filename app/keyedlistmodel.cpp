#include "keyedlistmodel.h"

#include <QSet>

#include <algorithm>

namespace {

// The keys the model makes for repeated and keyless records hold one mark followed by "#" and the
// record's occurrence. A record's own id has each of its marks doubled, so its key holds marks only
// in pairs: ids from outside may hold any character and still never spell a made key.
const QChar kMark(0x1);

QString ownKey(const QString &id)
{
    QString key = id;
    return key.replace(kMark, QString(2, kMark));
}

QString madeKey(const QString &base, int occurrence)
{
    return base + kMark + QLatin1Char('#') + QString::number(occurrence);
}

// What a value is, as far as a view can tell: a text "700" and a number 700 show differently, and
// so do 1 and true, while a whole number and a double of one value are one number.
enum class Kind { Null, Bool, Number, Text, List, Record, Other };

Kind kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Kind::Null;
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Number;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::List;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Kind::Record;
    default:
        return Kind::Other;
    }
}

bool sameValue(const QVariant &a, const QVariant &b);

bool sameRecord(const QVariantMap &a, const QVariantMap &b)
{
    // A record handed on again unchanged is the very same map.
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (auto ai = a.cbegin(), bi = b.cbegin(); ai != a.cend(); ++ai, ++bi) {
        if (ai.key() != bi.key() || !sameValue(ai.value(), bi.value()))
            return false;
    }
    return true;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const Kind kind = kindOf(a);
    if (kind != kindOf(b))
        return false;
    switch (kind) {
    case Kind::Null:
        return true;
    case Kind::Bool:
        return a.toBool() == b.toBool();
    case Kind::Number:
    case Kind::Text:
        return a == b;
    case Kind::List: {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameValue(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    case Kind::Record:
        return sameRecord(a.toMap(), b.toMap());
    case Kind::Other:
        break;
    }
    return a.typeId() == b.typeId() && a == b;
}

// Indexes into `seq` of one longest strictly increasing subsequence (patience sorting).
QVector<int> longestIncreasing(const QVector<int> &seq)
{
    QVector<int> tails;   // index into seq of the smallest tail of each length
    QVector<int> before(seq.size(), -1);
    for (int i = 0; i < seq.size(); ++i) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&seq](int index, int value) { return seq[index] < value; });
        const int length = int(it - tails.begin());
        if (length > 0)
            before[i] = tails[length - 1];
        if (it == tails.end())
            tails.append(i);
        else
            *it = i;
    }
    QVector<int> out(tails.size());
    for (int k = tails.isEmpty() ? -1 : tails.last(), n = int(tails.size()) - 1; k >= 0; k = before[k], --n)
        out[n] = k;
    return out;
}

} // namespace

KeyedListModel::KeyedListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QVariantList KeyedListModel::values() const
{
    QVariantList out;
    out.reserve(m_rows.size());
    for (const Row &row : m_rows)
        out.append(row.item);
    return out;
}

void KeyedListModel::setValues(const QVariantList &list)
{
    apply(keyed(list));
}

bool KeyedListModel::takeList(const QVariantList &list)
{
    return apply(keyed(list));
}

void KeyedListModel::setKeyField(const QString &field)
{
    if (field == m_keyField)
        return;
    const QVariantList current = values();
    m_keyField = field;
    emit keyFieldChanged();
    // Identities follow the new field: rows whose key changed are replaced.
    apply(keyed(current));
}

QVariantMap KeyedListModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].item : QVariantMap();
}

int KeyedListModel::indexOf(const QString &key) const
{
    return find(ownKey(key), 0);
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case ItemRole:
        return row.item;
    case KeyRole:
        return row.key;
    default:
        return {};
    }
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    return { { ItemRole, "item" }, { KeyRole, "key" } };
}

QVector<KeyedListModel::Row> KeyedListModel::keyed(const QVariantList &list) const
{
    QVector<Row> rows;
    rows.reserve(list.size());
    QHash<QString, int> uses;
    for (const QVariant &value : list) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        Row row{ QString(), value.toMap() };
        const QVariant id = row.item.value(m_keyField);
        const QString text = id.isValid() && !id.isNull() ? id.toString() : QString();
        // Keyless records share the empty base, which no id gives (an empty id counts as none).
        const QString base = ownKey(text);
        const int seen = uses.value(base, 0);
        uses.insert(base, seen + 1);
        row.key = !text.isEmpty() && seen == 0 ? base : madeKey(base, seen);
        rows.append(std::move(row));
    }
    return rows;
}

int KeyedListModel::find(const QString &key, int from) const
{
    for (int i = std::max(0, from); i < m_rows.size(); ++i) {
        if (m_rows[i].key == key)
            return i;
    }
    return -1;
}

// Removes the rows whose keys left, then walks the new order: rows on the longest run already in
// order stay where they are, every other row is moved (or inserted) right after the row that
// precedes it in the new list; last, rows whose record differs are changed in place.
bool KeyedListModel::apply(QVector<Row> next)
{
    const int countBefore = int(m_rows.size());
    bool changed = false;
    QHash<QString, int> target;
    target.reserve(next.size());
    for (int i = 0; i < next.size(); ++i)
        target.insert(next[i].key, i);

    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (target.contains(m_rows[end].key)) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !target.contains(m_rows[first - 1].key))
            --first;
        changed = true;
        beginRemoveRows(QModelIndex(), first, end);
        m_rows.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }

    QVector<int> order;
    order.reserve(m_rows.size());
    for (const Row &row : std::as_const(m_rows))
        order.append(target.value(row.key));
    QSet<QString> staying;
    for (int k : longestIncreasing(order))
        staying.insert(m_rows[k].key);

    for (int i = 0; i < next.size(); ++i) {
        const QString &key = next[i].key;
        if (staying.contains(key))
            continue;
        const int place = i == 0 ? 0 : find(next[i - 1].key, 0) + 1;
        const int from = find(key, 0);
        if (from < 0) {
            // A run of new rows goes in at once.
            int last = i;
            while (last + 1 < next.size() && !staying.contains(next[last + 1].key) && find(next[last + 1].key, 0) < 0)
                ++last;
            changed = true;
            beginInsertRows(QModelIndex(), place, place + last - i);
            for (int k = i; k <= last; ++k)
                m_rows.insert(place + k - i, next[k]);
            endInsertRows();
            i = last;
            continue;
        }
        if (place == from || place == from + 1)
            continue;
        changed = true;
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), place);
        Row row = m_rows.takeAt(from);
        m_rows.insert(from < place ? place - 1 : place, std::move(row));
        endMoveRows();
    }

    for (int i = 0; i < m_rows.size(); ++i) {
        if (sameRecord(m_rows[i].item, next[i].item))
            continue;
        changed = true;
        m_rows[i].item = std::move(next[i].item);
        const QModelIndex at = index(i);
        emit dataChanged(at, at, { ItemRole });
    }

    if (m_rows.size() != countBefore)
        emit countChanged();
    if (changed)
        emit valuesChanged();
    return changed;
}
