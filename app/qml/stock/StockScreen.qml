import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the stock page until it is built: its title and one line saying what it will be. It
// reads the menu when created. Replace this document in place.
Item {
    id: root

    objectName: "stockScreen"
    Component.onCompleted: Session.request("GET", "/api/store/menu")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: 16

        PageHeader {
            Layout.fillWidth: true
            title: I18n.t("nav.stock")
        }

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the stock page: ingredients, recipes, movements and alerts come later."
            color: Theme.mutedText
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
