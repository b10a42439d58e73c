import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// A filter tab, or with `outlined` an option pill with a check mark. It never changes its own
// state: the owner binds `active` and handles `clicked`.
AbstractButton {
    id: root

    property bool active: false
    property bool outlined: false
    property int count: -1
    property string iconName: ""

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitHeight: 32
    implicitWidth: root.implicitContentWidth + (root.outlined ? 24 : 20)

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.outlined && root.active
                name: "check"
                size: 14
                color: Theme.accentText
            }

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.iconName !== ""
                name: root.iconName
                size: 15
                color: root.active ? Theme.text : Theme.mutedText
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                color: root.outlined ? (root.active ? Theme.accentText : Theme.text)
                                     : (root.active || root.hovered ? Theme.text : Theme.textSecondary)
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSm
                font.weight: root.active ? Font.DemiBold : Font.Medium
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.count >= 0
                height: 18
                radius: 9
                width: Math.max(20, children[0].implicitWidth + 10)
                color: root.active ? Theme.cardBg : Theme.subtleBg

                Text {
                    anchors.centerIn: parent
                    text: String(root.count)
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    background: Rectangle {
        radius: root.outlined ? height / 2 : Theme.radiusButton
        color: root.active ? (root.outlined ? Theme.accentSoft : Theme.subtleBg)
                           : !root.hovered ? "transparent"
                           : root.outlined ? Theme.subtleBg
                           : Qt.rgba(Theme.subtleBg.r, Theme.subtleBg.g, Theme.subtleBg.b, 0.6)
        border.width: root.outlined ? 1 : root.visualFocus ? 2 : 0
        border.color: !root.outlined || root.visualFocus || root.active ? Theme.accent : Theme.borderStrong
    }
}
