import QtQuick
import Zanvo

// A tinted icon of the program's icon set, drawn by the "icon" image provider at the exact
// device pixel size. Arrows point the other way where the layout is mirrored.
//
// Qt Quick asks an image provider for the source size times its window's device pixel ratio, and
// asks again when the window moves to a screen of another ratio: the window is the one source of
// that ratio for every icon. A binding to the screen in each icon would tie every icon to the one
// screen object, and removing thousands of them (a board of cards) would take seconds.
Image {
    id: root

    property string name: ""
    property color color: Theme.text
    property int size: 18

    readonly property bool directional: root.name.startsWith("arrow-") || root.name.startsWith("chevron-left")
                                        || root.name.startsWith("chevron-right") || root.name === "log-out"

    width: root.size
    height: root.size
    sourceSize.width: root.size
    sourceSize.height: root.size
    fillMode: Image.PreserveAspectFit
    smooth: true
    mirror: root.directional && root.LayoutMirroring.enabled
    // Qt writes an opaque colour as #rrggbb and a translucent one as #aarrggbb.
    source: root.name === "" ? "" : "image://icon/" + root.name + "/" + root.color.toString().substring(1)
}
