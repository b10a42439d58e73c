import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The kitchen display's own button: dark, never takes keyboard focus.
AbstractButton {
    id: root

    property bool primary: false
    property string iconName: ""
    property string tip: ""

    readonly property color foreground: root.primary ? "white" : Theme.kdsText

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitHeight: 36
    implicitWidth: buttonRow.implicitWidth + (root.text !== "" ? 24 : 18)
    ToolTip.visible: root.tip !== "" && root.hovered
    ToolTip.delay: 400
    ToolTip.text: root.tip

    contentItem: Item {
        Row {
            id: buttonRow

            anchors.centerIn: parent
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.iconName !== ""
                name: root.iconName
                size: 17
                color: root.foreground
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.text !== ""
                text: root.text
                textFormat: Text.PlainText
                color: root.foreground
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBase
                font.weight: Font.DemiBold
            }
        }
    }

    background: Rectangle {
        radius: Theme.radiusButton
        color: root.primary ? (root.hovered ? Theme.accentHover : Theme.accent)
                            : (root.hovered ? Theme.kdsCardHover : Theme.kdsCard)
    }
}
