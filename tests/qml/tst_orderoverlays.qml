import QtQuick
import QtTest
import Zanvo

// The reading rules of an order record and how queued changes are laid over the server's list,
// on queues as the outbox lists them.
TestCase {
    id: root
    name: "OrderOverlays"

    function toggle(available) {
        const op = { kind: "menuToggle", id: "q", itemId: "m-01", meta: { current: true } }
        if (available !== null)
            op.available = available
        return op
    }

    function test_needsConfirm_data() {
        return [
            { tag: "website order waiting", order: { source: "online", status: "Pending" }, waits: true },
            { tag: "missing source reads online", order: { status: "Pending" }, waits: true },
            { tag: "empty source reads online", order: { source: "", status: "Pending", confirmedAt: "" }, waits: true },
            { tag: "confirmed", order: { source: "online", status: "Pending", confirmedAt: "2026-12-14T11:00:00Z" },
              waits: false },
            { tag: "counter order", order: { source: "counter", status: "Pending" }, waits: false },
            { tag: "phone order", order: { source: "phone", status: "Pending" }, waits: false },
            { tag: "preparing", order: { source: "online", status: "Preparing" }, waits: false },
        ]
    }

    function test_needsConfirm(data) {
        compare(Orders.needsConfirm(data.order), data.waits)
    }

    function test_startTime_data() {
        const created = "2026-12-14T11:00:00.000Z"
        const confirmed = "2026-12-14T11:04:30.000Z"
        return [
            { tag: "website order, confirmed", order: { source: "online", createdAt: created, confirmedAt: confirmed },
              at: Date.parse(confirmed) },
            { tag: "missing source, confirmed", order: { createdAt: created, confirmedAt: confirmed },
              at: Date.parse(confirmed) },
            { tag: "website order, waiting", order: { source: "online", createdAt: created }, at: Date.parse(created) },
            { tag: "counter order", order: { source: "counter", createdAt: created, confirmedAt: confirmed },
              at: Date.parse(created) },
            { tag: "unreadable", order: { source: "counter", createdAt: "soon" }, at: NaN },
            { tag: "missing", order: { source: "counter" }, at: NaN },
        ]
    }

    function test_startTime(data) {
        const at = Orders.startTime(data.order)
        if (isNaN(data.at))
            verify(isNaN(at))
        else
            compare(at, data.at)
    }

    // Toggles of one dish, in queue order (null: a toggle without a value, queued by an earlier version).
    function test_menuOverrides_data() {
        return [
            { tag: "off", toggles: [false], entry: false },
            { tag: "off, then on", toggles: [false, true], entry: true },
            { tag: "no value", toggles: [null], entry: "flip" },
            { tag: "no value twice", toggles: [null, null], entry: undefined },
            { tag: "no value three times", toggles: [null, null, null], entry: "flip" },
            { tag: "on, then no value", toggles: [true, null], entry: false },
            { tag: "no value, then on", toggles: [null, true], entry: true },
        ]
    }

    function test_menuOverrides(data) {
        const queue = [{ kind: "menuToggle", id: "other", itemId: "m-02", available: true },
                       { kind: "storeOpen", id: "s", isOpen: false }]
        for (const value of data.toggles)
            queue.push(root.toggle(value))
        const map = Orders.menuOverridesOf(queue)
        compare(map["m-01"], data.entry)
        compare("m-01" in map, data.entry !== undefined)
        compare(map["m-02"], true)
    }

    function test_statusOverrides() {
        const queue = [
            { kind: "orderStatus", id: "1", orderId: "o-1", status: "Preparing", inFlight: true },
            { kind: "orderStatus", id: "2", orderId: "o-2", status: "Ready" },
            { kind: "orderStatus", id: "3", orderId: "o-1", status: "Ready" },
            { kind: "orderStatus", id: "4", orderId: "local-0000000000004a3f", status: "Preparing" },
            { kind: "counterOrder", id: "local-0000000000004a3f", tempId: "local-0000000000004a3f", meta: {} },
        ]
        compare(Orders.statusOverridesOf(queue), { "o-1": "Ready", "o-2": "Ready", "local-0000000000004a3f": "Preparing" })
        compare(Orders.statusOverridesOf([]), {})
    }

    function test_pendingOpen() {
        compare(Orders.pendingOpenOf([]), null)
        compare(Orders.pendingOpenOf([{ kind: "menuToggle", itemId: "m", available: true }]), null)
        compare(Orders.pendingOpenOf([{ kind: "storeOpen", isOpen: false, inFlight: true },
                                      { kind: "storeOpen", isOpen: true }]), false)
        compare(Orders.pendingOpenOf([{ kind: "storeOpen", isOpen: true }]), true)
    }

    function test_localOrders() {
        const queue = [
            { kind: "counterOrder", id: "local-aaaa000000000001", tempId: "local-aaaa000000000001",
              meta: { customerName: "Rania", totalPrice: 1100, createdAt: "2026-12-14T11:00:00.000Z",
                      _id: "x", status: "Ready", local: false } },
            { kind: "orderStatus", id: "s", orderId: "local-aaaa000000000002", status: "Preparing" },
            { kind: "counterOrder", id: "local-aaaa000000000002", tempId: "local-aaaa000000000002", meta: {} },
        ]
        const local = Orders.localOrdersOf(queue, Orders.statusOverridesOf(queue))
        compare(local.length, 2)
        compare(local[0], { customerName: "Rania", totalPrice: 1100, createdAt: "2026-12-14T11:00:00.000Z",
                            _id: "local-aaaa000000000001", status: "Pending", local: true })
        compare(local[1], { _id: "local-aaaa000000000002", status: "Preparing", local: true })
        // The meta itself is left as it was.
        compare(queue[0].meta.status, "Ready")
    }

    function test_merge() {
        const at = minutes => new Date(Date.UTC(2026, 11, 14, 11, minutes)).toISOString()
        const server = [
            { _id: "o-late", status: "Ready", createdAt: at(50) },
            { _id: "o-b", status: "Pending", createdAt: at(30) },
            { _id: "o-a", status: "Preparing", createdAt: at(30) },
            { _id: "o-done", status: "Completed", createdAt: at(55) },
            { _id: "o-gone", status: "Cancelled", createdAt: at(56) },
            { _id: "o-stepped", status: "Ready", createdAt: at(40) },
            { _id: "o-nodate", status: "Pending" },
            { _id: "o-baddate", status: "Pending", createdAt: "later" },
            { _id: "o-listed", status: "Preparing", createdAt: at(20) },
        ]
        const locals = [{ _id: "local-0000000000000001", status: "Pending", local: true, createdAt: at(58) },
                        { _id: "local-0000000000000002", status: "Cancelled", local: true, createdAt: at(59) }]
        const recalled = {
            "o-back": { order: { _id: "o-back", status: "Ready", createdAt: at(45) }, at: Date.now() },
            "o-listed": { order: { _id: "o-listed", status: "Ready", createdAt: at(20) }, at: Date.now() },
        }
        const overrides = { "o-stepped": "Completed", "o-late": "Completed", "o-b": "Preparing", "o-back": "Pending" }
        const active = Orders.merge(server, locals, recalled, overrides)
        compare(active.map(o => o._id),
                ["local-0000000000000001", "o-back", "o-a", "o-b", "o-listed", "o-baddate", "o-nodate"])
        compare(active[1].status, "Pending")
        compare(active[1].unsynced, true)
        compare(active[3].status, "Preparing")
        compare(active[3].unsynced, true)
        compare(active[2].unsynced, undefined)
        compare(active[4].status, "Preparing")   // the server lists it: its copy is not shown
        // The inputs are left as they were.
        compare(server[1].status, "Pending")
        compare(recalled["o-back"].order.status, "Ready")
        compare(Orders.merge([], [], {}, {}), [])
    }
    // Answers as a proxy, a portal or a broken server may give them, and records of the wrong
    // types: an answer that is not a list keeps the last list; a record without a text id or with a
    // status of another kind is left out (and logged); the other fields keep their defaults.
    function test_unreadableAnswers_data() {
        const good = { _id: "o-good", status: "Ready", createdAt: "2026-12-14T11:00:00.000Z" }
        return [
            { tag: "a web page", data: "<html><body>Sign in</body></html>", kept: ["o-last"] },
            { tag: "null", data: null, kept: ["o-last"] },
            { tag: "nothing", data: undefined, kept: ["o-last"] },
            { tag: "an object", data: { orders: [good] }, kept: ["o-last"] },
            { tag: "an empty list", data: [], kept: [] },
            { tag: "an id as a number", data: [good, { _id: 17, status: "Pending" }], kept: ["o-good"], left: 1 },
            { tag: "an empty id", data: [{ _id: "", status: "Pending" }, good], kept: ["o-good"], left: 1 },
            { tag: "a status as a number", data: [{ _id: "o-5", status: 5 }, good], kept: ["o-good"], left: 1 },
            { tag: "a status of another kind", data: [{ _id: "o-x", status: "Delivered" }, good], kept: ["o-good"],
              left: 1 },
            { tag: "no status", data: [{ _id: "o-n" }, good], kept: ["o-good"], left: 1 },
            { tag: "entries that are no records", data: [null, "o-s", 3, [good], good], kept: ["o-good"], left: 4 },
            { tag: "wrong types elsewhere keep their defaults",
              data: [{ _id: "o-odd", status: "Pending", items: "Pizza", createdAt: {}, source: 7, totalPrice: "x" }],
              kept: ["o-odd"] },
        ]
    }

    function test_unreadableAnswers(data) {
        const last = [{ _id: "o-last", status: "Pending", createdAt: "2026-12-14T10:00:00.000Z" }]
        Orders.take({ ok: true, status: 200, data: last })
        compare(Orders.serverActive.map(o => o._id), ["o-last"])
        Orders.leftOutText = ""
        if (data.left)
            ignoreWarning(new RegExp("left out " + data.left + " unreadable order record"))
        Orders.take({ ok: true, status: 200, data: data.data })
        compare(Orders.serverActive.map(o => o._id), data.kept)
        compare(Orders.active.map(o => o._id), data.kept)
    }

    // A step parked for permission: the queue marks it `parked`. It overrides nothing (the order
    // shows the store's status) and marks its order with the step it waits to make.
    function test_parkedStep() {
        const queue = [
            { kind: "orderStatus", id: "q1", orderId: "o-1", status: "Ready", parked: true },
            { kind: "orderStatus", id: "q2", orderId: "o-2", status: "Preparing" },
            { kind: "orderStatus", id: "q3", orderId: "o-3", status: "Completed", parked: true },
        ]
        const overrides = Orders.statusOverridesOf(queue)
        compare(overrides, { "o-2": "Preparing" })
        const parked = Orders.parkedStepsOf(queue)
        compare(parked, { "o-1": "Ready", "o-3": "Completed" })
        const at = "2026-12-14T11:00:00.000Z"
        const server = [{ _id: "o-1", status: "Preparing", createdAt: at },
                        { _id: "o-2", status: "Pending", createdAt: at },
                        { _id: "o-3", status: "Ready", createdAt: at },
                        { _id: "o-4", status: "Pending", createdAt: at }]
        const active = Orders.merge(server, [], {}, overrides, parked)
        compare(active.map(o => [o._id, o.status, o.parkedStep, o.unsynced]),
                [["o-1", "Preparing", "Ready", undefined], ["o-2", "Preparing", undefined, true],
                 ["o-3", "Ready", "Completed", undefined], ["o-4", "Pending", undefined, undefined]])
        compare(server[0].parkedStep, undefined)   // the server's record is left as it was
    }

    // A counter order of this PC that went out holds back a new matching order of the store until
    // its answer comes; one parked for permission was refused, so it holds nothing back.
    function test_parkedCounterOrderHoldsNothingBack_data() {
        return [
            { tag: "sent, answer awaited", op: { sent: true }, held: true },
            { tag: "being sent", op: { inFlight: true }, held: true },
            { tag: "waiting, not sent", op: {}, held: false },
            { tag: "parked for permission", op: { sent: true, parked: true }, held: false },
        ]
    }

    function test_parkedCounterOrderHoldsNothingBack(data) {
        const lines = [{ itemName: "Tacos poulet", price: 600, quantity: 2 }]
        const meta = { source: "counter", createdBy: "Amina", items: lines, totalPrice: 1200 }
        const op = Object.assign({ kind: "counterOrder", id: "local-00000000000000aa", tempId: "local-00000000000000aa",
                                   meta: meta }, data.op)
        const list = [{ _id: "o-new-same", status: "Pending", source: "counter", createdBy: "Amina", items: lines },
                      { _id: "o-other", status: "Pending", source: "counter", createdBy: "Karim", items: lines }]
        const shown = Orders.withoutOwnInFlight(list, [op]).map(o => o._id)
        compare(shown, data.held ? ["o-other"] : ["o-new-same", "o-other"])
    }
}
