pragma ComponentBehavior: Bound
import QtQuick
import Zanvo

// Soft drop shadow of a floating surface: stacked translucent rectangles beneath the parent, each
// wider, lower and fainter than the one before. Plain rectangles only, so it draws the same with
// the software renderer as with a GPU.
Item {
    id: root

    property real radius: 12
    property int depth: 3
    property real strength: Theme.dark ? 0.22 : 0.06

    anchors.fill: parent
    z: -1

    Repeater {
        model: Math.max(0, root.depth)

        Rectangle {
            id: layer

            required property int index
            readonly property real spread: (layer.index + 1) * 3

            x: -layer.spread / 2
            y: layer.spread / 2
            width: root.width + layer.spread
            height: root.height + layer.spread
            radius: root.radius + layer.spread / 2
            color: Qt.rgba(0, 0, 0, root.strength / (layer.index + 1))
        }
    }
}
