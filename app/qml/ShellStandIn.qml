import QtQuick
import QtQuick.Layouts
import Zanvo

// STAND-IN for the shell (sidebar, pages, overlays) until the shell is built; the main window
// shows it to every signed-in account that is not kitchen-only. It shows who is signed in, the
// pages Access grants, and a log-out button that goes through Notify.requestLogout like the
// sidebar's will. Replace it with AppShell and delete this file.
Rectangle {
    id: root

    // The server may name a staff role the catalogue has no text for: shown as sent.
    function roleText(role) {
        return I18n.rowOf(I18n.strings, "role." + role) ? I18n.role(role) : role
    }

    function titles(pages) {
        return pages.length === 0 ? "—" : pages.map(page => I18n.t("nav." + page)).join(" · ")
    }

    objectName: "shellStandIn"
    color: Theme.pageBg

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, root.width - 48)
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Stand-in for the shell: the sidebar and the pages come later."
            color: Theme.warnText
            font.pixelSize: Theme.fontSm
            wrapMode: Text.Wrap
        }

        Card {
            Layout.fillWidth: true
            Layout.preferredHeight: account.implicitHeight + 32

            ColumnLayout {
                id: account

                anchors.fill: parent
                anchors.margins: 16
                spacing: 4

                Label {
                    objectName: "accountName"
                    Layout.fillWidth: true
                    text: Session.name
                    color: Theme.text
                    font.pixelSize: Theme.fontXl
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                Label {
                    objectName: "accountRole"
                    Layout.fillWidth: true
                    text: root.roleText(Access.role) + (Session.store["name"] ? " · " + Session.store["name"] : "")
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontBase
                    elide: Text.ElideRight
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: I18n.t("nav.service") + ": " + root.titles(Access.servicePages)
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        Label {
            Layout.fillWidth: true
            text: I18n.t("nav.manage") + ": " + root.titles(Access.managePages.concat(["settings"]))
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBase
            wrapMode: Text.Wrap
        }

        AppButton {
            objectName: "logoutButton"
            iconName: "log-out"
            text: I18n.t("common.logout")
            onClicked: Notify.requestLogout()
        }
    }
}
