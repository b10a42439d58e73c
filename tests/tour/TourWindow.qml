import QtQuick
import QtQuick.Window
import Zanvo

// A window for the tour's driving operations: two items of one name, one inside the other, a
// field to type into, a shortcut, a hidden message, and a window of its own whose items the main window's search must not find.
Window {
    width: 400
    height: 300
    visible: true

    Item {
        objectName: "twin"
        property string tag: "outer"

        Item {
            objectName: "twin"
            property string tag: "inner"
        }
    }

    Rectangle {
        objectName: "later"
        anchors.fill: parent
        color: "#f97316"

        TextInput {
            objectName: "field"
            property int accepts: 0
            width: 200
            height: 30
            focus: true
            onAccepted: ++accepts
        }
    }

    // A message the tests show and hide.
    Item {
        objectName: "toast"
        visible: false
    }

    // A window shortcut on the key that the field also takes as Enter.
    Shortcut {
        objectName: "create"
        property int activations: 0
        sequences: ["Ctrl+Return"]
        onActivated: ++activations
    }

    property Window other: Window {
        objectName: "otherWindow"
        width: 120
        height: 80
        visible: true

        Item {
            objectName: "onlyThere"
        }
    }

    // Called by name with variant arguments.
    function join(a, b) {
        return [a, b === undefined ? "undefined" : b]
    }
}
