pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// The stock tab: the four counts, the filter and the table of ingredients with their state and
// the buttons that change them. It shows nothing until the first stock answer.
Column {
    id: root

    property var page: null

    signal openMove(string mode, var ing)
    signal openEdit(var ing)

    readonly property var items: root.page ? root.page.items : []
    readonly property bool ready: Stock.ready
    readonly property bool canManage: !!root.page && root.page.canManage
    readonly property bool canEdit: !!root.page && root.page.canEdit
    readonly property bool wide: !!root.page && root.page.wide
    // What the four tiles over the table count, in their order.
    readonly property var tileCounts: root.page ? [root.items.length, root.page.lowCount, root.page.outCount,
                                                   root.page.missing.length] : [0, 0, 0, 0]
    // Where a row's buttons would leave the name too little room (a narrow window, the longer French
    // and Arabic labels), they go on a line of their own under the row's cells.
    readonly property bool actionsBelow: root.canManage
        && root.width - 30 - (root.wide ? 490 : 180) - 12 * (root.wide ? 6 : 3) - Math.ceil(sizing.implicitWidth) < 200

    spacing: 18

    // "low" or "out" as a small coloured pill; nothing for any other status.
    component StatusPill: Rectangle {
        id: pill

        property string status: ""

        visible: pill.status === "low" || pill.status === "out"
        width: pillText.implicitWidth + 16
        height: 20
        radius: 10
        color: pill.status === "out" ? Theme.dangerBg : Theme.warnBg

        Text {
            id: pillText

            anchors.centerIn: parent
            text: pill.visible ? I18n.t("stock." + pill.status) : ""
            textFormat: Text.PlainText
            color: pill.status === "out" ? Theme.dangerText : Theme.warnText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontXs
            font.bold: true
        }
    }

    component HeadCell: Label {
        color: Theme.mutedText
        font.pixelSize: Theme.fontXs
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }

    component SmallCell: Label {
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSm
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }

    // The four buttons of a row; the header holds a copy that is never shown, for its width.
    component RowActions: Row {
        id: actions

        property var ing: null

        spacing: 2

        AppButton {
            objectName: "stockRestockButton"
            anchors.verticalCenter: parent.verticalCenter
            size: "sm"
            iconName: "plus"
            text: I18n.t("stock.restock")
            enabled: root.canEdit
            onClicked: root.openMove("restock", actions.ing)
        }

        AppButton {
            objectName: "stockCountButton"
            anchors.verticalCenter: parent.verticalCenter
            size: "sm"
            variant: "ghost"
            text: I18n.t("stock.count")
            enabled: root.canEdit
            onClicked: root.openMove("count", actions.ing)
        }

        IconButton {
            objectName: "stockWasteButton"
            anchors.verticalCenter: parent.verticalCenter
            size: "sm"
            iconName: "trash-2"
            tip: I18n.t("stock.waste")
            enabled: root.canEdit
            onClicked: root.openMove("waste", actions.ing)
        }

        IconButton {
            objectName: "stockEditButton"
            anchors.verticalCenter: parent.verticalCenter
            size: "sm"
            iconName: "pencil"
            tip: I18n.t("stock.edit")
            onClicked: root.openEdit(actions.ing)
        }
    }

    GridLayout {
        objectName: "stockTiles"
        width: root.width
        visible: root.items.length > 0
        columns: root.page ? root.page.tileColumns : 2
        columnSpacing: 14
        rowSpacing: 14

        // Made once, each tile following its count. A layout lays its children out again at a
        // change of width from the list it made when it last arranged them: a tile taken away
        // inside it could be laid out after it is gone.
        Repeater {
            model: [
                { label: "stock.ingredients", icon: "package" },
                { label: "stock.lowCount", icon: "triangle-alert" },
                { label: "stock.outCount", icon: "circle-x" },
                { label: "stock.noRecipe", icon: "utensils", recipes: true }
            ]

            StatTile {
                id: tile

                required property var modelData
                required property int index

                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                label: I18n.t(tile.modelData.label)
                iconName: tile.modelData.icon
                value: String(root.tileCounts[tile.index])

                TapHandler {
                    enabled: !!tile.modelData.recipes
                    cursorShape: Qt.PointingHandCursor
                    onTapped: root.page.tab = "recipes"
                }
            }
        }
    }

    Item {
        width: root.width
        height: emptyState.implicitHeight + 12
        visible: root.ready && root.items.length === 0

        EmptyState {
            id: emptyState

            objectName: "stockEmpty"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: Math.min(parent.width, 420)
            iconName: "package"
            title: I18n.t("stock.emptyTitle")
            // An account that may only look is not asked to add anything.
            subtitle: I18n.t(root.canManage ? "stock.emptyHint" : "stock.emptyViewHint")
        }
    }

    Segmented {
        objectName: "stockFilter"
        visible: root.items.length > 0
        value: root.page ? root.page.filter : "all"
        options: {
            const bad = root.page ? root.page.lowCount + root.page.outCount : 0
            return [{ value: "all", text: I18n.t("common.all") },
                    { value: "low", text: I18n.t("stock.filterLow") + (bad > 0 ? "  " + bad : "") }]
        }
        onPicked: value => root.page.filter = value
    }

    Card {
        objectName: "stockTable"
        width: root.width
        height: table.height
        visible: root.page && root.page.shown.length > 0

        Column {
            id: table

            width: parent.width

            Item {
                width: parent.width
                height: header.implicitHeight + 24

                RowLayout {
                    id: header

                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 12
                    anchors.topMargin: 12
                    anchors.bottomMargin: 12
                    spacing: 12

                    HeadCell { objectName: "stockNameHead"; Layout.fillWidth: true; text: I18n.t("stock.colName") }
                    HeadCell { Layout.preferredWidth: 100; text: I18n.t("stock.colQty") }
                    HeadCell { Layout.preferredWidth: 100; visible: root.wide; text: I18n.t("stock.colUse") }
                    HeadCell { Layout.preferredWidth: 80; text: I18n.t("stock.colDays") }
                    HeadCell { Layout.preferredWidth: 100; visible: root.wide; text: I18n.t("stock.colBuy") }
                    HeadCell { Layout.preferredWidth: 110; visible: root.wide; text: I18n.t("stock.colPrice") }

                    Item {
                        objectName: "stockActionsHead"
                        Layout.preferredWidth: Math.ceil(sizing.implicitWidth)
                        Layout.preferredHeight: 1
                        visible: root.canManage && !root.actionsBelow

                        RowActions {
                            id: sizing

                            visible: false
                        }
                    }
                }
            }

            // Keyed by ingredient: the stock read again (every poll, after every save) changes the
            // rows that differ in place and keeps the others, so a row never moves or is made again
            // under the pointer.
            Repeater {
                objectName: "stockRows"
                model: KeyedListModel {
                    keyField: "id"
                    values: root.page ? root.page.shown : []
                }

                Item {
                    id: row

                    required property var item
                    readonly property var ing: row.item
                    readonly property string status: String(row.ing.status)

                    objectName: "stockRow"
                    width: table.width
                    height: cells.implicitHeight + 20 + (root.actionsBelow ? rowActions.height + 8 : 0)

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.border
                    }

                    // The buttons sit outside the cells' layout, at its end or under it, so where they go
                    // never feeds back into the layout's sizes.
                    RowLayout {
                        id: cells

                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.leftMargin: 18
                        anchors.rightMargin: 10 + (rowActions.visible && !root.actionsBelow ? rowActions.width + 12 : 0)
                        anchors.topMargin: 10
                        height: implicitHeight
                        spacing: 12

                        Item {
                            id: nameCell

                            Layout.fillWidth: true
                            implicitHeight: Math.max(nameText.implicitHeight, 30)

                            // From the cell's start edge, under the column's head: at the right in Arabic.
                            Row {
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8

                                Label {
                                    id: nameText

                                    objectName: "stockName"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, 220,
                                                    Math.max(0, nameCell.width - (pill.visible ? pill.width + 8 : 0)))
                                    text: String(row.ing.name)
                                    color: Theme.text
                                    font.pixelSize: Theme.fontBase
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                }

                                StatusPill {
                                    id: pill

                                    objectName: "stockPill"
                                    anchors.verticalCenter: parent.verticalCenter
                                    status: row.status
                                }
                            }
                        }

                        Label {
                            objectName: "stockQty"
                            Layout.preferredWidth: 100
                            text: I18n.qty(row.ing.quantity, row.ing.unit)
                            color: row.status === "out" ? Theme.dangerText : Theme.text
                            font.pixelSize: Theme.fontBase
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }

                        SmallCell {
                            Layout.preferredWidth: 100
                            visible: root.wide
                            text: Number(row.ing.avgDaily) > 0 ? I18n.qty(row.ing.avgDaily, row.ing.unit) : "—"
                        }

                        SmallCell {
                            objectName: "stockDays"
                            Layout.preferredWidth: 80
                            text: root.page.daysText(row.ing)
                            color: row.status === "ok" ? Theme.textSecondary : Theme.warnText
                        }

                        SmallCell {
                            Layout.preferredWidth: 100
                            visible: root.wide
                            text: Number(row.ing.toBuy) > 0 ? I18n.qty(row.ing.toBuy, row.ing.unit) : "—"
                        }

                        SmallCell {
                            objectName: "stockPrice"
                            Layout.preferredWidth: 110
                            visible: root.wide
                            text: root.page.costText(row.ing)
                        }

                    }

                    RowActions {
                        id: rowActions

                        objectName: "stockActions"
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        // Whole pixels, as the header's cell above them.
                        width: Math.ceil(implicitWidth)
                        y: root.actionsBelow ? cells.y + cells.height + 8 : cells.y + (cells.height - height) / 2
                        visible: root.canManage
                        ing: row.ing
                    }
                }
            }
        }
    }
}
