import QtQuick
import QtQuick.Window

Window {
    visible: true
    Timer { interval: 50; running: true; onTriggered: Qt.exit(7) }
}
