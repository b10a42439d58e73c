pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// A row of mutually exclusive segments. It never changes its own value: the owner binds `value`
// and handles `picked`. A segment is selected when its option's value, as text, equals `value`.
Rectangle {
    id: root

    property var options: []
    property string value: ""
    property bool stretch: false
    property bool large: false

    signal picked(string value)

    radius: Theme.radiusButton
    color: Theme.subtleBg
    implicitHeight: root.large ? 40 : 34
    implicitWidth: row.implicitWidth + 6

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 3
        spacing: 2

        Repeater {
            model: root.options

            AbstractButton {
                id: segment

                required property var modelData
                readonly property string optionValue: String(segment.modelData.value)
                readonly property string optionIcon: segment.modelData.icon ? String(segment.modelData.icon) : ""
                readonly property bool selected: segment.optionValue === root.value

                Layout.fillHeight: true
                Layout.fillWidth: root.stretch
                Layout.preferredWidth: root.stretch ? 1 : segment.implicitWidth
                implicitWidth: Math.ceil(segment.implicitContentWidth) + 24
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                padding: 0
                text: segment.modelData.text !== undefined ? String(segment.modelData.text) : ""

                onClicked: root.picked(segment.optionValue)

                contentItem: Item {
                    implicitWidth: children[0].implicitWidth
                    implicitHeight: children[0].implicitHeight

                    Row {
                        anchors.centerIn: parent
                        spacing: 6

                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: segment.optionIcon !== ""
                            name: segment.optionIcon
                            size: 15
                            color: segment.selected ? Theme.text : Theme.mutedText
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.text
                            textFormat: Text.PlainText
                            color: segment.selected || segment.hovered ? Theme.text : Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSm
                            font.weight: segment.selected ? Font.DemiBold : Font.Medium
                        }
                    }
                }

                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: segment.selected ? Theme.cardBg : "transparent"
                    border.width: segment.selected ? 1 : segment.visualFocus ? 2 : 0
                    border.color: segment.selected && !segment.visualFocus ? Theme.border : Theme.accent
                }
            }
        }
    }
}
