import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The live orders model against the local store server: when it runs, the poll, the chime (counted
// at the runner's fake sound), the queued changes laid over the answer and the recalled copies.
TestCase {
    id: root
    name: "Orders"

    readonly property string storeCode: "petit-tlemcen"
    property var baseSeed: null

    // Server set-up

    function minutesAgo(n) { return { minutesAgo: n } }

    function order(id, fields) {
        const o = { _id: id, status: "Pending", source: "counter", type: "pickup", createdAt: root.minutesAgo(5),
                    confirmedAt: root.minutesAgo(5), dailyNo: 1, totalPrice: 700,
                    items: [{ itemName: "Pizza Margherita", price: 700, quantity: 1, customNotes: "" }] }
        for (const key of Object.keys(fields || {}))
            o[key] = fields[key]
        return o
    }

    function waitingWeb(id, fields) {
        const o = root.order(id, { source: "online", confirmedAt: undefined })
        delete o.confirmedAt
        for (const key of Object.keys(fields || {}))
            o[key] = fields[key]
        return o
    }

    // Puts the server back to the demo store with these orders (and these staff accounts).
    function seed(orders, staff) {
        if (root.baseSeed === null) {
            verify(TestSystem.mock("reset"))
            root.baseSeed = TestSystem.serverState()
        }
        const data = JSON.parse(JSON.stringify(root.baseSeed))
        if (orders !== undefined)
            data.orders = orders
        if (staff !== undefined)
            data.staff = staff
        verify(TestSystem.mock("reset", { seed: data }))
    }

    function signInOwner() {
        Session.loginOwner("0550123456", "demo1234")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
    }

    function signInStaff(permissions) {
        root.seed(undefined, [{ _id: "s-test-1", username: "tester", role: "custom", password: "essai123",
                                name: "Test Account", active: true, permissions: permissions }])
        Session.loginStaff(root.storeCode, "tester", "essai123")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
    }

    // One poll, started once the one under way (if any) has answered.
    function poll() {
        tryCompare(Orders, "inFlight", false, 10000)
        Orders.refresh()
        verify(Orders.inFlight)
        tryCompare(Orders, "inFlight", false, 10000)
    }

    function ordersRequests() {
        return TestSystem.requestLog().filter(r => r.method === "GET" && r.path === "/api/orders").length
    }

    function ids(list) {
        return list.map(o => o._id)
    }

    function find(list, id) {
        return list.filter(o => o._id === id)[0]
    }

    // Lets every queued change reach the server (or be refused and discarded).
    function drainQueue() {
        const outbox = Session.outbox
        outbox.syncNow()
        tryVerify(() => outbox.pendingCount === 0, 15000)
        for (const op of outbox.failed)
            outbox.discard(op.id)
    }

    function init() {
        Prefs.sound = true
        Orders.kitchenViews = 0
        Orders.kitchenOnlyViews = 0
        Orders.ownIds = ({})
        Orders.refreshSoon.stop()   // an early refresh of the last test's accepted change must not poll here
        verify(TestSystem.mock("online"))
        root.seed()
        TestSystem.resetCounts()
    }

    function cleanup() {
        if (Session.state === Session.LoggedIn) {
            if (Session.outbox.pendingCount > 0)
                root.drainQueue()
            Session.logout()
        }
        compare(Orders.running, false)
    }

    // When the model runs

    function test_running_data() {
        return [
            { tag: "owner", owner: true, runs: true },
            { tag: "staff with an empty list", permissions: [], runs: true },
            { tag: "orders", permissions: ["orders"], runs: true },
            { tag: "kitchen", permissions: ["kitchen"], runs: true },
            { tag: "pos alone", permissions: ["pos"], runs: false },
            { tag: "pos and stock", permissions: ["pos", "stock.view"], runs: false },
        ]
    }

    function test_running(data) {
        compare(Orders.running, false)
        if (data.owner)
            root.signInOwner()
        else
            root.signInStaff(data.permissions)
        compare(Orders.running, data.runs)
        compare(Orders.timer.running, data.runs)
        if (data.runs) {
            verify(Orders.inFlight)   // the first poll goes out at once
            tryCompare(Orders, "loaded", true)
            compare(Orders.active.length, 7)
            compare(Orders.pendingCount, 4)
        } else {
            Orders.refresh()
            compare(Orders.inFlight, false)
            wait(300)
            compare(root.ordersRequests(), 0)
            compare(Orders.active.length, 0)
        }
    }

    function test_liveListFromTheDemoStore() {
        root.seed(undefined)
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        const active = Orders.active
        // Newest first; the two website orders that wait for their call are the newest.
        compare(Orders.needsConfirm(active[0]), true)
        compare(Orders.needsConfirm(active[1]), true)
        for (let i = 1; i < active.length; ++i)
            verify(Date.parse(active[i - 1].createdAt) >= Date.parse(active[i].createdAt))
        compare(active.filter(o => o.status === "Completed" || o.status === "Cancelled").length, 0)
        compare(active.filter(o => !o.dailyNo).length, 1)
        verify(active.some(o => o.table !== undefined && o.items.some(i => i.customNotes.indexOf(" | ") > 0)))
        verify(active.some(o => o.type === "delivery" && o.confirmedAt && o.location && o.address))
        verify(active.some(o => o.status === "Ready" && o.source === "phone"))
    }

    function test_stoppingClearsTheRunsState() {
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        Orders.ownIds = { "o-own": true }
        Orders.ownConfirmed = { "o-here": true }
        Orders.recalled = { "o-back": { order: root.order("o-back"), at: Date.now() } }
        verify(Object.keys(Orders.seenIds).length > 0)
        Session.logout()
        compare(Orders.serverActive.length, 0)
        compare(Orders.loaded, false)
        compare(Orders.inFlight, false)
        compare(Object.keys(Orders.seenIds).length, 0)
        compare(Object.keys(Orders.waitingIds).length, 0)
        compare(Object.keys(Orders.recalled).length, 0)
        compare(Object.keys(Orders.ownConfirmed).length, 0)
        compare(Orders.ownIds, { "o-own": true })
        compare(Orders.timer.running, false)
        compare(Orders.active.length, 0)
    }

    function test_signInAgainWithAPollOut() {
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        // The earlier run's answer is held until the test lets it go: what loads comes from the
        // new run's own poll.
        tryCompare(Orders, "inFlight", false)
        verify(TestSystem.mock("late", { path: "/api/orders", method: "GET", hold: true }))
        const before = TestSystem.requestLog().length
        Orders.refresh()
        verify(Orders.inFlight)
        Session.logout()
        compare(Orders.inFlight, false)
        root.signInOwner()
        verify(Orders.inFlight)        // polls at once, not after the first tick
        tryCompare(Orders, "loaded", true, 10000)
        compare(Orders.active.length, 7)
        // The late answer of the earlier run changes nothing.
        verify(TestSystem.mock("release"))
        const held = () => TestSystem.requestLog().slice(before).filter(e => e.method === "GET" && e.path === "/api/orders")[0]
        tryVerify(() => held() !== undefined && held().answered !== undefined, 10000)
        wait(900)
        compare(Orders.active.length, 7)
        compare(Orders.loaded, true)
    }

    function test_twoRefreshesSendOneRequest() {
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        verify(TestSystem.mock("log/clear"))
        Orders.refresh()
        Orders.refresh()
        tryCompare(Orders, "inFlight", false)
        compare(root.ordersRequests(), 1)
    }

    function test_answers_data() {
        return [
            { tag: "a failed answer", fail: { status: 500, message: "Server error, please try again" }, count: 7 },
            { tag: "no answer", drop: true, count: 7 },
            { tag: "an object answer", fail: { status: 200, body: { orders: [] } }, count: 7 },
            // Anything but a list is no answer: the last list stays, as for a failed poll.
            { tag: "an answer without data", fail: { status: 200 }, count: 7 },
            { tag: "a web page", fail: { status: 200, raw: "<html><body>Sign in to the network</body></html>" },
              count: 7 },
            { tag: "a cut list", fail: { status: 200, raw: "[{\"_id\": \"o-1\", \"status\": \"Pend" }, count: 7 },
            { tag: "null", fail: { status: 200, raw: "null" }, count: 7 },
            { tag: "an empty list", fail: { status: 200, body: [] }, count: 0 },
        ]
    }

    function test_answers(data) {
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        compare(Orders.active.length, 7)
        const waitingBefore = Object.keys(Orders.waitingIds).length
        if (data.drop) {
            verify(TestSystem.mock("drop", { path: "/api/orders" }))
        } else {
            const script = Object.assign({ path: "/api/orders" }, data.fail)
            verify(TestSystem.mock("fail", script))
        }
        root.poll()
        compare(Orders.active.length, data.count)
        compare(Orders.loaded, true)
        compare(Object.keys(Orders.waitingIds).length, data.count === 0 ? 0 : waitingBefore)
        compare(TestSystem.soundCount(), 0)
    }

    // The chime: at most one per answer, counted at the platform's sound

    function test_chime_data() {
        const three = [root.order("o-1"), root.order("o-2"), root.order("o-3")]
        const withWaiting = [root.order("o-1"), root.waitingWeb("w-1")]
        return [
            { tag: "the first answer seeds silently", orders: three, steps: [], chimes: 0 },
            { tag: "one new Pending order", orders: three,
              steps: [["order", root.order("o-4", { createdAt: root.minutesAgo(0) })]], chimes: 1 },
            { tag: "two new Pending orders chime once", orders: three,
              steps: [["order", root.order("o-4")], ["order", root.order("o-5")]], chimes: 1 },
            { tag: "sound off", orders: three, sound: false, steps: [["order", root.order("o-4")]], chimes: 0 },
            { tag: "this PC's own counter order", orders: three, own: ["o-own"],
              steps: [["order", root.order("o-own")]], chimes: 0 },
            { tag: "a new order that is not Pending", orders: three,
              steps: [["order", root.order("o-4", { status: "Preparing" })]], chimes: 0 },
            { tag: "an undo back to Pending", orders: [root.order("o-1", { status: "Preparing" })],
              steps: [["status", { id: "o-1", status: "Pending" }]], chimes: 0 },
            { tag: "a waiting website order, no kitchen view", orders: three,
              steps: [["web"]], chimes: 1 },
            { tag: "a waiting website order, kitchen overlay", orders: three, kitchenViews: 1,
              steps: [["web"]], chimes: 1 },
            { tag: "a waiting website order, standalone kitchen view", orders: three, kitchenViews: 1,
              kitchenOnlyViews: 1, steps: [["web"]], chimes: 0 },
            { tag: "confirmed elsewhere, kitchen overlay open", orders: withWaiting, kitchenViews: 1,
              steps: [["confirm"]], chimes: 1 },
            { tag: "confirmed elsewhere, standalone kitchen view", orders: withWaiting, kitchenViews: 1,
              kitchenOnlyViews: 1, steps: [["confirm"]], chimes: 1 },
            { tag: "confirmed elsewhere, board only", orders: withWaiting, steps: [["confirm"]], chimes: 0 },
            { tag: "confirmed here", orders: withWaiting, kitchenViews: 1, ownConfirmed: ["w-1"],
              steps: [["confirm"]], chimes: 0 },
            { tag: "waiting, then Cancelled", orders: withWaiting, kitchenViews: 1,
              steps: [["status", { id: "w-1", status: "Cancelled" }]], chimes: 0 },
            { tag: "waiting, then Preparing without confirmation", orders: withWaiting, kitchenViews: 1,
              steps: [["status", { id: "w-1", status: "Preparing" }]], chimes: 1 },
            { tag: "confirmed elsewhere and a new order: one chime", orders: withWaiting, kitchenViews: 1,
              steps: [["confirm"], ["order", root.order("o-9")]], chimes: 1 },
        ]
    }

    function test_chime(data) {
        root.seed(data.orders)
        Prefs.sound = data.sound === undefined ? true : data.sound
        Orders.kitchenViews = data.kitchenViews || 0
        Orders.kitchenOnlyViews = data.kitchenOnlyViews || 0
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        compare(TestSystem.soundCount(), 0)
        const own = {}
        for (const id of data.own || [])
            own[id] = true
        Orders.ownIds = own
        const confirmedHere = {}
        for (const id of data.ownConfirmed || [])
            confirmedHere[id] = true
        Orders.ownConfirmed = confirmedHere
        for (const step of data.steps)
            verify(TestSystem.mock(step[0], step[1]))
        root.poll()
        compare(TestSystem.soundCount(), data.chimes)
        // The next answer with nothing new stays silent.
        root.poll()
        compare(TestSystem.soundCount(), data.chimes)
    }

    // An answer whose body is the very list taken last changes nothing (no new list, no binding
    // worked out again); a change at the store or in the queue shows at once or at the next answer.
    SignalSpy {
        id: activeSpy

        target: Orders
        signalName: "activeChanged"
    }

    SignalSpy {
        id: serverSpy

        target: Orders
        signalName: "serverActiveChanged"
    }

    function test_identicalAnswerChangesNothing() {
        root.seed([root.order("o-1"), root.order("o-2", { createdAt: root.minutesAgo(9) })])
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        root.poll()
        activeSpy.clear()
        serverSpy.clear()
        verify(TestSystem.mock("log/clear"))
        root.poll()
        root.poll()
        verify(root.ordersRequests() >= 2)   // the 5 s tick may add one
        compare(activeSpy.count, 0)
        compare(serverSpy.count, 0)
        compare(root.ids(Orders.active), ["o-1", "o-2"])
        // A step queued here shows at once, and the next identical answer keeps it over the list.
        Session.outbox.add("orderStatus", "PATCH", "/api/orders/o-2/status", { status: "Preparing" })
        verify(activeSpy.count > 0)
        compare(root.find(Orders.active, "o-2").status, "Preparing")
        root.drainQueue()
        verify(TestSystem.mock("order", root.order("o-3", { createdAt: root.minutesAgo(1) })))
        root.poll()
        compare(root.ids(Orders.active), ["o-3", "o-1", "o-2"])
        compare(root.find(Orders.active, "o-2").status, "Preparing")
        compare(root.find(Orders.active, "o-2").unsynced, undefined)
    }

    // Queued changes laid over the answer

    function test_newestQueuedStatusWins() {
        root.seed([root.order("o-1"), root.order("o-2", { createdAt: root.minutesAgo(9) })])
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        verify(TestSystem.mock("delay", { path: "/api/orders/o-1/status", ms: 1500 }))
        const outbox = Session.outbox
        outbox.add("orderStatus", "PATCH", "/api/orders/o-1/status", { status: "Preparing" })
        tryVerify(() => outbox.pending.length === 1 && outbox.pending[0].inFlight)
        outbox.add("orderStatus", "PATCH", "/api/orders/o-1/status", { status: "Ready" })
        compare(outbox.pending.length, 2)
        compare(Orders.statusOverrides["o-1"], "Ready")
        const shown = root.find(Orders.active, "o-1")
        compare(shown.status, "Ready")
        compare(shown.unsynced, true)
        compare(root.find(Orders.active, "o-2").unsynced, undefined)
        compare(Orders.pendingCount, 1)
        // The server's own list is untouched.
        compare(root.find(Orders.serverActive, "o-1").status, "Pending")
    }

    function test_pendingOpenShowsTheChangeBeingSent() {
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        compare(Orders.pendingOpen, null)
        verify(TestSystem.mock("delay", { path: "/api/store/open", ms: 1500 }))
        const outbox = Session.outbox
        outbox.add("storeOpen", "PATCH", "/api/store/open", { isOpen: false })
        tryVerify(() => outbox.pending.length === 1 && outbox.pending[0].inFlight)
        compare(Orders.pendingOpen, false)
        outbox.add("storeOpen", "PATCH", "/api/store/open", { isOpen: true })
        compare(outbox.pending.length, 2)
        compare(Orders.pendingOpen, false)
        tryCompare(Orders, "pendingOpen", true, 5000)
        tryCompare(Orders, "pendingOpen", null, 5000)
    }

    function test_localOrderFromTheMeta() {
        root.seed([root.order("o-1", { createdAt: root.minutesAgo(30) })])
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        verify(TestSystem.mock("delay", { path: "/api/orders/counter", ms: 1500 }))
        const outbox = Session.outbox
        const body = { items: [{ itemName: "Chawarma viande", price: 550, quantity: 2, customNotes: "" }],
                       type: "pickup", customerName: "Rania" }
        const meta = { items: body.items, type: "pickup", customerName: "Rania", totalPrice: 1100,
                       createdAt: new Date().toISOString(), _id: "from-meta", status: "Ready", local: false }
        const tempId = outbox.add("counterOrder", "POST", "/api/orders/counter", body, meta)
        verify(tempId.indexOf("local-") === 0)
        compare(Orders.localOrders.length, 1)
        const local = Orders.localOrders[0]
        compare(local._id, tempId)
        compare(local.status, "Pending")
        compare(local.local, true)
        compare(local.customerName, "Rania")
        compare(local.totalPrice, 1100)
        compare(Orders.active[0]._id, tempId)    // newest first
        compare(Orders.pendingCount, 2)
        // A step queued for the local order shows on it.
        outbox.add("orderStatus", "PATCH", "/api/orders/" + tempId + "/status", { status: "Preparing" })
        compare(Orders.localOrders[0].status, "Preparing")
        compare(Orders.pendingCount, 1)
        // Once the server has it, the local order leaves the list.
        tryVerify(() => Orders.localOrders.length === 0, 8000)
    }

    // Orders taken back from "Completed"

    function test_recalledCopy_data() {
        return [
            { tag: "failing polls keep it past 15 s", fail: true, ago: 20000, stays: true },
            { tag: "a successful answer within 15 s keeps it", fail: false, ago: 5000, stays: true },
            { tag: "the first successful answer after 15 s drops it", fail: false, ago: 16000, stays: false },
            { tag: "an answer that lists the order drops it", fail: false, ago: 1000, listed: true, stays: false },
        ]
    }

    function test_recalledCopy(data) {
        root.seed([root.order("o-1")])
        root.signInOwner()
        tryCompare(Orders, "loaded", true)
        const copy = root.order("o-back", { status: "Ready", createdAt: new Date().toISOString() })
        Orders.recalled = { "o-back": { order: copy, at: Date.now() } }
        let shown = root.find(Orders.active, "o-back")
        compare(shown.status, "Ready")
        compare(shown.unsynced, true)
        compare(Orders.active[0]._id, "o-back")
        Orders.recalled = { "o-back": { order: copy, at: Date.now() - data.ago } }
        if (data.fail)
            verify(TestSystem.mock("fail", { path: "/api/orders", status: 500, message: "Server error, please try again", count: 2 }))
        if (data.listed)
            verify(TestSystem.mock("order", root.order("o-back", { status: "Ready" })))
        root.poll()
        if (data.fail)
            root.poll()
        compare(Object.keys(Orders.recalled).length, data.stays ? 1 : 0)
        shown = root.find(Orders.active, "o-back")
        if (data.stays)
            compare(shown.unsynced, true)
        else if (data.listed)
            compare(shown.unsynced, undefined)   // the server's own record
        else
            compare(shown, undefined)
    }
}
