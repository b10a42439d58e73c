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

        // One segment per option, made once for as many options as there are: a new list of as
        // many options (a count or a language in a text) changes the segments' texts in place. A
        // layout lays its children out again at a change of width from the list it made when it
        // last arranged them, so a segment taken away inside it could be laid out after it is gone.
        Repeater {
            model: root.options.length

            AbstractButton {
                id: segment

                required property int index
                readonly property var option: root.options[segment.index] || ({})
                readonly property string optionValue: String(segment.option.value)
                readonly property string optionIcon: segment.option.icon ? String(segment.option.icon) : ""
                readonly property bool selected: segment.optionValue === root.value

                Layout.fillHeight: true
                Layout.fillWidth: root.stretch
                Layout.preferredWidth: root.stretch ? 1 : segment.implicitWidth
                implicitWidth: Math.ceil(segment.implicitContentWidth) + 24
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                padding: 0
                text: segment.option.text !== undefined ? String(segment.option.text) : ""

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
