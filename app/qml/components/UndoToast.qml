import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The undo bar of the last order step, driven by Notify.undo and Notify.clearUndo. One bar at a
// time: a new request replaces the text and the action, and the earlier action never runs. The
// step is the change the outbox took last when the bar was asked for (the board asks right after
// queueing it); the bar leaves as soon as that step is refused, or synced after waiting. A press on
// the bar beside its button acts on nothing: it never reaches a control the bar covers.
Item {
    id: root

    property real shown: 0
    property var action: null
    // The text as asked, and the function that builds it again, if the caller gave one.
    property string fixedText: ""
    property var describe: null

    // The host's width, followed through its change signal as the toast follows its own: the host
    // may be a page's part made where a freed one stood.
    property real hostWidth: 0

    function followHost() {
        root.hostWidth = root.parent ? root.parent.width : 0
    }

    onParentChanged: root.followHost()
    Component.onCompleted: root.followHost()

    Connections {
        target: root.parent

        function onWidthChanged() {
            root.followHost()
        }
    }

    function hide() {
        root.shown = 0
        root.action = null
        Notify.undoShown = false
        hideTimer.stop()
        step.follow("")
    }

    objectName: "undoBar"
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24 - (1 - root.shown) * 12
    width: Math.min(row.width + 32, root.hostWidth - 32)
    height: 48
    opacity: root.shown
    // Under a dialog, whose dim layer takes its presses, a message stands where the bar is: the bar
    // steps aside while both show.
    visible: root.shown > 0 && !(Notify.dialogsOpen > 0 && Notify.toastSpace > 0)
    z: 1000

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Behavior on shown {
        NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
    }

    // Its height and margin at rest, which the pages keep free while it shows.
    Binding {
        target: Notify
        property: "undoSpace"
        value: root.height + 24
    }

    Connections {
        target: Notify

        function onUndoRequested(text, fn, describe) {
            root.fixedText = text
            root.describe = typeof describe === "function" ? describe : null
            root.action = fn
            root.shown = 1
            Notify.undoShown = true
            hideTimer.restart()
            step.follow(Session.outbox.lastQueued)
        }

        function onUndoCleared() {
            root.hide()
        }
    }

    StepWatch {
        id: step

        onSettled: root.hide()
    }

    Timer {
        id: hideTimer

        interval: 10000
        onTriggered: root.hide()
    }

    // The wheel goes on to the page under it.
    MouseArea {
        objectName: "undoBarPresses"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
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

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 14

        Label {
            id: label

            objectName: "undoText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.describe ? String(root.describe()) : root.fixedText
            width: Math.min(implicitWidth, Math.max(120, root.hostWidth - 200))
            color: Theme.dark ? "#1d1c1a" : "#f4f2ee"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBase
            font.weight: Font.Medium
            elide: Text.ElideRight
        }

        AbstractButton {
            id: undoButton

            objectName: "undoButton"
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            height: 32
            width: undoButton.implicitContentWidth + 16
            padding: 0
            text: I18n.t("undo.action")

            // The action runs at most once, after the bar has begun to hide.
            onClicked: {
                const fn = root.action
                root.hide()
                if (typeof fn === "function")
                    fn()
            }

            contentItem: Text {
                text: undoButton.text
                textFormat: Text.PlainText
                color: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBase
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            background: Rectangle {
                radius: Theme.radiusButton
                color: undoButton.hovered ? (Theme.dark ? "#dcd9d3" : "#2c2a27") : "transparent"
            }
        }
    }
}
