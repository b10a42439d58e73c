#pragma once

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QVector>
#include <QtQml/qqmlregistration.h>

#include "settleguard.h"

class QAbstractItemModel;
class QQmlComponent;

// A view of a list model's rows as cards in columns of equal width: row n goes in column
// n % columns, under row n - columns; mirrored, the first column is on the right. The model gives
// each row's record in its "item" role and a key that names the row for as long as it is listed in
// its "key" role; a card gets them as its `item` and its row as its `index`.
//
// Only the cards inside the view of `flickable` and one view's height above and below it are
// made: those in view before the frame that shows them, the others between frames (incubated).
// Cards further away are let go. A card stays the same object while its row stays listed, whatever
// moves around it. Each card's height is kept by key, so the place of a row is known without its
// card; rows never made yet count at the average height of those made, and every row starts at a
// whole pixel (the heights above it rounded up). When rows above a scrolled
// view arrive, leave or change height, the view moves with the card at its top that moved least,
// so what the reader had in view stays there. Without a flickable every row gets its card. A card
// that the layout moves on screen, or makes in view for a row that has just arrived (the rows of
// its first layout and a row that comes into an empty view included), settles (SettleGuard): the
// card reads it as `SettleWatch.settling`.
//
// The layout runs once before the next frame after a change of the model, of a card's height, of
// the view's place or size, or of the width, columns, spacing or mirroring. The implicit height is
// the bottom of the tallest column.
class MasonryLayout : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    Q_PROPERTY(qreal columnWidth READ columnWidth NOTIFY columnWidthChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT

public:
    explicit MasonryLayout(QQuickItem *parent = nullptr);
    ~MasonryLayout() override;

    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    qreal columnWidth() const;
    // The rows of the model, made or not.
    int count() const;

signals:
    void modelChanged();
    void delegateChanged();
    void flickableChanged();
    void columnsChanged();
    void spacingChanged();
    void mirroredChanged();
    void columnWidthChanged();
    void countChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void updatePolish() override;

private slots:
    // The view moved or changed size: which cards are near changes, not where rows go.
    void viewMoved();

private:
    class Incubator;

    struct Slot
    {
        QString key;
        QPointF pos;
        qreal height = 0;
        int column = 0;
    };

    struct Card
    {
        QQuickItem *item = nullptr;
        Incubator *incubator = nullptr;
        int row = -1;
        // Where the last frame drew it, once one did.
        QPointF drawnAt;
        bool drawn = false;
    };

    void relayout();
    void rowsChanged();
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void readRoles();
    QString keyAt(int row) const;
    QVariant itemAt(int row) const;
    void readKeys();
    void measure();
    void place();
    qreal keepTopInPlace(const QVector<Slot> &before, const QHash<QString, int> &rowsBefore);
    void fill(const QHash<QString, int> &rowsBefore);
    QHash<QString, Card>::iterator make(int row, bool now);
    void incubated(const QString &key);
    void release(Card &card);
    void releaseAll();
    void framePolished();
    QRectF viewRect() const;

    QPointer<QAbstractItemModel> m_model;
    QPointer<QQmlComponent> m_delegate;
    QPointer<QQuickItem> m_flickable;
    int m_columns = 1;
    qreal m_spacing = 0;
    bool m_mirrored = false;
    int m_itemRole = -1;
    int m_keyRole = -1;

    // The rows' keys, in the model's order.
    QVector<QString> m_keys;
    // The place of every row in the last layout, and the row of each key in it.
    QVector<Slot> m_slots;
    QHash<QString, int> m_rows;
    QHash<QString, qreal> m_heights;
    QHash<QString, Card> m_cards;
    SettleGuard m_guard;
    // The card at the top that the view follows while the rows above it change (chosen at each
    // change of the rows, kept while it is in view) and how far below the view's top it stays; how
    // far the view followed since the last frame.
    QString m_anchor;
    qreal m_anchorOffset = 0;
    bool m_following = false;
    qreal m_shift = 0;
    QMetaObject::Connection m_frames;
    bool m_keysDirty = true;
    bool m_layoutDirty = true;
    bool m_dataDirty = false;
};
