import QtQuick
import Zanvo

// The room a page that ends above the floating bars at the window's foot keeps past its end while
// it is scrolled there, so that its view growing taller as the bars go moves nothing: the view
// keeps its place and the room under the page's end stays blank until the page is scrolled back up
// into it, when it is given back. (A window made taller puts the view back within its content as
// ever.) The page adds `extra` to its content's height.
//
// As the bars come (or change), the view ends `trim` higher than their band where the band's edge
// would cut a control of the page: that control goes whole under the view's end, to be scrolled
// to, rather than showing a part of itself (a button cut through its text). The page ends its view
// `trim` past the band.
Item {
    id: hold

    required property Flickable flickable
    // The height of the page's own content.
    required property real content
    // What the page adds past its content's end.
    property real extra: 0
    // How far above the window's foot the view ends: the bars stand over it by their band less
    // this (0 for a view that reaches the window's foot).
    property real gap: 0
    // The bars' band at the view's last change of height.
    property real band: 0
    // The height of the view while no bar shows.
    property real room: 0
    // How much higher than the bars' band the view ends, so that its end cuts no control; 0 while
    // no bar shows. Worked out where the view stands as the bars come, not as it scrolls.
    property real trim: 0
    // The trim at the view's last change of height.
    property real trimAt: 0
    // A view of rows that are short beside it (a grid of tiles) may end at its very top: a row
    // standing there that the end would cut goes under it too, rather than show a sliver of
    // itself. Elsewhere a control at the view's top stays, cut, as it may be taller than the room.
    property bool fromTop: false

    // A control a person presses or types into.
    function pressable(item) {
        return item.enabled && (typeof item.clicked === "function" || item.pressed !== undefined
                                || (item.cursorPosition !== undefined && item.readOnly === false))
    }

    function visit(item, take) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible || child.opacity <= 0)
                continue
            if (hold.pressable(child))
                take(child)
            else
                hold.visit(child, take)
        }
    }

    // Where the view ends with the band `band` under it, in its content, raised over every control
    // that end would cut (but one that starts above the view's top).
    function trimFor(band) {
        const view = hold.flickable
        if (band <= 0 || !view)
            return 0
        const top = view.contentY
        const full = top + hold.room - band
        let end = full
        for (let turn = 0; turn < 8; ++turn) {
            let next = end
            hold.visit(view.contentItem, control => {
                const at = control.mapToItem(view.contentItem, 0, 0).y
                if ((at > top || (hold.fromTop && at > top - 0.5)) && at < next - 0.5 && at + control.height > next + 0.5)
                    next = at
            })
            if (next >= end)
                break
            end = next
        }
        return Math.max(0, full - end)
    }

    // How high the bars stand over the view's foot now, read afresh: a page's end follows the
    // band's change before a binding of this item would.
    function over() {
        return Math.max(0, Notify.barsBand - hold.gap)
    }

    function follow() {
        hold.trim = hold.trimFor(hold.over())
    }

    Connections {
        target: Notify

        function onBarsBandChanged() {
            hold.follow()
        }
    }

    onGapChanged: hold.follow()

    visible: false

    // As much as keeps the view where it is, never more than it held.
    function release() {
        if (!hold.flickable)
            return
        hold.extra = Math.max(0, Math.min(hold.extra, hold.flickable.contentY + hold.flickable.height - hold.content))
    }

    Component.onCompleted: {
        hold.band = hold.over()
        Qt.callLater(hold.follow)
    }
    onContentChanged: hold.release()

    Connections {
        target: hold.flickable

        // Before the view puts itself back within its content, which would move the page down.
        function onHeightChanged() {
            if (hold.over() !== hold.band || hold.trim !== hold.trimAt)
                hold.extra = Math.max(0, hold.flickable.contentY + hold.flickable.height - hold.content)
            else
                hold.release()
            hold.band = hold.over()
            hold.trimAt = hold.trim
        }

        function onContentYChanged() {
            hold.release()
        }
    }
}
