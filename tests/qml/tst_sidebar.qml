import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The sidebar inside the shell, against the local store server: the store header, the online
// orders state and its switch, the entries of each account, folding, the links and the user row.
Item {
    id: host

    width: 1200
    // High enough for the owner's every entry, links too, in the usual layout.
    height: 900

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

    // As the main window holds its screens: mirrored in Arabic.
    Component {
        id: framedShell

        Item {
            property alias shell: framed

            LayoutMirroring.enabled: I18n.rtl
            LayoutMirroring.childrenInherit: true

            AppShell {
                id: framed

                anchors.fill: parent
            }
        }
    }

    Component {
        id: problemsComponent

        SyncProblemsDialog {}
    }

    Component {
        id: navComponent

        NavItem {
            width: 216
        }
    }

    SignalSpy {
        id: storeSpy

        target: Session
        signalName: "storeChanged"
    }

    TestCase {
        id: test

        name: "Sidebar"
        when: windowShown

        // The visible item of that name (folded and unfolded forms share some names).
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

        function shows(shell, name) {
            return test.find(shell, name) !== null
        }

        function signAs(role, permissions) {
            fakeSession.role = role
            fakeSession.permissions = permissions
            Access.session = fakeSession
        }

        function signInOwner() {
            if (Session.state === Session.LoggedIn && Session.role !== "owner")
                Session.logout()
            if (Session.state !== Session.LoggedIn) {
                Session.loginOwner("0550123456", "demo1234")
                tryCompare(Session, "state", Session.LoggedIn, 10000)
            }
        }

        // Sets keys of the store map on the server (null removes one) and waits until the session
        // has read the map again.
        function setStore(fields) {
            verify(TestSystem.mock("store", fields))
            storeSpy.clear()
            Session.refreshStore()
            storeSpy.wait(5000)
        }

        function makeShell() {
            const shell = createTemporaryObject(shellComponent, host)
            verify(shell)
            return shell
        }

        function initTestCase() {
            I18n.setLang("en")
            verify(TestSystem.mock("reset"))
            test.signInOwner()
        }

        function init() {
            I18n.setLang("en")
            Prefs.sidebarCompact = false
            Access.session = Session
        }

        function cleanupTestCase() {
            Access.session = null
            Prefs.sidebarCompact = false
            if (Session.state === Session.LoggedIn)
                Session.logout()
            verify(TestSystem.mock("reset"))
        }

        function test_badge_data() {
            return [
                { tag: "none", compact: false, badge: 0, pill: false, dot: false, tip: "Orders" },
                { tag: "twelve", compact: false, badge: 12, pill: true, dot: false, tip: "Orders (12)" },
                { tag: "twelve folded", compact: true, badge: 12, pill: false, dot: true, tip: "Orders (12)" },
                { tag: "none folded", compact: true, badge: 0, pill: false, dot: false, tip: "Orders" }
            ]
        }

        function test_badge(data) {
            const item = createTemporaryObject(navComponent, host, {
                text: "Orders", iconName: "receipt-text", compact: data.compact, badge: data.badge })
            compare(test.shows(item, "badgePill"), data.pill)
            compare(test.shows(item, "badgeDot"), data.dot)
            compare(test.shows(item, "navLabel"), !data.compact)
            if (data.pill)
                compare(test.find(item, "badgePill").children[0].text, "12")
            compare(item.tip, data.tip)
        }

        function test_ordersBadgeFollowsPendingOrders() {
            test.signAs("owner", [])
            const shell = test.makeShell()
            const entry = test.find(shell, "nav-orders")
            tryVerify(() => Orders.loaded, 5000)
            compare(entry.badge, Orders.pendingCount)
            verify(entry.badge > 0)
            compare(test.find(shell, "nav-pos").badge, 0)
        }

        function test_openState_data() {
            return [
                { tag: "open until 22:00", state: { open: true, closesAt: "2026-03-02T21:00:00Z" },
                  text: "Open · Closes 22:00", open: true },
                { tag: "open, no closing time", state: { open: true }, text: "Open", open: true },
                { tag: "closed by the hours until 11:30",
                  state: { open: false, reason: "schedule", nextOpen: "2026-03-03T10:30:00.000Z" },
                  text: "Closed (opening hours) · Opens 11:30", open: false },
                { tag: "closed by the hours", state: { open: false, reason: "schedule" },
                  text: "Closed (opening hours)", open: false },
                { tag: "closed", state: { open: false }, text: "Closed", open: false },
                { tag: "closed with a stray closing time", state: { open: false, closesAt: "2026-03-02T21:00:00Z" },
                  text: "Closed", open: false }
            ]
        }

        function test_openState(data) {
            test.setStore({ openState: data.state })
            test.signAs("owner", [])
            const shell = test.makeShell()
            compare(TestSystem.plain(shell.openText), data.text)
            compare(TestSystem.plain(test.find(shell, "openText").text), data.text)
            compare(String(test.find(shell, "openDot").color), String(data.open ? Theme.open : Theme.closed))
            Prefs.sidebarCompact = true
            const strip = test.find(shell, "openStateStrip")
            verify(strip)
            compare(TestSystem.plain(strip.tip), "Online orders · " + data.text)
        }

        // The store's state with its closing time reads on one line beside the switch in every
        // language, so that the card keeps its height and the list under it its room.
        function test_openStateOnOneLine_data() {
            return [{ tag: "ar", lang: "ar" }, { tag: "en", lang: "en" }, { tag: "fr", lang: "fr" }]
        }

        function test_openStateOnOneLine(data) {
            I18n.setLang(data.lang)
            test.setStore({ openState: { open: true, closesAt: "2026-03-02T22:30:00Z" }, isOpen: true })
            test.signAs("owner", [])
            try {
                // A window high enough for the card under the header, whatever the language.
                const frame = createTemporaryObject(framedShell, host, { width: 1200, height: 900 })
                const shell = frame.shell
                const text = test.find(shell, "openText")
                verify(test.find(shell, "openSwitch"))
                waitForRendering(shell)
                compare(text.lineCount, 1, "\"" + text.text + "\" on " + text.lineCount + " lines in " + text.width + " px")
                verify(!text.truncated)
                // The switch and the painted text stand inside the card, apart.
                const card = test.find(shell, "openStateCard")
                const toggle = test.find(shell, "openSwitch")
                const t = text.mapToItem(card, 0, 0, text.width, text.height)
                const s = toggle.mapToItem(card, 0, 0, toggle.width, toggle.height)
                verify(s.x >= 0 && s.x + s.width <= card.width && s.y >= 0 && s.y + s.height <= card.height)
                verify(t.y >= 0 && t.y + t.height <= card.height)
                const x = text.effectiveHorizontalAlignment === Text.AlignRight ? t.x + t.width - text.contentWidth : t.x
                const crosses = x < s.x + s.width && s.x < x + text.contentWidth && t.y < s.y + s.height && s.y < t.y + t.height
                verify(!crosses, "the state text runs into the switch")
            } finally {
                test.setStore({ openState: null, isOpen: null })
                I18n.setLang("en")
            }
        }

        // The switch is there for an account that may open the store; the dot and text for all.
        function test_switchPerPermission_data() {
            return [
                { tag: "owner", role: "owner", permissions: [], switchShows: true },
                { tag: "staff with store.open", role: "custom", permissions: ["orders", "store.open"], switchShows: true },
                { tag: "staff without", role: "cashier", permissions: [], switchShows: false }
            ]
        }

        function test_switchPerPermission(data) {
            test.setStore({ openState: { open: true }, isOpen: true })
            test.signAs(data.role, data.permissions)
            const shell = test.makeShell()
            verify(test.shows(shell, "openStateCard"))
            verify(test.shows(shell, "openText"))
            verify(test.shows(shell, "openDot"))
            compare(test.shows(shell, "openSwitch"), data.switchShows)
            Prefs.sidebarCompact = true
            verify(test.shows(shell, "openStateStrip"))
            compare(test.shows(shell, "openSwitch"), data.switchShows)
            compare(test.shows(shell, "openDotFolded"), !data.switchShows)
        }

        // The server's map without a state, or with an empty one.
        function test_noOpenState() {
            test.setStore({ openState: {} })
            test.signAs("owner", [])
            const shell = test.makeShell()
            compare(test.shows(shell, "openStateCard"), false)
            compare(test.shows(shell, "openSwitch"), false)
            Prefs.sidebarCompact = true
            compare(test.shows(shell, "openStateStrip"), false)
            compare(test.shows(shell, "openSwitch"), false)
        }

        // Offline the switch stays where the user put it; on then off leaves one queued change.
        function test_switchOffline() {
            // The server works the state out of the switch and the opening hours.
            test.setStore({ openState: null, isOpen: true })
            test.signAs("owner", [])
            const shell = test.makeShell()
            const toggle = test.find(shell, "openSwitch")
            const serverText = shell.openText
            compare(toggle.checked, true)
            verify(TestSystem.mock("offline"))
            Session.refreshStore()
            tryCompare(Session, "offline", true, 5000)

            mouseClick(toggle)
            compare(toggle.checked, false)
            compare(shell.pendingOpen, false)
            tryCompare(Session.outbox, "syncing", false, 5000)
            mouseClick(toggle)
            compare(toggle.checked, true)
            tryCompare(Session.outbox, "syncing", false, 5000)
            mouseClick(toggle)
            compare(toggle.checked, false)
            compare(test.find(shell, "openText").text, serverText, "the text keeps the server's state")
            const queued = Session.outbox.pending.filter(op => op.kind === "storeOpen")
            compare(queued.length, 1)
            compare(queued[0].isOpen, false)

            // Sent once the server answers: the store map is read again and the switch follows it.
            verify(TestSystem.mock("online"))
            Session.outbox.syncNow()
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            tryCompare(Session, "offline", false, 5000)
            tryVerify(() => Session.store.isOpen === false, 5000)
            compare(shell.pendingOpen, null)
            compare(toggle.checked, false)
            tryCompare(test.find(shell, "openText"), "text", "Closed", 5000)
        }

        // A close whose first try the store made is refused after server errors; another PC opens the
        // store; tried again, the store answers from its record of that try and the look finds the store
        // open: the close is set aside, and the switch shows the store open, as it is, beside that row.
        function test_setAsideSwitchShowsTheStore() {
            test.setStore({ openState: null, isOpen: true })
            test.signAs("owner", [])
            const shell = test.makeShell()
            const toggle = test.find(shell, "openSwitch")
            compare(toggle.checked, true)
            verify(TestSystem.mock("late", { path: "/api/store/open", method: "PATCH", status: 504,
                                             raw: "<html>Gateway time-out</html>" }))
            verify(TestSystem.mock("fail", { path: "/api/store/open", method: "PATCH", status: 503, count: 7 }))
            mouseClick(toggle)
            compare(toggle.checked, false)
            const refusedOnce = () => {
                if (!Session.outbox.syncing)
                    Session.outbox.syncNow()
                return Session.outbox.pendingCount === 0
            }
            tryVerify(refusedOnce, 20000)
            compare(Session.outbox.failedCount, 1)
            const id = Session.outbox.failed[0].id
            // The store is closed (the first try was made), and the switch says so.
            test.setStore({})
            compare(Session.store.isOpen, false)
            compare(toggle.checked, false)

            verify(TestSystem.mock("store", { isOpen: true }))
            Session.outbox.retry(id)
            tryVerify(refusedOnce, 20000)
            compare(Session.outbox.failedCount, 1)
            compare(Session.outbox.failed[0].judged, true)
            compare(shell.pendingOpen, null)
            tryVerify(() => Session.store.isOpen === true, 5000)
            compare(toggle.checked, true)
            Session.outbox.discard(id)
        }

        function test_folding() {
            test.setStore({ openState: { open: true }, isOpen: true })
            test.signAs("owner", [])
            const shell = test.makeShell()
            const bar = test.find(shell, "sidebar")
            compare(bar.width, 240)
            // Laid out for the window's height first: the fold button's place follows it.
            waitForRendering(bar)
            for (const name of ["storeName", "openStateCard", "navLabel", "linksCaption", "avatar", "userName"])
                verify(test.shows(bar, name), name)
            const fold = test.find(bar, "nav-fold")
            compare(fold.text, "Hide labels")
            mouseClick(fold)
            compare(Prefs.sidebarCompact, true)
            compare(shell.compact, true)
            verify(bar.width > 64, "the width moves, it does not jump")
            tryCompare(bar, "width", 64, 1000)
            for (const name of ["storeName", "openStateCard", "navLabel", "linksCaption", "avatar", "userName",
                                "userRole", "externalMark", "badgePill"])
                compare(test.shows(bar, name), false, name)
            verify(test.shows(bar, "openStateStrip"))
            verify(test.shows(bar, "linksLine"))
            compare(fold.text, "Show labels")
            compare(test.find(bar, "logoutButton").tip, "Karim Benali · Log out")

            // A new shell starts folded (the setting outliving the program is a test of the preferences).
            const again = test.makeShell()
            compare(test.find(again, "sidebar").width, 64)
            mouseClick(test.find(test.find(again, "sidebar"), "nav-fold"))
            compare(Prefs.sidebarCompact, false)
        }

        function test_foldIcon_data() {
            return [
                { tag: "unfolded, left to right", lang: "en", compact: false, icon: "panel-left-close" },
                { tag: "folded, left to right", lang: "en", compact: true, icon: "panel-left-open" },
                { tag: "unfolded, Arabic", lang: "ar", compact: false, icon: "panel-left-open" },
                { tag: "folded, Arabic", lang: "ar", compact: true, icon: "panel-left-close" }
            ]
        }

        function test_foldIcon(data) {
            I18n.setLang(data.lang)
            Prefs.sidebarCompact = data.compact
            test.signAs("owner", [])
            const shell = test.makeShell()
            compare(test.find(shell, "nav-fold").iconName, data.icon)
        }

        function test_entriesPerAccount_data() {
            const all = ["orders", "pos", "kitchen", "display", "reports", "stock", "staff", "menu", "website",
                         "dashboard", "fold", "settings"]
            return [
                { tag: "owner", role: "owner", permissions: [], entries: all },
                { tag: "cashier", role: "cashier", permissions: [],
                  entries: ["orders", "pos", "kitchen", "display", "website", "fold", "settings"] },
                { tag: "kitchen and dish availability", role: "custom", permissions: ["kitchen", "menu.availability"],
                  entries: ["kitchen", "display", "menu", "website", "fold", "settings"] },
                { tag: "neither orders nor kitchen", role: "custom", permissions: ["pos", "reports"],
                  entries: ["pos", "reports", "website", "fold", "settings"] }
            ]
        }

        function test_entriesPerAccount(data) {
            test.setStore({ publicUrl: "https://petit-tlemcen.example/" })
            test.signAs(data.role, data.permissions)
            const shell = test.makeShell()
            const names = ["orders", "pos", "kitchen", "display", "reports", "stock", "staff", "menu", "website",
                           "dashboard", "fold", "settings"]
            compare(names.filter(name => test.shows(shell, "nav-" + name)), data.entries)
            compare(test.shows(shell, "linksCaption"), true)
        }

        // The account's pages change round after round (its permissions changed on another PC) while
        // the sidebar folds and unfolds and the window changes height, the event loop running
        // between the two: each page's entry is the same item throughout, shown while the account
        // may open its page, in the sidebar's order.
        function test_entriesFollowPermissions() {
            const every = ["orders", "pos", "kitchen", "reports", "stock.view", "menu.availability"]
            test.signAs("custom", every)
            const shell = test.makeShell()
            const names = ["orders", "pos", "kitchen", "reports", "stock", "menu"]
            const first = names.map(name => findChild(shell, "nav-" + name))
            verify(first.every(entry => entry !== null))
            const sets = [["orders", "reports"], ["pos", "kitchen", "stock.view"], [], every, ["menu.availability"]]
            for (let round = 0; round < 60; ++round) {
                const set = sets[round % sets.length]
                // From the event loop, as the account's check answers.
                Qt.callLater(() => { fakeSession.permissions = set })
                wait(0)
                Prefs.sidebarCompact = round % 2 === 0
                host.height = round % 3 === 0 ? 600 : 900
            }
            Qt.callLater(() => { fakeSession.permissions = ["kitchen", "reports", "menu.availability"] })
            tryCompare(Access, "managePages", ["reports", "menu"])
            Prefs.sidebarCompact = false
            host.height = 900
            for (let i = 0; i < names.length; ++i)
                verify(findChild(shell, "nav-" + names[i]) === first[i], names[i] + "'s entry was made again")
            compare(names.filter(name => test.shows(shell, "nav-" + name)), ["kitchen", "reports", "menu"])
            const shown = ["kitchen", "reports", "menu"].map(name => test.find(shell, "nav-" + name))
            verify(shown[0].y < shown[1].y && shown[1].y < shown[2].y)
        }

        function test_linksCaptionWithNoLinks() {
            test.setStore({ publicUrl: "" })
            test.signAs("cashier", [])
            const shell = test.makeShell()
            verify(test.shows(shell, "linksCaption"))
            compare(test.shows(shell, "nav-website"), false)
            compare(test.shows(shell, "nav-dashboard"), false)
            Prefs.sidebarCompact = true
            verify(test.shows(shell, "linksLine"))
        }

        // Only a web address goes to the browser.
        function test_websiteRule_data() {
            return [
                { tag: "https", url: "https://petit-tlemcen.example/", opened: "https://petit-tlemcen.example/" },
                { tag: "http, upper case", url: "HTTP://petit-tlemcen.example/x", opened: "http://petit-tlemcen.example/x" },
                { tag: "file", url: "file:///etc/passwd", opened: "" },
                { tag: "no scheme", url: "petit-tlemcen.example", opened: "" },
                { tag: "javascript", url: "javascript:alert(1)", opened: "" },
                { tag: "http in the middle", url: "x-http://petit-tlemcen.example", opened: "" }
            ]
        }

        function test_websiteRule(data) {
            test.setStore({ publicUrl: data.url })
            test.signAs("owner", [])
            const shell = test.makeShell()
            TestSystem.clearLinks()
            mouseClick(test.find(shell, "nav-website"))
            compare(TestSystem.openedLinks(), data.opened === "" ? [] : [data.opened])
        }

        // The entry of the page on show stays in view however low the window, with the offline box
        // and its waiting changes at the foot; that box keeps to one line where the entries need
        // the room, and shows its hint where they all fit.
        function test_currentEntryInView_data() {
            const rows = []
            for (const size of [{ name: "900x596", w: 900, h: 560 }, { name: "1200x716", w: 1200, h: 680 }]) {
                for (const lang of ["ar", "en", "fr"])
                    rows.push({ tag: size.name + " " + lang, width: size.w, height: size.h, lang: lang, hint: false })
            }
            rows.push({ tag: "1920x1080 en", width: 1920, height: 1044, lang: "en", hint: true })
            return rows
        }

        function test_currentEntryInView(data) {
            I18n.setLang(data.lang)
            test.signAs("owner", [])
            verify(TestSystem.mock("offline"))
            Session.refreshStore()
            tryCompare(Session, "offline", true, 5000)
            for (const dish of ["m-01", "m-02", "m-03"])
                verify(Session.outbox.add("menuToggle", "PATCH", "/api/store/menu/" + dish + "/toggle",
                                          { available: true }) !== "")
            const frame = createTemporaryObject(framedShell, host, { width: data.width, height: data.height })
            const shell = frame.shell
            const sidebar = test.find(shell, "sidebar")
            const entries = test.find(shell, "sidebarEntries")
            const within = (item, outer) => {
                for (let at = item.parent; at; at = at.parent) {
                    if (at === outer)
                        return true
                }
                return false
            }
            const inView = entry => {
                const inside = within(entry, entries) ? entries : sidebar
                const y = entry.mapToItem(inside, 0, 0).y
                return y >= -0.5 && y + entry.height <= inside.height + 0.5
            }
            try {
                tryVerify(() => test.shows(shell, "syncStateBox"), 5000)
                for (const page of shell.pages.filter(name => name !== "kitchen").concat(["orders"])) {
                    shell.go(page)
                    const entry = test.find(shell, "nav-" + page)
                    verify(entry, page)
                    tryVerify(() => inView(entry), 2000, page + " in view")
                }
                // The hint takes its lines only where every entry still fits above it.
                if (test.shows(shell, "syncHint"))
                    verify(entries.contentHeight <= entries.height + 0.5, "the hint takes the room of an entry")
                if (data.hint)
                    verify(test.shows(shell, "syncHint"))
            } finally {
                verify(TestSystem.mock("online"))
                Session.outbox.syncNow()
                tryCompare(Session.outbox, "pendingCount", 0, 15000)
                Session.refreshStore()
                tryCompare(Session, "offline", false, 5000)
            }
        }

        // The sidebar settles at once whatever its texts: a state text that wraps, the offline box,
        // a change of language or of the window's size make no layout run after itself.
        function test_settlesWithoutLoops_data() {
            return [
                { tag: "open", state: { open: true, closesAt: "2026-03-02T21:00:00Z" }, offline: false },
                { tag: "closed until 11:30", state: { open: false, reason: "schedule", nextOpen: "2026-03-03T10:30:00.000Z" },
                  offline: false },
                { tag: "closed until 11:30, offline", state: { open: false, reason: "schedule",
                                                               nextOpen: "2026-03-03T10:30:00.000Z" }, offline: true }
            ]
        }

        function test_settlesWithoutLoops(data) {
            failOnWarning(/Polish loop|Binding loop/)
            test.setStore({ openState: data.state })
            test.signAs("owner", [])
            if (data.offline) {
                verify(TestSystem.mock("offline"))
                Session.refreshStore()
                tryCompare(Session, "offline", true, 5000)
                verify(Session.outbox.add("menuToggle", "PATCH", "/api/store/menu/m-01/toggle", { available: true }) !== "")
            }
            try {
                const frame = createTemporaryObject(framedShell, host, { width: 1200, height: 680 })
                const shell = frame.shell
                waitForRendering(shell)
                // The state arrives while the sidebar shows, and the sidebar unfolds.
                test.setStore({ openState: null })
                waitForRendering(shell)
                test.setStore({ openState: data.state })
                waitForRendering(shell)
                Prefs.sidebarCompact = true
                waitForRendering(shell)
                Prefs.sidebarCompact = false
                wait(300)
                for (const size of [{ w: 900, h: 560 }, { w: 1200, h: 680 }, { w: 1920, h: 1044 }]) {
                    frame.width = size.w
                    frame.height = size.h
                    for (const lang of ["ar", "en", "fr"]) {
                        I18n.setLang(lang)
                        for (const page of ["orders", "staff", "settings"]) {
                            shell.go(page)
                            waitForRendering(shell)
                        }
                    }
                }
                I18n.setLang("en")
                waitForRendering(shell)
            } finally {
                if (data.offline) {
                    verify(TestSystem.mock("online"))
                    Session.outbox.syncNow()
                    tryCompare(Session.outbox, "pendingCount", 0, 15000)
                    Session.refreshStore()
                    tryCompare(Session, "offline", false, 5000)
                }
                test.setStore({ openState: null })
            }
        }

        // Open and closed (the stored state wins over the server's clock): closed, the state's text
        // takes a second line and the last entries go below the list's lower edge at this height.
        // They stay within reach: the list shows its scroll bar and a person scrolls them into view.
        function test_dashboardLink_data() {
            return [
                { tag: "open", state: { open: true, closesAt: "2026-03-02T22:30:00Z" } },
                { tag: "closed by the hours",
                  state: { open: false, reason: "schedule", nextOpen: "2026-03-03T09:00:00Z" } }
            ]
        }

        function test_dashboardLink(data) {
            test.setStore({ openState: data.state })
            test.signAs("owner", [])
            const shell = test.makeShell()
            const list = test.find(shell, "sidebarEntries")
            const entry = test.find(shell, "nav-dashboard")
            const shownWhole = () => {
                const top = entry.mapToItem(list, 0, 0).y
                return top >= 0 && top + entry.height <= list.height
            }
            if (!shownWhole()) {
                verify(test.shows(shell, "sidebarScrollBar"), "the entry is cut and the list has no scroll bar")
                mouseWheel(list, list.width / 2, list.height / 2, 0, -360)
                tryVerify(shownWhole, 3000)
            }
            TestSystem.clearLinks()
            mouseClick(entry)
            compare(TestSystem.openedLinks(), [TestSystem.serverUrl() + "/dashboard.html"])
            test.setStore({ openState: null })
        }

        function test_storeHeader() {
            test.setStore({ name: "<b>Chez</b> Nous", slug: "chez-nous" })
            test.signAs("owner", [])
            const shell = test.makeShell()
            const name = test.find(shell, "storeName")
            compare(name.text, "<b>Chez</b> Nous")
            compare(name.textFormat, Text.PlainText)
            compare(test.find(shell, "storeCode").text, "chez-nous")
            test.setStore({ name: "", slug: null })
            compare(name.text, "Zanvo")
            compare(test.shows(shell, "storeCode"), false)
            test.setStore({ name: "Le Petit Tlemcen", slug: "petit-tlemcen" })
        }

        // Just signed in on a PC that keeps no copy of the store map, the map not read yet: the
        // sidebar names no store rather than showing the stand-in, and names the store once the map
        // comes. Signed in again, the copy kept of the map names it at once.
        function test_storeNameWaitsForTheStoreMap() {
            Session.logout()
            tryCompare(Session, "state", Session.LoggedOut, 5000)
            verify(TestSystem.forgetCache())
            verify(TestSystem.mock("late", { path: "/api/store", method: "GET", hold: "storeMap" }))
            test.signInOwner()
            test.signAs("owner", [])
            const shell = test.makeShell()
            const name = test.find(shell, "storeName")
            compare(Object.keys(Session.store).length, 0)
            compare(name.text, "")
            verify(TestSystem.mock("release", { hold: "storeMap" }))
            tryCompare(name, "text", "Le Petit Tlemcen", 10000)

            Session.logout()
            tryCompare(Session, "state", Session.LoggedOut, 5000)
            compare(name.text, "")
            verify(TestSystem.mock("late", { path: "/api/store", method: "GET", hold: "storeMap" }))
            test.signInOwner()
            compare(name.text, "Le Petit Tlemcen")
            verify(TestSystem.mock("release", { hold: "storeMap" }))
        }

        function test_logo_data() {
            return [
                { tag: "none", logo: null, shown: false },
                { tag: "served by the store", logo: "served", shown: true },
                { tag: "broken", logo: "/uploads/missing-logo.png", shown: false }
            ]
        }

        function test_logo(data) {
            const served = TestSystem.serverState().store.logoUrl
            test.setStore({ logoUrl: data.logo === "served" ? served : data.logo })
            test.signAs("owner", [])
            const shell = test.makeShell()
            if (data.shown) {
                tryVerify(() => test.shows(shell, "storeLogo"), 5000)
                compare(test.shows(shell, "logoMark"), false)
            } else {
                wait(200)
                compare(test.shows(shell, "storeLogo"), false)
                verify(test.shows(shell, "logoMark"))
            }
            test.setStore({ logoUrl: served })
        }

        function test_avatar_data() {
            return [
                { tag: "own name", name: "amina", ownerName: "Karim Benali", letter: "A", shown: "amina", role: "Cashier" },
                { tag: "the store owner's name", name: "", ownerName: "karim", letter: "K", shown: "karim", role: "Cashier" },
                { tag: "the role", name: "", ownerName: "", letter: "C", shown: "Cashier", role: "Cashier" },
                { tag: "markup", name: "<i>x</i>", ownerName: "", letter: "<", shown: "<i>x</i>", role: "Cashier" }
            ]
        }

        function test_avatar(data) {
            const seed = TestSystem.serverState()
            const amina = seed.staff.find(account => account.username === "amina")
            amina.name = data.name
            // An account of the cashier preset, which the store calls "cashier".
            amina.role = "cashier"
            amina.permissions = Access.presets.cashier.slice()
            verify(TestSystem.mock("reset", { seed: seed }))
            Session.logout()
            Session.loginStaff("petit-tlemcen", "amina", "caisse123")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            test.setStore({ ownerName: data.ownerName })
            // The sign-in's own read of the store may land after the one asked for here.
            tryVerify(() => (Session.store.ownerName || "") === data.ownerName, 10000)
            test.signAs("cashier", [])
            const shell = test.makeShell()
            compare(test.find(shell, "avatarLetter").text, data.letter)
            const name = test.find(shell, "userName")
            compare(name.text, data.shown)
            compare(name.textFormat, Text.PlainText)
            compare(test.find(shell, "userRole").text, data.role)
            Session.logout()
            verify(TestSystem.mock("reset"))
            test.signInOwner()
        }

        // The rows of the entry list that its top or its foot cuts, by name.
        function halfRows(shell) {
            const entries = test.find(shell, "sidebarEntries")
            const column = entries.contentItem.children[0]
            const top = entries.contentY
            const bottom = entries.contentY + entries.height
            const cut = []
            for (let i = 0; i < column.children.length; ++i) {
                const row = column.children[i]
                if (!row.visible || row.height <= 0)
                    continue
                const name = row.objectName || row.text
                if (row.y < top - 0.5 && row.y + row.height > top + 0.5)
                    cut.push(name + " under the head")
                if (row.y < bottom - 0.5 && row.y + row.height > bottom + 0.5)
                    cut.push(name + " under the foot (" + Math.round(bottom - row.y) + " px shown)")
            }
            return cut
        }

        function wholeInList(shell, name) {
            const entries = test.find(shell, "sidebarEntries")
            const entry = test.find(shell, name)
            if (!entry)
                return false
            const y = entry.mapToItem(entries, 0, 0).y
            return y >= -0.5 && y + entry.height <= entries.height + 0.5
        }

        // On every page, in every language, online and with the offline box at the foot, the
        // list shows whole rows: none half under the store's header or the section above it, none
        // half under the sync status.
        function test_noRowHalfHidden_data() {
            const rows = []
            for (const size of [{ name: "900x596", w: 900, h: 560 }, { name: "1200x716", w: 1200, h: 680 }]) {
                for (const lang of ["ar", "en", "fr"]) {
                    for (const offline of [false, true])
                        rows.push({ tag: size.name + " " + lang + (offline ? " offline" : ""), w: size.w, h: size.h,
                                    lang: lang, offline: offline })
                }
            }
            return rows
        }

        function test_noRowHalfHidden(data) {
            I18n.setLang(data.lang)
            test.setStore({ publicUrl: "https://petit-tlemcen.example/",
                            openState: { open: false, reason: "schedule", nextOpen: "2026-03-03T10:30:00.000Z" } })
            test.signAs("owner", [])
            if (data.offline) {
                verify(TestSystem.mock("offline"))
                Session.refreshStore()
                tryCompare(Session, "offline", true, 5000)
                verify(Session.outbox.add("menuToggle", "PATCH", "/api/store/menu/m-01/toggle", { available: true }) !== "")
            }
            try {
                const frame = createTemporaryObject(framedShell, host, { width: data.w, height: data.h })
                const shell = frame.shell
                const entries = test.find(shell, "sidebarEntries")
                const fold = test.find(shell, "nav-fold")
                if (data.offline)
                    tryVerify(() => test.shows(shell, "syncStateBox"), 5000)
                for (const page of shell.pages.filter(name => name !== "kitchen").concat(["orders"])) {
                    shell.go(page)
                    if (page !== "settings")
                        tryVerify(() => test.wholeInList(shell, "nav-" + page), 2000, page + " in view")
                    waitForRendering(shell)
                    tryVerify(() => test.halfRows(shell).length === 0, 2000,
                              page + ": " + test.halfRows(shell).join(", "))
                    // The list ends above what stands at the sidebar's foot.
                    const foot = entries.mapToItem(shell, 0, entries.height).y
                    const sync = test.find(shell, "syncStatus")
                    const next = sync ? sync : fold
                    verify(foot <= next.mapToItem(shell, 0, 0).y + 0.5, "the list runs under " + next.objectName)
                }
                // Scrolled by hand, the list comes to rest on whole rows too.
                shell.go("orders")
                if (entries.contentHeight > entries.height + 1) {
                    mouseWheel(entries, entries.width / 2, entries.height / 2, 0, -50)
                    tryVerify(() => !entries.moving, 3000)
                    tryVerify(() => test.halfRows(shell).length === 0, 2000, test.halfRows(shell).join(", "))
                }
            } finally {
                if (data.offline) {
                    verify(TestSystem.mock("online"))
                    Session.outbox.syncNow()
                    tryCompare(Session.outbox, "pendingCount", 0, 15000)
                    Session.refreshStore()
                    tryCompare(Session, "offline", false, 5000)
                }
                test.setStore({ openState: null })
            }
        }

        // The owner's every page in the list without scrolling in both usual windows and every
        // language, with the queue's state at the foot at its largest (offline, changes waiting,
        // changes refused); and no entry, nor the fold and settings entries, moves as that state
        // comes: the list's layout follows the window, not the queue.
        // With a change waiting for permission beside them, the state box says that too, on as many
        // lines as its language needs.
        function test_everyPageWithTheQueueAtItsLargest_data() {
            const rows = []
            for (const size of [{ name: "900x596", w: 900, h: 560 }, { name: "1200x716", w: 1200, h: 680 }]) {
                for (const lang of ["ar", "en", "fr"]) {
                    for (const parked of [false, true])
                        rows.push({ tag: size.name + " " + lang + (parked ? " waiting for permission" : ""), w: size.w,
                                    h: size.h, lang: lang, parked: parked })
                }
            }
            return rows
        }

        function test_everyPageWithTheQueueAtItsLargest(data) {
            I18n.setLang(data.lang)
            test.setStore({ publicUrl: "https://petit-tlemcen.example/",
                            openState: { open: false, reason: "schedule", nextOpen: "2026-03-03T10:30:00.000Z" } })
            test.signAs("owner", [])
            const box = Session.outbox
            const frame = createTemporaryObject(framedShell, host, { width: data.w, height: data.h })
            const shell = frame.shell
            const names = shell.servicePages.concat(["display"], shell.managePages, ["fold", "settings"]).map(n => "nav-" + n)
            const places = () => names.map(name => {
                const entry = test.find(shell, name)
                return name + " " + (entry ? Math.round(entry.mapToItem(shell, 0, 0).y) : "none")
            })
            waitForRendering(shell)
            const before = places()
            try {
                for (const dish of ["m-06", "m-07"]) {
                    verify(TestSystem.mock("fail", { path: "/api/store/menu/" + dish + "/toggle", status: 404,
                                                     message: "Menu item not found" }))
                    box.add("menuToggle", "PATCH", "/api/store/menu/" + dish + "/toggle", { available: false })
                }
                tryCompare(box, "failedCount", 2, 5000)
                if (data.parked) {
                    verify(TestSystem.mock("fail", { path: "/api/store/menu/m-08/toggle", status: 403,
                                                     message: "You do not have permission to do this" }))
                    box.add("menuToggle", "PATCH", "/api/store/menu/m-08/toggle", { available: false })
                    tryCompare(box, "parkedCount", 1, 5000)
                }
                verify(TestSystem.mock("offline"))
                Session.refreshStore()
                tryCompare(Session, "offline", true, 5000)
                for (const dish of ["m-01", "m-02", "m-03"])
                    box.add("menuToggle", "PATCH", "/api/store/menu/" + dish + "/toggle", { available: false })
                tryVerify(() => test.shows(shell, "syncStateBox") && test.shows(shell, "syncProblemsButton"), 5000)
                waitForRendering(shell)
                compare(places(), before)
                const hidden = names.slice(0, -2).filter(name => !test.wholeInList(shell, name))
                compare(hidden, [], "out of view: " + hidden.join(", "))
            } finally {
                verify(TestSystem.mock("online"))
                verify(TestSystem.mock("fail", { clear: true }))
                for (const id of box.failed.map(op => op.id))
                    box.discard(id)
                for (const id of box.pending.filter(op => op.parked === true).map(op => op.id))
                    box.discard(id)
                box.syncNow()
                tryCompare(box, "pendingCount", 0, 15000)
                Session.refreshStore()
                tryCompare(Session, "offline", false, 5000)
                test.setStore({ openState: null })
            }
        }

        // No entry moves as the store opens or closes, or as a read of the store map comes without
        // its open state: the online-orders state keeps one room whatever it says, also in the
        // windows whose height lies near the point where the entries stand closer.
        function test_entriesStillAsTheStoreOpens_data() {
            const rows = []
            for (const size of [{ name: "900x596", w: 900, h: 560 }, { name: "1200x716", w: 1200, h: 680 },
                                { name: "1200x737", w: 1200, h: 701 }, { name: "1200x751", w: 1200, h: 715 }]) {
                for (const lang of ["ar", "en", "fr"]) {
                    for (const compact of [false, true])
                        rows.push({ tag: size.name + " " + lang + (compact ? " folded" : ""), w: size.w, h: size.h,
                                    lang: lang, compact: compact })
                }
            }
            return rows
        }

        function test_entriesStillAsTheStoreOpens(data) {
            I18n.setLang(data.lang)
            Prefs.sidebarCompact = data.compact
            const open = { open: true, closesAt: "2026-03-02T22:30:00Z" }
            test.setStore({ publicUrl: "https://petit-tlemcen.example/", openState: open, isOpen: true })
            test.signAs("owner", [])
            try {
                const frame = createTemporaryObject(framedShell, host, { width: data.w, height: data.h })
                const shell = frame.shell
                const names = shell.servicePages.concat(["display"], shell.managePages, ["website", "dashboard", "fold",
                                                                                             "settings"]).map(n => "nav-" + n)
                const places = () => names.map(name => {
                    const entry = test.find(shell, name)
                    return name + " " + (entry ? Math.round(entry.mapToItem(shell, 0, 0).y) : "none")
                })
                waitForRendering(shell)
                const before = places()
                const states = [
                    ["closed by the hours", { open: false, reason: "schedule", nextOpen: "2026-03-03T10:30:00.000Z" }, false],
                    ["closed", { open: false }, false],
                    ["a read without the state", {}, false],
                    ["open again", open, true]
                ]
                for (const [what, state, isOpen] of states) {
                    test.setStore({ openState: state, isOpen: isOpen })
                    waitForRendering(shell)
                    compare(places(), before, what)
                    // Once the sidebar has taken its layout again, too.
                    wait(0)
                    waitForRendering(shell)
                    compare(places(), before, what + ", laid out again")
                }
            } finally {
                test.setStore({ openState: null, isOpen: null, publicUrl: null })
                Prefs.sidebarCompact = false
            }
        }

        // An account with few pages keeps the signed-in user's row where its entries fit the
        // closer layout: the lowest layout that drops it is only for a list that would not fit
        // otherwise; the owner's many entries need it in the smallest window.
        function test_userRowWhereItFits_data() {
            const rows = []
            for (const lang of ["ar", "en", "fr"]) {
                rows.push({ tag: "cashier " + lang, lang: lang, role: "cashier", permissions: [], userRow: true })
                rows.push({ tag: "owner " + lang, lang: lang, role: "owner", permissions: [], userRow: false })
            }
            return rows
        }

        function test_userRowWhereItFits(data) {
            I18n.setLang(data.lang)
            test.setStore({ publicUrl: "https://petit-tlemcen.example/",
                            openState: { open: false, reason: "schedule", nextOpen: "2026-03-03T10:30:00.000Z" } })
            test.signAs(data.role, data.permissions)
            try {
                const frame = createTemporaryObject(framedShell, host, { width: 900, height: 560 })
                const shell = frame.shell
                waitForRendering(shell)
                wait(0)
                waitForRendering(shell)
                // The cashier's few entries, the website among them, fit the closer layout a
                // little higher than the smallest window's sidebar: there the user's row stays.
                if (data.userRow) {
                    const sidebar = test.find(shell, "sidebar")
                    verify(sidebar.tightNeed > 560 - 60, "the closer layout fits far lower than the smallest window")
                    frame.height = Math.ceil(sidebar.tightNeed)
                    waitForRendering(shell)
                    wait(0)
                    waitForRendering(shell)
                }
                compare(test.shows(shell, "userName"), data.userRow)
                compare(test.shows(shell, "logoutButton") || test.shows(shell, "logoutButtonBeside"), true)
                const pages = shell.servicePages.concat(shell.managePages).map(n => "nav-" + n)
                compare(pages.filter(name => !test.wholeInList(shell, name)), [])
            } finally {
                test.setStore({ openState: null, publicUrl: null })
            }
        }

        // A new size of the window shows the entry of the page on show again, on whole rows, even
        // after the user scrolled the list away from it; where every entry fits, from the top.
        function test_resizeShowsTheCurrentEntry() {
            test.setStore({ publicUrl: "https://petit-tlemcen.example/" })
            test.signAs("owner", [])
            // Lower than the smallest window, whose sidebar now holds every page's entry.
            const frame = createTemporaryObject(framedShell, host, { width: 900, height: 420 })
            const shell = frame.shell
            const entries = test.find(shell, "sidebarEntries")
            shell.go("menu")
            tryVerify(() => test.wholeInList(shell, "nav-menu"), 2000)
            verify(entries.contentY > 0, "the list does not scroll at this size")
            // Away from the entry, by hand.
            for (let turn = 0; turn < 20 && entries.contentY > 0; ++turn) {
                mouseWheel(entries, entries.width / 2, entries.height / 2, 0, 120)
                tryVerify(() => !entries.moving, 3000)
            }
            compare(entries.contentY, 0)
            verify(!test.wholeInList(shell, "nav-menu"))

            frame.height = 600
            tryVerify(() => test.wholeInList(shell, "nav-menu"), 2000, "the entry of the page on show stays hidden")
            waitForRendering(shell)
            compare(test.halfRows(shell), [])

            frame.height = 1000
            tryCompare(entries, "contentY", 0, 2000)
            waitForRendering(shell)
            compare(test.halfRows(shell), [])
            verify(entries.contentHeight <= entries.height + 0.5)
        }

        // A change the disk could not take: the sidebar says so, and why, in each language, beside
        // what it says of the queue, until the file is written (with ZANVO_SHOT_DIR set, saved at
        // 900 x 596, unfolded and folded).
        function test_unsavedChanges_data() {
            return [
                { tag: "ar", lang: "ar", text: "تعذّر حفظ التغييرات على هذا الحاسوب: القرص ممتلئ",
                  state: "غير متصل · تغيير واحد في انتظار الإرسال" },
                { tag: "en", lang: "en", text: "Changes could not be saved on this computer: the disk is full",
                  state: "Offline · 1 waiting to send" },
                { tag: "fr", lang: "fr",
                  text: "Les changements n'ont pas pu être enregistrés sur cet ordinateur : le disque est plein",
                  state: "Hors ligne · 1 en attente d'envoi" }
            ]
        }

        function test_unsavedChanges(data) {
            I18n.setLang(data.lang)
            const box = Session.outbox
            const f = createTemporaryObject(framedShell, host, { width: 900, height: 596 })
            const sidebar = test.find(f, "sidebar")
            verify(TestSystem.mock("offline"))
            Session.refreshStore()
            tryCompare(Session, "offline", true, 5000)
            compare(test.find(sidebar, "syncUnsaved"), null)
            verify(TestSystem.setDiskFull(true))
            box.add("menuToggle", "PATCH", "/api/store/menu/m-01/toggle", { available: false })
            compare(box.saveProblem, Outbox.DiskFull)
            const warning = test.find(sidebar, "syncUnsavedText")
            verify(warning, "the sidebar shows no warning")
            compare(TestSystem.plain(warning.text), data.text)
            verify(!warning.truncated)
            // What it said of the queue stays.
            compare(TestSystem.plain(test.find(sidebar, "syncStateText").text), data.state)
            waitForRendering(f)
            const shot = TestSystem.shotPath("probe") !== ""
            // Taken while the disk is full, written while it is not (no event is handled between).
            const save = name => {
                const image = grabImage(f)
                verify(TestSystem.setDiskFull(false))
                image.save(TestSystem.shotPath(name))
                verify(TestSystem.setDiskFull(true))
            }
            if (shot)
                save("sidebar-unsaved-900x596-" + data.lang)
            // Folded: the warning's icon, its sentence as the tooltip.
            Prefs.sidebarCompact = true
            tryVerify(() => test.find(sidebar, "syncUnsavedText") === null, 3000)
            verify(test.find(sidebar, "syncUnsavedIcon"))
            wait(300)
            if (shot)
                save("sidebar-unsaved-folded-900x596-" + data.lang)
            Prefs.sidebarCompact = false

            // Room again: the file takes the change, with no further change made, and the warning goes.
            verify(TestSystem.setDiskFull(false))
            tryCompare(box, "saveProblem", Outbox.Saved, 15000)
            compare(test.find(sidebar, "syncUnsaved"), null)
            compare(box.pendingCount, 1)
            verify(TestSystem.mock("online"))
            box.syncNow()
            tryCompare(box, "pendingCount", 0, 15000)
            tryCompare(Session, "offline", false, 5000)
            I18n.setLang("en")
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves the shell in both languages and schemes.
        function test_screenshots() {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            const box = Session.outbox
            const shot = (item, name) => grabImage(item).save(TestSystem.shotPath(name))
            const frame = (w, h) => {
                const made = createTemporaryObject(framedShell, host, { width: w, height: h })
                wait(300)
                return made
            }
            host.width = 1366
            host.height = 728
            for (const lang of ["en", "ar", "fr"]) {
                for (const mode of ["light", "dark"]) {
                    I18n.setLang(lang)
                    Theme.mode = mode
                    const suffix = lang + "-" + mode
                    test.setStore({ openState: { open: true, closesAt: "2026-03-02T21:00:00Z" }, isOpen: true,
                                    publicUrl: "https://petit-tlemcen.example/" })
                    test.signAs("owner", [])
                    let f = frame(1366, 728)
                    shot(f, "shell-owner-large-" + suffix)
                    f.destroy()
                    // The window's two usual sizes, on a page low in the list.
                    for (const size of [{ w: 1200, h: 680 }, { w: 900, h: 560 }]) {
                        f = frame(size.w, size.h)
                        f.shell.go("menu")
                        wait(300)
                        shot(f, "shell-owner-menu-" + size.w + "-" + suffix)
                        f.destroy()
                    }
                    f = frame(900, 556)
                    shot(f, "shell-owner-small-" + suffix)
                    Prefs.sidebarCompact = true
                    wait(300)
                    shot(f, "shell-owner-folded-" + suffix)
                    Prefs.sidebarCompact = false
                    f.destroy()
                    test.signAs("cashier", [])
                    f = frame(900, 556)
                    shot(f, "shell-cashier-" + suffix)
                    f.destroy()
                    test.signAs("custom", ["kitchen", "menu.availability"])
                    f = frame(900, 556)
                    shot(f, "shell-kitchen-menu-" + suffix)
                    f.destroy()

                    test.signAs("owner", [])
                    const states = [
                        ["open", { open: true, closesAt: "2026-03-02T21:00:00Z" }],
                        ["schedule", { open: false, reason: "schedule", nextOpen: "2026-03-03T10:30:00Z" }],
                        ["closed", { open: false, reason: "manual" }]
                    ]
                    for (const [name, state] of states) {
                        test.setStore({ openState: state, isOpen: state.open })
                        f = frame(900, 556)
                        shot(test.find(f, "sidebar"), "sidebar-" + name + "-" + suffix)
                        Prefs.sidebarCompact = true
                        wait(300)
                        shot(test.find(f, "sidebar"), "sidebar-" + name + "-folded-" + suffix)
                        Prefs.sidebarCompact = false
                        f.destroy()
                    }
                    test.setStore({ openState: null, isOpen: true })

                    // The offline queue: waiting, catching up, refused, and the dialog.
                    f = frame(900, 556)
                    verify(TestSystem.mock("offline"))
                    Session.refreshStore()
                    tryCompare(Session, "offline", true, 5000)
                    for (const dish of ["m-01", "m-02", "m-03", "m-04", "m-05"])
                        box.add("menuToggle", "PATCH", "/api/store/menu/" + dish + "/toggle", { available: false })
                    wait(200)
                    shot(f, "shell-offline-waiting-" + suffix)
                    verify(TestSystem.mock("delay", { path: "/api/store/menu/m-03/toggle", ms: 3000 }))
                    verify(TestSystem.mock("online"))
                    box.syncNow()
                    tryCompare(box, "sentThisRun", 2, 5000)
                    tryCompare(Session, "offline", false, 5000)
                    wait(300)
                    shot(f, "shell-catching-up-" + suffix)
                    tryCompare(box, "pendingCount", 0, 15000)
                    for (const dish of ["m-06", "m-07"]) {
                        verify(TestSystem.mock("fail", { path: "/api/store/menu/" + dish + "/toggle", status: 404,
                                                         message: "Menu item not found" }))
                        box.add("menuToggle", "PATCH", "/api/store/menu/" + dish + "/toggle", { available: false })
                    }
                    tryCompare(box, "failedCount", 2, 5000)
                    wait(200)
                    shot(f, "shell-refused-" + suffix)
                    Prefs.sidebarCompact = true
                    wait(300)
                    shot(f, "shell-refused-folded-" + suffix)
                    Prefs.sidebarCompact = false
                    f.destroy()
                    f = frame(1366, 728)
                    const dialog = createTemporaryObject(problemsComponent, f)
                    dialog.open()
                    tryCompare(dialog, "opened", true)
                    wait(200)
                    shot(f, "problems-" + suffix)
                    for (const id of box.failed.map(op => op.id))
                        box.discard(id)
                    f.destroy()
                }
            }
            Theme.mode = "system"
            I18n.setLang("en")
            // The tests after this one expect the room they had.
            host.width = 1200
            host.height = 900
        }
    }
}
