import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The shell's pages and overlays: which pages an account gets, when a page is created and how
// long it lives, the kitchen overlay over everything and the customer display window.
Item {
    id: host

    width: 1200
    height: 716

    QtObject {
        id: fakeSession

        property string role: ""
        property var permissions: []
    }

    Component {
        id: shellComponent

        AppShell {
            anchors.fill: parent
        }
    }

    TestCase {
        id: test

        name: "Shell"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = test.find(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function pageItem(shell, name) {
            const slot = test.find(shell, "slot-" + name)
            return slot ? slot.item : null
        }

        function shown(shell) {
            const names = ["orders", "pos", "reports", "stock", "staff", "menu", "settings"]
            return names.filter(name => {
                const slot = test.find(shell, "slot-" + name)
                return slot && slot.visible && slot.item !== null
            })
        }

        function created(shell) {
            const names = ["orders", "pos", "reports", "stock", "staff", "menu", "settings"]
            return names.filter(name => test.pageItem(shell, name) !== null)
        }

        function signAs(role, permissions) {
            fakeSession.role = role
            fakeSession.permissions = permissions
            Access.session = fakeSession
        }

        function makeShell() {
            const shell = createTemporaryObject(shellComponent, host)
            verify(shell)
            return shell
        }

        function signInOwner() {
            if (Session.state !== Session.LoggedIn) {
                Session.loginOwner("0550123456", "demo1234")
                tryCompare(Session, "state", Session.LoggedIn, 10000)
            }
            Access.session = Session
        }

        function requests(method, path) {
            return TestSystem.requestLog().filter(entry => entry.method === method && entry.path === path).length
        }

        function init() {
            fakeSession.role = ""
            fakeSession.permissions = []
            Access.session = null
            Prefs.sidebarCompact = false
        }

        function cleanupTestCase() {
            Access.session = null
            if (Session.state === Session.LoggedIn)
                Session.logout()
        }

        function test_pagesPerAccount_data() {
            return [
                { tag: "owner", role: "owner", permissions: [],
                  pages: ["orders", "pos", "kitchen", "reports", "stock", "staff", "menu", "settings"], first: "orders" },
                { tag: "kitchen and dish availability", role: "custom", permissions: ["kitchen", "menu.availability"],
                  pages: ["kitchen", "menu", "settings"], first: "menu" },
                { tag: "store switch alone", role: "custom", permissions: ["store.open"],
                  pages: ["settings"], first: "settings" },
                { tag: "cashier preset", role: "cashier", permissions: [],
                  pages: ["orders", "pos", "kitchen", "settings"], first: "orders" },
                { tag: "stock without orders", role: "custom", permissions: ["stock.view", "reports"],
                  pages: ["reports", "stock", "settings"], first: "reports" }
            ]
        }

        function test_pagesPerAccount(data) {
            test.signAs(data.role, data.permissions)
            const shell = test.makeShell()
            compare(shell.pages, data.pages)
            compare(shell.firstPage, data.first)
            compare(shell.page, data.first)
            compare(shell.visited, [data.first])
            compare(test.created(shell), [data.first], "only the first page is created")
            compare(test.shown(shell), [data.first])
            compare(test.find(shell, "kitchenLoader").active, false)
            compare(test.find(shell, "displayLoader").active, false)
        }

        function test_kitchenOverlay() {
            test.signAs("custom", ["kitchen", "menu.availability"])
            const shell = test.makeShell()
            const menu = test.pageItem(shell, "menu")
            const loader = test.find(shell, "kitchenLoader")
            shell.go("kitchen")
            verify(loader.active)
            const kitchen = loader.item
            compare(kitchen.objectName, "kitchenScreen")
            compare(kitchen.standalone, false)
            shell.go("kitchen")
            compare(loader.item, kitchen, "a second go opens no second overlay")
            compare(shell.page, "menu")
            compare(shell.visited, ["menu"])
            compare(test.pageItem(shell, "kitchen"), null)
            kitchen.back()
            compare(loader.active, false)
            compare(shell.page, "menu")
            compare(test.pageItem(shell, "menu"), menu, "the page under the overlay is the same instance")
            shell.go("kitchen")
            verify(loader.item !== kitchen, "each opening makes a new kitchen display")
            loader.active = false
            compare(loader.item, null)
        }

        // Over an empty spot of the overlay nothing beneath is pressed, clicked or hovered.
        function test_overlayTakesEveryPointerEvent() {
            test.signAs("owner", [])
            const shell = test.makeShell()
            const reports = test.find(shell, "nav-reports")
            verify(reports)
            const spot = reports.mapToItem(shell, reports.width / 2, reports.height / 2)
            shell.go("kitchen")
            const loader = test.find(shell, "kitchenLoader")
            verify(loader.item)
            mouseMove(shell, spot.x, spot.y)
            mouseClick(shell, spot.x, spot.y)
            mouseWheel(shell, spot.x, spot.y, 0, -120)
            compare(reports.hovered, false)
            compare(reports.pressed, false)
            compare(shell.page, "orders")
            compare(shell.visited, ["orders"])
            loader.active = false
            mouseMove(shell, spot.x + 1, spot.y)
            tryCompare(reports, "hovered", true)
            mouseClick(shell, spot.x, spot.y)
            compare(shell.page, "reports")
        }

        function test_customerDisplay() {
            test.signAs("owner", [])
            const shell = test.makeShell()
            const loader = test.find(shell, "displayLoader")
            const sidebarEntry = test.find(shell, "nav-display")
            shell.go("display")
            verify(loader.active)
            const display = loader.item
            compare(display.objectName, "customerDisplay")
            compare(sidebarEntry.current, true)
            shell.go("display")
            compare(loader.active, false)
            compare(sidebarEntry.current, false)
            compare(shell.page, "orders")
            compare(shell.visited, ["orders"])

            // The window system's close is refused by the window and ends it through closeRequested().
            shell.toggleDisplay()
            const second = loader.item
            verify(second && second !== display)
            second.close()
            compare(loader.active, false)
            shell.go("display")
            verify(loader.item !== null)
            verify(loader.item !== second, "a new window after the closed one")
            shell.toggleDisplay()
            compare(loader.active, false)
        }

        function test_visitedPagesAreKept() {
            test.signAs("owner", [])
            const shell = test.makeShell()
            shell.go("pos")
            const pos = test.pageItem(shell, "pos")
            verify(pos)
            shell.go("reports")
            compare(test.shown(shell), ["reports"])
            verify(!pos.visible || !test.find(shell, "slot-pos").visible)
            shell.go("pos")
            compare(test.pageItem(shell, "pos"), pos)
            compare(shell.visited, ["orders", "pos", "reports"])
            compare(test.shown(shell), ["pos"])
        }

        function test_visibleNow() {
            test.signInOwner()
            const shell = test.makeShell()
            shell.go("pos")
            const pos = test.pageItem(shell, "pos")
            compare(pos.visibleNow, true)
            // The first visit's read of the menu is answered before the log starts again: one still on its
            // way would count as the second visit's.
            tryVerify(() => TestSystem.requestLog().some(entry => entry.method === "GET"
                                                         && entry.path === "/api/store/menu" && entry.answered),
                      60000, "the first visit reads the menu")
            verify(TestSystem.mock("log/clear"))
            shell.go("kitchen")
            compare(pos.visibleNow, false)
            test.find(shell, "kitchenLoader").item.back()
            compare(pos.visibleNow, true)
            tryVerify(() => test.requests("GET", "/api/store/menu") === 1, 60000,
                      "the menu is read again " + JSON.stringify(TestSystem.requestLog().map(e => e.path)))
            shell.go("orders")
            compare(pos.visibleNow, false)
            compare(test.pageItem(shell, "pos"), pos)
        }

        function test_firstPageFollowsUntilTheFirstVisit() {
            test.signAs("custom", ["reports"])
            const shell = test.makeShell()
            const reports = test.pageItem(shell, "reports")
            compare(shell.page, "reports")
            // Before any visit the shell moves on with the first page; the old one goes.
            fakeSession.permissions = ["reports", "orders"]
            compare(shell.page, "orders")
            compare(shell.visited, ["orders"])
            compare(test.created(shell), ["orders"])
            verify(reports !== test.pageItem(shell, "reports"))
            // A visit of the first page ends the following.
            shell.go("orders")
            const orders = test.pageItem(shell, "orders")
            fakeSession.permissions = ["reports", "orders", "pos"]
            fakeSession.permissions = ["reports", "orders", "pos", "stock.view"]
            compare(shell.page, "orders")
            compare(test.pageItem(shell, "orders"), orders)
            fakeSession.role = "owner"
            compare(shell.firstPage, "orders")
            compare(shell.page, "orders")
            compare(test.pageItem(shell, "orders"), orders, "a page that stays keeps its instance")
        }

        function test_clickFirstPageThenEarlierPageAppears() {
            test.signAs("custom", ["pos"])
            const shell = test.makeShell()
            shell.go("pos")
            const pos = test.pageItem(shell, "pos")
            fakeSession.permissions = ["pos", "orders"]
            compare(shell.firstPage, "orders")
            compare(shell.page, "pos")
            compare(test.pageItem(shell, "pos"), pos)
            compare(test.shown(shell), ["pos"])
        }

        function test_pagePermissionLost() {
            test.signAs("custom", ["orders", "reports", "stock.view"])
            const shell = test.makeShell()
            shell.go("stock")
            fakeSession.permissions = ["orders", "reports"]
            compare(shell.page, "orders", "to the new first page")
            compare(test.shown(shell), ["orders"])
            compare(test.pageItem(shell, "stock"), null, "a page that left the list is destroyed")
            // Lost after a visit and given back: created again at once, as a new instance.
            shell.go("reports")
            const reports = test.pageItem(shell, "reports")
            fakeSession.permissions = ["orders"]
            compare(test.pageItem(shell, "reports"), null)
            compare(shell.page, "orders")
            fakeSession.permissions = ["orders", "reports"]
            const again = test.pageItem(shell, "reports")
            verify(again !== null)
            verify(again !== reports)
            compare(shell.page, "orders")
            compare(shell.visited, ["orders", "stock", "reports"])
        }

        // The first page of a list that starts with the kitchen is not the kitchen overlay.
        function test_lostPageWithKitchenFirst() {
            test.signAs("custom", ["kitchen", "orders", "menu.availability"])
            const shell = test.makeShell()
            shell.go("orders")
            fakeSession.permissions = ["kitchen", "menu.availability"]
            compare(shell.page, "menu")
            compare(test.find(shell, "kitchenLoader").active, false)
        }

        function test_overlaysOutlivePermissionChanges() {
            test.signAs("owner", [])
            const shell = test.makeShell()
            shell.go("kitchen")
            shell.go("display")
            fakeSession.role = "custom"
            fakeSession.permissions = ["reports"]
            compare(test.find(shell, "kitchenLoader").active, true)
            compare(test.find(shell, "displayLoader").active, true)
            compare(test.find(shell, "nav-kitchen").visible, false)
            shell.toggleDisplay()
        }

        function test_unknownName() {
            test.signAs("owner", [])
            const shell = test.makeShell()
            shell.go("nope")
            compare(shell.page, "nope")
            compare(test.shown(shell), [])
            for (const name of ["orders", "pos", "reports", "stock", "staff", "menu", "settings", "display"])
                compare(test.find(shell, "nav-" + name).current, false, name)
            shell.go("reports")
            compare(test.find(shell, "nav-reports").current, true)
        }

        // Each page reads what it needs when it is first shown, not when the shell opens; only the
        // counter page reads its menu again when it shows again.
        function test_firstRequestsAtFirstVisit_data() {
            return [
                { tag: "pos", path: "/api/store/menu", again: 2 },
                { tag: "stock", path: "/api/store/menu", again: 1 },
                { tag: "staff", path: "/api/staff", again: 1 },
                { tag: "menu", path: "/api/store/menu", again: 1 },
                { tag: "reports", path: "", again: 0 },
                { tag: "settings", path: "", again: 0 }
            ]
        }

        function test_firstRequestsAtFirstVisit(data) {
            test.signInOwner()
            verify(TestSystem.mock("log/clear"))
            const shell = test.makeShell()
            const pagePaths = () => TestSystem.requestLog().filter(entry => entry.method === "GET"
                && (entry.path === "/api/store/menu" || entry.path === "/api/staff")).map(entry => entry.path)
            wait(100)
            compare(pagePaths(), [], "the first page asks for neither")
            shell.go(data.tag)
            verify(test.pageItem(shell, data.tag))
            if (data.path !== "")
                tryVerify(() => pagePaths().length === 1, 5000)
            shell.go("orders")
            shell.go(data.tag)
            wait(100)
            compare(pagePaths().length, data.again)
            for (const path of pagePaths())
                compare(path, data.path)
        }
    }
}
