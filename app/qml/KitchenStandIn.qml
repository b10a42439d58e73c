import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the kitchen display shown alone (a staff account whose only page is the
// kitchen), until the kitchen display is built. It shows who is signed in and a log-out button
// through Notify.requestLogout. Replace it with KitchenScreen { standalone: true } and delete
// this file.
Rectangle {
    id: root

    objectName: "kitchenStandIn"
    color: Theme.kdsBg

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, root.width - 48)
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the kitchen display, shown alone to a kitchen-only account."
            color: Theme.kdsMuted
            font.pixelSize: Theme.fontSm
            wrapMode: Text.Wrap
        }

        Label {
            Layout.fillWidth: true
            text: I18n.t("nav.kitchen")
            color: Theme.kdsText
            font.pixelSize: Theme.fontXl
            font.weight: Font.DemiBold
        }

        Label {
            Layout.fillWidth: true
            text: Session.name + (Session.store["name"] ? " · " + Session.store["name"] : "")
            color: Theme.kdsText
            font.pixelSize: Theme.fontMd
        }

        AppButton {
            objectName: "logoutButton"
            iconName: "log-out"
            text: I18n.t("common.logout")
            onClicked: Notify.requestLogout()
        }
    }
}
