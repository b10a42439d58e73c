import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import QtTest
import Zanvo
import ZanvoTest

// The kitchen display over the live orders of the local store server, signed in as the owner.
TestCase {
    id: root

    name: "Kitchen"
    when: windowShown

    readonly property string t0: "2026-03-02T10:00:00.000Z"
    readonly property real t0ms: Date.parse(root.t0)

    Component {
        id: hostComponent

        Window {
            id: host

            property bool standalone: true
            property alias kitchen: screen

            width: 1280
            height: 800
            visible: true

            Item {
                anchors.fill: parent
                LayoutMirroring.enabled: I18n.rtl
                LayoutMirroring.childrenInherit: true

                KitchenScreen {
                    id: screen

                    anchors.fill: parent
                    standalone: host.standalone
                }
            }
        }
    }

    // The kitchen opened over the shell, as its entry in the sidebar opens it: the window shows
    // something else first.
    Component {
        id: overlayHostComponent

        Window {
            property alias loader: kitchenLoader

            width: 1280
            height: 800
            visible: true

            Item {
                anchors.fill: parent
                LayoutMirroring.enabled: I18n.rtl
                LayoutMirroring.childrenInherit: true

                Loader {
                    id: kitchenLoader

                    anchors.fill: parent
                    active: false

                    sourceComponent: KitchenScreen {
                        standalone: false
                    }
                }
            }
        }
    }

    SignalSpy {
        id: backSpy

        signalName: "back"
    }

    // The kitchen's undo bar at rest in its place: its rise ended exactly, not within the few
    // millionths that a comparison of its opacity lets through (its place is then a fraction of a
    // hundred-thousandth of a pixel short of where it stays).
    function undoBarAtRest(kitchen) {
        tryVerify(() => kitchen.undoPresence === 1, 5000, "the undo bar never came to rest")
    }

    // An item by object name among the visual descendants of `item`.
    function find(item, objectName) {
        if (!item)
            return null
        if (item.objectName === objectName)
            return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = root.find(kids[i], objectName)
            if (found)
                return found
        }
        return null
    }

    function ids(list) {
        return list.map(o => o._id).join(",")
    }

    function orderById(id) {
        return Array.from(Orders.active).find(o => o._id === id)
    }

    // A counter order of the server; `fields` override the defaults.
    function order(id, fields) {
        const o = {
            _id: id, status: "Pending", source: "counter", type: "pickup", customerName: "", createdAt: root.t0,
            confirmedAt: root.t0, dailyNo: 0, deliveryFee: 0, totalPrice: 600,
            items: [{ itemName: "Tacos poulet", price: 600, quantity: 1, customNotes: "" }]
        }
        for (const key in fields)
            o[key] = fields[key]
        if (fields.confirmedAt === null)
            delete o.confirmedAt
        return o
    }

    // The server holds exactly `orders` among its live orders, and Orders has seen them.
    function serve(orders) {
        const state = TestSystem.serverState()
        for (const o of state.orders || []) {
            if (o.status !== "Completed" && o.status !== "Cancelled" && !orders.some(x => x._id === o._id))
                verify(TestSystem.mock("status", { id: o._id, status: "Cancelled" }))
        }
        for (const o of orders)
            verify(TestSystem.mock("order", o))
        const key = o => [o._id, o.status, o.source, o.createdAt, o.confirmedAt || ""].join("|")
        const want = orders.map(key).sort().join(",")
        tryVerify(() => !Orders.inFlight, 10000)
        tryVerify(() => {
            Orders.refresh()
            return Array.from(Orders.active).map(key).sort().join(",") === want
        }, 10000)
        tryVerify(() => !Orders.inFlight, 10000)
    }

    function open(standalone) {
        const host = createTemporaryObject(hostComponent, root, { standalone: standalone === undefined ? true : standalone })
        verify(host)
        waitForRendering(host.kitchen)
        // The cards of its first frame take taps once they have settled.
        tryVerify(() => { wait(0); return root.findAll(host.kitchen, ["settlingGuard"]).every(g => !g.enabled) }, 5000)
        return host
    }

    // The card of order `id`. A card whose order left its column goes at the next turn of the
    // event loop; a moved order's card in its new column is the one found.
    // The card of the column that lists the order now: a card whose order left its column is
    // released by its list and deleted a moment later, so it may still be found for a while.
    function card(host, id) {
        wait(0)
        return root.cardIn(host, id)
    }

    function cardIn(host, id) {
        for (const status of ["Pending", "Preparing", "Ready"]) {
            const view = root.list(host, status)
            if (!view || !view.model || view.model.indexOf(id) < 0)
                continue
            const cards = view.contentItem.children
            for (let i = 0; i < cards.length; ++i) {
                if (cards[i].objectName === "kitchenCard_" + id)
                    return cards[i]
            }
        }
        return root.find(host.kitchen, "kitchenCard_" + id)
    }

    // The demo store's orders as the server started with them, for the pictures.
    property var demoOrders: []

    function initTestCase() {
        root.demoOrders = (TestSystem.serverState().orders || []).filter(
            o => o.status !== "Completed" && o.status !== "Cancelled")
        I18n.setLang("en")
        if (Session.state !== Session.LoggedIn) {
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
        }
        Access.session = Session
    }

    function init() {
        // A binding that feeds itself (the list's height and what it shows) is a fault, not noise.
        failOnWarning(/Binding loop detected/)
        Prefs.kitchenScale = 1.0
        Prefs.sound = true
        I18n.setLang("en")
        Access.session = Session
        verify(TestSystem.mock("online"))
        tryVerify(() => {
            Orders.refresh()
            return !Session.offline && Session.outbox.pendingCount === 0
        }, 15000)
    }

    function test_columnOrder() {
        serve([
            root.order("web-old", { source: "online", confirmedAt: null, createdAt: "2026-03-02T09:30:00.000Z" }),
            root.order("counter-5", { createdAt: "2026-03-02T09:55:00.000Z", confirmedAt: "2026-03-02T09:55:00.000Z" }),
            root.order("web-new", { source: "online", confirmedAt: null, createdAt: "2026-03-02T09:40:00.000Z" }),
            root.order("web-confirmed", { source: "online", createdAt: "2026-03-02T09:35:00.000Z",
                                          confirmedAt: "2026-03-02T09:57:00.000Z" }),
            root.order("counter-10", { createdAt: "2026-03-02T09:50:00.000Z", confirmedAt: "2026-03-02T09:50:00.000Z" }),
            root.order("prep-b", { status: "Preparing", createdAt: "2026-03-02T09:20:00.000Z",
                                   confirmedAt: "2026-03-02T09:20:00.000Z" }),
            root.order("prep-a", { status: "Preparing", createdAt: "2026-03-02T09:20:00.000Z",
                                   confirmedAt: "2026-03-02T09:20:00.000Z" }),
            root.order("prep-unreadable", { status: "Preparing", createdAt: "soon", confirmedAt: "soon" }),
            root.order("prep-early", { status: "Preparing", createdAt: "2026-03-02T09:10:00.000Z",
                                       confirmedAt: "2026-03-02T09:10:00.000Z" })
        ])
        const host = root.open()
        const kitchen = host.kitchen
        // The startable ones by their clock start (the confirmed website order by its call), then
        // those waiting for their call by arrival.
        compare(ids(kitchen.column("Pending")), "counter-10,counter-5,web-confirmed,web-old,web-new")
        // Equal starts fall back to the _id; an unreadable start goes last.
        compare(ids(kitchen.column("Preparing")), "prep-early,prep-a,prep-b,prep-unreadable")
        compare(kitchen.column("Ready").length, 0)

        kitchen.now = Date.parse("2026-03-02T10:00:00.000Z")
        const confirmed = card(host, "web-confirmed")
        compare(TestSystem.plain(root.find(confirmed, "kitchenMinutesText").text), "3 min")
        compare(root.find(confirmed, "kitchenMinutesText").color, Theme.kdsMuted)

        const readyColumn = root.find(kitchen, "kitchenColumn_Ready")
        compare(TestSystem.plain(root.find(readyColumn, "kitchenCount").text), "0")
        const pendingColumn = root.find(kitchen, "kitchenColumn_Pending")
        compare(TestSystem.plain(root.find(pendingColumn, "kitchenCount").text), "5")
    }

    function test_minutes_data() {
        return [
            { tag: "9", start: root.t0, minutes: 9, text: "9 min", tone: "#9a948a" },
            { tag: "10", start: root.t0, minutes: 10, text: "10 min", tone: "#facc15" },
            { tag: "19", start: root.t0, minutes: 19.99, text: "19 min", tone: "#facc15" },
            { tag: "20", start: root.t0, minutes: 20, text: "20 min", tone: "#f87171" },
            { tag: "start in the future", start: root.t0, minutes: -5, text: "0 min", tone: "#9a948a" },
            { tag: "unreadable start", start: "half past ten", minutes: 30, text: "0 min", tone: "#9a948a" }
        ]
    }

    function test_minutes(data) {
        serve([root.order("clock", { createdAt: data.start, confirmedAt: data.start })])
        const host = root.open()
        host.kitchen.now = root.t0ms + data.minutes * 60000
        const text = root.find(card(host, "clock"), "kitchenMinutesText")
        compare(TestSystem.plain(text.text), data.text)
        compare(text.color, Qt.color(data.tone))
    }

    function test_scale_data() {
        return [
            { tag: "A+ at 2.0", stored: 2.0, presses: ["kitchenScaleUp"], scale: 2.0 },
            { tag: "A- at 0.7", stored: 0.7, presses: ["kitchenScaleDown"], scale: 0.7 },
            { tag: "three A+ from 1.0", stored: 1.0, presses: ["kitchenScaleUp", "kitchenScaleUp", "kitchenScaleUp"],
              scale: 1.3 },
            { tag: "A- from 1.3", stored: 1.3, presses: ["kitchenScaleDown"], scale: 1.2 },
            { tag: "stored 2.5 until a press", stored: 2.5, presses: [], scale: 2.5 },
            { tag: "stored 2.5 then A-", stored: 2.5, presses: ["kitchenScaleDown"], scale: 2.0 },
            { tag: "stored 0.33 then A+", stored: 0.33, presses: ["kitchenScaleUp"], scale: 0.7 }
        ]
    }

    function test_scale(data) {
        Prefs.kitchenScale = data.stored
        const host = root.open()
        for (const name of data.presses)
            mouseClick(root.find(host.kitchen, name))
        // Exactly the tenth: no drift from adding 0.1 three times.
        verify(Prefs.kitchenScale === data.scale, "stored " + Prefs.kitchenScale)
        compare(host.kitchen.fontScale, data.scale)
    }

    function test_enabling_data() {
        return [
            { tag: "may update", permissions: null, busy: "", waiting: false, moves: true },
            { tag: "busy", permissions: null, busy: "other", waiting: false, moves: false },
            { tag: "read only", permissions: ["kitchen"], busy: "", waiting: false, moves: false },
            { tag: "waiting for its call", permissions: null, busy: "", waiting: true, moves: false }
        ]
    }

    function test_enabling(data) {
        serve([data.waiting ? root.order("tap", { source: "online", confirmedAt: null })
                            : root.order("tap", {})])
        if (data.permissions)
            Access.session = { role: "custom", permissions: data.permissions }
        const host = root.open()
        host.kitchen.busyId = data.busy
        const tapped = card(host, "tap")
        // The strip shows what a tap does, also where a tap does nothing; not on a waiting card.
        compare(root.find(tapped, "kitchenAction").visible, !data.waiting)
        compare(root.find(tapped, "kitchenWaitingBand").visible, data.waiting)
        compare(root.find(tapped, "kitchenMinutes").visible, !data.waiting)
        mouseClick(tapped)
        compare(root.orderById("tap").status, data.moves ? "Preparing" : "Pending")
        compare(host.kitchen.undo !== null, data.moves)
        compare(host.kitchen.busyId, data.busy)
    }

    function test_twoStepsOfferTheSecond() {
        serve([root.order("first", {}), root.order("second", { dailyNo: 42 })])
        const host = root.open()
        const kitchen = host.kitchen
        const bar = root.find(kitchen, "kitchenUndoBar")
        verify(!bar.visible)
        mouseClick(card(host, "first"))
        tryCompare(bar, "opacity", 1, 5000)
        wait(3000)
        // The moment the offer goes, noted as it happens: past the first step's 10 s the offer
        // of the second still shows, for its own 10 s.
        let goneAt = 0
        const watch = () => { if (kitchen.undo === null && goneAt === 0) goneAt = Date.now() }
        kitchen.undoChanged.connect(watch)
        const second = Date.now()
        mouseClick(card(host, "second"))
        compare(root.orderById("first").status, "Preparing")
        compare(root.orderById("second").status, "Preparing")
        compare(TestSystem.plain(root.find(bar, "kitchenUndoText").text), "Order No. 42: Preparing")
        tryCompare(bar, "visible", false, 30000)
        kitchen.undoChanged.disconnect(watch)
        verify(goneAt - second >= 10000, "the offer went " + (goneAt - second) + " ms after the second step")
        compare(kitchen.undo, null)
        compare(root.orderById("second").status, "Preparing")
    }

    function test_undoButtonTakesTheStepBack() {
        serve([root.order("step", {})])
        const host = root.open()
        mouseClick(card(host, "step"))
        compare(root.orderById("step").status, "Preparing")
        const button = root.find(host.kitchen, "kitchenUndoButton")
        tryCompare(root.find(host.kitchen, "kitchenUndoBar"), "opacity", 1, 1000)
        // Its text follows the language while it shows.
        const text = root.find(host.kitchen, "kitchenUndoText")
        const english = text.text
        I18n.setLang("ar")
        compare(TestSystem.plain(text.text), "الطلب " + TestSystem.plain(Orders.displayNo(root.orderById("step")))
                                             + ": " + I18n.status("Preparing"))
        verify(text.text !== english)
        mouseClick(button)
        compare(host.kitchen.undo, null)
        compare(root.orderById("step").status, "Pending")
        // A second takeBack without an offer does nothing.
        host.kitchen.takeBack()
        compare(root.orderById("step").status, "Pending")
    }

    // However the offer ends (its time runs out, or the cook takes the step back), the bar fades
    // out as it stood: its sentence, its size and its button stay where they were until it is gone,
    // and a message beside it keeps its place and stays clear of it until then. A step taken back
    // leaves nothing timing or following the offer that could end a later one.
    function test_undoBarLeavesAsItStood_data() {
        return [
            { tag: "its time ends, en", lang: "en", end: "time" },
            { tag: "its time ends, ar", lang: "ar", end: "time" },
            { tag: "taken back, fr", lang: "fr", end: "back" }
        ]
    }

    function test_undoBarLeavesAsItStood(data) {
        serve([root.order("leaving", { dailyNo: 8 }), root.order("other", { dailyNo: 9 })])
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        const kitchen = host.kitchen
        const toast = createTemporaryObject(toastComponent, kitchen.toastArea)
        mouseClick(card(host, "leaving"))
        const life = findChild(kitchen, "kitchenUndoLife")
        verify(life && life.running)
        life.stop()
        root.undoBarAtRest(kitchen)
        Notify.info("Saved on this PC: it will be sent when the connection is back.", 3600000)
        tryCompare(toast, "shown", 1, 5000)
        waitForRendering(kitchen)
        const bar = root.find(kitchen, "kitchenUndoBar")
        const button = root.find(kitchen, "kitchenUndoButton")
        const sentence = root.find(kitchen, "kitchenUndoText")
        const box = item => {
            const at = item.mapToItem(kitchen, 0, 0, item.width, item.height)
            return [Math.round(at.x), Math.round(at.width), Math.round(at.height)].join(",")
        }
        const barBefore = box(bar)
        const buttonBefore = box(button)
        const textBefore = sentence.text
        const toastBefore = box(toast)
        verify(textBefore !== "")
        if (data.end === "time")
            life.triggered()
        else
            mouseClick(button)
        compare(kitchen.undo, null)
        let looks = 0
        while (bar.visible) {
            compare(box(button), buttonBefore, "the Undo button moved as the bar left")
            compare(box(bar), barBefore, "the bar changed as it left")
            compare(sentence.text, textBefore, "the bar's sentence changed as it left")
            compare(box(toast), toastBefore, "the message moved before the bar was gone")
            ++looks
            wait(5)
        }
        verify(looks > 0)
        if (data.end === "back") {
            verify(!life.running, "the offer's time still runs after the step was taken back")
            compare(root.orderById("leaving").status, "Pending")
            // An offer made afterwards stays until it is let go.
            kitchen.undo = { order: root.orderById("other"), from: "Pending", to: "Preparing" }
            root.undoBarAtRest(kitchen)
            verify(!life.running)
        }
        toast.shown = 0
        tryCompare(toast, "visible", false, 5000)
        tryCompare(Session.outbox, "pendingCount", 0, 10000)
    }

    // The offer goes as soon as the store refuses its step: there is nothing to take back.
    function test_undoLeavesWhenItsStepIsRefused() {
        serve([root.order("refused", {})])
        verify(TestSystem.mock("fail", { path: "/api/orders/refused/status", method: "PATCH", status: 400,
                                         message: "Invalid status" }))
        const host = root.open()
        mouseClick(card(host, "refused"))
        verify(host.kitchen.undo !== null)
        tryCompare(Session.outbox, "failedCount", 1, 5000)
        tryCompare(host.kitchen, "undo", null, 1000)
        tryCompare(root.find(host.kitchen, "kitchenUndoBar"), "visible", false, 1000)
        Session.outbox.discard(Session.outbox.failed[0].id)
    }

    function test_handedOverComesBack() {
        serve([root.order("handed", { status: "Ready" })])
        // The steps stay on their way while the test looks, so the order is not on the server yet.
        verify(TestSystem.mock("delay", { path: "/api/orders/handed/status", ms: 3000, count: 2 }))
        const host = root.open()
        mouseClick(card(host, "handed"))
        compare(root.orderById("handed"), undefined)
        compare(host.kitchen.column("Ready").length, 0)
        // On its way: the undo follows it (one still queued would simply be cancelled).
        tryVerify(() => Session.outbox.pending.some(op => op.inFlight), 5000)
        host.kitchen.takeBack()
        compare(root.orderById("handed").status, "Ready")
        compare(ids(host.kitchen.column("Ready")), "handed")
        waitForRendering(host.kitchen)
        verify(root.find(card(host, "handed"), "kitchenNotSent").visible)
    }

    // A step the store refuses for want of permission waits on this PC: the card stays in the
    // store's column and names the status the step waits to set; without such a step nothing is made.
    function test_parkedStepShows() {
        serve([root.order("parked", { status: "Preparing" }), root.order("plain", {})])
        const host = root.open()
        verify(TestSystem.mock("fail", { path: "/api/orders/parked/status", method: "PATCH", status: 403,
                                         message: "You do not have permission to do this" }))
        host.kitchen.advance(root.orderById("parked"))
        tryCompare(Session.outbox, "parkedCount", 1, 10000)
        tryVerify(() => root.find(card(host, "parked"), "kitchenParked").visible, 5000)
        compare(ids(host.kitchen.column("Preparing")), "parked")
        const parked = card(host, "parked")
        compare(TestSystem.plain(root.find(parked, "kitchenParkedText").text), "Step to Ready waits for permission")
        compare(root.find(parked, "kitchenParkedIcon").name, "lock")
        verify(!root.find(parked, "kitchenNotSent").visible)
        verify(!root.find(parked, "kitchenParkedText").truncated)
        verify(!root.find(card(host, "plain"), "kitchenParked").visible)
        // A tap on it makes no further step while its step waits; the other cards still move.
        verify(!parked.reacts)
        const offer = host.kitchen.undo
        mouseClick(parked)
        compare(Session.outbox.pendingCount, 1)
        compare(ids(host.kitchen.column("Preparing")), "parked")
        verify(host.kitchen.undo === offer, "no new step offered for undo")
        verify(card(host, "plain").reacts)
        // Nothing is on its way: the display does not say it is sending.
        tryCompare(root.find(host.kitchen, "kitchenSyncPill"), "visible", false, 3000)
        if (TestSystem.shotPath("probe") !== "") {
            for (const lang of ["ar", "en"]) {
                for (const theme of ["light", "dark"]) {
                    for (const size of [{ w: 900, h: 596 }, { w: 1200, h: 716 }]) {
                        I18n.setLang(lang)
                        Theme.mode = theme
                        host.width = size.w
                        host.height = size.h
                        tryCompare(host.kitchen, "width", size.w)
                        wait(300)
                        grabImage(host.kitchen).save(TestSystem.shotPath("kitchen-parked-" + size.w + "-" + lang + "-"
                                                                         + theme))
                    }
                }
            }
            I18n.setLang("en")
            Theme.mode = "system"
        }
        Session.outbox.discard(Session.outbox.pending[0].id)
        tryVerify(() => !root.find(card(host, "parked"), "kitchenParked").visible, 5000)
    }

    function test_syncPill() {
        serve([root.order("sync", {})])
        const host = root.open()
        const pill = root.find(host.kitchen, "kitchenSyncPill")
        const text = root.find(pill, "kitchenSyncText")
        const icon = root.find(pill, "kitchenSyncIcon")
        verify(!pill.visible)

        verify(TestSystem.mock("offline"))
        tryVerify(() => {
            Orders.refresh()
            return Session.offline
        }, 10000)
        verify(pill.visible)
        compare(TestSystem.plain(text.text), "Offline")
        compare(icon.name, "wifi-off")

        host.kitchen.advance(root.orderById("sync"))
        compare(TestSystem.plain(text.text), "Offline \u00b7 1 waiting to send")
        compare(icon.name, "cloud-off")
        tryVerify(() => {
            const moved = root.cardIn(host, "sync")
            return !!moved && root.find(moved, "kitchenNotSent").visible
        }, 3000)

        // Back online while the step is still on its way.
        verify(TestSystem.mock("delay", { path: "/api/orders/sync/status", ms: 4000 }))
        verify(TestSystem.mock("online"))
        tryVerify(() => {
            Orders.refresh()
            return !Session.offline
        }, 10000)
        compare(TestSystem.plain(text.text), "Syncing \u00b7 1 left")
        compare(icon.name, "cloud-upload")
        tryCompare(pill, "visible", false, 15000)
    }

    // A step the disk could not take: the pill says so, and why, in each language, beside what it
    // says of the queue, until the file is written with no further step made (with ZANVO_SHOT_DIR
    // set, saved at 900 x 596).
    function test_unsavedStepPill_data() {
        return [
            { tag: "ar", lang: "ar",
              text: "غير متصل · تغيير واحد في انتظار الإرسال · تعذّر حفظ التغييرات على هذا الحاسوب: القرص ممتلئ",
              brief: "1 · لم يُحفظ: القرص ممتلئ" },
            { tag: "en", lang: "en",
              text: "Offline · 1 waiting to send · Changes could not be saved on this computer: the disk is full",
              brief: "1 · Not saved: disk full" },
            { tag: "fr", lang: "fr",
              text: "Hors ligne · 1 en attente d'envoi · Les changements n'ont pas pu être enregistrés sur cet ordinateur : le disque est plein",
              brief: "1 · Non enregistré : disque plein" }
        ]
    }

    function test_unsavedStepPill(data) {
        serve([root.order("disk", {})])
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host.kitchen, "width", 900)
        const pill = root.find(host.kitchen, "kitchenSyncPill")
        const text = root.find(pill, "kitchenSyncText")
        const icon = root.find(pill, "kitchenSyncIcon")
        verify(TestSystem.mock("offline"))
        tryVerify(() => {
            Orders.refresh()
            return Session.offline
        }, 10000)
        verify(TestSystem.setDiskFull(true))
        host.kitchen.advance(root.orderById("disk"))
        compare(Session.outbox.saveProblem, Outbox.DiskFull)
        compare(icon.name, "triangle-alert")
        // The whole sentence, or where the header is short of room its count and the warning in a
        // few words, the whole sentence then shown by a tap.
        compare(TestSystem.plain(pill.ToolTip.text), data.text)
        const words = TestSystem.plain(text.text)
        verify(words === data.text || words === data.brief, words)
        verify(!text.truncated)
        if (words !== data.text) {
            mouseClick(pill)
            tryVerify(() => pill.ToolTip.visible, 3000, "a tap did not show the sentence")
        }
        waitForRendering(host.kitchen)
        if (TestSystem.shotPath("probe") !== "") {
            wait(300)
            // Taken while the disk is full, written while it is not (no event is handled between).
            const image = grabImage(host.contentItem)
            verify(TestSystem.setDiskFull(false))
            image.save(TestSystem.shotPath("kitchen-unsaved-900x596-" + data.lang))
            verify(TestSystem.setDiskFull(true))
        }

        // Room again: the file takes the step and the pill says only what it said before.
        verify(TestSystem.setDiskFull(false))
        tryCompare(Session.outbox, "saveProblem", Outbox.Saved, 15000)
        compare(icon.name, "cloud-off")
        compare(TestSystem.plain(pill.ToolTip.text), TestSystem.plain(I18n.say("sync.offlineWaiting", [1], 1)))
        verify(TestSystem.mock("online"))
        tryVerify(() => {
            Orders.refresh()
            return !Session.offline && Session.outbox.pendingCount === 0
        }, 15000)
        tryCompare(pill, "visible", false, 5000)
        I18n.setLang("en")
    }

    // A step made offline that the store's state sets aside (another PC cancelled the order
    // meanwhile) is told in the kitchen as on every account's screen: the header names the
    // changes set aside, and a tap on it opens the list that says why. Gone once discarded.
    function test_setAsideStepIsTold() {
        serve([root.order("gone", {})])
        const host = root.open()
        const problems = root.find(host.kitchen, "kitchenProblems")
        verify(!problems.visible)
        verify(TestSystem.mock("offline"))
        tryVerify(() => {
            Orders.refresh()
            return Session.offline
        }, 10000)
        host.kitchen.advance(root.orderById("gone"))
        compare(Session.outbox.pendingCount, 1)
        verify(TestSystem.mock("status", { id: "gone", status: "Cancelled" }))
        verify(TestSystem.mock("online"))
        tryVerify(() => {
            Orders.refresh()
            return !Session.offline
        }, 10000)
        tryCompare(Session.outbox, "failedCount", 1, 20000)
        compare(Session.outbox.pendingCount, 0)
        verify(problems.visible)
        const words = TestSystem.plain(root.find(problems, "kitchenProblemsText").text)
        compare(words, TestSystem.plain(Orders.setAsideText(Session.outbox.failed)))
        verify(words.indexOf("1") >= 0 && words.length > 2, words)
        let asked = 0
        const onAsk = () => ++asked
        Notify.syncProblemsRequested.connect(onAsk)
        mouseClick(problems)
        Notify.syncProblemsRequested.disconnect(onAsk)
        compare(asked, 1)

        // Beside the offline pill, in French, in the narrowest window and a wide one: each pill
        // draws its text inside its outline, whole, its sentence or its count alone (the sentence
        // then on hover).
        verify(TestSystem.mock("offline"))
        tryVerify(() => {
            Orders.refresh()
            return Session.offline
        }, 10000)
        I18n.setLang("fr")
        const sentence = Orders.setAsideText(Session.outbox.failed)
        for (const width of [900, 1366]) {
            host.width = width
            tryCompare(host, "width", width)
            waitForRendering(host.kitchen)
            for (const [pillName, textName] of [["kitchenProblems", "kitchenProblemsText"], ["kitchenSyncPill", "kitchenSyncText"]]) {
                const pill = root.find(host.kitchen, pillName)
                const shown = root.find(pill, textName)
                verify(pill.visible, pillName)
                const drawn = shown.mapToItem(pill, 0, 0, Math.max(shown.width, shown.contentWidth), shown.height)
                verify(drawn.x >= -0.5 && drawn.x + drawn.width <= pill.width + 0.5,
                       width + ": " + textName + " drawn at " + JSON.stringify(drawn) + " in a pill " + pill.width + " wide")
                verify(!shown.truncated, width + ": " + textName + " cut")
            }
            const words = root.find(problems, "kitchenProblemsText").text
            verify(words === sentence || words === "1", width + ": " + words)
            if (words !== sentence)
                compare(problems.ToolTip.text, sentence)
        }
        compare(root.find(problems, "kitchenProblemsText").text, sentence, "the whole sentence where the header has room")
        verify(TestSystem.mock("online"))
        tryVerify(() => {
            Orders.refresh()
            return !Session.offline
        }, 10000)
        Session.outbox.discard(Session.outbox.failed[0].id)
        tryCompare(problems, "visible", false, 1000)
    }

    function test_headers_data() {
        return [
            { tag: "standalone", standalone: true },
            { tag: "overlay", standalone: false }
        ]
    }

    function test_headers(data) {
        const host = root.open(data.standalone)
        const kitchen = host.kitchen
        compare(root.find(kitchen, "kitchenBack").visible, !data.standalone)
        compare(root.find(kitchen, "logoutButton").visible, data.standalone)
        for (const code of ["ar", "en", "fr"])
            compare(root.find(kitchen, "kitchenLang_" + code) !== null, data.standalone)
        if (data.standalone) {
            verify(root.find(kitchen, "kitchenLang_en").primary)
            mouseClick(root.find(kitchen, "kitchenLang_fr"))
            compare(I18n.lang, "fr")
            verify(root.find(kitchen, "kitchenLang_fr").primary)
            I18n.setLang("en")
        } else {
            backSpy.target = kitchen
            backSpy.clear()
            mouseClick(root.find(kitchen, "kitchenBack"))
            compare(backSpy.count, 1)
        }
        mouseClick(root.find(kitchen, "kitchenSound"))
        compare(Prefs.sound, false)
        compare(root.find(kitchen, "kitchenSound").iconName, "volume-x")
    }

    function test_openingAndClosing_data() {
        return [
            { tag: "standalone", standalone: true, only: 1 },
            { tag: "overlay", standalone: false, only: 0 }
        ]
    }

    function test_openingAndClosing(data) {
        TestSystem.resetCounts()
        tryVerify(() => !Orders.inFlight, 5000)
        verify(TestSystem.mock("log/clear"))
        const views = Orders.kitchenViews
        const only = Orders.kitchenOnlyViews
        const host = root.open(data.standalone)
        compare(TestSystem.keepAwakeOnCount(), 1)
        compare(Orders.kitchenViews, views + 1)
        compare(Orders.kitchenOnlyViews, only + data.only)
        tryVerify(() => TestSystem.requestLog().some(r => r.method === "GET" && r.path === "/api/orders"), 3000)

        // A second holder: the platform hears only the first request and the last release.
        const second = root.open(false)
        compare(TestSystem.keepAwakeOnCount(), 1)
        second.destroy()
        wait(0)
        compare(TestSystem.keepAwakeOffCount(), 0)

        host.destroy()
        wait(0)
        compare(TestSystem.keepAwakeOffCount(), 1)
        compare(Orders.kitchenViews, views)
        compare(Orders.kitchenOnlyViews, only)
    }

    function test_fullScreen() {
        const host = root.open()
        const kitchen = host.kitchen
        verify(!kitchen.fullscreen)
        compare(root.find(kitchen, "kitchenFullscreen").iconName, "maximize-2")
        mouseClick(root.find(kitchen, "kitchenFullscreen"))
        tryCompare(host, "visibility", Window.FullScreen)
        verify(kitchen.fullscreen)
        compare(root.find(kitchen, "kitchenFullscreen").iconName, "minimize-2")
        host.requestActivate()
        tryVerify(() => host.active)
        keyClick(Qt.Key_F11)
        tryCompare(host, "visibility", Window.Windowed)
        keyClick(Qt.Key_F11)
        tryCompare(host, "visibility", Window.FullScreen)

        // Closing the screen in full screen leaves its window windowed, even if it was maximised.
        kitchen.destroy()
        tryCompare(host, "visibility", Window.Windowed)
    }

    function test_itemsAndNotes() {
        serve([root.order("notes", {
            table: "7", source: "online", customerName: "<b>Nadia</b> <img src='http://127.0.0.1:9/x.png'>",
            pickupTime: "13:15",
            items: [{ itemName: "Pizza <i>Thon</i>", price: 850, quantity: 2, customNotes: "L | Harissa | " },
                    { itemName: "Limonade", price: 100, quantity: 1 }]
        })])
        const host = root.open()
        const shown = card(host, "notes")
        compare(TestSystem.plain(root.find(shown, "kitchenInfo").text),
                "Table 7  \u00b7  Online  \u00b7  <b>Nadia</b> <img src='http://127.0.0.1:9/x.png'>  \u00b7  13:15")
        compare(root.find(shown, "kitchenInfo").textFormat, Text.PlainText)
        compare(TestSystem.plain(root.find(shown, "kitchenDish").text), "Pizza <i>Thon</i>")
        const notes = []
        const collect = item => {
            if (item.objectName === "kitchenNote")
                notes.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                collect(item.children[i])
        }
        collect(shown)
        // Shown as sent: the empty last part too.
        compare(notes, ["L", "Harissa", ""])
        verify(!networkLog.urls().some(url => url.indexOf("x.png") >= 0))

        // A table order named after its table says the table once.
        serve([root.order("named", { table: "7", source: "online", customerName: "Table 7" })])
        tryVerify(() => card(host, "named") !== null)
        compare(TestSystem.plain(root.find(card(host, "named"), "kitchenInfo").text), "Table 7  \u00b7  Online")
    }

    // The card's info line wraps in a narrow column or at a large scale: a line never starts with
    // the dot that joins its parts, in any language, at any width.
    function test_infoLineKeepsItsDots_data() {
        return [{ tag: "ar", lang: "ar" }, { tag: "en", lang: "en" }, { tag: "fr", lang: "fr" }]
    }

    function test_infoLineKeepsItsDots(data) {
        I18n.setLang(data.lang)
        serve([root.order("info", { type: "delivery", source: "phone", customerName: "Karim Ben Ali Boumediene",
                                    pickupTime: "12:45" })])
        const host = root.open()
        const text = root.find(card(host, "info"), "kitchenInfo").text
        const edge = /^[\s\u00a0\u200e\u200f\u2066-\u2069]+/
        for (let width = 60; width <= 480; width += 3) {
            const lines = TestSystem.htmlLines("<p>" + I18n.ticketEsc(text) + "</p>", width)
            // Where a word with its dot is wider than the line, the engine breaks it anywhere.
            if (!lines.slice(0, -1).every(line => / $/.test(line.replace(/[\u200e\u200f\u2066-\u2069]+$/, ""))))
                continue
            for (let i = 1; i < lines.length; ++i)
                verify(lines[i].replace(edge, "")[0] !== "\u00b7",
                       "at " + width + " px a line starts with the dot: " + JSON.stringify(lines))
        }
    }

    // `count` counter orders of the New column, one minute apart from t0, ids "q00", "q01", ...
    function queue(count) {
        const orders = []
        for (let i = 0; i < count; ++i) {
            const at = new Date(root.t0ms + i * 60000).toISOString()
            orders.push(root.order("q" + (i < 10 ? "0" : "") + i, { dailyNo: 100 + i, createdAt: at, confirmedAt: at }))
        }
        return orders
    }

    function list(host, status) {
        return root.find(root.find(host.kitchen, "kitchenColumn_" + status), "kitchenList")
    }

    // The cards whose top or bottom lies in view, by _id, across the three columns.
    function cardsInView(host) {
        const shown = {}
        for (const status of ["Pending", "Preparing", "Ready"]) {
            const view = root.list(host, status)
            const cards = view.contentItem.children
            for (let i = 0; i < cards.length; ++i) {
                const card = cards[i]
                if (!card.visible || String(card.objectName).indexOf("kitchenCard_") !== 0)
                    continue
                if (card.y + card.height > view.contentY && card.y < view.contentY + view.height)
                    shown[card.order._id] = card
            }
        }
        return shown
    }

    // A cook scrolled far down the New column: whatever happens to orders above the cards in view,
    // the same cards stay at the same place, and no card of an unchanged order is made again.
    function test_scrolledColumnStays_data() {
        return [
            { tag: "a poll with nothing new", change: "none" },
            { tag: "an order arrives above", change: "arrive" },
            { tag: "an order above leaves on another PC", change: "leave" },
            { tag: "a step here of an order above", change: "step" },
            { tag: "that step taken back", change: "undo" }
        ]
    }

    function test_scrolledColumnStays(data) {
        const orders = root.queue(24).concat([root.order("prep", { status: "Preparing", dailyNo: 7 })])
        serve(orders)
        const host = root.open()
        const view = root.list(host, "Pending")
        view.positionViewAtIndex(16, ListView.Beginning)
        waitForRendering(host.kitchen)
        const first = card(host, "q16")
        verify(first)
        verify(view.contentY > 2000, "scrolled to " + view.contentY)
        const offset = first.y - view.contentY
        const before = root.cardsInView(host)
        verify(Object.keys(before).length >= 3)
        verify(before["prep"])

        if (data.change === "none") {
            tryVerify(() => !Orders.inFlight, 10000)
            Orders.refresh()
            tryVerify(() => !Orders.inFlight, 10000)
        } else if (data.change === "arrive") {
            serve(orders.concat([root.order("early", { dailyNo: 99, createdAt: "2026-03-02T09:00:00.000Z",
                                                       confirmedAt: "2026-03-02T09:00:00.000Z" })]))
        } else if (data.change === "leave") {
            serve(orders.map(o => o._id === "q02" ? root.order("q02", { status: "Preparing", dailyNo: 102 }) : o))
        } else {
            host.kitchen.advance(root.orderById("q02"))
            compare(root.orderById("q02").status, "Preparing")
            if (data.change === "undo") {
                host.kitchen.takeBack()
                compare(root.orderById("q02").status, "Pending")
            }
            // Through the queue, the server's answer and the next poll.
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            tryVerify(() => !Orders.inFlight, 10000)
            Orders.refresh()
            tryVerify(() => !Orders.inFlight, 10000)
        }
        waitForRendering(host.kitchen)

        verify(card(host, "q16") === first, "the card in view was made again")
        compare(first.y - view.contentY, offset)
        const after = root.cardsInView(host)
        for (const id in before)
            verify(after[id] === before[id], "card " + id + " was made again or left the view")
    }

    // A column holding more cards than fit says how many lie wholly below and shows its scroll bar;
    // a tap on that sign brings them up without stepping a card.
    function test_moreBelow() {
        const orders = root.queue(9).concat([root.order("prep", { status: "Preparing", dailyNo: 7 })])
        serve(orders)
        const host = root.open()
        const view = root.list(host, "Pending")
        const column = root.find(host.kitchen, "kitchenColumn_Pending")
        const more = root.find(column, "kitchenMore")
        const bar = root.find(column, "kitchenScrollBar")
        // The cards drawn in view, whole or cut showing a dish and their action, and the rest below.
        let inView = 0
        for (let i = 0; i < view.count; ++i) {
            const c = view.itemAtIndex(i)
            if (c && c.drawn && c.y < view.contentY + view.height)
                ++inView
        }
        verify(inView >= 1 && inView < 9, "in view " + inView)
        verify(more.visible)
        compare(TestSystem.plain(root.find(more, "kitchenMoreText").text), (9 - inView) + " more order" + (9 - inView > 1 ? "s" : ""))
        verify(bar.visible)
        compare(bar.policy, ScrollBar.AlwaysOn)
        verify(bar.x >= view.x + view.width, "the bar stands beside the cards")

        // The column that fits shows neither.
        const prepColumn = root.find(host.kitchen, "kitchenColumn_Preparing")
        verify(!root.find(prepColumn, "kitchenMore").visible)
        verify(!root.find(prepColumn, "kitchenScrollBar").visible)

        // In Arabic too, in its own words.
        I18n.setLang("ar")
        compare(TestSystem.plain(root.find(more, "kitchenMoreText").text), TestSystem.plain(I18n.say("kds.more", [9 - inView], 9 - inView)))
        I18n.setLang("en")

        // The sign counts from the first card wholly below the view: the one before it is seen.
        waitForRendering(host.kitchen)
        const first = view.count - view.hiddenBelow
        const bottom = view.contentY + view.height
        verify(view.itemAtIndex(first - 1).y < bottom, "the card before the first counted is in view")
        verify(view.itemAtIndex(first).y >= bottom - 0.5 || !view.itemAtIndex(first).drawn, "a card below is not counted")
        mouseClick(more)
        waitForRendering(host.kitchen)
        compare(Array.from(Orders.active).filter(o => o.status === "Pending").length, 9)
        compare(host.kitchen.undo, null)
        const next = view.itemAtIndex(first)
        verify(next)
        verify(next.y >= view.contentY - 0.5 && next.y + next.height <= view.contentY + view.height + 0.5,
               "the first card below is in view")

        // At the end of the column nothing more lies below; the bar stays.
        view.positionViewAtEnd()
        waitForRendering(host.kitchen)
        verify(!more.visible)
        verify(bar.visible)
    }

    // Sets the window's height so that the New column's list shows its first card whole and of its
    // second the top `shown(second)` px (half of it unless told).
    function cutSecondCard(host, shown) {
        const view = root.list(host, "Pending")
        const room = shown ?? (c => c.height / 2)
        for (let i = 0; i < 4; ++i) {
            waitForRendering(host.kitchen)
            const first = card(host, "q00")
            const want = first.height + view.spacing + room(card(host, "q01"))
            if (Math.abs(view.height - want) < 1)
                break
            host.height = Math.round(host.height + want - view.height)
        }
        waitForRendering(host.kitchen)
        view.positionViewAtBeginning()
        const second = card(host, "q01")
        verify(second.y < view.height && second.y + second.height > view.height,
               "the second card is cut: " + second.y + " + " + second.height + " in " + view.height)
        return view
    }

    // Scrolled down, the column says how many cards lie wholly above; a tap brings the nearest.
    function test_signAbove() {
        serve(root.queue(9))
        const host = root.open()
        const view = root.list(host, "Pending")
        const above = root.find(root.find(host.kitchen, "kitchenColumn_Pending"), "kitchenAbove")
        verify(above)
        verify(!above.visible)
        view.positionViewAtIndex(3, ListView.Beginning)
        waitForRendering(host.kitchen)
        verify(above.visible)
        compare(TestSystem.plain(root.find(above, "kitchenAboveText").text), "3 orders above")
        mouseClick(above)
        waitForRendering(host.kitchen)
        compare(host.kitchen.undo, null)
        const q02 = card(host, "q02")
        verify(q02.y >= view.contentY - 0.5 && q02.y + q02.height <= view.contentY + view.height + 0.5,
               "the card above came into view")
        compare(TestSystem.plain(root.find(above, "kitchenAboveText").text), "2 orders above")
        view.positionViewAtBeginning()
        waitForRendering(host.kitchen)
        verify(!above.visible)
    }

    // The signs stand in a strip of their own under the cards, both whole, side by side (or one over
    // the other where two counts of two digits do not fit side by side at 14 px), at the
    // window's smallest size with a large text scale too, in each language.
    function test_signsCoverNothing_data() {
        const rows = []
        for (const lang of ["ar", "en", "fr"]) {
            rows.push({ tag: "1280x800 " + lang, w: 1280, h: 800, scale: 1.0, lang: lang })
            rows.push({ tag: "900x596 " + lang, w: 900, h: 596, scale: 1.6, lang: lang })
        }
        return rows
    }

    function test_signsCoverNothing(data) {
        serve(root.queue(48))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        const view = root.list(host, "Pending")
        view.positionViewAtIndex(20, ListView.Beginning)
        waitForRendering(host.kitchen)
        const column = root.find(host.kitchen, "kitchenColumn_Pending")
        const strip = root.find(column, "kitchenMoreStrip")
        const above = root.find(column, "kitchenAbove")
        const more = root.find(column, "kitchenMore")
        verify(above.visible && more.visible)
        const viewBox = view.mapToItem(host.kitchen, 0, 0, view.width, view.height)
        for (const pill of [above, more]) {
            const box = pill.mapToItem(host.kitchen, 0, 0, pill.width, pill.height)
            verify(box.y >= viewBox.y + viewBox.height, pill.objectName + " lies over the cards")
            const inStrip = pill.mapToItem(strip, 0, 0)
            verify(inStrip.x >= -0.5 && inStrip.x + pill.width <= strip.width + 0.5, pill.objectName + " is cut")
            const words = root.find(pill, pill.objectName + "Text")
            verify(words.implicitWidth <= words.width + 0.5)
        }
        const a = above.mapToItem(strip, 0, 0)
        const m = more.mapToItem(strip, 0, 0)
        verify(a.x + above.width <= m.x + 0.5 || m.x + more.width <= a.x + 0.5
               || a.y + above.height <= m.y + 0.5 || m.y + more.height <= a.y + 0.5, "the two signs overlap")
        // Whole words with their noun, smaller where they do not fit side by side at their size.
        compare(TestSystem.plain(root.find(more, "kitchenMoreText").text),
                TestSystem.plain(I18n.say("kds.more", [view.hiddenBelow], view.hiddenBelow)))
        compare(TestSystem.plain(root.find(above, "kitchenAboveText").text), TestSystem.plain(I18n.say("kds.above", [20], 20)))
        verify(view.hiddenBelow > 0 && view.hiddenAbove === 20)
    }

    // A card's reference is never cut: where it does not fit beside the number it goes under it.
    // It gives way before the minutes: where the number and the minutes fit on one line, the
    // minutes stand beside the number (a row of their own costs a dish its room).
    function test_referenceWhole_data() {
        const rows = []
        for (const lang of ["ar", "en", "fr"]) {
            for (const scale of [1.0, 1.6, 2.0])
                rows.push({ tag: lang + " at " + scale, lang: lang, scale: scale })
        }
        return rows
    }

    function test_referenceWhole(data) {
        serve([root.order("o-6f2a9b1e4c7d0a11", { dailyNo: 22, customerName: "Lina" }),
               root.order("o-6f2a9b1e4c7d0a12", { dailyNo: 23, local: true, source: "online", confirmedAt: null })])
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "width", 900)
        waitForRendering(host.kitchen)
        for (const id of ["o-6f2a9b1e4c7d0a11", "o-6f2a9b1e4c7d0a12"]) {
            const view = root.list(host, "Pending")
            view.positionViewAtIndex(view.model.indexOf(id), ListView.Beginning)
            waitForRendering(host.kitchen)
            const shown = card(host, id)
            const refs = []
            const collect = item => {
                if (item.objectName === "kitchenRef" && item.visible)
                    refs.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i])
            }
            collect(shown)
            compare(refs.length, 1, id)
            compare(refs[0].text, Orders.refNo(root.orderById(id)))
            verify(refs[0].implicitWidth <= refs[0].width + 0.5, refs[0].text + " is cut")
            const number = root.find(shown, "kitchenNumber")
            verify(number.implicitWidth <= number.width + 0.5, number.text + " is cut")
            const pill = root.find(shown, "kitchenMinutes")
            const row = pill.parent
            const mark = root.find(shown, "kitchenNotSent")
            const markRoom = mark.visible ? mark.size + 8 : 0
            // The number's row keeps its spacing before the room it leaves free: with less, it
            // would squeeze the number or the mark.
            if (pill.visible && number.implicitWidth + markRoom + 8 + 8 + pill.implicitWidth <= row.width) {
                const top = number.mapToItem(row, 0, 0).y
                verify(pill.y < top + number.height && pill.y + pill.height > top,
                       "the minutes of " + number.text + " take a line of their own")
            }
            // Nothing of the row lies outside the card.
            const box = refs[0].mapToItem(shown, 0, 0)
            verify(box.x >= 0 && box.x + refs[0].width <= shown.width, "the reference leaves the card")
        }
    }

    Component {
        id: toastComponent

        Toast {}
    }

    // The undo bar and a message stand side by side in the display's foot band, under the
    // columns: neither lies over a card or the other, and the columns keep their height whether
    // they come or go.
    function test_undoBarCoversNoCard_data() {
        return [
            { tag: "1280x800 en", w: 1280, h: 800, scale: 1.0, lang: "en" },
            { tag: "900x596 ar at 1.6", w: 900, h: 596, scale: 1.6, lang: "ar" },
            { tag: "900x596 fr", w: 900, h: 596, scale: 1.0, lang: "fr" },
            { tag: "900x596 fr at 1.6", w: 900, h: 596, scale: 1.6, lang: "fr" }
        ]
    }

    function test_undoBarCoversNoCard(data) {
        serve(root.queue(12).concat([root.order("prep", { status: "Preparing", dailyNo: 7 })]))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        const kitchen = host.kitchen
        waitForRendering(kitchen)
        const bar = root.find(kitchen, "kitchenUndoBar")
        const columnBottoms = () => ["Pending", "Preparing", "Ready"].map(status => {
            const column = root.find(kitchen, "kitchenColumn_" + status)
            return column.mapToItem(kitchen, 0, column.height).y
        })
        // The window's message bar is there from the program's start, as in the main window.
        const toast = createTemporaryObject(toastComponent, kitchen.toastArea)
        waitForRendering(kitchen)
        const before = columnBottoms()

        kitchen.advance(root.orderById("q00"))
        // The bar and the message stay until the test lets them go: their lives (10 s, 3.5 s) are
        // not what is checked here, and a busy machine can outlast them before the checks.
        const barLife = findChild(kitchen, "kitchenUndoLife")
        verify(barLife && barLife.running)
        barLife.stop()
        root.undoBarAtRest(kitchen)
        waitForRendering(kitchen)
        // Its sentence is read whole (on two lines where the band is narrow), never cut.
        const sentence = root.find(bar, "kitchenUndoText")
        verify(!sentence.truncated, "the undo bar reads \"" + sentence.text + "\" cut")
        const barBox = bar.mapToItem(kitchen, 0, 0, bar.width, bar.height)
        const barTop = barBox.y
        for (const bottom of columnBottoms())
            verify(bottom <= barTop - 8, "a column reaches " + bottom + ", the bar's top is at " + barTop)
        compare(columnBottoms(), before)

        Notify.info("Saved on this PC: it will be sent when the connection is back.", 3600000)
        tryCompare(toast, "shown", 1, 5000)
        waitForRendering(kitchen)
        const toastBox = toast.mapToItem(kitchen, 0, 0, toast.width, toast.height)
        verify(toastBox.x + toastBox.width <= barBox.x - 8 || barBox.x + barBox.width <= toastBox.x - 8,
               "the message " + JSON.stringify(toastBox) + " meets the undo bar " + JSON.stringify(barBox))
        for (const bottom of columnBottoms())
            verify(bottom <= toastBox.y - 8, "a column reaches " + bottom + " under the message at " + toastBox.y)
        compare(columnBottoms(), before)
        compare(JSON.stringify(bar.mapToItem(kitchen, 0, 0, bar.width, bar.height)), JSON.stringify(barBox))
        toast.shown = 0
        tryCompare(toast, "visible", false, 5000)

        kitchen.takeBack()
        tryCompare(bar, "visible", false, 5000)
        waitForRendering(kitchen)
        compare(columnBottoms(), before)
        tryCompare(Session.outbox, "pendingCount", 0, 10000)
    }

    // Cards of the column `status` that the list's top or bottom edge cuts, by _id.
    function cutCards(host, status) {
        const view = root.list(host, status)
        const top = view.contentY
        const bottom = view.contentY + view.height
        const cut = []
        const cards = view.contentItem.children
        for (let i = 0; i < cards.length; ++i) {
            const c = cards[i]
            if (!c.visible || c.opacity === 0 || String(c.objectName).indexOf("kitchenCard_") !== 0)
                continue
            if ((c.y < top - 0.5 && c.y + c.height > top + 0.5))
                cut.push(c.order._id + " at the top")
        }
        return cut
    }

    // The column never scrolls by itself: scrolled so that a card shows only its lower part (the
    // cook's scroll bar held there, or a tall order's card), an order that
    // arrives above, leaves above or arrives at the end moves none of the cards in view; they stay
    // the same cards, none is made again.
    function test_changeMovesNoCardInView_data() {
        return [
            { tag: "an order arrives above", change: "arrive", lines: 1 },
            { tag: "an order above leaves", change: "leave", lines: 1 },
            { tag: "an order arrives at the end", change: "append", lines: 1 },
            { tag: "a tall order's card scrolled to its middle, an order arrives at the end", change: "append", lines: 8 },
            { tag: "a tall order's card scrolled to its middle, an order arrives above", change: "arrive", lines: 8 }
        ]
    }

    function test_changeMovesNoCardInView(data) {
        const items = []
        for (let i = 0; i < data.lines; ++i)
            items.push({ itemName: "Tacos poulet " + (i + 1), price: 600, quantity: 1, customNotes: "Sauce: blanche" })
        const orders = root.queue(24).map(o => o._id === "q10" ? root.order("q10", Object.assign({}, o, { items: items })) : o)
        serve(orders)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        const view = root.list(host, "Pending")
        view.positionViewAtIndex(10, ListView.Beginning)
        waitForRendering(host.kitchen)
        const cut = card(host, "q10")
        if (data.lines > 1)
            verify(!cut.whole, "the order fits its column")
        view.contentY = cut.y + Math.min(cut.height / 2, cut.height - 40)
        waitForRendering(host.kitchen)
        // A card cut at the top is drawn as it stands, its foot in view.
        verify(cut.drawn)
        const cutInView = cut.drawn ? ["q10 at the top"] : []
        compare(root.cutCards(host, "Pending"), cutInView)
        compare(cut.opacity === 1, cut.drawn)
        const place = c => c.mapToItem(host.kitchen, 0, 0).y
        const before = root.cardsInView(host)
        const placesBefore = {}
        for (const id in before)
            placesBefore[id] = place(before[id])

        if (data.change === "arrive") {
            serve(orders.concat([root.order("early", { dailyNo: 99, createdAt: "2026-03-02T09:00:00.000Z",
                                                       confirmedAt: "2026-03-02T09:00:00.000Z" })]))
        } else if (data.change === "leave") {
            serve(orders.filter(o => o._id !== "q02"))
        } else {
            serve(orders.concat([root.order("late", { dailyNo: 150, createdAt: "2026-03-02T11:00:00.000Z",
                                                      confirmedAt: "2026-03-02T11:00:00.000Z" })]))
        }
        waitForRendering(host.kitchen)
        // Long enough for a scroll of the program's own to have come.
        wait(100)
        waitForRendering(host.kitchen)
        const after = root.cardsInView(host)
        for (const id in before) {
            verify(after[id] === before[id], "card " + id + " was made again or left the view")
            // Within a pixel: the column may round its place to the half pixel it was scrolled to.
            verify(Math.abs(place(after[id]) - placesBefore[id]) < 1,
                   "card " + id + " moved from " + placesBefore[id] + " to " + place(after[id]))
        }
        compare(root.cutCards(host, "Pending"), cutInView)
    }

    // A tap acts only on the card that was under the finger when it came down, once that card has
    // been on screen there long enough to be seen, and then on every tap. The pointer rests on the
    // second card of the New column: an older order arrives at the top and deals every card one
    // place down ("arrival"), or the first order leaves on another PC and every card slides one
    // place up ("move"), or the column is empty and an order arrives under the pointer ("empty");
    // a finger lands 0 to 800 ms after the frame that shows it. Or the finger came down before the
    // change and lets go after it ("held"): nothing acts on the card that came under it. The frame
    // that shows the change takes 450 ms to reach the screen, and the note that the frame before
    // was shown comes while it is drawn, as with a render thread on a busy PC.
    readonly property var tapDelays: [0, 40, 110, 200, 300, 400, 460, 600, 700, 800]

    function test_tapAfterChange_data() {
        return [{ tag: "arrival", how: "arrival" }, { tag: "move", how: "move" }, { tag: "held", how: "held" },
                { tag: "into an empty column", how: "empty" }]
    }

    function test_tapAfterChange(data) {
        let orders = root.queue(16)
        serve(orders)
        const host = root.open()
        const kitchen = host.kitchen
        const view = root.list(host, "Pending")
        // In an empty column the new card comes at the top.
        const target = card(host, data.how === "empty" ? "q00" : "q01")
        const at = target.mapToItem(view, target.width / 2, target.height / 2)
        const cardAt = () => view.itemAtIndex(view.indexAt(at.x, at.y + view.contentY))
        const settling = c => {
            const guard = root.find(c, "settlingGuard")
            return guard !== null && guard.enabled
        }
        mouseMove(view, at.x, at.y)
        const acted = []
        const onUndo = () => {
            if (kitchen.undo)
                acted.push(kitchen.undo.order._id)
        }
        kitchen.undoChanged.connect(onUndo)
        const onChange = () => TestSystem.slowNextFrame(host, 450)
        let checked = 0
        let late = 0
        let k = 0
        for (const ms of root.tapDelays) {
            if (data.how === "empty") {
                orders = []
                serve(orders)
                tryVerify(() => { wait(0); return view.count === 0 && cardAt() === null }, 5000)
                waitForRendering(kitchen)
            }
            tryVerify(() => { wait(0); return !settling(cardAt()) }, 5000)
            const before = cardAt() ? cardAt().order._id : ""
            if (data.how === "held")
                mousePress(view, at.x, at.y)
            ++k
            const early = root.order("early" + k, { dailyNo: 200 + k,
                                                    createdAt: new Date(root.t0ms - k * 60000).toISOString(),
                                                    confirmedAt: new Date(root.t0ms - k * 60000).toISOString() })
            orders = data.how === "move" ? orders.slice(1) : [early].concat(orders)
            TestSystem.slowNextFrame(null, 0)
            view.countChanged.connect(onChange)
            serve(orders)
            tryVerify(() => TestSystem.slowFrameShownAt() > 0, 10000)
            view.countChanged.disconnect(onChange)
            const shownAt = TestSystem.slowFrameShownAt()
            const under = cardAt()
            verify(under !== null && under.order._id !== before, "the card under the pointer did not change")
            const wanted = under.order._id
            wait(Math.max(0, ms - (Date.now() - shownAt)))
            const count = acted.length
            const pressedAt = Date.now() - shownAt
            if (data.how !== "held")
                mousePress(view, at.x, at.y)
            mouseRelease(view, at.x, at.y)
            const now = acted.slice(count)
            // Within the half-second after it was shown (a little less, for the time between the
            // guard's and this test's notes of the frame); past it, with room for the same.
            if (data.how === "held") {
                if (pressedAt < 480)
                    ++checked
                verify(now.length === 0 || (now.length === 1 && now[0] === before),
                       "let go " + pressedAt + " ms after the change: " + now.join(","))
            } else if (pressedAt < 480) {
                ++checked
                compare(now, [], "tapped " + pressedAt + " ms after the change was shown")
                verify(root.find(under, "pressLetGo") !== null && root.find(under, "pressLetGo").visible,
                       "the card shows nothing of the press it let go")
            } else if (pressedAt >= 560) {
                ++late
                compare(now, [wanted], "tapped " + pressedAt + " ms after the change was shown")
            }
            // A step made keeps its order out of the column, as the server will have it.
            for (const id of now)
                orders = orders.filter(o => o._id !== id)
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
        }
        verify(checked > 0, "no tap came early enough to tell")
        if (data.how !== "held")
            verify(late > 0, "no tap came late enough to tell")
        // Settled, the card under the finger takes the tap.
        if (data.how !== "empty") {
            tryVerify(() => { wait(0); return cardAt() !== null && !settling(cardAt()) }, 5000)
            const settled = cardAt().order._id
            const count = acted.length
            mouseClick(view, at.x, at.y)
            compare(acted.slice(count), [settled])
            compare(root.orderById(settled).status, "Preparing")
        }
        kitchen.undoChanged.disconnect(onUndo)
    }

    // From the moment a moved card is drawn dimmed until it is let go, what it draws (its veil and
    // its action) and whether it takes a press are read at every change the card reports and at
    // every turn of the event loop: a card drawn dimmed is exactly a card that takes no press, to
    // the end. `seenAt` is when the test first saw it dimmed (Date.now()). Says where they first
    // differ, or nothing.
    function dimAndGuardUntilRelease(c, seenAt) {
        const guard = root.find(c, "settlingGuard")
        const veil = root.find(c, "settlingVeil")
        const action = root.find(c, "kitchenAction")
        let differ = ""
        const dimmed = () => veil.visible || (action !== null && action.opacity < 1)
        const look = () => {
            const held = guard.enabled
            if (differ !== "" || (veil.visible === held && (action === null || (action.opacity < 1) === held)))
                return
            differ = (Date.now() - seenAt) + " ms after the card was drawn dimmed it is "
                     + (veil.visible ? "veiled" : "not veiled")
                     + (action !== null ? ", its action drawn at " + action.opacity + "," : "")
                     + (held ? " and takes no press" : " and takes presses")
        }
        c.SettleWatch.settlingChanged.connect(look)
        const deadline = Date.now() + 5000 + 500
        while ((guard.enabled || dimmed()) && Date.now() < deadline) {
            look()
            wait(0)
        }
        look()
        c.SettleWatch.settlingChanged.disconnect(look)
        if (differ === "" && (guard.enabled || dimmed()))
            differ = "the card still settles " + (Date.now() - seenAt) + " ms after it was drawn dimmed"
        return differ
    }

    // What a card draws and what it does with a press are one state: twenty times an order arrives
    // at the top and deals the card under the pointer one place down; pressed while it is drawn
    // dimmed, it never steps, however late a busy machine lets its half second end. Cards away from
    // the pointer are neither dimmed nor guarded.
    function test_pressWhileDimmedNeverActs() {
        let orders = root.queue(6)
        serve(orders)
        const host = root.open()
        const kitchen = host.kitchen
        const view = root.list(host, "Pending")
        const target = card(host, "q01")
        const at = target.mapToItem(view, target.width / 2, target.height / 2)
        const cardAt = () => view.itemAtIndex(view.indexAt(at.x, at.y + view.contentY))
        mouseMove(view, at.x, at.y)
        let pressedDimmed = 0
        for (let k = 1; k <= 20; ++k) {
            tryVerify(() => { wait(0); return cardAt() !== null && !cardAt().SettleWatch.settling }, 5000)
            const before = cardAt().order._id
            const early = root.order("dim" + k, { dailyNo: 300 + k,
                                                  createdAt: new Date(root.t0ms - k * 60000).toISOString(),
                                                  confirmedAt: new Date(root.t0ms - k * 60000).toISOString() })
            orders = [early].concat(orders)
            serve(orders)
            tryVerify(() => { wait(0); return cardAt() !== null && cardAt().order._id !== before }, 5000)
            const under = cardAt()
            const seenAt = Date.now()
            // Every other card in view takes presses and is drawn as usual.
            for (const c of Object.values(root.cardsInView(host))) {
                if (c !== under)
                    verify(!c.SettleWatch.settling && !c.SettleWatch.dimmed, c.order._id + " is guarded away from the pointer")
            }
            const dimmed = under.SettleWatch.dimmed
            compare(dimmed, under.SettleWatch.settling)
            const id = under.order._id
            mousePress(view, at.x, at.y)
            mouseRelease(view, at.x, at.y)
            if (dimmed) {
                ++pressedDimmed
                compare(root.orderById(id).status, "Pending", "a card drawn dimmed took the press")
                compare(kitchen.undo, null)
                // Dimmed exactly while it takes no press, until it takes presses again.
                const differ = root.dimAndGuardUntilRelease(under, seenAt)
                verify(differ === "", differ)
            } else if (kitchen.undo !== null) {
                // Its half second was over: the press stepped it. Taken back for the next round.
                kitchen.takeBack()
                tryCompare(Session.outbox, "pendingCount", 0, 10000)
                orders = orders.map(o => o._id === id ? Object.assign({}, o, { status: "Pending" }) : o)
                serve(orders)
            }
        }
        verify(pressedDimmed > 0, "no press came while a card was dimmed")
    }

    // The display opens over the shell under a pointer that may be at rest, or a second click of
    // the one that opened it: a tap 0 to 800 ms after the frame that first shows the display acts
    // on nothing while that frame's cards settle, and then on the card under it. Its first frame
    // takes 450 ms to reach the screen.
    function test_tapAfterOpening() {
        serve(root.queue(6))
        const host = createTemporaryObject(overlayHostComponent, root)
        verify(host)
        waitForRendering(host.contentItem)
        const settling = c => {
            const guard = root.find(c, "settlingGuard")
            return guard !== null && guard.enabled
        }
        // Where the second card of the New column shows.
        host.loader.active = true
        const first = host.loader.item
        const firstList = root.find(root.find(first, "kitchenColumn_Pending"), "kitchenList")
        tryVerify(() => { wait(0); return firstList.itemAtIndex(1) !== null }, 5000)
        const second = firstList.itemAtIndex(1)
        const at = second.mapToItem(host.contentItem, second.width / 2, second.height / 2)
        mouseMove(host.contentItem, at.x, at.y)
        host.loader.active = false
        let checked = 0
        let late = 0
        for (const ms of root.tapDelays) {
            waitForRendering(host.contentItem)
            TestSystem.slowNextFrame(host, 450)
            host.loader.active = true
            const kitchen = host.loader.item
            tryVerify(() => TestSystem.slowFrameShownAt() > 0, 10000)
            const shownAt = TestSystem.slowFrameShownAt()
            const view = root.find(root.find(kitchen, "kitchenColumn_Pending"), "kitchenList")
            const inView = view.mapFromItem(host.contentItem, at.x, at.y)
            const under = view.itemAtIndex(view.indexAt(inView.x, inView.y + view.contentY))
            verify(under !== null, "no card under the pointer")
            const wanted = under.order._id
            wait(Math.max(0, ms - (Date.now() - shownAt)))
            const pressedAt = Date.now() - shownAt
            mousePress(host.contentItem, at.x, at.y)
            mouseRelease(host.contentItem, at.x, at.y)
            const step = kitchen.undo ? kitchen.undo.order._id : ""
            if (pressedAt < 480) {
                ++checked
                compare(step, "", "tapped " + pressedAt + " ms after the display was shown")
                verify(root.find(under, "pressLetGo") !== null && root.find(under, "pressLetGo").visible,
                       "the card shows nothing of the press it let go")
            } else if (pressedAt >= 560) {
                ++late
                compare(step, wanted, "tapped " + pressedAt + " ms after the display was shown")
            }
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            host.loader.active = false
            if (step !== "")
                serve(root.queue(6))
        }
        verify(checked > 0, "no tap came early enough to tell")
        verify(late > 0, "no tap came late enough to tell")
    }

    // The cook's own scrolling moves nothing the cook did not see come: once the column is still,
    // every card in view takes a tap at once.
    function test_ownScrollSettlesNothing_data() {
        return [{ tag: "wheel", how: "wheel" }, { tag: "drag", how: "drag" }]
    }

    function test_ownScrollSettlesNothing(data) {
        serve(root.queue(12))
        const host = root.open()
        const view = root.list(host, "Pending")
        const settling = () => Object.values(root.cardsInView(host)).filter(c => root.find(c, "settlingGuard").enabled)
                                     .map(c => c.order._id)
        tryVerify(() => { wait(0); return settling().length === 0 }, 5000)
        const before = view.contentY
        // Looked at in every frame from the first step to the still column, once the frame has
        // told the column where its cards are: a settling card would stay so for half a second. A
        // card the list has just made takes no press until that frame (no frame has shown it yet),
        // which comes well after the card on a busy machine: that wait is not a settle.
        const seen = new Set()
        const look = () => settling().forEach(id => seen.add(id))
        host.afterAnimating.connect(look)
        if (data.how === "wheel")
            mouseWheel(view, view.width / 2, view.height / 2, 0, -120)
        else
            mouseDrag(view, view.width / 2, view.height - 20, 0, -200, Qt.LeftButton, Qt.NoModifier, 10)
        tryVerify(() => !view.moving && view.contentY > before + 10, 5000)
        // The column then comes to rest on a card's head by itself: that snap is part of the
        // cook's own scroll, looked at until the column stands still over two frames.
        let still = 0
        let last = view.contentY
        tryVerify(() => {
            waitForRendering(host.kitchen)
            still = view.contentY === last ? still + 1 : 0
            last = view.contentY
            return still >= 2
        }, 5000)
        host.afterAnimating.disconnect(look)
        look()
        compare(Array.from(seen), [])
    }

    // A column comes to rest on a card's head at its end as anywhere else: scrolled to the end
    // with the wheel, or brought up by the sign of cards above, no card lies cut through its head
    // at the top (it would not be drawn: a gap with nothing to read), and the last card shows whole.
    function test_endRestsOnACardsHead_data() {
        return [{ tag: "five", count: 5 }, { tag: "six", count: 6 }, { tag: "nine", count: 9 }]
    }

    function test_endRestsOnACardsHead(data) {
        serve(root.queue(data.count))
        const host = root.open()
        const view = root.list(host, "Pending")
        const column = root.find(host.kitchen, "kitchenColumn_Pending")
        const atRest = () => {
            let still = 0
            let last = view.contentY
            tryVerify(() => {
                waitForRendering(host.kitchen)
                still = !view.moving && view.contentY === last ? still + 1 : 0
                last = view.contentY
                return still >= 2
            }, 5000)
        }
        const noGapAtTop = what => {
            const cards = Object.values(root.cardsInView(host)).filter(c => c.parent === view.contentItem)
            for (const c of cards) {
                verify(c.y >= view.contentY - 0.5 || c.height > view.height,
                       what + ": " + c.order._id + " cut through its head at the top")
            }
        }
        for (let i = 0; i < 40 && view.contentY < view.contentHeight + view.bottomMargin - view.height - 0.5; ++i) {
            mouseWheel(view, view.width / 2, view.height / 2, 0, -360)
            atRest()
        }
        noGapAtTop("at the end")
        const last = card(host, "q0" + (data.count - 1))
        verify(last.y >= view.contentY - 0.5 && last.y + last.height <= view.contentY + view.height + 0.5,
               "the last card is not whole at the end")
        // Back up by the sign, a card at a time.
        const above = root.find(column, "kitchenAbove")
        const strip = root.find(column, "kitchenMoreStrip")
        while (above.visible) {
            tryVerify(() => !root.find(strip, "settlingGuard").enabled, 5000)
            mouseClick(above)
            atRest()
            noGapAtTop("after the sign above")
        }
        compare(view.contentY, view.originY)
    }

    // At the window's smallest size, with the undo bar and a message at the foot, every card's
    // action strip can be brought wholly into view with the wheel, in every column.
    function test_everyActionReachable_data() {
        return [
            { tag: "en at 1.0", lang: "en", scale: 1.0 },
            { tag: "ar at 1.6", lang: "ar", scale: 1.6 },
            { tag: "fr at 2.0", lang: "fr", scale: 2.0 }
        ]
    }

    function test_everyActionReachable(data) {
        serve(root.queue(3).concat([
            root.order("prep", { status: "Preparing", dailyNo: 7, customerName: "Samir Hamdi", pickupTime: "12:45",
                                 items: [{ itemName: "Pizza quatre fromages", quantity: 1, customNotes: "Taille: L" },
                                         { itemName: "Limonade 33cl", quantity: 2 }] }),
            root.order("ready", { status: "Ready", dailyNo: 8 })]))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        const kitchen = host.kitchen
        kitchen.undo = { order: root.orderById("q00"), from: "Pending", to: "Preparing" }
        const toast = createTemporaryObject(toastComponent, kitchen.toastArea)
        Notify.info("Saved on this PC: it will be sent when the connection is back.", 3600000)
        tryCompare(toast, "shown", 1, 5000)
        tryCompare(root.find(kitchen, "kitchenUndoBar"), "opacity", 1, 5000)
        waitForRendering(kitchen)
        for (const status of ["Pending", "Preparing", "Ready"]) {
            const view = root.list(host, status)
            verify(view.height > 0, status + " has no room")
            for (let i = 0; i < view.count; ++i) {
                // The card is made once it comes near the view. What a tap does shows: its action
                // whole in view, or, on a card that opens its order whole, the count that says so;
                // a card without either is drawn whole in view (one waiting for its call).
                const whole = () => {
                    const shown = view.itemAtIndex(i)
                    if (!shown || !shown.drawn)
                        return false
                    const action = root.find(shown, "kitchenAction")
                    const sign = root.find(shown, "kitchenHiddenLines")
                    const target = root.drawn(action, shown) ? action : root.drawn(sign, shown) ? sign : shown
                    const box = target.mapToItem(view, 0, 0, target.width, target.height)
                    return box.y >= -0.5 && box.y + box.height <= view.height + 0.5
                }
                view.positionViewAtBeginning()
                waitForRendering(kitchen)
                // Looked at until the view comes to rest after each turn: on a busy machine the
                // next frame can come after the action has passed through the view.
                for (let turn = 0; turn < 60 && !whole(); ++turn) {
                    mouseWheel(view, view.width / 2, view.height / 2, 0, -120)
                    tryVerify(() => whole() || !view.moving, 5000)
                }
                verify(whole(), status + " card " + i + ": its action cannot be brought into view")
                const shown = view.itemAtIndex(i)
                if (!root.drawn(root.find(shown, "kitchenAction"), shown) && !shown.stepsOnTap) {
                    // Opened whole, its step is in the window.
                    kitchen.openWhole(shown.order)
                    const sheet = root.find(kitchen, "kitchenOrderSheet")
                    tryCompare(sheet, "visible", true, 3000)
                    const step = root.find(sheet, "kitchenSheetAction")
                    const box = step.mapToItem(host.contentItem, 0, 0, step.width, step.height)
                    verify(box.y >= 0 && box.y + box.height <= host.height, status + " card " + i + ": its step is out of the window")
                    kitchen.openOrder = null
                    tryCompare(sheet, "visible", false, 3000)
                }
            }
        }
        toast.shown = 0
        tryCompare(toast, "visible", false, 5000)
        kitchen.undo = null
        tryCompare(root.find(kitchen, "kitchenUndoBar"), "visible", false, 5000)
    }

    // Every item of `item` (itself included) whose object name is one of `names`.
    function findAll(item, names) {
        let found = names.indexOf(item.objectName) >= 0 ? [item] : []
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i)
            found = found.concat(root.findAll(kids[i], names))
        return found
    }

    // Drawn: visible and not faded out, up to the card.
    function drawn(item, card) {
        if (!item || !item.visible)
            return false
        let opacity = 1
        for (let at = item; at && at !== card.parent; at = at.parent)
            opacity *= at.opacity
        return opacity > 0.01
    }

    // A card that has just come under a finger shows that it does not take a press yet: its
    // action is dimmed until it does. A press meanwhile is answered on the card: its edge lights
    // up in a colour of its own, plain on the orange edge of a New card too.
    function test_settleShows() {
        serve(root.queue(3))
        const host = root.open()
        const kitchen = host.kitchen
        const view = root.list(host, "Pending")
        const settling = c => {
            const guard = root.find(c, "settlingGuard")
            return guard !== null && guard.enabled
        }
        tryVerify(() => { wait(0); return !settling(card(host, "q00")) }, 5000)
        const moved = card(host, "q00")
        const action = root.find(moved, "kitchenAction")
        compare(action.opacity, 1)
        // The card's edge at its middle, where it is most orange (a card may stand between pixels),
        // in the card's terms: the card moves.
        const pixel = (shot, x) => {
            const at = moved.mapToItem(kitchen, x, moved.height / 2)
            return shot.pixel(Math.floor(at.x), Math.floor(at.y))
        }
        const first = grabImage(kitchen)
        let edgeX = -1
        for (let dx = -1; dx <= 1; ++dx) {
            if (pixel(first, dx).r - pixel(first, dx).b > pixel(first, edgeX).r - pixel(first, edgeX).b)
                edgeX = dx
        }
        const orange = pixel(first, edgeX)
        const far = (p, q) => Math.abs(p.r - q.r) + Math.abs(p.g - q.g) + Math.abs(p.b - q.b)
        verify(orange.r > orange.b + 0.1, "the New card's edge is not orange: " + orange)
        // The pointer rests where the card comes to stand: one place down.
        const landing = moved.mapToItem(view, moved.width / 2, moved.height + view.spacing + moved.height / 2)
        mouseMove(view, landing.x, landing.y)
        // An order arrives at the top: every card moves one place down.
        serve([root.order("early", { dailyNo: 99, createdAt: "2026-03-02T09:00:00.000Z",
                                     confirmedAt: "2026-03-02T09:00:00.000Z" })].concat(root.queue(3)))
        tryVerify(() => { wait(0); return settling(moved) }, 5000)
        const seenAt = Date.now()
        verify(action.opacity < 0.6, "the action of a settling card shows as it does once it takes presses")
        waitForRendering(kitchen)
        const orangeThen = pixel(grabImage(kitchen), edgeX)
        verify(settling(moved), "the card settled before the press")
        mouseClick(moved, moved.width / 2, 12)
        compare(root.orderById("q00").status, "Pending")
        const letGo = root.find(moved, "pressLetGo")
        tryVerify(() => letGo.visible && letGo.opacity > 0.8, 1000)
        // On the edge and just inside it, where the answer draws.
        const shot = grabImage(kitchen)
        if (TestSystem.shotPath("probe") !== "")
            shot.save(TestSystem.shotPath("kitchen-press-let-go"))
        for (const x of [edgeX, 1.5]) {
            const answered = pixel(shot, x)
            verify(far(answered, orangeThen) > 0.6 && far(answered, Theme.accent) > 0.6,
                   "the press let go shows nothing on the card's edge: " + answered + " by " + orangeThen)
        }
        const differ = root.dimAndGuardUntilRelease(moved, seenAt)
        verify(differ === "", differ)
        tryVerify(() => { wait(0); return !settling(moved) }, 5000)
        tryCompare(action, "opacity", 1, 2000)
    }

    // The sign of the cards above shows its arrow pointing up before its words, the two centred
    // together in the sign.
    function test_signAboveShowsItsArrow_data() {
        return [{ tag: "en", lang: "en" }, { tag: "ar", lang: "ar" }]
    }

    function test_signAboveShowsItsArrow(data) {
        serve(root.queue(9))
        I18n.setLang(data.lang)
        const host = root.open()
        const view = root.list(host, "Pending")
        const above = root.find(root.find(host.kitchen, "kitchenColumn_Pending"), "kitchenAbove")
        view.positionViewAtIndex(3, ListView.Beginning)
        tryVerify(() => above.visible)
        waitForRendering(host.kitchen)
        // The screen's picture, read in the sign's own coordinates.
        const shot = grabImage(host.kitchen)
        const at = above.mapToItem(host.kitchen, 0, 0)
        const pixel = (x, y) => shot.pixel(Math.round(at.x + x), Math.round(at.y + y))
        const fill = pixel(Math.round(above.height / 2), 3)
        const inked = (x, y) => {
            const p = pixel(x, y)
            return Math.abs(p.r - fill.r) + Math.abs(p.g - fill.g) + Math.abs(p.b - fill.b) > 0.25
        }
        // The ink of the sign's content, in the band of its middle rows, clear of its rounded border.
        let first = -1
        let last = -1
        const middleRow = Math.round(above.height / 2)
        for (let x = 4; x < above.width - 4; ++x) {
            for (let y = middleRow - 8; y <= middleRow + 8; ++y) {
                if (inked(x, y)) {
                    if (first < 0)
                        first = x
                    last = x
                    break
                }
            }
        }
        verify(first > 0, "the sign shows nothing")
        const before = first
        const after = above.width - 1 - last
        verify(Math.abs(before - after) <= 3, "the content is off centre: " + before + " px before it, " + after + " after")
        // The arrow: its tip, in the middle of the icon, stands higher than its two ends.
        const icon = root.find(above, "kitchenAboveIcon")
        const box = icon.mapToItem(above, 0, 0, icon.width, icon.height)
        const topInk = column => {
            for (let y = Math.floor(box.y); y < box.y + box.height; ++y) {
                if (inked(Math.round(column), y))
                    return y
            }
            return -1
        }
        const middle = topInk(box.x + box.width / 2)
        const end = Math.max(topInk(box.x + box.width * 0.3), topInk(box.x + box.width * 0.7))
        verify(middle >= 0 && end >= 0, "no arrow drawn")
        verify(middle < end - 1, "the arrow does not point up: tip at " + middle + ", ends at " + end)
        // In the reading order, the arrow comes first.
        const words = root.find(above, "kitchenAboveText")
        const wordsBox = words.mapToItem(above, 0, 0, words.width, words.height)
        verify(data.lang === "ar" ? box.x > wordsBox.x : box.x < wordsBox.x, "the arrow follows the words")
    }

    // Not a check: with ZANVO_SHOT_DIR set, saves the kitchen over the demo orders (a website order
    // waiting for its call, the three tones of the minutes, the undo bar) at a large and a middle
    // size with scale 1.0 and at the window's smallest size with scale 1.6 over the shell, the two
    // smaller ones alone too (scale 1.0), the smallest and the widest alone at the largest text (2.0),
    // then with the New column scrolled a little.
    function test_shots_data() {
        const rows = []
        for (const lang of ["ar", "en", "fr"]) {
            for (const theme of ["light", "dark"])
                rows.push({ tag: lang + "-" + theme, lang: lang, theme: theme })
        }
        return rows
    }

    function test_shots(data) {
        if (TestSystem.shotPath("probe") === "")
            skip("ZANVO_SHOT_DIR is not set")
        serve(root.demoOrders)
        Theme.mode = data.theme
        I18n.setLang(data.lang)
        for (const size of [{ w: 1600, h: 900, scale: 1.0, name: "large", alone: true },
                            { w: 1200, h: 716, scale: 1.0, name: "medium" },
                            { w: 1200, h: 716, scale: 1.0, name: "medium-alone", alone: true },
                            { w: 900, h: 596, scale: 1.6, name: "small" },
                            { w: 900, h: 596, scale: 1.0, name: "small-alone", alone: true },
                            { w: 900, h: 596, scale: 2.0, name: "small-largest", alone: true },
                            { w: 1366, h: 768, scale: 2.0, name: "wide-largest", alone: true }]) {
            Prefs.kitchenScale = size.scale
            const host = root.open(!!size.alone)
            host.width = size.w
            host.height = size.h
            tryCompare(host, "width", size.w)
            const counter = Array.from(Orders.active).find(o => o.source === "counter" && o.status === "Preparing")
            host.kitchen.undo = { order: counter, from: "Pending", to: "Preparing" }
            // The undo bar and a message of two lines up together, as in a rush.
            const toast = createTemporaryObject(toastComponent, host.kitchen.toastArea)
            Notify.error(I18n.t("Connection problem, check your internet and try again") + " "
                         + I18n.t("Server error, please try again"), 60000)
            tryCompare(toast, "shown", 1, 5000)
            wait(400)
            grabImage(host.kitchen).save(TestSystem.shotPath("kitchen-" + size.name + "-" + data.lang + "-" + data.theme))
            toast.destroy()
            // The New column scrolled down a little: the signs of cards above and below.
            const view = root.list(host, "Pending")
            view.contentY = Math.min(view.contentHeight - view.height, 200)
            host.kitchen.undo = null
            wait(400)
            grabImage(host.kitchen).save(TestSystem.shotPath("kitchen-" + size.name + "-scrolled-" + data.lang + "-"
                                                             + data.theme))
            host.destroy()
            wait(0)
        }
        Theme.mode = "system"
    }

    // A message longer than the foot band holds shows there a few lines at a time: it never lies
    // over the signs at the columns' foot, and the columns keep their height and their cards their
    // place whether it comes, turns its page or goes. Every word of it shows in turn.
    function test_longMessageKeepsToTheBand_data() {
        return [
            { tag: "900x596 fr, with the undo bar", w: 900, h: 596, scale: 1.0, lang: "fr", undo: true },
            { tag: "900x596 ar at 1.6", w: 900, h: 596, scale: 1.6, lang: "ar", undo: false },
            { tag: "1366x768 en, with the undo bar", w: 1366, h: 768, scale: 1.0, lang: "en", undo: true },
            // The window's own undo bar, raised on the board just before the display opened over it:
            // the display's message keeps to the display's band all the same.
            { tag: "1366x768 en, the window's undo bar up", w: 1366, h: 768, scale: 1.0, lang: "en", undo: true,
              windowUndo: true }
        ]
    }

    function test_longMessageKeepsToTheBand(data) {
        serve(root.queue(12).concat([root.order("prep", { status: "Preparing", dailyNo: 7 })]))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        const kitchen = host.kitchen
        const toast = createTemporaryObject(toastComponent, kitchen.toastArea)
        if (data.undo) {
            kitchen.undo = { order: root.orderById("prep"), from: "Pending", to: "Preparing" }
            root.undoBarAtRest(kitchen)
        }
        waitForRendering(kitchen)
        const signs = () => root.findAll(kitchen, ["kitchenMore", "kitchenAbove"]).filter(s => s.visible)
        tryVerify(() => signs().length > 0, 5000, "no column says it holds more")
        const places = () => root.findAll(kitchen, ["kitchenMore", "kitchenAbove", "kitchenUndoBar"])
            .concat(["Pending", "Preparing", "Ready"].map(status => root.find(kitchen, "kitchenColumn_" + status)))
            .map(it => { const b = it.mapToItem(kitchen, 0, 0, it.width, it.height)
                         return it.objectName + (it.visible ? "" : " (hidden)") + " " + [b.x, b.y, b.width, b.height].join(",") })
            .join("; ")
        // The columns done laying out at the new size (their signs' strip comes once the cards
        // are laid out): the same places from one poll to the next.
        let last = ""
        tryVerify(() => { const now = places(); const same = now === last; last = now; return same }, 5000)
        const before = places()
        const box = it => it.mapToItem(kitchen, 0, 0, it.width, it.height)
        const meets = (a, b) => a.x < b.x + b.width - 1 && b.x < a.x + a.width - 1
                                && a.y < b.y + b.height - 1 && b.y < a.y + a.height - 1
        const text = [3, 4, 5].map(n => I18n.t("sync.logoutBody").arg(n)).join(" ")
        if (data.windowUndo)
            Notify.undoShown = true
        Notify.info(text, 3600000)
        tryCompare(toast, "shown", 1, 5000)
        const words = []
        for (let page = 0; ; ++page) {
            waitForRendering(kitchen)
            const t = box(toast)
            for (const sign of signs())
                verify(!meets(t, box(sign)), "the message " + JSON.stringify(t) + " lies over " + sign.objectName
                       + " " + JSON.stringify(box(sign)))
            if (data.undo)
                verify(!meets(t, box(root.find(kitchen, "kitchenUndoBar"))), "the message lies over the undo bar")
            verify(t.y + t.height <= kitchen.height + 0.5, "the message leaves the window")
            compare(places(), before, "a sign, the undo bar or a column moved with the message")
            words.push(toast.pages[toast.page])
            if (toast.page === toast.pages.length - 1)
                break
            toast.page += 1
        }
        verify(words.length > 1, "a message of " + text.length + " characters shows in one piece, "
               + toast.height + " px high")
        // Each page but the last says that the message goes on.
        for (let page = 0; page < words.length - 1; ++page)
            verify(words[page].endsWith("\u2026"), "page " + page + " does not say the message goes on")
        compare(words.join(" ").replace(/ \u2026/g, "").replace(/\s+/g, " "), text.replace(/\s+/g, " "))
        toast.shown = 0
        Notify.undoShown = false
        tryCompare(toast, "visible", false, 5000)
        waitForRendering(kitchen)
        compare(places(), before, "a sign, the undo bar or a column moved as the message went")
        kitchen.undo = null
    }

    // The orders the cards below are read on: a large order first (three dishes, its first with two
    // notes), then shorter ones.
    function tellingOrders() {
        const later = minutes => new Date(root.t0ms + minutes * 60000).toISOString()
        return [root.order("big", { dailyNo: 22, customerName: "Samir Hamdi", pickupTime: "12:45",
                                    items: [{ itemName: "Pizza quatre fromages", quantity: 1,
                                              customNotes: "Taille: M | Sauces: Fromagere" },
                                            { itemName: "Limonade 33cl", quantity: 2 },
                                            { itemName: "Chorba frik", quantity: 1, customNotes: "Sans pain" }] })]
            .concat(root.queue(6).map((o, i) => root.order(o._id, Object.assign({}, o, {
                createdAt: later(i + 1), confirmedAt: later(i + 1),
                items: i % 2 ? o.items : [{ itemName: "Chawarma", quantity: 2, customNotes: "Sauces: Algerienne" },
                                          { itemName: "The a la menthe", quantity: 1 }] }))))
    }

    // Every card of `view` whose top is in view tells its order: its number lies whole in view, each
    // dish and note it draws lies whole in view, from the first on, and what it does not draw is
    // counted on it, by a sign in view that says it in words.
    function checkCardsTell(view, what) {
        const box = item => item.mapToItem(view, 0, 0, item.width, item.height)
        const whole = item => { const b = box(item); return b.y >= -0.5 && b.y + b.height <= view.height + 0.5 }
        const cards = view.contentItem.children
        for (let i = 0; i < cards.length; ++i) {
            const c = cards[i]
            if (String(c.objectName).indexOf("kitchenCard_") !== 0 || !c.visible || c.opacity === 0
                    || c.y < view.contentY - 0.5 || c.y >= view.contentY + view.height - 0.5 || !root.placed(view, c))
                continue
            const where = what + ", " + c.order._id + (c.whole ? " (whole)" : " (cut)")
            const number = root.find(c, "kitchenNumber")
            verify(root.drawn(number, c) && whole(number), where + ": its number is not in view")
            const dishes = root.findAll(c, ["kitchenDish"]).filter(d => root.drawn(d, c))
            const notes = root.findAll(c, ["kitchenNote"]).filter(n => root.drawn(n, c))
            verify(dishes.length > 0, where + ": no dish drawn")
            for (const line of dishes.concat(notes))
                verify(whole(line), where + ": \"" + line.text + "\" drawn cut")
            const lines = root.orderLines(c.order)
            let last = -1
            for (let l = 0; l < lines.length; ++l) {
                if (c.form.lines[l] >= 0) {
                    compare(last, l - 1, where + ": a line left out over \"" + lines[l].text + "\"")
                    last = l
                }
            }
            let dishesLeft = 0
            let notesLeft = 0
            for (let l = last + 1; l < lines.length; ++l) {
                if (lines[l].name)
                    ++dishesLeft
                else if (dishesLeft === 0)
                    ++notesLeft
            }
            compare(c.hiddenDishes, dishesLeft, where + ": dishes left and counted")
            compare(c.hiddenNotes, notesLeft, where + ": notes left and counted")
            if (dishesLeft + notesLeft > 0) {
                const sentence = TestSystem.plain(c.hiddenSentence(dishesLeft, notesLeft))
                const sign = root.find(c, "kitchenHiddenLines")
                verify(root.drawn(sign, c) && whole(sign), where + ": no sign in view")
                compare(TestSystem.plain(root.find(sign, "kitchenHiddenLinesText").text), sentence, where + ": its sign")
            }
            const action = root.find(c, "kitchenAction")
            if (root.drawn(action, c))
                verify(whole(action), where + ": its action drawn cut")
            // What a tap does shows on the card: one that steps shows its step; one that opens shows
            // its count, which opens, and no step until the order has been seen whole.
            if (c.opens) {
                const sign = root.find(c, "kitchenHiddenLines")
                verify(root.drawn(sign, c) && whole(sign), where + ": opens on a tap, no count shows it")
                verify(root.drawn(root.find(sign, "kitchenHiddenLinesIcon"), c), where + ": its count without its sign")
                verify(c.seen || !root.drawn(action, c), where + ": opens on a tap under a step")
            } else if (!c.waitingCall) {
                verify(root.drawn(action, c), where + ": steps on a tap, its step not drawn")
            }
            // Its parts as measured before they were laid out: none runs into the next.
            const parts = root.findAll(c, ["kitchenDish", "kitchenNote", "kitchenInfo", "kitchenHiddenLines", "kitchenAction"])
                .filter(p => root.drawn(p, c)).map(p => p.mapToItem(c, 0, 0, p.width, p.height)).sort((p, q) => p.y - q.y)
            for (let k = 1; k < parts.length; ++k)
                verify(parts[k - 1].y + parts[k - 1].height <= parts[k].y + 0.5,
                       where + ": a part runs into the next at " + parts[k].y)
        }
    }

    // Card `c` is the one `view` has placed for its order: not a card it is still making (with
    // nothing of it shown yet) nor one it has let go.
    function placed(view, c) {
        return view.itemAtIndex(view.model.indexOf(String(c.order._id))) === c
    }

    // The largest blank inside the part of card `c` in `view`'s sight, between what it draws (its
    // rows of text, its band, its count and its step) and from them to its edges.
    function largestBlank(c, view) {
        const foot = Math.min(c.height, view.contentY + view.height - c.y)
        const spans = root.findAll(c, ["kitchenNumber", "kitchenMinutes", "kitchenRef", "kitchenWaitingBand", "kitchenParked",
                                       "kitchenInfo", "kitchenQuantity", "kitchenDish", "kitchenNote", "kitchenHiddenLines",
                                       "kitchenAction"])
            .filter(p => root.drawn(p, c)).map(p => p.mapToItem(c, 0, 0, p.width, p.height))
            .filter(b => b.y < foot).sort((p, q) => p.y - q.y)
        let reached = 0
        let largest = 0
        for (const b of spans) {
            largest = Math.max(largest, b.y - reached)
            reached = Math.max(reached, b.y + b.height)
        }
        return Math.max(largest, foot - reached)
    }
    // At the window's smallest size and at every text size, in each language, the column scrolled
    // through every place: each card drawn tells its order.
    function test_cardTellsItsOrder_data() {
        const rows = []
        for (const lang of ["ar", "en", "fr"]) {
            for (const scale of [1.0, 1.6, 2.0])
                rows.push({ tag: lang + " at " + scale, lang: lang, scale: scale })
        }
        return rows
    }

    function test_cardTellsItsOrder(data) {
        serve(root.tellingOrders())
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        const view = root.list(host, "Pending")
        waitForRendering(host.kitchen)
        root.checkCardsTell(view, "at rest")
        for (let y = 0; y <= view.contentHeight - view.height; y += 29) {
            view.contentY = y
            waitForRendering(host.kitchen)
            root.checkCardsTell(view, "scrolled to " + y)
        }
    }

    // At the window's smallest size and the largest text, in every column, the first card shows its
    // number and its first dish whole at rest, in a window of the kitchen's own (900 x 560: the
    // display's share under a title bar) and at the other sizes, in each language: never a bare
    // number over an empty card.
    function test_firstCardShowsADish_data() {
        const rows = []
        for (const size of [{ w: 900, h: 560, scale: 2.0 }, { w: 900, h: 596, scale: 2.0 }, { w: 1200, h: 716, scale: 2.0 },
                            { w: 1366, h: 768, scale: 1.0 }, { w: 900, h: 596, scale: 1.6 }]) {
            for (const lang of ["ar", "en", "fr"])
                rows.push({ tag: size.w + "x" + size.h + " " + lang + " at " + size.scale, w: size.w, h: size.h,
                            scale: size.scale, lang: lang })
        }
        return rows
    }

    function test_firstCardShowsADish(data) {
        const later = minutes => new Date(root.t0ms + minutes * 60000).toISOString()
        const seven = root.sevenDishes(0)[0]
        serve([seven, root.order("prepTall", Object.assign({}, seven, { _id: "prepTall", dailyNo: 41, status: "Preparing" })),
               root.order("prepNext", { dailyNo: 42, status: "Preparing", createdAt: later(5), confirmedAt: later(5) })]
              .concat(root.tellingOrders().slice(0, 3).map(o => Object.assign({}, o, { status: "Ready" }))))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        waitForRendering(host.kitchen)
        // With ZANVO_SHOT_DIR set, the display at rest, in the dark palette and the light (messages).
        if (TestSystem.shotDir() !== "") {
            for (const theme of ["dark", "light"]) {
                Theme.mode = theme
                waitForRendering(host.kitchen)
                grabImage(host.kitchen).save(TestSystem.shotPath("kitchen-rest-" + data.w + "x" + data.h + "-"
                                                                 + data.scale + "-" + data.lang + "-" + theme))
            }
            Theme.mode = "system"
        }
        for (const status of ["Pending", "Preparing", "Ready"]) {
            const view = root.list(host, status)
            const first = view.itemAtIndex(0)
            verify(first, status + ": no first card")
            const whole = item => {
                const b = item.mapToItem(view, 0, 0, item.width, item.height)
                return b.y >= -0.5 && b.y + b.height <= view.height + 0.5 && b.height > 0
            }
            const number = root.find(first, "kitchenNumber")
            verify(root.drawn(number, first) && whole(number), status + ": the first card's number is not in view")
            const dishes = root.findAll(first, ["kitchenDish"]).filter(d => root.drawn(d, first) && whole(d))
            verify(dishes.length > 0, status + ": the first card shows no dish whole")
            compare(dishes[0].text, String(first.order.items[0].itemName), status + ": not its first dish")
            root.checkCardsTell(view, status)
        }
    }

    // A tall order opened by a real click on its cut card shows every dish and note at once inside
    // the window, in reading order (down a column, then the next from the reading start), each note
    // under its dish, at no size under 14 px, without scrolling. It steps only from there, or from
    // its card once it has been seen whole: before that, a tap on the card's action opens it too.
    function test_tallOrderOpensWhole_data() {
        const rows = []
        for (const size of [{ w: 900, h: 560, scale: 2.0 }, { w: 900, h: 596, scale: 2.0 }, { w: 1200, h: 716, scale: 2.0 },
                            { w: 1366, h: 768, scale: 1.0 }, { w: 900, h: 596, scale: 1.6 }]) {
            for (const lang of ["ar", "en", "fr"])
                rows.push({ tag: size.w + "x" + size.h + " " + lang + " at " + size.scale, w: size.w, h: size.h,
                            scale: size.scale, lang: lang, id: "seven" })
        }
        for (const lang of ["ar", "fr"])
            rows.push({ tag: "a long note, 900x596 " + lang + " at 2.0", w: 900, h: 596, scale: 2.0, lang: lang, id: "long" })
        return rows
    }

    function test_tallOrderOpensWhole(data) {
        serve(data.id === "long" ? root.longNote() : root.sevenDishes(0))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        const kitchen = host.kitchen
        const view = root.list(host, "Pending")
        waitForRendering(kitchen)
        const c = () => card(host, data.id)
        if (c().stepsOnTap)
            skip("the card shows every dish and note here")
        tryVerify(() => !root.find(c(), "settlingGuard").enabled, 5000)
        const sheet = root.find(kitchen, "kitchenOrderSheet")
        verify(!sheet.visible)
        // Its action (where the room leaves it one), faint before the order was seen whole, opens
        // it and steps nothing, as the rest of the card does.
        const cardAction = root.find(c(), "kitchenAction")
        if (root.drawn(cardAction, c()))
            mouseClick(cardAction)
        else
            mouseClick(c(), c().width / 2, Math.min(c().height, view.height) / 2)
        tryCompare(sheet, "visible", true, 3000)
        compare(kitchen.undo, null, "a tap on the card stepped an order not seen whole")
        waitForRendering(kitchen)
        const shot = name => {
            if (TestSystem.shotDir() !== "" && data.w === 900 && data.h === 596 && data.scale === 2.0)
                grabImage(kitchen).save(TestSystem.shotPath("kitchen-open-" + data.id + "-" + data.lang + "-" + name))
        }
        shot("dark")
        Theme.mode = "light"
        waitForRendering(kitchen)
        shot("light")
        Theme.mode = "system"
        const window = host.contentItem
        const inWindow = item => {
            const b = item.mapToItem(window, 0, 0, item.width, item.height)
            return b.x >= -0.5 && b.y >= -0.5 && b.x + b.width <= window.width + 0.5 && b.y + b.height <= window.height + 0.5
        }
        const dishBox = root.find(sheet, "kitchenSheetDishes")
        verify(dishBox.contentHeight <= dishBox.height + 0.5, "the order scrolls: " + dishBox.contentHeight + " in " + dishBox.height)
        verify(dishBox.contentWidth <= dishBox.width + 0.5)
        const inBox = item => {
            const b = item.mapToItem(dishBox, 0, 0, item.width, item.height)
            return b.x >= -0.5 && b.y >= -0.5 && b.x + b.width <= dishBox.width + 0.5 && b.y + b.height <= dishBox.height + 0.5
        }
        // In reading order: columns from the reading start, each from its top.
        const rtl = data.lang === "ar"
        const blocks = root.findAll(sheet, ["kitchenSheetDish"]).map(b => ({ b: b, at: b.mapToItem(dishBox, 0, 0) }))
        blocks.sort((p, q) => Math.abs(p.at.x - q.at.x) > 1 ? (rtl ? q.at.x - p.at.x : p.at.x - q.at.x) : p.at.y - q.at.y)
        const read = []
        for (const block of blocks) {
            const name = root.find(block.b, "kitchenDish")
            verify(inWindow(name) && inBox(name), "\"" + name.text + "\" is not whole in view")
            verify(name.font.pixelSize >= 14, "\"" + name.text + "\" set at " + name.font.pixelSize + " px")
            read.push(name.text)
            const nameBox = name.mapToItem(dishBox, 0, 0, name.width, name.height)
            for (const note of root.findAll(block.b, ["kitchenNote"]).sort((p, q) => p.y - q.y)) {
                verify(inWindow(note) && inBox(note), "\"" + note.text + "\" is not whole in view")
                verify(note.font.pixelSize >= 14, "\"" + note.text + "\" set at " + note.font.pixelSize + " px")
                const noteBox = note.mapToItem(dishBox, 0, 0, note.width, note.height)
                verify(noteBox.y >= nameBox.y + nameBox.height - 0.5 && Math.abs(noteBox.x - nameBox.x) < 1,
                       "\"" + note.text + "\" is not under its dish")
                read.push(note.text)
            }
        }
        compare(read, root.orderLines(c().order).map(l => l.text), "not in the order's order")
        // The way back steps nothing. (Shown under the pointer, the order takes taps once it has
        // been seen a moment.)
        root.settledAll(kitchen)
        mouseClick(root.find(sheet, "kitchenSheetClose"))
        tryCompare(sheet, "visible", false, 3000)
        compare(kitchen.undo, null, "closing stepped the order")
        // Seen whole: its card's action steps it; a tap on the rest of it opens it again. (What
        // the closed order uncovered takes taps once it has been seen a moment.)
        root.settledAll(kitchen)
        verify(c().seen)
        if (root.drawn(root.find(c(), "kitchenAction"), c())) {
            mouseClick(root.find(c(), "kitchenAction"))
            tryVerify(() => kitchen.undo !== null && kitchen.undo.order._id === data.id, 3000, "the seen card's action did not step")
            kitchen.takeBack()
            tryVerify(() => root.orderById(data.id) && root.orderById(data.id).status === "Pending", 5000)
        }
        // Opened again, its own action steps it and the sheet goes.
        tryVerify(() => card(host, data.id) && !root.find(c(), "settlingGuard").enabled, 5000)
        mouseClick(c(), c().width / 2, Math.min(c().height, view.height) / 2)
        tryCompare(sheet, "visible", true, 3000)
        compare(kitchen.undo, null)
        const sheetAction = root.find(sheet, "kitchenSheetAction")
        verify(inWindow(sheetAction), "the step is not in the window")
        root.settledAll(kitchen)
        mouseClick(sheetAction)
        tryVerify(() => kitchen.undo !== null && kitchen.undo.order._id === data.id, 3000, "the open order's step did nothing")
        tryCompare(sheet, "visible", false, 3000)
        kitchen.takeBack()
    }

    // A step in one column leaves every other column where the cook has it: scrolled with the
    // wheel, or left where a tap on a tall card left it.
    function test_stepMovesOnlyItsColumn() {
        const seven = root.sevenDishes(0)[0]
        const later = minutes => new Date(root.t0ms + minutes * 60000).toISOString()
        serve(root.queue(8).concat([root.order("prepTall", Object.assign({}, seven, { _id: "prepTall", dailyNo: 41, status: "Preparing" }))])
              .concat([0, 1, 2, 3, 4].map(i => root.order("prep" + i, { dailyNo: 50 + i, status: "Preparing",
                                                                       createdAt: later(20 + i), confirmedAt: later(20 + i) }))))
        Prefs.kitchenScale = 2.0
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        const kitchen = host.kitchen
        const pending = root.list(host, "Pending")
        const preparing = root.list(host, "Preparing")
        waitForRendering(kitchen)
        const settled = view => {
            let last = NaN
            tryVerify(() => {
                wait(50)
                const same = view.contentY === last && !view.moving
                last = view.contentY
                return same
            }, 5000)
        }
        // The tall card tapped: it opens whole, and is closed again.
        const tall = card(host, "prepTall")
        tryVerify(() => !root.find(tall, "settlingGuard").enabled, 5000)
        mouseClick(tall, tall.width / 2, 20)
        settled(preparing)
        const sheet = root.find(kitchen, "kitchenOrderSheet")
        if (sheet.visible) {
            root.settledAll(kitchen)
            mouseClick(root.find(sheet, "kitchenSheetClose"))
        }
        tryCompare(sheet, "visible", false, 3000)
        settled(preparing)
        const tapped = preparing.contentY
        const step = () => {
            const first = pending.itemAtIndex(pending.indexAt(pending.width / 2, pending.contentY + 1))
            verify(first && first.stepsOnTap, "no card at the top of New that a tap steps")
            root.settledAll(kitchen)
            const id = first.order._id
            mouseClick(first, first.width / 2, 10)
            tryVerify(() => kitchen.undo !== null && kitchen.undo.order._id === id, 3000, "the step was not made")
            settled(preparing)
            settled(pending)
        }
        step()
        compare(preparing.contentY, tapped, "a step in New moved Preparing")
        // Scrolled with the wheel to a card further down: it stays there through a step.
        for (let turn = 0; turn < 3; ++turn) {
            mouseWheel(preparing, preparing.width / 2, preparing.height / 2, 0, -120)
            settled(preparing)
        }
        verify(preparing.contentY > 0.5, "Preparing did not scroll")
        const wheeled = preparing.contentY
        step()
        compare(preparing.contentY, wheeled, "a step in New moved Preparing")
        // Left in a card's middle (its scroll bar let go there): it stays there through a step.
        preparing.contentY = wheeled + 30
        waitForRendering(kitchen)
        const middle = preparing.contentY
        step()
        compare(preparing.contentY, middle, "a step in New moved Preparing from a card's middle")
        kitchen.takeBack()
    }

    // Each dish row reads from the reading start: its quantity before its name, at the right in
    // Arabic, on the cards and on an order opened whole.
    function test_quantityAtReadingStart_data() {
        return [{ tag: "ar at 1.0", lang: "ar", scale: 1.0 }, { tag: "ar at 2.0", lang: "ar", scale: 2.0 },
                { tag: "en at 1.0", lang: "en", scale: 1.0 }, { tag: "fr at 2.0", lang: "fr", scale: 2.0 }]
    }

    function test_quantityAtReadingStart(data) {
        serve(root.sevenDishes(2))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 1200
        host.height = 716
        tryCompare(host, "height", 716)
        const kitchen = host.kitchen
        waitForRendering(kitchen)
        const checkRows = (within, what) => {
            let rows = 0
            for (const name of root.findAll(within, ["kitchenDish"])) {
                if (!root.drawn(name, kitchen))
                    continue
                const quantity = root.findAll(name.parent, ["kitchenQuantity"])[0]
                const q = quantity.mapToItem(kitchen, 0, 0, quantity.width, quantity.height)
                const n = name.mapToItem(kitchen, 0, 0, name.width, name.height)
                if (data.lang === "ar")
                    verify(q.x >= n.x + n.width - 0.5, what + ": \"" + name.text + "\" has its quantity on its left")
                else
                    verify(q.x + q.width <= n.x + 0.5, what + ": \"" + name.text + "\" has its quantity on its right")
                ++rows
            }
            verify(rows > 0, what + ": no dish row")
        }
        checkRows(root.list(host, "Pending"), "the cards")
        kitchen.openWhole(root.orderById("seven"))
        const sheet = root.find(kitchen, "kitchenOrderSheet")
        tryCompare(sheet, "visible", true, 3000)
        waitForRendering(kitchen)
        checkRows(sheet, "the order opened whole")
    }

    // No text of the display is set under 14 px, at the smallest text and the largest, the signs
    // of a column scrolled to its middle up together; a count never stands apart from its noun.
    function test_noTextUnder14_data() {
        const rows = []
        for (const lang of ["ar", "fr"]) {
            for (const scale of [0.7, 1.0, 2.0])
                rows.push({ tag: lang + " at " + scale, lang: lang, scale: scale })
        }
        return rows
    }

    function test_noTextUnder14(data) {
        serve(root.tellingOrders().concat(root.sevenDishes(0).map(o => Object.assign({}, o, { status: "Preparing" }))))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        const kitchen = host.kitchen
        const view = root.list(host, "Pending")
        waitForRendering(kitchen)
        view.positionViewAtIndex(2, ListView.Beginning)
        waitForRendering(kitchen)
        const texts = []
        const walk = item => {
            if (item.lineCount !== undefined && item.font !== undefined && item.visible && String(item.text) !== "")
                texts.push(item)
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i)
                walk(kids[i])
        }
        walk(kitchen)
        verify(texts.length > 20)
        for (const text of texts) {
            const least = text.fontSizeMode !== undefined && text.fontSizeMode !== Text.FixedSize
                          ? Math.min(text.font.pixelSize, text.minimumPixelSize) : text.font.pixelSize
            verify(least >= 14, "\"" + text.text + "\" (" + text.objectName + ") set at " + least + " px")
            if (/\d/.test(text.text) && text.wrapMode !== Text.NoWrap) {
                const lines = TestSystem.textLines(text)
                for (let i = 1; i < lines.length; ++i)
                    verify(!/\d\s*$/.test(lines[i - 1]), "\"" + text.text + "\": a count broken from its noun")
            }
        }
    }

    // An order of seven dishes, some with long notes, the first with three: too tall for a column
    // at the larger text sizes. With `before` shorter orders ahead of it in the New column.
    function sevenDishes(before) {
        const later = minutes => new Date(root.t0ms + minutes * 60000).toISOString()
        return root.queue(before).concat([root.order("seven", {
            dailyNo: 30, createdAt: later(before + 1), confirmedAt: later(before + 1), customerName: "Samir Hamdi",
            items: [{ itemName: "Pizza Margherita", quantity: 1,
                      customNotes: "Taille: L avec bordure fromage | Sans olives ni anchois | Sauces: Algerienne, Blanche" },
                    { itemName: "Pizza Thon", quantity: 1 },
                    { itemName: "Tacos poulet", quantity: 2, customNotes: "Sauce fromagere a part" },
                    { itemName: "Chawarma viande", quantity: 1 },
                    { itemName: "Chorba frik", quantity: 1, customNotes: "Sauces: Blanche | Sans pain" },
                    { itemName: "Couscous royal", quantity: 1 },
                    { itemName: "Limonade 33cl", quantity: 3 }] })])
    }

    // The lines of a card's order as its rule counts them: each dish's name, then its notes.
    function orderLines(order) {
        const lines = []
        ;(order.items || []).forEach((item, dish) => {
            lines.push({ dish: dish, name: true, text: String(item.itemName) })
            const notes = item.customNotes ? String(item.customNotes).split(" | ") : []
            notes.forEach((note, at) => lines.push({ dish: dish, note: at, name: false, text: note }))
        })
        return lines
    }

    // An order whose first note runs longer than a column at the larger text sizes, another long
    // one after it.
    function longNote() {
        return [root.order("long", {
            dailyNo: 31, customerName: "Samir Hamdi",
            items: [{ itemName: "Pizza Margherita", quantity: 1,
                      customNotes: "Client allergique aux fruits a coque: pas de pesto, pas de pignons, "
                                   + "changer de gants et couper sur une planche propre. Pate fine bien cuite, "
                                   + "sauce tomate legere, double mozzarella, basilic frais ajoute apres cuisson, "
                                   + "sans origan, huile pimentee servie a part dans un petit pot ferme, "
                                   + "couper en huit parts egales et ne pas mettre de ticket sur la boite "
                                   + "| Sans olives" },
                    { itemName: "Tacos poulet", quantity: 2,
                      customNotes: "Sauce fromagere a part, frites bien croustillantes, sans oignons ni tomates, "
                                   + "un tacos coupe en deux pour un enfant" },
                    { itemName: "Limonade 33cl", quantity: 3 }] })]
    }

    // The card at a column's top shows from its head, never from its middle: after a step made
    // while the column was read part way, after the text's size changed, after the window's size.
    function test_columnRestsOnAHead_data() {
        return [{ tag: "after a step", change: "step" }, { tag: "after a scale change", change: "scale" },
                { tag: "after a resize", change: "resize" }]
    }

    function test_columnRestsOnAHead(data) {
        serve(root.sevenDishes(0).concat(root.tellingOrders().slice(1, 4).map(
            (o, i) => root.order("next" + i, Object.assign({}, o, { _id: "next" + i, dailyNo: 31 + i,
                createdAt: new Date(root.t0ms + (10 + i) * 60000).toISOString(),
                confirmedAt: new Date(root.t0ms + (10 + i) * 60000).toISOString() })))))
        Prefs.kitchenScale = 2.0
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        const kitchen = host.kitchen
        const view = root.list(host, "Pending")
        waitForRendering(kitchen)
        // Read part way: the column's top in its middle.
        view.contentY = card(host, "seven").y + Math.round(card(host, "seven").height / 3)
        waitForRendering(kitchen)
        verify(view.contentY > card(host, "seven").y + 0.5, "the card is not read part way")
        if (data.change === "step")
            kitchen.advance(root.orderById("seven"))
        else if (data.change === "scale")
            Prefs.kitchenScale = 1.6
        else
            host.width = 1200
        const onAHead = () => {
            const cards = view.contentItem.children
            for (let i = 0; i < cards.length; ++i) {
                const c = cards[i]
                if (String(c.objectName).indexOf("kitchenCard_") === 0 && c.visible
                        && c.y < view.contentY + 0.5 && c.y + c.height > view.contentY + 0.5)
                    return Math.abs(c.y - view.contentY) < 0.5
            }
            return true
        }
        // Settled: the column has laid out its cards and moved no more.
        let last = NaN
        tryVerify(() => {
            wait(50)
            const same = view.contentY === last
            last = view.contentY
            return same
        }, 5000)
        verify(onAHead(), data.tag + ": the column rests in a card's middle, at " + view.contentY)
        if (data.change === "step")
            kitchen.takeBack()
    }

    // No text of a card breaks a word inside: a word wider than its line is set smaller.
    function test_wordsWhole_data() {
        const rows = []
        for (const lang of ["ar", "en", "fr"]) {
            for (const scale of [1.0, 1.6, 2.0])
                rows.push({ tag: lang + " at " + scale, lang: lang, scale: scale })
        }
        return rows
    }

    function test_wordsWhole(data) {
        serve(root.sevenDishes(0).concat([root.order("burger", { dailyNo: 32, status: "Preparing",
            customerName: "Abdelkader Benmoussa-Bouteflika", table: "Terrasse",
            items: [{ itemName: "Burger classique", quantity: 2, customNotes: "Cheddarfondu supplementaire" }] })]))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        waitForRendering(host.kitchen)
        for (const id of ["seven", "burger"]) {
            for (const text of root.findAll(card(host, id), ["kitchenDish", "kitchenNote", "kitchenInfo", "kitchenParkedText"])) {
                const lines = TestSystem.textLines(text)
                for (let i = 1; i < lines.length; ++i) {
                    verify(/\s$/.test(lines[i - 1]) || /^\s/.test(lines[i]),
                           data.tag + ": \"" + text.text + "\" broken inside a word: \"" + lines[i - 1] + "|" + lines[i] + "\"")
                }
            }
        }
    }

    // The three column titles stand at one size at every scale, none cut.
    function test_titlesOneSize_data() {
        return root.test_wordsWhole_data()
    }

    function test_titlesOneSize(data) {
        serve(root.queue(2))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        waitForRendering(host.kitchen)
        const sizes = ["Pending", "Preparing", "Ready"].map(status => {
            const title = root.find(root.find(host.kitchen, "kitchenColumn_" + status), "kitchenColumnTitle")
            verify(title.contentWidth <= title.width + 0.5, data.tag + ": " + status + "'s title cut")
            verify(!title.truncated, data.tag + ": " + status + "'s title cut")
            return title.fontInfo.pixelSize
        })
        compare(sizes[1], sizes[0], data.tag + ": the titles' sizes")
        compare(sizes[2], sizes[0], data.tag + ": the titles' sizes")
    }

    // The column titles keep their size and place as a count gains a digit.
    function test_titleKeepsItsSize_data() {
        return [{ tag: "fr at 2.0", lang: "fr", scale: 2.0 }, { tag: "ar at 1.0", lang: "ar", scale: 1.0 }]
    }

    function test_titleKeepsItsSize(data) {
        serve(root.queue(9))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "height", 596)
        waitForRendering(host.kitchen)
        const column = root.find(host.kitchen, "kitchenColumn_Pending")
        const title = root.find(column, "kitchenColumnTitle")
        const before = [title.mapToItem(column, 0, 0).x, title.width, title.contentWidth, title.fontInfo.pixelSize]
        serve(root.queue(10))
        tryCompare(root.find(column, "kitchenCount"), "text", "10")
        waitForRendering(host.kitchen)
        compare([title.mapToItem(column, 0, 0).x, title.width, title.contentWidth, title.fontInfo.pixelSize], before)
    }

    // On a touch screen, which has no hover, a tap on the sync pill that shows its count alone
    // shows its sentence, as a hover does.
    function test_syncPillTapShowsItsSentence() {
        serve([root.order("sync", {})])
        const host = root.open()
        host.width = 900
        host.height = 596
        tryCompare(host, "width", 900)
        verify(TestSystem.mock("offline"))
        tryVerify(() => {
            Orders.refresh()
            return Session.offline
        }, 10000)
        host.kitchen.advance(root.orderById("sync"))
        const pill = root.find(host.kitchen, "kitchenSyncPill")
        tryVerify(() => pill.visible)
        waitForRendering(host.kitchen)
        // A header short of room: the pill keeps to its count.
        host.width = 640
        const text = root.find(pill, "kitchenSyncText")
        tryVerify(() => TestSystem.plain(text.text) === "1", 3000, "the pill shows " + text.text)
        verify(!pill.ToolTip.visible)
        mouseClick(pill)
        tryVerify(() => pill.ToolTip.visible, 3000, "a tap did not show the sentence")
        compare(TestSystem.plain(pill.ToolTip.text), "Offline \u00b7 1 waiting to send")
        host.kitchen.takeBack()
        verify(TestSystem.mock("online"))
        tryVerify(() => {
            Orders.refresh()
            return !Session.offline && Session.outbox.pendingCount === 0
        }, 15000)
    }

    // Nothing moves by itself: once the display has opened and come to rest, the next two polls of
    // the live orders on the program's own clock (which bring the same orders, seconds later)
    // change no card's place or form, and no column's title.
    // A card that shows every dish and note of its order keeps no room for a count it does not
    // show: its step shows with them, its info line too wherever the column holds it, and no blank
    // over 24 px lies inside it, in every column, at rest and scrolled through, over the demo
    // orders and larger ones.
    function test_everyDishNoBlank_data() {
        return [{ tag: "900x596 en at 1.0", w: 900, h: 596, scale: 1.0, lang: "en" },
                { tag: "1200x716 ar at 2.0", w: 1200, h: 716, scale: 2.0, lang: "ar" },
                { tag: "1200x716 en at 2.0", w: 1200, h: 716, scale: 2.0, lang: "en" },
                { tag: "1200x716 fr at 2.0", w: 1200, h: 716, scale: 2.0, lang: "fr" },
                { tag: "1366x768 en at 2.0", w: 1366, h: 768, scale: 2.0, lang: "en" }]
    }

    function test_everyDishNoBlank(data) {
        const later = minutes => new Date(root.t0ms + minutes * 60000).toISOString()
        const seven = root.sevenDishes(0)[0]
        const telling = root.tellingOrders()
        serve(root.demoOrders.concat(telling.slice(0, 4).map((o, i) => Object.assign({}, o, {
            status: i % 2 ? "Preparing" : "Pending", table: i === 0 ? 12 : undefined })),
            [Object.assign({}, seven, { _id: "prepTall", dailyNo: 41, status: "Preparing", createdAt: later(30) }),
             root.order("call", Object.assign({}, seven, { _id: "call", dailyNo: 43, source: "online", confirmedAt: null,
                                                           createdAt: later(2) }))]))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        waitForRendering(host.kitchen)
        let looked = 0
        const check = (view, what) => {
            const cards = view.contentItem.children
            for (let i = 0; i < cards.length; ++i) {
                const c = cards[i]
                if (String(c.objectName).indexOf("kitchenCard_") !== 0 || !c.visible || !c.drawn
                        || c.y < view.contentY - 0.5 || c.y >= view.contentY + view.height - 0.5
                        || c.hiddenDishes + c.hiddenNotes > 0)
                    continue
                const where = what + ", " + c.order._id
                ++looked
                // Its info line with them wherever the column holds it (the rule under it aside).
                if (KitchenCardRule.measure(c.parts, 1e9).height - c.gap - 1 <= c.room + 0.5)
                    verify(root.drawn(root.find(c, "kitchenInfo"), c), where + ": every dish shown, no info line")
                if (!c.waitingCall)
                    verify(root.drawn(root.find(c, "kitchenAction"), c), where + ": every dish shown, no step")
                const blank = root.largestBlank(c, view)
                verify(blank <= 24, where + ": " + Math.round(blank) + " px blank inside")
            }
        }
        for (const status of ["Pending", "Preparing", "Ready"]) {
            const view = root.list(host, status)
            check(view, status + " at rest")
            root.checkCardsTell(view, status + " at rest")
            for (let y = 0; y <= view.contentHeight - view.height; y += 37) {
                view.contentY = y
                view.returnToBounds()
                waitForRendering(host.kitchen)
                check(view, status + " scrolled to " + y)
            }
        }
        verify(looked > 0, "no card showed every dish")
        // With ZANVO_SHOT_DIR set: the display at rest, and its New column at the website order
        // that waits for its call.
        if (TestSystem.shotDir() !== "") {
            const name = "kitchen-cards-" + data.w + "x" + data.h + "-" + data.scale + "-" + data.lang
            for (const status of ["Pending", "Preparing", "Ready"])
                root.list(host, status).positionViewAtBeginning()
            waitForRendering(host.kitchen)
            grabImage(host.kitchen).save(TestSystem.shotPath(name))
            const view = root.list(host, "Pending")
            view.positionViewAtIndex(view.model.indexOf("call"), ListView.Beginning)
            waitForRendering(host.kitchen)
            grabImage(host.kitchen).save(TestSystem.shotPath(name + "-waiting"))
        }
    }

    // A website order still waiting for its phone call, too tall for its column, opens on a tap
    // to be read (on its count too), and a tap steps it nowhere, there or on the card; its card
    // keeps the band that says why it takes no step (where the column holds it over the number,
    // the first dish and the count).
    function test_waitingOrderOpens_data() {
        return [{ tag: "900x596 en at 1.6", w: 900, h: 596, scale: 1.6, lang: "en", on: "card" },
                { tag: "900x596 ar at 1.6, on its count", w: 900, h: 596, scale: 1.6, lang: "ar", on: "count" },
                { tag: "1200x716 en at 2.0", w: 1200, h: 716, scale: 2.0, lang: "en", on: "card" },
                { tag: "1366x768 fr at 2.0", w: 1366, h: 768, scale: 2.0, lang: "fr", on: "card" }]
    }

    function test_waitingOrderOpens(data) {
        const seven = root.sevenDishes(0)[0]
        serve([Object.assign({}, seven, { _id: "call", source: "online", confirmedAt: undefined }),
               root.order("q00", { dailyNo: 100, status: "Preparing" })].map(o => root.order(o._id, Object.assign({}, o, {
                   confirmedAt: o._id === "call" ? null : o.confirmedAt }))))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        const kitchen = host.kitchen
        waitForRendering(kitchen)
        const c = () => card(host, "call")
        verify(c().waitingCall)
        verify(c().opens, "the waiting order is not cut here")
        tryVerify(() => !root.find(c(), "settlingGuard").enabled, 5000)
        verify(root.drawn(root.find(c(), "kitchenWaitingBand"), c()), "its band gave way")
        root.checkCardsTell(root.list(host, "Pending"), "waiting")
        const sheet = root.find(kitchen, "kitchenOrderSheet")
        if (data.on === "count")
            mouseClick(root.find(c(), "kitchenHiddenLines"))
        else
            mouseClick(c(), c().width / 2, Math.min(c().height, root.list(host, "Pending").height) / 2)
        tryCompare(sheet, "visible", true, 3000)
        compare(kitchen.undo, null, "the tap stepped the waiting order")
        // Its step there, where it shows one, steps nothing either.
        const step = root.find(sheet, "kitchenSheetAction")
        if (step && step.visible)
            mouseClick(step)
        wait(50)
        compare(kitchen.undo, null, "the opened waiting order stepped")
        compare(root.orderById("call").status, "Pending")
        kitchen.openOrder = null
        tryCompare(sheet, "visible", false, 3000)
    }

    // The counts of what lies out of view, on the cards and under the columns, all at one size in
    // the display, whole in their boxes, as the columns scroll.
    function test_countsOneSize_data() {
        return [{ tag: "900x596 en at 2.0", w: 900, h: 596, scale: 2.0, lang: "en" },
                { tag: "900x596 fr at 1.6", w: 900, h: 596, scale: 1.6, lang: "fr" },
                { tag: "1200x716 ar at 2.0", w: 1200, h: 716, scale: 2.0, lang: "ar" },
                { tag: "1366x768 en at 1.0", w: 1366, h: 768, scale: 1.0, lang: "en" }]
    }

    function test_countsOneSize(data) {
        const later = minutes => new Date(root.t0ms + minutes * 60000).toISOString()
        const seven = root.sevenDishes(0)[0]
        serve(root.sevenDishes(3).concat(root.longNote(), root.tellingOrders().slice(1, 4).map(
            (o, i) => Object.assign({}, o, { _id: "prep" + i, status: "Preparing", createdAt: later(20 + i) })),
            [Object.assign({}, seven, { _id: "prepTall", dailyNo: 41, status: "Preparing", createdAt: later(30) }),
             Object.assign({}, seven, { _id: "readyTall", dailyNo: 42, status: "Ready", createdAt: later(31) })]))
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        waitForRendering(host.kitchen)
        const sizes = {}
        const look = what => {
            for (const text of root.findAll(host.kitchen, ["kitchenHiddenLinesText", "kitchenAboveText", "kitchenMoreText"])) {
                if (!text.visible || text.text === "")
                    continue
                let shown = true
                for (let at = text; at && at !== host.kitchen; at = at.parent)
                    shown = shown && at.visible && at.opacity > 0.01
                if (!shown)
                    continue
                // The size it is drawn at: its own, or the one a text fitted into its box was given.
                const size = text.fontSizeMode === Text.FixedSize ? text.font.pixelSize : text.fontInfo.pixelSize
                sizes[size] = what + ": \"" + text.text + "\""
                verify(text.contentHeight <= text.parent.height + 0.5 && text.contentWidth <= text.width + 0.5,
                       what + ": \"" + text.text + "\" runs out of its box")
            }
        }
        look("at rest")
        for (const status of ["Pending", "Preparing", "Ready"]) {
            const view = root.list(host, status)
            for (let y = 0; y <= view.contentHeight - view.height; y += 53) {
                view.contentY = y
                waitForRendering(host.kitchen)
                look(status + " scrolled to " + y)
            }
        }
        verify(Object.keys(sizes).length > 0, "no count shown")
        compare(Object.keys(sizes).length, 1, "counts of several sizes: " + JSON.stringify(sizes))
    }

    function test_nothingChangesByItself_data() {
        return [{ tag: "900x596 en at 1.0", w: 900, h: 596, scale: 1.0, lang: "en" },
                { tag: "900x596 fr at 2.0", w: 900, h: 596, scale: 2.0, lang: "fr" },
                { tag: "1200x716 ar at 1.6", w: 1200, h: 716, scale: 1.6, lang: "ar" }]
    }

    function test_nothingChangesByItself(data) {
        serve(root.tellingOrders())
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        waitForRendering(host.kitchen)
        const look = () => {
            const seen = {}
            for (const status of ["Pending", "Preparing", "Ready"]) {
                const column = root.find(host.kitchen, "kitchenColumn_" + status)
                const title = root.find(column, "kitchenColumnTitle")
                seen[status] = [title.width, title.fontInfo.pixelSize]
                const view = root.list(host, status)
                const cards = view.contentItem.children
                for (let i = 0; i < cards.length; ++i) {
                    const c = cards[i]
                    // What shows: a card made beyond the view meanwhile is no change.
                    if (String(c.objectName).indexOf("kitchenCard_") === 0 && c.visible && root.placed(view, c)
                            && c.y < view.contentY + view.height && c.y + c.height > view.contentY)
                        seen[c.objectName] = [c.y, c.height, JSON.stringify(c.form)]
                }
            }
            return seen
        }
        const before = look()
        const polls = () => TestSystem.requestLog().filter(r => r.method === "GET" && r.path === "/api/orders").length
        const seen = polls()
        tryVerify(() => polls() >= seen + 2 && !Orders.inFlight, 30000, "the program never polled twice")
        waitForRendering(host.kitchen)
        const after = look()
        for (const key of Object.keys(before).concat(Object.keys(after)))
            compare(JSON.stringify(after[key]), JSON.stringify(before[key]), key)
    }

    // The order opened whole, settled: it takes taps at once, and so does all under it.
    function openSettled(host, id) {
        const kitchen = host.kitchen
        kitchen.openWhole(root.orderById(id))
        const sheet = root.find(kitchen, "kitchenOrderSheet")
        tryCompare(sheet, "visible", true, 3000)
        waitForRendering(kitchen)
        root.settledAll(kitchen)
        return sheet
    }

    // Nothing of the display holds taps any more (on a busy machine a frame may come late).
    function settledAll(kitchen) {
        const held = () => root.findAll(kitchen, ["settlingGuard"]).filter(g => g.enabled)
                                   .map(g => g.parent.objectName || g.parent.parent.objectName)
        const deadline = Date.now() + 15000
        while (held().length > 0 && Date.now() < deadline)
            wait(20)
        compare(held(), [], "still taking no tap")
    }

    function boxIn(item, it) {
        return it.mapToItem(item, 0, 0, it.width, it.height)
    }

    function meets(a, b) {
        return a.x < b.x + b.width - 0.5 && b.x < a.x + a.width - 0.5 && a.y < b.y + b.height - 0.5 && b.y < a.y + a.height - 0.5
    }

    readonly property var sheetSizes: [{ tag: "900x596 ar at 2.0", w: 900, h: 596, scale: 2.0, lang: "ar" },
                                       { tag: "1366x768 fr at 1.0", w: 1366, h: 768, scale: 1.0, lang: "fr" },
                                       { tag: "900x560 en at 1.6", w: 900, h: 560, scale: 1.6, lang: "en" }]

    function sized(data, orders) {
        serve(orders)
        Prefs.kitchenScale = data.scale
        I18n.setLang(data.lang)
        const host = root.open()
        host.width = data.w
        host.height = data.h
        tryCompare(host, "height", data.h)
        waitForRendering(host.kitchen)
        return host
    }

    function sheetShot(kitchen, data, name) {
        if (TestSystem.shotDir() !== "" && (data.w === 900 && data.lang === "ar" || data.w === 1366 && data.lang === "fr"))
            grabImage(kitchen).save(TestSystem.shotPath("kitchen-sheet-" + name + "-" + data.w + "-" + data.lang))
    }

    // The undo bar up after another order's step and a tall order opened: nothing of the foot band
    // stands over the opened order, and a tap on any point of its step steps that order and no other.
    function test_sheetStepClearOfTheBand_data() {
        return root.sheetSizes
    }

    function test_sheetStepClearOfTheBand(data) {
        const host = root.sized(data, root.sevenDishes(2).concat([root.order("other", { dailyNo: 41, status: "Preparing" })]))
        const kitchen = host.kitchen
        const toast = createTemporaryObject(toastComponent, kitchen.toastArea)
        const bar = root.find(kitchen, "kitchenUndoBar")
        const offer = () => {
            kitchen.undo = { order: root.orderById("other"), from: "Pending", to: "Preparing" }
            root.undoBarAtRest(kitchen)
        }
        // Every point of the step, a point every 3 px: none lies under the undo bar or a message.
        offer()
        Notify.info(I18n.t("sync.logoutBody").arg(3), 3600000)
        tryCompare(toast, "shown", 1, 5000)
        let sheet = root.openSettled(host, "seven")
        root.sheetShot(kitchen, data, "undo")
        const step = root.find(sheet, "kitchenSheetAction")
        verify(step.visible && step.width > 0)
        const band = [bar, root.find(bar, "kitchenUndoButton"), toast]
        for (const it of band)
            verify(!root.meets(root.boxIn(kitchen, sheet), root.boxIn(kitchen, it)),
                   it.objectName + " " + JSON.stringify(root.boxIn(kitchen, it)) + " lies over the opened order "
                   + JSON.stringify(root.boxIn(kitchen, sheet)))
        const s = root.boxIn(kitchen, step)
        for (let x = s.x; x <= s.x + s.width; x += 3) {
            for (let y = s.y; y <= s.y + s.height; y += 3) {
                for (const it of band) {
                    const b = root.boxIn(kitchen, it)
                    verify(!(it.visible && x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height),
                           it.objectName + " stands over the step at " + x + "," + y)
                }
            }
        }
        toast.shown = 0
        tryCompare(toast, "visible", false, 5000)
        kitchen.openOrder = null
        tryCompare(sheet, "visible", false, 3000)
        // Real taps across the step, from its reading start to its end, each with the undo bar up.
        for (const fy of [0.15, 0.85]) {
            for (const fx of [0.01, 0.2, 0.4, 0.6, 0.8, 0.99]) {
                offer()
                sheet = root.openSettled(host, "seven")
                const at = step.mapToItem(kitchen, fx * step.width, fy * step.height)
                mouseClick(kitchen, at.x, at.y)
                const where = "a tap at " + fx + "," + fy + " of the step"
                tryVerify(() => kitchen.undo !== null && kitchen.undo.order._id === "seven", 3000, where + " did not step it")
                compare(root.orderById("seven").status, "Preparing", where)
                compare(root.orderById("other").status, "Preparing", where + " moved another order")
                tryCompare(sheet, "visible", false, 3000)
                kitchen.takeBack()
                tryVerify(() => root.orderById("seven").status === "Pending", 5000)
                tryCompare(Session.outbox, "pendingCount", 0, 10000)
                root.settledAll(kitchen)
            }
        }
        kitchen.undo = null
    }

    // The store refuses a step while an order is open: its message shows whole, clear of the
    // opened order, as the window reports every refusal.
    function test_refusalWhileOpenIsSeen_data() {
        return root.sheetSizes
    }

    function test_refusalWhileOpenIsSeen(data) {
        for (const op of Array.from(Session.outbox.failed))
            Session.outbox.discard(op.id)
        const host = root.sized(data, root.sevenDishes(0).concat([root.order("refused", { dailyNo: 20, status: "Preparing" })]))
        const kitchen = host.kitchen
        const toast = createTemporaryObject(toastComponent, kitchen.toastArea)
        const report = (id, kind, error) => {
            const entry = Session.outbox.failed.find(op => op.id === id)
            Notify.error(I18n.line([entry ? Orders.describeChange(entry) : "", I18n.error(error)], ": "))
        }
        Session.outbox.opFailed.connect(report)
        verify(TestSystem.mock("offline"))
        tryVerify(() => { Orders.refresh(); return Session.offline }, 10000)
        kitchen.advance(root.orderById("refused"))
        const sheet = root.openSettled(host, "seven")
        verify(TestSystem.mock("fail", { path: "/api/orders/refused/status", method: "PATCH", status: 400,
                                         message: "Invalid status" }))
        verify(TestSystem.mock("online"))
        tryVerify(() => { Orders.refresh(); return !Session.offline }, 10000)
        tryCompare(Session.outbox, "failedCount", 1, 20000)
        Session.outbox.opFailed.disconnect(report)
        tryCompare(toast, "shown", 1, 5000)
        waitForRendering(kitchen)
        root.sheetShot(kitchen, data, "message")
        verify(sheet.visible, "the opened order closed")
        const t = root.boxIn(kitchen, toast)
        verify(!root.meets(t, root.boxIn(kitchen, sheet)), "the message " + JSON.stringify(t) + " lies under the opened order "
               + JSON.stringify(root.boxIn(kitchen, sheet)))
        verify(t.x >= -0.5 && t.y >= -0.5 && t.x + t.width <= kitchen.width + 0.5 && t.y + t.height <= kitchen.height + 0.5,
               "the message leaves the window: " + JSON.stringify(t))
        compare(toast.pages.length, 1, "the message shows in pieces")
        compare(toast.pages[0], toast.text, "the message is not shown whole")
        verify(!toast.truncated, "the message is cut")
        verify(toast.text.indexOf(I18n.error("Invalid status")) >= 0, toast.text)
        toast.shown = 0
        tryCompare(toast, "visible", false, 5000)
        Session.outbox.discard(Session.outbox.failed[0].id)
        kitchen.undo = null
    }

    // Another PC steps the opened order under the cook's finger: a tap at once on its step does
    // not step it again, the order says what changed, and once it has held still a moment its
    // new step takes the tap.
    function test_sheetSteppedElsewhere_data() {
        return root.sheetSizes
    }

    function test_sheetSteppedElsewhere(data) {
        const host = root.sized(data, root.sevenDishes(0))
        const kitchen = host.kitchen
        const sheet = root.openSettled(host, "seven")
        const step = root.find(sheet, "kitchenSheetAction")
        const band = () => root.find(sheet, "kitchenSheetChangeBand")
        verify(!band() || !band().visible, "it says a change before any")
        const stepText = root.find(sheet, "kitchenSheetActionText")
        compare(stepText.text, I18n.t("kds.start"))
        const at = step.mapToItem(kitchen, step.width / 2, step.height / 2)
        mouseMove(kitchen, at.x, at.y)
        verify(TestSystem.mock("status", { id: "seven", status: "Preparing" }))
        tryVerify(() => { Orders.refresh(); const o = root.orderById("seven"); return !!o && o.status === "Preparing" }, 10000)
        mouseClick(kitchen, at.x, at.y)
        compare(kitchen.undo, null, "a tap at once stepped the order again")
        compare(Session.outbox.pendingCount, 0)
        compare(root.orderById("seven").status, "Preparing")
        verify(sheet.visible)
        verify(band() && band().visible, "the change is not shown")
        compare(TestSystem.plain(root.find(band(), "kitchenSheetChange").text), I18n.t("kds.sheetStarted"))
        compare(stepText.text, I18n.t("kds.done"))
        waitForRendering(kitchen)
        root.sheetShot(kitchen, data, "stepped")
        // Held still a moment, its step now marks it ready.
        root.settledAll(kitchen)
        mouseClick(kitchen, at.x, at.y)
        tryVerify(() => kitchen.undo !== null && kitchen.undo.order._id === "seven", 3000, "the settled step did nothing")
        compare(kitchen.undo.to, "Ready")
        kitchen.takeBack()
        tryCompare(Session.outbox, "pendingCount", 0, 10000)
    }

    // Another PC cancels the opened order: it stays shown as cancelled, and a tap at once where
    // its step stood steps nothing, neither on it nor on the card under it; closed, what it
    // uncovers takes no tap for a moment either.
    function test_sheetCancelledElsewhere_data() {
        return root.sheetSizes
    }

    function test_sheetCancelledElsewhere(data) {
        const later = minutes => new Date(root.t0ms + minutes * 60000).toISOString()
        const more = []
        for (const [status, n] of [["Preparing", 50], ["Ready", 70]]) {
            for (let i = 0; i < 8; ++i)
                more.push(root.order(status + i, { dailyNo: n + i, status: status, createdAt: later(i), confirmedAt: later(i) }))
        }
        const host = root.sized(data, root.queue(8).concat(root.sevenDishes(0).filter(o => o._id === "seven")).concat(more))
        const kitchen = host.kitchen
        const sheet = root.openSettled(host, "seven")
        const step = root.find(sheet, "kitchenSheetAction")
        // A point of the step over a card that a tap steps.
        const cardUnder = p => {
            for (const status of ["Pending", "Preparing", "Ready"]) {
                const view = root.list(host, status)
                const v = view.mapFromItem(kitchen, p.x, p.y)
                if (v.x < 0 || v.y < 0 || v.x > view.width || v.y > view.height)
                    continue
                const c = view.itemAt(v.x, v.y + view.contentY)
                if (c && c.order && c.stepsOnTap && c.reacts)
                    return c
            }
            return null
        }
        // On its step where one lies under it, else anywhere on it.
        let at = null
        for (let f = 0.05; f < 1 && at === null; f += 0.05) {
            const p = step.mapToItem(kitchen, f * step.width, step.height / 2)
            if (cardUnder(p))
                at = p
        }
        for (let fy = 0.95; fy > 0 && at === null; fy -= 0.05) {
            for (let fx = 0.05; fx < 1 && at === null; fx += 0.05) {
                const p = sheet.mapToItem(kitchen, fx * sheet.width, fy * sheet.height)
                if (cardUnder(p))
                    at = p
            }
        }
        verify(at !== null, "no card that steps lies under the opened order")
        const under = cardUnder(at).order._id
        mouseMove(kitchen, at.x, at.y)
        verify(TestSystem.mock("status", { id: "seven", status: "Cancelled" }))
        tryVerify(() => { Orders.refresh(); return root.orderById("seven") === undefined }, 10000)
        mouseClick(kitchen, at.x, at.y)
        compare(kitchen.undo, null, "a tap at once where the order stood stepped " + (kitchen.undo ? kitchen.undo.order._id : ""))
        compare(Session.outbox.pendingCount, 0)
        // Shown as gone until the cook closes it.
        verify(sheet.visible, "the cancelled order vanished")
        compare(TestSystem.plain(root.find(sheet, "kitchenSheetActionText").text), I18n.t("kds.sheetCancelled"))
        root.settledAll(kitchen)
        waitForRendering(kitchen)
        root.sheetShot(kitchen, data, "cancelled")
        mouseClick(kitchen, at.x, at.y)
        compare(kitchen.undo, null, "the gone order's place stepped something")
        verify(sheet.visible)
        // Closed: a tap at once where it stood steps nothing; a moment later the card under it steps.
        mouseClick(root.find(sheet, "kitchenSheetClose"))
        tryCompare(sheet, "visible", false, 3000)
        mouseClick(kitchen, at.x, at.y)
        compare(kitchen.undo, null, "a tap at once on what the closed order uncovered stepped it")
        root.settledAll(kitchen)
        mouseClick(kitchen, at.x, at.y)
        tryVerify(() => kitchen.undo !== null && kitchen.undo.order._id === under, 3000, "the card under it took no tap")
        kitchen.takeBack()
        tryCompare(Session.outbox, "pendingCount", 0, 10000)
    }

    // What the opened order says of a change the store made, from what the cook saw to what it is.
    function test_sheetChangeWords_data() {
        const pending = { _id: "w", status: "Pending", source: "counter", items: [{ itemName: "Tacos", quantity: 1 }] }
        const as = (o, fields) => Object.assign({}, o, fields)
        const waiting = as(pending, { source: "online", confirmedAt: null })
        return [
            { tag: "nothing", opened: pending, now: pending, here: false, words: [] },
            { tag: "started elsewhere", opened: pending, now: as(pending, { status: "Preparing" }), here: false, words: ["kds.sheetStarted"] },
            { tag: "marked ready elsewhere", opened: pending, now: as(pending, { status: "Ready" }), here: false, words: ["kds.sheetReady"] },
            { tag: "moved back elsewhere", opened: as(pending, { status: "Ready" }), now: as(pending, { status: "Preparing" }),
              here: false, words: [["kds.sheetBack", "kds.preparing"]] },
            { tag: "moved back here (refused)", opened: as(pending, { status: "Preparing" }), now: pending, here: true,
              words: [["kds.sheetMoved", "kds.new"]] },
            { tag: "cancelled", opened: pending, now: null, here: false, words: ["kds.sheetCancelled"] },
            { tag: "gone from Ready", opened: as(pending, { status: "Ready" }), now: null, here: false, words: ["kds.sheetGone"] },
            { tag: "dishes", opened: pending, now: as(pending, { items: [{ itemName: "Tacos", quantity: 2 }] }), here: false,
              words: ["kds.sheetDishes"] },
            { tag: "a note", opened: pending, now: as(pending, { items: [{ itemName: "Tacos", quantity: 1, customNotes: "Sans oignons" }] }),
              here: false, words: ["kds.sheetDishes"] },
            { tag: "started and dishes", opened: pending,
              now: as(pending, { status: "Preparing", items: [{ itemName: "Chorba", quantity: 1 }] }), here: false,
              words: ["kds.sheetStarted", "kds.sheetDishes"] },
            { tag: "confirmed by phone", opened: waiting, now: as(waiting, { confirmedAt: root.t0 }), here: false,
              words: ["kds.sheetConfirmed"] }
        ]
    }

    function test_sheetChangeWords(data) {
        const host = root.open()
        const sheet = root.find(host.kitchen, "kitchenOrderSheet").parent
        for (const lang of ["ar", "en", "fr"]) {
            I18n.setLang(lang)
            const want = data.words.map(w => Array.isArray(w) ? I18n.say(w[0], [I18n.t(w[1])]) : I18n.t(w))
            compare(sheet.changeWords(data.opened, data.now, data.here), I18n.line(want, I18n.glued("  \u00b7  ")), lang)
            for (const w of data.words)
                verify(I18n.t(Array.isArray(w) ? w[0] : w) !== (Array.isArray(w) ? w[0] : w), lang + ": no words for " + w)
        }
    }
}
