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

    // The native model of the live orders: the last answer with the queue laid over it, the
    // chime's bookkeeping, and the live list as a keyed list model and as a list.
    readonly property LiveOrders live: LiveOrders {
        id: liveOrders

        outbox: Session.outbox
        onChime: {
            if (Prefs.sound)
                Desktop.chime()
        }
    }

    // Model state (kept natively; the maps are id -> true)

    property alias serverActive: liveOrders.serverActive     // the last list the server answered, in its order
    property alias loaded: liveOrders.loaded                 // a poll has answered successfully since running began
    property bool inFlight: false                            // a poll is under way; a second one never starts meanwhile
    property alias seenIds: liveOrders.seenIds               // every id a successful answer listed since running began
    property alias waitingIds: liveOrders.waitingIds         // ids that waited for their phone call in the last answer
    property alias ownIds: liveOrders.ownIds                 // server ids of the counter orders this PC sent
    property alias ownConfirmed: liveOrders.ownConfirmed     // ids confirmed by phone on this PC
    property alias recalled: liveOrders.recalled             // id -> { order, at }: taken back from "Completed" by an undo
    property alias kitchenViews: liveOrders.kitchenViews     // kitchen displays open on this PC
    property alias kitchenOnlyViews: liveOrders.kitchenOnlyViews // of those, standalone screens of kitchen-only accounts
    // The log's last words on the records an answer left out (each set is reported once).
    property alias leftOutText: liveOrders.leftOutText

    // Server id -> { local: temporary id, at: ms }: numbers of orders made offline on this PC, in the
    // order they were remembered. Follows the preference, which only rememberAlias writes.
    readonly property var aliases: root.parseAliases(Prefs.orderAliases)

    // Read-only views, worked out again whenever an input changes

    readonly property var outbox: Session.outbox
    readonly property var permissions: Session.permissions
    readonly property bool running: Session.state === Session.LoggedIn
        && (Session.role === "owner" || root.permissions.length === 0
            || root.permissions.indexOf("orders") >= 0 || root.permissions.indexOf("kitchen") >= 0)

    // The queue as one list, as the model read it at its last change (each read of the outbox's
    // `pending` builds it again).
    readonly property var queue: root.live.queue

    property alias statusOverrides: liveOrders.statusOverrides   // order id -> status of its newest queued step
    readonly property var menuOverrides: root.menuOverridesOf(root.queue)
    readonly property var pendingOpen: root.pendingOpenOf(root.queue)
    // Temporary ids of the queued counter orders that went out at least once, in queue order: the
    // store may hold them while its answer is still to come, so they must not be keyed again.
    readonly property var unanswered: root.unansweredOf(root.queue)
    property alias localOrders: liveOrders.localOrders           // the queued counter orders, as order records

    // The live orders every screen shows, newest first: as a list model (roles `item`, `key`; rows
    // change in place) and as a list for code that reads one (made when read after a change).
    property alias activeModel: liveOrders.model
    property alias active: liveOrders.active
    // The orders of `active` whose status is "Pending".
    property alias pendingCount: liveOrders.pendingCount
    // Order id -> the status its step sets, for the steps of this PC that wait for the store's
    // answer: a list of orders keeps such an order where it stands, as it was, until the answer.
    // Offline no answer comes soon: a step shows at once.
    readonly property var waitingSteps: Session.offline ? ({}) : root.statusOverrides
    // The orders "Pending" where they stand: one whose step waits for the store's answer stays
    // listed, as it was, until the answer. The orders board's "Pending" list and the sidebar's count
    // both read it, so they always agree.
    readonly property OrderLaneModel pendingLane: OrderLaneModel {
        source: liveOrders.model
        statuses: ["Pending"]
        waiting: root.waitingSteps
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
        root.live.stop()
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

    // Reading rules of an order record (stated once, natively)

    function sourceOf(order) {
        return root.live.sourceOf(order)
    }

    function needsConfirm(order) {
        return root.live.needsConfirm(order)
    }

    function startTime(order) {
        return root.live.startTime(order)
    }

    // The poll: its answer goes to the native model, which says when it deserves a chime. An
    // answer of a poll of an earlier run (before the model stopped) is dropped there.
    function refresh() {
        if (!root.running || root.inFlight)
            return
        root.inFlight = true
        root.live.poll(Session, function (result) {
            root.inFlight = false
        })
    }

    // Takes one poll answer given as script values ({ ok, data, same, tag }).
    function take(result, started) {
        root.live.take(result, started)
    }

    // An order record as every reader takes it: an object with an id as text and a status this
    // program knows. Anything else in an answer (a null, a bare value, a number for an id, a status
    // of another kind) is left out: a card made of defaults would show an order nobody placed.
    function isRecord(order) {
        return root.live.isRecord(order)
    }

    // Takes the store's record of an order from the answer to a change made here: shown at once,
    // and kept over the answers of polls that started before it came.
    function learn(order) {
        root.live.learn(order)
    }

    // Overlays of the queued changes (each a list as the outbox's `pending` gives it)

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

    function unansweredOf(queue) {
        const ids = []
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind === "counterOrder" && op.sent === true && op.parked !== true)
                ids.push(String(op.tempId))
        }
        return ids
    }

    // A counter order made here that the store may already hold: it went out, and no answer came.
    function awaitsAnswer(order) {
        return !!order && order.local === true && root.unanswered.indexOf(String(order._id)) >= 0
    }

    // The status the card of `order` shows is a step of this PC that went out (on its way, or its
    // answer lost): the store may have made it. The newest queued step of the order decides.
    function stepAwaitsAnswer(order) {
        if (!order || order.unsynced !== true)
            return false
        const id = root.serverIdOf(order)
        const queue = root.queue
        let out = false
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind !== "orderStatus" || op.parked === true || root.stepOrderId(op) !== id)
                continue
            out = op.sent === true || op.inFlight === true
        }
        return out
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
            return I18n.say("sync.kind.orderStatus", [root.displayNo(root.stepOrder(op)), I18n.status(op.status)])
        case "menuToggle":
            return I18n.t("sync.kind.menuToggle")
        case "storeOpen":
            return I18n.line([I18n.t("sync.kind.storeOpen"), I18n.t(op.isOpen ? "header.open" : "header.closed")])
        default:
            return op.kind === undefined || op.kind === null ? "" : String(op.kind)
        }
    }

    // The id of the order a queued status step is about.
    function stepOrderId(op) {
        let id = op.orderId === undefined || op.orderId === null ? "" : String(op.orderId)
        try {
            id = decodeURIComponent(id) // the id as the step's path holds it
        } catch (e) {
            // not an encoded id: taken as it stands
        }
        return id
    }

    // The order a queued status step is about, as the cards show it: the live one, else what the
    // step kept of it when it was queued (its number of the day).
    function stepOrder(op) {
        const id = root.stepOrderId(op)
        const live = root.active
        for (let i = 0; i < live.length; ++i) {
            if (live[i] && String(live[i]._id) === id)
                return live[i]
        }
        return { _id: id, dailyNo: op.meta ? op.meta.no : undefined }
    }

    // The changes set aside in the queue's refused list, named by who set them aside: the store
    // refused each ("refused"), this PC kept each back before it ever went out (`judged`, not
    // `sent`: "notSent"), or else ("notMade": some of each, or a step set aside after a try of it
    // went out); "" for none.
    function setAsideKind(failed) {
        const list = Array.isArray(failed) ? failed : []
        const judged = list.filter(op => op && op.judged === true).length
        const keptBack = list.filter(op => op && op.judged === true && op.sent !== true).length
        if (list.length === 0)
            return ""
        return judged === 0 ? "refused" : keptBack === list.length ? "notSent" : "notMade"
    }

    // Why a change stands in the refused list, as its row says it: the store's sentence (or this
    // PC's), and for one refused after an earlier try of it went out (answer lost, or sent by the
    // program before a restart), that the store may hold it all the same.
    function refusalText(op) {
        const why = I18n.error(op.error)
        return op.sent === true && op.judged !== true ? why + "\n" + I18n.t("sync.sentBefore") : why
    }

    // "N changes refused by the server", or not sent, or not made, as `setAsideKind` names them.
    function setAsideText(failed) {
        const kind = root.setAsideKind(failed)
        const count = Array.isArray(failed) ? failed.length : 0
        return kind === "" ? "" : I18n.say({ refused: "sync.failed", notSent: "sync.notSent",
                                             notMade: "sync.notMade" }[kind], [count], count)
    }

    // What the sync status says while changes are not on this computer's disk, by the outbox's
    // `saveProblem` (`brief`: in a few words, where room is short); "" while every change is.
    function unsavedText(problem, brief) {
        const key = problem === Outbox.DiskFull ? "sync.unsavedFull"
                  : problem === Outbox.NoPermission ? "sync.unsavedDenied"
                  : problem === Outbox.NotSaved ? "sync.unsaved"
                  : ""
        return key === "" ? "" : I18n.t(brief === true ? key + "Short" : key)
    }

    function setAsideTitle(failed) {
        const kind = root.setAsideKind(failed)
        return kind === "" ? "" : I18n.t({ refused: "sync.problemsTitle", notSent: "sync.notSentTitle",
                                           notMade: "sync.notMadeTitle" }[kind])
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
    // moved the order past it elsewhere, and with the order's number of the day, so that the list of
    // refused changes names the order as its card did once it has left the live list.
    function queueStep(order, status, from) {
        const meta = {}
        if (typeof from === "string" && from !== "")
            meta.from = from
        const daily = root.dailyNoOf(order)
        if (daily !== 0)
            meta.no = daily
        return root.outbox.add("orderStatus", "PATCH", root.orderPath(order, "/status"), { status: status }, meta)
    }

    function undoStep(order, from, to) {
        // Nothing queued: the step taken back never reached the store (it waited for permission),
        // so the store still lists the order as it was.
        const queued = root.queueStep(order, from, to) !== ""
        if (queued && to === "Completed" && !root.isLocalOrder(order)) {
            const id = root.serverIdOf(order)
            const copy = Object.assign({}, order, { _id: id, status: from })
            delete copy.local
            root.live.recall(id, copy)
        }
        root.refreshSoon.restart()
    }

    function confirm(order, done) {
        const id = root.serverIdOf(order)
        root.live.markConfirmedHere(id)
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

    // A dish switch the store took: the dish as it stands now, for the pages that hold copies of the
    // menu. The store's record of the dish when its answer is one; else the dish's id with the
    // availability the switch set (the store may answer a switch with other JSON).
    signal dishSettled(var dish)

    // Op id -> { _id, available } of the dish switches of the queue as the model last read it (a
    // switch's answer is announced before it leaves the queue).
    readonly property var switchesQueued: root.switchesOf(root.queue)

    function switchesOf(queue) {
        const map = {}
        for (let i = 0; i < queue.length; ++i) {
            const op = queue[i]
            if (op.kind === "menuToggle" && (op.available === true || op.available === false))
                map[op.id] = { _id: String(op.itemId), available: op.available }
        }
        return map
    }

    // The menu with `dish` laid over its record of the same id; the same list when none has that id.
    function withDish(menu, dish) {
        const id = dish && dish._id !== undefined && dish._id !== null ? String(dish._id) : ""
        if (id === "" || !menu.some(d => d && String(d._id) === id))
            return menu
        return menu.map(d => d && String(d._id) === id ? Object.assign({}, d, dish) : d)
    }

    function settleSwitch(id, data) {
        const set = root.has(root.switchesQueued, id) ? root.switchesQueued[id] : null
        const record = data && typeof data === "object" && typeof data._id === "string" && data._id !== ""
        if (record && (set === null || data._id === set._id))
            root.dishSettled(data)
        else if (set !== null)
            root.dishSettled({ _id: set._id, available: set.available })
    }

    // The store's record of the dish of the switch `id` (in the refused list), for the pages that
    // hold copies of the menu.
    function followDish(id) {
        const op = root.outbox.failed.filter(f => f.id === id)[0]
        if (!op)
            return
        const dishId = String(op.itemId)
        Session.request("GET", "/api/store/menu", null, result => {
            if (!result.ok || result.cached || !Array.isArray(result.data))
                return
            const dish = result.data.filter(d => d && String(d._id) === dishId)[0]
            if (dish)
                root.dishSettled(dish)
        })
    }

    readonly property Connections outboxEvents: Connections {
        target: root.outbox

        function onDone(id, kind, data) {
            if (kind === "orderStatus")
                root.learn(data)
            if (kind === "menuToggle")
                root.settleSwitch(id, data)
            root.refreshSoon.restart()
        }

        // A refused step: its overlay is gone with it; a copy recalled for it goes too, and the
        // store is asked at once for what it holds. A dish switch refused or set aside: the pages'
        // copies of the dish follow the store's menu, read again.
        function onOpFailed(id, kind, error) {
            if (kind === "menuToggle")
                root.followDish(id)
            if (kind !== "orderStatus")
                return
            const op = root.outbox.failed.filter(f => f.id === id)[0]
            if (op)
                root.live.forgetRecalled(String(op.orderId))
            root.refresh()
        }

        function onOrderCreated(tempId, order) {
            const serverId = order && order._id ? String(order._id) : ""
            if (serverId === "")
                return
            root.live.markOwn(serverId)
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
        // Parts of other directions (a Latin name in Arabic, a table number) are isolates; narrow
        // paper wraps the line after a dot, never before one.
        html += "<p align='center'>" + root.whenText(o) + "<br>"
                + I18n.line([e(I18n.source(source)), delivery ? e(I18n.t("receipt.delivery")) : "",
                             root.present(o.table) ? "<b>" + e(I18n.say("orders.table", [o.table])) + "</b>" : "",
                             root.present(o.createdBy) && source !== "online" ? e(o.createdBy) : ""],
                            I18n.glued(" · ")) + "</p>"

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
        let html = I18n.ticketStart()
        html += "<p align='center' style='font-size:11pt'><b>" + e(I18n.t("receipt.kitchen")) + "</b></p>"
        html += "<p align='center' style='font-size:26pt'><b>" + I18n.ltr(e(number)) + "</b></p>"
        html += root.refLine(o)
        html += "<p align='center' style='font-size:11pt'>" + root.whenText(o) + "<br><b>"
                + I18n.line([e(I18n.source(root.sourceOf(o))), o.type === "delivery" ? e(I18n.t("receipt.delivery")) : "",
                             root.present(o.table) ? e(I18n.say("orders.table", [o.table])) : ""], I18n.glued(" · "))
                + "</b>"
        if (root.present(o.pickupTime))
            html += "<br>" + root.pickupText(o)
        html += "</p>"

        const first = root.present(o.customerName) ? String(o.customerName).trim().split(/\s+/)[0] : ""
        if (first !== "")
            html += "<p align='center' style='font-size:12pt'><b>" + I18n.iso(e(first)) + "</b></p>"

        html += "<hr><table width='100%' cellpadding='2' style='font-size:13pt'>"
        for (const item of (Array.isArray(o.items) ? o.items : [])) {
            html += root.kitchenItem(e(item.quantity), I18n.iso(e(item.itemName)))
            // Extras' prices are for the receipt: "Fromage (+100 DA)" reads Fromage here.
            for (const part of root.notesOf(item))
                html += I18n.ticketNote(I18n.iso(e(part.replace(/\s*\(\+[^)]*\)/g, ""))), "11pt")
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
