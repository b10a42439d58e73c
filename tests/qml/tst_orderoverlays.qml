import QtQuick
import QtTest
import Zanvo

// The reading rules of an order record as scripts call them, the overlays of queued dish switches and
// of the open switch, and answers the live list cannot read. (How queued changes are laid over the
// store's list is tested natively, in tst_liveorders.)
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

    function test_pendingOpen() {
        compare(Orders.pendingOpenOf([]), null)
        compare(Orders.pendingOpenOf([{ kind: "menuToggle", itemId: "m", available: true }]), null)
        compare(Orders.pendingOpenOf([{ kind: "storeOpen", isOpen: false, inFlight: true },
                                      { kind: "storeOpen", isOpen: true }]), false)
        compare(Orders.pendingOpenOf([{ kind: "storeOpen", isOpen: true }]), true)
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
}
