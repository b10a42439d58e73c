import QtQuick
import QtQuick.Window
import Zanvo

// What a start shows when the program runs already (its guard is held) but did not answer within
// the start's wait: the user learns why nothing came, closes it, and the start ends.
Window {
    id: window

    width: 440
    height: Math.max(160, content.implicitHeight + 48)
    minimumWidth: 320
    visible: true
    title: "Zanvo"
    color: Theme.pageBg

    Column {
        id: content

        anchors.fill: parent
        anchors.margins: 24
        spacing: 20
        LayoutMirroring.enabled: I18n.rtl
        LayoutMirroring.childrenInherit: true

        Row {
            width: parent.width
            spacing: 16

            LogoMark {
                id: mark

                size: 48
            }

            Text {
                objectName: "notAnsweringText"
                width: parent.width - mark.width - parent.spacing
                text: I18n.t("startup.notAnswering")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontMd
            }
        }

        AppButton {
            objectName: "notAnsweringClose"
            anchors.right: parent.right
            variant: "primary"
            text: I18n.t("common.close")
            onClicked: window.close()
        }
    }
}
