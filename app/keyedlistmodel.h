#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtQml/qqmlregistration.h>

// A list for views whose rows are records identified by a key field ("_id" unless set). Each new
// list is applied as removes, inserts, moves and changes of only the rows that differ, so a view's
// delegates for unchanged rows are kept (their scroll position, hover, focus and typed text with
// them). Entries that are not records are left out. A record without a key, and the second and
// later records holding one key, get a key of their own from their occurrence, so every row still
// shows and the first record of a key keeps that key's identity. No id, whatever characters it
// holds, can spell such a made key. A record counts as changed when any value differs, in type
// too (the text "700" and the number 700, 1 and true), but not a number held in another numeric type.
//
// Roles: "item" (the record) and "key" (its key as text: the id itself unless it holds U+0001).
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT

public:
    enum Role { ItemRole = Qt::UserRole + 1, KeyRole };

    explicit KeyedListModel(QObject *parent = nullptr);

    QVariantList values() const;
    void setValues(const QVariantList &list);
    // Applies `list` as `values` does, for native owners; true when any row changed.
    bool takeList(const QVariantList &list);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &field);
    int count() const { return int(m_rows.size()); }

    // The record at `row`, or an empty map outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;
    // The row of the first record whose id is `key`, or -1.
    Q_INVOKABLE int indexOf(const QString &key) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void valuesChanged();
    void keyFieldChanged();
    void countChanged();

private:
    struct Row
    {
        QString key;
        QVariantMap item;
    };

    QVector<Row> keyed(const QVariantList &list) const;
    bool apply(QVector<Row> next);
    int find(const QString &key, int from) const;

    QVector<Row> m_rows;
    QString m_keyField = QStringLiteral("_id");
};
