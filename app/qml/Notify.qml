pragma Singleton
import QtQuick

// The message hub: screens call it, the main window's Toast and UndoToast listen.
// It keeps no messages: each function emits one signal.
QtObject {
    id: root

    // True while the undo bar is up. Only UndoToast writes it; Toast reads it to sit above the bar.
    property bool undoShown: false

    signal message(string text, bool isError, int duration)
    signal syncProblemsRequested()
    signal logoutRequested()
    signal undoRequested(string text, var fn)
    signal undoCleared()

    function info(text, duration) {
        root.message(text, false, duration ? duration : 0)
    }

    function error(text, duration) {
        root.message(text, true, duration ? duration : 0)
    }

    function undo(text, fn) {
        root.undoRequested(text, fn)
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
