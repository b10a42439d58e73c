import QtQuick
import QtQuick.Controls.Basic

// The yardstick of the start-up benchmark: the least a Qt Quick program shows.
ApplicationWindow {
    width: 1200
    height: 716
    visible: true
    visibility: Window.Maximized

    Label {
        anchors.centerIn: parent
        text: "Zanvo"
    }
}
