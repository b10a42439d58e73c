import QtQuick
import Zanvo

// Follows the queued status step an undo offer is about: `settled` comes as soon as the store
// refused the step (nothing left to take back), or took it after it had waited for the line (the
// moment of the step has passed). A step that went out at once keeps its offer for a slip.
QtObject {
    id: root

    // The outbox change of the step ("" follows nothing).
    property string change: ""
    // The line was down at some moment since the step was made.
    property bool waited: false

    signal settled()

    function follow(change) {
        root.change = change ? String(change) : ""
        root.waited = Session.offline
    }

    readonly property Connections queue: Connections {
        target: Session.outbox

        function onOpFailed(id) {
            if (root.change !== "" && id === root.change)
                root.settled()
        }

        function onDone(id) {
            if (root.change !== "" && id === root.change && root.waited)
                root.settled()
        }
    }

    readonly property Connections line: Connections {
        target: Session

        function onOfflineChanged() {
            if (Session.offline && root.change !== "")
                root.waited = true
        }
    }
}
