pragma ComponentBehavior: Bound
import QtQuick
import Zanvo

// The resize edges of the frameless main window: a thin border and eight grips that hand the
// resize to the window system. Only while the window is windowed; it lies over the title bar
// and the screens alike.
Item {
    id: root

    // The window this frame resizes (the main window; a stand-in in tests).
    required property var window

    readonly property bool active: root.window.visibility === Window.Windowed
    readonly property int grip: 5

    // The item that holds both the header and the content area.
    parent: root.window.contentItem ? root.window.contentItem.parent : null
    anchors.fill: parent
    z: 1000

    Rectangle {
        anchors.fill: parent
        visible: root.active
        color: "transparent"
        border.width: 1
        border.color: Theme.borderStrong
    }

    // Edge strips first, corners above them, so the diagonal resize wins in the 15 px squares.
    Repeater {
        model: [Qt.LeftEdge, Qt.RightEdge, Qt.TopEdge, Qt.BottomEdge, Qt.TopEdge | Qt.LeftEdge,
            Qt.BottomEdge | Qt.RightEdge, Qt.TopEdge | Qt.RightEdge, Qt.BottomEdge | Qt.LeftEdge]

        MouseArea {
            id: grip

            required property int modelData
            readonly property int edges: grip.modelData
            readonly property bool horizontal: (grip.edges & (Qt.LeftEdge | Qt.RightEdge)) !== 0
            readonly property bool vertical: (grip.edges & (Qt.TopEdge | Qt.BottomEdge)) !== 0
            readonly property bool corner: grip.horizontal && grip.vertical

            width: grip.corner ? root.grip * 3 : grip.horizontal ? root.grip : root.width
            height: grip.corner ? root.grip * 3 : grip.vertical ? root.grip : root.height
            x: (grip.edges & Qt.RightEdge) ? root.width - grip.width : 0
            y: (grip.edges & Qt.BottomEdge) ? root.height - grip.height : 0
            z: grip.corner ? 1 : 0
            enabled: root.active
            visible: root.active
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: !grip.corner ? (grip.horizontal ? Qt.SizeHorCursor : Qt.SizeVerCursor)
                         : (grip.edges === (Qt.TopEdge | Qt.LeftEdge) || grip.edges === (Qt.BottomEdge | Qt.RightEdge))
                           ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
            onPressed: root.window.startSystemResize(grip.edges)
        }
    }
}
