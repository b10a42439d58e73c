import QtQuick
import QtQuick.Layouts
import Zanvo

// The head of a page: title and subtitle on the start side, the page's actions on the end side.
// Where the actions would leave the texts too little room, they go on a line of their own under
// the texts, at the end side. Plain anchors and computed widths: the texts' wrapped height inside
// nested layouts that size each other made a polish loop.
Item {
    id: root

    property alias title: titleLabel.text
    property alias subtitle: subtitleLabel.text
    default property alias actions: actionRow.data

    property int spacing: 12

    // A page's own title stays whole beside the actions; only a long one (a dish's name) is cut.
    readonly property real textsRoom: Math.min(Math.max(titleLabel.implicitWidth, 200), 240)
    readonly property bool stacked: actionRow.visible
                                    && root.width - actionRow.implicitWidth - root.spacing < root.textsRoom

    implicitWidth: Math.max(titleLabel.implicitWidth, subtitleLabel.implicitWidth)
                   + (actionRow.visible ? root.spacing + actionRow.implicitWidth : 0)
    implicitHeight: root.stacked ? texts.height + root.spacing + actionRow.implicitHeight
                                 : Math.max(texts.height, actionRow.visible ? actionRow.implicitHeight : 0)

    Column {
        id: texts

        anchors.left: root.left
        anchors.top: root.top
        anchors.topMargin: root.stacked ? 0 : Math.max(0, (root.height - texts.height) / 2)
        width: root.stacked || !actionRow.visible ? root.width
                                                  : Math.max(0, root.width - actionRow.implicitWidth - root.spacing)
        spacing: 2

        Label {
            id: titleLabel

            width: texts.width
            color: Theme.text
            font.pixelSize: Theme.fontXl
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Label {
            id: subtitleLabel

            objectName: "pageSubtitle"

            width: texts.width
            visible: text !== ""
            color: Theme.mutedText
            font.pixelSize: Theme.fontSm
            // Wrapped rather than cut where the page is too narrow: it carries figures (how many
            // dishes are sold out) that must not be lost.
            wrapMode: Text.Wrap
        }
    }

    RowLayout {
        id: actionRow

        anchors.right: root.right
        y: root.stacked ? texts.height + root.spacing : Math.max(0, (root.height - actionRow.height) / 2)
        width: Math.min(actionRow.implicitWidth, root.width)
        height: actionRow.implicitHeight
        visible: actionRow.children.length > 0
        spacing: 8
    }
}
