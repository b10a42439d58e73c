import QtQuick
import QtQuick.Window

// A point of sale for the tour's scripts: the menu they read, and what they picked and created.
Window {
    width: 400
    height: 300
    visible: true

    Item {
        objectName: "posScreen"
        property var menu: []
        property var picked: []
        property int created: 0

        function pick(item) {
            picked = picked.concat([item._id])
        }
        function create() {
            created += 1
        }
    }
}
