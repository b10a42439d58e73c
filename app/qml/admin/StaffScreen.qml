import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the staff page until it is built: its title and one line saying what it will be. It
// reads the staff list when created. Replace this document in place.
Item {
    id: root

    objectName: "staffScreen"
    Component.onCompleted: Session.request("GET", "/api/staff")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: 16

        PageHeader {
            Layout.fillWidth: true
            title: I18n.t("nav.staff")
        }

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the staff page: the staff accounts and their permissions come later."
            color: Theme.mutedText
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
