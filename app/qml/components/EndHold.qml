import QtQuick
import Zanvo

// The room a scrolling page keeps past its end for the floating bars at the window's foot. The
// bars stand over the page, which keeps its height: while they show, the page's content gets room
// under its end as high as their band, so that its last row can be scrolled up above them, as a
// row cut at any other edge is scrolled to. When they go, the room stays while the page is
// scrolled into it, so that nothing moves, and is given back as the page is scrolled up out of it.
// (A window made taller puts the view back within its content as ever.) The page adds `extra` to
// its content's height.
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

    visible: false

    // How high the bars stand over the view's foot now.
    function over() {
        return Math.max(0, Notify.barsBand - hold.gap)
    }

    // The bars' band, or what of the room keeps the view where it is if that is more; never more
    // room for the view's sake than it held.
    function follow() {
        if (!hold.flickable)
            return
        const view = hold.flickable
        const kept = Math.min(hold.extra, view.contentY - view.originY + view.height - hold.content)
        hold.extra = Math.max(0, hold.over(), kept)
    }

    Component.onCompleted: hold.follow()
    onContentChanged: hold.follow()
    onGapChanged: hold.follow()

    Connections {
        target: Notify

        function onBarsBandChanged() {
            hold.follow()
        }
    }

    Connections {
        target: hold.flickable

        function onHeightChanged() {
            hold.follow()
        }

        function onContentYChanged() {
            hold.follow()
        }
    }
}
