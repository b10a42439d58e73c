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

        // The row of ingredient `id` once the rows stand one under the other, where a click on it
        // lands: rows just made are laid out at the page's next polish.
        function settledRow(page, id) {
            tryVerify(() => {
                const rows = test.rows(page)
                return rows.length > 0 && rows.every((r, i) => i === 0 || r.y >= rows[i - 1].y + rows[i - 1].height)
            }, 5000, "the rows are not laid out")
            return test.rows(page).find(r => r.ing.id === id)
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
            I18n.setLang("en")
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
            compare(TestSystem.plain(page.daysText({ daysLeft: data.days })), data.text)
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
                // Four tiles: never three and one alone on a second row.
                { tag: "744", content: 744, columns: 2 },
                { tag: "604 (the 900 px window)", content: 604, columns: 2 },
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
            // The header's empty cell is as wide as a row's buttons, so the cells stay under their headers.
            waitForRendering(page)
            compare(test.find(page, "stockActionsHead").width, test.find(row, "stockActions").width)
            // The header's end margin is 12 px, a row's 10 px.
            compare(test.find(page, "stockActionsHead").mapToItem(page, 0, 0).x + 2,
                    test.find(row, "stockActions").mapToItem(page, 0, 0).x)
        }

        // Beside the sidebar of a 900 x 596 and a 1200 x 716 window, in each language: every name and
        // the name column's head are whole, each name starts where its head does, and a low or out
        // pill sits beside its name, not over it.
        function test_namesWhole_data() {
            const rows = []
            for (const width of [660, 960]) {
                for (const lang of ["ar", "en", "fr"])
                    rows.push({ tag: width + " " + lang, width: width, lang: lang })
            }
            return rows
        }

        function test_namesWhole(data) {
            I18n.setLang(data.lang)
            host.width = data.width
            const page = test.openPage(null)
            tryVerify(() => test.rows(page).length === 8, 5000)
            waitForRendering(page)
            const head = test.find(page, "stockNameHead")
            verify(!head.truncated, "the head reads " + head.text + " in " + head.width + " px")
            let pills = 0
            for (const row of test.rows(page)) {
                const name = test.find(row, "stockName")
                const label = row.ing.name
                verify(!name.truncated, label + " is cut to " + name.width + " px")
                const at = name.mapToItem(row, 0, 0)
                verify(at.x >= 0 && at.x + name.width <= row.width, label + " lies inside its row")
                // Under its head, from the reading start: the right edge in Arabic.
                const start = item => {
                    const x = item.mapToItem(page, 0, 0).x
                    return I18n.rtl ? x + item.width : x
                }
                verify(Math.abs(start(name) - start(head)) <= 2,
                       label + " starts at " + start(name) + ", its head at " + start(head))
                const pill = test.find(row, "stockPill")
                if (!pill.visible)
                    continue
                ++pills
                const p = pill.mapToItem(row, 0, 0)
                verify(p.x >= at.x + name.width || p.x + pill.width <= at.x, label + "'s pill lies over its name")
            }
            verify(pills > 0)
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

        // The four tiles over the table, in their order.
        function tiles(page) {
            const grid = test.find(page, "stockTiles")
            return Array.prototype.filter.call(grid.children, c => c.label !== undefined && c.value !== undefined)
        }

        // The segments of the filter, in their order.
        function segments(page) {
            const row = test.find(page, "stockFilter").children[0]
            return Array.prototype.filter.call(row.children, c => c.optionValue !== undefined)
        }

        // The page kept open through a day of polls and window sizes: round after round its counts
        // change (the dishes without a recipe, the low ingredients) while the window narrows and
        // widens, and the event loop runs between the two. The tiles and the filter's segments are
        // the same items from the first round to the last and show the last counts.
        function test_countsFollowThroughResizes() {
            const page = test.openPage([test.ing("a", "Farine", "g", 5000, 1000), test.ing("b", "Lait", "ml", 5000, 1000),
                                        test.ing("c", "Sel", "g", 0, 100)])
            tryVerify(() => page.menu.length > 0, 10000, "the menu is not read")
            const tiles = test.tiles(page)
            const segments = test.segments(page)
            compare(tiles.length, 4)
            compare(segments.length, 2)
            const widths = [1400, 700, 1100, 560, 900, 1250]
            let low = 0
            for (let round = 0; round < 150; ++round) {
                const dishes = []
                for (let i = 0; i < round % 5; ++i)
                    dishes.push({ name: "Plat " + i })
                // From the event loop, as an answer comes: the window's next frame is still ahead.
                Qt.callLater(() => { page.menu = dishes })
                if (round % 15 === 0) {
                    // Another ingredient runs low on another PC; the next read brings it.
                    low = (low + 1) % 3
                    verify(TestSystem.mock("stock", { id: "a", quantity: low > 0 ? 500 : 5000 }))
                    verify(TestSystem.mock("stock", { id: "b", quantity: low > 1 ? 500 : 5000 }))
                    Stock.refresh()
                }
                wait(0)
                host.width = widths[round % widths.length]
            }
            tryVerify(() => {
                if (page.lowCount !== low)
                    Stock.refresh()
                return page.lowCount === low
            }, 10000, "the last read does not show " + low + " low")
            const now = test.tiles(page)
            const nowSegments = test.segments(page)
            for (let i = 0; i < 4; ++i)
                verify(now[i] === tiles[i], "tile " + i + " was made again")
            for (let i = 0; i < 2; ++i)
                verify(nowSegments[i] === segments[i], "segment " + i + " was made again")
            compare(now.map(t => t.value), ["3", String(low), "1", String(page.missing.length)])
            compare(page.missing.length, 149 % 5)
            compare(nowSegments[1].text, "Low & out  " + (low + 1))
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
            compare(TestSystem.plain(test.find(dialog, "ingName").text), "Farine")
            verify(!test.find(dialog, "ingSave").enabled)
            verify(!test.find(dialog, "ingDelete").enabled)
            verify(TestSystem.mock("online"))
            tryVerify(() => {
                Stock.refresh()
                wait(100)
                return !Session.offline
            }, 10000)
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

        // A view-only account over a stock never put on the server: no "Since" without a date, and
        // an empty state that does not ask it to add what it may not add.
        function test_viewOnlyEmpty() {
            const page = test.openPage([], true)
            verify(!page.canManage)
            compare(Stock.trackingSince, 0)
            compare(test.find(page, "stockHeader").subtitle, "Taken out automatically when cooking starts, from any device")
            const empty = test.find(page, "stockEmpty")
            verify(empty.parent.visible)
            compare(empty.subtitle, "Nothing has been put in the stock yet.")
            verify(!test.find(page, "stockAddButton").visible)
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

        // ---- Dialogs -------------------------------------------------------------------------

        function ingDialog(page) { return test.find(page, "ingDialog") }
        function moveDialog(page) { return test.find(page, "moveDialog") }

        // Fills the ingredient dialog: texts by field, quantities typed in their shown unit.
        function fill(dialog, fields) {
            if (fields.name !== undefined)
                test.find(dialog, "ingName").text = fields.name
            if (fields.unit !== undefined)
                test.find(dialog, "ingUnit").picked(fields.unit)
            if (fields.start !== undefined)
                test.find(dialog, "ingStartQty").input.text = fields.start
            if (fields.min !== undefined)
                test.find(dialog, "ingMinQty").input.text = fields.min
            if (fields.cover !== undefined)
                test.find(dialog, "ingCover").text = fields.cover
            if (fields.cost !== undefined)
                test.find(dialog, "ingCost").text = fields.cost
        }

        function saveAndWait(dialog, saveName) {
            const before = TestSystem.requestLog().length
            mouseClick(test.find(dialog, saveName))
            tryVerify(() => !dialog.busy && TestSystem.requestLog().length > before, 10000)
            test.waitClosed(dialog)
        }

        function test_addBody_data() {
            return [
                { tag: "empty quantities, no cover", fields: { name: "  Sel fin ", start: "", min: "", cover: "" },
                  body: { name: "Sel fin", unit: "g", quantity: 0, minQuantity: 0, coverDays: 7 } },
                { tag: "cover 0", fields: { name: "Sel", cover: "0" },
                  body: { name: "Sel", unit: "g", quantity: 0, minQuantity: 0, coverDays: 7 } },
                { tag: "kg and cover 12", fields: { name: "Sel", start: "1,5", min: "250", cover: "12" }, big: true,
                  body: { name: "Sel", unit: "g", quantity: 1500, minQuantity: 250000, coverDays: 12 } },
                { tag: "price 0", fields: { name: "Sel", cost: "0" },
                  body: { name: "Sel", unit: "g", quantity: 0, minQuantity: 0, coverDays: 7, cost: 0 } },
                { tag: "price per kg", fields: { name: "Sel", cost: "1250,5" },
                  body: { name: "Sel", unit: "g", quantity: 0, minQuantity: 0, coverDays: 7, cost: 1.2505 } },
                { tag: "price per L", fields: { name: "Lait", unit: "ml", cost: "1.5" },
                  body: { name: "Lait", unit: "ml", quantity: 0, minQuantity: 0, coverDays: 7, cost: 0.0015 } },
                { tag: "price per piece", fields: { name: "Oeufs", unit: "pcs", start: "2", cost: "35" }, big: true,
                  body: { name: "Oeufs", unit: "pcs", quantity: 2, minQuantity: 0, coverDays: 7, cost: 35 } },
                { tag: "a lone separator is no price", fields: { name: "Sel", cost: "." },
                  body: { name: "Sel", unit: "g", quantity: 0, minQuantity: 0, coverDays: 7 } }
            ]
        }

        // What the add sends, then how the saved ingredient's price reads in its editor.
        function test_addBody(data) {
            const page = test.openPage([])
            const dialog = test.ingDialog(page)
            page.closeDialogs()
            mouseClick(test.find(page, "stockAddButton"))
            tryCompare(dialog, "opened", true)
            compare(TestSystem.plain(dialog.title), "Add ingredient")
            verify(test.find(dialog, "ingName").input.activeFocus)
            compare(TestSystem.plain(test.find(dialog, "ingCover").text), "7")
            verify(!test.find(dialog, "ingSave").enabled)
            if (data.big) {
                test.find(dialog, "ingStartQty").big = true
                test.find(dialog, "ingMinQty").big = true
            }
            test.fill(dialog, data.fields)
            TestSystem.mock("log/clear")
            test.saveAndWait(dialog, "ingSave")
            const sent = test.bodies("POST", "/api/stock/ingredients")
            compare(sent.length, 1)
            compare(sent[0], data.body)
            compare(test.toasts[test.toasts.length - 1], { text: "Saved", isError: false })
            tryVerify(() => page.items.length === 1, 10000)

            // The editor shows the stored price per kg, L or piece, or nothing for none or 0.
            mouseClick(test.find(test.rows(page)[0], "stockEditButton"))
            tryCompare(dialog, "opened", true)
            const cost = data.body.cost
            const shown = cost > 0 ? String(Math.round(cost * Stock.priceFactor(data.body.unit) * 100) / 100) : ""
            compare(TestSystem.plain(test.find(dialog, "ingCost").text), shown)
            if (data.tag === "price per kg")
                compare(shown, "1250.5")
            dialog.close()
        }

        function test_saveNeedsName() {
            const page = test.openPage([])
            const dialog = test.ingDialog(page)
            dialog.openNew()
            tryCompare(dialog, "opened", true)
            const save = test.find(dialog, "ingSave")
            verify(!save.enabled)
            test.fill(dialog, { name: "   " })
            verify(!save.enabled)
            test.fill(dialog, { name: " a" })
            verify(save.enabled)
            compare(test.find(dialog, "ingName").input.maximumLength, 60)
            // Enter in a field does not save.
            TestSystem.mock("log/clear")
            test.find(dialog, "ingName").focusInput()
            keyClick(Qt.Key_Return)
            wait(200)
            compare(test.bodies("POST", "/api/stock/ingredients").length, 0)
            verify(dialog.opened)
            dialog.close()
        }

        // While adding, the quantity fields and the price's unit follow the picked unit.
        function test_unitSwitch() {
            const page = test.openPage([])
            const dialog = test.ingDialog(page)
            dialog.openNew()
            tryCompare(dialog, "opened", true)
            const start = test.find(dialog, "ingStartQty")
            start.big = true
            test.fill(dialog, { start: "2" })
            compare(start.value, 2000)
            compare(TestSystem.plain(test.find(dialog, "ingCost").label), "Purchase price (DA per kg)")
            test.fill(dialog, { unit: "pcs" })
            compare(start.unit, "pcs")
            compare(test.find(dialog, "ingMinQty").unit, "pcs")
            compare(start.value, 2)
            compare(TestSystem.plain(test.find(dialog, "ingCost").label), "Purchase price (DA per pcs)")
            verify(!test.find(dialog, "ingUnitLocked").visible)
            dialog.close()
        }

        // An edit sends neither unit nor quantity; the unit picker is locked and says why.
        function test_editBody() {
            const page = test.openPage([test.ing("f", "Farine", "g", 5000, 4000, { cost: 0.00123, coverDays: 5 })])
            const dialog = test.ingDialog(page)
            mouseClick(test.find(test.rows(page)[0], "stockEditButton"))
            tryCompare(dialog, "opened", true)
            compare(TestSystem.plain(dialog.title), "Edit ingredient")
            verify(!test.find(dialog, "ingName").input.activeFocus)
            compare(TestSystem.plain(test.find(dialog, "ingCost").text), "1.23")
            compare(TestSystem.plain(test.find(dialog, "ingCover").text), "5")
            const min = test.find(dialog, "ingMinQty")
            compare(TestSystem.plain(min.text), "4")
            verify(min.big)
            const unit = test.find(dialog, "ingUnit")
            verify(!unit.enabled)
            compare(unit.opacity, 0.6)
            verify(test.find(dialog, "ingUnitLocked").visible)
            verify(!test.find(dialog, "ingStartQty").visible)
            test.find(dialog, "ingStartQty").input.text = "99"
            test.fill(dialog, { name: " Farine T55 ", cost: "" })
            TestSystem.mock("log/clear")
            test.saveAndWait(dialog, "ingSave")
            const sent = test.bodies("PUT", "/api/stock/ingredients/f")
            compare(sent, [{ name: "Farine T55", minQuantity: 4000, coverDays: 5 }])
            compare(page.items[0].name, "Farine T55")
        }

        // Delete asks with the name as typed; Cancel keeps the ingredient, the editor stays closed.
        function test_delete() {
            const page = test.openPage([test.ing("f", "Farine", "g", 5000, 0)])
            const dialog = test.ingDialog(page)
            const confirm = test.find(page, "stockConfirm")
            dialog.openEdit(page.items[0])
            tryCompare(dialog, "opened", true)
            test.fill(dialog, { name: "Farine <b>bis</b> $& " })
            mouseClick(test.find(dialog, "ingDelete"))
            test.waitClosed(dialog)
            tryCompare(confirm, "opened", true)
            compare(TestSystem.plain(confirm.title), "Delete")
            compare(TestSystem.plain(confirm.message), "Delete Farine <b>bis</b> $&  and all its history?")
            compare(confirm.danger, true)
            confirm.close()
            test.waitClosed(confirm)
            verify(!dialog.opened)
            compare(page.items.length, 1)

            dialog.openEdit(page.items[0])

            tryCompare(dialog, "opened", true)
            mouseClick(test.find(dialog, "ingDelete"))
            tryCompare(confirm, "opened", true)
            TestSystem.mock("log/clear")
            confirm.onYes()
            tryVerify(() => page.items.length === 0, 10000)
            compare(TestSystem.requestLog().filter(e => e.method === "DELETE").map(e => e.path), ["/api/stock/ingredients/f"])
            confirm.close()
        }

        // A refused save keeps the dialog and what was typed, with the translated message.
        function test_refusedSave() {
            const page = test.openPage([test.ing("f", "Farine", "g", 5000, 0)])
            I18n.setLang("fr")
            const dialog = test.ingDialog(page)
            dialog.openNew()
            tryCompare(dialog, "opened", true)
            test.fill(dialog, { name: "Farine", cost: "12" })
            verify(TestSystem.mock("fail", { path: "/api/stock/ingredients", method: "POST", status: 409,
                                            message: "This already exists" }))
            mouseClick(test.find(dialog, "ingSave"))
            tryCompare(dialog, "busy", false, 10000)
            verify(dialog.opened)
            compare(TestSystem.plain(test.find(dialog, "ingName").text), "Farine")
            compare(TestSystem.plain(test.find(dialog, "ingCost").text), "12")
            compare(test.toasts[test.toasts.length - 1], { text: I18n.error("This already exists"), isError: true })
            verify(I18n.error("This already exists") !== "This already exists")
            dialog.close()
        }

        // `busy` is cleared only by the answer: a dialog reopened meanwhile keeps Save off, and the
        // answer then closes it.
        function test_busyUntilAnswer() {
            const page = test.openPage([test.ing("f", "Farine", "g", 5000, 0)])
            const dialog = test.moveDialog(page)
            verify(TestSystem.mock("delay", { path: "/api/stock/ingredients/f/movements", ms: 800 }))
            dialog.openFor("restock", page.items[0])
            tryCompare(dialog, "opened", true)
            test.find(dialog, "moveQty").input.text = "5"
            mouseClick(test.find(dialog, "saveMove"))
            verify(dialog.busy)
            dialog.close()
            test.waitClosed(dialog)
            dialog.openFor("waste", page.items[0])
            tryCompare(dialog, "opened", true)
            test.find(dialog, "moveQty").input.text = "5"
            verify(dialog.busy)
            verify(!test.find(dialog, "saveMove").enabled)
            tryCompare(dialog, "busy", false, 10000)
            test.waitClosed(dialog)
            compare(test.toasts[test.toasts.length - 1].text, "Saved")
        }

        function test_moveBody_data() {
            return [
                { tag: "restock with a price", mode: "restock", id: "f", type: "2,5", big: true, price: "1500", note: " bon ",
                  body: { kind: "restock", quantity: 2500, note: "bon", price: 1500 } },
                { tag: "restock, no price", mode: "restock", id: "f", type: "3", price: "",
                  body: { kind: "restock", quantity: 3, note: "" } },
                { tag: "restock, lone separator", mode: "restock", id: "f", type: "3", price: ",",
                  body: { kind: "restock", quantity: 3, note: "", price: null } },
                { tag: "waste", mode: "waste", id: "p", type: "4", price: "99",
                  body: { kind: "waste", quantity: 4, note: "" } },
                { tag: "count unchanged", mode: "count", id: "f", type: null,
                  body: { kind: "count", quantity: 2500, note: "" } }
            ]
        }

        function test_moveBody(data) {
            const page = test.openPage([test.ing("f", "Farine", "g", 2500, 0), test.ing("p", "Pain", "pcs", 10, 0)])
            const dialog = test.moveDialog(page)
            const row = test.settledRow(page, data.id)
            const buttons = { restock: "stockRestockButton", count: "stockCountButton", waste: "stockWasteButton" }
            mouseClick(test.find(row, buttons[data.mode]))
            tryCompare(dialog, "opened", true)
            compare(dialog.ing.id, data.id)
            const qty = test.find(dialog, "moveQty")
            verify(qty.input.activeFocus)
            compare(test.find(dialog, "movePrice").visible, data.mode === "restock")
            compare(test.find(dialog, "saveMove").variant, data.mode === "waste" ? "danger" : "primary")
            if (data.mode === "count") {
                compare(TestSystem.plain(dialog.title), "Count · Farine")
                compare(TestSystem.plain(dialog.message), "The app expects 2.5 kg. Enter what you actually have; the difference is recorded.")
                compare(TestSystem.plain(qty.text), "2.5")
                verify(qty.big)
            } else {
                compare(TestSystem.plain(dialog.message), "")
                compare(TestSystem.plain(qty.text), "")
                qty.big = !!data.big
                qty.input.text = data.type
                test.find(dialog, "movePrice").text = data.price
            }
            if (data.note)
                test.find(dialog, "moveNote").text = data.note
            TestSystem.mock("log/clear")
            qty.focusInput()
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "busy", false, 10000)
            test.waitClosed(dialog)
            compare(test.bodies("POST", "/api/stock/ingredients/" + data.id + "/movements"), [data.body])
        }

        // The stock read again, with another ingredient changed meanwhile (by another PC), changes
        // that row in place and keeps the others where they are: a click pressed on a row before
        // the answer and released after it opens that row's dialog.
        function test_rowsStayThroughARefresh() {
            const page = test.openPage([test.ing("f", "Farine", "g", 2500, 0), test.ing("p", "Pain", "pcs", 10, 0)])
            const dialog = test.moveDialog(page)
            const row = test.settledRow(page, "f")
            const pain = test.settledRow(page, "p")
            const button = test.find(row, "stockCountButton")
            mousePress(button)
            verify(TestSystem.mock("stock", { id: "p", quantity: 12 }))
            // Read again until the answer holds the change (a read already on its way may answer first).
            const changed = () => Stock.items.some(i => i.id === "p" && i.quantity === 12)
            Stock.refresh()
            tryVerify(() => {
                if (!changed())
                    Stock.refresh()
                return changed()
            }, 10000, "the stock read again does not show the change")
            verify(test.settledRow(page, "f") === row, "the answer made the rows again")
            verify(test.settledRow(page, "p") === pain, "the changed row was made again")
            compare(TestSystem.plain(test.find(pain, "stockQty").text), "12 pcs")
            mouseRelease(button)
            tryCompare(dialog, "opened", true)
            compare(dialog.ing.id, "f")
            dialog.close()
            test.waitClosed(dialog)
        }

        // ---- Saves sent again ---------------------------------------------------------------------

        function header(entry, name) {
            const found = (entry.headers || []).find(h => String(h[0]).toLowerCase() === name.toLowerCase())
            return found ? String(found[1]) : ""
        }

        function farine() {
            return TestSystem.serverState().stock.ingredients.find(i => i.id === "f").quantity
        }

        function test_repeatAfterLostAnswer_data() {
            const movements = "/api/stock/ingredients/f/movements"
            return [
                { tag: "delivery of 2 kg", dialog: "receiveDialog", path: "/api/stock/restock",
                  open: (page, dialog) => dialog.openFor([Object.assign({}, page.items[0], { toBuy: 2000 })]),
                  measure: test.farine, once: 7000, again: 9000 },
                { tag: "restock of 1 kg", dialog: "moveDialog", path: movements,
                  open: (page, dialog) => {
                      dialog.openFor("restock", page.items[0])
                      test.find(dialog, "moveQty").setValue(1000)
                  },
                  measure: test.farine, once: 6000, again: 7000 },
                { tag: "waste of 1 kg", dialog: "moveDialog", path: movements,
                  open: (page, dialog) => {
                      dialog.openFor("waste", page.items[0])
                      test.find(dialog, "moveQty").setValue(1000)
                  },
                  measure: test.farine, once: 4000, again: 3000 },
                { tag: "new ingredient", dialog: "ingDialog", path: "/api/stock/ingredients",
                  open: (page, dialog) => {
                      dialog.openNew()
                      test.find(dialog, "ingName").text = "Sel"
                  },
                  measure: () => TestSystem.serverState().stock.ingredients.filter(i => i.name === "Sel").length,
                  once: 1 }
            ]
        }

        // The store records a save but its answer is lost on the way back; once the line is back the
        // user presses Save again on the same form, which is recorded once. The same values from a
        // new form are a new write and count again.
        function test_repeatAfterLostAnswer(data) {
            const page = test.openPage([test.ing("f", "Farine", "g", 5000, 0)])
            const dialog = test.find(page, data.dialog)
            data.open(page, dialog)
            tryCompare(dialog, "opened", true)
            verify(TestSystem.mock("late", { path: data.path, method: "POST", lose: true }))
            verify(TestSystem.mock("log/clear"))
            dialog.save()
            tryCompare(dialog, "busy", false, 20000)
            verify(dialog.opened)
            compare(data.measure(), data.once)

            // The line is back a little later (the server's drop of the lost answer has passed).
            wait(1500)
            Stock.refresh()
            tryCompare(Session, "offline", false, 10000)
            dialog.save()
            test.waitClosed(dialog)
            compare(data.measure(), data.once)
            const sent = TestSystem.requestLog().filter(e => e.method === "POST" && e.path === data.path)
            verify(sent.length >= 2)
            const key = test.header(sent[0], "Idempotency-Key")
            verify(key !== "")
            compare(sent.map(e => test.header(e, "Idempotency-Key")), sent.map(e => key))

            if (data.again === undefined)
                return
            data.open(page, dialog)
            tryCompare(dialog, "opened", true)
            dialog.save()
            test.waitClosed(dialog)
            compare(data.measure(), data.again)
            const all = TestSystem.requestLog().filter(e => e.method === "POST" && e.path === data.path)
            const newKey = test.header(all[all.length - 1], "Idempotency-Key")
            verify(newKey !== "" && newKey !== key)
        }

        // A count of a stock at or below zero opens empty; 0 can be saved. A restock or waste of 0
        // cannot, and Enter then sends nothing.
        function test_zeroAmounts() {
            const page = test.openPage([test.ing("f", "Frites", "g", -300, 4000)])
            const dialog = test.moveDialog(page)
            dialog.openFor("count", page.items[0])
            tryCompare(dialog, "opened", true)
            compare(TestSystem.plain(dialog.message), "The app expects -300 g. Enter what you actually have; the difference is recorded.")
            const qty = test.find(dialog, "moveQty")
            const save = test.find(dialog, "saveMove")
            compare(TestSystem.plain(qty.text), "")
            verify(!save.enabled)
            qty.input.text = "0"
            verify(save.enabled)
            dialog.close()
            test.waitClosed(dialog)
            TestSystem.mock("log/clear")
            for (const mode of ["restock", "waste"]) {
                dialog.openFor(mode, page.items[0])
                tryCompare(dialog, "opened", true)
                verify(!save.enabled)
                qty.input.text = "0"
                verify(!save.enabled)
                qty.focusInput()
                keyClick(Qt.Key_Return)
                dialog.save()
                verify(!dialog.busy)
                dialog.close()
                test.waitClosed(dialog)
            }
            compare(TestSystem.requestLog().filter(e => e.method === "POST").length, 0)
        }
    }
}
