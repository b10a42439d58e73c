import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The on/off switch, orange when on. Like the base switch it flips `checked` before `toggled`;
// its owner binds `checked` to its own state and stores the new value in the handler.
Switch {
    id: root

    hoverEnabled: true
    spacing: 10
    padding: 2
    // Room for the track also without a label.
    implicitWidth: Math.max(root.implicitContentWidth, root.implicitIndicatorWidth) + root.leftPadding + root.rightPadding
    implicitHeight: Math.max(root.implicitContentHeight, root.implicitIndicatorHeight) + root.topPadding + root.bottomPadding

    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 20
        x: root.text !== "" ? (root.mirrored ? root.width - width - root.rightPadding : root.leftPadding)
                            : root.leftPadding + (root.availableWidth - width) / 2
        y: root.topPadding + (root.availableHeight - height) / 2
        radius: 10
        color: root.checked ? (root.hovered ? Theme.accentHover : Theme.accent)
                            : (root.hovered ? Theme.switchOffHover : Theme.switchOff)
        opacity: root.enabled ? 1 : 0.5

        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            visible: root.visualFocus
            radius: 12
            color: "transparent"
            border.width: 2
            border.color: Theme.accentSoft
        }

        Rectangle {
            // The on position is always the end side.
            x: root.checked !== root.mirrored ? parent.width - width - 2 : 2
            y: 2
            width: 16
            height: 16
            radius: 8
            color: "white"

            Behavior on x {
                NumberAnimation { duration: 140; easing.type: Easing.OutCubic }
            }
        }
    }

    contentItem: Label {
        visible: root.text !== ""
        leftPadding: root.text !== "" && !root.mirrored ? root.indicator.width + root.spacing : 0
        rightPadding: root.text !== "" && root.mirrored ? root.indicator.width + root.spacing : 0
        text: root.text
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSm
        verticalAlignment: Text.AlignVCenter
    }
}
