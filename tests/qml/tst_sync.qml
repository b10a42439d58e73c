import QtQuick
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

    Component {
        id: dialogComponent

        SyncProblemsDialog {}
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

        // Leaves the queue empty: everything sent, every refused change dropped.
        function drain() {
            verify(TestSystem.mock("online"))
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
                  block: true, box: false, problems: "2 changes refused by the server" }
            ]
        }

        function test_states(data) {
            const status = createTemporaryObject(statusComponent, host)
            const dishes = ["m-01", "m-02", "m-03", "m-04", "m-05", "m-06", "m-07"]
            if (data.refused > 0)
                test.refuse(dishes.slice(5, 5 + data.refused), "Menu item not found")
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
                compare(test.box.pendingCount, data.queued - data.accepted)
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

        function test_longListScrolls() {
            test.refuse(["m-01", "m-02", "m-03", "m-04", "m-05", "m-06", "m-07", "m-08"], "Menu item not found")
            const dialog = createTemporaryObject(dialogComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const list = test.find(dialog.contentItem, "syncProblemsList")
            compare(list.count, 8)
            verify(list.contentHeight > 360)
            compare(list.height, 360)
            verify(test.find(dialog.contentItem, "syncProblemsScrollBar"))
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
