import QtQuick
import Zanvo

// The resize edges of the frameless main window: a thin border and eight grips that hand the
// resize to the window system. Only while the window is windowed; it lies over the title bar
// and the screens alike.
Item {
    id: root

    // The window this frame resizes (the main window; a stand-in in tests).
    required property QtObject window

    readonly property bool active: root.window.visibility === Window.Windowed
    readonly property int grip: 5

    // The item that holds both the header and the content area.
    parent: root.window.contentItem ? root.window.contentItem.parent : null
    anchors.fill: parent
    z: 1000

    component Grip: MouseArea {
        id: grip

        required property int edges

        enabled: root.active
        visible: root.active
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: root.window.startSystemResize(grip.edges)
    }

    Rectangle {
        anchors.fill: parent
        visible: root.active
        color: "transparent"
        border.width: 1
        border.color: Theme.borderStrong
    }

    Grip {
        objectName: "gripLeft"
        edges: Qt.LeftEdge
        cursorShape: Qt.SizeHorCursor
        x: 0
        width: root.grip
        height: root.height
    }

    Grip {
        objectName: "gripRight"
        edges: Qt.RightEdge
        cursorShape: Qt.SizeHorCursor
        x: root.width - root.grip
        width: root.grip
        height: root.height
    }

    Grip {
        objectName: "gripTop"
        edges: Qt.TopEdge
        cursorShape: Qt.SizeVerCursor
        y: 0
        width: root.width
        height: root.grip
    }

    Grip {
        objectName: "gripBottom"
        edges: Qt.BottomEdge
        cursorShape: Qt.SizeVerCursor
        y: root.height - root.grip
        width: root.width
        height: root.grip
    }

    Grip {
        objectName: "gripTopLeft"
        edges: Qt.TopEdge | Qt.LeftEdge
        cursorShape: Qt.SizeFDiagCursor
        width: root.grip * 3
        height: root.grip * 3
    }

    Grip {
        objectName: "gripBottomRight"
        edges: Qt.BottomEdge | Qt.RightEdge
        cursorShape: Qt.SizeFDiagCursor
        x: root.width - width
        y: root.height - height
        width: root.grip * 3
        height: root.grip * 3
    }

    Grip {
        objectName: "gripTopRight"
        edges: Qt.TopEdge | Qt.RightEdge
        cursorShape: Qt.SizeBDiagCursor
        x: root.width - width
        width: root.grip * 3
        height: root.grip * 3
    }

    Grip {
        objectName: "gripBottomLeft"
        edges: Qt.BottomEdge | Qt.LeftEdge
        cursorShape: Qt.SizeBDiagCursor
        y: root.height - height
        width: root.grip * 3
        height: root.grip * 3
    }
}
