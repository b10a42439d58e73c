import QtQuick
import Zanvo

// The short message at the bottom of the window, driven by Notify.message. One at a time: a new
// message replaces the text and kind on show and starts a fresh count, except that a failure on
// show is never covered by a message that is not one: that message waits until the failure's
// time is up (only the latest such message waits). It takes no clicks.
Item {
    id: root

    objectName: "toast"

    property bool isError: false
    property real shown: 0
    readonly property alias text: label.text
    // The message that waits behind a failure: { text, duration }, or null.
    property var next: null

    readonly property real hostWidth: root.parent ? root.parent.width : 0

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24 - (1 - root.shown) * 12 + (Notify.undoShown ? 56 : 0)
    width: Math.min(row.width + 32, root.hostWidth - 32)
    height: row.height + 20
    opacity: root.shown
    visible: root.shown > 0
    z: 1000

    // Both bars stand outside the screens' mirroring: icon left of the text in every language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Behavior on shown {
        NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
    }

    Connections {
        target: Notify

        function onMessage(text, isError, duration) {
            if (!isError && root.isError && hideTimer.running) {
                root.next = { text: text, duration: duration }
                return
            }
            root.next = null
            root.show(text, isError, duration)
        }
    }

    function show(text, isError, duration) {
        label.text = text
        root.isError = isError
        root.shown = 1
        hideTimer.interval = duration > 0 ? duration : 3500
        hideTimer.restart()
    }

    // A message is worded in the language it was raised in: a change of language puts it away
    // rather than leave it over pages that now speak another one.
    Connections {
        target: I18n

        function onLangChanged() {
            hideTimer.stop()
            root.next = null
            root.shown = 0
        }
    }

    Timer {
        id: hideTimer

        interval: 3500
        onTriggered: {
            const next = root.next
            root.next = null
            if (next)
                root.show(next.text, false, next.duration)
            else
                root.shown = 0
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.dark ? "#eceae6" : "#1d1c1a"

        Elevation {
            radius: 10
            depth: 2
            strength: 0.12
        }
    }

    // Width from the single-line advance, never from the wrapping label's own implicit width,
    // which would make the row lay itself out again without end on long messages.
    TextMetrics {
        id: metrics

        font: label.font
        text: label.text
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 10

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            name: root.isError ? "triangle-alert" : "circle-check"
            color: root.isError ? "#f87171" : "#4ade80"
        }

        Label {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            width: Math.min(Math.ceil(metrics.advanceWidth) + 2, Math.max(120, root.hostWidth - 92))
            color: Theme.dark ? "#1d1c1a" : "#f4f2ee"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBase
            font.weight: Font.Medium
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
    }
}
