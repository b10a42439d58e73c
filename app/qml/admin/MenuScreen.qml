import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the menu page until it is built: its title and one line saying what it will be. It
// reads the menu when created. Replace this document in place.
Item {
    id: root

    objectName: "menuScreen"
    Component.onCompleted: Session.request("GET", "/api/store/menu")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: 16

        PageHeader {
            Layout.fillWidth: true
            title: I18n.t("nav.menu")
        }

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the menu page: the dishes, the dish editor and their availability come later."
            color: Theme.mutedText
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
