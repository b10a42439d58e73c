import QtQuick
import QtQuick.Window
import Zanvo

// A tinted icon of the program's icon set, drawn by the "icon" image provider at the exact
// device pixel size. Arrows point the other way where the layout is mirrored.
Image {
    id: root

    property string name: ""
    property color color: Theme.text
    property int size: 18

    readonly property bool directional: root.name.startsWith("arrow-") || root.name.startsWith("chevron-left")
                                        || root.name.startsWith("chevron-right") || root.name === "log-out"

    width: root.size
    height: root.size
    sourceSize.width: Math.ceil(root.size * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(root.size * Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectFit
    smooth: true
    mirror: root.directional && root.LayoutMirroring.enabled
    // Qt writes an opaque colour as #rrggbb and a translucent one as #aarrggbb.
    source: root.name === "" ? "" : "image://icon/" + root.name + "/" + root.color.toString().substring(1)
}
