import QtQuick
import Zanvo

// The coloured pill of an order's status.
Rectangle {
    id: root

    property string status: ""
    property string label: I18n.status(root.status)
    readonly property var colors: Theme.statusColors(root.status)

    implicitHeight: 22
    implicitWidth: row.implicitWidth + 18
    radius: 11
    color: root.colors[0]

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 5

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: root.colors[2]
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: root.colors[1]
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontXs
            font.weight: Font.DemiBold
        }
    }
}
