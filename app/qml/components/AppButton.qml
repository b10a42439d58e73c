import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The push button of the interface. Takes keyboard focus only by Tab, so a click leaves the
// focus where it was; keyboard focus shows as a 2 px accent border.
Button {
    id: root

    property string variant: "secondary"
    property string size: "md"
    property string iconName: ""

    readonly property int buttonHeight: root.size === "sm" ? 30 : root.size === "lg" ? 44 : 36
    readonly property bool filled: root.variant === "primary" || root.variant === "danger"
    readonly property color foreground: root.filled ? "white"
                                                    : root.variant === "dangerGhost" ? Theme.danger : Theme.text
    readonly property int iconSize: root.size === "sm" ? 14 : 16
    readonly property int labelSize: root.size === "sm" ? Theme.fontSm
                                                        : root.size === "lg" ? Theme.fontMd : Theme.fontBase

    function backgroundColor() {
        switch (root.variant) {
        case "primary":
            return root.down ? Theme.accentPressed : root.hovered ? Theme.accentHover : Theme.accent
        case "danger":
            return root.down ? "#991b1b" : root.hovered ? "#b91c1c" : "#dc2626"
        case "secondary":
            return root.down || root.hovered ? Theme.hoverBg : Theme.subtleBg
        case "dangerGhost":
            // Looks at the pointer only: held down from the keyboard it stays transparent.
            return root.hovered ? Theme.dangerBg : "transparent"
        default:
            return root.down || root.hovered ? Theme.hoverBg : "transparent"
        }
    }

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    topPadding: 0
    bottomPadding: 0
    leftPadding: root.text === "" ? 0 : root.size === "sm" ? 10 : 14
    rightPadding: root.leftPadding
    implicitHeight: root.buttonHeight
    implicitWidth: Math.max(root.buttonHeight, root.implicitContentWidth + root.leftPadding + root.rightPadding)

    // The row keeps its natural width: a label longer than the button runs out on both sides.
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 6
            // A disabled button must look disabled. A filled one fades its fill (see below) and,
            // on the dark surfaces, its label too. A button without a fill of its own has only its
            // label and icon to show it.
            opacity: root.enabled ? 1 : !root.filled ? 0.35 : Theme.dark ? 0.2 : 1

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.iconName !== ""
                name: root.iconName
                size: root.iconSize
                color: root.foreground
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.text !== ""
                text: root.text
                textFormat: Text.PlainText
                color: root.foreground
                font.family: Theme.fontFamily
                font.pixelSize: root.labelSize
                font.weight: Font.DemiBold
            }
        }
    }

    background: Rectangle {
        radius: Theme.radiusButton
        color: root.backgroundColor()
        // Faded towards the surface: a filled button further on the dark surfaces, where the
        // light theme's fade still reads as a deep orange (or red) button, enabled.
        opacity: root.enabled ? 1 : root.filled && Theme.dark ? 0.2 : 0.45
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
