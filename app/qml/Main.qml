import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The program's one window: frameless, with its own title bar and resize edges. It shows the
// screen that the session's state asks for and is the only home of what exists once per
// program: the hand-over of Session to Access, the store language at sign-in, the toast and the
// undo bar, the report of refused changes, the sync problems dialog and the logout question.
ApplicationWindow {
    id: window

    // The logout question and the sync problems dialog, once they were asked for (null before).
    readonly property alias logoutConfirm: logoutConfirmLoader.item
    readonly property alias syncProblems: syncProblemsLoader.item
    // The toast and the undo bar over every screen, made once the first frame is out (nothing asks
    // for either before it; null until then).
    property Item toast: null
    property Item undoToast: null
    // Where the toast stands: the part of the window the screen on show gives to messages, else
    // the whole content; the whole content too while a dialog is open, whose buttons stand clear of
    // the room a message takes across the window, so that a message coming or going moves none.
    readonly property Item toastArea: Notify.dialogsOpen === 0 && screen.item && screen.item.toastArea
                                      ? screen.item.toastArea : window.besideDialogs
    // Where the toast stands while a dialog is open: the part of the window the screen on show
    // gives to messages then (the shell's pages, never over its sidebar), else the whole content.
    readonly property Item besideDialogs: screen.item && screen.item.besideDialogsArea ? screen.item.besideDialogsArea
                                                                                       : screen

    // Where the undo bar stands: the part of the window the screen on show keeps for the floating
    // bars, else the whole content.
    readonly property Item undoArea: screen.item && screen.item.barsArea ? screen.item.barsArea : window.contentItem

    // False until the first frame is out. That frame needs the sign-in screen (or the loading
    // screen) alone: the documents of the signed-in screens and of the dialogs are named by path,
    // never by type, so that compiling them waits for their first use; once the frame is out they
    // are compiled in the background, so that they are ready when wanted.
    property bool started: false
    // Path below the module -> its component, made at most once (holding it keeps it compiled).
    readonly property var documents: ({})
    readonly property var laterDocuments: ["shell/AppShell.qml", "orders/KitchenScreen.qml",
                                           "shell/SyncProblemsDialog.qml", "components/ConfirmDialog.qml"]

    // The component of one of the module's documents. Wanted now, it is compiled at once, or the
    // background compile under way is waited for; `background` only starts one.
    function document(path, background) {
        const known = window.documents[path]
        if (known && (background || known.status !== Component.Loading))
            return known
        const made = Qt.createComponent(Qt.resolvedUrl(path),
                                        background ? Component.Asynchronous : Component.PreferSynchronous)
        window.documents[path] = made
        return made
    }

    // Starts the background compiles and makes the toast and the undo bar.
    function afterFirstFrame() {
        for (const path of window.laterDocuments)
            window.document(path, true)
        window.toast = window.document("components/Toast.qml").createObject(window.contentItem)
        window.toast.parent = Qt.binding(() => window.toastArea)
        window.toast.besideHost = Qt.binding(() => window.besideDialogs)
        window.undoToast = window.document("components/UndoToast.qml").createObject(window.contentItem)
        window.undoToast.parent = Qt.binding(() => window.undoArea)
    }

    // Log out now, or ask first while changes still wait to be sent.
    function requestLogout() {
        const count = Session.outbox.pendingCount
        if (count === 0) {
            Session.logout()
            return
        }
        logoutConfirmLoader.sourceComponent = window.document("components/ConfirmDialog.qml")
        // Kept on this computer only while the queue file holds them.
        const body = Session.outbox.saveProblem !== Outbox.Saved ? I18n.t("sync.logoutUnsaved")
                                                                 : I18n.say("sync.logoutBody", [count], count)
        window.logoutConfirm.ask(I18n.t("sync.logoutTitle"), body,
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

    // What waits for the first frame starts in the next round of the event loop, not within the
    // frame's own round.
    onFrameSwapped: {
        if (window.started)
            return
        window.started = true
        Qt.callLater(window.afterFirstFrame)
    }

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

    // Stock cannot name Session and StockLegacy either; the feed starts the model at once.
    Binding {
        target: Stock
        property: "session"
        value: Session
    }

    Binding {
        target: Stock
        property: "legacy"
        value: StockLegacy
    }

    StockFeed {}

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
                         : window.document(Access.kitchenOnly ? "orders/KitchenScreen.qml" : "shell/AppShell.qml")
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

    // A change the server refused is reported once; it stays in the refused list until the user
    // retries or discards it.
    Connections {
        target: Session.outbox

        function onOpFailed(id, kind, error) {
            // The outbox files the change among the refused ones before it signals.
            const entry = Session.outbox.failed.find(op => op.id === id)
            const what = entry ? Orders.describeChange(entry) : ""
            Notify.error(I18n.line([what, I18n.error(error)], ": "))
        }
    }

    Connections {
        target: Notify

        function onSyncProblemsRequested() {
            syncProblemsLoader.sourceComponent = window.document("shell/SyncProblemsDialog.qml")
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
    }

    Loader {
        id: logoutConfirmLoader

        onLoaded: logoutConfirmLoader.item.objectName = "logoutConfirm"
    }

}
