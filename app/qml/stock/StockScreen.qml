pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Zanvo

// The stock page: the stock model's ingredients with their state, the recipes and the history,
// in three tabs, and the dialogs that change the stock. Changes need "stock.manage" (the controls
// are hidden without it) and a connection (they are disabled while offline). The tabs and
// dialogs read the page's members and shared functions through `page`.
Rectangle {
    id: root

    objectName: "stockScreen"
    color: Theme.pageBg

    property string tab: "stock"
    property string filter: "all"
    property var menu: []
    property string historyIngredient: ""
    property string historyKind: ""
    property var moves: []
    property var usage: []
    // The filters `moves` were read with, and the ingredient of `usage`: the rows of other filters
    // never stand under these ones.
    property string movesFor: ""
    property string usageFor: ""
    // The movements of the filters chosen could not be read.
    property bool movesUnread: false

    readonly property var items: Stock.items
    readonly property var recipeMap: Stock.recipeMap
    readonly property bool canManage: Access.can("stock.manage")
    readonly property bool canEdit: root.canManage && !Session.offline
    readonly property var byId: {
        const map = {}
        for (const i of root.items)
            if (i)
                map[i.id] = i
        return map
    }
    readonly property var shown: root.filter === "low" ? root.items.filter(i => i && i.status !== "ok") : root.items
    readonly property int lowCount: root.items.filter(i => i && i.status === "low").length
    readonly property int outCount: root.items.filter(i => i && i.status === "out").length
    readonly property var ingredientModel: root.items.filter(i => !!i).map(i => ({ value: i.id, text: String(i.name) }))
    readonly property bool wide: root.width > 1050
    // The content's width comes from the view, never from the layouts inside it.
    readonly property real pageW: Math.max(0, scroll.availableWidth - 2 * Theme.pagePadding)
    // The four stat tiles: in one row where each gets 200 px, else two by two (never three and
    // one alone under them).
    readonly property int tileColumns: root.pageW >= 800 ? 4 : 2
    readonly property var dishes: (Array.isArray(root.menu) ? root.menu : [])
        .filter(d => d && !(Array.isArray(d.packItems) && d.packItems.length > 0))
    readonly property var missing: root.dishes.filter(d => !root.hasRecipe("item:" + d.name))

    // The recipes tab keeps its own members (StockRecipesTab); the delivery receipt, as the
    // screenshot tour reaches it.
    readonly property alias receive: receiveDialog

    // The history tab's members go here.
    function loadHistory() { historyTab.loadHistory() }
    function moveLabel(m) { return historyTab.moveLabel(m) }

    Component.onCompleted: {
        root.loadMenu()
        Stock.refresh()
    }

    // ---- Shared functions --------------------------------------------------------------------

    // The callback that ends a save of `dialog`: it closes on success, keeps everything on failure.
    function saved(dialog) {
        return res => {
            dialog.busy = false
            if (res.ok) {
                dialog.close()
                Notify.info(I18n.t("staff.saved"))
            } else {
                Notify.error(I18n.error(res.error))
            }
        }
    }

    // The unit purchase prices are typed and shown in.
    function priceUnit(unit) {
        return unit === "g" ? "kg" : unit === "ml" ? "L" : I18n.t("stock.pcs")
    }

    function costText(i) {
        const cost = Number(i ? i.cost : 0)
        if (!(cost > 0))
            return "—"
        return I18n.money(Math.round(cost * Stock.priceFactor(i.unit) * 100) / 100) + "/" + root.priceUnit(i.unit)
    }

    // A typed price: null when empty, not-a-number when it is not one decimal number as a whole.
    function parsePrice(text) {
        const s = String(text === undefined || text === null ? "" : text).replace(",", ".").trim()
        if (s === "")
            return null
        return /^(\d+\.?\d*|\.\d+)$/.test(s) ? Number(s) : NaN
    }

    function daysText(i) {
        const days = Number(i ? i.daysLeft : NaN)
        if (!isFinite(days) || days < 0)
            return "—"
        const shown = Math.round(days * 10) / 10
        return I18n.say("stock.days", [I18n.decimal(shown)], shown)
    }

    function hasRecipe(key) {
        const lines = root.recipeMap ? root.recipeMap[key] : undefined
        return Array.isArray(lines) && lines.length > 0
    }

    function loadMenu() {
        Session.request("GET", "/api/store/menu", null, res => {
            if (res.ok)
                root.menu = res.data
        })
    }

    // Opens the shopping list.
    function showShopping() {
        shoppingDialog.open()
    }

    // Opens the delivery receipt for the current shopping list, leaving the list open.
    function showReceive() {
        receiveDialog.openFor(shoppingDialog.toBuy)
    }

    function closeDialogs() {
        shoppingDialog.close()
        receiveDialog.close()
        recipesTab.recipeDialog.close()
        moveDialog.close()
        ingDialog.close()
    }

    // ---- Page --------------------------------------------------------------------------------

    EndHold {
        id: endHold

        flickable: scroll.contentItem
        content: pageColumn.height
    }

    // The floating bars at the window's foot (the undo bar, a message) cover their own band of the
    // page and no more: the page keeps its height and its place as they come and go, draws its bar
    // and gets room past its end as high as the band, so that what lies under them can be scrolled
    // up above them.
    Basic.ScrollView {
        id: scroll

        objectName: "stockScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: pageColumn.height + endHold.extra
        clip: true
        Basic.ScrollBar.vertical.policy: Notify.barsBand > 0 && scroll.contentHeight > scroll.availableHeight + 1
                                         ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AsNeeded

        Column {
            id: pageColumn

            x: Theme.pagePadding
            width: root.pageW
            spacing: 18

            Item { width: 1; height: Theme.pagePadding - 18 }

            PageHeader {
                objectName: "stockHeader"
                width: root.pageW
                title: I18n.t("nav.stock")
                // Without a start of the tracking (no stock put on the server yet) there is no
                // date to give.
                subtitle: Session.offline ? I18n.t("common.needsConnection")
                        : !Stock.ready ? ""
                        : Stock.trackingSince > 0 ? I18n.say("stock.subtitle", [I18n.date(Stock.trackingSince)])
                        : I18n.t("stock.subtitleAuto")

                AppButton {
                    objectName: "stockShoppingButton"
                    visible: root.tab === "stock" && root.items.length > 0
                    iconName: "shopping-cart"
                    text: I18n.t("stock.shopping")
                    onClicked: root.showShopping()
                }

                AppButton {
                    objectName: "stockAddButton"
                    visible: root.tab === "stock" && root.canManage
                    enabled: root.canEdit
                    variant: "primary"
                    iconName: "plus"
                    text: I18n.t("stock.add")
                    onClicked: ingDialog.openNew()
                }
            }

            Segmented {
                objectName: "stockTabs"
                value: root.tab
                options: [
                    { value: "stock", text: I18n.t("stock.tabStock"), icon: "package" },
                    { value: "recipes", text: I18n.t("stock.tabRecipes"), icon: "utensils" },
                    { value: "history", text: I18n.t("stock.tabHistory"), icon: "clock" }
                ]
                onPicked: value => root.tab = value
            }

            StockTab {
                width: root.pageW
                visible: root.tab === "stock"
                page: root
                onOpenMove: (mode, ing) => moveDialog.openFor(mode, ing)
                onOpenEdit: ing => ingDialog.openEdit(ing)
            }

            StockRecipesTab {
                id: recipesTab

                width: root.pageW
                visible: root.tab === "recipes"
                page: root
            }

            StockHistoryTab {
                id: historyTab

                objectName: "historyTab"
                width: root.pageW
                visible: root.tab === "history"
                page: root
            }

            Item { width: 1; height: Theme.pagePadding - 18 }
        }
    }

    // ---- Dialogs -----------------------------------------------------------------------------

    StockIngredientDialog {
        id: ingDialog

        page: root
        confirmDialog: confirm
    }

    StockMoveDialog {
        id: moveDialog

        page: root
    }

    ConfirmDialog {
        id: confirm

        objectName: "stockConfirm"
    }

    ShoppingDialog {
        id: shoppingDialog

        page: root
    }

    ReceiveDialog {
        id: receiveDialog

        page: root
    }
}
