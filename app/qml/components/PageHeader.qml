import QtQuick
import QtQuick.Layouts
import Zanvo

// The head of a page: title and subtitle on the start side, the page's actions on the end side.
RowLayout {
    id: root

    property alias title: titleLabel.text
    property alias subtitle: subtitleLabel.text
    default property alias actions: actionRow.data

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        Label {
            id: titleLabel

            Layout.fillWidth: true
            color: Theme.text
            font.pixelSize: Theme.fontXl
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Label {
            id: subtitleLabel

            Layout.fillWidth: true
            visible: text !== ""
            color: Theme.mutedText
            font.pixelSize: Theme.fontSm
            elide: Text.ElideRight
        }
    }

    RowLayout {
        id: actionRow

        visible: actionRow.children.length > 0
        spacing: 8
    }
}
