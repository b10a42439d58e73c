import QtQuick
import QtQuick.Window
import Zanvo

// Imports the UI module like the main window (so that the updater runs) and stays open.
Window {
    visible: true
}
