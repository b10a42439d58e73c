import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The header of the frameless main window: drag to move, double-click to maximise or restore,
// and the minimise, maximise or restore, and close buttons. The move itself is the window
// system's, so snapping works as with a system frame. Never mirrored: logo and title on the
// left, buttons on the right in every language.
Rectangle {
    id: root

    // The window this bar moves and shows the title of (the main window; a stand-in in tests).
    required property var window

    readonly property bool maximized: root.window.visibility === Window.Maximized

    function toggleMaximized() {
        if (root.maximized)
            root.window.showNormal()
        else
            root.window.showMaximized()
    }

    implicitHeight: 36
    color: Theme.sidebarBg
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    component WindowButton: AbstractButton {
        id: button

        property string tip: ""
        property bool danger: false
        readonly property color fill: !button.hovered ? "transparent"
                                      : button.danger ? (button.pressed ? "#f1707a" : "#e81123")
                                                      : (button.pressed ? Theme.borderStrong : Theme.hoverBg)

        width: 46
        height: 36
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        padding: 0

        ToolTip.visible: button.hovered && button.tip !== ""
        ToolTip.delay: 600
        ToolTip.text: button.tip

        background: Rectangle {
            color: button.fill
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
    }

    // Behind everything else: the logo and the title take no input, so pressing on them drags too;
    // the buttons take their own presses.
    MouseArea {
        id: dragLayer

        property point pressedAt
        property bool moving: false

        objectName: "titleDragLayer"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: mouse => {
            dragLayer.pressedAt = Qt.point(mouse.x, mouse.y)
            dragLayer.moving = false
        }
        onPositionChanged: mouse => {
            if (dragLayer.moving || !dragLayer.pressed)
                return
            const distance = Math.max(Math.abs(mouse.x - dragLayer.pressedAt.x),
                                      Math.abs(mouse.y - dragLayer.pressedAt.y))
            if (distance >= Qt.styleHints.startDragDistance) {
                dragLayer.moving = true
                root.window.startSystemMove()
            }
        }
        onDoubleClicked: root.toggleMaximized()
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        LogoMark {
            objectName: "titleLogo"
            anchors.verticalCenter: parent.verticalCenter
            size: 18
        }

        Label {
            id: title

            objectName: "windowTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(title.implicitWidth, root.width - 3 * 46 - 60))
            text: root.window.title
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        WindowButton {
            objectName: "minimizeButton"
            tip: I18n.t("window.minimize")
            onClicked: root.window.showMinimized()

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 1
                color: Theme.text
            }
        }

        WindowButton {
            id: maximizeButton

            objectName: "maximizeButton"
            tip: I18n.t(root.maximized ? "window.restore" : "window.maximize")
            onClicked: root.toggleMaximized()

            // The back square of the restore glyph; hidden while windowed.
            Rectangle {
                objectName: "restoreBack"
                visible: root.maximized
                x: Math.round(maximizeButton.width / 2) - 3
                y: Math.round(maximizeButton.height / 2) - 6
                width: 8
                height: 8
                color: "transparent"
                border.width: 1
                border.color: Theme.text
            }

            // Maximised: the front square, filled so the back square's lines behind it disappear.
            // Windowed: the plain 10 px square.
            Rectangle {
                id: front

                readonly property int side: root.maximized ? 8 : 10

                objectName: "restoreFront"
                x: Math.round(maximizeButton.width / 2) - front.side / 2 - (root.maximized ? 1 : 0)
                y: Math.round(maximizeButton.height / 2) - front.side / 2 + (root.maximized ? 1 : 0)
                width: front.side
                height: front.side
                color: !root.maximized ? "transparent" : maximizeButton.hovered ? maximizeButton.fill : root.color
                border.width: 1
                border.color: Theme.text
            }
        }

        WindowButton {
            id: closeButton

            objectName: "closeButton"
            danger: true
            tip: I18n.t("common.close")
            onClicked: root.window.close()

            Icon {
                anchors.centerIn: parent
                name: "x"
                size: 16
                color: closeButton.hovered ? "#ffffff" : Theme.text
            }
        }
    }
}
