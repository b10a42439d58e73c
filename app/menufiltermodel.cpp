#include "menufiltermodel.h"

namespace {

// A record's field as the page shows it as text; an absent or null field is no text at all.
QString textOf(const QVariantMap &record, const QString &field)
{
    const QVariant value = record.value(field);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The two halves of the search's rule: what is looked for, and whether a name (in lower case)
// holds it.
QString wantedOf(const QString &query)
{
    return query.trimmed().toLower();
}

bool holds(const QString &lowerName, const QString &wanted)
{
    return wanted.isEmpty() || lowerName.contains(wanted);
}

} // namespace

MenuFilterModel::MenuFilterModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void MenuFilterModel::setMenu(const QVariantList &menu)
{
    m_menu = menu;
    // What the filter reads of each dish, read once per menu rather than at every keystroke.
    const QString nameKey = QStringLiteral("name");
    const QString idKey = QStringLiteral("_id");
    const QString categoryKey = QStringLiteral("category");
    m_dishes.clear();
    m_dishes.reserve(m_menu.size());
    for (const QVariant &entry : std::as_const(m_menu)) {
        Dish dish;
        dish.record = entry.typeId() == QMetaType::QVariantMap;
        if (dish.record) {
            const QVariantMap record = entry.toMap();
            dish.id = textOf(record, idKey);
            dish.category = textOf(record, categoryKey);
            dish.lowerName = textOf(record, nameKey).toLower();
        }
        m_dishes.append(dish);
    }
    emit menuChanged();
    refilter();
}

void MenuFilterModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    const bool sameRule = query.trimmed().toLower() == m_query.trimmed().toLower();
    m_query = query;
    emit queryChanged();
    if (!sameRule)
        refilter();
}

void MenuFilterModel::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    emit categoryChanged();
    refilter();
}

void MenuFilterModel::setHidden(const QStringList &ids)
{
    if (ids == m_hidden)
        return;
    m_hidden = ids;
    m_hiddenSet = QSet<QString>(ids.cbegin(), ids.cend());
    emit hiddenChanged();
    refilter();
}

bool MenuFilterModel::nameMatches(const QString &name, const QString &query)
{
    return holds(name.toLower(), wantedOf(query));
}

void MenuFilterModel::refilter()
{
    const QString wanted = wantedOf(m_query);
    QVariantList shown;
    shown.reserve(m_menu.size());
    for (qsizetype i = 0; i < m_dishes.size(); ++i) {
        const Dish &dish = m_dishes.at(i);
        if (!dish.record)
            continue;
        if (!m_hiddenSet.isEmpty() && m_hiddenSet.contains(dish.id))
            continue;
        if (!m_category.isEmpty() && dish.category != m_category)
            continue;
        if (!holds(dish.lowerName, wanted))
            continue;
        shown.append(m_menu.at(i));
    }
    setValues(shown);
}
