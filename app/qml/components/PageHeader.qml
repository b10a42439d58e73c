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
        // A page's own title stays whole where the actions can give up room; only a long one (a
        // dish's name) is cut.
        Layout.minimumWidth: Math.min(titleLabel.implicitWidth, 200)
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
            // Wrapped rather than cut where the page is too narrow: it carries figures (how many
            // dishes are sold out) that must not be lost.
            wrapMode: Text.Wrap
        }
    }

    RowLayout {
        id: actionRow

        visible: actionRow.children.length > 0
        spacing: 8
    }
}
