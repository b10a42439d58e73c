#pragma once

#include "keyedlistmodel.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The counter's menu as its grid shows it: the records of `menu` in the menu's order, less those
// whose `_id` is in `hidden`, those of another category than `category` (when one is chosen) and
// those whose name does not hold `query`. The rows are kept by dish id (a KeyedListModel), so a
// keystroke adds and removes only the tiles that differ and a menu read again changes only the
// dishes that differ.
class MenuFilterModel : public KeyedListModel
{
    Q_OBJECT
    Q_PROPERTY(QVariantList menu READ menu WRITE setMenu NOTIFY menuChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QStringList hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    QML_ELEMENT

public:
    explicit MenuFilterModel(QObject *parent = nullptr);

    QVariantList menu() const { return m_menu; }
    void setMenu(const QVariantList &menu);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QStringList hidden() const { return m_hidden; }
    void setHidden(const QStringList &ids);

    // The search's rule: the name holds the query, white space at both ends of the query left out,
    // letter case ignored (in every script); accents and other marks count as they are written.
    // An empty query matches every name.
    static bool nameMatches(const QString &name, const QString &query);

signals:
    void menuChanged();
    void queryChanged();
    void categoryChanged();
    void hiddenChanged();

private:
    // What the filter reads of one entry of `menu`.
    struct Dish
    {
        bool record = false;
        QString id;
        QString category;
        QString lowerName;
    };

    void refilter();

    QVariantList m_menu;
    QList<Dish> m_dishes;
    QString m_query;
    QString m_category;
    QStringList m_hidden;
    QSet<QString> m_hiddenSet;
};
