import QtQuick
import QtQuick.Window
import QtTest
import Zanvo
import ZanvoTest

// The customer display over the live orders of the local store server, signed in as the owner.
// Run once with one screen and once with two (QT_QPA_PLATFORM="offscreen:configfile=..."): the
// rows about screens that do not match the run are skipped.
TestCase {
    id: root

    name: "CustomerDisplay"
    when: windowShown

    readonly property int screenCount: Qt.application.screens.length

    Component {
        id: displayComponent

        CustomerDisplay {}
    }

    Component {
        id: plainWindow

        Window {}
    }

    SignalSpy {
        id: closeSpy

        signalName: "closeRequested"
    }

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

    function findAll(item, objectName, into) {
        const found = into || []
        if (!item)
            return found
        if (item.objectName === objectName)
            found.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i)
            root.findAll(kids[i], objectName, found)
        return found
    }

    function orderById(id) {
        return Array.from(Orders.active).find(o => o._id === id)
    }

    function order(id, status, fields) {
        const o = {
            _id: id, status: status, source: "counter", type: "pickup", customerName: "",
            createdAt: { minutesAgo: 10 }, confirmedAt: { minutesAgo: 10 }, dailyNo: 0, deliveryFee: 0,
            totalPrice: 600, items: [{ itemName: "Tacos poulet", price: 600, quantity: 1, customNotes: "" }]
        }
        for (const key in fields || {})
            o[key] = fields[key]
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
        root.settle(orders.map(o => [o._id, o.status]))
    }

    // Sets statuses as another PC would ({ id: status }) and waits for the next list.
    function setStatuses(statuses) {
        tryVerify(() => !Orders.inFlight, 10000)
        // All at once: a poll between two of them would see the orders become ready in two turns.
        verify(TestSystem.mock("status", { statuses: statuses }))
        const pairs = []
        for (const id in statuses)
            pairs.push([id, statuses[id]])
        root.settle(pairs)
    }

    function settle(pairs) {
        tryVerify(() => !Orders.inFlight, 10000)
        tryVerify(() => {
            Orders.refresh()
            return pairs.every(([id, status]) => {
                const o = root.orderById(id)
                return status === "Completed" || status === "Cancelled" ? o === undefined : o && o.status === status
            })
        }, 10000)
        // The poll the last look started: its answer must not land in the middle of the next change.
        tryVerify(() => !Orders.inFlight, 10000)
    }

    function signIn() {
        if (Session.state !== Session.LoggedIn) {
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
        }
        tryVerify(() => Orders.loaded, 10000)
    }

    function open() {
        const display = createTemporaryObject(displayComponent, null)
        verify(display)
        tryCompare(display, "visible", true)
        waitForRendering(display.contentItem)
        return display
    }

    // A normal window of the given size on the screen at the origin of the desktop, where the
    // test's pointer events land.
    function normal(display, w, h) {
        const origin = Array.from(Qt.application.screens).find(s => s.virtualX === 0 && s.virtualY === 0)
        display.moveTo(origin)
        display.showNormal()
        tryCompare(display, "visibility", Window.Windowed)
        display.width = w
        display.height = h
        tryCompare(display, "width", w)
        tryCompare(display, "height", h)
        waitForRendering(display.contentItem)
    }

    function readyTiles(display) {
        return root.findAll(root.find(display.contentItem, "displayReady"), "displayTile")
    }

    function freshIds(display) {
        return root.readyTiles(display).filter(t => t.fresh).map(t => t.order._id).sort()
    }

    function initTestCase() {
        I18n.setLang("en")
        root.signIn()
    }

    function init() {
        I18n.setLang("en")
        Prefs.sound = false // the new-order chime of the live orders is not under test here
        Prefs.displaySound = true
        Prefs.displayNames = false
        Prefs.displayScreen = ""
        root.signIn()
    }

    function test_ready_data() {
        return [
            { tag: "ready at opening, then one more", orders: { a: "Ready", b: "Ready", c: "Preparing" },
              steps: [{ set: { c: "Ready" }, chimes: 1, fresh: ["c"] }] },
            { tag: "three at once", orders: { a: "Preparing", b: "Pending", c: "Preparing" },
              steps: [{ set: { a: "Ready", b: "Ready", c: "Ready" }, chimes: 1, fresh: ["a", "b", "c"] }] },
            { tag: "sound off", sound: false, orders: { a: "Preparing" },
              steps: [{ set: { a: "Ready" }, chimes: 0, fresh: ["a"] }] },
            { tag: "ready, taken back, ready again", orders: { a: "Preparing", b: "Ready" },
              steps: [{ set: { a: "Ready" }, chimes: 1, fresh: ["a"] },
                      { set: { a: "Preparing" }, chimes: 1, fresh: [] },
                      { set: { a: "Ready" }, chimes: 2, fresh: ["a"] }] },
            { tag: "handed over", orders: { a: "Ready" },
              steps: [{ set: { a: "Completed" }, chimes: 0, fresh: [] }] }
        ]
    }

    function test_ready(data) {
        const orders = []
        for (const id in data.orders)
            orders.push(root.order(id, data.orders[id]))
        serve(orders)
        Prefs.displaySound = data.sound === undefined ? true : data.sound
        TestSystem.resetCounts()
        const display = root.open()
        // Ready at opening: recorded with 1, no highlight, no chime.
        compare(TestSystem.soundCount(), 0)
        compare(root.freshIds(display), [])
        for (const id in data.orders) {
            if (data.orders[id] === "Ready")
                compare(display.readySince[id], 1)
        }
        for (const step of data.steps) {
            root.setStatuses(step.set)
            tryVerify(() => root.freshIds(display).join() === step.fresh.join(), 3000,
                      "fresh " + root.freshIds(display).join())
            compare(TestSystem.soundCount(), step.chimes)
        }
    }

    // The tiles by order _id, across both columns.
    function tilesById(display) {
        const byId = {}
        for (const tile of root.findAll(display.contentItem, "displayTile"))
            byId[tile.order._id] = tile
        return byId
    }

    // The largest scale `tile` takes over `ms`.
    function largestScale(tile, ms) {
        let largest = tile.scale
        for (let waited = 0; waited < ms; waited += 50) {
            wait(50)
            largest = Math.max(largest, tile.scale)
        }
        return largest
    }

    // A poll that changes one order leaves every other tile as it is (the same object, its pulse
    // not played again), a changed record reaches its tile in place, and only the tile new in its
    // column pulses.
    function test_tilesChangeInPlace() {
        Prefs.displayNames = true
        serve([root.order("a", "Ready", { dailyNo: 1 }), root.order("b", "Preparing", { dailyNo: 2 }),
               root.order("c", "Preparing", { dailyNo: 3 }), root.order("d", "Pending", { dailyNo: 4 })])
        const display = root.open()
        root.setStatuses({ b: "Ready" })
        const first = root.tilesById(display)
        verify(first.b.fresh)
        // Its pulse has played out; it stays fresh for 20 s.
        tryVerify(() => root.largestScale(first.b, 300) === 1, 5000)

        root.setStatuses({ c: "Ready" })
        const second = root.tilesById(display)
        compare(Object.keys(second).sort(), ["a", "b", "c", "d"])
        for (const id of ["a", "b", "d"])
            verify(second[id] === first[id], "tile " + id + " was made again")
        verify(second.c !== first.c)
        verify(second.c.fresh && second.b.fresh)
        tryVerify(() => second.c.scale > 1.01, 2000, "the new ready tile pulses")
        compare(root.largestScale(second.b, 1000), 1)
        compare(second.a.scale, 1)

        // A new name on the server: the tile shows it, still the same tile.
        verify(TestSystem.mock("order", root.order("d", "Pending", { dailyNo: 4, customerName: "Nadia Bensalem" })))
        tryVerify(() => {
            Orders.refresh()
            return root.orderById("d") && root.orderById("d").customerName === "Nadia Bensalem"
        }, 10000)
        tryVerify(() => !Orders.inFlight, 10000)
        const third = root.tilesById(display)
        verify(third.d === first.d)
        compare(root.find(third.d, "displayName").text, "Nadia")
        for (const id of ["a", "b", "c"])
            verify(third[id] === second[id])
    }

    function test_firstListAfterOpening() {
        serve([root.order("r1", "Ready"), root.order("r2", "Ready"), root.order("p1", "Preparing")])
        Session.logout()
        tryCompare(Session, "state", Session.LoggedOut, 5000)
        tryCompare(Orders, "loaded", false, 5000)
        TestSystem.resetCounts()
        const display = root.open()
        compare(display.ready.count, 0)
        verify(root.find(display.contentItem, "displayReady"))
        root.signIn()
        root.settle([["r1", "Ready"], ["r2", "Ready"]])
        // The orders ready in the first list count as newly ready.
        tryVerify(() => TestSystem.soundCount() === 1, 3000)
        tryVerify(() => root.freshIds(display).join() === "r1,r2", 3000)
        wait(1500)
        compare(TestSystem.soundCount(), 1)
    }

    function test_numberSize_data() {
        return [
            { tag: "1280x720, 6 preparing", w: 1280, h: 720, count: 6, big: false, size: 40 },
            { tag: "1280x720, 7 preparing", w: 1280, h: 720, count: 7, big: false, size: 34 },
            { tag: "1280x720, 13 preparing", w: 1280, h: 720, count: 13, big: false, size: 28 },
            { tag: "1280x720, 6 ready", w: 1280, h: 720, count: 6, big: true, size: 64 },
            { tag: "1280x720, 7 ready", w: 1280, h: 720, count: 7, big: true, size: 54.4 },
            { tag: "1280x720, 13 ready", w: 1280, h: 720, count: 13, big: true, size: 44.8 },
            { tag: "640x400, 1 preparing", w: 640, h: 400, count: 1, big: false, size: 22 },
            { tag: "640x400, 13 preparing", w: 640, h: 400, count: 13, big: false, size: 22 },
            // 64 x 0.5 lies above the floor: up to 6 ready tiles stay at 32 px.
            { tag: "640x400, 1 ready", w: 640, h: 400, count: 1, big: true, size: 32 },
            { tag: "640x400, 7 ready", w: 640, h: 400, count: 7, big: true, size: 30 },
            { tag: "640x400, 13 ready", w: 640, h: 400, count: 13, big: true, size: 30 }
        ]
    }

    function test_numberSize(data) {
        const display = root.open()
        root.normal(display, data.w, data.h)
        fuzzyCompare(display.numberSize(data.count, data.big), data.size, 1e-9)
    }

    function test_tileSizeFollowsTheCount() {
        const orders = []
        for (let i = 0; i < 7; ++i)
            orders.push(root.order("n" + i, "Ready", { dailyNo: 30 + i }))
        serve(orders)
        const display = root.open()
        root.normal(display, 1280, 720)
        const tiles = root.readyTiles(display)
        compare(tiles.length, 7)
        // 54.4 px drawn at 54.
        compare(root.find(tiles[0], "displayNumber").font.pixelSize, 54)
        compare(root.find(tiles[0], "displayNumber").text, "30")
    }

    function test_firstName_data() {
        return [
            { tag: "leading spaces, two words", names: true, name: "   Nadia  Bensalem", first: "Nadia" },
            { tag: "one word", names: true, name: "Samir", first: "Samir" },
            { tag: "spaces alone", names: true, name: "   ", first: "" },
            { tag: "missing", names: true, name: undefined, first: "" },
            { tag: "names off", names: false, name: "Nadia Bensalem", first: "" }
        ]
    }

    function test_firstName(data) {
        Prefs.displayNames = data.names
        const display = root.open()
        const o = { _id: "x", status: "Ready" }
        if (data.name !== undefined)
            o.customerName = data.name
        compare(display.firstName(o), data.first)
    }

    // Where a new window starts (the primary screen), and the first other screen of Qt's list.
    function startScreen() {
        const probe = createTemporaryObject(plainWindow, null)
        return probe.screen.name
    }

    function otherScreen() {
        const start = root.startScreen()
        const other = Array.from(Qt.application.screens).find(s => s.name !== start)
        return other ? other.name : ""
    }

    function test_place_data() {
        return [
            { tag: "one screen, none saved", screens: 1, saved: "", full: false, on: "start" },
            { tag: "one screen, saved", screens: 1, saved: "start", full: false, on: "start", centred: true },
            { tag: "one screen, saved but gone", screens: 1, saved: "Lobby", full: false, on: "start" },
            { tag: "two screens, none saved", screens: 2, saved: "", full: true, on: "other" },
            { tag: "two screens, saved", screens: 2, saved: "other", full: true, on: "other" },
            { tag: "two screens, saved is the own screen", screens: 2, saved: "start", full: true, on: "start" },
            { tag: "two screens, saved but gone", screens: 2, saved: "Lobby", full: true, on: "other" }
        ]
    }

    function test_place(data) {
        if (data.screens !== root.screenCount)
            skip("a run with " + data.screens + " screen(s)")
        const names = { start: root.startScreen(), other: root.otherScreen() }
        const saved = names[data.saved] || data.saved
        Prefs.displayScreen = saved
        const display = root.open()
        tryCompare(display, "visibility", data.full ? Window.FullScreen : Window.Windowed)
        compare(display.screen.name, names[data.on])
        if (data.centred) {
            const screen = display.screen
            compare(display.x, screen.virtualX + (screen.width - 1280) / 2)
            compare(display.y, screen.virtualY + (screen.height - 720) / 2)
        }
        // place() saves nothing.
        compare(Prefs.displayScreen, saved)
    }

    function test_moveTo_data() {
        return [
            { tag: "one screen, from a normal window", screens: 1, full: false, to: 0 },
            { tag: "two screens, from full screen", screens: 2, full: true, to: 0 },
            { tag: "two screens, from a normal window", screens: 2, full: false, to: 1 }
        ]
    }

    function test_moveTo(data) {
        if (data.screens !== root.screenCount)
            skip("a run with " + data.screens + " screen(s)")
        const display = root.open()
        if (data.full)
            display.showFullScreen()
        else
            display.showNormal()
        tryCompare(display, "visibility", data.full ? Window.FullScreen : Window.Windowed)
        const target = Qt.application.screens[data.to]
        display.moveTo(target)
        tryCompare(display, "visibility", data.full ? Window.FullScreen : Window.Windowed)
        compare(display.screen.name, target.name)
        compare(Prefs.displayScreen, target.name)
        if (!data.full) {
            tryCompare(display, "x", target.virtualX + 40)
            tryCompare(display, "y", target.virtualY + 40)
        }
    }

    function test_screenButtons() {
        const display = root.open()
        const buttons = root.findAll(display.contentItem, "displayScreenButton")
        compare(buttons.length, root.screenCount > 1 ? root.screenCount : 0)
        if (root.screenCount < 2)
            return
        compare(buttons[0].text, "Screen 1")
        const other = root.otherScreen()
        const screens = Array.from(Qt.application.screens)
        for (let i = 0; i < buttons.length; ++i)
            compare(buttons[i].variant, screens[i].name === other ? "primary" : "ghost")
    }

    function test_windowSystemCloseIsRefused() {
        const display = root.open()
        closeSpy.target = display
        closeSpy.clear()
        display.close()
        compare(closeSpy.count, 1)
        verify(display.visible)
        // Its Close button asks the same. (The offscreen platform's pointer events reach the
        // windows of one screen only: the one-screen run checks it.)
        if (root.screenCount > 1)
            return
        root.normal(display, 1280, 720)
        const panel = root.find(display.contentItem, "displayStaffPanel")
        mouseMove(display.contentItem, 300, 300)
        tryCompare(panel, "opacity", 1)
        mouseClick(root.find(panel, "displayCloseButton"))
        compare(closeSpy.count, 2)
        verify(display.visible)
    }

    function test_keys() {
        const display = root.open()
        display.showNormal()
        display.requestActivate()
        tryVerify(() => display.active)
        keyClick(Qt.Key_Escape)
        wait(50)
        compare(display.visibility, Window.Windowed)
        const button = root.find(display.contentItem, "displayFullscreenButton")
        compare(button.text, "Full screen")
        keyClick(Qt.Key_F11)
        tryCompare(display, "visibility", Window.FullScreen)
        tryCompare(button, "text", "Exit full screen")
        compare(button.iconName, "minimize-2")
        keyClick(Qt.Key_F11)
        tryCompare(display, "visibility", Window.Windowed)
        tryCompare(button, "text", "Full screen")
        keyClick(Qt.Key_F11)
        tryCompare(display, "visibility", Window.FullScreen)
        keyClick(Qt.Key_Escape)
        tryCompare(display, "visibility", Window.Windowed)
    }

    function test_staffPanelHides() {
        if (root.screenCount > 1)
            skip("pointer events are checked in the one-screen run")
        const display = root.open()
        root.normal(display, 1280, 720)
        const panel = root.find(display.contentItem, "displayStaffPanel")
        compare(panel.opacity, 0)
        verify(!panel.visible)
        mouseMove(display.contentItem, 400, 400)
        tryCompare(panel, "opacity", 1)
        verify(panel.visible)
        tryCompare(panel, "opacity", 0, 4500)
        verify(!panel.visible)
    }

    function test_footer_data() {
        return [
            { tag: "https", url: "https://zanvo.example/s/petit", shown: "Order online: zanvo.example/s/petit" },
            { tag: "http", url: "http://zanvo.example/s/petit", shown: "Order online: zanvo.example/s/petit" },
            { tag: "HTTPS in capitals", url: "HTTPS://ZANVO.example/s/petit",
              shown: "Order online: HTTPS://ZANVO.example/s/petit" },
            { tag: "none", url: "", shown: "" }
        ]
    }

    function test_footer(data) {
        verify(TestSystem.mock("store", { publicUrl: data.url }))
        Session.refreshStore()
        tryVerify(() => Session.store["publicUrl"] === data.url, 5000)
        const display = root.open()
        const footer = root.find(display.contentItem, "displayFooter")
        compare(footer.visible, data.shown !== "")
        if (data.shown !== "")
            compare(TestSystem.plain(footer.text), data.shown)
        verify(TestSystem.mock("store", { publicUrl: "http://127.0.0.1/s/petit-tlemcen" }))
        Session.refreshStore()
    }

    function test_keepAwake() {
        TestSystem.resetCounts()
        const display = root.open()
        compare(TestSystem.keepAwakeOnCount(), 1)
        display.destroy()
        wait(0)
        compare(TestSystem.keepAwakeOffCount(), 1)
    }

    // Not a check: with ZANVO_SHOT_DIR set, saves the display at 1280 x 720, 1200 x 716, 900 x 596
    // and 640 x 400 with first names on and one tile that has just become ready; the largest one with
    // the staff panel.
    function test_shots_data() {
        const rows = []
        for (const lang of ["ar", "en"]) {
            for (const theme of ["light", "dark"])
                rows.push({ tag: lang + "-" + theme, lang: lang, theme: theme })
        }
        return rows
    }

    function test_shots(data) {
        if (TestSystem.shotPath("probe") === "")
            skip("ZANVO_SHOT_DIR is not set")
        if (root.screenCount > 1)
            skip("saved by the one-screen run")
        const names = ["Nadia Bensalem", "  Samir Hamdi", "Yasmine", "", "Lina Cherif", "Mehdi Ouali", "Rachid",
                       "Amel Kaci", "Walid"]
        const orders = []
        for (let i = 0; i < 9; ++i) {
            orders.push(root.order("shot" + i, i < 5 ? (i % 2 ? "Pending" : "Preparing") : "Ready",
                                   { dailyNo: 40 + i, customerName: names[i], createdAt: { minutesAgo: 30 - i } }))
        }
        orders.push(root.order("local-00000000000a1b2c", "Preparing", { customerName: "Sofiane" }))
        orders.push(root.order("o-4f1e2d3c4b5a6978", "Ready", { customerName: "Karim" }))
        serve(orders)
        Prefs.displayNames = true
        Theme.mode = data.theme
        I18n.setLang(data.lang)
        const display = root.open()
        root.setStatuses({ shot2: "Ready" })
        for (const size of [{ w: 1280, h: 720 }, { w: 1200, h: 716 }, { w: 900, h: 596 }, { w: 640, h: 400 }]) {
            root.normal(display, size.w, size.h)
            if (size.w === 1280)
                mouseMove(display.contentItem, 600, 400)
            wait(600)
            const image = grabImage(display.contentItem)
            const path = TestSystem.shotPath("display-" + size.w + "x" + size.h + "-" + data.lang + "-" + data.theme)
            image.save(path)
        }
        Theme.mode = "system"
    }
}
