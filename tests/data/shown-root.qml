import QtQuick
import QtQuick.Window

// Stays open; with "--end-after-frame" among the arguments it ends with 0 once its first frame is shown.
Window {
    visible: true
    onFrameSwapped: if (Qt.application.arguments.indexOf("--end-after-frame") >= 0) Qt.exit(0)
}
