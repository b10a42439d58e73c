import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The changes a screen makes through Orders, against the local store server: status steps folded
// and sent, undo, the phone confirmation, dish switches and the open switch. A scripted delay holds
// a change in flight where a case needs one; a scripted late answer lets the store act at once and
// holds only its answer.
TestCase {
    id: root
    name: "OrderChanges"

    property var baseSeed: null

    // Every status the board showed for `watched` since watching began.
    property string watched: ""
    property var seenStatuses: []

    Connections {
        target: Orders

        function onActiveChanged() {
            if (root.watched === "")
                return
            const order = Orders.active.filter(o => o._id === root.watched)[0]
            root.seenStatuses.push(order ? order.status : "-")
        }
    }

    Toast {
        id: toast
    }

    UndoToast {
        id: undoBar
    }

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
                   root.order("o-w", { source: "online", confirmedAt: undefined, dailyNo: 43 }),
                   root.order("o-c", { status: "Preparing", dailyNo: 44 })])
        root.signIn()
        TestSystem.mock("log/clear")
    }

    function cleanup() {
        root.watched = ""
        Notify.clearUndo()
        verify(TestSystem.mock("online"))
        if (Session.state === Session.LoggedIn) {
            root.drain()
            // The list is read again at each step: take the first until none is left.
            while (Session.outbox.failedCount > 0)
                Session.outbox.discard(Session.outbox.failed[0].id)
            Session.logout()
        }
    }

    Component {
        id: cardComponent

        OrderCard {
            width: 360
        }
    }

    // The item named `name` under `item` (a loader's item included), or null.
    function findPart(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = root.findPart(kids[i], name)
            if (found)
                return found
        }
        return item.item ? root.findPart(item.item, name) : null
    }

    // A status step on its way, or whose answer is lost, may be at the store: its card says it was
    // sent and waits for the store's answer, as a counter order's does, never "Not sent yet". A
    // step queued behind it, not sent yet, says so.
    function test_stepOnItsWaySaysItWasSent() {
        const path = "/api/orders/o-a/status"
        verify(TestSystem.mock("late", { path: path, method: "PATCH", hold: "answer" }))
        Orders.setStatus(root.shown("o-a")[0], "Preparing")
        tryVerify(() => root.queued("orderStatus").length === 1 && root.queued("orderStatus")[0].inFlight === true,
                  10000)
        const card = createTemporaryObject(cardComponent, root, { order: root.shown("o-a")[0] })
        const pill = () => TestSystem.plain(root.findPart(card, "notSentText").text)
        compare(pill(), I18n.error("Sent, waiting for the store's answer"))
        verify(pill() !== I18n.t("sync.notSynced"))

        Orders.setStatus(root.shown("o-a")[0], "Ready")
        card.order = root.shown("o-a")[0]
        compare(card.order.status, "Ready")
        compare(pill(), I18n.t("sync.notSynced"))

        verify(TestSystem.mock("release", { hold: "answer" }))
        root.drain()
        compare(root.serverOrder("o-a").status, "Ready")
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
        // From the card as it shows now: the first step goes out from the store's status, the
        // second from where the first takes the order.
        compare(root.shown("o-a")[0].status, "Preparing")
        Orders.setStatus(root.shown("o-a")[0], "Ready")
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
        // Back at once in its old status, and only once: a hand-over that went out is taken back
        // by a step of its own (marked unsent); one still queued and its undo cancel each other,
        // so nothing is queued and the store's copy stands.
        compare(root.shown("o-b").length, 1)
        compare(root.shown("o-b")[0].status, "Ready")
        if (data.sent) {
            compare(root.shown("o-b")[0].unsynced, true)
            verify(Orders.has(Orders.recalled, "o-b"))
        } else {
            compare(root.queued("orderStatus").length, 0)
            verify(!Orders.has(Orders.recalled, "o-b"))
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

    function goOffline() {
        verify(TestSystem.mock("offline"))
        Session.refreshStore()
        tryCompare(Session, "offline", true, 5000)
    }

    function counterBody() {
        return { source: "counter", lang: "en", items: [{ menuItemId: "m-04", quantity: 2, sauces: [], extras: [],
                                                          notes: "" }] }
    }

    function counterPreview() {
        return { source: "counter", type: "pickup", createdBy: Session.name, totalPrice: 1100,
                 items: [{ itemName: "Chawarma viande", price: 550, quantity: 2, customNotes: "" }] }
    }

    // The store's counter orders of this account, in the order it took them.
    function storeCounterOrders() {
        return (TestSystem.serverState().orders || []).filter(o => o.source === "counter" && o.createdBy === Session.name)
    }

    // A step queued while this PC was cut off is checked against the store before it goes out: one
    // that another PC has moved past is refused here, never sent as a step back.
    function test_queuedStepAgainstOtherPcs_data() {
        return [
            { tag: "started while another PC made it Ready", id: "o-a", step: "Preparing", elsewhere: "Ready",
              store: "Ready", refused: true },
            { tag: "Ready while another PC handed it over", id: "o-c", step: "Ready", elsewhere: "Completed",
              store: "Completed", refused: true },
            { tag: "nobody else moved it", id: "o-a", step: "Preparing", elsewhere: "", store: "Preparing",
              refused: false },
            { tag: "an undo nobody else overtook", id: "o-c", undo: ["Pending", "Preparing"], elsewhere: "",
              store: "Pending", refused: false },
            { tag: "an undo another PC overtook", id: "o-c", undo: ["Pending", "Preparing"], elsewhere: "Ready",
              store: "Ready", refused: true }
        ]
    }

    function test_queuedStepAgainstOtherPcs(data) {
        root.goOffline()
        const order = root.shown(data.id)[0]
        if (data.undo)
            Orders.undoStep(order, data.undo[0], data.undo[1])
        else
            Orders.setStatus(order, data.step)
        if (data.elsewhere !== "")
            verify(TestSystem.mock("status", { id: data.id, status: data.elsewhere }))
        verify(TestSystem.mock("online"))
        Session.outbox.syncNow()
        root.drain()
        compare(root.serverOrder(data.id).status, data.store)
        const patches = TestSystem.requestLog().filter(r => r.method === "PATCH" && r.path === "/api/orders/" + data.id + "/status")
        compare(patches.length, data.refused ? 0 : 1)
        compare(Session.outbox.failedCount, data.refused ? 1 : 0)
        if (data.refused) {
            const op = Session.outbox.failed[0]
            compare(op.error, data.elsewhere === "Completed"
                    ? "The order was completed at the store; this step was not sent"
                    : "The order had already moved on at the store; this step was not sent")
            I18n.setLang("en")
            compare(I18n.error(op.error), op.error)
            I18n.setLang("fr")
            verify(I18n.error(op.error) !== I18n.error(""))
            I18n.setLang("ar")
            verify(I18n.error(op.error) !== I18n.error(""))
        }
        root.poll()
        const live = data.store !== "Completed"
        compare(root.shown(data.id).length, live ? 1 : 0)
        if (live)
            compare(root.shown(data.id)[0].status, data.store)
    }

    // A queued step names its order as the cards do: by the live record's number, also one the
    // order got after the step was queued, and by an id that its path holds encoded; the step
    // keeps the number of the day it was made with, for when the order has left the live list.
    function test_stepNamesItsOrderAsTheCards() {
        verify(TestSystem.mock("order", root.order("o n+1", { dailyNo: undefined })))
        root.poll()
        verify(root.shown("o n+1").length === 1)
        root.goOffline()
        Orders.setStatus(root.shown("o-a")[0], "Preparing")
        Orders.setStatus(root.shown("o n+1")[0], "Preparing")
        const steps = root.queued("orderStatus")
        I18n.setLang("en")
        compare(TestSystem.plain(Orders.describeChange(steps[0])), "Order No. 41 → Preparing")
        compare(TestSystem.plain(Orders.describeChange(steps[1])), "Order #O N+1 → Preparing")
        compare(steps.map(op => op.meta), [{ from: "Pending", no: 41 }, { from: "Pending" }])
        Orders.learn(root.order("o n+1", { dailyNo: 46 }))
        compare(TestSystem.plain(Orders.describeChange(steps[1])), "Order No. 46 → Preparing")
    }

    // A counter order the store took whose answer comes after the next poll, or never: the order
    // shows once, counts once, never chimes here, and ends as the store's record.
    function test_counterOrderWithALateAnswer_data() {
        return [
            // The answer is held until the checks below are done, then let go.
            { tag: "late answer", late: { hold: true } },
            // Every try's answer is lost (the resends too) until the checks are done: a resend
            // would otherwise bring the stored answer whenever the checks outlast its back-off.
            { tag: "lost answer", late: { lose: true, count: 1000 } }
        ]
    }

    function test_counterOrderWithALateAnswer(data) {
        Prefs.sound = true
        Orders.refreshSoon.stop()
        const pendingBefore = Orders.pendingCount
        verify(TestSystem.mock("late", Object.assign({ path: "/api/orders/counter", method: "POST" }, data.late)))
        root.poll()
        TestSystem.resetCounts()
        const tempId = Orders.createCounterOrder(root.counterBody(), root.counterPreview())
        verify(tempId !== "")
        tryVerify(() => root.storeCounterOrders().length === 1, 5000)   // the store has it
        const stored = root.storeCounterOrders()[0]
        root.poll()                                                     // and lists it before its answer
        compare(Session.outbox.pendingCount, 1)
        const mine = () => Orders.active.filter(o => o._id === tempId || o._id === stored._id)
        compare(mine().length, 1)
        compare(mine()[0]._id, tempId)
        compare(Orders.pendingCount, pendingBefore + 1)
        root.poll()
        compare(mine().length, 1)
        if (data.late.lose) {
            verify(TestSystem.mock("late", { clear: true }))
            Session.outbox.syncNow()
        }
        if (data.late.hold)
            verify(TestSystem.mock("release"))
        root.drain()
        compare(mine().length, 1)
        compare(mine()[0]._id, stored._id)                              // tied by the answer
        verify(Orders.has(Orders.ownIds, stored._id))
        root.poll()
        compare(mine().length, 1)
        compare(Orders.pendingCount, pendingBefore + 1)
        compare(TestSystem.soundCount(), 0)
        compare(root.storeCounterOrders().length, 1)
        // The one copy shown is the store's order: a cancel of it reaches that order, once.
        Orders.setStatus(mine()[0], "Cancelled")
        root.drain()
        compare(root.serverOrder(stored._id).status, "Cancelled")
        Prefs.sound = false
    }

    // The store's answer to an accepted step shows at once and stays: no older poll answer lays the
    // old status over it, also one from a poll that was under way when the step was taken.
    function test_acceptedStepNeverShowsTheOldStatus_data() {
        return [
            { tag: "no poll under way", pollLate: false },
            { tag: "a poll under way", pollLate: true }
        ]
    }

    function test_acceptedStepNeverShowsTheOldStatus(data) {
        tryCompare(Orders, "inFlight", false, 10000)
        const a = root.shown("o-a")[0]
        if (data.pollLate) {
            verify(TestSystem.mock("late", { path: "/api/orders", method: "GET", ms: 1500 }))
            Orders.refresh()
            tryVerify(() => TestSystem.requestLog().some(r => r.method === "GET" && r.path === "/api/orders"), 3000)
        }
        root.seenStatuses = []
        root.watched = "o-a"
        Orders.setStatus(a, "Preparing")
        root.drain()
        tryCompare(Orders, "inFlight", false, 10000)
        wait(1200)                    // the early refresh after the accepted change
        root.poll()
        compare(root.seenStatuses.indexOf("Pending"), -1, JSON.stringify(root.seenStatuses))
        compare(root.shown("o-a")[0].status, "Preparing")
        compare(root.shown("o-a")[0].unsynced, undefined)
    }

    // A refused undo of a completion shows the store's status at once: the recalled copy goes.
    function test_refusedUndoShowsTheStoreAtOnce() {
        const before = root.shown("o-b")[0]
        Orders.setStatus(before, "Completed")
        root.drain()
        root.poll()
        compare(root.shown("o-b").length, 0)
        verify(TestSystem.mock("fail", { path: "/api/orders/o-b/status", status: 400, message: "Invalid status" }))
        Orders.undoStep(before, "Ready", "Completed")
        compare(root.shown("o-b").length, 1)
        tryCompare(Session.outbox, "failedCount", 1, 10000)
        compare(root.shown("o-b").length, 0)
        verify(!Orders.has(Orders.recalled, "o-b"))
    }

    // An answer holding things that are not order records: every reader skips them, and the
    // phone confirmation goes through.
    function test_answerWithOddEntries() {
        Prefs.autoPrint = true
        Prefs.autoPrintOnline = true
        Prefs.receiptPrinter = "no-such-printer"
        Orders.printWarned = false
        const live = (TestSystem.serverState().orders || []).filter(o => o.status !== "Completed")
        verify(TestSystem.mock("fail", { path: "/api/orders", method: "GET", status: 200,
                                         body: [null, 7, "o-x", [], { status: "Pending", dailyNo: 9 }].concat(live),
                                         count: 3 }))
        root.poll()
        compare(Orders.active.length, live.length)
        verify(Orders.active.every(o => typeof o._id === "string"))
        compare(Orders.pendingCount, live.filter(o => o.status === "Pending").length)
        let result = null
        Orders.confirm(root.shown("o-w")[0], r => result = r)
        tryVerify(() => result !== null, 10000)
        verify(result.ok)
        verify(!Orders.needsConfirm(root.shown("o-w")[0]))
        compare(Orders.printWarned, true)                 // its receipt went to the printer
        Prefs.receiptPrinter = ""
        Prefs.autoPrint = false
    }

    // A new "L-" number is never one a customer of this PC may still hold: not one of an order
    // the store took (remembered as an alias), nor one of a change still queued or refused.
    function test_offlineNumbersNeverRepeat() {
        // Every number a version-4 identifier could give is remembered for an order of today.
        const aliases = {}
        const now = Date.now()
        for (let n = 0; n < 4096; ++n)
            aliases["o-held-" + n] = { local: "local-000000000000" + (0x4000 + n).toString(16), at: now }
        Prefs.orderAliases = JSON.stringify(aliases)
        const held = {}
        for (const id of Object.keys(aliases))
            held[I18n.orderNo(aliases[id].local)] = true
        verify(TestSystem.mock("fail", { path: "/api/orders/counter", status: 400,
                                         message: "An item in your cart is no longer available", count: 30 }))
        root.goOffline()
        const numbers = {}
        for (let i = 0; i < 30; ++i) {
            const tempId = Orders.createCounterOrder(root.counterBody(), root.counterPreview())
            verify(/^local-[0-9a-f]{16}$/.test(tempId), tempId)
            const number = I18n.orderNo(tempId)
            verify(!held[number], number)
            verify(!numbers[number], number)
            numbers[number] = true
        }
        Prefs.orderAliases = "{}"
        verify(TestSystem.mock("online"))
        Session.outbox.syncNow()
        tryVerify(() => Session.outbox.pendingCount === 0, 40000)
    }

    // A receipt that cannot be printed when the store takes a counter order: its failure stays on
    // screen for its time, and the announcement of the order comes after it.
    function test_printFailureStaysReadable() {
        Prefs.autoPrint = true
        Prefs.kitchenTicket = false
        Prefs.receiptPrinter = "no-such-printer"
        Orders.printWarned = false
        I18n.setLang("en")
        let created = ""
        const announce = (tempId, order) => {
            created = I18n.t("pos.created").arg(Orders.displayNo(order))
            Notify.info(created)
        }
        Session.outbox.orderCreated.connect(announce)     // as the point of sale does, after Orders
        const tempId = Orders.createCounterOrder(root.counterBody(), root.counterPreview())
        tryVerify(() => Orders.has(Orders.createdIds, tempId), 10000)
        Session.outbox.orderCreated.disconnect(announce)
        const failure = I18n.t("receipt.failed").arg(I18n.error("No printer found"))
        compare(toast.isError, true)
        compare(toast.text, failure)
        wait(1500)
        compare(toast.text, failure)
        verify(created !== "")
        tryCompare(toast, "text", created, 8000)
        compare(toast.isError, false)
        Prefs.receiptPrinter = ""
        Prefs.autoPrint = false
        I18n.setLang("ar")
    }

    // A change the signed-in account may not make waits for an account that may: a cashier's order
    // taken offline, and the step queued for it, wait while the kitchen account is signed in and
    // go out when the cashier signs in again.
    function test_changeWaitsForAnAccountThatMayMakeIt() {
        Session.logout()
        Session.loginStaff("petit-tlemcen", "amina", "caisse123")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
        const cashier = Session.name
        const taken = () => (TestSystem.serverState().orders || []).filter(o => o.createdBy === cashier)
        root.goOffline()
        const tempId = Orders.createCounterOrder(root.counterBody(), root.counterPreview())
        Orders.setStatus(root.shown(tempId)[0], "Preparing")
        compare(Session.outbox.pendingCount, 2)
        Session.logout()
        verify(TestSystem.mock("online"))
        Session.loginStaff("petit-tlemcen", "yacine", "cuisine123")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
        tryVerify(() => TestSystem.requestLog().some(r => r.path === "/api/orders/counter"), 10000)
        wait(1500)
        compare(Session.outbox.failedCount, 0)
        compare(Session.outbox.pendingCount, 2)
        compare(root.shown(tempId).length, 1)                 // still shown, as waiting
        compare(root.shown(tempId)[0].status, "Preparing")
        compare(taken().length, 0)
        Session.logout()
        Session.loginStaff("petit-tlemcen", "amina", "caisse123")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
        root.drain()
        compare(Session.outbox.failedCount, 0)
        compare(taken().length, 1)
        compare(taken()[0].status, "Preparing")
    }

    // The cashier's hand-over is refused for permission (the owner took the right away) and waits;
    // she takes it back on the undo bar. The step never reached the store: it is cancelled, the
    // card shows the store's status at once, and when the right comes back nothing goes out.
    function test_undoOfAStepWaitingForPermission() {
        const rights = ["orders", "orders.history", "orders.update", "pos", "menu.availability"]
        Session.logout()
        verify(TestSystem.mock("staff", { username: "amina", permissions: rights.filter(r => r !== "orders.update") }))
        Session.loginStaff("petit-tlemcen", "amina", "caisse123")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
        tryCompare(Orders, "loaded", true, 10000)
        root.poll()
        const order = root.shown("o-b")[0]
        compare(order.status, "Ready")
        Orders.setStatus(order, "Completed")
        Notify.undo(() => Orders.undoText(order, "Completed"), () => Orders.undoStep(order, "Ready", "Completed"))
        tryCompare(Session.outbox, "parkedCount", 1, 10000)
        verify(root.shown("o-b")[0].parkedStep)

        tryCompare(undoBar, "shown", 1)
        findChild(undoBar, "undoButton").clicked()
        compare(Session.outbox.pendingCount, 0)
        compare(root.shown("o-b").length, 1)
        compare(root.shown("o-b")[0].status, "Ready")
        verify(!root.shown("o-b")[0].unsynced)
        verify(!root.shown("o-b")[0].parkedStep)

        verify(TestSystem.mock("staff", { username: "amina", permissions: rights }))
        Session.refreshMe()
        tryVerify(() => Session.permissions.indexOf("orders.update") >= 0, 10000)
        Session.outbox.syncNow()
        root.poll()
        compare(Session.outbox.pendingCount, 0)
        compare(Session.outbox.failedCount, 0)
        compare(root.serverOrder("o-b").status, "Ready")
        const patches = TestSystem.requestLog().filter(r => r.method === "PATCH" && r.path === "/api/orders/o-b/status")
        compare(patches.length, 1)
        compare(patches[0].json.status, "Completed")
        compare(root.shown("o-b")[0].status, "Ready")
    }

    // A hand-over queued while the line was down, while another PC takes the order back, cancels
    // it or closes it: the store keeps what the other PC did, and this PC says why the step was not
    // sent, as the store's record shows it; closed on another PC too, there is nothing to say.
    function test_handOverQueuedOffline_data() {
        return [
            { tag: "the kitchen took it back", elsewhere: "Preparing",
              error: "The order was taken back at the store; this step was not sent" },
            { tag: "the owner cancelled it", elsewhere: "Cancelled",
              error: "The order was cancelled at the store; this step was not sent" },
            { tag: "closed on another PC", elsewhere: "Completed", error: "" }
        ]
    }

    function test_handOverQueuedOffline(data) {
        root.poll()
        root.goOffline()
        Orders.setStatus(root.shown("o-b")[0], "Completed")
        verify(TestSystem.mock("status", { id: "o-b", status: data.elsewhere }))
        verify(TestSystem.mock("online"))
        Session.outbox.syncNow()
        root.drain()
        compare(root.serverOrder("o-b").status, data.elsewhere)
        const patches = TestSystem.requestLog().filter(r => r.method === "PATCH" && r.path === "/api/orders/o-b/status")
        compare(patches.length, 0)
        compare(Session.outbox.pendingCount, 0)
        compare(Session.outbox.failedCount, data.error === "" ? 0 : 1)
        if (data.error !== "")
            compare(Session.outbox.failed[0].error, data.error)
        root.poll()
        const live = data.elsewhere === "Preparing"
        compare(root.shown("o-b").length, live ? 1 : 0)
        if (live)
            compare(root.shown("o-b")[0].status, "Preparing")
    }

    // Online, a step made from the last poll's view while another PC has moved the order on since:
    // the cook taps Ready a moment after the counter handed the order over. The store is looked at
    // after the tap, so the order is not taken back.
    function test_stepFromAnOlderViewOnline_data() {
        return [
            { tag: "0.3 s later", ms: 300 },
            { tag: "2 s later", ms: 2000 }
        ]
    }

    function test_stepFromAnOlderViewOnline(data) {
        root.poll()
        const order = root.shown("o-c")[0]
        compare(order.status, "Preparing")
        verify(TestSystem.mock("status", { id: "o-c", status: "Completed" }))
        wait(data.ms)
        Orders.setStatus(order, "Ready")
        root.drain()
        compare(root.serverOrder("o-c").status, "Completed")
        compare(Session.outbox.failedCount, 1)
        compare(Session.outbox.failed[0].error, "The order was completed at the store; this step was not sent")
        const patches = TestSystem.requestLog().filter(r => r.method === "PATCH" && r.path === "/api/orders/o-c/status")
        compare(patches.length, 0)
    }

    // The undo bar of a step goes as soon as the step is refused, or reaches the store after it
    // waited for the line; a step that went out at once keeps its bar for the undo of a slip.
    function test_undoBarLeavesWithItsStep_data() {
        return [
            { tag: "refused by the store", id: "o-c", to: "Ready", elsewhere: "", refusal: "Invalid status",
              offline: false, stays: false },
            { tag: "moved on elsewhere", id: "o-c", to: "Ready", elsewhere: "Completed", offline: false, stays: false },
            { tag: "made offline, synced", id: "o-a", to: "Preparing", elsewhere: "", offline: true, stays: false },
            { tag: "sent at once", id: "o-a", to: "Preparing", elsewhere: "", offline: false, stays: true }
        ]
    }

    function test_undoBarLeavesWithItsStep(data) {
        I18n.setLang("en")
        root.poll()
        if (data.offline)
            root.goOffline()
        const order = root.shown(data.id)[0]
        const from = order.status
        if (data.elsewhere !== "")
            verify(TestSystem.mock("status", { id: data.id, status: data.elsewhere }))
        if (data.refusal)
            verify(TestSystem.mock("fail", { path: "/api/orders/" + data.id + "/status", method: "PATCH", status: 400,
                                             message: data.refusal }))
        // As the board does it: the step, then the offer to take it back.
        const asked = Date.now()
        Orders.setStatus(order, data.to)
        Notify.undo(() => Orders.undoText(order, data.to), () => Orders.undoStep(order, from, data.to))
        verify(typeof undoBar.action === "function")
        compare(findChild(undoBar, "undoText").text, Orders.undoText(order, data.to))
        if (data.offline) {
            wait(500)
            compare(undoBar.shown, 1)
            verify(TestSystem.mock("online"))
            Session.outbox.syncNow()
        }
        root.drain()
        compare(Session.outbox.failedCount, data.elsewhere !== "" || data.refusal ? 1 : 0)
        if (data.stays) {
            wait(1000)
            compare(undoBar.shown, 1)
        } else {
            tryCompare(undoBar, "shown", 0, 1000)
        }
        verify(Date.now() - asked < 9000, "the step settled too late to tell the bar's own time from it")
        I18n.setLang("ar")
    }
}
