#include "masonrylayout.h"

#include <QAbstractItemModel>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQmlInfo>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The height a row counts at before any card was measured.
constexpr qreal kFirstGuess = 300;

const char kItem[] = "item";
const char kIndex[] = "index";

} // namespace

// Makes one card and hands it to the layout once it is complete; made objects belong to the layout.
class MasonryLayout::Incubator : public QQmlIncubator
{
public:
    Incubator(MasonryLayout *layout, QString key, IncubationMode mode)
        : QQmlIncubator(mode)
        , m_layout(layout)
        , m_key(std::move(key))
    {
    }

protected:
    void setInitialState(QObject *object) override
    {
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    }

    void statusChanged(Status status) override
    {
        if (status == Ready || status == Error)
            m_layout->incubated(m_key);
    }

private:
    MasonryLayout *m_layout;
    QString m_key;
};

MasonryLayout::MasonryLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

MasonryLayout::~MasonryLayout()
{
    releaseAll();
}

void MasonryLayout::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    releaseAll();
    m_heights.clear();
    m_slots.clear();
    m_rows.clear();
    m_model = model;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &MasonryLayout::rowsChanged);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MasonryLayout::rowsChanged);
        connect(m_model, &QAbstractItemModel::rowsMoved, this, &MasonryLayout::rowsChanged);
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            readRoles();
            m_dataDirty = true;
            rowsChanged();
        });
        connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
            m_dataDirty = true;
            rowsChanged();
        });
        connect(m_model, &QAbstractItemModel::dataChanged, this, &MasonryLayout::dataChanged);
        connect(m_model, &QObject::destroyed, this, [this] { setModel(nullptr); });
    }
    readRoles();
    emit modelChanged();
    rowsChanged();
}

void MasonryLayout::setDelegate(QQmlComponent *delegate)
{
    if (delegate == m_delegate)
        return;
    releaseAll();
    m_delegate = delegate;
    emit delegateChanged();
    relayout();
}

void MasonryLayout::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    if (m_flickable)
        disconnect(m_flickable, nullptr, this, nullptr);
    m_flickable = flickable;
    if (m_flickable) {
        connect(m_flickable, SIGNAL(contentYChanged()), this, SLOT(viewMoved()));
        connect(m_flickable, &QQuickItem::heightChanged, this, &MasonryLayout::viewMoved);
    }
    emit flickableChanged();
    polish();
}

void MasonryLayout::viewMoved()
{
    // Scrolled by its user: the card followed stays as far from the view's top as they put it.
    const auto row = m_rows.constFind(m_anchor);
    if (!m_following && row != m_rows.cend())
        m_anchorOffset = m_slots.at(*row).pos.y() - viewRect().top();
    polish();
}

void MasonryLayout::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    m_heights.clear();
    emit columnsChanged();
    emit columnWidthChanged();
    relayout();
}

void MasonryLayout::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    m_heights.clear();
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

int MasonryLayout::count() const
{
    return m_model ? m_model->rowCount() : 0;
}

void MasonryLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) {
        // Cards wrap their texts to the new width: the heights kept are no longer theirs.
        m_heights.clear();
        emit columnWidthChanged();
        relayout();
    }
}

void MasonryLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        disconnect(m_frames);
        m_guard.setWindow(data.window);
        if (data.window)
            m_frames = connect(data.window, &QQuickWindow::afterAnimating, this, &MasonryLayout::framePolished);
    }
    QQuickItem::itemChange(change, data);
}

// A frame's items are placed: what it draws is where a pointer finds the cards.
void MasonryLayout::framePolished()
{
    for (Card &card : m_cards) {
        if (card.item) {
            card.drawnAt = card.item->position();
            card.drawn = true;
        }
    }
    m_shift = 0;
}

void MasonryLayout::relayout()
{
    m_layoutDirty = true;
    polish();
}

void MasonryLayout::rowsChanged()
{
    // Each change of the rows follows the card at the top that it moved least.
    m_anchor.clear();
    m_keysDirty = true;
    emit countChanged();
    relayout();
}

void MasonryLayout::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (roles.contains(m_keyRole)) {
        m_dataDirty = true;
        rowsChanged();
        return;
    }
    if (!roles.isEmpty() && !roles.contains(m_itemRole))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const auto card = m_cards.constFind(keyAt(row));
        if (card != m_cards.cend() && card->item)
            card->item->setProperty(kItem, itemAt(row));
    }
}

void MasonryLayout::readRoles()
{
    m_itemRole = -1;
    m_keyRole = -1;
    if (!m_model)
        return;
    const QHash<int, QByteArray> names = m_model->roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == kItem)
            m_itemRole = it.key();
        else if (it.value() == "key")
            m_keyRole = it.key();
    }
}

QString MasonryLayout::keyAt(int row) const
{
    if (m_keyRole < 0)
        return QString::number(row);
    return m_model->data(m_model->index(row, 0), m_keyRole).toString();
}

QVariant MasonryLayout::itemAt(int row) const
{
    return m_model->data(m_model->index(row, 0), m_itemRole);
}

void MasonryLayout::readKeys()
{
    m_keysDirty = false;
    m_layoutDirty = true;
    const int rows = m_model && m_delegate ? m_model->rowCount() : 0;
    m_keys.resize(rows);
    QHash<QString, int> seen;
    seen.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QString key = keyAt(row);
        // A key listed twice names its second row apart, so each row still gets a card.
        if (seen.contains(key))
            key += QChar(0) + QString::number(row);
        seen.insert(key, row);
        m_keys[row] = key;
    }
    // Heights of rows no longer listed are not needed again.
    for (auto it = m_heights.begin(); it != m_heights.end();) {
        if (seen.contains(it.key()))
            ++it;
        else
            it = m_heights.erase(it);
    }
    if (m_dataDirty) {
        m_dataDirty = false;
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            const auto row = seen.constFind(it.key());
            if (it->item && row != seen.cend())
                it->item->setProperty(kItem, itemAt(*row));
        }
    }
}

void MasonryLayout::measure()
{
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (!it->item)
            continue;
        const qreal height = it->item->height();
        auto known = m_heights.find(it.key());
        if (known == m_heights.end()) {
            m_heights.insert(it.key(), height);
            m_layoutDirty = true;
        } else if (*known != height) {
            *known = height;
            m_layoutDirty = true;
        }
    }
}

void MasonryLayout::place()
{
    qreal guess = kFirstGuess;
    if (!m_heights.isEmpty()) {
        qreal sum = 0;
        for (const qreal height : std::as_const(m_heights))
            sum += height;
        guess = std::round(sum / m_heights.size());
    }
    const qreal width = columnWidth();
    const qreal step = width + m_spacing;
    QVector<qreal> bottoms(m_columns, 0);
    const int rows = int(m_keys.size());
    m_slots.resize(rows);
    m_rows.clear();
    m_rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        Slot &slot = m_slots[row];
        slot.key = m_keys.at(row);
        slot.column = row % m_columns;
        slot.height = m_heights.value(slot.key, guess);
        slot.pos = QPointF(m_mirrored ? this->width() - width - slot.column * step : slot.column * step,
                           bottoms[slot.column]);
        // Each row starts at a whole pixel: a change above the view then moves the rows under it by
        // whole pixels, which the view follows exactly (a fraction left over would show as a card
        // moving by a part of a pixel).
        bottoms[slot.column] += std::ceil(slot.height) + m_spacing;
        m_rows.insert(slot.key, row);
    }
    qreal tallest = 0;
    for (const qreal bottom : std::as_const(bottoms))
        tallest = std::max(tallest, bottom > 0 ? bottom - m_spacing : 0);
    setImplicitHeight(tallest);
}

qreal MasonryLayout::keepTopInPlace(const QVector<Slot> &before, const QHash<QString, int> &rowsBefore)
{
    if (!m_flickable || before.isEmpty())
        return 0;
    const QRectF view = viewRect();
    // At the top the view stays there, where the newest rows come in.
    if (view.top() <= 0) {
        m_anchor.clear();
        return 0;
    }
    const auto inView = [&](const Slot &slot) {
        return slot.pos.y() < view.bottom() && slot.pos.y() + slot.height > view.top();
    };
    const int anchorBefore = rowsBefore.value(m_anchor, -1);
    if (anchorBefore < 0 || !m_rows.contains(m_anchor) || !inView(before.at(anchorBefore))) {
        // The first card of each column that reaches into the view and is still listed: the one
        // that moved least is followed from now on, while it stays in view.
        m_anchor.clear();
        int columns = 0;
        for (const Slot &slot : before)
            columns = std::max(columns, slot.column + 1);
        QVector<bool> found(columns, false);
        int columnsFound = 0;
        int chosen = -1;
        qreal least = 0;
        for (int row = 0; row < before.size() && columnsFound < columns; ++row) {
            const Slot &slot = before.at(row);
            if (!inView(slot) || found.at(slot.column) || !m_rows.contains(slot.key))
                continue;
            found[slot.column] = true;
            ++columnsFound;
            const qreal moved = m_slots.at(m_rows.value(slot.key)).pos.y() - slot.pos.y();
            if (chosen < 0 || std::abs(moved) < std::abs(least)) {
                least = moved;
                chosen = row;
            }
        }
        // Nothing moved: nothing to follow yet.
        if (chosen < 0 || least == 0)
            return 0;
        m_anchor = before.at(chosen).key;
        m_anchorOffset = before.at(chosen).pos.y() - view.top();
    }
    // The view goes where the card is as far from its top as before, in whole pixels.
    const qreal away = m_slots.at(m_rows.value(m_anchor)).pos.y() - m_anchorOffset - view.top();
    if (std::abs(away) < 0.5)
        return 0;
    const qreal contentY = m_flickable->property("contentY").toReal();
    const qreal origin = m_flickable->property("originY").toReal();
    const qreal lowest
        = origin + std::max<qreal>(0, m_flickable->property("contentHeight").toReal() - m_flickable->height());
    const qreal wanted = std::clamp<qreal>(std::round(contentY + away), origin, std::max(origin, lowest));
    m_following = true;
    m_flickable->setProperty("contentY", wanted);
    m_following = false;
    return wanted - contentY;
}

QRectF MasonryLayout::viewRect() const
{
    if (!m_flickable)
        return QRectF(0, 0, width(), std::max<qreal>(implicitHeight(), height()));
    return mapRectFromItem(m_flickable, QRectF(0, 0, m_flickable->width(), m_flickable->height()));
}

void MasonryLayout::updatePolish()
{

    if (m_keysDirty)
        readKeys();
    measure();
    const QHash<QString, int> rowsBefore = m_rows;
    if (m_layoutDirty) {
        m_layoutDirty = false;
        const QVector<Slot> before = m_slots;
        place();
        m_shift += keepTopInPlace(before, rowsBefore);
    }
    fill(rowsBefore);
}

void MasonryLayout::fill(const QHash<QString, int> &rowsBefore)
{
    const QRectF view = viewRect();
    const qreal margin = m_flickable ? view.height() : 0;
    const auto reaches = [](const Slot &slot, qreal top, qreal bottom) {
        return slot.pos.y() < bottom && slot.pos.y() + slot.height > top;
    };

    // Cards two views away or more, and those whose rows left, go.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        const auto row = m_rows.constFind(it.key());
        if (row != m_rows.cend()
            && reaches(m_slots.at(*row), view.top() - 2 * margin, view.bottom() + 2 * margin)) {
            ++it;
            continue;
        }
        release(*it);
        it = m_cards.erase(it);
    }

    const QQmlEngine *engine = qmlEngine(this);
    const bool between = engine && engine->incubationController();
    for (int row = 0; row < m_slots.size(); ++row) {
        const Slot &slot = m_slots.at(row);
        const bool inView = reaches(slot, view.top(), view.bottom());
        auto card = m_cards.find(slot.key);
        if (card == m_cards.end()) {
            if (!reaches(slot, view.top() - margin, view.bottom() + margin))
                continue;
            card = make(row, inView || !between);
        } else if (inView && card->incubator && card->incubator->isLoading()) {
            card->incubator->forceCompletion();
        }
        QQuickItem *item = card->item;
        if (!item)
            continue;
        // On screen, a card that came with a new row (those of the first layout and those that
        // come into an empty view too), or that this layout moved from where the last frame drew
        // it (the view following the rows moves every card with it).
        const bool arrived = !rowsBefore.contains(slot.key);
        const bool moved = card->drawn
                           && (card->drawnAt.x() != slot.pos.x()
                               || std::abs(slot.pos.y() - card->drawnAt.y() - m_shift) > 0.5);
        // Placed first: the guard looks whether the card now stands under the pointer.
        item->setPosition(slot.pos);
        if (inView && (arrived || moved))
            m_guard.settle(item);
        if (card->row != row) {
            card->row = row;
            item->setProperty(kIndex, row);
        }
    }
}

QHash<QString, MasonryLayout::Card>::iterator MasonryLayout::make(int row, bool now)
{
    const QString key = m_slots.at(row).key;
    Card card;
    card.row = row;
    card.incubator = new Incubator(this, key, now ? QQmlIncubator::Synchronous : QQmlIncubator::Asynchronous);
    card.incubator->setInitialProperties({{QString::fromLatin1(kItem), itemAt(row)},
                                          {QString::fromLatin1(kIndex), row}});
    Incubator *incubator = card.incubator;
    m_cards.insert(key, card);
    QQmlContext *context = m_delegate->creationContext();
    m_delegate->create(*incubator, context ? context : qmlContext(this));
    return m_cards.find(key);
}

void MasonryLayout::incubated(const QString &key)
{
    const auto card = m_cards.find(key);
    if (card == m_cards.end() || !card->incubator)
        return;
    if (card->incubator->isError()) {
        qmlWarning(this) << card->incubator->errors();
        return;
    }
    QObject *object = card->incubator->object();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qmlWarning(this) << "the delegate is not an Item";
        delete object;
        return;
    }
    item->setParent(this);
    item->setParentItem(this);
    const auto row = m_rows.constFind(key);
    if (row != m_rows.cend())
        item->setPosition(m_slots.at(*row).pos);
    connect(item, &QQuickItem::heightChanged, this, &MasonryLayout::relayout);
    card->item = item;
    relayout();
}

void MasonryLayout::release(Card &card)
{
    if (card.item) {
        m_guard.forget(card.item);
        disconnect(card.item, nullptr, this, nullptr);
        card.item->setParentItem(nullptr);
        card.item->deleteLater();
        card.item = nullptr;
    }
    if (card.incubator) {
        // An incubation under way is dropped with what it made so far.
        card.incubator->clear();
        delete card.incubator;
        card.incubator = nullptr;
    }
}

void MasonryLayout::releaseAll()
{
    for (Card &card : m_cards)
        release(card);
    m_cards.clear();
    m_keysDirty = true;
}
