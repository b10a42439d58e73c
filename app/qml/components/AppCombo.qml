pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// A drop-down list that looks like the text field. The owner binds `currentIndex` to the entry
// whose value equals its state and writes the chosen entry's value in `onActivated`.
ComboBox {
    id: root

    textRole: "text"
    valueRole: "value"
    implicitWidth: 200
    implicitHeight: 36
    hoverEnabled: true
    font.pixelSize: Theme.fontBase
    padding: 0
    leftPadding: 0
    rightPadding: 0

    background: Rectangle {
        radius: Theme.radiusInput
        color: Theme.inputBg
        border.width: 1
        border.color: root.activeFocus || root.popup.visible ? Theme.accent
                                                             : root.hovered ? Theme.borderStrong : Theme.border
    }

    contentItem: Text {
        leftPadding: root.mirrored ? 32 : 12
        rightPadding: root.mirrored ? 12 : 32
        text: root.displayText
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBase
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Icon {
        x: root.mirrored ? 10 : root.width - width - 10
        y: (root.height - height) / 2
        name: "chevron-down"
        size: 16
        color: Theme.mutedText
    }

    delegate: ItemDelegate {
        id: row

        required property var model
        required property int index

        width: ListView.view ? ListView.view.width : implicitWidth
        height: 34
        highlighted: root.highlightedIndex === row.index
        hoverEnabled: root.hoverEnabled
        text: Array.isArray(root.model) ? row.model.modelData[root.textRole] : row.model[root.textRole]

        contentItem: Text {
            text: row.text
            textFormat: Text.PlainText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBase
            font.weight: root.currentIndex === row.index ? Font.DemiBold : Font.Normal
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        background: Rectangle {
            radius: Theme.radiusSmall
            color: row.highlighted ? Theme.subtleBg : "transparent"
        }
    }

    popup: Popup {
        y: root.height + 4
        width: root.width
        padding: 4
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 320)

        // Rows exist only while the list is open.
        contentItem: ListView {
            // The list lives in the window overlay, outside the mirrored screens: it mirrors
            // itself like the box it belongs to.
            LayoutMirroring.enabled: root.mirrored
            LayoutMirroring.childrenInherit: true
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex

            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            radius: Theme.radiusInput + 2
            color: Theme.cardBg
            border.width: 1
            border.color: Theme.border

            Elevation {
                radius: Theme.radiusInput + 2
                depth: 2
            }
        }
    }
}
