import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The program's one window: frameless, with its own title bar and resize edges. It shows the
// screen that the session's state asks for and is the only home of what exists once per
// program: the hand-over of Session to Access, the store language at sign-in, the toast and the
// undo bar, the report of refused changes, the sync problems dialog and the logout question.
ApplicationWindow {
    id: window

    // The logout question, once it was asked (null before).
    readonly property alias logoutConfirm: logoutConfirmLoader.item

    // Log out now, or ask first while changes still wait to be sent.
    function requestLogout() {
        const count = Session.outbox.pendingCount
        if (count === 0) {
            Session.logout()
            return
        }
        logoutConfirmLoader.active = true
        window.logoutConfirm.ask(I18n.t("sync.logoutTitle"), I18n.t("sync.logoutBody").arg(count),
                                 I18n.t("sync.logoutAnyway"), true, () => Session.logout())
    }

    width: 1200
    height: 716
    minimumWidth: 900
    minimumHeight: 596
    visible: true
    visibility: Window.Maximized
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowSystemMenuHint | Qt.WindowMinMaxButtonsHint
    title: typeof Session.store["name"] === "string" && Session.store["name"] !== "" ? Session.store["name"] + " · Zanvo"
                                                                                : "Zanvo"
    color: Theme.pageBg
    font.family: Theme.fontFamily

    header: TitleBar {
        window: window
        visible: window.visibility !== Window.FullScreen
    }

    ResizeFrame {
        window: window
    }

    // Access and Theme cannot name Session and SystemScheme themselves (they do not import their
    // own module).
    Binding {
        target: Access
        property: "session"
        value: Session
    }

    Binding {
        target: Theme
        property: "scheme"
        value: SystemScheme
    }

    Connections {
        target: Session

        function onStoreLanguage(lang) {
            I18n.setLang(lang)
        }
    }

    Loader {
        id: screen

        objectName: "screenLoader"
        anchors.fill: parent
        focus: true
        LayoutMirroring.enabled: I18n.rtl
        LayoutMirroring.childrenInherit: true
        sourceComponent: Session.state === Session.Restoring ? restoringScreen
                         : Session.state !== Session.LoggedIn ? loginScreen
                         : Access.kitchenOnly ? kitchenOnly
                         : shell
    }

    Component {
        id: restoringScreen

        Rectangle {
            objectName: "restoringScreen"
            color: Theme.pageBg

            Column {
                anchors.centerIn: parent
                spacing: 16

                LogoMark {
                    anchors.horizontalCenter: parent.horizontalCenter
                }

                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: I18n.t("common.loading")
                    color: Theme.mutedText
                }
            }
        }
    }

    Component {
        id: loginScreen

        LoginScreen {}
    }

    Component {
        id: kitchenOnly

        KitchenStandIn {}
    }

    Component {
        id: shell

        ShellStandIn {}
    }

    // A change the server refused is reported once; it stays in the refused list until the user
    // retries or discards it.
    Connections {
        target: Session.outbox

        function onOpFailed(id, kind, error) {
            Notify.error(I18n.error(error))
        }
    }

    Connections {
        target: Notify

        function onSyncProblemsRequested() {
            syncProblemsLoader.active = true
            syncProblemsLoader.item.open()
        }

        function onLogoutRequested() {
            window.requestLogout()
        }
    }

    // The dialogs are made on first use: nothing of them shows at start, and making them would
    // delay the first frame.
    Loader {
        id: syncProblemsLoader

        active: false
        sourceComponent: SyncProblemsStandIn {}
    }

    Loader {
        id: logoutConfirmLoader

        active: false
        sourceComponent: ConfirmDialog {
            objectName: "logoutConfirm"
        }
    }

    Toast {}

    UndoToast {}
}
