import QtQuick

// A rounded face with a one-pixel edge whose inside is drawn without blending. A smoothed
// rectangle blends every pixel it covers; here only the ring of the edge is smoothed, so a face
// that covers much of the screen (a column, a card, a strip) costs the renderer far less, and looks
// the same. The face's colour is opaque; the edge takes it unless given a colour of its own. The
// two never overlap, so the face keeps one shade under an opacity.
Item {
    id: face

    property color color
    property color edgeColor: face.color
    property real radius: 0

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: Math.max(0, face.radius - 1)
        antialiasing: false
        color: face.color
    }

    Rectangle {
        anchors.fill: parent
        radius: face.radius
        color: "transparent"
        border.width: 1
        border.color: face.edgeColor
    }
}
