import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The changes a screen makes through Orders, against the local store server: status steps folded
// and sent, undo, the phone confirmation, dish switches and the open switch. A scripted delay holds
// a change in flight where a case needs one.
TestCase {
    id: root
    name: "OrderChanges"

    property var baseSeed: null

    function order(id, fields) {
        const o = { _id: id, status: "Pending", source: "counter", type: "pickup", createdAt: { minutesAgo: 5 },
                    confirmedAt: { minutesAgo: 5 }, dailyNo: 40, totalPrice: 700,
                    items: [{ itemName: "Pizza Margherita", price: 700, quantity: 1, customNotes: "" }] }
        for (const key of Object.keys(fields || {}))
            o[key] = fields[key]
        return o
    }

    function seed(orders) {
        if (root.baseSeed === null) {
            verify(TestSystem.mock("reset"))
            root.baseSeed = TestSystem.serverState()
        }
        const data = JSON.parse(JSON.stringify(root.baseSeed))
        data.orders = orders
        verify(TestSystem.mock("reset", { seed: data }))
    }

    function signIn() {
        Session.loginOwner("0550123456", "demo1234")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
        tryCompare(Orders, "loaded", true, 10000)
    }

    function poll() {
        tryCompare(Orders, "inFlight", false, 10000)
        Orders.refresh()
        tryCompare(Orders, "inFlight", false, 10000)
    }

    function serverOrder(id) {
        return (TestSystem.serverState().orders || []).filter(o => o._id === id)[0]
    }

    function serverDish(id) {
        return TestSystem.serverState().menu.filter(d => d._id === id)[0]
    }

    function shown(id) {
        return Orders.active.filter(o => o._id === id)
    }

    function queued(kind) {
        return Session.outbox.pending.filter(op => op.kind === kind)
    }

    // Holds the next change to `path` at the server for `ms` and waits until the outbox sends it.
    function holdInFlight(path, ms, queue) {
        verify(TestSystem.mock("delay", { path: path, ms: ms }))
        queue()
        tryVerify(() => Session.outbox.pending.length > 0 && Session.outbox.pending[0].inFlight === true, 5000)
    }

    function drain() {
        tryVerify(() => Session.outbox.pendingCount === 0, 15000)
    }

    function init() {
        Prefs.autoPrint = false
        verify(TestSystem.mock("online"))
        root.seed([root.order("o-a", { status: "Pending", dailyNo: 41 }),
                   root.order("o-b", { status: "Ready", dailyNo: 42 }),
                   root.order("o-w", { source: "online", confirmedAt: undefined, dailyNo: 43 })])
        root.signIn()
        TestSystem.mock("log/clear")
    }

    function cleanup() {
        if (Session.state === Session.LoggedIn) {
            root.drain()
            for (const op of Session.outbox.failed)
                Session.outbox.discard(op.id)
            Session.logout()
        }
    }

    function test_nextStatus() {
        compare(Orders.nextStatus["Pending"], "Preparing")
        compare(Orders.nextStatus["Preparing"], "Ready")
        compare(Orders.nextStatus["Ready"], "Completed")
        compare(Orders.nextStatus["Completed"], undefined)
        compare(Orders.nextStatus["Cancelled"], undefined)
    }

    // Two steps while the first waits behind another change: one queued change carrying the second.
    function test_stepsFoldWhileWaiting() {
        const a = root.shown("o-a")[0]
        root.holdInFlight("/api/store/open", 1500, () => Orders.setStoreOpen(false))
        let result = null
        Orders.setStatus(a, "Preparing", r => result = r)
        compare(result.ok, true)
        Orders.setStatus(a, "Ready")
        compare(root.queued("orderStatus").length, 1)
        compare(root.queued("orderStatus")[0].status, "Ready")
        compare(root.shown("o-a")[0].status, "Ready")
        compare(root.shown("o-a")[0].unsynced, true)
        root.drain()
        compare(root.serverOrder("o-a").status, "Ready")     // Pending to Ready in one change
        compare(TestSystem.requestLog().filter(r => r.path === "/api/orders/o-a/status").length, 1)
    }

    // Two steps while the first is being sent: two queued changes, the second shown.
    function test_stepsWhileSending() {
        const a = root.shown("o-a")[0]
        root.holdInFlight("/api/orders/o-a/status", 1000, () => Orders.setStatus(a, "Preparing"))
        Orders.setStatus(a, "Ready")
        compare(root.queued("orderStatus").map(op => op.status), ["Preparing", "Ready"])
        compare(Orders.statusOverrides["o-a"], "Ready")
        root.drain()
        compare(root.serverOrder("o-a").status, "Ready")
        compare(Session.outbox.failedCount, 0)
    }

    function test_undoOfCompleted_data() {
        return [
            { tag: "step already sent", sent: true },
            { tag: "step still queued", sent: false }
        ]
    }

    function test_undoOfCompleted(data) {
        const before = root.shown("o-b")[0]
        if (data.sent) {
            Orders.setStatus(before, "Completed")
            root.drain()
            root.poll()
            compare(root.shown("o-b").length, 0)
        } else {
            root.holdInFlight("/api/store/open", 1500, () => Orders.setStoreOpen(false))
            Orders.setStatus(before, "Completed")
            compare(root.shown("o-b").length, 0)
        }
        Orders.undoStep(before, "Ready", "Completed")
        // Back at once in its old status, marked unsent, and only once.
        compare(root.shown("o-b").length, 1)
        compare(root.shown("o-b")[0].status, "Ready")
        compare(root.shown("o-b")[0].unsynced, true)
        verify(Orders.has(Orders.recalled, "o-b"))
        if (!data.sent) {
            compare(root.queued("orderStatus").length, 1)
            compare(root.queued("orderStatus")[0].status, "Ready")
        }
        verify(Orders.refreshSoon.running)
        root.drain()
        compare(Session.outbox.failedCount, 0)
        compare(root.serverOrder("o-b").status, "Ready")
        root.poll()
        compare(root.shown("o-b").length, 1)
        compare(root.shown("o-b")[0].unsynced, undefined)   // the server's own copy again
        verify(!Orders.has(Orders.recalled, "o-b"))
    }

    function test_undoOfAnEarlierStepKeepsNoCopy() {
        const before = root.shown("o-a")[0]
        Orders.setStatus(before, "Preparing")
        Orders.undoStep(before, "Pending", "Preparing")
        verify(!Orders.has(Orders.recalled, "o-a"))
        root.drain()
        compare(root.serverOrder("o-a").status, "Pending")
        compare(Session.outbox.failedCount, 0)
    }

    function test_refusedStepShowsTheServerStatusAgain() {
        const w = root.shown("o-w")[0]
        Orders.setStatus(w, "Preparing")                 // a website order waiting for its call
        compare(root.shown("o-w")[0].status, "Preparing")
        tryCompare(Session.outbox, "failedCount", 1, 10000)
        compare(Session.outbox.failed[0].error, "Confirm the order by phone first")
        compare(root.shown("o-w")[0].status, "Pending")
    }

    function test_stepWhileSignedOut() {
        Session.logout()
        let result = null
        Orders.setStatus({ _id: "o-a" }, "Preparing", r => result = r)
        compare(result.ok, false)
        Orders.setStatus({ _id: "o-a" }, "Preparing")     // without a callback
        Orders.undoStep({ _id: "o-b" }, "Ready", "Completed")
        Orders.toggleDish({ _id: "m-01", available: true })
        Orders.setStoreOpen(false)
        compare(Session.outbox.pendingCount, 0)
        compare(TestSystem.requestLog().filter(r => r.method === "PATCH").length, 0)
    }

    function test_confirm_data() {
        return [
            { tag: "succeeds", fail: false },
            { tag: "fails", fail: true }
        ]
    }

    function test_confirm(data) {
        Prefs.autoPrint = true
        Prefs.autoPrintOnline = true
        Prefs.receiptPrinter = "no-such-printer"   // a print shows as the failure toast
        Orders.printWarned = false
        const w = root.shown("o-w")[0]
        verify(Orders.needsConfirm(w))
        if (data.fail)
            verify(TestSystem.mock("fail", { path: "/api/orders/o-w/confirm", status: 500,
                                             message: "Server error, please try again" }))
        Orders.refreshSoon.stop()
        let result = null
        Orders.confirm(w, r => result = r)
        verify(Orders.has(Orders.ownConfirmed, "o-w"))   // before any answer
        tryVerify(() => result !== null, 10000)
        compare(result.ok, !data.fail)
        const request = TestSystem.requestLog().filter(r => r.path === "/api/orders/o-w/confirm")[0]
        compare(request.method, "PATCH")
        if (data.fail) {
            compare(result.error, "Server error, please try again")
            verify(Orders.needsConfirm(root.shown("o-w")[0]))
            compare(Orders.printWarned, false)             // nothing printed
            verify(!Orders.refreshSoon.running)
        } else {
            compare(result.data._id, "o-w")
            verify(result.data.confirmedAt)
            compare(result.data.confirmedBy, Session.name)
            const mine = root.shown("o-w")[0]
            compare(mine.confirmedAt, result.data.confirmedAt)   // replaced at once, before a poll
            verify(!Orders.needsConfirm(mine))
            compare(Orders.printWarned, true)              // its receipt went to the printer
            verify(Orders.refreshSoon.running)
            verify(root.serverOrder("o-w").confirmedAt)
        }
        Prefs.receiptPrinter = ""
        Prefs.autoPrint = false
    }

    function test_confirmPrintsOnlyWithBothPreferences() {
        Prefs.autoPrint = true
        Prefs.autoPrintOnline = false
        Prefs.receiptPrinter = "no-such-printer"
        Orders.printWarned = false
        let result = null
        Orders.confirm(root.shown("o-w")[0], r => result = r)
        tryVerify(() => result !== null, 10000)
        verify(result.ok)
        compare(Orders.printWarned, false)
        Prefs.autoPrintOnline = true
        Prefs.receiptPrinter = ""
    }

    // available(): the dish's own value with the queued switches applied; a dish without the field
    // counts as off.
    function test_available_data() {
        return [
            { tag: "on", dish: { _id: "m-x", available: true }, expected: true },
            { tag: "off", dish: { _id: "m-x", available: false }, expected: false },
            { tag: "no field", dish: { _id: "m-x" }, expected: false },
            { tag: "queued off", dish: { _id: "m-01", available: true }, ops: [false], expected: false },
            { tag: "queued without a value", dish: { _id: "m-01", available: true }, ops: [null], expected: false },
            { tag: "queued without a value, off dish", dish: { _id: "m-01", available: false }, ops: [null],
              expected: true }
        ]
    }

    function test_available(data) {
        root.holdInFlight("/api/store/open", 1500, () => Orders.setStoreOpen(false))   // keeps the switches queued
        for (const value of (data.ops || [])) {
            const body = value === null ? {} : { available: value }
            Session.outbox.add("menuToggle", "PATCH", "/api/store/menu/" + data.dish._id + "/toggle", body,
                               { current: true })
        }
        compare(Orders.available(data.dish), data.expected)
    }

    function test_toggleDish() {
        const dish = root.serverDish("m-01")
        compare(dish.available, true)
        // Off and on again before the first is sent: nothing stays queued.
        root.holdInFlight("/api/store/open", 1500, () => Orders.setStoreOpen(false))
        Orders.toggleDish(dish)
        compare(root.queued("menuToggle").length, 1)
        compare(Orders.available(dish), false)
        Orders.toggleDish(dish)
        compare(root.queued("menuToggle").length, 0)
        compare(Orders.available(dish), true)
        root.drain()

        // Off, then on while the first is being sent: two changes, the second shown.
        root.holdInFlight("/api/store/menu/m-01/toggle", 1000, () => Orders.toggleDish(dish))
        compare(root.queued("menuToggle")[0].available, false)
        Orders.toggleDish(dish)
        compare(root.queued("menuToggle").map(op => op.available), [false, true])
        compare(Orders.available(dish), true)
        root.drain()
        compare(root.serverDish("m-01").available, true)
        const sent = TestSystem.requestLog().filter(r => r.path === "/api/store/menu/m-01/toggle")
        compare(sent.map(r => r.json.available), [false, true])
    }

    function test_setStoreOpen() {
        root.holdInFlight("/api/store/open", 1000, () => Orders.setStoreOpen(false))
        compare(Orders.pendingOpen, false)
        compare(root.queued("storeOpen")[0].isOpen, false)
        root.drain()
        verify(Orders.refreshSoon.running)        // an accepted change makes the list stale
        compare(TestSystem.serverState().store.isOpen, false)
        tryVerify(() => Session.store.isOpen === false, 10000)
        Orders.setStoreOpen(true)
        root.drain()
        compare(TestSystem.serverState().store.isOpen, true)
    }

    // A counter order the server refuses leaves the queue with the steps queued for it.
    function test_refusedCounterOrder() {
        verify(TestSystem.mock("delay", { path: "/api/orders/counter", ms: 800 }))
        const tempId = Orders.createCounterOrder(
            { source: "counter", lang: "en", items: [{ menuItemId: "m-404", quantity: 1, sauces: [], extras: [],
                                                       notes: "" }] },
            { source: "counter", type: "pickup", totalPrice: 700,
              items: [{ itemName: "Ghost dish", price: 700, quantity: 1, customNotes: "" }] })
        verify(tempId.indexOf("local-") === 0)
        const local = root.shown(tempId)[0]
        compare(local.local, true)
        Orders.setStatus(local, "Preparing")
        compare(root.shown(tempId)[0].status, "Preparing")
        tryCompare(Session.outbox, "failedCount", 1, 10000)
        compare(Session.outbox.failed[0].error, "An item in your cart is no longer available")
        compare(Session.outbox.pendingCount, 0)
        compare(root.shown(tempId).length, 0)
    }

    // Signed in, the receipt names the store and ends with its public page without the scheme.
    function test_receiptNamesTheStore_data() {
        return [
            { tag: "en", lang: "en", thanks: "Thank you!" },
            { tag: "ar", lang: "ar", thanks: "شكرًا لكم!" }
        ]
    }

    function test_receiptNamesTheStore(data) {
        I18n.setLang(data.lang)
        tryVerify(() => !!Session.store.publicUrl, 10000)
        const page = String(Session.store.publicUrl)
        verify(page.indexOf("http://") === 0)
        const order = root.shown("o-b")[0]
        const receipt = Orders.receiptHtml(order, Orders.displayNo(order))
        verify(receipt.indexOf("<p align='center' style='font-size:13pt'><b>Le Petit Tlemcen</b></p>") > 0, receipt)
        verify(receipt.endsWith("<p align='center'>" + data.thanks + "<br><span style='font-size:8pt'>\u200e"
                                + page.substring("http://".length) + "\u200e</span></p></div>"), receipt)
        verify(Orders.kitchenHtml(order, "1").indexOf("Le Petit Tlemcen") < 0)
        // For a look: the receipt as this store prints it (kept in the test's home).
        const result = Desktop.printReceipt(receipt, "pdf", "store-" + data.lang, false, 80)
        verify(result.ok, result.error)
        I18n.setLang("ar")
    }
}
