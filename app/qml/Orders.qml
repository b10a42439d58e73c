pragma Singleton
import QtQuick
import Zanvo

// The store's live orders for every screen of this PC: polls the server's active orders every 5 s
// while an account that sees orders is signed in, lays the changes waiting in the offline queue over
// the last answer, chimes for new orders, and names orders and queued changes.
//
// This is the one UI singleton that imports its own module (to reach Session and Desktop); it names
// neither Theme nor Access, which would close a type-resolution cycle.
QtObject {
    id: root

    // Model state

    property var serverActive: []      // the last list the server answered, in its order
    property bool loaded: false        // a poll has answered successfully since running began
    property bool inFlight: false      // a poll is under way; a second one never starts meanwhile
    property var seenIds: ({})         // every id a successful answer listed since running began
    property var waitingIds: ({})      // ids that waited for their phone call in the last answer
    property var ownIds: ({})          // server ids of the counter orders this PC sent
    property var ownConfirmed: ({})    // ids confirmed by phone on this PC
    property var recalled: ({})        // id -> { order, at }: taken back from "Completed" by an undo
    property int kitchenViews: 0       // kitchen displays open on this PC
    property int kitchenOnlyViews: 0   // of those, standalone screens of kitchen-only accounts

    // A recalled copy is shown this long at most once polls answer again.
    readonly property int recallMs: 15000

    // Server id -> { local: temporary id, at: ms }: numbers of orders made offline on this PC, in the
    // order they were remembered. Follows the preference, which only rememberAlias writes.
    readonly property var aliases: root.parseAliases(Prefs.orderAliases)

    // createdAt text -> milliseconds, so each answer parses only the times it has not seen; the
    // empty key holds the count. Filled in place, never replaced (the live list's binding reads it).
    readonly property var parsedTimes: ({ "": 0 })

    // Bumped whenever the model stops, so an answer to a poll of an earlier run is ignored.
    property int runSerial: 0

    // Numbers the polls as they start, so an answer can tell what it may already be too old for.
    property int pollSerial: 0

    // Order id -> { order, serial }: records the store answered to a change made here, newer than
    // any poll answer of a poll that started at or before `serial` (the poll under way then).
    // Such an older answer shows these records instead of its own; a later poll supersedes them.
    property var known: ({})

    // The last list taken, its records as the server gave them, with the tag the session gave it
    // and the queue it was taken over: an identical next answer over the same queue changes nothing.
    property var lastAnswer: null
    property real lastTag: 0
    property var queueAtAnswer: null

    // Read-only views, worked out again whenever an input changes

    readonly property var outbox: Session.outbox
    readonly property var permissions: Session.permissions
    readonly property bool running: Session.state === Session.LoggedIn
        && (Session.role === "owner" || root.permissions.length === 0
            || root.permissions.indexOf("orders") >= 0 || root.permissions.indexOf("kitchen") >= 0)

    // The queue as one list, read once per change of the outbox (each read of `pending` copies it).
    readonly property var queue: root.outbox ? root.outbox.pending : []

    readonly property var statusOverrides: root.statusOverridesOf(root.queue)
    readonly property var parkedSteps: root.parkedStepsOf(root.queue)
    readonly property var menuOverrides: root.menuOverridesOf(root.queue)
    readonly property var pendingOpen: root.pendingOpenOf(root.queue)
    readonly property var localOrders: root.localOrdersOf(root.queue, root.statusOverrides)

    readonly property var active: root.merge(root.serverActive, root.localOrders, root.recalled, root.statusOverrides,
                                             root.parkedSteps)

    readonly property int pendingCount: {
        const list = root.active
        let count = 0
        for (let i = 0; i < list.length; ++i) {
            if (list[i].status === "Pending")
                ++count
        }
        return count
    }

    readonly property Timer timer: Timer {
        interval: 5000
        repeat: true
        running: root.running
        onTriggered: root.refresh()
    }

    readonly property Timer refreshSoon: Timer {
        interval: 800
        onTriggered: root.refresh()
    }

    onRunningChanged: {
        if (root.running) {
            root.refresh()
            return
        }
        root.runSerial += 1
        root.serverActive = []
        root.loaded = false
        root.seenIds = ({})
        root.recalled = ({})
        root.known = ({})
        root.lastAnswer = null
        root.lastTag = 0
        root.queueAtAnswer = null
        root.waitingIds = ({})
        root.ownConfirmed = ({})
        root.inFlight = false
    }

    Component.onCompleted: {
        if (root.running)
            root.refresh()
    }

    // Own keys only: an id such as "constructor" must not reach the object's prototype.
    function has(map, key) {
        return ({}).hasOwnProperty.call(map, key)
    }

    // Reading rules of an order record

    function sourceOf(order) {
        return order && order.source ? String(order.source) : "online"
    }

    function needsConfirm(order) {
        return !!order && root.sourceOf(order) === "online" && order.status === "Pending" && !order.confirmedAt
    }

    function startTime(order) {
        if (!order)
            return NaN
        if (root.sourceOf(order) === "online" && order.confirmedAt)
            return Date.parse(String(order.confirmedAt))
        return order.createdAt ? Date.parse(String(order.createdAt)) : NaN
    }

    // The poll

    function refresh() {
        if (!root.running || root.inFlight)
            return
        root.inFlight = true
        const serial = root.runSerial
        const started = ++root.pollSerial
        Session.poll("/api/orders", root.lastTag, function (result) {
            if (serial !== root.runSerial)
                return
            root.inFlight = false
            root.take(result, started)
        })
    }

    // Takes one poll answer: the new list, what it tells of new and confirmed orders, one chime at most.
    // Runs on every answer over the whole list: indexed loops (a for-of loop costs the engine about
    // 300 times as much per element), and the maps are copied only on a change.
    function take(result, started) {
        if (!result || !result.ok)
            return
        // The very list taken last: nothing to do unless something laid over it may have changed.
        const same = result.same === true && root.lastAnswer !== null
        if (same && root.queue === root.queueAtAnswer && Object.keys(root.known).length === 0
                && Object.keys(root.recalled).length === 0)
            return
        // Anything but a list (a proxy's page, a cut text, null) is no answer: the last list stays.
        const data = same ? root.lastAnswer : result.data
        if (!Array.isArray(data))
            return
        let list = data
        for (let i = 0; i < list.length; ++i) {
            if (!root.isRecord(list[i])) {
                list = root.readable(list)
                break
            }
        }
        root.lastAnswer = list
        root.lastTag = typeof result.tag === "number" ? result.tag : 0
        root.queueAtAnswer = root.queue
        list = root.withKnown(root.withoutOwnInFlight(list, root.queue), started === undefined ? Infinity : started)
        const wasLoaded = root.loaded
        const seen = root.seenIds
        const waiting = root.waitingIds
        const sentHere = root.ownIds
        const confirmedHere = root.ownConfirmed
        const standaloneKitchen = root.kitchenOnlyViews > 0
        const own = ({}).hasOwnProperty
        const nextWaiting = {}
        let unseen = null
        let fresh = false
        let confirmedElsewhere = false
        for (let i = 0; i < list.length; ++i) {
            const order = list[i]
            if (!order)
                continue
            const id = order._id
            const waits = root.needsConfirm(order)
            if (waits)
                nextWaiting[id] = true
            else if (wasLoaded && own.call(waiting, id) && !own.call(confirmedHere, id) && order.status !== "Cancelled")
                confirmedElsewhere = true
            const isNew = !own.call(seen, id)
            if (order.status === "Pending" && wasLoaded && isNew && !own.call(sentHere, id) && !(standaloneKitchen && waits))
                fresh = true
            if (isNew && id !== undefined && id !== null)
                (unseen || (unseen = [])).push(id)
        }
        root.waitingIds = nextWaiting
        if (unseen !== null) {
            const nextSeen = Object.assign({}, seen)
            for (let i = 0; i < unseen.length; ++i)
                nextSeen[unseen[i]] = true
            root.seenIds = nextSeen
        }
        const recalledIds = Object.keys(root.recalled)
        if (recalledIds.length > 0) {
            const listed = {}
            for (let i = 0; i < list.length; ++i) {
                if (list[i])
                    listed[list[i]._id] = true
            }
            const now = Date.now()
            const kept = {}
            for (let i = 0; i < recalledIds.length; ++i) {
                const id = recalledIds[i]
                const entry = root.recalled[id]
                if (!own.call(listed, id) && now - entry.at <= root.recallMs)
                    kept[id] = entry
            }
            if (Object.keys(kept).length !== recalledIds.length)
                root.recalled = kept
        }
        root.serverActive = list
        if (Prefs.sound && (fresh || (root.kitchenViews > 0 && confirmedElsewhere)))
            Desktop.chime()
        root.loaded = true
    }

    // An order record as every reader takes it: an object with an id as text and a status this
    // program knows. Anything else in an answer (a null, a bare value, a number for an id, a status
    // of another kind) is left out: a card made of defaults would show an order nobody placed.
    function isRecord(order) {
        if (order === null || typeof order !== "object" || Array.isArray(order))
            return false
        const id = order._id
        return typeof id === "string" && id !== "" && root.has(root.statuses, order.status)
    }

    readonly property var statuses: ({ "Pending": true, "Preparing": true, "Ready": true, "Completed": true,
                                       "Cancelled": true })

    // What the log last said of the records an answer left out, so a record that stays wrong is
    // reported once, not at every poll.
    property string leftOutText: ""

    // The records of `list` that every reader can take; the others are logged.
    function readable(list) {
        const kept = []
        const left = []
        for (let i = 0; i < list.length; ++i) {
            if (root.isRecord(list[i]))
                kept.push(list[i])
            else
                left.push(root.recordText(list[i]))
        }
        const text = left.join(", ")
        if (text !== root.leftOutText) {
            root.leftOutText = text
            if (text !== "")
                console.warn("Orders: left out " + left.length + " unreadable order record(s): " + text)
        }
        return kept
    }

    // A short description of a record for the log: its id and status as they came.
    function recordText(order) {
        if (order === null || typeof order !== "object" || Array.isArray(order))
            return order === null ? "null" : typeof order
        let text = ""
        try {
            text = JSON.stringify({ _id: order._id, status: order.status })
        } catch (e) {
            text = "{}"
        }
        return text.length > 120 ? text.slice(0, 120) + "…" : text
    }

    // The answer of a poll that started at `started`, with the records learnt from changes since
    // laid over it; records a newer poll has seen are forgotten.
    function withKnown(list, started) {
        const ids = Object.keys(root.known)
        if (ids.length === 0)
            return list
        const keep = {}
        const over = {}
        let kept = 0
        for (let i = 0; i < ids.length; ++i) {
            const entry = root.known[ids[i]]
            if (entry.serial >= started) {
                keep[ids[i]] = entry
                over[ids[i]] = entry.order
                ++kept
            }
        }
        if (kept !== ids.length)
            root.known = keep
        if (kept === 0)
            return list
        const out = []
        const own = ({}).hasOwnProperty
        for (let i = 0; i < list.length; ++i) {
            const id = String(list[i]._id)
            if (own.call(over, id)) {
                out.push(over[id])
                delete over[id]
            } else {
                out.push(list[i])
            }
        }
        const rest = Object.keys(over)
        for (let i = 0; i < rest.length; ++i)
            out.push(over[rest[i]])
        return out
    }

    // A counter order of this PC that the server may hold before its answer arrives (a late or
    // lost answer) shows as its queued copy until the answer ties it to the server's id, never
    // twice: new orders of this account matching such a change in source and lines are held
    // back from the list meanwhile. A resend under the same key brings the same answer. A change
    // parked for permission was refused: the store holds nothing of it, so it holds nothing back.
    function withoutOwnInFlight(list, queue) {
        const out = []
        let mine = null
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind === "counterOrder" && (op.sent || op.inFlight) && op.meta && op.parked !== true)
                (mine || (mine = [])).push(op.meta)
        }
        if (mine === null)
            return list
        const own = ({}).hasOwnProperty
        const seen = root.seenIds
        const sentHere = root.ownIds
        let held = false
        for (let i = 0; i < list.length; ++i) {
            const order = list[i]
            const id = order._id
            if (!own.call(seen, id) && !own.call(sentHere, id) && mine.some(meta => root.sameOrder(meta, order))) {
                held = true
                continue
            }
            out.push(order)
        }
        return held ? out : list
    }

    // The server's record of a counter order against the preview it was queued with: same source,
    // same account and the same dishes in the same quantities (prices are the server's own).
    function sameOrder(meta, order) {
        if (root.sourceOf(order) !== root.sourceOf(meta) || String(order.createdBy || "") !== String(meta.createdBy || ""))
            return false
        const a = Array.isArray(meta.items) ? meta.items : []
        const b = Array.isArray(order.items) ? order.items : []
        if (a.length !== b.length)
            return false
        for (let i = 0; i < a.length; ++i) {
            if (!a[i] || !b[i] || String(a[i].itemName) !== String(b[i].itemName)
                    || Number(a[i].quantity) !== Number(b[i].quantity))
                return false
        }
        return true
    }

    // Takes the store's record of an order from the answer to a change made here: shown at once,
    // and kept over the answers of polls that started before it came.
    function learn(order) {
        if (!root.isRecord(order))
            return
        const id = String(order._id)
        const next = Object.assign({}, root.known)
        next[id] = { order: order, serial: root.pollSerial }
        root.known = next
        if (!root.has(root.seenIds, id)) {
            const seen = Object.assign({}, root.seenIds)
            seen[id] = true
            root.seenIds = seen
        }
        const list = root.serverActive.slice()
        let found = false
        for (let i = 0; i < list.length; ++i) {
            if (String(list[i]._id) === id) {
                list[i] = order
                found = true
                break
            }
        }
        if (!found)
            list.push(order)
        root.serverActive = list
    }

    // Overlays of the queued changes (each a list as the outbox's `pending` gives it)

    // Order id -> the status of its newest queued step. A step parked for permission waits for an
    // account that may make it: the order shows the store's status meanwhile.
    function statusOverridesOf(queue) {
        const map = {}
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind === "orderStatus" && op.parked !== true)
                map[op.orderId] = op.status
        }
        return map
    }

    // Order id -> the status of its newest step parked for permission (the card's `parkedStep`).
    function parkedStepsOf(queue) {
        const map = {}
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind === "orderStatus" && op.parked === true)
                map[op.orderId] = op.status
        }
        return map
    }

    // Dish id -> the availability queued toggles set, or "flip" for an odd number of toggles
    // without a value (queued by an earlier version; the server flips the dish).
    function menuOverridesOf(queue) {
        const map = {}
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind !== "menuToggle")
                continue
            const id = op.itemId
            if (op.available === true || op.available === false)
                map[id] = op.available
            else if (!root.has(map, id))
                map[id] = "flip"
            else if (map[id] === "flip")
                delete map[id]
            else
                map[id] = !map[id]
        }
        return map
    }

    // The first queued open or close (the one being sent, when one is), else null.
    function pendingOpenOf(queue) {
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind === "storeOpen")
                return op.isOpen === true
        }
        return null
    }

    // The queued counter orders as order records, made from their meta.
    function localOrdersOf(queue, overrides) {
        const list = []
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind !== "counterOrder")
                continue
            const order = Object.assign({}, op.meta)
            order._id = op.tempId
            order.status = root.has(overrides, op.tempId) ? overrides[op.tempId] : "Pending"
            order.local = true
            list.push(order)
        }
        return list
    }

    // The live list: local orders, recalled copies and the server's orders with their queued
    // statuses, closed ones dropped, newest first. Orders without a readable `createdAt` go last;
    // equal times are ordered by id. The server answers newest first, so its part is only checked
    // and sorted when it is out of order, then merged with the few local and recalled orders.
    // Sort keys live in plain arrays beside the orders: the engine makes objects slowly. An order
    // with a step parked for permission (`parked`: id -> status) is a copy marked `parkedStep`.
    function merge(server, locals, back, overrides, parked) {
        const waitsForRight = parked !== undefined && parked !== null && Object.keys(parked).length > 0
        const own = ({}).hasOwnProperty
        const times = root.parsedTimes
        if (times[""] > 4096) {
            const keys = Object.keys(times)
            for (let i = 0; i < keys.length; ++i)
                delete times[keys[i]]
            times[""] = 0
        }
        const listed = {}
        const backIds = Object.keys(back)
        if (backIds.length > 0) {
            for (let i = 0; i < server.length; ++i) {
                if (server[i])
                    listed[server[i]._id] = true
            }
        }
        const extra = { orders: [], at: [], id: [] }
        for (let i = 0; i < locals.length; ++i)
            root.addRow(extra, waitsForRight ? root.withParked(locals[i], parked) : locals[i], times)
        for (let k = 0; k < backIds.length; ++k) {
            const id = backIds[k]
            if (own.call(listed, id))
                continue
            const copy = Object.assign({}, back[id].order)
            if (own.call(overrides, id))
                copy.status = overrides[id]
            copy.unsynced = true
            if (waitsForRight && own.call(parked, id))
                copy.parkedStep = parked[id]
            root.addRow(extra, copy, times)
        }
        const anyOverride = Object.keys(overrides).length > 0
        const rows = { orders: [], at: [], id: [] }
        for (let i = 0; i < server.length; ++i) {
            let order = server[i]
            if (!order)
                continue
            if (anyOverride && order._id !== undefined && own.call(overrides, order._id)) {
                order = Object.assign({}, order)
                order.status = overrides[order._id]
                order.unsynced = true
            }
            if (waitsForRight)
                order = root.withParked(order, parked)
            root.addRow(rows, order, times)
        }
        root.sortRows(rows)
        root.sortRows(extra)
        const out = []
        let i = 0
        let j = 0
        const n = extra.orders.length
        const m = rows.orders.length
        while (i < n && j < m) {
            const a = extra.at[i]
            const b = rows.at[j]
            if (a > b || (a === b && extra.id[i] <= rows.id[j]))
                out.push(extra.orders[i++])
            else
                out.push(rows.orders[j++])
        }
        while (i < n)
            out.push(extra.orders[i++])
        while (j < m)
            out.push(rows.orders[j++])
        return out
    }

    // `order`, or a copy marked with the step that waits for permission on it.
    function withParked(order, parked) {
        const id = order ? order._id : undefined
        if (id === undefined || id === null || !root.has(parked, String(id)))
            return order
        return Object.assign({}, order, { parkedStep: parked[String(id)] })
    }

    // Adds a live order with its sort keys; parsed times are kept for the next answers.
    function addRow(rows, order, times) {
        if (!order || order.status === "Completed" || order.status === "Cancelled")
            return
        const text = order.createdAt
        let at = -Infinity
        if (text) {
            at = times[text]
            if (at === undefined) {
                const ms = Date.parse(String(text))
                at = isFinite(ms) ? ms : -Infinity
                times[text] = at
                times[""] += 1
            }
        }
        const id = order._id
        rows.orders.push(order)
        rows.at.push(at)
        rows.id.push(typeof id === "string" ? id : id === undefined || id === null ? "" : String(id))
    }

    // Puts rows newest first (ties by id), sorting only when they are out of order.
    function sortRows(rows) {
        const at = rows.at
        const id = rows.id
        let sorted = true
        for (let i = 1; i < at.length && sorted; ++i)
            sorted = at[i - 1] > at[i] || (at[i - 1] === at[i] && id[i - 1] <= id[i])
        if (sorted)
            return
        const index = []
        for (let i = 0; i < at.length; ++i)
            index.push(i)
        index.sort(function (a, b) {
            if (at[a] !== at[b])
                return at[a] > at[b] ? -1 : 1
            return id[a] < id[b] ? -1 : id[a] > id[b] ? 1 : 0
        })
        const orders = rows.orders
        rows.orders = index.map(k => orders[k])
        rows.at = index.map(k => at[k])
        rows.id = index.map(k => id[k])
    }

    // Order numbers

    function parseAliases(text) {
        try {
            const value = JSON.parse(text)
            return value !== null && typeof value === "object" && !Array.isArray(value) ? value : ({})
        } catch (e) {
            return ({})
        }
    }

    function aliasOf(order) {
        const id = order && order._id !== undefined && order._id !== null ? String(order._id) : ""
        if (id === "" || !root.has(root.aliases, id))
            return ""
        const entry = root.aliases[id]
        return entry && typeof entry.local === "string" && entry.local !== "" ? entry.local : ""
    }

    function dailyNoOf(order) {
        const n = order ? Number(order.dailyNo) : 0
        return isFinite(n) ? n : 0
    }

    function rememberAlias(serverId, tempId) {
        const now = Date.now()
        const cutoff = now - 12 * 3600 * 1000
        const next = {}
        const ids = Object.keys(root.aliases)
        for (let i = 0; i < ids.length; ++i) {
            const id = ids[i]
            const entry = root.aliases[id]
            if (entry && typeof entry.at === "number" && entry.at > cutoff)
                next[id] = entry
        }
        next[String(serverId)] = { local: String(tempId), at: now }
        Prefs.orderAliases = JSON.stringify(next)
    }

    function displayNo(order) {
        const alias = root.aliasOf(order)
        if (alias !== "")
            return I18n.orderNo(alias)
        const daily = root.dailyNoOf(order)
        if (daily !== 0)
            return I18n.t("order.no").arg(daily)
        return I18n.orderNo(order ? order._id : undefined)
    }

    // The customer's name as the cards show it, or "" when it only repeats the order's table (a
    // table order named "Table 7" for table 7, in any of the program's languages), which the
    // card already shows as its place.
    function customerName(order) {
        const text = value => value === undefined || value === null ? "" : String(value)
        const name = text(order ? order.customerName : undefined)
        const table = text(order ? order.table : undefined).trim()
        if (name.trim() === "" || table === "")
            return name
        const plain = value => value.trim().toLowerCase().replace(/\s+/g, " ")
        const places = Array.from(I18n.strings["orders.table"] || []).map(t => t.arg(table))
        return places.some(place => plain(place) === plain(name)) ? "" : name
    }

    function shortNo(order) {
        const daily = root.dailyNoOf(order)
        return root.aliasOf(order) === "" && daily !== 0 ? String(daily) : root.displayNo(order)
    }

    function refNo(order) {
        const id = order && order._id !== undefined && order._id !== null ? String(order._id) : ""
        if (root.dailyNoOf(order) === 0 || root.aliasOf(order) !== "" || id.indexOf("local-") === 0)
            return ""
        return I18n.orderNo(id)
    }

    // Change descriptions

    function describeChange(op) {
        if (!op)
            return ""
        switch (op.kind) {
        case "counterOrder": {
            const total = op.meta && op.meta.totalPrice !== undefined ? op.meta.totalPrice : 0
            return I18n.say("sync.kind.counterOrder",
                            [I18n.orderNo(op.tempId !== undefined && op.tempId !== null ? op.tempId : op.id),
                             I18n.money(total)])
        }
        case "orderStatus":
            return I18n.say("sync.kind.orderStatus", [I18n.orderNo(op.orderId), I18n.status(op.status)])
        case "menuToggle":
            return I18n.t("sync.kind.menuToggle")
        case "storeOpen":
            return I18n.line([I18n.t("sync.kind.storeOpen"), I18n.t(op.isOpen ? "header.open" : "header.closed")])
        default:
            return op.kind === undefined || op.kind === null ? "" : String(op.kind)
        }
    }

    function undoText(order, to) {
        return I18n.say("undo.moved", [root.displayNo(order), I18n.status(to)])
    }

    // Changes to orders, dishes and the open switch -------------------------------------------------
    // Status steps, counter orders, dish switches and the open switch go through the outbox so they
    // survive a lost connection and show at once; only the phone confirmation goes straight out.

    readonly property var nextStatus: ({ "Pending": "Preparing", "Preparing": "Ready", "Ready": "Completed" })
    // Temporary ids of counter orders whose customers were given the "L-" number, and of those whose
    // receipt prints once the server has them. Kept in the change's meta as well, so a restart
    // before the server takes the order loses neither.
    property var madeOffline: ({})
    property var printOnCreate: ({})
    // Temporary id to the server's id of the counter orders the server took during this run: a later
    // step on such an order (an undo held by the undo bar) must name the order the server knows.
    property var createdIds: ({})

    // The id the server knows an order by.
    function serverIdOf(order) {
        const id = order && order._id !== undefined && order._id !== null ? String(order._id) : ""
        return root.has(root.createdIds, id) ? root.createdIds[id] : id
    }

    function isLocalOrder(order) {
        return root.serverIdOf(order).indexOf("local-") === 0
    }

    function orderPath(order, tail) {
        return "/api/orders/" + encodeURIComponent(root.serverIdOf(order)) + tail
    }

    function setStatus(order, status, done) {
        const id = root.queueStep(order, status, order ? order.status : undefined)
        if (typeof done === "function")
            done({ ok: id !== "" })
    }

    // Queues a step with the status it was made from, so that it is not sent once the store has
    // moved the order past it elsewhere.
    function queueStep(order, status, from) {
        const meta = typeof from === "string" && from !== "" ? { from: from } : undefined
        return root.outbox.add("orderStatus", "PATCH", root.orderPath(order, "/status"), { status: status }, meta)
    }

    function undoStep(order, from, to) {
        root.queueStep(order, from, to)
        if (to === "Completed" && !root.isLocalOrder(order)) {
            const id = root.serverIdOf(order)
            const copy = Object.assign({}, order, { _id: id, status: from })
            delete copy.local
            const next = Object.assign({}, root.recalled)
            next[id] = { order: copy, at: Date.now() }
            root.recalled = next
        }
        root.refreshSoon.restart()
    }

    function confirm(order, done) {
        const id = root.serverIdOf(order)
        const mine = Object.assign({}, root.ownConfirmed)
        mine[id] = true
        root.ownConfirmed = mine
        Session.request("PATCH", root.orderPath(order, "/confirm"), null, function (result) {
            const answer = result.ok && root.isRecord(result.data) ? result.data : null
            if (answer) {
                root.learn(answer)
                if (Prefs.autoPrint && Prefs.autoPrintOnline)
                    root.printReceipt(answer, root.displayNo(answer), false)
                root.refreshSoon.restart()
            }
            if (typeof done === "function")
                done(result)
        })
    }

    function createCounterOrder(body, preview) {
        const createdAt = new Date().toISOString()
        const offline = Session.offline
        const printLater = Prefs.autoPrint && !offline
        const meta = Object.assign({}, preview, { createdAt: createdAt, madeOffline: offline,
                                                  printOnCreate: printLater })
        root.outbox.heldNumbers = root.heldNumbers()
        const tempId = root.outbox.add("counterOrder", "POST", "/api/orders/counter", body, meta)
        if (tempId === "")
            return ""
        if (offline)
            root.madeOffline = root.marked(root.madeOffline, tempId, true)
        if (printLater)
            root.printOnCreate = root.marked(root.printOnCreate, tempId, true)
        else if (Prefs.autoPrint)
            root.printReceipt(Object.assign({}, preview, { createdAt: createdAt }), I18n.orderNo(tempId), false)
        return tempId
    }

    // The "L-" numbers customers of this PC may still hold for orders the server has taken.
    function heldNumbers() {
        const ids = Object.keys(root.aliases)
        const list = []
        for (let i = 0; i < ids.length; ++i) {
            const entry = root.aliases[ids[i]]
            if (entry && typeof entry.local === "string")
                list.push(entry.local)
        }
        return list
    }

    // A copy of `map` with `key` set (`on`) or removed.
    function marked(map, key, on) {
        const next = Object.assign({}, map)
        if (on)
            next[key] = true
        else
            delete next[key]
        return next
    }

    // Takes the two marks back from the counter orders that wait or were refused when the queue opens.
    function restoreMarks() {
        let offline = root.madeOffline
        let later = root.printOnCreate
        for (const op of root.outbox.pending.concat(root.outbox.failed)) {
            if (op.kind !== "counterOrder" || !op.meta)
                continue
            const tempId = op.tempId || op.id
            if (op.meta.madeOffline === true)
                offline = root.marked(offline, tempId, true)
            if (op.meta.printOnCreate === true)
                later = root.marked(later, tempId, true)
        }
        root.madeOffline = offline
        root.printOnCreate = later
    }

    // The dish as the user sees it, queued switches applied; a dish without `available` is off.
    function available(item) {
        const own = !!(item && item.available)
        const id = item && item._id !== undefined ? String(item._id) : ""
        const o = root.has(root.menuOverrides, id) ? root.menuOverrides[id] : undefined
        if (o === undefined)
            return own
        if (o === "flip")
            return !own
        return o === true
    }

    function toggleDish(item) {
        root.outbox.add("menuToggle", "PATCH", "/api/store/menu/" + encodeURIComponent(item._id) + "/toggle",
                        { available: !root.available(item) }, { current: !!item.available })
    }

    function setStoreOpen(isOpen) {
        root.outbox.add("storeOpen", "PATCH", "/api/store/open", { isOpen: isOpen === true })
    }

    readonly property Connections outboxEvents: Connections {
        target: root.outbox

        function onDone(id, kind, data) {
            if (kind === "orderStatus")
                root.learn(data)
            root.refreshSoon.restart()
        }

        // A refused step: its overlay is gone with it; a copy recalled for it goes too, and the
        // store is asked at once for what it holds.
        function onOpFailed(id, kind, error) {
            if (kind !== "orderStatus")
                return
            const op = root.outbox.failed.filter(f => f.id === id)[0]
            if (op && root.has(root.recalled, op.orderId)) {
                const kept = Object.assign({}, root.recalled)
                delete kept[op.orderId]
                root.recalled = kept
            }
            root.refresh()
        }

        function onOrderCreated(tempId, order) {
            const serverId = order && order._id ? String(order._id) : ""
            if (serverId === "")
                return
            const own = Object.assign({}, root.ownIds)
            own[serverId] = true
            root.ownIds = own
            root.learn(order)
            const created = Object.assign({}, root.createdIds)
            created[tempId] = serverId
            root.createdIds = created
            if (root.has(root.madeOffline, tempId)) {
                root.madeOffline = root.marked(root.madeOffline, tempId, false)
                root.rememberAlias(serverId, tempId)
            }
            if (root.has(root.printOnCreate, tempId)) {
                root.printOnCreate = root.marked(root.printOnCreate, tempId, false)
                root.printReceipt(order, root.displayNo(order), false)
            }
        }
    }

    readonly property Connections signInEvents: Connections {
        target: Session

        // The model may first be used after the sign-in opened the queue.
        Component.onCompleted: root.restoreMarks()

        function onStateChanged() {
            if (Session.state === Session.LoggedIn)
                root.restoreMarks()
        }
    }

    // Receipts and kitchen tickets --------------------------------------------------------------

    // A failure toast has shown and no receipt has printed since.
    property bool printWarned: false

    function present(value) { return value !== undefined && value !== null && String(value) !== "" }

    function notesOf(item) {
        const text = item && root.present(item.customNotes) ? String(item.customNotes) : ""
        return text.split(" | ").filter(part => part.trim() !== "")
    }

    function refLine(order) {
        const ref = root.refNo(order)
        return ref === "" ? "" : "<p align='center' style='font-size:8pt'>"
                                 + I18n.ticketEsc(I18n.say("order.ref", [ref])) + "</p>"
    }

    function whenText(order) {
        return I18n.ltr(I18n.ticketEsc(I18n.dateTime(order.createdAt ? order.createdAt : Date.now())))
    }

    function pickupText(order) {
        const key = order.type === "delivery" ? "receipt.deliverAt" : "receipt.pickupAt"
        return I18n.ticketEsc(I18n.say(key, [order.pickupTime]))
    }

    function receiptHtml(order, number) {
        const e = I18n.ticketEsc
        const o = order || {}
        const store = Session.store || {}
        const delivery = o.type === "delivery"
        const source = root.sourceOf(o)
        let html = I18n.ticketStart()
        html += "<p align='center' style='font-size:13pt'><b>" + e(store.name ? store.name : "Zanvo") + "</b></p>"
        html += "<p align='center' style='font-size:20pt'><b>" + I18n.ltr(e(number)) + "</b></p>"
        html += root.refLine(o)
        // Parts of other directions (a Latin name in Arabic, a table number) are isolates.
        html += "<p align='center'>" + root.whenText(o) + "<br>"
                + I18n.line([e(I18n.source(source)), delivery ? e(I18n.t("receipt.delivery")) : "",
                             root.present(o.table) ? "<b>" + e(I18n.say("orders.table", [o.table])) + "</b>" : "",
                             root.present(o.createdBy) && source !== "online" ? e(o.createdBy) : ""]) + "</p>"

        const lines = []
        if (root.present(o.customerName))
            lines.push("<b>" + I18n.iso(e(o.customerName)) + "</b>")
        if (root.present(o.customerPhone))
            lines.push(I18n.iso(e(o.customerPhone)))
        if (delivery && root.present(o.address))
            lines.push(I18n.iso(e(o.address)))
        if (root.present(o.pickupTime))
            lines.push(root.pickupText(o))
        if (lines.length > 0)
            html += "<hr><p align='" + (I18n.rtl ? "right" : "left") + "'>" + lines.join("<br>") + "</p>"

        html += "<hr><table width='100%' cellpadding='1'>"
        for (const item of (Array.isArray(o.items) ? o.items : [])) {
            html += I18n.ticketItem(e(item.quantity), I18n.iso(e(item.itemName)), e(I18n.money(item.price * item.quantity)))
            for (const part of root.notesOf(item))
                html += I18n.ticketNote(I18n.iso(e(part)))
        }
        html += "</table><hr><table width='100%' cellpadding='1'>"
        if (Number(o.deliveryFee) > 0)
            html += I18n.ticketRow(e(I18n.t("receipt.deliveryFee")), e(I18n.money(o.deliveryFee)))
        html += I18n.ticketRow("<b>" + e(I18n.t("receipt.total")) + "</b>",
                               "<b>" + e(I18n.money(o.totalPrice ? o.totalPrice : 0)) + "</b>", "font-size:12pt")
        html += "</table><hr><p align='center'>" + e(I18n.t("receipt.thanks"))
        if (root.present(store.publicUrl))
            html += "<br><span style='font-size:8pt'>"
                    + I18n.ltr(e(String(store.publicUrl).replace(/^https?:\/\//, ""))) + "</span>"
        return html + "</p></div>"
    }

    // The receipt's item row in big type without the amount. Its empty amount cell is held narrow and
    // its quantity kept on one line: otherwise rich text hands the empty cell a share of the width
    // and, on 58 mm paper, breaks dish names inside words and puts the "×" under the quantity.
    function kitchenItem(qty, name) {
        const quantity = "<b>" + qty + "</b>×</td>"
        if (I18n.rtl)
            return "<tr><td align='left' width='1%'>&nbsp;</td><td align='right'><b>" + name
                    + "</b></td><td align='right' width='12%' style='white-space:nowrap'>" + quantity + "</tr>"
        return "<tr><td align='left' width='12%' style='white-space:nowrap'>" + quantity + "<td align='left'><b>" + name
                + "</b></td><td align='right' width='1%'>&nbsp;</td></tr>"
    }

    function kitchenHtml(order, number) {
        const e = I18n.ticketEsc
        const o = order || {}
        const start = I18n.rtl ? "right" : "left"
        const pad = "&nbsp;&nbsp;&nbsp;"
        let html = I18n.ticketStart()
        html += "<p align='center' style='font-size:11pt'><b>" + e(I18n.t("receipt.kitchen")) + "</b></p>"
        html += "<p align='center' style='font-size:26pt'><b>" + I18n.ltr(e(number)) + "</b></p>"
        html += root.refLine(o)
        html += "<p align='center' style='font-size:11pt'>" + root.whenText(o) + "<br><b>"
                + I18n.line([e(I18n.source(root.sourceOf(o))), o.type === "delivery" ? e(I18n.t("receipt.delivery")) : "",
                             root.present(o.table) ? e(I18n.say("orders.table", [o.table])) : ""]) + "</b>"
        if (root.present(o.pickupTime))
            html += "<br>" + root.pickupText(o)
        html += "</p>"

        const first = root.present(o.customerName) ? String(o.customerName).trim().split(/\s+/)[0] : ""
        if (first !== "")
            html += "<p align='center' style='font-size:12pt'><b>" + I18n.iso(e(first)) + "</b></p>"

        html += "<hr><table width='100%' cellpadding='2' style='font-size:13pt'>"
        for (const item of (Array.isArray(o.items) ? o.items : [])) {
            html += root.kitchenItem(e(item.quantity), I18n.iso(e(item.itemName)))
            for (const part of root.notesOf(item)) {
                // Extras' prices are for the receipt: "Fromage (+100 DA)" reads Fromage here.
                const dish = I18n.iso(e(part.replace(/\s*\(\+[^)]*\)/g, "")))
                html += "<tr><td colspan='3' align='" + start + "' style='font-size:11pt'>"
                        + (I18n.rtl ? dish + pad : pad + dish) + "</td></tr>"
            }
        }
        return html + "</table><hr></div>"
    }

    function printReceipt(order, number, openPdf) {
        const stem = String(number === undefined || number === null ? "" : number).replace(/[^A-Za-z0-9-]/g, "")
        const open = !!openPdf
        if (Prefs.kitchenTicket) {
            const printer = Prefs.kitchenPrinter !== "" ? Prefs.kitchenPrinter : Prefs.receiptPrinter
            const kitchen = Desktop.printReceipt(root.kitchenHtml(order, number), printer, "kitchen-" + stem, open,
                                                 Prefs.receiptPaper)
            if (!kitchen.ok)
                root.warnPrintFailed(kitchen)
        }
        const receipt = Desktop.printReceipt(root.receiptHtml(order, number), Prefs.receiptPrinter, "receipt-" + stem,
                                             open, Prefs.receiptPaper)
        if (receipt.ok)
            root.printWarned = false
        else
            root.warnPrintFailed(receipt)
        return receipt
    }

    // One toast for a run of failures, until a receipt prints again.
    function warnPrintFailed(result) {
        if (root.printWarned)
            return
        root.printWarned = true
        Notify.error(I18n.t("receipt.failed").arg(I18n.error(result.error)))
    }

    // The order the settings page's test print shows.
    function sampleOrder() {
        return {
            source: "counter",
            type: "pickup",
            createdBy: Session.name ? Session.name : "",
            customerName: I18n.t("receipt.sampleName"),
            createdAt: new Date().toISOString(),
            totalPrice: 1250,
            items: [
                { itemName: I18n.t("receipt.sampleDish"), price: 450, quantity: 2,
                  customNotes: I18n.t("pos.sauces") + ": Algérienne" },
                { itemName: "Coca 33cl", price: 100, quantity: 1, customNotes: "" },
                { itemName: I18n.t("receipt.sampleDish2"), price: 250, quantity: 1, customNotes: "" }
            ]
        }
    }

    function printTest() {
        return root.printReceipt(root.sampleOrder(), "#TEST", true)
    }
}
