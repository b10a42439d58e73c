import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the counter point-of-sale page until it is built: its title and one line saying what it
// will be. It reads the menu when created. Replace this document in place.
Item {
    id: root

    // True exactly while the shell shows this page and no overlay covers it; each time it turns
    // true the menu is read again.
    property bool visibleNow: true

    function loadMenu() {
        Session.request("GET", "/api/store/menu")
    }

    objectName: "posScreen"
    onVisibleNowChanged: {
        if (root.visibleNow)
            root.loadMenu()
    }
    Component.onCompleted: root.loadMenu()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: 16

        PageHeader {
            Layout.fillWidth: true
            title: I18n.t("nav.pos")
        }

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the counter point of sale: the menu grid, the ticket and the creation of counter orders come later."
            color: Theme.mutedText
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
