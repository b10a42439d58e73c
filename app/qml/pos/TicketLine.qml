pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// One line of the ticket: the dish, its options and amount, and the quantity stepper.
Column {
    id: root

    required property var line
    // The dish cannot be sold now: the line is marked, and the order cannot be sent with it.
    property bool soldOut: false
    // Made only to measure the height of a line, never shown: its parts carry no names.
    property bool probe: false
    readonly property string details: {
        const line = root.line
        return I18n.line([line.size, I18n.line(line.sauces, ", "),
                          I18n.line(line.extras.map(name => "+" + name), ", "), line.notes])
    }

    // The stepper's choice: the quantity minus or plus one (0 removes the line).
    signal quantityPicked(int quantity)

    Item {
        width: 1
        height: 6
    }

    // Plain rows with explicit widths: the height of a line is known as
    // soon as it is made, so the list's end is exact.
    Item {
        width: parent.width
        height: Math.max(texts.height, stepBox.height)

        Column {
            id: texts

            anchors.left: parent.left
            anchors.right: stepBox.left
            anchors.rightMargin: 8
            spacing: 2

            Label {
                width: parent.width
                text: String(root.line.item.name || "")
                color: Theme.text
                font.pixelSize: Theme.fontBase
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            // The same badge as a sold-out dish's tile.
            Rectangle {
                objectName: root.probe ? "" : "lineSoldOut"
                visible: root.soldOut
                height: 20
                width: soldOutText.implicitWidth + 12
                radius: 10
                color: Theme.dangerBg

                Text {
                    id: soldOutText

                    anchors.centerIn: parent
                    text: I18n.t("pos.soldOut")
                    textFormat: Text.PlainText
                    color: Theme.dangerText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }

            Label {
                width: parent.width
                visible: root.details !== ""
                text: root.details
                color: Theme.mutedText
                font.pixelSize: Theme.fontXs
                wrapMode: Text.Wrap
            }

            Label {
                width: parent.width
                text: I18n.money(root.line.unit * root.line.quantity)
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSm
            }
        }

        Rectangle {
            id: stepBox

            anchors.right: parent.right
            anchors.top: parent.top
            height: 30
            width: stepper.implicitWidth + 4
            radius: Theme.radiusButton
            color: Theme.subtleBg

            RowLayout {
                id: stepper

                anchors.centerIn: parent
                spacing: 0

                IconButton {
                    objectName: root.probe ? "" : "lineMinus"
                    size: "sm"
                    variant: "ghost"
                    iconName: root.line.quantity === 1 ? "trash-2" : "minus"
                    onClicked: root.quantityPicked(root.line.quantity - 1)
                }

                Text {
                    Layout.minimumWidth: 20
                    horizontalAlignment: Text.AlignHCenter
                    text: root.line.quantity
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.Bold
                }

                IconButton {
                    objectName: root.probe ? "" : "linePlus"
                    size: "sm"
                    variant: "ghost"
                    iconName: "plus"
                    onClicked: root.quantityPicked(root.line.quantity + 1)
                }
            }
        }
    }

    Item {
        width: 1
        height: 6
    }

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.border
    }
}
