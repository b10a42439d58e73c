pragma Singleton
import QtQuick

// The store's stock as the server last sent it: ingredients, recipes and the moment from which
// orders count. It reloads every 30 s and shortly after the offline queue delivered changes,
// raises an alert when an ingredient gets worse through something other than its own writes, runs
// the one-time import of the stock older versions kept on this PC, and offers one function per
// stock operation of the server. Every write answers with the whole new stock, applied here.
//
// This singleton does not import its own module (two singletons of a module that both import it
// form a cycle): the main window hands in Session and StockLegacy through `session` and `legacy`.
QtObject {
    id: root

    property var session: null
    property var legacy: null

    property bool ready: false
    property real trackingSince: 0
    property var items: []
    property var recipeMap: ({})
    property int revision: 0
    property var statuses: ({})
    property bool importChecked: false

    readonly property bool running: {
        const s = root.session
        if (!s || !root.legacy || !s.loggedIn)
            return false
        if (s.role === "owner")
            return true
        const list = s.permissions ? Array.from(s.permissions) : []
        return list.indexOf("stock.view") >= 0
    }
    readonly property string storeId: root.session && root.session.storeId ? String(root.session.storeId) : ""
    readonly property var rank: ({ "ok": 0, "low": 1, "out": 2 })

    signal stockAlert(string name, string status)
    signal imported(int count, int skipped)

    onRunningChanged: {
        if (root.running)
            root.refresh()
        else
            root.clear()
    }

    onStoreIdChanged: {
        root.clear()
        if (root.running)
            root.refresh()
    }

    readonly property Timer poll: Timer {
        interval: 30000
        repeat: true
        running: root.running
        onTriggered: root.refresh()
    }

    readonly property Timer refreshSoon: Timer {
        interval: 1500
        repeat: false
        onTriggered: root.refresh()
    }

    readonly property Connections outboxEvents: Connections {
        target: root.session ? root.session.outbox : null
        ignoreUnknownSignals: true

        function onDone(id, kind, data) {
            if (root.running)
                root.refreshSoon.restart()
        }
    }

    function clear() {
        root.ready = false
        root.trackingSince = 0
        root.items = []
        root.recipeMap = ({})
        root.statuses = ({})
        root.importChecked = false
        root.revision++
    }

    function apply(data, fromPoll) {
        if (!data || !Array.isArray(data.ingredients))
            return
        const next = {}
        for (const item of data.ingredients) {
            if (!item)
                continue
            next[item.id] = item.status
            if (fromPoll && root.ready && root.statuses.hasOwnProperty(item.id)) {
                const before = root.rank[root.statuses[item.id]]
                const after = root.rank[item.status]
                if (before !== undefined && after !== undefined && after > before)
                    root.stockAlert(String(item.name === undefined ? "" : item.name), item.status)
            }
        }
        root.statuses = next
        root.items = data.ingredients
        root.recipeMap = data.recipes && typeof data.recipes === "object" ? data.recipes : ({})
        root.trackingSince = Number(data.trackingSince) || 0
        root.ready = true
        root.revision++
    }

    function refresh() {
        if (!root.running)
            return
        root.session.request("GET", "/api/stock", null, res => {
            if (!res.ok)
                return
            const live = !res.cached
            root.apply(res.data, live)
            if (live && !root.importChecked) {
                root.importChecked = true
                if (root.items.length === 0 && root.session && root.session.role === "owner")
                    root.importFromPc()
            }
        })
    }

    function importFromPc() {
        if (!root.session || !root.legacy)
            return
        const storeId = root.storeId
        const report = root.legacy.readImport(storeId)
        const local = report ? report.payload : null
        if (!local || !Array.isArray(local.ingredients) || local.ingredients.length === 0)
            return
        const count = local.ingredients.length
        const skipped = Number(report.skipped) || 0
        root.session.request("POST", "/api/stock/import", local, res => {
            if (res.ok) {
                root.legacy.markImported(storeId)
                root.apply(res.data, false)
                root.imported(count, skipped)
            } else if (res.status === 409) {
                root.legacy.markImported(storeId)
            }
        })
    }

    // Every write is safe to repeat: it carries an idempotency key, and the store records a key
    // once. A form passes its `SaveKey`, which gives every try of the same save the same key, so a
    // save pressed again after a lost answer is not recorded twice; a write without one gets a key
    // of its own (the network stack may still send it twice).
    function write(method, path, body, done, saveKey) {
        const key = saveKey ? saveKey.take(method, path, body) : root.session.newRequestKey()
        root.session.request(method, path, body, res => {
            if (res.ok)
                root.apply(res.data, false)
            if (done)
                done(res)
        }, key)
    }

    // Ids from answers stand in paths and queries encoded, so no id can reach another path.
    function ingredientPath(id) {
        return "/api/stock/ingredients/" + encodeURIComponent(id)
    }

    function addIngredient(data, done, saveKey) {
        root.write("POST", "/api/stock/ingredients", data, done, saveKey)
    }

    function updateIngredient(id, data, done, saveKey) {
        root.write("PUT", root.ingredientPath(id), data, done, saveKey)
    }

    function removeIngredient(id, done, saveKey) {
        root.write("DELETE", root.ingredientPath(id), null, done, saveKey)
    }

    function move(id, kind, quantity, note, done, price, saveKey) {
        const body = { "kind": kind, "quantity": quantity, "note": note }
        if (price !== undefined && price !== null)
            body.price = price
        root.write("POST", root.ingredientPath(id) + "/movements", body, done, saveKey)
    }

    function restock(lines, note, done, saveKey) {
        root.write("POST", "/api/stock/restock", { "lines": lines, "note": note }, done, saveKey)
    }

    function setRecipe(key, lines, done, saveKey) {
        root.write("PUT", "/api/stock/recipes", { "key": key, "lines": lines }, done, saveKey)
    }

    function load(path, done) {
        root.session.request("GET", path, null, res => {
            if (!res.ok)
                done(null)
            else
                done(res.data === undefined || res.data === null || res.data === "" ? [] : res.data)
        })
    }

    function loadMovements(ingredientId, kind, limit, done) {
        let query = "?limit=" + limit
        if (ingredientId)
            query += "&ingredient=" + encodeURIComponent(ingredientId)
        if (kind)
            query += "&kind=" + kind
        root.load("/api/stock/movements" + query, done)
    }

    function loadUsage(ingredientId, days, done) {
        root.load("/api/stock/usage?ingredient=" + encodeURIComponent(ingredientId) + "&days=" + days, done)
    }

    // What an ingredient's stock holds as the shopping list and the delivery receipt say it: never
    // below nothing, though orders may have taken more than was recorded.
    function have(item) {
        return Math.max(0, Number(item ? item.quantity : 0) || 0)
    }

    function priceFactor(unit) {
        return unit === "pcs" ? 1 : 1000
    }

    function recipeCost(key) {
        const lines = root.recipeMap[key]
        if (!Array.isArray(lines) || lines.length === 0)
            return -1
        let sum = 0
        for (const line of lines) {
            const item = root.items.find(entry => entry && entry.id === line.ingredientId)
            if (!item || !(Number(item.cost) > 0))
                return -1
            sum += Number(line.quantity) * Number(item.cost)
        }
        return sum
    }
}
