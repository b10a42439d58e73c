import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the settings page until it is built: its title and one line saying what it will be.
// Replace this document in place.
Item {
    id: root

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: 16

        PageHeader {
            Layout.fillWidth: true
            title: I18n.t("nav.settings")
        }

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the settings page: printers, tickets, sounds, language and the look of this PC come later."
            color: Theme.mutedText
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
