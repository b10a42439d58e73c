pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// The history tab of the stock page: the stock's movements as the server records them, newest
// first, filtered by ingredient and by kind, and the chosen ingredient's daily use over 30 days.
// It only reads. It loads while it shows and again on every new stock summary, so it follows the
// orders of the day; an answer whose filters changed meanwhile is dropped. The filters and the
// lists are the page's members, reached through `page`.
Column {
    id: root

    required property var page

    // The middle text of a movement row.
    function moveLabel(m) {
        const kind = m && m.kind !== undefined && m.kind !== null ? String(m.kind) : ""
        if (kind === "order" || kind === "cancel")
            return I18n.say("stock.kind." + kind, [Orders.displayNo({ _id: m.orderId })])
        if (kind === "count" && m.note === "start")
            return I18n.t("stock.kind.start")
        const priced = m.price !== undefined && m.price !== null && Number(m.price) !== 0
        return I18n.line([I18n.t("stock.kind." + kind), priced ? I18n.money(m.price) : "",
                          m.note !== undefined && m.note !== null ? String(m.note) : ""])
    }

    // The signed change of a movement in its unit, with a true minus sign; a zero change (a start
    // at nothing) carries no sign.
    function changeText(m) {
        return I18n.amount(m.delta, m.unit, true)
    }

    // Asks for the movements and, with one ingredient chosen, its use, with the filters of this
    // moment. Each answer replaces its list only while those filters still stand. The lists of
    // other filters go as soon as the filters change: a read that fails then shows nothing under
    // the new filters, and says the movements could not be read; one that fails for the filters
    // the lists were read with keeps them.
    function loadHistory() {
        const page = root.page
        if (page.tab !== "history")
            return
        const ing = page.historyIngredient
        const kind = page.historyKind
        const filters = ing + "|" + kind
        if (page.movesFor !== filters) {
            page.moves = []
            page.movesFor = filters
        }
        page.movesUnread = false
        Stock.loadMovements(ing, kind, 300, list => {
            if (page.historyIngredient !== ing || page.historyKind !== kind)
                return
            if (Array.isArray(list))
                page.moves = list
            else
                page.movesUnread = page.moves.length === 0
        })
        if (page.usageFor !== ing) {
            page.usage = []
            page.usageFor = ing
        }
        if (ing === "")
            return
        Stock.loadUsage(ing, 30, list => {
            if (Array.isArray(list) && page.historyIngredient === ing)
                page.usage = list
        })
    }

    spacing: 14

    Connections {
        target: root.page

        function onTabChanged() { root.loadHistory() }
        function onHistoryIngredientChanged() { root.loadHistory() }
        function onHistoryKindChanged() { root.loadHistory() }
    }

    Connections {
        target: Stock

        function onRevisionChanged() { root.loadHistory() }
    }

    // The filters. Their width is the page's, so the wrapped height is known before any layout runs.
    Flow {
        width: root.page.pageW
        spacing: 10

        AppCombo {
            id: ingredientCombo

            objectName: "historyIngredientCombo"

            // The entry of the chosen ingredient, else "All ingredients" (also for one since removed).
            function chosenIndex() {
                const entries = ingredientCombo.model
                for (let i = 0; i < entries.length; ++i) {
                    if (entries[i].value === root.page.historyIngredient)
                        return i
                }
                return 0
            }

            function follow() { ingredientCombo.currentIndex = Qt.binding(() => ingredientCombo.chosenIndex()) }

            width: 240
            model: [{ value: "", text: I18n.t("stock.allIngredients") }].concat(root.page.ingredientModel)
            currentIndex: ingredientCombo.chosenIndex()
            onModelChanged: Qt.callLater(ingredientCombo.follow)
            onActivated: index => root.page.historyIngredient = ingredientCombo.model[index].value
        }

        Segmented {
            objectName: "historyKindPicker"
            value: root.page.historyKind
            options: [
                { value: "", text: I18n.t("common.all") },
                { value: "order", text: I18n.t("stock.kindOrders") },
                { value: "restock", text: I18n.t("stock.kind.restock") },
                { value: "count", text: I18n.t("stock.count") },
                { value: "waste", text: I18n.t("stock.kind.waste") }
            ]
            onPicked: value => root.page.historyKind = value
        }
    }

    Card {
        objectName: "usageCard"
        visible: root.page.historyIngredient !== ""
        width: root.width
        height: 250

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            SectionTitle {
                objectName: "usageTitle"
                Layout.fillWidth: true
                text: {
                    const item = root.page.byId[root.page.historyIngredient]
                    return I18n.line([I18n.t("stock.usageChart"), item ? String(item.name) : ""])
                }
            }

            BarChart {
                id: chart

                readonly property string unit: {
                    const item = root.page.byId[root.page.historyIngredient]
                    return item && item.unit ? String(item.unit) : "g"
                }

                objectName: "usageChart"
                Layout.fillWidth: true
                Layout.fillHeight: true
                formatValue: v => I18n.qty(v, chart.unit)
                // The days from the start of the tracking on: before it nothing was counted.
                readonly property string firstDay: Stock.trackingSince > 0 ? I18n.ymd(0, Stock.trackingSince) : ""

                points: (Array.isArray(root.page.usage) ? root.page.usage : []).filter(
                            u => String(u.day) >= chart.firstDay).map(u => {
                    const day = String(u.day)
                    const label = day.substring(8, 10) + "/" + day.substring(5, 7)
                    return { label: label, value: u.used, tip: I18n.line([label, I18n.amount(u.used, chart.unit)]) }
                })
            }
        }
    }

    // Nothing to show yet, 20 px below the card above.
    Item {
        visible: root.page.moves.length === 0
        width: root.width
        height: empty.height + 20

        EmptyState {
            id: empty

            objectName: "historyEmpty"
            y: 20
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: !root.page.movesUnread ? "clock" : Session.offline ? "wifi-off" : "triangle-alert"
            title: root.page.movesUnread ? I18n.t("stock.historyUnread") : I18n.t("stock.historyEmpty")
        }
    }

    // The movements. Up to 300 rows arrive at once: a plain column, no layouts, so building them
    // never sets the page's layout running again and again.
    Card {
        objectName: "movesCard"
        visible: root.page.moves.length > 0
        width: root.width
        height: rows.height

        Column {
            id: rows

            width: parent.width

            Repeater {
                objectName: "moveRows"
                model: root.page.moves

                MoveRow {}
            }
        }
    }

    component MoveRow: Item {
        id: row

        required property var modelData
        required property int index
        readonly property bool adds: Number(row.modelData.delta) > 0
        readonly property bool takes: Number(row.modelData.delta) < 0

        objectName: "moveRow"
        width: rows.width
        height: Math.max(dateText.height, nameText.height, labelText.height, changeText.height) + 20

        Rectangle {
            visible: row.index > 0
            width: parent.width
            height: 1
            color: Theme.border
        }

        Label {
            id: dateText

            objectName: "moveDate"
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 120
            text: row.modelData.createdAt ? I18n.dateTime(row.modelData.createdAt) : ""
            color: Theme.mutedText
            font.pixelSize: Theme.fontSm
            elide: Text.ElideRight
        }

        Label {
            id: nameText

            objectName: "moveName"
            anchors.left: dateText.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 170
            text: row.modelData.name ? String(row.modelData.name) : "\u2014"
            color: Theme.text
            font.pixelSize: Theme.fontBase
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Label {
            id: labelText

            objectName: "moveLabel"
            anchors.left: nameText.right
            anchors.leftMargin: 12
            anchors.right: changeText.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.moveLabel(row.modelData)
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            elide: Text.ElideRight
        }

        Label {
            id: changeText

            objectName: "moveChange"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            text: root.changeText(row.modelData)
            color: row.adds ? Theme.success : row.takes ? Theme.danger : Theme.textSecondary
            font.pixelSize: Theme.fontBase
            font.weight: Font.DemiBold
        }
    }
}
