import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The stock page's history tab against the local store server: what it asks for and when, late
// answers dropped, failures kept quiet, the text of each movement, the usage chart of one
// ingredient, an ingredient removed while chosen, and 300 rows arriving at once.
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

        name: "StockHistory"
        when: windowShown

        // The demo's counter order that this PC took offline, and the temporary id it had then.
        readonly property string offlineOrder: "o-6f2a9b1e4c7d0a0c"
        readonly property string offlineTemp: "local-5e1c0a7d9b3f2e48"
        property var toasts: []

        Connections {
            target: Notify
            function onMessage(text, isError) {
                test.toasts = test.toasts.concat([{ text: text, isError: isError }])
            }
        }

        function findAll(item, name, list) {
            list = list || []
            if (!item)
                return list
            if (item.objectName === name)
                list.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                test.findAll(children[i], name, list)
            return list
        }

        function find(item, name) {
            return test.findAll(item, name, [])[0] || null
        }

        // The history requests since the log was cleared, each with its query read into a map.
        function requests(path) {
            return TestSystem.requestLog().filter(e => e.path === path).map(e => {
                const query = {}
                for (const pair of String(e.query).split("&")) {
                    const at = pair.indexOf("=")
                    if (at > 0)
                        query[pair.substring(0, at)] = decodeURIComponent(pair.substring(at + 1))
                }
                return query
            })
        }

        function moveRequests() { return test.requests("/api/stock/movements") }
        function usageRequests() { return test.requests("/api/stock/usage") }

        function clearLog() { verify(TestSystem.mock("log/clear")) }

        // Asked at least once since the log was cleared, and every time with these filters: a stock
        // poll that brings a change asks again (with the same filters), which a busy machine can
        // make land inside a step. `requests` reads the log: the page sends its two requests side
        // by side, and the answer to one can come before the other has reached the store.
        function askedWith(requests, filters) {
            tryVerify(() => requests().length >= 1, 5000, "nothing asked with " + JSON.stringify(filters))
            const asked = requests()
            for (let i = 0; i < asked.length; ++i)
                compare(asked[i], filters)
        }

        // Signed in as the owner over the stocked demo, the page open on the history tab and its
        // first movements shown.
        function openHistory() {
            verify(TestSystem.mock("reset"))
            verify(TestSystem.mock("stock", { stocked: true }))
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            const page = createTemporaryObject(pageComponent, host)
            verify(page)
            tryCompare(Stock, "ready", true, 10000)
            page.tab = "history"
            tryVerify(() => page.moves.length > 0, 10000)
            return page
        }

        // Waits until nothing of the history is under way: the server has answered every history
        // request it got, and a request sent after that through the same session has come back,
        // so those answers have been handled here too.
        function settle() {
            tryVerify(() => TestSystem.requestLog().every(e => (e.path !== "/api/stock/movements"
                                                                && e.path !== "/api/stock/usage")
                                                               || e.answered !== undefined), 10000)
            let back = false
            Session.request("GET", "/api/store", null, () => { back = true })
            tryVerify(() => back, 10000)
        }

        function init() {
            I18n.setLang("en")
            verify(TestSystem.mock("online"))
            Access.session = Session
            Stock.session = Session
            Stock.legacy = StockLegacy
            Prefs.orderAliases = "{}"
            test.toasts = []
        }

        function cleanup() {
            I18n.setLang("en")
            Theme.mode = "system"
            Prefs.orderAliases = "{}"
            Session.logout()
            tryCompare(Stock, "ready", false)
        }

        function cleanupTestCase() {
            Access.session = null
            Stock.session = null
            Stock.legacy = null
        }

        // ---- The text of a movement --------------------------------------------------------

        function test_moveLabel_data() {
            const order = "o-6f2a9b1e4c7d0a0c"
            return [
                { tag: "order taken offline here", alias: true, m: { kind: "order", orderId: order }, text: "Order L-2E48" },
                { tag: "order", m: { kind: "order", orderId: order, price: 500, note: "x" }, text: "Order #7D0A0C" },
                { tag: "order with a number of the day", m: { kind: "order", orderId: order, dailyNo: 18 }, text: "Order #7D0A0C" },
                { tag: "cancel", m: { kind: "cancel", orderId: order }, text: "Put back · order #7D0A0C cancelled" },
                { tag: "cancel taken offline here", alias: true, m: { kind: "cancel", orderId: order },
                  text: "Put back · order L-2E48 cancelled" },
                { tag: "start", m: { kind: "count", note: "start", delta: 5000 }, text: "Starting quantity" },
                { tag: "count with a note", m: { kind: "count", note: "Inventaire du soir" }, text: "Count correction · Inventaire du soir" },
                { tag: "restock with price and note", m: { kind: "restock", price: 2500, note: "Livraison Benali" },
                  text: "Restock · 2,500 DA · Livraison Benali" },
                { tag: "restock alone", m: { kind: "restock", note: "" }, text: "Restock" },
                { tag: "restock at price 0", m: { kind: "restock", price: 0 }, text: "Restock" },
                { tag: "waste", m: { kind: "waste", note: "Périmé" }, text: "Waste · Périmé" },
                { tag: "unknown kind", m: { kind: "transfer" }, text: "stock.kind.transfer" },
                { tag: "French restock", lang: "fr", m: { kind: "restock", price: 2500 }, text: "Réappro. · 2\u202f500 DA" }
            ]
        }

        function test_moveLabel(data) {
            I18n.setLang(data.lang || "en")
            if (data.alias)
                Prefs.orderAliases = JSON.stringify({ [test.offlineOrder]: { local: test.offlineTemp, at: Date.now() } })
            const page = createTemporaryObject(pageComponent, host)
            compare(TestSystem.plain(page.moveLabel(data.m)), data.text)
        }

        // ---- Loading -----------------------------------------------------------------------

        // The tab opens empty, asks only for the movements, and shows the newest first.
        function test_opens() {
            verify(TestSystem.mock("reset"))
            verify(TestSystem.mock("stock", { stocked: true }))
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            const page = createTemporaryObject(pageComponent, host)
            tryCompare(Stock, "ready", true, 10000)
            wait(200)
            // Nothing is asked while another tab shows.
            compare(test.moveRequests().length, 0)
            verify(TestSystem.mock("delay", { path: "/api/stock/movements", ms: 600 }))
            page.tab = "history"
            const empty = test.find(page, "historyEmpty")
            verify(empty.visible)
            compare(TestSystem.plain(empty.title), "No movements yet")
            verify(!test.find(page, "usageCard").visible)
            tryVerify(() => page.moves.length === 300, 10000)
            verify(!empty.visible)
            compare(test.moveRequests(), [{ limit: "300" }])
            compare(test.usageRequests().length, 0)
            compare(page.usage, [])
            for (let i = 1; i < page.moves.length; ++i)
                verify(page.moves[i - 1].createdAt >= page.moves[i].createdAt)
            compare(test.findAll(page, "moveLabel").length, 300)
            compare(test.toasts, [])
        }

        // Each filter change asks again with the filters of that moment.
        function test_filters() {
            const page = test.openHistory()
            test.settle()
            test.clearLog()
            page.historyIngredient = "ing-cheese"
            tryVerify(() => page.usage.length === 30, 5000)
            tryVerify(() => page.moves.length > 0 && page.moves.every(m => m.name === "Mozzarella"), 5000)
            test.askedWith(test.moveRequests, { limit: "300", ingredient: "ing-cheese" })
            test.askedWith(test.usageRequests, { ingredient: "ing-cheese", days: "30" })
            verify(test.find(page, "usageCard").visible)
            compare(TestSystem.plain(test.find(page, "usageTitle").text), "Daily use · 30 days · Mozzarella")

            // A kind with an ingredient chosen: both again.
            test.settle()
            test.clearLog()
            page.historyKind = "restock"
            tryVerify(() => page.moves.every(m => m.kind === "restock" && m.name === "Mozzarella"), 5000)
            test.askedWith(test.moveRequests, { limit: "300", ingredient: "ing-cheese", kind: "restock" })
            test.askedWith(test.usageRequests, { ingredient: "ing-cheese", days: "30" })

            // All ingredients: the usage goes at once, only the movements are asked for.
            test.settle()
            test.clearLog()
            page.historyIngredient = ""
            compare(page.usage, [])
            verify(!test.find(page, "usageCard").visible)
            tryVerify(() => page.moves.some(m => m.name !== "Mozzarella"), 5000)
            test.settle()
            test.askedWith(test.moveRequests, { limit: "300", kind: "restock" })
            compare(test.usageRequests().length, 0)

            // The kind picker and the combo set the filters.
            const picker = test.find(page, "historyKindPicker")
            picker.picked("waste")
            compare(page.historyKind, "waste")
            const combo = test.find(page, "historyIngredientCombo")
            compare(combo.currentText, "All ingredients")
            compare(combo.count, 9)
            combo.activated(2)
            compare(page.historyIngredient, "ing-cheese")
            compare(combo.currentText, "Mozzarella")
        }

        // A late answer never overwrites a newer choice: for the movements and the usage of another
        // ingredient, and for movements of another kind alone.
        function test_lateAnswers_data() {
            return [
                { tag: "ingredient changed", first: { ing: "ing-flour", kind: "" }, then: { ing: "ing-bread", kind: "" } },
                { tag: "kind changed", first: { ing: "", kind: "restock" }, then: { ing: "", kind: "waste" } },
                { tag: "both changed", first: { ing: "ing-flour", kind: "order" }, then: { ing: "ing-oil", kind: "count" } }
            ]
        }

        function test_lateAnswers(data) {
            const page = test.openHistory()
            verify(TestSystem.mock("delay", { path: "/api/stock/movements", ms: 1200 }))
            verify(TestSystem.mock("delay", { path: "/api/stock/usage", ms: 1200 }))
            test.clearLog()
            page.historyIngredient = data.first.ing
            page.historyKind = data.first.kind
            wait(100)
            page.historyIngredient = data.then.ing
            page.historyKind = data.then.kind
            // Wait until every request has its answer, the slow ones last.
            wait(1800)
            const names = { "ing-bread": "Pain tacos", "ing-oil": "Huile" }
            verify(page.moves.length > 0)
            for (const m of page.moves) {
                if (data.then.ing)
                    compare(m.name, names[data.then.ing])
                if (data.then.kind)
                    compare(m.kind, data.then.kind)
            }
            if (data.then.ing) {
                // Bread is used 12 a day, oil 200 ml: the flour's 900 g never show.
                compare(page.usage.length, 30)
                const used = data.then.ing === "ing-bread" ? 12 : 200
                verify(page.usage.some(u => u.used === used))
                verify(!page.usage.some(u => u.used === 900))
            }
        }

        // A change of the stock reloads the open tab; nothing loads while another tab shows.
        function test_reloads() {
            const page = test.openHistory()
            page.historyIngredient = "ing-harissa"
            tryVerify(() => page.moves.length > 0 && page.moves[0].name === "Harissa", 5000)
            test.clearLog()
            let done = false
            Stock.move("ing-harissa", "restock", 500, "Marché", () => { done = true }, 300)
            tryVerify(() => done, 5000)
            tryVerify(() => page.moves[0].kind === "restock" && page.moves[0].note === "Marché", 5000)
            compare(TestSystem.plain(page.moveLabel(page.moves[0])), "Restock · 300 DA · Marché")
            verify(test.moveRequests().length >= 1)
            verify(test.usageRequests().length >= 1)

            page.tab = "stock"
            test.settle()
            test.clearLog()
            const before = page.moves
            page.historyKind = "waste"
            page.historyIngredient = "ing-oil"
            Stock.refresh()
            const revision = Stock.revision
            tryVerify(() => Stock.revision > revision, 5000)
            test.settle()
            compare(test.moveRequests().length, 0)
            compare(test.usageRequests().length, 0)
            compare(page.moves, before)
            // Back on the tab, one load with the filters of that moment.
            page.tab = "history"
            tryVerify(() => page.moves.length > 0 && page.moves.every(m => m.name === "Huile" && m.kind === "waste"), 5000)
            compare(test.moveRequests(), [{ limit: "300", ingredient: "ing-oil", kind: "waste" }])
        }

        // A failed load for the filters the lists were read with keeps them and says nothing; one for
        // new filters never shows the rows of the old ones: the tab says the movements could not be
        // read. Every history load fails from here on, so a stock poll that lands inside the step (it
        // reloads the tab) changes nothing either.
        function test_failedLoads() {
            const page = test.openHistory()
            page.historyIngredient = "ing-flour"
            tryVerify(() => page.usage.length === 30, 5000)
            tryVerify(() => page.moves.length > 0 && page.moves[0].name === "Farine", 5000)
            test.settle()
            const moves = page.moves
            const usage = page.usage
            verify(TestSystem.mock("fail", { path: "/api/stock/movements", status: 500, message: "Server error, please try again", count: 1000 }))
            verify(TestSystem.mock("fail", { path: "/api/stock/usage", status: 403, message: "You do not have permission to do this", count: 1000 }))
            test.clearLog()
            Stock.refresh()
            tryVerify(() => test.moveRequests().length >= 1 && test.usageRequests().length >= 1, 5000)
            test.settle()
            compare(page.moves, moves)
            compare(page.usage, usage)
            verify(!page.movesUnread)

            test.clearLog()
            page.historyKind = "restock"
            tryVerify(() => test.moveRequests().some(q => q.kind === "restock"), 5000)
            test.settle()
            compare(page.moves, [])
            compare(page.usage, usage) // the same ingredient's use
            verify(page.movesUnread)
            const empty = test.find(page, "historyEmpty")
            compare(TestSystem.plain(empty.title), "The movements could not be read")
            compare(test.toasts, [])
            verify(TestSystem.mock("offline"))
            page.historyIngredient = "ing-oil"
            test.settle()
            compare(page.moves, [])
            compare(page.usage, [])
            verify(page.movesUnread)
            compare(test.toasts, [])
        }

        // The chart of one ingredient: a day per point labelled DD/MM, its use in the ingredient's unit.
        function test_usageChart() {
            const page = test.openHistory()
            page.historyIngredient = "ing-bread"
            tryVerify(() => page.usage.length === 30, 5000)
            const chart = test.find(page, "usageChart")
            compare(chart.count, 30)
            const last = page.usage[29]
            const label = last.day.substring(8, 10) + "/" + last.day.substring(5, 7)
            compare(chart.points[29].label, label)
            compare(chart.points[29].value, last.used)
            compare(TestSystem.plain(chart.points[29].tip), label + " · " + I18n.qty(last.used, "pcs"))
            verify(!chart.anyHl)
            compare(TestSystem.plain(test.find(chart, "maxLabel").text), I18n.qty(chart.maxValue, "pcs"))
            verify(chart.height > 150)
        }

        // A stock put on the server three days ago: the chart starts on that day, not 30 days back.
        function test_usageFromTheStart() {
            verify(TestSystem.mock("reset"))
            verify(TestSystem.mock("stock", { stocked: true }))
            const data = TestSystem.serverState()
            data.stock.trackingSince = Date.now() - 3 * 86400000
            verify(TestSystem.mock("reset", { seed: data }))
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            const page = createTemporaryObject(pageComponent, host)
            tryCompare(Stock, "ready", true, 10000)
            page.tab = "history"
            page.historyIngredient = "ing-bread"
            tryVerify(() => page.usage.length === 30, 5000)
            const chart = test.find(page, "usageChart")
            const first = I18n.ymd(0, Stock.trackingSince)
            compare(chart.count, page.usage.filter(u => u.day >= first).length)
            verify(chart.count >= 3 && chart.count <= 4, "days drawn: " + chart.count)
            compare(chart.points[0].label, first.substring(8, 10) + "/" + first.substring(5, 7))
        }

        // An ingredient removed while chosen: the combo falls back to all ingredients, the card
        // keeps its place with nothing after the " · ", and the chart counts in grams.
        function test_removedIngredient() {
            const page = test.openHistory()
            page.historyIngredient = "ing-bread"
            tryVerify(() => page.usage.length === 30, 5000)
            const combo = test.find(page, "historyIngredientCombo")
            tryCompare(combo, "currentText", "Pain tacos")
            const chart = test.find(page, "usageChart")
            compare(TestSystem.plain(test.find(chart, "maxLabel").text), I18n.qty(chart.maxValue, "pcs"))
            let done = false
            Stock.removeIngredient("ing-bread", () => { done = true })
            tryVerify(() => done, 5000)
            tryVerify(() => !page.byId["ing-bread"], 5000)
            tryCompare(combo, "currentText", "All ingredients")
            compare(page.historyIngredient, "ing-bread")
            verify(test.find(page, "usageCard").visible)
            compare(TestSystem.plain(test.find(page, "usageTitle").text), "Daily use · 30 days")
            compare(TestSystem.plain(test.find(chart, "maxLabel").text), I18n.qty(chart.maxValue, "g"))
        }

        // The combo shows the chosen ingredient again after every poll rebuilds its list.
        function test_comboFollowsPolls() {
            const page = test.openHistory()
            const combo = test.find(page, "historyIngredientCombo")
            combo.activated(4)
            compare(page.historyIngredient, "ing-chicken")
            for (let i = 0; i < 2; ++i) {
                const revision = Stock.revision
                Stock.refresh()
                tryVerify(() => Stock.revision > revision, 5000)
                wait(50)
                compare(combo.currentIndex, 4)
                compare(combo.currentText, "Poulet")
            }
        }

        // ---- Rows --------------------------------------------------------------------------

        function test_change_data() {
            return [
                { tag: "kg taken, English", lang: "en", m: { delta: -1500, unit: "g" }, text: "\u22121.5 kg", adds: false },
                { tag: "kg taken, French", lang: "fr", m: { delta: -1500, unit: "g" }, text: "\u22121,5 kg", adds: false },
                { tag: "kg taken, Arabic", lang: "ar", m: { delta: -1500, unit: "g" }, text: "\u22121,5 kg", adds: false },
                { tag: "pieces added", lang: "en", m: { delta: 250, unit: "pcs" }, text: "+250 pcs", adds: true },
                { tag: "pieces added, French", lang: "fr", m: { delta: 250, unit: "pcs" }, text: "+250 pcs", adds: true },
                { tag: "ml added", lang: "en", m: { delta: 0.5, unit: "ml" }, text: "+0.5 ml", adds: true },
                { tag: "nothing", lang: "en", m: { delta: 0, unit: "g" }, text: "0 g", tone: "neutral" },
                { tag: "nothing, Arabic", lang: "ar", m: { delta: 0, unit: "pcs" }, text: "0 قطعة", tone: "neutral" }
            ]
        }

        function test_change(data) {
            const page = createTemporaryObject(pageComponent, host)
            I18n.setLang(data.lang)
            page.tab = "history"
            const m = { createdAt: "2026-03-04T23:30:00.000Z", name: "Farine", kind: "waste", note: "", delta: data.m.delta, unit: data.m.unit }
            page.moves = [m]
            const change = test.find(page, "moveChange")
            verify(change.visible)
            compare(TestSystem.plain(change.text), data.text)
            compare(change.color, data.tone === "neutral" ? Theme.textSecondary : data.adds ? Theme.success : Theme.danger)
        }

        // A row: date and time in Algeria time, the name or a dash, the text, the change; mirrored in Arabic.
        function test_rowLook() {
            const page = createTemporaryObject(pageComponent, host)
            page.tab = "history"
            page.moves = [{ createdAt: "2026-03-04T23:30:00.000Z", name: "<b>Farine</b>", kind: "restock", note: "<i>x</i>", price: 2500, delta: 6300, unit: "g" },
                          { kind: "waste", delta: -1, unit: "pcs" }]
            const rows = test.findAll(page, "moveRow")
            compare(rows.length, 2)
            compare(TestSystem.plain(test.find(rows[0], "moveDate").text), "05/03/2026 00:30")
            compare(TestSystem.plain(test.find(rows[0], "moveName").text), "<b>Farine</b>")
            compare(test.find(rows[0], "moveName").textFormat, Text.PlainText)
            compare(TestSystem.plain(test.find(rows[0], "moveLabel").text), "Restock · 2,500 DA · <i>x</i>")
            compare(test.find(rows[0], "moveLabel").textFormat, Text.PlainText)
            compare(TestSystem.plain(test.find(rows[1], "moveDate").text), "")
            compare(TestSystem.plain(test.find(rows[1], "moveName").text), "\u2014")
            compare(rows[0].width, page.pageW)
            const date = test.find(rows[0], "moveDate")
            const change = test.find(rows[0], "moveChange")
            verify(date.x < change.x)
            I18n.setLang("ar")
            verify(date.x > change.x)
        }

        // 300 rows arriving while the tab shows build without the page's layout running in a loop.
        function test_manyRows() {
            failOnWarning(/polish\(\) loop/)
            const page = test.openHistory()
            page.historyIngredient = "ing-flour"
            tryVerify(() => page.moves.length > 0 && page.moves[0].name === "Farine", 5000)
            page.historyIngredient = ""
            tryVerify(() => page.moves.length === 300, 5000)
            wait(100)
            const card = test.find(page, "movesCard")
            verify(card.height > 300 * 30)
            compare(test.findAll(page, "moveRow").length, 300)
        }

        // ---- Screenshots -------------------------------------------------------------------

        // Not a check: with ZANVO_SHOT_DIR set, saves the tab with all ingredients, with one
        // ingredient and its chart (a bar hovered at each end) and filtered by kind, in Arabic and
        // English, light and dark, at the smallest window and a large one.
        function test_shots_data() {
            const rows = []
            for (const lang of ["ar", "en"]) {
                for (const theme of ["light", "dark"])
                    rows.push({ tag: lang + "-" + theme, lang: lang, theme: theme })
            }
            return rows
        }

        function test_shots(data) {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            Prefs.orderAliases = JSON.stringify({ [test.offlineOrder]: { local: test.offlineTemp, at: Date.now() } })
            Theme.mode = data.theme
            I18n.setLang(data.lang)
            const page = test.openHistory()
            const name = "stock-history-" + data.lang + "-" + data.theme
            for (const size of [{ w: 900, h: 596, name: "small" }, { w: 1400, h: 900, name: "large" }]) {
                host.width = size.w
                host.height = size.h
                page.historyIngredient = ""
                page.historyKind = ""
                tryVerify(() => page.moves.some(m => m.name !== page.moves[0].name), 5000)
                wait(300)
                grabImage(host).save(TestSystem.shotPath(name + "-all-" + size.name))
                page.historyIngredient = "ing-flour"
                tryVerify(() => page.usage.length === 30, 5000)
                tryVerify(() => page.moves.every(m => m.name === "Farine"), 5000)
                const chart = test.find(page, "usageChart")
                for (const end of [0, 29]) {
                    chart.hovered = end
                    wait(200)
                    grabImage(host).save(TestSystem.shotPath(name + "-flour-hover" + end + "-" + size.name))
                }
                chart.hovered = -1
                page.historyKind = "restock"
                tryVerify(() => page.moves.every(m => m.kind === "restock"), 5000)
                wait(200)
                grabImage(host).save(TestSystem.shotPath(name + "-restock-" + size.name))
            }
            host.width = 1200
            host.height = 800
        }
    }
}
