import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtTest
import Zanvo
import ZanvoTest

// The state of the offline queue in the sidebar and the dialog of refused changes, against the
// real queue and the local store server.
Item {
    id: host

    width: 1000
    height: 700

    Component {
        id: statusComponent

        SyncStatus {
            width: 216
        }
    }

    // A queue that holds what a test gives it, for the box to say.
    Component {
        id: standInQueue

        QtObject {
            signal changed()

            property int pendingCount: 0
            property int failedCount: 0
            property int parkedCount: 0
            property int sentThisRun: 0
            property var pending: []
            property var failed: []
        }
    }

    Component {
        id: dialogComponent

        SyncProblemsDialog {}
    }

    // A queue as the outbox lists it, set by hand.
    Component {
        id: listedBoxComponent

        QtObject {
            property var pending: []
            property var failed: []
            readonly property int pendingCount: pending.length
            readonly property int failedCount: failed.length
            readonly property int parkedCount: pending.filter(op => op.parked === true).length
            readonly property int sentThisRun: 0

            signal changed

            function retry(id) {}
            function discard(id) {}
        }
    }

    // A window with the sidebar's foot and the dialog, for the pictures.
    Component {
        id: shotComponent

        Window {
            id: shotWindow

            property alias status: shotStatus
            property alias dialog: shotDialog

            visible: true
            color: Theme.pageBg

            Item {
                anchors.fill: parent
                LayoutMirroring.enabled: I18n.rtl
                LayoutMirroring.childrenInherit: true

                Rectangle {
                    anchors.left: parent.left
                    width: 240
                    height: parent.height
                    color: Theme.sidebarBg

                    SyncStatus {
                        id: shotStatus

                        x: 12
                        width: 216
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 12
                    }
                }

                SyncProblemsDialog {
                    id: shotDialog
                }
            }
        }
    }

    TestCase {
        id: test

        name: "Sync"
        when: windowShown

        readonly property var box: Session.outbox

        function find(item, name) {
            if (item.objectName === name && item.visible)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = test.find(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function toggle(dish) {
            return "/api/store/menu/" + dish + "/toggle"
        }

        function queue(dish) {
            verify(test.box.add("menuToggle", "PATCH", test.toggle(dish), { available: false }) !== "")
        }

        function goOffline() {
            verify(TestSystem.mock("offline"))
            Session.refreshStore()
            tryCompare(Session, "offline", true, 5000)
        }

        function goOnline() {
            verify(TestSystem.mock("online"))
            Session.refreshStore()
            tryCompare(Session, "offline", false, 5000)
        }

        // Refused changes, each refused with the given server message.
        function refuse(dishes, message) {
            for (const dish of dishes) {
                verify(TestSystem.mock("fail", { path: test.toggle(dish), status: 400, message: message }))
                test.queue(dish)
                tryVerify(() => test.box.failed.some(op => op.path === test.toggle(dish)), 5000, dish)
            }
        }

        // Changes the store answers "no permission" for: they wait in the queue.
        function park(dishes) {
            for (const dish of dishes) {
                verify(TestSystem.mock("fail", { path: test.toggle(dish), status: 403,
                                                 message: "You do not have permission to do this" }))
                test.queue(dish)
                tryVerify(() => test.box.pending.some(op => op.path === test.toggle(dish) && op.parked === true),
                          5000, dish)
            }
        }

        // Leaves the queue empty: everything sent, every refused change dropped.
        function drain() {
            verify(TestSystem.mock("online"))
            for (const id of test.box.pending.filter(op => op.parked === true).map(op => op.id))
                test.box.discard(id)
            test.box.syncNow()
            tryCompare(test.box, "pendingCount", 0, 15000)
            // The list is read anew at each access: take the ids first.
            for (const id of test.box.failed.map(op => op.id))
                test.box.discard(id)
            compare(test.box.failedCount, 0)
            // Idle with an empty queue, the outbox starts its count of accepted changes again.
            tryCompare(test.box, "sentThisRun", 0, 5000)
        }

        function initTestCase() {
            I18n.setLang("en")
            verify(TestSystem.mock("reset"))
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
        }

        function init() {
            I18n.setLang("en")
            test.goOnline()
        }

        function cleanup() {
            if (Session.state === Session.LoggedIn)
                test.drain()
        }

        function cleanupTestCase() {
            Session.logout()
        }

        function test_states_data() {
            return [
                { tag: "online, nothing wrong", offline: false, queued: 0, accepted: 0, refused: 0,
                  block: false },
                { tag: "offline, nothing queued", offline: true, queued: 0, accepted: 0, refused: 0,
                  block: true, box: true, icon: "wifi-off", text: "Offline", hint: true, bar: false },
                { tag: "offline, three queued", offline: true, queued: 3, accepted: 0, refused: 0,
                  block: true, box: true, icon: "cloud-off", text: "Offline · 3 waiting to send", hint: true, bar: false },
                { tag: "catching up, three left after two", offline: false, queued: 5, accepted: 2, refused: 0,
                  block: true, box: true, icon: "cloud-upload", text: "Syncing · 3 left", hint: false, bar: true,
                  share: 2 / 5 },
                { tag: "catching up, one left, none accepted", offline: false, queued: 1, accepted: 0, refused: 0,
                  block: true, box: true, icon: "cloud-upload", text: "Syncing · 1 left", hint: false, bar: true,
                  share: 0 },
                { tag: "refused only", offline: false, queued: 0, accepted: 0, refused: 2,
                  block: true, box: false, problems: "2 changes refused by the server" },
                // Changes waiting for permission are not being sent: no "Syncing", no bar for them.
                { tag: "waiting for permission only", offline: false, queued: 0, accepted: 0, refused: 0, parked: 1,
                  block: true, box: false, problems: "1 waiting for permission" },
                { tag: "refused and waiting for permission", offline: false, queued: 0, accepted: 0, refused: 1,
                  parked: 2, block: true, box: true, icon: "lock", text: "2 waiting for permission", hint: false,
                  bar: false, problems: "1 change refused by the server" },
                { tag: "catching up beside one waiting for permission", offline: false, queued: 2, accepted: 1,
                  refused: 0, parked: 1, block: true, box: true, icon: "cloud-upload", text: "Syncing · 1 left",
                  hint: false, bar: true, share: 1 / 2, problems: "1 waiting for permission" },
                { tag: "offline beside one waiting for permission", offline: true, queued: 2, accepted: 0,
                  refused: 0, parked: 1, block: true, box: true, icon: "cloud-off",
                  text: "Offline · 2 waiting to send", hint: true, bar: false, problems: "1 waiting for permission" }
            ]
        }

        function test_states(data) {
            const status = createTemporaryObject(statusComponent, host)
            const dishes = ["m-01", "m-02", "m-03", "m-04", "m-05", "m-06", "m-07"]
            if (data.refused > 0)
                test.refuse(dishes.slice(5, 5 + data.refused), "Menu item not found")
            if (data.parked > 0)
                test.park(dishes.slice(3, 3 + data.parked))
            if (data.offline || data.queued > 0)
                test.goOffline()
            for (let i = 0; i < data.queued; ++i)
                test.queue(dishes[i])
            if (!data.offline && data.queued > 0) {
                // The change after the accepted ones takes its time on the server.
                verify(TestSystem.mock("delay", { path: test.toggle(dishes[data.accepted]), ms: 3000 }))
                test.goOnline()
                test.box.syncNow()
                tryCompare(test.box, "sentThisRun", data.accepted, 5000)
                compare(test.box.pendingCount, data.queued - data.accepted + (data.parked || 0))
            }

            compare(status.visible, data.block)
            if (!data.block) {
                compare(status.height, 0)
                return
            }
            compare(test.find(status, "syncStateBox") !== null, data.box)
            if (data.box) {
                compare(test.find(status, "syncStateIcon").name, data.icon)
                compare(TestSystem.plain(test.find(status, "syncStateText").text), data.text)
                compare(test.find(status, "syncHint") !== null, data.hint)
                const track = test.find(status, "syncTrack")
                compare(track !== null, data.bar)
                if (data.bar)
                    tryCompare(test.find(status, "syncFill"), "width", track.width * data.share, 1000)
                compare(String(test.find(status, "syncStateBox").color),
                        String(data.offline ? Theme.dangerBg : Theme.accentSoft))
            }
            const problems = test.find(status, "syncProblemsButton")
            compare(problems !== null, data.problems !== undefined)
            if (data.problems) {
                compare(TestSystem.plain(test.find(status, "syncProblemsText").text), data.problems)
                const asked = signalSpy.createObject(test, { target: Notify, signalName: "syncProblemsRequested" })
                mouseClick(problems)
                compare(asked.count, 1)
                asked.destroy()
            }

            // Folded: the icons alone, the texts as tooltips.
            status.compact = true
            if (data.box) {
                compare(test.find(status, "syncStateText"), null)
                compare(test.find(status, "syncHint"), null)
                const icon = test.find(status, "syncStateIcon")
                const box = test.find(status, "syncStateBox")
                verify(Math.abs(icon.mapToItem(box, icon.width / 2, 0).x - box.width / 2) <= 0.5)
                compare(TestSystem.plain(status.stateText), data.text)
            }
            if (data.problems) {
                compare(test.find(status, "syncProblemsText"), null)
                compare(TestSystem.plain(status.failedText), data.problems)
            }
        }

        function rows(dialog) {
            const list = test.find(dialog.contentItem, "syncProblemsList")
            return list ? list.count : -1
        }

        // The problems button keeps one height whatever count and kind of change it names, in each
        // language: a sentence that takes two lines for one count and one for another would move the
        // button's edge under the pointer as changes are refused or let through.
        function test_problemsButtonKeepsItsHeight_data() {
            return ["ar", "en", "fr"].map(lang => ({ tag: lang, lang: lang }))
        }

        function test_problemsButtonKeepsItsHeight(data) {
            I18n.setLang(data.lang)
            const queue = createTemporaryObject(standInQueue, host)
            const status = createTemporaryObject(statusComponent, host, { box: queue })
            const heights = []
            for (const [refused, parked] of [[1, 0], [2, 0], [3, 0], [4, 0], [11, 0], [88, 0], [100, 0], [0, 1], [0, 11]]) {
                const op = i => ({ id: "op-" + i, kind: "orderStatus", path: "/api/orders/o-" + i + "/status",
                                   error: "Invalid data", parked: i >= 1000 })
                queue.failed = Array.from({ length: refused }, (_, i) => op(i))
                queue.pending = Array.from({ length: parked }, (_, i) => op(1000 + i))
                queue.failedCount = refused
                queue.pendingCount = parked
                queue.parkedCount = parked
                waitForRendering(status)
                const button = test.find(status, "syncProblemsButton")
                verify(button, "the button shows")
                heights.push(refused + "/" + parked + ": " + Math.round(button.height))
            }
            const first = heights[0].split(": ")[1]
            compare(heights.filter(h => h.split(": ")[1] !== first), [], heights.join(", "))
            I18n.setLang("en")
        }

        // The box never takes more than the height it counts as its largest, which the sidebar
        // keeps for it: in each language, sending with its track, beside changes refused and
        // changes waiting for permission.
        function test_largestHeightHoldsEveryState_data() {
            return ["ar", "en", "fr"].map(lang => ({ tag: lang, lang: lang }))
        }

        function test_largestHeightHoldsEveryState(data) {
            I18n.setLang(data.lang)
            const queue = createTemporaryObject(standInQueue, host)
            const status = createTemporaryObject(statusComponent, host, { box: queue })
            const over = []
            for (const [sending, refused, parked] of [[88, 0, 0], [88, 88, 0], [88, 88, 88], [0, 88, 88], [0, 0, 88]]) {
                const op = (i, waits) => ({ id: "op-" + i, kind: "orderStatus", path: "/api/orders/o-" + i + "/status",
                                            error: "Invalid data", parked: waits })
                queue.failed = Array.from({ length: refused }, (_, i) => op(i, false))
                queue.pending = Array.from({ length: sending }, (_, i) => op(1000 + i, false))
                    .concat(Array.from({ length: parked }, (_, i) => op(2000 + i, true)))
                queue.failedCount = refused
                queue.pendingCount = sending + parked
                queue.parkedCount = parked
                queue.sentThisRun = sending > 0 ? 3 : 0
                waitForRendering(status)
                if (status.implicitHeight > status.largestHeight + 0.5)
                    over.push([sending, refused, parked].join("/") + ": " + Math.round(status.implicitHeight) + " > "
                              + Math.round(status.largestHeight))
            }
            compare(over, [])
            I18n.setLang("en")
        }

        function test_retryTheOnlyRowCloses() {
            test.refuse(["m-01"], "Menu item not found")
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(test.rows(dialog), 1)
            const what = test.find(dialog.contentItem, "problemWhat")
            verify(what.text !== "")
            compare(TestSystem.plain(test.find(dialog.contentItem, "problemWhy").text), "Menu item not found")
            compare(TestSystem.plain(test.find(dialog.contentItem, "problemWhen").text), I18n.dateTime(test.box.failed[0].createdAt))
            mouseClick(test.find(dialog.contentItem, "problemRetry"))
            compare(test.box.failedCount, 0)
            tryCompare(dialog, "visible", false)
        }

        function test_discardOneOfTwoStaysOpen() {
            test.refuse(["m-01", "m-02"], "an unknown reason")
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(test.rows(dialog), 2)
            compare(test.find(dialog.contentItem, "syncProblemsScrollBar"), null, "no scroll bar while all rows fit")
            compare(TestSystem.plain(test.find(dialog.contentItem, "problemWhy").text), "Server error, please try again")
            mouseClick(test.find(dialog.contentItem, "problemDiscard"))
            compare(test.box.failedCount, 1)
            compare(test.rows(dialog), 1)
            wait(50)
            verify(dialog.opened)
            compare(dialog.width, 560)
        }

        // The dialog stays where it opened while its rows leave (the waiting changes sent one by
        // one, a refused one dropped): neither it nor its buttons move, nor does the list shrink
        // under the pointer. Rows that come while it is open scroll in its list.
        function test_stillWhileRowsLeave_data() {
            return [ { tag: "900x596", w: 900, h: 596 }, { tag: "1200x716", w: 1200, h: 716 } ]
        }

        function test_stillWhileRowsLeave(data) {
            const frame = createTemporaryObject(shotComponent, null, { width: data.w, height: data.h })
            tryCompare(frame, "visible", true)
            const box = createTemporaryObject(listedBoxComponent, test)
            const refused = id => ({ id: id, kind: "menuToggle", createdAt: 0, error: "Menu item not found" })
            const waiting = id => ({ id: id, kind: "menuToggle", createdAt: 0 })
            box.failed = [refused("r1"), refused("r2")]
            box.pending = ["w1", "w2", "w3", "w4", "w5"].map(waiting)
            const dialog = frame.dialog
            dialog.box = box
            dialog.open()
            tryCompare(dialog, "opened", true)
            const list = test.find(dialog.contentItem, "syncProblemsList")
            const close = test.find(dialog.contentItem, "syncProblemsClose")
            tryVerify(() => list.count === 7)
            waitForRendering(list)
            const firstDiscard = () => test.find(list.itemAtIndex(0), "problemDiscard")
            const spot = item => {
                const at = item.mapToItem(null, 0, 0)
                return Math.round(at.x) + "," + Math.round(at.y)
            }
            // The room the list keeps in the dialog: its own height and the blank its whole rows
            // leave under it.
            const room = () => list.height + list.Layout.bottomMargin
            const before = [spot(close), spot(firstDiscard()), dialog.y, dialog.height, room()]
            const steps = [
                ["a waiting change sent", () => { box.pending = box.pending.slice(1) }],
                ["two more sent", () => { box.pending = box.pending.slice(2) }],
                ["the last ones sent", () => { box.pending = [] }],
                ["a refused one dropped", () => { box.failed = box.failed.slice(0, 1) }],
                ["a refused one comes", () => { box.failed = box.failed.concat([refused("r3")]) }]
            ]
            for (const [what, act] of steps) {
                act()
                box.changed()
                waitForRendering(frame.contentItem)
                compare([spot(close), spot(firstDiscard()), dialog.y, dialog.height, room()], before, what)
                verify(dialog.opened, what)
            }
            dialog.close()
            tryCompare(dialog, "visible", false)
            // Opened again, it takes the height of what it holds now.
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryVerify(() => list.height < before[4] - 1, 2000, "the list keeps the height it had when it was open")
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        function test_longListScrolls() {
            test.refuse(["m-01", "m-02", "m-03", "m-04", "m-05", "m-06", "m-07", "m-08"], "Menu item not found")
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const list = test.find(dialog.contentItem, "syncProblemsList")
            compare(list.count, 8)
            verify(list.contentHeight > 360)
            // As high as the whole rows that fit in 360 px and in the room the window leaves the
            // dialog's body: the last one in view shows whole.
            const room = Math.min(360, dialog.bodyRoom)
            // The rows out of view are made after the dialog opens, a while later on a busy machine.
            tryVerify(() => {
                for (let i = 0; i < list.count; ++i) {
                    if (!list.itemAtIndex(i))
                        return false
                }
                return true
            }, 5000, "the list has not made every row")
            let rowsHeight = 0
            for (let i = 0; i < list.count && rowsHeight + list.itemAtIndex(i).height <= room; ++i)
                rowsHeight += list.itemAtIndex(i).height
            verify(rowsHeight > 0)
            tryCompare(list, "height", rowsHeight)
            verify(test.find(dialog.contentItem, "syncProblemsScrollBar"))
        }

        // A change waiting for permission is listed with the refused ones, says so, and can be tried
        // again where it stands or dropped.
        function test_waitingForPermission() {
            test.park(["m-01", "m-02"])
            test.refuse(["m-03"], "Menu item not found")
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(test.rows(dialog), 3)
            const list = test.find(dialog.contentItem, "syncProblemsList")
            const why = []
            for (let i = 0; i < list.count; ++i) {
                list.currentIndex = i
                why.push(test.find(list.currentItem, "problemWhy").text)
            }
            const waiting = "Waiting for permission: it is sent once an account allowed to make it is signed in"
            compare(why, [waiting, waiting, "Menu item not found"])
            list.currentIndex = 0
            compare(String(test.find(list.currentItem, "problemWhy").color), String(Theme.warnText))

            // Dropped: it leaves the queue and the list.
            mouseClick(test.find(list.currentItem, "problemDiscard"))
            compare(test.rows(dialog), 2)
            compare(test.box.parkedCount, 1)
            compare(test.box.pendingCount, 1)
            verify(!test.box.pending.some(op => op.path === test.toggle("m-01")))
            // Tried again, now allowed: it goes out, and the row leaves.
            list.currentIndex = 0
            mouseClick(test.find(list.currentItem, "problemRetry"))
            tryCompare(test.box, "pendingCount", 0, 10000)
            compare(test.box.parkedCount, 0)
            compare(test.rows(dialog), 1)
            compare(TestSystem.serverState().menu.filter(d => d._id === "m-02")[0].available, false)
            verify(dialog.opened)
            mouseClick(test.find(list.currentItem, "problemDiscard"))
            tryCompare(dialog, "visible", false)
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves the sidebar's foot and the dialog with two
        // changes waiting for permission and one refused, in three languages, both themes, two sizes.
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
            test.park(["m-01"])
            verify(TestSystem.mock("fail", { path: "/api/store/open", status: 403,
                                             message: "You do not have permission to do this" }))
            verify(test.box.add("storeOpen", "PATCH", "/api/store/open", { isOpen: false }) !== "")
            tryCompare(test.box, "parkedCount", 2, 5000)
            test.refuse(["m-02"], "Menu item not found")
            // A refused counter order whose lines are back in the counter's ticket.
            verify(TestSystem.mock("fail", { path: "/api/orders/counter", status: 400,
                                             message: "An item in your cart is no longer available" }))
            const order = test.box.add("counterOrder", "POST", "/api/orders/counter",
                                       { source: "counter", items: [{ menuItemId: "m-05", quantity: 1 }] },
                                       { source: "counter", totalPrice: 350, items: [] })
            tryCompare(test.box, "failedCount", 2, 5000)
            verify(test.box.hold(order))
            Theme.mode = data.theme
            I18n.setLang(data.lang)
            for (const size of [{ w: 900, h: 596 }, { w: 1200, h: 716 }]) {
                const window = createTemporaryObject(shotComponent, test, { width: size.w, height: size.h })
                waitForRendering(window.contentItem)
                grabImage(window.contentItem).save(TestSystem.shotPath(
                    "sync-sidebar-" + size.w + "-" + data.lang + "-" + data.theme))
                window.dialog.open()
                tryCompare(window.dialog, "opened", true)
                wait(300)
                grabImage(window.contentItem).save(TestSystem.shotPath(
                    "sync-dialog-" + size.w + "-" + data.lang + "-" + data.theme))
                window.destroy()
                wait(0)
            }
            Theme.mode = "system"
        }

        // The dialog says what it holds: its title and message, then each kind of change under its
        // own sentence (the sidebar's) where it holds more than refused ones, and every change listed.
        function test_saysWhatItHolds_data() {
            const refused = "Changes the server refused"
            const unsent = "Changes not sent yet"
            const hint = "Try again or discard each change."
            const none = "The server has refused no change: every change was sent or is waiting to be sent."
            const parkedWhy = "Waiting for permission: it is sent once an account allowed to make it is signed in"
            return [
                { tag: "refused only", refused: 2, parked: 0, waiting: 0, title: refused, message: hint, groups: [],
                  why: ["Menu item not found", "Menu item not found"], buttons: [true, true] },
                { tag: "waiting for permission only", refused: 0, parked: 2, waiting: 0, title: unsent, message: hint,
                  groups: ["2 waiting for permission"], why: [parkedWhy, parkedWhy], buttons: [true, true] },
                { tag: "waiting only", refused: 0, parked: 0, waiting: 3, title: unsent, message: none,
                  groups: ["Offline · 3 waiting to send"], why: ["", "", ""], buttons: [false, false, false] },
                { tag: "all three", refused: 1, parked: 1, waiting: 2, title: refused, message: hint,
                  groups: ["1 waiting for permission", "1 change refused by the server", "Offline · 2 waiting to send"],
                  why: [parkedWhy, "Menu item not found", "", ""], buttons: [true, true, false, false] }
            ]
        }

        function test_saysWhatItHolds(data) {
            const dishes = ["m-01", "m-02", "m-03", "m-04", "m-05", "m-06", "m-07"]
            test.refuse(dishes.slice(0, data.refused), "Menu item not found")
            test.park(dishes.slice(2, 2 + data.parked))
            if (data.waiting > 0) {
                test.goOffline()
                for (const dish of dishes.slice(4, 4 + data.waiting))
                    test.queue(dish)
            }
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, data.title)
            compare(dialog.message, data.message)
            const list = test.find(dialog.contentItem, "syncProblemsList")
            compare(list.count, data.why.length)
            const groups = []
            const why = []
            const buttons = []
            for (let i = 0; i < list.count; ++i) {
                list.currentIndex = i
                const row = list.currentItem
                const group = test.find(row, "problemGroup")
                if (group)
                    groups.push(TestSystem.plain(group.text))
                const reason = test.find(row, "problemWhy")
                why.push(reason ? TestSystem.plain(reason.text) : "")
                verify(test.find(row, "problemWhat").text !== "")
                buttons.push(test.find(row, "problemRetry") !== null && test.find(row, "problemDiscard") !== null)
            }
            compare(groups, data.groups)
            compare(why, data.why)
            compare(buttons, data.buttons)
            // As tall as what it lists (up to where it scrolls, on whole rows): no empty room under
            // the rows. The dialog's layout takes the list's new height at its next polish.
            const wholeRows = () => {
                let height = 0
                for (let i = 0; i < list.count; ++i) {
                    const row = list.itemAtIndex(i)
                    if (!row || row.y + row.height > Math.min(360, dialog.bodyRoom) + 0.5)
                        break
                    height = row.y + row.height
                }
                return list.contentHeight <= Math.min(360, dialog.bodyRoom) + 0.5 ? list.contentHeight : height
            }
            tryVerify(() => Math.abs(list.height - wholeRows()) < 0.5, 5000,
                      "the list is not as tall as its whole rows, up to 360 px")
            dialog.close()
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves the dialog holding changes waiting to be sent
        // (offline), alone and beside one refused and one waiting for permission, in three
        // languages, both themes, two sizes.
        function test_groupShots_data() {
            return test.test_shots_data()
        }

        function test_groupShots(data) {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            Theme.mode = data.theme
            I18n.setLang(data.lang)
            const shoot = name => {
                for (const size of [{ w: 900, h: 596 }, { w: 1200, h: 716 }]) {
                    const window = createTemporaryObject(shotComponent, test, { width: size.w, height: size.h })
                    window.dialog.open()
                    tryCompare(window.dialog, "opened", true)
                    wait(300)
                    grabImage(window.contentItem).save(TestSystem.shotPath(
                        "sync-" + name + "-" + size.w + "-" + data.lang + "-" + data.theme))
                    window.destroy()
                    wait(0)
                }
            }
            test.goOffline()
            test.queue("m-05")
            test.queue("m-06")
            test.queue("m-07")
            shoot("waiting")
            test.goOnline()
            test.box.syncNow()
            tryCompare(test.box, "pendingCount", 0, 10000)
            test.refuse(["m-01"], "Menu item not found")
            test.park(["m-02"])
            test.goOffline()
            test.queue("m-05")
            test.queue("m-06")
            shoot("groups")
            Theme.mode = "system"
        }

        // The dialog's title and the sidebar's button say who set the changes aside: the store, this
        // PC before the store saw them (`judged`), or both. The dialog's sentence over them too.
        function test_namesWhoSetAside_data() {
            const refused = { id: "r", kind: "menuToggle", createdAt: 0, error: "Menu item not found" }
            const judged = { id: "j", kind: "orderStatus", orderId: "o-1", status: "Ready", createdAt: 0,
                             judged: true, error: "The order was taken back at the store; this step was not sent" }
            const waiting = { id: "w", kind: "menuToggle", createdAt: 0 }
            return [
                { tag: "refused by the store", failed: [refused], title: "Changes the server refused",
                  button: "1 change refused by the server" },
                { tag: "kept back here", failed: [judged, Object.assign({}, judged, { id: "j2" })],
                  title: "Changes not sent", button: "2 changes not sent" },
                { tag: "both", failed: [judged, refused], title: "Changes not made", button: "2 changes not made" },
                { tag: "kept back here, beside one waiting", failed: [judged], pending: [waiting],
                  title: "Changes not sent", button: "1 change not sent", group: "1 change not sent" },
                // Set aside after a try of it went out: it may be at the store, so never "not sent".
                { tag: "kept back here after a try went out",
                  failed: [judged, Object.assign({}, judged, { id: "j2", sent: true, error:
                      "The order was taken back at the store; this step was sent, but whether the store made it is not known" })],
                  title: "Changes not made", button: "2 changes not made" }
            ]
        }

        function test_namesWhoSetAside(data) {
            const box = createTemporaryObject(listedBoxComponent, test, { failed: data.failed,
                                                                          pending: data.pending || [] })
            const status = createTemporaryObject(statusComponent, host, { box: box })
            compare(TestSystem.plain(test.find(status, "syncProblemsText").text), data.button)
            const dialog = createTemporaryObject(dialogComponent, host, { box: box })
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, data.title)
            const list = test.find(dialog.contentItem, "syncProblemsList")
            compare(list.count, data.failed.length + (data.pending || []).length)
            list.currentIndex = 0
            const group = test.find(list.currentItem, "problemGroup")
            compare(group ? TestSystem.plain(group.text) : "", data.group || "")
            dialog.close()
        }

        // A refused row says that a try of it went out before the refusal (the store may hold the
        // change); a row this PC set aside says it in its own sentence already.
        function test_aRefusalAfterAnEarlierTrySaysSo() {
            const sentBefore = "It had gone out before: the store may have made it, or may still make it"
            const taken = "The order was taken back at the store; this step was sent, but whether the store made it is not known"
            const failed = [
                { id: "s", kind: "menuToggle", createdAt: 0, error: "Menu item not found", sent: true },
                { id: "r", kind: "menuToggle", createdAt: 0, error: "Menu item not found" },
                { id: "j", kind: "orderStatus", orderId: "o-1", status: "Ready", createdAt: 0, judged: true, sent: true,
                  error: taken }
            ]
            const box = createTemporaryObject(listedBoxComponent, test, { failed: failed })
            const dialog = createTemporaryObject(dialogComponent, host, { box: box })
            dialog.open()
            tryCompare(dialog, "opened", true)
            const list = test.find(dialog.contentItem, "syncProblemsList")
            const why = []
            for (let i = 0; i < list.count; ++i) {
                list.currentIndex = i
                why.push(TestSystem.plain(test.find(list.currentItem, "problemWhy").text))
            }
            compare(why, ["Menu item not found\n" + sentBefore, "Menu item not found", taken])
            dialog.close()
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves the sidebar's foot and the dialog holding steps
        // this PC kept back, alone and beside one the store refused, in three languages, both themes,
        // two sizes.
        function test_setAsideShots_data() {
            return test.test_shots_data()
        }

        function test_setAsideShots(data) {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            Theme.mode = data.theme
            I18n.setLang(data.lang)
            const at = Date.now()
            const judged = [
                { id: "j1", kind: "orderStatus", orderId: "o-6f2a9b1e4c7d0a10", status: "Ready", createdAt: at,
                  meta: { from: "Preparing", no: 21 }, judged: true,
                  error: "The order was taken back at the store; this step was not sent" },
                { id: "j2", kind: "orderStatus", orderId: "o-6f2a9b1e4c7d0a11", status: "Completed", createdAt: at,
                  meta: { from: "Ready", no: 22 }, judged: true,
                  error: "The order was cancelled at the store; this step was not sent" }
            ]
            // Refused after an earlier try of it went out: the store may hold it.
            const refused = { id: "r1", kind: "orderStatus", orderId: "o-6f2a9b1e4c7d0a12", status: "Preparing",
                              createdAt: at, meta: { from: "Pending", no: 23 }, error: "Invalid status", sent: true }
            for (const shot of [{ name: "notsent", failed: judged }, { name: "notmade", failed: judged.concat([refused]) }]) {
                const box = createTemporaryObject(listedBoxComponent, test, { failed: shot.failed })
                for (const size of [{ w: 900, h: 596 }, { w: 1200, h: 716 }]) {
                    const window = createTemporaryObject(shotComponent, test, { width: size.w, height: size.h })
                    window.status.box = box
                    window.dialog.box = box
                    window.dialog.open()
                    tryCompare(window.dialog, "opened", true)
                    wait(300)
                    grabImage(window.contentItem).save(TestSystem.shotPath(
                        "sync-" + shot.name + "-" + size.w + "-" + data.lang + "-" + data.theme))
                    window.destroy()
                    wait(0)
                }
            }
            Theme.mode = "system"
        }

        // With nothing refused the dialog says so, not how to handle each refused change.
        function test_nothingRefused() {
            compare(test.box.failedCount, 0)
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(test.rows(dialog), 0)
            compare(dialog.message, "The server has refused no change: every change was sent or is waiting to be sent.")
            dialog.close()
        }

        function test_signOutCloses() {
            test.refuse(["m-01"], "Menu item not found")
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            Session.logout()
            tryCompare(dialog, "visible", false)
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
        }

        Component {
            id: signalSpy

            SignalSpy {}
        }
    }
}
