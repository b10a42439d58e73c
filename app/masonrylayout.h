#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Lays its child items out in columns of equal width: the children that have an `index` property
// (the delegates of a view's rows), visible ones only, in the order of that index; the n-th goes in
// column n % columns, under the one before it in that column. Mirrored, the first column is on the
// right. The children keep their own sizes (a delegate binds its width to `columnWidth`); only
// their positions are set. The layout runs once before the next frame after a child comes, goes,
// changes its height, visibility or index, and after a change of the layout's width, columns,
// spacing or mirroring, so a moved row moves its delegate instead of making a new one. The implicit
// height is the bottom of the tallest column.
class MasonryLayout : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    Q_PROPERTY(qreal columnWidth READ columnWidth NOTIFY columnWidthChanged)
    QML_ELEMENT

public:
    explicit MasonryLayout(QQuickItem *parent = nullptr);

    int columns() const { return m_columns; }
    void setColumns(int columns);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    qreal columnWidth() const;

signals:
    void columnsChanged();
    void spacingChanged();
    void mirroredChanged();
    void columnWidthChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private slots:
    void relayout() { polish(); }

private:
    void watch(QQuickItem *child);

    int m_columns = 1;
    qreal m_spacing = 0;
    bool m_mirrored = false;
};
