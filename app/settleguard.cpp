#include "settleguard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Where the pointer was last seen over a window of the program, on the screen: noted from the
// program's start, so that a screen made later (the board after the sign-in) knows it too.
class PointerSeen : public QObject
{
public:
    using QObject::QObject;

    std::optional<QPointF> global;
    QPointer<QWindow> window;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::HoverMove:
        case QEvent::Enter:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove: {
            auto *pointer = static_cast<QPointerEvent *>(event);
            if (pointer->pointCount() > 0) {
                global = pointer->point(0).globalPosition();
                window = static_cast<QWindow *>(watched);
            }
            break;
        }
        case QEvent::Leave:
            if (watched == window)
                global.reset();
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<PointerSeen> &pointerSeen()
{
    static QPointer<PointerSeen> seen;
    return seen;
}

void notePointer()
{
    auto *seen = new PointerSeen(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(seen);
    pointerSeen() = seen;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(notePointer)

// The pointer's place in the window's scene: where it was last seen, or, before it has been seen
// to move, where the platform's cursor stands; none while it is outside the window.
std::optional<QPointF> SettleGuard::pointerIn(const QQuickWindow *window)
{
    const PointerSeen *seen = pointerSeen();
    const QPointF at = seen && seen->global ? window->mapFromGlobal(*seen->global)
                       : seen && seen->window ? QPointF(-1, -1) : QPointF(window->mapFromGlobal(QCursor::pos()));
    if (!QRectF(QPointF(0, 0), window->size()).contains(at))
        return std::nullopt;
    return at;
}

SettleWatchAttached::SettleWatchAttached(QObject *parent)
    : QObject(parent)
{
}

void SettleWatchAttached::setSettling(bool settling, bool dimmed)
{
    dimmed = dimmed && settling;
    if (settling == m_settling && dimmed == m_dimmed)
        return;
    m_settling = settling;
    m_dimmed = dimmed;
    emit settlingChanged();
}

SettleGuard::SettleGuard(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SettleGuard::expire);
}

qint64 SettleGuard::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SettleGuard::~SettleGuard()
{
    disconnect(m_synced);
    disconnect(m_swapped);
    disconnect(m_presented);
}

SettleWatchAttached *SettleGuard::attachedTo(QQuickItem *card)
{
    return qobject_cast<SettleWatchAttached *>(qmlAttachedPropertiesObject<SettleWatch>(card, true));
}

void SettleGuard::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_synced);
    disconnect(m_swapped);
    disconnect(m_presented);
    m_window = window;
    // A new count of frames: what waited for the old window's next frame waits for this one's.
    m_frames = std::make_shared<Frames>();
    for (Entry &entry : m_entries) {
        if (entry.shownAt < 0)
            entry.frame = 1;
    }
    if (!window)
        return;
    // Both emitted by the render thread where there is one, which runs the frames one after the
    // other: synchronised, drawn, presented. The note of a presented frame reaches this thread
    // later, perhaps once the next frame is synchronised; it carries the count of its own.
    const std::shared_ptr<Frames> frames = m_frames;
    m_synced = connect(window, &QQuickWindow::afterSynchronizing, window,
                       [frames] { frames->synced.fetch_add(1); }, Qt::DirectConnection);
    m_swapped = connect(window, &QQuickWindow::frameSwapped, window, [frames] {
        frames->presentedAt.store(nowMs());
        frames->presented.store(frames->synced.load());
    }, Qt::DirectConnection);
    m_presented = connect(window, &QQuickWindow::frameSwapped, this, &SettleGuard::framePresented,
                          Qt::QueuedConnection);
}

bool SettleGuard::underPointer(const QQuickItem *card) const
{
    const QQuickWindow *window = card->window();
    if (!window || !card->isEnabled() || card->opacity() <= 0)
        return false;
    const std::optional<QPointF> at = pointerIn(window);
    return at && card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).contains(*at);
}

void SettleGuard::settle(QQuickItem *card)
{
    if (!card)
        return;
    // The next frame synchronised shows the card where it is now. It takes no press until then,
    // drawn dimmed where it stands under the pointer now; that frame tells for sure.
    place(card, m_frames->synced.load() + 1, underPointer(card));
    m_entries[card].placeUnknown = true;
    if (m_window)
        m_window->update();
}

void SettleGuard::hold(QQuickItem *card)
{
    // Shown by no frame until it is settled; drawn dimmed from its first frame where it stands
    // under the pointer, as that frame's settle will find it.
    place(card, std::numeric_limits<quint64>::max(), card && underPointer(card));
}

void SettleGuard::place(QQuickItem *card, quint64 frame, bool dimmed)
{
    if (!card)
        return;
    if (!m_entries.contains(card))
        connect(card, &QObject::destroyed, this, [this, card] { m_entries.remove(card); });
    m_entries.insert(card, Entry{frame, -1});
    attachedTo(card)->setSettling(true, dimmed);
}

void SettleGuard::release(QQuickItem *card)
{
    if (!card)
        return;
    forget(card);
    attachedTo(card)->setSettling(false, false);
}

void SettleGuard::forget(QQuickItem *card)
{
    if (m_entries.remove(card))
        disconnect(card, &QObject::destroyed, this, nullptr);
}

void SettleGuard::forgetAll()
{
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    m_entries.clear();
}

void SettleGuard::framePresented()
{
    // The count first: the time read after it is that frame's or a later one's.
    const quint64 presented = m_frames->presented.load();
    const qint64 presentedAt = m_frames->presentedAt.load();
    bool shown = false;
    QList<QQuickItem *> elsewhere;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->shownAt < 0 && it->frame <= presented) {
            it->shownAt = presentedAt;
            shown = true;
            // Where the frame showed it: under the pointer it settles, drawn so; elsewhere it is let go.
            if (it->placeUnknown) {
                it->placeUnknown = false;
                if (underPointer(it.key()))
                    attachedTo(it.key())->setSettling(true, true);
                else
                    elsewhere.append(it.key());
            }
        }
    }
    for (QQuickItem *card : std::as_const(elsewhere))
        release(card);
    if (shown && !m_timer.isActive())
        m_timer.start(int(std::clamp<qint64>(presentedAt + kSettleMs - nowMs(), 0, kSettleMs)));
}

void SettleGuard::expire()
{
    const qint64 now = nowMs();
    qint64 next = -1;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->shownAt < 0) {
            ++it;
            continue;
        }
        const qint64 left = kSettleMs - (now - it->shownAt);
        if (left > 0) {
            next = next < 0 ? left : std::min(next, left);
            ++it;
            continue;
        }
        QQuickItem *card = it.key();
        disconnect(card, &QObject::destroyed, this, nullptr);
        it = m_entries.erase(it);
        attachedTo(card)->setSettling(false, false);
    }
    if (next >= 0)
        m_timer.start(int(next));
}

SettleWatch::SettleWatch(QObject *parent)
    : QObject(parent)
{
}

SettleWatchAttached *SettleWatch::qmlAttachedProperties(QObject *object)
{
    return new SettleWatchAttached(object);
}

void SettleWatch::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    m_view = view;
    m_drawn.clear();
    m_made.clear();
    m_guard.forgetAll();
    m_lastHeight = -1;
    m_content = content();
    if (m_view) {
        connect(m_view, &QQuickItem::windowChanged, this, &SettleWatch::windowChanged);
        if (m_view->metaObject()->indexOfSignal("contentYChanged()") >= 0)
            connect(m_view, SIGNAL(contentYChanged()), this, SLOT(contentYChanged()));
        connect(m_view, &QQuickItem::heightChanged, this, &SettleWatch::heightChanged);
        m_lastContentY = contentY();
    }
    // Each card made from now on, as the view makes it.
    if (m_content) {
        connect(m_content, &QQuickItem::childrenChanged, this, &SettleWatch::cardsChanged);
        cardsChanged();
    }
    windowChanged(m_view ? m_view->window() : nullptr);
    emit viewChanged();
}

void SettleWatch::setFoot(QQuickItem *foot)
{
    if (foot == m_foot)
        return;
    m_foot = foot;
    emit footChanged();
}

void SettleWatch::settle(QQuickItem *item)
{
    m_guard.settle(item);
}

void SettleWatch::setUserMoving(bool moving)
{
    if (moving == m_userMoving)
        return;
    m_userMoving = moving;
    emit userMovingChanged();
}

QQuickItem *SettleWatch::content() const
{
    return m_view ? qvariant_cast<QQuickItem *>(m_view->property("contentItem")) : nullptr;
}

// A card made since the last frame takes no press until the next frame tells whether it shows
// where it came to stand; before that no frame showed it, so a press there was not meant for it.
void SettleWatch::cardsChanged()
{
    if (!m_content)
        return;
    const QList<QQuickItem *> cards = m_content->childItems();
    for (QQuickItem *card : cards) {
        if (m_drawn.contains(card) || SettleGuard::attachedTo(card)->settling())
            continue;
        m_made.append(card);
        m_guard.hold(card);
        // The view places a card it makes after making it, before the frame that shows it: held
        // again where it comes to stand.
        const auto placed = [this, card] {
            if (m_made.contains(card))
                m_guard.hold(card);
        };
        connect(card, &QQuickItem::xChanged, this, placed);
        connect(card, &QQuickItem::yChanged, this, placed);
        connect(card, &QQuickItem::heightChanged, this, placed);
    }
}

// A list view makes the cards of its buffer ahead of need and places them later; until then such a
// card stands where it was made (the content's top), undrawn. Only a card the view holds at its
// place is drawn where it stands. A view that cannot say holds every card where it stands.
bool SettleWatch::laidOut(QQuickItem *card) const
{
    if (!m_view || m_view->metaObject()->indexOfMethod("itemAt(qreal,qreal)") < 0)
        return true;
    QQuickItem *there = nullptr;
    const QPointF middle = card->position() + QPointF(card->width() / 2, card->height() / 2);
    QMetaObject::invokeMethod(m_view, "itemAt", Q_RETURN_ARG(QQuickItem *, there), Q_ARG(qreal, middle.x()),
                              Q_ARG(qreal, middle.y()));
    return there == card;
}

qreal SettleWatch::contentY() const
{
    return m_view ? m_view->property("contentY").toReal() : 0;
}

void SettleWatch::contentYChanged()
{
    const qreal now = contentY();
    (m_userMoving ? m_userShift : m_otherShift) += now - m_lastContentY;
    m_lastContentY = now;
}

// The foot moved from `from` to `to` (the view's heights): the foot settles, and so does every card
// in view whose foot lies below the higher of the two, which the move cuts or uncuts.
QSet<QQuickItem *> SettleWatch::settleCutByFoot(qreal from, qreal to)
{
    QSet<QQuickItem *> settled;
    if (m_foot)
        m_guard.settle(m_foot);
    if (!m_content || !m_view)
        return settled;
    const QRectF box(0, 0, m_view->width(), m_view->height());
    const QList<QQuickItem *> cards = m_content->childItems();
    for (QQuickItem *card : cards) {
        if (!card->isVisible() || card->height() <= 0)
            continue;
        const QRectF shown = m_content->mapRectToItem(m_view, QRectF(card->position(), card->size()));
        if (shown.intersects(box) && shown.bottom() > std::min(from, to) + 0.5) {
            m_guard.settle(card);
            settled.insert(card);
        }
    }
    return settled;
}

// The view's height changes between frames too (a message's timer, a binding): the foot and what
// it cuts settle at once, not at the next frame, so that no press finds them where they now stand
// unguarded.
void SettleWatch::heightChanged()
{
    if (m_view && m_lastHeight >= 0 && std::abs(m_view->height() - m_lastHeight) > 0.5)
        settleCutByFoot(m_lastHeight, m_view->height());
}

void SettleWatch::windowChanged(QQuickWindow *window)
{
    disconnect(m_frames);
    m_guard.setWindow(window);
    m_drawn.clear();
    cardsChanged();
    // After the frame's items are placed (the view lays its cards out while it polishes): what it
    // draws is where a pointer finds the cards.
    if (window)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &SettleWatch::frame);
}

void SettleWatch::frame()
{
    const qreal otherShift = m_otherShift;
    const bool userScrolled = std::abs(m_userShift) > 0.5;
    m_otherShift = 0;
    m_userShift = 0;
    QQuickItem *content = m_content;
    // The cards made since the last frame are held until this frame settles them or lets them go.
    QList<QPointer<QQuickItem>> made;
    made.swap(m_made);
    QSet<QQuickItem *> settled;
    const auto letGoUnsettled = [&] {
        for (const QPointer<QQuickItem> &card : std::as_const(made)) {
            if (!card)
                continue;
            disconnect(card, &QQuickItem::xChanged, this, nullptr);
            disconnect(card, &QQuickItem::yChanged, this, nullptr);
            disconnect(card, &QQuickItem::heightChanged, this, nullptr);
            if (!settled.contains(card))
                m_guard.release(card);
        }
    };
    if (!content) {
        m_drawn.clear();
        letGoUnsettled();
        return;
    }
    const QRectF box(0, 0, m_view->width(), m_view->height());
    // The foot moved since the last frame: the cards it cuts, before or after, show their action
    // and their sign of hidden lines elsewhere.
    const qreal footFrom = m_lastHeight;
    const bool footMoved = footFrom >= 0 && std::abs(box.height() - footFrom) > 0.5;
    m_lastHeight = box.height();
    if (footMoved)
        settled = settleCutByFoot(footFrom, box.height());
    QHash<QQuickItem *, Drawn> drawn;
    const QList<QQuickItem *> cards = content->childItems();
    drawn.reserve(cards.size());
    for (QQuickItem *card : cards) {
        if (!card->isVisible() || card->height() <= 0)
            continue;
        const Drawn now{card, card->position(),
                        content->mapRectToItem(m_view, QRectF(card->position(), card->size())).intersects(box)
                            && laidOut(card)};
        drawn.insert(card, now);
        if (!now.inView)
            continue;
        const auto before = m_drawn.constFind(card);
        // On screen the card moves by its move in the content less the view's: the user's own
        // scrolling moves nothing they did not do.
        const bool moved = before == m_drawn.cend() || before->card != card || !before->inView
                               ? !userScrolled
                               : std::abs(now.inContent.x() - before->inContent.x()) > 0.5
                                     || std::abs(now.inContent.y() - before->inContent.y() - otherShift) > 0.5;
        if (moved && !settled.contains(card)) {
            m_guard.settle(card);
            settled.insert(card);
        }
    }
    m_drawn = std::move(drawn);
    letGoUnsettled();
}
