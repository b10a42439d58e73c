pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// One dish of the counter page's menu grid: photo or placeholder, sold-out badge, name and price.
// The page's TileShelf lends a tile to a cell of the grid: the tile then lies over the cell, beside
// the cells in the grid's content, and shows the cell's dish, kept up to date in place by the grid's
// list.
Item {
    id: root

    // The dish and its key in the grid's list; while the tile waits on the shelf (hidden), the last
    // ones it showed.
    property var item: ({})
    property string key: ""
    // Waiting on the shelf rather than lent to a cell.
    property bool pooled: false
    // Sellable now (its pack members too), and a pack rather than a dish: the page decides both.
    property bool ok: true
    property bool pack: false
    readonly property bool hasImage: typeof root.item.imageUrl === "string" && root.item.imageUrl !== ""

    signal picked()

    visible: !root.pooled

    AbstractButton {
        id: tile

        objectName: "dishTile"
        anchors.fill: parent
        anchors.margins: 6
        hoverEnabled: true
        enabled: root.ok
        focusPolicy: Qt.NoFocus
        onClicked: root.picked()

        background: Rectangle {
            radius: Theme.radiusCard
            color: Theme.cardBg
            border.width: 1
            border.color: tile.hovered ? Theme.accent : Theme.border
            opacity: root.ok ? 1 : 0.55
        }

        // The photo, then the name (up to two lines) and the price, 2 px apart. The texts keep
        // their room above the card's lower edge: where the font needs more than the photo leaves
        // (two lines of a larger face), the photo gives up height, the same in every tile.
        contentItem: Column {
            id: stack

            readonly property real textRoom: Math.max(nameText.implicitHeight, 2 * Math.ceil(nameMetrics.height))
                                             + stack.spacing + priceText.implicitHeight

            topPadding: 6
            spacing: 2

            FontMetrics {
                id: nameMetrics

                font: nameText.font
            }

            Rectangle {
                id: photoArea

                x: 6
                width: tile.width - 12
                height: Math.max(0, Math.min(84, tile.height - 2 * stack.topPadding - stack.spacing - stack.textRoom))
                radius: Theme.radiusButton
                color: Theme.subtleBg
                clip: true

                Image {
                    id: photo

                    objectName: "dishPhoto"
                    anchors.fill: parent
                    visible: root.hasImage && photo.status === Image.Ready
                    source: root.hasImage ? Session.absoluteUrl(root.item.imageUrl) : ""
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 320
                }

                // Also while the photo loads and when its address gives no picture.
                Icon {
                    objectName: "dishPlaceholder"
                    anchors.centerIn: parent
                    visible: !photo.visible
                    name: root.pack ? "package" : "utensils"
                    size: 26
                    color: Theme.mutedText
                }

                Rectangle {
                    objectName: "soldOutBadge"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 6
                    visible: !root.ok
                    height: 20
                    width: soldOut.implicitWidth + 12
                    radius: 10
                    color: Theme.dangerBg

                    Text {
                        id: soldOut

                        anchors.centerIn: parent
                        text: I18n.t("pos.soldOut")
                        textFormat: Text.PlainText
                        color: Theme.dangerText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
            }

            // Two lines, so a long name shows whole in a narrow tile.
            Label {
                id: nameText

                objectName: "dishName"
                x: 12
                width: tile.width - 24
                text: String(root.item.name || "")
                color: Theme.text
                font.pixelSize: Theme.fontSm + 1
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }

            Label {
                id: priceText

                objectName: "dishPrice"
                x: 12
                width: tile.width - 24
                text: {
                    const money = I18n.money(Number(root.item.price) || 0)
                    const sizes = root.item.sizes || []
                    return sizes.length > 1 ? I18n.say("pos.from", [money]) : money
                }
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSm
                // A "from" price in a narrow tile (French, the smallest window) takes a smaller
                // size rather than losing its figure.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.fontXs - 1
                elide: Text.ElideRight
            }
        }
    }
}
