import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// One entry of the sidebar: icon and label, or the icon alone with the label as a tooltip while
// the sidebar is folded. A count shows as a pill, or as a dot on the icon while folded.
AbstractButton {
    id: root

    property string iconName: ""
    property bool compact: false
    // In a low window: a little lower.
    property bool low: false
    property bool current: false
    property bool external: false
    property int badge: 0
    // The tooltip of the folded entry.
    readonly property string tip: root.badge > 0 ? root.text + " (" + root.badge + ")" : root.text

    // The heights of an entry, usual and low: the sidebar counts its room with them.
    readonly property int usualHeight: 34
    readonly property int lowHeight: 28

    implicitHeight: root.low ? root.lowHeight : root.usualHeight
    implicitWidth: 34
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    ToolTip.visible: root.compact && root.hovered
    ToolTip.delay: 300
    ToolTip.text: root.tip

    background: Rectangle {
        radius: Theme.radiusButton
        color: root.current ? Theme.cardBg : root.hovered ? Theme.hoverBg : "transparent"
        border.width: root.current || root.visualFocus ? 1 : 0
        border.color: root.visualFocus ? Theme.accent : Theme.border
    }

    contentItem: RowLayout {
        spacing: 10

        // Folded, the icon's box takes the whole width and centres the icon.
        Item {
            Layout.fillWidth: root.compact
            Layout.preferredWidth: 17
            Layout.preferredHeight: 17
            Layout.leftMargin: root.compact ? 0 : 10

            Icon {
                anchors.centerIn: parent
                name: root.iconName
                size: 17
                color: root.current ? Theme.accentText : Theme.textSecondary

                // The folded form of the count: a dot on the icon's top corner at the end side.
                Rectangle {
                    objectName: "badgeDot"
                    visible: root.compact && root.badge > 0
                    x: root.mirrored ? -3 : parent.width + 3 - width
                    y: -3
                    width: 9
                    height: 9
                    radius: 4.5
                    color: Theme.accent
                }
            }
        }

        Label {
            objectName: "navLabel"
            Layout.fillWidth: true
            visible: !root.compact
            text: root.text
            color: root.current ? Theme.text : Theme.textSecondary
            font.pixelSize: Theme.fontBase
            font.weight: root.current ? Font.DemiBold : Font.Medium
            elide: Text.ElideRight
        }

        Icon {
            objectName: "externalMark"
            Layout.rightMargin: 10
            visible: !root.compact && root.external
            name: "external-link"
            size: 13
            color: Theme.mutedText
        }

        Rectangle {
            objectName: "badgePill"
            Layout.rightMargin: 8
            visible: !root.compact && root.badge > 0
            implicitHeight: 20
            implicitWidth: Math.max(20, count.implicitWidth + 10)
            radius: 10
            color: Theme.accent

            Text {
                id: count

                anchors.centerIn: parent
                text: root.badge
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.bold: true
            }
        }
    }
}
