import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the reports page until it is built: its title and one line saying what it will be.
// Replace this document in place.
Item {
    id: root

    objectName: "reportsScreen"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: 16

        PageHeader {
            Layout.fillWidth: true
            title: I18n.t("nav.reports")
        }

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the reports: the period summary, its charts and the daily closing come later."
            color: Theme.mutedText
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
