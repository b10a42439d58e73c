#include "masonrylayout.h"

#include <QMetaProperty>

#include <algorithm>

namespace {

const char kIndex[] = "index";

} // namespace

MasonryLayout::MasonryLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void MasonryLayout::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    emit columnsChanged();
    emit columnWidthChanged();
    relayout();
}

void MasonryLayout::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    emit spacingChanged();
    emit columnWidthChanged();
    relayout();
}

void MasonryLayout::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    emit mirroredChanged();
    relayout();
}

qreal MasonryLayout::columnWidth() const
{
    return std::max<qreal>(0, (width() - m_spacing * (m_columns - 1)) / m_columns);
}

void MasonryLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        relayout();
    }
    QQuickItem::itemChange(change, data);
}

void MasonryLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) {
        emit columnWidthChanged();
        relayout();
    }
}

void MasonryLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::heightChanged, this, &MasonryLayout::relayout);
    connect(child, &QQuickItem::visibleChanged, this, &MasonryLayout::relayout);
    const QMetaObject *meta = child->metaObject();
    const int index = meta->indexOfProperty(kIndex);
    if (index >= 0 && meta->property(index).hasNotifySignal()) {
        static const QMetaMethod relayoutSlot
            = staticMetaObject.method(staticMetaObject.indexOfSlot("relayout()"));
        connect(child, meta->property(index).notifySignal(), this, relayoutSlot);
    }
}

void MasonryLayout::updatePolish()
{
    struct Placed
    {
        int index;
        QQuickItem *item;
    };
    QVector<Placed> placed;
    const QList<QQuickItem *> children = childItems();
    placed.reserve(children.size());
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        const QVariant index = child->property(kIndex);
        if (index.isValid())
            placed.append({ index.toInt(), child });
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.index < b.index; });

    const qreal step = columnWidth() + m_spacing;
    QVector<qreal> bottoms(m_columns, 0);
    for (int i = 0; i < placed.size(); ++i) {
        const int column = i % m_columns;
        const qreal x = m_mirrored ? width() - columnWidth() - column * step : column * step;
        placed[i].item->setPosition(QPointF(x, bottoms[column]));
        bottoms[column] += placed[i].item->height() + m_spacing;
    }
    qreal tallest = 0;
    for (const qreal bottom : std::as_const(bottoms))
        tallest = std::max(tallest, bottom > 0 ? bottom - m_spacing : 0);
    setImplicitHeight(tallest);
}
