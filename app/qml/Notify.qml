pragma Singleton
import QtQuick

// The message hub: screens call it, the main window's Toast and UndoToast listen.
// It keeps no messages: each function emits one signal.
QtObject {
    id: root

    // True while the undo bar is up. Only UndoToast writes it; Toast reads it to sit above the bar.
    property bool undoShown: false
    // The height the undo bar takes at the window's foot while it shows, its margin included. Only
    // UndoToast writes it.
    property real undoSpace: 0
    // The height the toast takes at the foot of its part of the window while it shows, its margin
    // included (0 while it is hidden). Only Toast writes it; a screen that keeps that room free of
    // its own content (the kitchen display) and the dialogs, which stand clear of it, read it.
    property real toastSpace: 0
    // The height a message takes beside a dialog, shown or not (it stands at the foot of the whole
    // window then, where the undo bar steps aside for it): a dialog keeps it free from the moment it
    // opens until it closes, so that a message coming or going moves none of its buttons. Only
    // Toast writes it.
    property real toastRoom: 0
    // The same room for a message of two lines, whatever shows: what a screen keeps for messages
    // at its foot, where it shows them two lines at a time. Only Toast writes it.
    property real toastLeastRoom: 0
    // How many dialogs are open. Only AppDialog writes it; the main window puts the toast across
    // the whole window meanwhile.
    property int dialogsOpen: 0
    // The dialogs open, in the order they opened. Only AppDialog writes it; the toast keeps to the
    // room under their feet.
    property var openDialogs: []
    // The band at the window's foot that the floating bars take while they show (the undo bar, a
    // message, the message over the bar), 8 px over them; 0 while none shows. A page ends above it
    // rather than have its controls under a bar. While a dialog is open the message stands beside
    // the dialog, not over the page.
    readonly property real barsBand: {
        const band = Math.max(root.undoShown ? root.undoSpace : 0, root.dialogsOpen === 0 ? root.toastSpace : 0)
        return band > 0 ? band + 8 : 0
    }

    signal message(string text, bool isError, int duration)
    signal syncProblemsRequested()
    signal logoutRequested()
    // `text` is the bar's text as asked; `describe`, when given, builds it again (in the language
    // of the moment) for as long as the bar shows.
    signal undoRequested(string text, var fn, var describe)
    signal undoCleared()

    function info(text, duration) {
        root.message(text, false, duration ? duration : 0)
    }

    function error(text, duration) {
        root.message(text, true, duration ? duration : 0)
    }

    // `text` is either the bar's text or a function that returns it; a function is called again
    // whenever what it reads changes (the language), so the bar never shows a stale text.
    function undo(text, fn) {
        if (typeof text === "function")
            root.undoRequested(String(text()), fn, text)
        else
            root.undoRequested(text, fn, null)
    }

    function clearUndo() {
        root.undoCleared()
    }

    function requestSyncProblems() {
        root.syncProblemsRequested()
    }

    function requestLogout() {
        root.logoutRequested()
    }
}
