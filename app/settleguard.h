#pragma once

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>
#include <optional>

class QQuickWindow;

class SettleGuard;

// What a card reads about itself, as `SettleWatch.settling`: true while it takes no press because
// it has just moved or arrived under the pointer (SettleGuard), or has not been shown yet.
// `dimmed` is what the card draws: true while it settles where a frame showed it, so that a card
// drawn dimmed is exactly a card that lets a press go. A card not shown yet is not dimmed: no
// frame drew it. `holdsPress()` asks at the moment of a press and answers what the card shows:
// one clock decides both.
class SettleWatchAttached : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool settling READ settling NOTIFY settlingChanged)
    Q_PROPERTY(bool dimmed READ dimmed NOTIFY settlingChanged)
    QML_ANONYMOUS

public:
    explicit SettleWatchAttached(QObject *parent);

    bool settling() const { return m_settling; }
    bool dimmed() const { return m_dimmed; }
    void setSettling(bool settling, bool dimmed);
    // Whether a press now finds the card still settling.
    Q_INVOKABLE bool holdsPress() const { return m_settling; }

signals:
    void settlingChanged();

private:
    bool m_settling = false;
    bool m_dimmed = false;
};

// The one rule for cards that move under a finger: a card that moved or arrived where the pointer
// stands (the last place the mouse or a finger was seen in the window) takes no press from that
// moment until the frame that shows it in its new place has been presented and half a second more.
// A card that moves elsewhere takes presses as it did: a press there is aimed at what it sees. A slow frame does not eat that time, and the note that an earlier frame was
// presented, which may come while the next one is drawn (a render thread), starts no card's time:
// each card waits for the frame synchronised after it moved. The half second counts from the
// moment the frame was presented, not from when its note is read. Used by the layouts that place
// cards (MasonryLayout) and by SettleWatch over a list view; the cards read it as
// `SettleWatch.settling`.
class SettleGuard : public QObject
{
    Q_OBJECT

public:
    // How long a card counts as settling once it is seen where it moved.
    static constexpr int kSettleMs = 500;

    explicit SettleGuard(QObject *parent = nullptr);
    ~SettleGuard() override;

    // The window whose frames show the cards.
    void setWindow(QQuickWindow *window);
    // The card takes no press from now on when it stands under the pointer; elsewhere it is let go.
    void settle(QQuickItem *card);
    // The card takes no press until it is settled or let go: made, and not placed and shown yet.
    void hold(QQuickItem *card);
    // The card takes presses again at once (it came with its user's own scrolling, or out of view).
    void release(QQuickItem *card);
    // The card is no longer followed (it left the view or its list); it keeps what it shows.
    void forget(QQuickItem *card);
    void forgetAll();

    static SettleWatchAttached *attachedTo(QQuickItem *card);
    // Where the pointer stands in the window's scene (none while it is outside the window).
    static std::optional<QPointF> pointerIn(const QQuickWindow *window);

private:
    // The frames of the window: counted as they are synchronised, and the count of the last one
    // presented. Written by the render thread where there is one.
    // presentedAt: when the last frame presented was (nowMs()); written before its count.
    struct Frames
    {
        std::atomic<quint64> synced{0};
        std::atomic<quint64> presented{0};
        std::atomic<qint64> presentedAt{0};
    };

    // The frame that shows the card where it moved, and when that frame was presented (-1 until then).
    struct Entry
    {
        quint64 frame = 0;
        qint64 shownAt = -1;
        // Whether it stands under the pointer is known for sure once a frame has shown it: the
        // layouts around it may still move it before that frame.
        bool placeUnknown = false;
    };

    // Whether a press at the pointer's place would land on the card as it stands now.
    bool underPointer(const QQuickItem *card) const;

    // Milliseconds on the monotonic clock, the same on every thread.
    static qint64 nowMs();
    void place(QQuickItem *card, quint64 frame, bool dimmed);
    void framePresented();
    void expire();

    QPointer<QQuickWindow> m_window;
    std::shared_ptr<Frames> m_frames = std::make_shared<Frames>();
    QHash<QQuickItem *, Entry> m_entries;
    QTimer m_timer;
    QMetaObject::Connection m_synced;
    QMetaObject::Connection m_swapped;
    QMetaObject::Connection m_presented;
};

// Watches the cards of a list view (a Flickable whose content item holds one card per row): a card
// that the view's own change moves on screen (rows arriving, leaving or changing height above it,
// the view put back in its bounds) or that comes into the view settles (SettleGuard), also those of
// the view's first frame and one that comes into an empty view. A card takes no press from the
// moment it is made until its first frame tells where it is. Moves its user makes (dragging,
// flicking, the wheel, the scroll bar: `userMoving`) settle nothing: the user sees them come.
class SettleWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool userMoving READ userMoving WRITE setUserMoving NOTIFY userMovingChanged)
    // What stands at the view's foot (its signs of more cards): when the foot moves (the view grows
    // or shrinks, a message or a bar coming or going under it), it settles like a card, and so does
    // every card the foot cuts before or after: its action and its sign of hidden lines move with it.
    Q_PROPERTY(QQuickItem *foot READ foot WRITE setFoot NOTIFY footChanged)
    QML_ELEMENT
    QML_ATTACHED(SettleWatchAttached)

public:
    explicit SettleWatch(QObject *parent = nullptr);

    static SettleWatchAttached *qmlAttachedProperties(QObject *object);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool userMoving() const { return m_userMoving; }
    void setUserMoving(bool moving);
    QQuickItem *foot() const { return m_foot; }
    void setFoot(QQuickItem *foot);
    // An item of the view's window that changed in place rather than moved (an order shown whole
    // that the store changed, the place a closing panel uncovers): it settles as a moved card
    // does, taking no press while it stands under the pointer. The view may then be any item: one
    // that does not scroll has no cards of its own.
    Q_INVOKABLE void settle(QQuickItem *item);

signals:
    void viewChanged();
    void userMovingChanged();
    void footChanged();

private slots:
    void contentYChanged();
    void heightChanged();

private:
    // The card itself is kept too: a card made where one just went may take the same address.
    struct Drawn
    {
        QPointer<QQuickItem> card;
        QPointF inContent;
        bool inView = false;
    };

    void windowChanged(QQuickWindow *window);
    void cardsChanged();
    void frame();
    QSet<QQuickItem *> settleCutByFoot(qreal from, qreal to);
    qreal contentY() const;
    QQuickItem *content() const;
    bool laidOut(QQuickItem *card) const;

    QPointer<QQuickItem> m_view;
    bool m_userMoving = false;
    SettleGuard m_guard;
    QMetaObject::Connection m_frames;
    // Where the last frame drew each card of the view, in the view's content.
    QHash<QQuickItem *, Drawn> m_drawn;
    // Cards made since the last frame, held until it tells where they are.
    QList<QPointer<QQuickItem>> m_made;
    QPointer<QQuickItem> m_content;
    // How far the view was scrolled since the last frame by its user and otherwise.
    qreal m_lastContentY = 0;
    qreal m_userShift = 0;
    qreal m_otherShift = 0;
    QPointer<QQuickItem> m_foot;
    // The view's height at the last frame (-1 before the first).
    qreal m_lastHeight = -1;
};
