import QtQuick
import Zanvo

// What an empty list shows. A plain column, not a layout: the wrapped subtitle's width comes from
// a binding, so its height is known before the page's layouts run.
Column {
    id: root

    property string iconName: "inbox"
    property string title: ""
    property string subtitle: ""

    spacing: 10

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 56
        height: 56
        radius: 28
        color: Theme.subtleBg

        Icon {
            anchors.centerIn: parent
            name: root.iconName
            size: 24
            color: Theme.mutedText
        }
    }

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.title
        color: Theme.text
        font.pixelSize: Theme.fontMd
        font.weight: Font.DemiBold
    }

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: text !== ""
        width: Math.min(360, implicitWidth)
        text: root.subtitle
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: Theme.mutedText
        font.pixelSize: Theme.fontSm
    }
}
