import QtQuick
import Zanvo

// The brand square: the product's initial on the orange-to-red gradient, in both layouts.
Rectangle {
    id: root

    property int size: 40

    width: root.size
    height: root.size
    radius: Math.round(root.size * 0.26)
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: Theme.accent }
        GradientStop { position: 1.0; color: Theme.brandEnd }
    }

    Text {
        anchors.centerIn: parent
        text: "Z"
        color: "white"
        font.family: Theme.fontFamily
        font.bold: true
        font.pixelSize: Math.round(root.size * 0.5)
    }
}
