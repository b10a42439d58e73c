pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// The recipes tab of the stock page: every dish by category, then the packs, sauces and extras of
// the menu, each with its recipe, the cost of a portion and the margin on its selling price. A row
// opens the recipe dialog for an account that may change the stock. Plain columns throughout, and
// the hint's width comes from the page: the tab's layout settles in one pass.
Column {
    id: root

    // The stock page: `menu`, `dishes`, `items`, `byId`, `recipeMap`, `hasRecipe`, `canManage` and
    // the width its content has.
    required property var page
    readonly property alias recipeDialog: recipeDialog

    readonly property var packs: root.page.menu.filter(d => d && Array.isArray(d.packItems) && d.packItems.length > 0)
    readonly property var categories: {
        const seen = []
        for (const dish of root.page.dishes) {
            const category = root.categoryOf(dish)
            if (seen.indexOf(category) < 0)
                seen.push(category)
        }
        return seen
    }
    readonly property var sauceNames: {
        let names = []
        for (const dish of root.page.menu)
            names = names.concat(dish && Array.isArray(dish.sauces) ? dish.sauces : [])
        return root.unique(names)
    }
    readonly property var allExtras: {
        let extras = []
        for (const dish of root.page.menu)
            extras = extras.concat(dish && Array.isArray(dish.extras) ? dish.extras : [])
        return extras
    }
    readonly property var extraNames: root.unique(root.allExtras.map(extra => extra ? extra.name : ""))
    readonly property var extraPrices: root.priceOf(root.allExtras)
    readonly property var packPrices: root.priceOf(root.packs)

    function categoryOf(dish) {
        return dish.category === undefined || dish.category === null ? "" : String(dish.category)
    }

    // Names without empty ones and repeats, in the language's order.
    function unique(list) {
        const seen = []
        for (const entry of list || []) {
            if (entry === undefined || entry === null || entry === "")
                continue
            const name = String(entry)
            if (seen.indexOf(name) < 0)
                seen.push(name)
        }
        return seen.sort((a, b) => a.localeCompare(b))
    }

    // Each recipe line as its ingredient's name and amount; lines of ingredients no longer in the
    // stock are left out.
    function summary(key) {
        const lines = root.page.recipeMap[key]
        const parts = []
        for (const line of Array.isArray(lines) ? lines : []) {
            const item = line ? root.page.byId[line.ingredientId] : undefined
            if (item)
                parts.push(I18n.line([item.name, I18n.amount(line.quantity, item.unit)], " "))
        }
        return parts.length > 0 ? I18n.line(parts, I18n.glued("  ·  ")) : ""
    }

    // Name to selling price; the first record of a name sets it.
    function priceOf(list) {
        const prices = Object.create(null)
        for (const record of list || []) {
            if (!record || !record.name || record.name in prices)
                continue
            prices[record.name] = Number(record.price) || 0
        }
        return prices
    }

    function costLine(key, price) {
        const cost = Stock.recipeCost(key)
        if (cost < 0)
            return ""
        const portion = I18n.say("stock.portionCost", [I18n.money(Math.round(cost))])
        const margin = price > 0 ? I18n.say("stock.margin", [I18n.percent(Math.round((price - cost) / price * 100))]) : ""
        return "   ·   " + I18n.line([portion, margin])
    }

    function dishesIn(category) {
        return root.page.dishes.filter(dish => root.categoryOf(dish) === category)
    }

    objectName: "stockRecipesTab"
    spacing: 14

    component RecipeRow: Item {
        id: row

        property string title: ""
        property string detail: ""
        property bool missing: false
        property bool first: false

        signal clicked()

        width: parent ? parent.width : 0
        height: 54
        enabled: root.page.canManage

        Rectangle {
            anchors.fill: parent
            color: hover.hovered ? Theme.hoverBg : "transparent"
        }

        Rectangle {
            width: parent.width
            height: 1
            visible: !row.first
            color: Theme.border
        }

        Label {
            id: titleLabel

            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(200, Math.max(0, row.width - 16 - 40))
            text: row.title
            color: Theme.text
            font.pixelSize: Theme.fontBase
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Label {
            anchors.left: titleLabel.right
            anchors.leftMargin: 10
            anchors.right: chevron.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.missing
            text: row.detail
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            elide: Text.ElideRight
        }

        Rectangle {
            anchors.left: titleLabel.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: row.missing
            width: pill.implicitWidth + 16
            height: 20
            radius: 10
            color: Theme.warnBg

            Label {
                id: pill

                anchors.centerIn: parent
                text: I18n.t("stock.recipeNone")
                color: Theme.warnText
                font.pixelSize: Theme.fontXs
                font.weight: Font.Bold
            }
        }

        Icon {
            id: chevron

            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: row.enabled
            name: "chevron-right"
            size: 16
            color: Theme.mutedText
        }

        HoverHandler {
            id: hover

            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: row.clicked()
        }
    }

    // A titled card of rows, one per name, keyed by `prefix` and the name.
    component NameGroup: Column {
        id: group

        property string title: ""
        property var names: []
        property string prefix: ""
        property string none: ""
        property var prices: ({})

        width: parent ? parent.width : 0
        spacing: 8
        visible: group.names.length > 0

        SectionTitle {
            width: parent.width
            text: group.title
        }

        Card {
            width: parent.width
            height: groupRows.height

            Column {
                id: groupRows

                width: parent.width

                Repeater {
                    model: group.names

                    delegate: RecipeRow {
                        required property string modelData
                        required property int index
                        readonly property string key: group.prefix + modelData

                        objectName: "recipeRow"
                        title: modelData
                        first: index === 0
                        detail: root.page.hasRecipe(key)
                                ? root.summary(key) + root.costLine(key, group.prices[modelData] || 0)
                                : group.none
                        onClicked: recipeDialog.openFor(key, modelData)
                    }
                }
            }
        }
    }

    Rectangle {
        id: hint

        width: parent.width
        height: hintText.height + 24
        radius: Theme.radiusCard
        color: Theme.accentSoft

        Icon {
            anchors.left: parent.left
            anchors.leftMargin: 16
            y: 13
            name: "sparkles"
            size: 17
            color: Theme.accentText
        }

        Label {
            id: hintText

            anchors.left: parent.left
            anchors.leftMargin: 16 + 17 + 10
            y: 12
            width: Math.max(0, root.page.pageW - 16 - 17 - 10 - 16)
            text: I18n.t("stock.recipesHint")
            color: Theme.text
            font.pixelSize: Theme.fontSm
            wrapMode: Text.Wrap
        }
    }

    Item {
        width: parent.width
        height: empty.height + 20
        visible: Stock.ready && root.page.items.length === 0

        EmptyState {
            id: empty

            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            iconName: "package"
            title: I18n.t("stock.needIngredients")
        }
    }

    Repeater {
        model: root.page.items.length > 0 ? root.categories : []

        delegate: Column {
            id: group

            required property string modelData
            readonly property var dishes: root.dishesIn(group.modelData)

            width: parent ? parent.width : 0
            spacing: 8

            SectionTitle {
                width: parent.width
                visible: group.modelData !== ""
                text: group.modelData
            }

            Card {
                width: parent.width
                height: dishRows.height

                Column {
                    id: dishRows

                    width: parent.width

                    Repeater {
                        model: group.dishes

                        delegate: RecipeRow {
                            required property var modelData
                            required property int index
                            readonly property string key: "item:" + modelData.name

                            objectName: "recipeRow"
                            title: modelData.name
                            first: index === 0
                            missing: !root.page.hasRecipe(key)
                            detail: root.summary(key) + root.costLine(key, Number(modelData.price) || 0)
                            onClicked: recipeDialog.openFor(key, modelData.name)
                        }
                    }
                }
            }
        }
    }

    NameGroup {
        visible: root.page.items.length > 0 && names.length > 0
        title: I18n.t("menu.pack")
        names: root.packs.map(pack => String(pack.name || "")).filter(name => name !== "")
        prefix: "item:"
        none: I18n.t("stock.packUses")
        prices: root.packPrices
    }

    NameGroup {
        visible: root.page.items.length > 0 && names.length > 0
        title: I18n.t("pos.sauces")
        names: root.sauceNames
        prefix: "sauce:"
        none: I18n.t("stock.recipeNone")
    }

    NameGroup {
        visible: root.page.items.length > 0 && names.length > 0
        title: I18n.t("pos.extras")
        names: root.extraNames
        prefix: "extra:"
        none: I18n.t("stock.recipeNone")
        prices: root.extraPrices
    }

    RecipeDialog {
        id: recipeDialog

        page: root.page
    }
}
