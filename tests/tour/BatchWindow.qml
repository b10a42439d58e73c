import QtQuick
import QtQuick.Window

// The pages the batch script drives, as small stand-ins: what they hold, and what they were
// asked to do.
Window {
    width: 400
    height: 300
    visible: true

    Item {
        objectName: "posScreen"
        property var menu: []
        property var lines: []
        property real total: 0
        property bool canCreate: false
        property string source: "counter"
        property string orderType: "pickup"
        property var picked: []
        property int created: 0

        function pick(item) {
            picked = picked.concat([item._id])
        }
        function create() {
            created += 1
        }
    }
    Item {
        objectName: "posCashField"
        property string text: ""
        function focusInput() {
        }
    }
    Item {
        objectName: "ordersScreen"
        property var advanced: []
        function advance(order) {
            advanced = advanced.concat([order._id])
        }
    }
    Item {
        objectName: "kitchenScreen"
        property var advanced: []
        property int takenBack: 0
        function advance(order) {
            advanced = advanced.concat([order._id])
        }
        function takeBack() {
            takenBack += 1
        }
    }
    Item {
        objectName: "undoButton"
        property int clicks: 0
        signal clicked()
        onClicked: clicks += 1
    }
    Item {
        objectName: "kitchenUndoBar"
    }
    // The server's answer to the re-priced order, shown.
    Item {
        objectName: "toast"
    }
    Item {
        objectName: "kitchenLoader"
        property bool active: true
    }
}
