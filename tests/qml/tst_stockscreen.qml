import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The stock page against the local store server: its shared functions, the tile columns and the
// wide columns, what each account sees online and offline, the filter, and the ingredient and
// movement dialogs with the bodies they send.
Item {
    id: host

    width: 1200
    height: 800

    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    Component {
        id: pageComponent

        StockScreen {
            width: host.width
            height: host.height
        }
    }

    TestCase {
        id: test

        name: "StockScreen"
        when: windowShown

        property var baseSeed: null
        property var toasts: []

        Connections {
            target: Notify
            function onMessage(text, isError) {
                test.toasts = test.toasts.concat([{ text: text, isError: isError }])
            }
        }

        // Items and popups by object name; a dialog's fields live under its content item.
        function find(item, name) {
            return test.findAll(item, name, [])[0] || null
        }

        function findAll(item, name, list) {
            list = list || []
            if (!item)
                return list
            if (item.objectName === name)
                list.push(item)
            const children = item.data || item.children || []
            for (let i = 0; i < children.length; ++i)
                test.findAll(children[i], name, list)
            if (item.opened !== undefined && item.contentItem)
                test.findAll(item.contentItem, name, list)
            return list
        }

        function ing(id, name, unit, quantity, minQuantity, extra) {
            const i = { id: id, name: name, unit: unit, quantity: quantity, minQuantity: minQuantity, coverDays: 7 }
            for (const key of Object.keys(extra || {}))
                i[key] = extra[key]
            return i
        }

        // The demo store with `ingredients` (null: the stocked demo) and no movements.
        function seed(ingredients, recipes) {
            if (test.baseSeed === null) {
                verify(TestSystem.mock("reset"))
                test.baseSeed = TestSystem.serverState()
            }
            const data = JSON.parse(JSON.stringify(test.baseSeed))
            verify(TestSystem.mock("reset", { seed: data }))
            if (ingredients === null) {
                verify(TestSystem.mock("stock", { stocked: true }))
            } else if (ingredients !== undefined) {
                data.stock = { ingredients: ingredients, recipes: recipes || {}, movements: [], trackingSince: 0 }
                verify(TestSystem.mock("reset", { seed: data }))
            }
        }

        function signIn(viewOnly) {
            if (viewOnly) {
                verify(TestSystem.mock("staff", { username: "sofiane", permissions: ["stock.view"] }))
                Session.loginStaff("petit-tlemcen", "sofiane", "gerant123")
            } else {
                Session.loginOwner("0550123456", "demo1234")
            }
            tryCompare(Session, "state", Session.LoggedIn, 10000)
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, host)
            verify(page)
            tryCompare(Stock, "ready", true, 10000)
            return page
        }

        // Signed in over `ingredients`, the page open and its first stock shown.
        function openPage(ingredients, viewOnly) {
            test.seed(ingredients)
            test.signIn(viewOnly)
            return test.makePage()
        }

        function rows(page) {
            return test.findAll(page, "stockRow").filter(r => r.visible)
        }

        function rowOf(page, name) {
            return test.rows(page).find(r => r.ing.name === name)
        }

        function button(row, name) {
            return test.find(row, name)
        }

        function bodies(method, path) {
            return TestSystem.requestLog().filter(e => e.method === method && e.path === path).map(e => e.json)
        }

        function waitClosed(dialog) {
            tryCompare(dialog, "opened", false, 5000)
            tryCompare(dialog, "visible", false, 5000)
        }

        function init() {
            verify(TestSystem.mock("online"))
            Access.session = Session
            Stock.session = Session
            Stock.legacy = StockLegacy
            test.toasts = []
        }

        function cleanup() {
            I18n.setLang("en")
            host.width = 1200
            host.height = 800
            Session.logout()
            tryCompare(Stock, "ready", false)
        }

        function cleanupTestCase() {
            Access.session = null
            Stock.session = null
            Stock.legacy = null
        }

        // ---- Shared functions ----------------------------------------------------------------

        function test_daysText_data() {
            return [
                { tag: "unknown", lang: "en", days: -1, text: "—" },
                { tag: "missing", lang: "en", days: undefined, text: "—" },
                { tag: "en", lang: "en", days: 3.46, text: "3.5 days" },
                { tag: "fr", lang: "fr", days: 3.46, text: "3,5 jours" },
                { tag: "zero", lang: "en", days: 0, text: "0 days" }
            ]
        }

        function test_daysText(data) {
            const page = createTemporaryObject(pageComponent, host)
            I18n.setLang(data.lang)
            compare(page.daysText({ daysLeft: data.days }), data.text)
        }

        function test_costText_data() {
            return [
                { tag: "none", i: { unit: "g" }, text: "—" },
                { tag: "zero", i: { unit: "g", cost: 0 }, text: "—" },
                { tag: "per kg", i: { unit: "g", cost: 1.2 }, text: "1,200 DA/kg" },
                { tag: "per L, whole dinars", i: { unit: "ml", cost: 0.0015 }, text: "2 DA/L" },
                { tag: "per piece", i: { unit: "pcs", cost: 35 }, text: "35 DA/pcs" }
            ]
        }

        function test_costText(data) {
            I18n.setLang("en")
            const page = createTemporaryObject(pageComponent, host)
            compare(page.costText(data.i), data.text)
        }

        function test_parsePrice() {
            const page = createTemporaryObject(pageComponent, host)
            compare(page.parsePrice(""), null)
            compare(page.parsePrice("  "), null)
            compare(page.parsePrice("12,5"), 12.5)
            compare(page.parsePrice(" 7 "), 7)
            verify(isNaN(page.parsePrice(".")))
            verify(isNaN(page.parsePrice(",")))
            verify(!(page.parsePrice(".") >= 0))
        }

        // ---- Layout --------------------------------------------------------------------------

        function test_tileColumns_data() {
            return [
                { tag: "1200", content: 1200, columns: 4 },
                { tag: "800", content: 800, columns: 4 },
                { tag: "744", content: 744, columns: 3 },
                { tag: "544", content: 544, columns: 2 },
                { tag: "400", content: 400, columns: 2 }
            ]
        }

        function test_tileColumns(data) {
            const page = test.openPage(null)
            host.width = data.content + 2 * Theme.pagePadding
            compare(page.pageW, data.content)
            compare(page.tileColumns, data.columns)
            compare(test.find(page, "stockTiles").columns, data.columns)
        }

        function test_wideColumns_data() {
            return [{ tag: "1050", width: 1050, wide: false }, { tag: "1051", width: 1051, wide: true }]
        }

        function test_wideColumns(data) {
            const page = test.openPage(null)
            host.width = data.width
            compare(page.wide, data.wide)
            const row = test.rowOf(page, "Mozzarella")
            compare(test.find(row, "stockPrice").visible, data.wide)
        }

        // Summaries arriving while the page narrows and widens never loop the layout.
        function test_noPolishLoop() {
            failOnWarning(/possible QQuickItem::polish\(\) loop/)
            const page = test.openPage(null)
            for (const w of [1400, 900, 700, 1051, 1050, 560]) {
                host.width = w
                Stock.refresh()
                waitForRendering(page)
            }
            tryVerify(() => test.rows(page).length === 8, 5000)
        }

        // ---- Who sees what -------------------------------------------------------------------

        function test_viewOnly() {
            const page = test.openPage(null, true)
            verify(!page.canManage)
            verify(test.find(page, "stockTiles").visible)
            verify(test.find(page, "stockFilter").visible)
            verify(test.find(page, "stockTable").visible)
            verify(test.find(page, "stockShoppingButton").visible)
            verify(!test.find(page, "stockAddButton").visible)
            verify(!test.find(page, "stockActionsHead").visible)
            compare(test.rows(page).length, 8)
            for (const actions of test.findAll(page, "stockActions"))
                verify(!actions.visible)
        }

        function test_offline() {
            const page = test.openPage(null)
            verify(test.find(page, "stockAddButton").enabled)
            verify(TestSystem.mock("offline"))
            Stock.refresh()
            tryCompare(Session, "offline", true, 10000)
            const header = test.find(page, "stockAddButton")
            verify(header.visible)
            verify(!header.enabled)
            const row = test.rowOf(page, "Farine")
            verify(!test.button(row, "stockRestockButton").enabled)
            verify(!test.button(row, "stockCountButton").enabled)
            verify(!test.button(row, "stockWasteButton").enabled)
            const pencil = test.button(row, "stockEditButton")
            verify(pencil.enabled)
            mouseClick(pencil)
            const dialog = test.find(page, "ingDialog")
            tryCompare(dialog, "opened", true)
            compare(test.find(dialog, "ingName").text, "Farine")
            verify(!test.find(dialog, "ingSave").enabled)
            verify(!test.find(dialog, "ingDelete").enabled)
            verify(TestSystem.mock("online"))
            Stock.refresh()
            tryCompare(Session, "offline", false, 10000)
            verify(test.find(dialog, "ingSave").enabled)
            dialog.close()
        }

        function test_filter() {
            const page = test.openPage([
                test.ing("a", "Ail", "g", 100, 500), test.ing("b", "Beurre", "g", 0, 0),
                test.ing("c", "Citron", "pcs", 40, 10), test.ing("d", "Dattes", "g", 50, 80)
            ])
            compare(page.lowCount, 2)
            compare(page.outCount, 1)
            const filter = test.find(page, "stockFilter")
            compare(filter.options[1].text, "Low & out  3")
            page.filter = "low"
            compare(test.rows(page).map(r => r.ing.name), ["Ail", "Beurre", "Dattes"])
            const out = test.rowOf(page, "Beurre")
            const pill = test.find(out, "stockPill")
            verify(pill.visible)
            compare(pill.color, Theme.dangerBg)
            compare(test.find(out, "stockQty").color, Theme.dangerText)
            compare(test.find(out, "stockDays").color, Theme.warnText)
            page.filter = "all"
            const ok = test.rowOf(page, "Citron")
            verify(!test.find(ok, "stockPill").visible)
            compare(test.find(ok, "stockDays").color, Theme.textSecondary)
        }

        function test_filterNoneLow() {
            const page = test.openPage([test.ing("c", "Citron", "pcs", 40, 10)])
            const filter = test.find(page, "stockFilter")
            compare(filter.options[1].text, "Low & out")
            page.filter = "low"
            verify(test.find(page, "stockTiles").visible)
            verify(filter.visible)
            verify(!test.find(page, "stockTable").visible)
            verify(!test.find(page, "stockEmpty").parent.visible)
            page.filter = "all"
        }

        // The empty state waits for the first answer, then shows for an empty stock.
        function test_emptyState() {
            test.seed([])
            verify(TestSystem.mock("delay", { path: "/api/stock", ms: 800 }))
            test.signIn(false)
            const page = createTemporaryObject(pageComponent, host)
            const empty = test.find(page, "stockEmpty").parent
            verify(!empty.visible)
            tryCompare(Stock, "ready", true, 10000)
            verify(empty.visible)
            verify(!test.find(page, "stockTiles").visible)
            verify(!test.find(page, "stockFilter").visible)
            verify(!test.find(page, "stockShoppingButton").visible)
        }

        function test_recipeTile() {
            const page = test.openPage(null)
            tryVerify(() => page.menu.length > 0, 10000)
            verify(page.missing.length > 0)
            verify(page.missing.every(d => !(d.packItems && d.packItems.length)))
            verify(page.missing.every(d => d.name !== "Pizza Margherita" && d.name !== "Tacos poulet"))
            const tiles = test.find(page, "stockTiles")
            mouseClick(tiles.children[3])
            compare(page.tab, "recipes")
            page.tab = "stock"
        }
    }
}
