import QtQuick
import QtQuick.Window
import Zanvo

// What shows while the program that was working hands over to a new version, until the new
// version's window or its own comes: the mark and one line, in the chosen language.
Window {
    id: window

    width: 360
    height: 132
    visible: true
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    title: "Zanvo"
    color: Theme.pageBg

    Row {
        anchors.centerIn: parent
        spacing: 16
        LayoutMirroring.enabled: I18n.rtl
        LayoutMirroring.childrenInherit: true

        LogoMark {
            size: 48
            anchors.verticalCenter: parent.verticalCenter
        }

        Text {
            objectName: "handOverText"
            anchors.verticalCenter: parent.verticalCenter
            text: I18n.t("update.installing")
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMd
        }
    }
}
