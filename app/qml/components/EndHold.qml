import QtQuick
import Zanvo

// The room a page that ends above the floating bars at the window's foot keeps past its end while
// it is scrolled there, so that its view growing taller as the bars go moves nothing: the view
// keeps its place and the room under the page's end stays blank until the page is scrolled back up
// into it, when it is given back. (A window made taller puts the view back within its content as
// ever.) The page adds `extra` to its content's height.
Item {
    id: hold

    required property Flickable flickable
    // The height of the page's own content.
    required property real content
    // What the page adds past its content's end.
    property real extra: 0
    // The bars' band at the view's last change of height.
    property real band: 0

    visible: false

    // As much as keeps the view where it is, never more than it held.
    function release() {
        if (!hold.flickable)
            return
        hold.extra = Math.max(0, Math.min(hold.extra, hold.flickable.contentY + hold.flickable.height - hold.content))
    }

    Component.onCompleted: hold.band = Notify.barsBand
    onContentChanged: hold.release()

    Connections {
        target: hold.flickable

        // Before the view puts itself back within its content, which would move the page down.
        function onHeightChanged() {
            if (Notify.barsBand !== hold.band)
                hold.extra = Math.max(0, hold.flickable.contentY + hold.flickable.height - hold.content)
            else
                hold.release()
            hold.band = Notify.barsBand
        }

        function onContentYChanged() {
            hold.release()
        }
    }
}
