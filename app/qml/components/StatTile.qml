import QtQuick
import QtQuick.Layouts
import Zanvo

// A headline figure: caption with an optional icon, the figure, and a line that may open with a
// coloured change chip. It formats nothing; every text comes ready from its caller.
Card {
    id: root

    property string label: ""
    property string value: ""
    property string sub: ""
    property string iconName: ""
    property string delta: ""
    property string deltaTone: "neutral"

    // The width at which caption, figure and line all show whole.
    readonly property real naturalWidth: column.implicitWidth + 2 * column.anchors.margins

    implicitWidth: 180
    implicitHeight: column.implicitHeight + 36

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 18
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Label {
                Layout.fillWidth: true
                text: root.label
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSm
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            Icon {
                visible: root.iconName !== ""
                name: root.iconName
                size: 16
                color: Theme.mutedText
            }
        }

        Label {
            objectName: "statValue"
            Layout.fillWidth: true
            text: root.value
            textFormat: Text.PlainText
            color: Theme.text
            font.pixelSize: Theme.fontHero - 2
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        RowLayout {
            Layout.fillWidth: true
            visible: root.sub !== "" || root.delta !== ""
            spacing: 6

            Rectangle {
                objectName: "statChip"
                visible: root.delta !== ""
                implicitWidth: chipText.implicitWidth + 12
                implicitHeight: chipText.implicitHeight + 4
                radius: height / 2
                color: root.deltaTone === "good" ? Theme.successBg
                     : root.deltaTone === "bad" ? Theme.dangerBg : Theme.subtleBg

                Text {
                    id: chipText

                    anchors.centerIn: parent
                    text: root.delta
                    textFormat: Text.PlainText
                    color: root.deltaTone === "good" ? Theme.successText
                         : root.deltaTone === "bad" ? Theme.dangerText : Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontXs
                    font.bold: true
                }
            }

            Label {
                Layout.fillWidth: true
                visible: root.sub !== ""
                text: root.sub
                textFormat: Text.PlainText
                color: Theme.mutedText
                font.pixelSize: Theme.fontXs
                elide: Text.ElideRight
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
