import QtQuick
import QtQuick.Window
import Zanvo

// Imports the UI module like the main window but uses none of its types, then ends with 7.
Window {
    visible: true
    Timer { interval: 50; running: true; onTriggered: Qt.exit(7) }
}
