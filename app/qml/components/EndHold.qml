import QtQuick

// The room a page that scrolls as a whole keeps past its end while it is scrolled there, so that
// its view growing taller at its foot (the floating bars at the window's foot gone) moves nothing:
// the view keeps its place and the room under the page's end stays blank until the page is
// scrolled back up into it, when it is given back. The page adds `extra` to its content's height.
Item {
    id: hold

    required property Flickable flickable
    // The height of the page's own content.
    required property real content
    // What the page adds past its content's end.
    property real extra: 0

    visible: false

    // As much as keeps the view where it is, never more than it held.
    function release() {
        hold.extra = Math.max(0, Math.min(hold.extra, hold.flickable.contentY + hold.flickable.height - hold.content))
    }

    onContentChanged: hold.release()

    Connections {
        target: hold.flickable

        // Before the view puts itself back within its content, which would move the page down.
        function onHeightChanged() {
            hold.extra = Math.max(0, hold.flickable.contentY + hold.flickable.height - hold.content)
        }

        function onContentYChanged() {
            hold.release()
        }
    }
}
