import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Zanvo

// The one dialog frame: a modal card centred over the window with an optional title and message,
// the dialog's own content and a row of actions. It lives in the window overlay, outside the
// mirrored screens, so it mirrors its content itself in Arabic. However tall, it leaves the
// window's own title bar in view and keeps 6 px from it and from the room a message takes at the
// window's foot, whether or not one shows; that room is taken when it opens and kept while it is
// open, so that a message coming or going, or the undo bar ending, moves none of its buttons:
// where the window is too low for all of it, its body scrolls between the title and the actions.
Popup {
    id: root

    property string title: ""
    property string message: ""
    property int maxWidth: 460
    // The room kept under it for a message: what a message takes beside it, taken as it opens and
    // kept while it is open. (Not the room of the message on show at the opening, which counts the
    // undo bar it stands over while no dialog is open, and the width of the screen's part.)
    property real messageRoom: Notify.toastRoom
    default property alias content: body.data
    property alias actions: actionRow.data
    // The main window's title bar, when the dialog is in such a window and the bar shows.
    readonly property Item titleBar: {
        const window = root.parent ? root.parent.Window.window : null
        const bar = window ? window.header : null
        return bar && bar.visible ? bar : null
    }

    // The most height the body may take: what the window leaves the dialog, less its frame, its
    // title, its message and its actions. A list in the body that scrolls by itself is no higher.
    readonly property real bodyRoom: {
        const room = root.parent ? root.parent.height : 0
        const frame = root.topMargin + root.bottomMargin + root.topPadding + root.bottomPadding
        const title = titleRow.visible ? titleRow.implicitHeight + frameColumn.spacing : 0
        const message = messageLabel.visible ? messageLabel.implicitHeight - 8 + frameColumn.spacing : 0
        const actions = actionRow.visible ? actionRow.implicitHeight + 4 + frameColumn.spacing : 0
        return Math.max(0, room - frame - title - message - actions)
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(root.maxWidth, (parent ? parent.width : root.maxWidth + 32) - 32)
    topMargin: (root.titleBar ? root.titleBar.height : 0) + 6
    // A message that comes while the dialog is open stays readable under it: the room a message
    // takes there, taken as the dialog opens.
    bottomMargin: 6 + root.messageRoom
    onAboutToShow: root.messageRoom = Notify.toastRoom
    onClosed: root.messageRoom = Qt.binding(() => Notify.toastRoom)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24

    // Counted open from the moment it shows until it hides or is gone, once either way.
    property bool counted: false

    function count(open) {
        if (open === root.counted)
            return
        root.counted = open
        Notify.dialogsOpen += open ? 1 : -1
        Notify.openDialogs = open ? Notify.openDialogs.concat([root]) : Notify.openDialogs.filter(d => d !== root)
    }

    // Where its foot lies in the window: a message beside it stands under it.
    readonly property real foot: root.parent ? root.parent.mapToItem(null, 0, root.y + root.height).y : 0

    onVisibleChanged: root.count(root.visible)
    Component.onDestruction: root.count(false)

    T.Overlay.modal: Rectangle {
        color: Theme.overlay
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
        NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: 140; easing.type: Easing.OutCubic }
    }

    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }

    background: Rectangle {
        radius: 14
        color: Theme.cardBg
        border.width: 1
        border.color: Theme.border

        Elevation {
            radius: 14
            depth: 4
        }
    }

    // The popup's own content item holds this one column and takes its implicit size.
    ColumnLayout {
        id: frameColumn

        anchors.fill: parent
        LayoutMirroring.enabled: I18n.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 16

        RowLayout {
            id: titleRow

            Layout.fillWidth: true
            visible: root.title !== ""
            spacing: 8

            Label {
                Layout.fillWidth: true
                text: root.title
                color: Theme.text
                font.pixelSize: Theme.fontLg
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            IconButton {
                Layout.alignment: Qt.AlignTop
                size: "sm"
                iconName: "x"
                tip: I18n.t("common.close")
                onClicked: root.close()
            }
        }

        Label {
            id: messageLabel

            Layout.fillWidth: true
            Layout.topMargin: -8
            visible: root.message !== ""
            text: root.message
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
            lineHeight: 1.15
        }

        Flickable {
            id: bodyScroll

            readonly property bool overflows: bodyScroll.contentHeight > bodyScroll.height + 1

            // Where the window leaves the body less room than it takes, it ends under the last of
            // its parts that shows whole there (a field, a list, a line), never through one; the
            // rest scrolls into view.
            readonly property real wholeHeight: {
                const room = root.bodyRoom
                if (body.implicitHeight <= room + 0.5)
                    return body.implicitHeight
                let end = 0
                for (let i = 0; i < body.children.length; ++i) {
                    const part = body.children[i]
                    if (part.visible && part.y + part.height <= room + 0.5)
                        end = Math.max(end, part.y + part.height)
                }
                return end > 0 ? end : room
            }

            objectName: "dialogBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: body.implicitHeight
            Layout.maximumHeight: bodyScroll.wholeHeight
            Layout.minimumHeight: Math.min(body.implicitHeight, 48)
            visible: body.children.length > 0
            contentWidth: bodyScroll.width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: bodyScroll.overflows
            // Cut only while it scrolls: a field's focus frame at its edge shows whole otherwise.
            clip: bodyScroll.overflows
            // Drawn in the dialog's padding beside the body, on its end side, never over a line or
            // a field of it.
            // (On the background: the content item takes its implicit size from the column alone.)
            ScrollBar.vertical: ScrollBar {
                parent: root.background
                x: root.contentItem.x + bodyScroll.x + (I18n.rtl ? -width - 6 : bodyScroll.width + 6)
                y: root.contentItem.y + bodyScroll.y
                height: bodyScroll.height
                visible: bodyScroll.visible && bodyScroll.overflows
                policy: bodyScroll.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: body

                width: bodyScroll.width
                spacing: 14
            }
        }

        RowLayout {
            id: actionRow

            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4
            visible: actionRow.children.length > 0
            spacing: 8
        }
    }
}
