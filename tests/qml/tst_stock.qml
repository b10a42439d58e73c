import QtQuick
import QtTest
import Zanvo

// The stock model against stand-ins of the session and of the older stock's reader: the test
// answers every request itself and drives the timers by hand.
TestCase {
    id: test

    name: "Stock"

    QtObject {
        id: fakeOutbox

        signal done(string id, string kind, var data)
    }

    QtObject {
        id: fakeSession

        property bool loggedIn: false
        property string role: ""
        property var permissions: []
        property string storeId: ""
        readonly property QtObject outbox: fakeOutbox
        property var requests: []
        property int keys: 0

        function request(method, path, body, callback, key) {
            requests.push({ method: method, path: path, body: body, callback: callback, key: key })
        }

        function newRequestKey() {
            return "key-" + (++keys)
        }
    }

    QtObject {
        id: fakeLegacy

        property var payload: ({})
        property var marked: []

        function read(storeId) {
            return payload
        }

        function markImported(storeId) {
            marked.push(storeId)
            return true
        }
    }

    SignalSpy {
        id: alerts

        target: Stock
        signalName: "stockAlert"
    }

    SignalSpy {
        id: importedSpy

        target: Stock
        signalName: "imported"
    }

    function summary(statuses) {
        return { ingredients: statuses.map((status, i) => ({ id: "i" + i, name: "Item " + i, unit: "g",
                                                             quantity: 1, minQuantity: 0, status: status })) }
    }

    // Answers the oldest open request.
    function answer(res) {
        verify(fakeSession.requests.length > 0, "a request is open")
        const req = fakeSession.requests.shift()
        req.callback(Object.assign({ ok: true, status: 200, error: "", cached: false }, res))
        return req
    }

    function poll(statuses, extra) {
        Stock.refresh()
        const req = answer(Object.assign({ data: summary(statuses) }, extra || {}))
        compare(req.method, "GET")
        compare(req.path, "/api/stock")
    }

    function signIn(role, permissions) {
        fakeSession.storeId = "store-1"
        fakeSession.role = role
        fakeSession.permissions = permissions || []
        fakeSession.loggedIn = true
    }

    function init() {
        fakeSession.loggedIn = false
        fakeSession.role = ""
        fakeSession.permissions = []
        fakeSession.storeId = ""
        Stock.session = fakeSession
        Stock.legacy = fakeLegacy
        fakeSession.requests = []
        fakeLegacy.payload = ({})
        fakeLegacy.marked = []
        alerts.clear()
        importedSpy.clear()
    }

    function cleanupTestCase() {
        Stock.session = null
        Stock.legacy = null
    }

    function test_running_data() {
        return [
            { tag: "owner", role: "owner", permissions: [], running: true },
            { tag: "stock.view", role: "manager", permissions: ["stock.view"], running: true },
            { tag: "cashier without the key", role: "cashier", permissions: [], running: false },
            { tag: "other keys", role: "cashier", permissions: ["pos", "stock.manage"], running: false }
        ]
    }

    function test_running(data) {
        signIn(data.role, data.permissions)
        compare(Stock.running, data.running)
        compare(Stock.poll.running, data.running)
        // Starting asks for the stock once.
        compare(fakeSession.requests.length, data.running ? 1 : 0)
        Stock.legacy = null
        verify(!Stock.running)
    }

    // Each row: the statuses of successive live polls, and the alerts expected at the last one.
    function test_alerts_data() {
        return [
            { tag: "first summary after a clear", polls: [["low", "out"]], expected: [] },
            { tag: "low to out", polls: [["low"], ["out"]], expected: [["Item 0", "out"]] },
            { tag: "ok to out", polls: [["ok", "ok"], ["ok", "out"]], expected: [["Item 1", "out"]] },
            { tag: "ok to low, twice in order", polls: [["ok", "ok"], ["low", "low"]],
              expected: [["Item 0", "low"], ["Item 1", "low"]] },
            { tag: "out to low", polls: [["out"], ["low"]], expected: [] },
            { tag: "out, low, out again", polls: [["out"], ["low"], ["out"]], expected: [["Item 0", "out"]] },
            { tag: "unknown status", polls: [["ok", "weird"], ["weird", "out"]], expected: [] },
            { tag: "new ingredient", polls: [["ok"], ["ok", "out"]], expected: [] }
        ]
    }

    function test_alerts(data) {
        signIn("owner")
        answer({ data: summary(["ok"]) }) // the start's refresh; owner with a stock, no import
        Stock.clear()
        for (const statuses of data.polls) {
            alerts.clear()
            poll(statuses)
        }
        compare(alerts.count, data.expected.length)
        for (let i = 0; i < data.expected.length; ++i)
            compare(Array.from(alerts.signalArguments[i]), data.expected[i])
    }

    function test_ownWritesNeverAlert() {
        signIn("owner")
        answer({ data: summary(["ok", "ok"]) })
        let called = null
        Stock.move("i0", "waste", 5, "", res => called = res)
        const req = answer({ data: summary(["out", "low"]) })
        verify(called.ok)
        compare(Stock.items[0].status, "out")
        compare(req.path, "/api/stock/ingredients/i0/movements")
        poll(["out", "low"])
        compare(alerts.count, 0)
    }

    function test_cachedSummary() {
        signIn("owner")
        answer({ data: summary(["ok"]), cached: true })
        verify(Stock.ready)
        compare(Stock.items.length, 1)
        verify(!Stock.importChecked)
        poll(["out"], { cached: true })
        compare(alerts.count, 0)
        poll(["out"])
        verify(Stock.importChecked)
    }

    function test_applyIgnoresWhatIsNotASummary() {
        signIn("owner")
        answer({ data: { ingredients: [], recipes: { "item:A": [] }, trackingSince: 42 } })
        compare(Stock.trackingSince, 42)
        const revision = Stock.revision
        Stock.apply({ recipes: {} }, true)
        Stock.apply(undefined, true)
        compare(Stock.revision, revision)
        Stock.apply({ ingredients: [] }, true)
        compare(Stock.trackingSince, 0)
        compare(Stock.recipeMap, ({}))
        compare(Stock.revision, revision + 1)
    }

    function test_outboxBurst() {
        signIn("owner")
        answer({ data: summary(["ok"]) })
        compare(Stock.refreshSoon.interval, 1500)
        verify(!Stock.refreshSoon.repeat)
        for (let i = 0; i < 3; ++i) {
            fakeOutbox.done("c" + i, "statusChange", {})
            verify(Stock.refreshSoon.running)
        }
        // Each done restarted the one timer; its single tick is the one refresh.
        compare(fakeSession.requests.length, 0)
        Stock.refreshSoon.stop()
        Stock.refreshSoon.triggered()
        compare(fakeSession.requests.length, 1)
        compare(fakeSession.requests[0].path, "/api/stock")

        fakeSession.requests = []
        fakeSession.role = "cashier"
        verify(!Stock.running)
        fakeOutbox.done("c4", "statusChange", {})
        verify(!Stock.refreshSoon.running)
        Stock.refresh()
        compare(fakeSession.requests.length, 0)
    }

    function test_pollTimer() {
        signIn("owner")
        compare(Stock.poll.interval, 30000)
        verify(Stock.poll.repeat)
        answer({ data: summary(["ok"]) })
        Stock.poll.triggered()
        compare(fakeSession.requests.length, 1)
    }

    function test_storeChangeClears() {
        signIn("owner")
        answer({ data: summary(["low"]) })
        verify(Stock.ready)
        fakeSession.storeId = "store-2"
        verify(!Stock.ready)
        compare(Stock.items, [])
        compare(fakeSession.requests.length, 1) // asks again for the new store
        fakeSession.loggedIn = false
        verify(!Stock.running)
        verify(!Stock.poll.running)
    }

    function test_requests_data() {
        const lines = [{ ingredientId: "i0", quantity: 3 }]
        return [
            { tag: "add", call: () => Stock.addIngredient({ name: "A" }), method: "POST",
              path: "/api/stock/ingredients", body: { name: "A" } },
            { tag: "update", call: () => Stock.updateIngredient("i0", { name: "B" }), method: "PUT",
              path: "/api/stock/ingredients/i0", body: { name: "B" } },
            { tag: "remove, id encoded", call: () => Stock.removeIngredient("../../store/menu/x?y"), method: "DELETE",
              path: "/api/stock/ingredients/..%2F..%2Fstore%2Fmenu%2Fx%3Fy", body: null },
            { tag: "move with price 0", call: () => Stock.move("i0", "restock", 10, "n", null, 0), method: "POST",
              path: "/api/stock/ingredients/i0/movements", body: { kind: "restock", quantity: 10, note: "n", price: 0 } },
            { tag: "move with price null", call: () => Stock.move("i0", "waste", 2, "", null, null), method: "POST",
              path: "/api/stock/ingredients/i0/movements", body: { kind: "waste", quantity: 2, note: "" } },
            { tag: "move without price", call: () => Stock.move("i0", "count", 0, ""), method: "POST",
              path: "/api/stock/ingredients/i0/movements", body: { kind: "count", quantity: 0, note: "" } },
            { tag: "restock", call: () => Stock.restock(lines, "x"), method: "POST",
              path: "/api/stock/restock", body: { lines: lines, note: "x" } },
            { tag: "recipe", call: () => Stock.setRecipe("item:A", lines), method: "PUT",
              path: "/api/stock/recipes", body: { key: "item:A", lines: lines } },
            { tag: "movements, all", call: () => Stock.loadMovements("", "", 300, () => {}), method: "GET",
              path: "/api/stock/movements?limit=300", body: null },
            { tag: "movements, one ingredient", call: () => Stock.loadMovements("a b", "", 300, () => {}),
              method: "GET", path: "/api/stock/movements?limit=300&ingredient=a%20b", body: null },
            { tag: "movements, ingredient and kind", call: () => Stock.loadMovements("i0", "waste", 50, () => {}),
              method: "GET", path: "/api/stock/movements?limit=50&ingredient=i0&kind=waste", body: null },
            { tag: "usage", call: () => Stock.loadUsage("i0", 30, () => {}), method: "GET",
              path: "/api/stock/usage?ingredient=i0&days=30", body: null }
        ]
    }

    function test_requests(data) {
        data.call()
        compare(fakeSession.requests.length, 1)
        const req = fakeSession.requests[0]
        compare(req.method, data.method)
        compare(req.path, data.path)
        compare(req.body === undefined ? null : req.body, data.body)
        // Every write is safe to repeat: it carries a key of its own; reads carry none.
        if (data.method === "GET")
            verify(!req.key)
        else
            compare(req.key, "key-" + fakeSession.keys)
    }

    Component {
        id: saveKeyComponent

        SaveKey {}
    }

    // A form's key: the same for every try of the same save, new for a changed save or a new opening.
    function test_saveKey() {
        const form = createTemporaryObject(saveKeyComponent, test)
        const lines = [{ ingredientId: "i0", quantity: 2000 }]
        Stock.restock(lines, "", null, form)
        Stock.restock(lines, "", null, form)
        compare(fakeSession.requests.length, 2)
        const first = fakeSession.requests[0].key
        verify(first !== "")
        compare(fakeSession.requests[1].key, first)
        Stock.restock([{ ingredientId: "i0", quantity: 3000 }], "", null, form)
        const changed = fakeSession.requests[2].key
        verify(changed !== first)
        Stock.move("i0", "waste", 2, "", null, null, form)
        verify(fakeSession.requests[3].key !== changed)
        Stock.move("i0", "waste", 2, "", null, null, form)
        compare(fakeSession.requests[4].key, fakeSession.requests[3].key)
        form.reset()
        Stock.move("i0", "waste", 2, "", null, null, form)
        verify(fakeSession.requests[5].key !== fakeSession.requests[4].key)
    }

    function test_writeAppliesBeforeDone() {
        let seen = null
        Stock.write("POST", "/api/stock/import", { ingredients: [] }, res => seen = Stock.items.length)
        answer({ data: summary(["ok", "ok"]) })
        compare(seen, 2)
        let failed = null
        Stock.removeIngredient("i0", res => failed = res)
        answer({ ok: false, status: 404, error: "Ingredient not found", data: { message: "Ingredient not found" } })
        compare(failed.error, "Ingredient not found")
        compare(Stock.items.length, 2)
    }

    function test_loaders_data() {
        return [
            { tag: "list", res: { data: [{ day: "2026-01-01", used: 2 }] }, expected: [{ day: "2026-01-01", used: 2 }] },
            { tag: "no body", res: { data: undefined }, expected: [] },
            { tag: "failure", res: { ok: false, status: 0, data: undefined }, expected: null }
        ]
    }

    function test_loaders(data) {
        for (const load of [done => Stock.loadMovements("", "", 300, done), done => Stock.loadUsage("i0", 30, done)]) {
            let got = "never"
            load(list => got = list)
            answer(data.res)
            compare(got, data.expected)
        }
    }

    function test_recipeCost_data() {
        return [
            { tag: "no lines", key: "item:Empty", expected: -1 },
            { tag: "missing key", key: "item:None", expected: -1 },
            { tag: "ingredient gone", key: "item:Gone", expected: -1 },
            { tag: "cost 0", key: "item:Free", expected: -1 },
            { tag: "plain sum", key: "item:Tacos", expected: 200 * 0.35 + 1.5 * 20 }
        ]
    }

    function test_recipeCost(data) {
        Stock.apply({
            ingredients: [{ id: "a", cost: 0.35 }, { id: "b", cost: 20 }, { id: "z", cost: 0 }],
            recipes: {
                "item:Empty": [],
                "item:Gone": [{ ingredientId: "a", quantity: 1 }, { ingredientId: "x", quantity: 1 }],
                "item:Free": [{ ingredientId: "z", quantity: 1 }],
                "item:Tacos": [{ ingredientId: "a", quantity: 200 }, { ingredientId: "b", quantity: 1.5 }]
            }
        }, false)
        compare(Stock.recipeCost(data.key), data.expected)
        compare(Stock.priceFactor("g"), 1000)
        compare(Stock.priceFactor("ml"), 1000)
        compare(Stock.priceFactor("pcs"), 1)
    }

    // Which answers to the import request rename the older stock, apply and report.
    function test_import_data() {
        return [
            { tag: "taken", res: { data: summary(["ok", "ok"]) }, marked: 1, toast: 1, items: 2 },
            { tag: "already has a stock", res: { ok: false, status: 409, data: {} }, marked: 1, toast: 0, items: 0 },
            { tag: "server error", res: { ok: false, status: 503, data: {} }, marked: 0, toast: 0, items: 0 },
            { tag: "no answer", res: { ok: false, status: 0 }, marked: 0, toast: 0, items: 0 }
        ]
    }

    function test_import(data) {
        fakeLegacy.payload = { ingredients: [{ id: "1" }, { id: "2" }, { id: "3" }], recipes: [] }
        signIn("owner")
        answer({ data: summary([]) })
        verify(Stock.importChecked)
        compare(fakeSession.requests.length, 1)
        const req = answer(data.res)
        compare(req.path, "/api/stock/import")
        compare(req.body, fakeLegacy.payload)
        compare(fakeLegacy.marked.length, data.marked)
        compare(importedSpy.count, data.toast)
        if (data.toast)
            compare(importedSpy.signalArguments[0][0], 3)
        compare(Stock.items.length, data.items)
        compare(alerts.count, 0)
        // Considered once per clear.
        poll([])
        compare(fakeSession.requests.length, 0)
    }

    function test_importOnlyForTheOwnerOfAnEmptyStock_data() {
        return [
            { tag: "staff", role: "manager", permissions: ["stock.view", "stock.manage"], statuses: [] },
            { tag: "owner with a stock", role: "owner", permissions: [], statuses: ["ok"] },
            { tag: "nothing on this PC", role: "owner", permissions: [], statuses: [], empty: true }
        ]
    }

    function test_importOnlyForTheOwnerOfAnEmptyStock(data) {
        fakeLegacy.payload = data.empty ? ({}) : { ingredients: [{ id: "1" }], recipes: [] }
        signIn(data.role, data.permissions)
        answer({ data: summary(data.statuses) })
        verify(Stock.importChecked)
        compare(fakeSession.requests.length, 0)
    }
}
