#include "menufiltermodel.h"

namespace {

// A record's field as the page shows it as text; an absent or null field is no text at all.
QString textOf(const QVariantMap &record, const QString &field)
{
    const QVariant value = record.value(field);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

MenuFilterModel::MenuFilterModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void MenuFilterModel::setMenu(const QVariantList &menu)
{
    m_menu = menu;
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
    const QString wanted = query.trimmed().toLower();
    return wanted.isEmpty() || name.toLower().contains(wanted);
}

void MenuFilterModel::refilter()
{
    const QString nameKey = QStringLiteral("name");
    const QString idKey = QStringLiteral("_id");
    const QString categoryKey = QStringLiteral("category");
    QVariantList shown;
    shown.reserve(m_menu.size());
    for (const QVariant &entry : std::as_const(m_menu)) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap dish = entry.toMap();
        if (!m_hiddenSet.isEmpty() && m_hiddenSet.contains(textOf(dish, idKey)))
            continue;
        if (!m_category.isEmpty() && textOf(dish, categoryKey) != m_category)
            continue;
        if (!nameMatches(textOf(dish, nameKey), m_query))
            continue;
        shown.append(entry);
    }
    setValues(shown);
}
