import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The orders board against the local store server: the masonry, the chips, history pages and the
// search, and the three actions of a card. Access reads a plain stand-in of the session, so only
// its role and permissions matter; the requests go through the real Session.
Item {
    id: root

    width: 1100
    height: 700
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    QtObject {
        id: fakeSession

        property string role: "owner"
        property var permissions: []
    }

    Component {
        id: screenComponent

        OrdersScreen {
            anchors.fill: parent
        }
    }

    Toast {}
    UndoToast {
        id: undoBar
    }

    TestCase {
        id: test

        name: "OrdersScreen"
        when: windowShown

        property var screen: null
        property var baseSeed: null
        readonly property string serverId: "o-77aa00bb11cc4e5f"

        // Set-up

        function iso(minutesAgo) {
            return new Date(Date.now() - minutesAgo * 60000).toISOString()
        }

        function order(id, fields) {
            return Object.assign({ _id: id, status: "Pending", source: "counter", type: "pickup",
                                   createdAt: test.iso(5), confirmedAt: test.iso(5), totalPrice: 700,
                                   customerPhone: "0661 21 00 00",
                                   items: [{ itemName: "Pizza", price: 700, quantity: 1, customNotes: "" }] },
                                 fields || {})
        }

        // `count` closed orders of earlier days, a minute apart, newest first.
        function past(count, status) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push(test.order("o-past" + String(100000 + i), { status: status || "Completed",
                                                                        createdAt: test.iso(1500 + i) }))
            return list
        }

        // The demo store with these live orders and these past orders (the server makes its own
        // past orders when `pastOrders` is left out).
        function seed(orders, pastOrders) {
            if (test.baseSeed === null) {
                verify(TestSystem.mock("reset"))
                test.baseSeed = TestSystem.serverState()
            }
            const data = JSON.parse(JSON.stringify(test.baseSeed))
            if (orders !== undefined)
                data.orders = orders
            if (pastOrders !== undefined)
                data.pastOrders = pastOrders
            else
                delete data.pastOrders
            verify(TestSystem.mock("reset", { seed: data }))
        }

        function signIn() {
            if (Session.state !== Session.LoggedIn) {
                Session.loginOwner("0550123456", "demo1234")
                tryCompare(Session, "state", Session.LoggedIn, 10000)
            }
            tryVerify(() => Orders.loaded, 10000)
        }

        function open() {
            test.screen = createTemporaryObject(screenComponent, root)
            verify(test.screen)
            return test.screen
        }

        function part(name) {
            return findChild(test.screen, name)
        }

        // The cards made (those in view and near it), in the order of the list, once the masonry
        // has made them for the list of the moment.
        function cards() {
            test.placed()
            const found = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    if (item.children[i].order !== undefined)
                        found.push(item.children[i])
                    else
                        walk(item.children[i])
                }
            }
            walk(test.part("ordersMasonry"))
            const place = {}
            test.screen.shown.values.forEach((order, n) => place[order._id] = n)
            return found.sort((a, b) => place[a.order._id] - place[b.order._id])
        }

        // Waits until the masonry has placed its cards for the list of the moment.
        function placed() {
            waitForItemPolished(test.part("ordersMasonry"))
        }

        // Clicks a button of the card of this order once the cards have found their places and
        // settled there.
        function press(id, button) {
            test.placed()
            tryVerify(() => !test.cardOf(id).settling, 5000)
            mouseClick(findChild(test.cardOf(id), button))
        }

        function cardOf(id) {
            return test.cards().filter(card => card.order._id === id)[0]
        }

        // The cards of the i-th column from the top, the first column at the start of the reading
        // direction.
        function column(i) {
            test.placed()
            const masonry = test.part("ordersMasonry")
            const at = card => card.mapToItem(masonry, 0, 0)
            const lefts = [...new Set(test.cards().map(card => at(card).x))].sort((a, b) => a - b)
            if (I18n.rtl)
                lefts.reverse()
            return test.cards().filter(card => at(card).x === lefts[i]).sort((a, b) => at(a).y - at(b).y)
        }

        function ids(cards) {
            return cards.map(card => card.order._id)
        }

        function requests(method, path) {
            return TestSystem.requestLog().filter(r => r.method === method && r.path === path)
        }

        function historyGets() {
            return test.requests("GET", "/api/orders").filter(r => r.query.indexOf("status=") >= 0)
        }

        function waitForHistory() {
            tryCompare(test.screen, "loadingHistory", false, 10000)
        }

        function clean(text) {
            return TestSystem.plain(text)
        }

        function init() {
            I18n.setLang("en")
            Theme.mode = "light"
            fakeSession.role = "owner"
            fakeSession.permissions = []
            Access.session = fakeSession
            Prefs.orderAliases = "{}"
            Prefs.autoPrint = false
            verify(TestSystem.mock("online"))
            test.seed()
            verify(TestSystem.mock("log/clear"))
        }

        function cleanup() {
            if (Session.state === Session.LoggedIn) {
                const outbox = Session.outbox
                outbox.syncNow()
                tryVerify(() => outbox.pendingCount === 0, 15000)
                for (const op of outbox.failed)
                    outbox.discard(op.id)
                Session.logout()
            }
            Orders.serverActive = []
            Access.session = null
            root.width = 1100
            root.height = 700
        }

        // The masonry, with the live list set by hand (no session)

        function test_masonry_data() {
            return [
                { tag: "643 px", width: 643, columns: 1, columnWidth: 643 },
                { tag: "644 px", width: 644, columns: 2, columnWidth: 314 },
                { tag: "644 px, Arabic", width: 644, columns: 2, columnWidth: 314, lang: "ar" },
                { tag: "974 px", width: 974, columns: 3, columnWidth: 314 },
                { tag: "973 px", width: 973, columns: 2, columnWidth: 478.5 },
            ]
        }

        // The n-th order goes in column n % columns, under the one before it in that column; in
        // Arabic the first column is on the right.
        function test_masonry(data) {
            I18n.setLang(data.lang || "en")
            Orders.serverActive = [1, 2, 3, 4, 5].map(n => test.order("o-" + n, {
                createdAt: test.iso(n),
                items: Array(n).fill({ itemName: "Pizza", price: 700, quantity: 1, customNotes: "" })
            }))
            root.width = data.width + 2 * Theme.pagePadding
            // Every card in view, even in one column (the board makes only the cards in view and
            // near it).
            root.height = 2000
            test.open()
            const masonry = test.part("ordersMasonry")
            tryCompare(masonry, "columns", data.columns)
            compare(masonry.columnWidth, data.columnWidth)
            for (const card of test.cards())
                compare(card.width, data.columnWidth)
            const columns = []
            for (let i = 0; i < data.columns; ++i)
                columns.push(test.column(i))
            for (let i = 0; i < data.columns; ++i)
                compare(test.ids(columns[i]), ["o-1", "o-2", "o-3", "o-4", "o-5"].filter((id, n) => n % data.columns === i))
            const at = card => card.mapToItem(masonry, 0, 0)
            let bottom = 0
            for (const column of columns) {
                compare(at(column[0]).y, 0)
                for (let k = 1; k < column.length; ++k)
                    compare(at(column[k]).y, at(column[k - 1]).y + column[k - 1].height + 16)
                bottom = Math.max(bottom, at(column[column.length - 1]).y + column[column.length - 1].height)
            }
            compare(masonry.height, bottom + Theme.pagePadding)
            if (data.columns > 1) {
                const step = at(columns[1][0]).x - at(columns[0][0]).x
                compare(step, (data.lang === "ar" ? -1 : 1) * (data.columnWidth + 16))
                compare(Math.min(at(columns[0][0]).x, at(columns[data.columns - 1][0]).x), 0)
            }
        }

        // One change re-creates no other card: the card of every order still listed is the same
        // object as before, even where the change moves it to another column.
        function test_cardsKept_data() {
            return [
                { tag: "status change", change: list => list.map(o => o._id === "o-4" ? Object.assign({}, o, { status: "Ready" }) : o) },
                { tag: "new order at the top", change: list => [test.order("o-new", { createdAt: test.iso(0) })].concat(list) },
                { tag: "order leaves", change: list => list.filter(o => o._id !== "o-2") },
                { tag: "same list again", change: list => JSON.parse(JSON.stringify(list)) },
                { tag: "narrowed to Pending", filter: "Pending" },
            ]
        }

        function test_cardsKept(data) {
            const list = [1, 2, 3, 4, 5, 6, 7].map(n => test.order("o-" + n, { createdAt: test.iso(n),
                                                                               status: n % 3 ? "Pending" : "Preparing" }))
            Orders.serverActive = list
            // Every card in view (the board makes only the cards in view and near it).
            root.height = 1000
            const screen = test.open()
            compare(test.part("ordersMasonry").columns, 3)
            const before = {}
            for (const card of test.cards())
                before[card.order._id] = card
            if (data.change)
                Orders.serverActive = data.change(list)
            else
                screen.setFilter(data.filter)
            const shown = screen.shown.values.map(o => o._id)
            compare(test.ids(test.cards()), shown)
            for (const card of test.cards()) {
                if (before[card.order._id] !== undefined)
                    verify(card === before[card.order._id], card.order._id + " was made again")
            }
            for (let i = 0; i < 3; ++i)
                compare(test.ids(test.column(i)), shown.filter((id, n) => n % 3 === i))
            compare(test.cardOf("o-1").order.status, "Pending")
            if (shown.indexOf("o-4") >= 0)
                compare(test.cardOf("o-4").order.status, screen.shown.values.filter(o => o._id === "o-4")[0].status)
        }

        // A board scrolled down stays where it is when an order arrives or leaves above, or one
        // above takes a step.
        function test_scrollKept_data() {
            return [
                { tag: "arrives above", change: list => [test.order("o-new", { createdAt: test.iso(0) })].concat(list) },
                { tag: "leaves above", change: list => list.slice(1) },
                { tag: "step above", change: list => list.map((o, n) => n === 0 ? Object.assign({}, o, { status: "Preparing" }) : o) },
            ]
        }

        function test_scrollKept(data) {
            const list = []
            for (let n = 1; n <= 30; ++n)
                list.push(test.order("o-" + n, { createdAt: test.iso(n) }))
            Orders.serverActive = list
            test.open()
            test.placed()
            const scroll = test.part("ordersScroll")
            verify(scroll.contentHeight > scroll.height + 800)
            scroll.contentY = 700
            // A card in view before and after the change (only cards in view and near it are made).
            const kept = test.cardOf("o-11")
            verify(kept !== undefined)
            Orders.serverActive = data.change(list)
            test.placed()
            waitForRendering(scroll)
            compare(scroll.contentY, 700)
            verify(test.cardOf("o-11") === kept)
        }

        // Cards of different heights: an order that arrives or leaves above deals every card below
        // it to another column, where the cards above it have another height. The card at the top
        // of the view stays where it was on screen (the one of the top row that moved least), so
        // the cashier keeps reading the same orders.
        function test_topCardKept_data() {
            return [
                { tag: "arrives above", change: list => [test.order("o-new", { createdAt: test.iso(0) })].concat(list) },
                { tag: "leaves above", change: list => list.filter(o => o._id !== "o-2") },
                { tag: "one arrives, one leaves", change: list => [test.order("o-new", { createdAt: test.iso(0) })]
                                                                      .concat(list.filter(o => o._id !== "o-4")) },
            ]
        }

        function test_topCardKept(data) {
            const list = []
            for (let n = 1; n <= 45; ++n)
                list.push(test.order("o-" + n, { createdAt: test.iso(n),
                                                 items: Array(1 + (n * 7) % 5).fill({ itemName: "Pizza", price: 700,
                                                                                      quantity: 1, customNotes: "" }) }))
            Orders.serverActive = list
            test.open()
            const scroll = test.part("ordersScroll")
            // Scrolled down as a person would, so every card above the view was in view once.
            for (let y = 250; y <= 1500; y += 250) {
                scroll.contentY = y
                test.placed()
            }
            // The first card of each column that reaches into the view, and where the view shows it.
            const topRow = () => {
                const top = {}
                for (const card of test.cards()) {
                    const at = card.mapToItem(scroll, 0, 0)
                    if (at.y + card.height <= 0 || at.y >= scroll.height)
                        continue
                    if (top[at.x] === undefined || at.y < top[at.x].y)
                        top[at.x] = { card: card, id: card.order._id, y: at.y }
                }
                return Object.keys(top).map(x => top[x])
            }
            const before = topRow()
            compare(before.length, 3)
            Orders.serverActive = data.change(list)
            test.placed()
            waitForRendering(scroll)
            const still = before.filter(entry => {
                const card = test.cardOf(entry.id)
                return card === entry.card && Math.abs(card.mapToItem(scroll, 0, 0).y - entry.y) < 0.5
            })
            verify(still.length >= 1, "every card at the top of the view moved: " + JSON.stringify(
                       before.map(entry => [entry.id, entry.y, test.cardOf(entry.id)?.mapToItem(scroll, 0, 0).y])))
        }

        function test_chips() {
            // As a poll's answer: before the first one, the chips count nothing.
            Orders.take({ ok: true, status: 200, data: [
                test.order("o-1"), test.order("o-2", { status: "Preparing", unsynced: true }),
                test.order("local-00000000000a4a3f", { local: true, createdAt: test.iso(1) }),
                test.order("o-4", { status: "Ready" }),
            ] })
            verify(Orders.loaded)
            const screen = test.open()
            compare(screen.filters, ["Active", "Pending", "Preparing", "Ready", "Completed", "Cancelled", "All"])
            const counts = {}
            for (const name of screen.filters)
                counts[name] = test.part("chip" + name).count
            compare(counts, { Active: 4, Pending: 2, Preparing: 1, Ready: 1, Completed: -1, Cancelled: -1, All: -1 })
            compare(TestSystem.plain(test.part("chipCompleted").text), "Picked up")
            compare(test.cards().length, 4)
            mouseClick(test.part("chipPreparing"))
            compare(screen.filter, "Preparing")
            compare(test.cards().map(card => card.order._id), ["o-2"])
            // The numbers follow the live list on a history filter too.
            screen.setFilter("Completed")
            Orders.serverActive = Orders.serverActive.concat([test.order("o-5")])
            compare(test.part("chipActive").count, 5)
            compare(test.part("chipPending").count, 3)

            // An account that loses the history right goes back to the live orders.
            fakeSession.role = "custom"
            fakeSession.permissions = ["orders", "orders.update"]
            compare(screen.filters, ["Active", "Pending", "Preparing", "Ready"])
            compare(screen.filter, "Active")
            compare(screen.history, [])
            verify(!test.part("chipAll"))
            compare(test.cards().length, 5)
        }

        // History and search against the server

        function test_pages_data() {
            return [
                { tag: "200 past orders", past: 200, more: true },
                { tag: "199 past orders", past: 199, more: false },
                { tag: "50 found", past: 50, query: "0661210000", more: true },
                { tag: "49 found", past: 49, query: "0661210000", more: false },
            ]
        }

        function test_pages(data) {
            test.seed([], test.past(data.past))
            test.signIn()
            const screen = test.open()
            screen.setFilter("Completed")
            if (data.query)
                screen.setQuery(data.query, true)
            test.waitForHistory()
            compare(screen.history.length, data.past)
            compare(screen.morePages, data.more)
            compare(test.part("ordersLoadMore").visible, data.more)
        }

        function test_loadMore() {
            test.signIn()
            const screen = test.open()
            screen.setFilter("All")
            test.waitForHistory()
            compare(screen.history.length, 200)
            const total = TestSystem.serverState().pastOrders.length + TestSystem.serverState().orders.length
            verify(total > 200)
            compare(test.historyGets().map(r => r.query), ["status=All"])
            const last = screen.history[199].createdAt
            verify(test.part("ordersLoadMore").enabled)
            const masonry = test.part("ordersMasonry")
            compare(masonry.count, 200)
            // The board makes the cards in view and near it, not 200; those in view are checked.
            verify(test.cards().length > 0 && test.cards().length < 60)
            const scroll = test.part("ordersScroll")
            const firstPage = test.cards().filter(card => card.mapToItem(scroll, 0, 0).y < scroll.height)
            const places = firstPage.map(card => card.mapToItem(masonry, 0, 0))
            screen.loadMore()
            test.waitForHistory()
            // The next page's cards go under the first page's, which stay as they are.
            compare(masonry.count, total)
            verify(firstPage.every(card => test.cardOf(card.order._id) === card))
            verify(firstPage.every((card, n) => card.mapToItem(masonry, 0, 0).y === places[n].y))
            const gets = test.historyGets()
            compare(gets.length, 2)
            // The time goes percent-encoded, its colons as %3A.
            compare(gets[1].query, "status=All&before=" + last.split(":").join("%3A"))
            compare(screen.history.length, total)
            verify(!screen.morePages)
            verify(!test.part("ordersLoadMore").visible)
        }

        // Back from three pages of history to the three live orders: the cards of the history go
        // without holding the window.
        function test_historyBackToActive() {
            test.seed([1, 2, 3].map(n => test.order("o-live" + n, { createdAt: test.iso(n) })), test.past(600))
            test.signIn()
            const screen = test.open()
            screen.setFilter("All")
            test.waitForHistory()
            screen.loadMore()
            test.waitForHistory()
            screen.loadMore()
            test.waitForHistory()
            compare(screen.history.length, 600)
            test.placed()
            waitForRendering(test.part("ordersScroll"))
            const start = Date.now()
            screen.setFilter("Active")
            test.placed()
            // Lets the cards that went be deleted.
            wait(0)
            const elapsed = Date.now() - start
            compare(test.ids(test.cards()), ["o-live1", "o-live2", "o-live3"])
            verify(elapsed < 1000, "the board took " + elapsed + " ms to go back to the live orders")
        }

        // A next page that repeats listed orders shows them once; the search body has no status for All.
        function test_searchPagesAndDuplicates() {
            test.seed([], test.past(50))
            test.signIn()
            const screen = test.open()
            screen.setFilter("All")
            screen.setQuery("#0661 21 00 00", true)
            test.waitForHistory()
            verify(screen.morePages)
            const searches = test.requests("POST", "/api/orders/search")
            compare(searches[searches.length - 1].json, { q: "0661210000" })
            const page = [screen.history[48], screen.history[49], test.order("o-new1", { status: "Completed",
                                                                                        createdAt: test.iso(9000) })]
            verify(TestSystem.mock("fail", { path: "/api/orders/search", method: "POST", status: 200, body: page }))
            screen.loadMore()
            test.waitForHistory()
            const body = test.requests("POST", "/api/orders/search").pop().json
            compare(body, { q: "0661210000", before: screen.history[49].createdAt })
            compare(screen.history.length, 51)
            compare(screen.history[50]._id, "o-new1")
            verify(!screen.morePages)
            // On a status filter the body names it.
            screen.setFilter("Cancelled")
            test.waitForHistory()
            compare(test.requests("POST", "/api/orders/search").pop().json, { q: "0661210000", status: "Cancelled" })
            compare(TestSystem.plain(test.part("ordersEmpty").title), "No order matches this search")
            // What to try, and a way out of the search.
            compare(test.part("ordersEmpty").subtitle, "Check the order number or the phone number.")
            compare(TestSystem.plain(test.part("ordersHeader").subtitle), "0 orders shown")
            const clear = test.part("ordersClearSearch")
            verify(clear.visible)
            mouseClick(clear)
            compare(test.part("ordersSearch").text, "")
            compare(screen.query, "")
            test.waitForHistory()
            // The first page of the filter without a search: none of the seed's orders is cancelled.
            compare(screen.history.length, 0)
            compare(TestSystem.plain(test.part("ordersEmpty").title), "No orders")
            verify(!clear.visible)
        }

        // On a history filter the header says how many orders the list shows, not how many are live.
        function test_historySubtitle() {
            test.seed([], test.past(60))
            test.signIn()
            const screen = test.open()
            const header = test.part("ordersHeader")
            compare(header.subtitle, I18n.say("orders.subtitle", [Orders.active.length], Orders.active.length))
            screen.setFilter("Completed")
            screen.setQuery("0661", true)
            test.waitForHistory()
            compare(screen.history.length, 50)
            compare(TestSystem.plain(header.subtitle), "50 orders shown")
            screen.setFilter("Active")
            compare(header.subtitle, I18n.say("orders.subtitle", [Orders.active.length], Orders.active.length))
        }

        function test_searchText_data() {
            return [
                { tag: "hash", text: "#A1B2C3", query: "A1B2C3", sent: "A1B2C3" },
                { tag: "spaces", text: " 0661 21\t00 00 ", query: "0661210000", sent: "0661210000" },
                { tag: "alias, lower case", text: "l-4a3f", alias: true, query: "l-4a3f", sent: "cc4e5f" },
                { tag: "alias, no dash, hash", text: "#L4A3F", alias: true, query: "L4A3F", sent: "cc4e5f" },
                { tag: "no alias", text: "l-4a3f", query: "l-4a3f", sent: "l-4a3f" },
                { tag: "five digits", text: "L-4A3F0", alias: true, query: "L-4A3F0", sent: "L-4A3F0" },
                { tag: "not hexadecimal", text: "L-4A3G", alias: true, query: "L-4A3G", sent: "L-4A3G" },
                { tag: "another alias", text: "L-0000", alias: true, query: "L-0000", sent: "L-0000" },
            ]
        }

        function test_searchText(data) {
            if (data.alias) {
                const aliases = {}
                aliases["o-other0000000001"] = { local: "local-00000000000b0001", at: Date.now() }
                aliases[test.serverId] = { local: "local-00000000000a4a3f", at: Date.now() }
                Prefs.orderAliases = JSON.stringify(aliases)
            }
            const screen = test.open()
            screen.setFilter("Completed")
            const field = test.part("ordersSearch")
            field.text = data.text
            compare(screen.query, data.query)
            compare(screen.searchQuery, data.sent)
        }

        // The field takes 40 characters; typing waits 400 ms; Esc empties it and loads without search.
        function test_searchField() {
            test.signIn()
            const screen = test.open()
            screen.setFilter("Completed")
            test.waitForHistory()
            const field = test.part("ordersSearch")
            verify(field.visible)
            field.text = "1234567890".repeat(4) + "1"
            compare(field.text.length, 40)
            keySequence("Ctrl+F")
            verify(field.input.activeFocus)
            compare(field.input.selectedText.length, 40)
            field.text = ""
            verify(TestSystem.mock("log/clear"))
            keyClick("0")
            keyClick("6")
            wait(200)
            compare(test.requests("POST", "/api/orders/search").length, 0)
            tryCompare(screen, "searchQuery", "06")
            tryVerify(() => test.requests("POST", "/api/orders/search").length === 1, 2000)
            compare(test.requests("POST", "/api/orders/search")[0].json, { q: "06", status: "Completed" })
            test.waitForHistory()
            verify(TestSystem.mock("log/clear"))
            keyClick(Qt.Key_Escape)
            compare(TestSystem.plain(field.text), "")
            compare(screen.query, "")
            wait(200)
            compare(test.historyGets().length, 0)
            tryVerify(() => test.historyGets().length === 1, 2000)
            compare(test.historyGets()[0].query, "status=Completed")
            // Hidden on a live filter, where the text waits for the next history filter.
            field.text = "#42"
            screen.setFilter("Active")
            verify(!field.visible)
            compare(screen.query, "42")
        }

        // An answer to a search that the user left by a chip click is dropped.
        function test_lateAnswer() {
            test.seed([], test.past(30).concat(test.past(5, "Cancelled").map((o, i) =>
                Object.assign(o, { _id: "o-gone" + i, createdAt: test.iso(3000 + i) }))))
            test.signIn()
            const screen = test.open()
            screen.setFilter("Completed")
            test.waitForHistory()
            verify(TestSystem.mock("delay", { path: "/api/orders/search", ms: 1200 }))
            screen.setQuery("0661", true)
            verify(screen.loadingHistory)
            field().text = ""
            screen.setQuery("", true)
            mouseClick(test.part("chipCancelled"))
            test.waitForHistory()
            compare(screen.history.length, 5)
            wait(1500)
            compare(screen.history.length, 5)
            verify(screen.history.every(o => o.status === "Cancelled"))
            verify(!screen.loadingHistory)
        }

        function field() {
            return test.part("ordersSearch")
        }

        // A failed page keeps the list on screen and says why.
        function test_failedPage() {
            test.seed([], test.past(60))
            test.signIn()
            const screen = test.open()
            screen.setFilter("Completed")
            screen.setQuery("0661", true)
            test.waitForHistory()
            compare(screen.history.length, 50)
            const spy = signalSpy.createObject(test, { target: Notify, signalName: "message" })
            verify(TestSystem.mock("fail", { path: "/api/orders/search", status: 500,
                                             message: "Server error, please try again" }))
            mouseClick(test.part("ordersRefresh"))
            test.waitForHistory()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "Server error, please try again")
            compare(spy.signalArguments[0][1], true)
            compare(screen.history.length, 50)
            verify(screen.morePages)
        }

        // Offline: no search, no Ctrl+F, no "Load more"; a history chip fails with the connection toast.
        function test_offline() {
            test.signIn()
            const screen = test.open()
            screen.setFilter("Completed")
            test.waitForHistory()
            verify(screen.morePages)
            const loadMore = test.part("ordersLoadMore")
            verify(loadMore.enabled)
            const spy = signalSpy.createObject(test, { target: Notify, signalName: "message" })
            verify(TestSystem.mock("offline"))
            mouseClick(test.part("ordersRefresh"))
            test.waitForHistory()
            tryVerify(() => Session.offline, 10000)
            compare(spy.signalArguments[0][0], I18n.error("Connection problem, check your internet and try again"))
            verify(screen.history.length > 0)
            verify(loadMore.visible)
            verify(!loadMore.enabled)
            const field = test.part("ordersSearch")
            verify(!field.enabled)
            keySequence("Ctrl+F")
            verify(!field.input.activeFocus)
            // A history chip offline says the list needs the connection, never that there are no
            // orders, while the live orders stay under the live chips.
            screen.setFilter("All")
            test.waitForHistory()
            compare(screen.history.length, 0)
            const empty = test.part("ordersEmpty")
            verify(empty.parent.visible)
            compare(empty.title, "Needs an internet connection")
            compare(empty.iconName, "wifi-off")
            verify(TestSystem.mock("online"))
        }

        // Signed in offline before any list of live orders came: the board says that the list
        // needs the connection rather than showing "0 active orders", zeros on the chips and a
        // "Loading…" that never ends; once the list comes, it shows as usual.
        function test_offlineWithoutList() {
            test.seed([test.order(test.serverId, { dailyNo: 23 })])
            test.signIn()
            Session.logout()
            tryCompare(Session, "state", Session.LoggedOut, 5000)
            verify(TestSystem.mock("offline"))
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            tryVerify(() => Session.offline, 10000)
            verify(!Orders.loaded)
            const screen = test.open()
            const empty = test.part("ordersEmpty")
            tryVerify(() => empty.parent.visible, 5000)
            compare(empty.title, "Needs an internet connection")
            compare(empty.iconName, "wifi-off")
            const subtitle = findChild(test.part("ordersHeader"), "pageSubtitle")
            compare(subtitle.text, "Needs an internet connection")
            for (const f of ["Active", "Pending", "Preparing", "Ready"])
                compare(screen.count(f), -1, f)
            verify(TestSystem.mock("online"))
            tryVerify(() => Orders.loaded, 15000)
            compare(screen.count("Active"), 1)
            compare(test.clean(subtitle.text), "1 active order")
        }

        // Signed in, the first list of live orders not come yet: the board says it is loading and
        // counts nothing, rather than "0 active orders" and zeros on the chips; once the list
        // comes, it shows as usual.
        function test_loadingBeforeFirstList() {
            test.seed([test.order(test.serverId, { dailyNo: 23 })])
            test.signIn()
            Session.logout()
            tryCompare(Session, "state", Session.LoggedOut, 5000)
            verify(TestSystem.mock("late", { path: "/api/orders", method: "GET", hold: "firstList" }))
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            verify(!Orders.loaded)
            const screen = test.open()
            waitForRendering(screen)
            const subtitle = findChild(test.part("ordersHeader"), "pageSubtitle")
            compare(subtitle.text, "Loading\u2026")
            for (const f of ["Active", "Pending", "Preparing", "Ready"])
                compare(screen.count(f), -1, f)
            compare(test.part("ordersEmpty").title, "Loading\u2026")
            verify(TestSystem.mock("release", { hold: "firstList" }))
            tryVerify(() => Orders.loaded, 15000)
            compare(screen.count("Active"), 1)
            compare(test.clean(subtitle.text), "1 active order")
        }

        // Actions

        function test_stepAndUndo() {
            test.seed([test.order(test.serverId, { dailyNo: 23 })])
            test.signIn()
            const screen = test.open()
            tryVerify(() => test.cards().length === 1) // a new list each call: waited for, not compared once
            const spy = signalSpy.createObject(test, { target: Notify, signalName: "undoRequested" })
            test.press(test.cards()[0].order._id, "stepButton")
            compare(spy.count, 1)
            compare(test.clean(spy.signalArguments[0][0]), "Order No. 23: Preparing")
            compare(screen.busyId, "")
            compare(Orders.active[0].status, "Preparing")
            compare(test.cards()[0].order.status, "Preparing")
            // The bar speaks the language of the moment while it shows, and still takes the step back.
            const text = findChild(undoBar, "undoText")
            compare(test.clean(text.text), "Order No. 23: Preparing")
            I18n.setLang("ar")
            compare(test.clean(text.text), "الطلب رقم 23: " + I18n.status("Preparing"))
            compare(Notify.undoShown, true)
            tryCompare(undoBar, "shown", 1)
            mouseClick(findChild(undoBar, "undoButton"))
            compare(Orders.active[0].status, "Pending")
        }

        // A step on a history filter asks for the first page again at once.
        function test_stepOnHistory() {
            test.seed([test.order(test.serverId, { dailyNo: 23, status: "Ready" })], test.past(3))
            test.signIn()
            const screen = test.open()
            screen.setFilter("All")
            test.waitForHistory()
            compare(screen.history[0]._id, test.serverId)
            verify(TestSystem.mock("log/clear"))
            test.press(test.cards()[0].order._id, "stepButton")
            // Asked at once; the request reaches the server a moment later.
            tryVerify(() => test.historyGets().length === 1, 2000)
            compare(test.historyGets()[0].query, "status=All")
            test.waitForHistory()
        }

        function test_cancel() {
            test.seed([test.order(test.serverId, { dailyNo: 23 }), test.order("o-other", { status: "Preparing" })])
            test.signIn()
            const screen = test.open()
            tryVerify(() => test.cards().length === 2) // a new list each call: waited for, not compared once
            const cleared = signalSpy.createObject(test, { target: Notify, signalName: "undoCleared" })
            test.press("o-other", "stepButton")
            tryVerify(() => test.cardOf("o-other").order.status === "Ready")
            test.press(test.serverId, "cancelButton")
            const dialog = test.part("ordersCancelDialog")
            tryCompare(dialog, "opened", true)
            verify(dialog.danger)
            compare(TestSystem.plain(dialog.title), "Cancel order")
            compare(TestSystem.plain(dialog.message), "Cancel order No. 23?")
            compare(dialog.cancelText, "No, keep it")
            compare(cleared.count, 0)
            // "No, keep it" changes nothing.
            dialog.close()
            tryCompare(dialog, "visible", false)
            compare(Orders.active.filter(o => o._id === test.serverId)[0].status, "Pending")
            test.press(test.serverId, "cancelButton")
            tryCompare(dialog, "opened", true)
            dialog.onYes()
            dialog.close()
            compare(cleared.count, 1)
            compare(Orders.active.filter(o => o._id === test.serverId).length, 0)
            compare(Session.outbox.pending.filter(op => op.orderId === test.serverId)[0].status, "Cancelled")
        }

        // The phone confirmation keeps its card busy until the server answers, then toasts.
        function test_confirmCall_data() {
            return [
                { tag: "accepted", fail: false, toast: "Order No. 23 confirmed", isError: false },
                { tag: "refused", fail: true, toast: "Order not found", isError: true },
            ]
        }

        function test_confirmCall(data) {
            const web = test.order(test.serverId, { source: "online", dailyNo: 23 })
            delete web.confirmedAt
            test.seed([web])
            test.signIn()
            const screen = test.open()
            tryVerify(() => test.cards().length === 1) // a new list each call: waited for, not compared once
            const path = "/api/orders/" + test.serverId + "/confirm"
            verify(TestSystem.mock("delay", { path: path, ms: 600 }))
            if (data.fail)
                verify(TestSystem.mock("fail", { path: path, status: 404, message: "Order not found" }))
            const spy = signalSpy.createObject(test, { target: Notify, signalName: "message" })
            test.press(test.serverId, "confirmButton")
            compare(screen.busyId, test.serverId)
            verify(test.cards()[0].busy)
            verify(!findChild(test.cards()[0], "confirmButton").enabled)
            tryCompare(screen, "busyId", "", 10000)
            compare(spy.count, 1)
            compare(TestSystem.plain(spy.signalArguments[0][0]), data.toast)
            compare(spy.signalArguments[0][1], data.isError)
            if (!data.fail)
                tryVerify(() => !test.cards()[0].needsCall, 10000)
            else
                verify(test.cards()[0].needsCall)
        }

        // A press acts on the order that was under the pointer: with the pointer on "Confirmed by
        // phone" of No. 152, a new website order arrives and deals No. 153 into that place. A click
        // while it settles confirms nothing, and the card under the pointer shows that it let the
        // press go; once the board has been still for a moment, a click acts on the card under it.
        // The click follows the card's arrival at once: a fixed pause on a busy machine outlasted
        // the half-second a card settles.
        function test_pressOnMovedCard() {
            const web = n => {
                const o = test.order("o-web" + n, { source: "online", dailyNo: n, createdAt: test.iso(153 - n) })
                delete o.confirmedAt
                return o
            }
            test.seed([152, 151, 150].map(web))
            test.signIn()
            const screen = test.open()
            tryVerify(() => test.cardOf("o-web152") !== undefined)
            const button = findChild(test.cardOf("o-web152"), "confirmButton")
            const at = button.mapToItem(root, button.width / 2, button.height / 2)
            mouseMove(root, at.x, at.y)
            tryVerify(() => test.cards().every(card => !card.settling))
            verify(TestSystem.mock("log/clear"))
            verify(TestSystem.mock("order", web(153)))
            // A poll already on its way may answer from before the new order: one sent after it.
            tryVerify(() => !Orders.inFlight, 10000)
            Orders.refresh()
            tryVerify(() => test.cardOf("o-web153") !== undefined, 10000)
            const arrived = test.cardOf("o-web153")
            verify(arrived.contains(arrived.mapFromItem(root, at.x, at.y)), "No. 153 is under the pointer")
            verify(arrived.settling, "No. 153 settles when the click comes")
            // Its buttons show that they take no press yet.
            verify(findChild(arrived, "confirmButton").parent.opacity < 0.6, "No. 153's buttons show as if it took presses")
            mouseClick(root, at.x, at.y)
            if (TestSystem.shotPath("probe") !== "")
                grabImage(root).save(TestSystem.shotPath("board-press-let-go"))
            // A confirmation marks its card busy at once.
            compare(screen.busyId, "")
            verify(findChild(arrived, "pressLetGo").visible)
            tryVerify(() => !arrived.settling)
            compare(findChild(arrived, "confirmButton").parent.opacity, 1)
            mouseClick(root, at.x, at.y)
            compare(screen.busyId, "o-web153")
            tryCompare(screen, "busyId", "", 10000)
            compare(TestSystem.requestLog().filter(r => r.method === "PATCH" && r.path.endsWith("/confirm"))
                    .map(r => r.path), ["/api/orders/o-web153/confirm"])
        }

        // A press acts only on the card that was under the finger when it came down, once that card
        // has been on screen there long enough to be seen. A board of 150 website orders, the
        // pointer resting on "Confirmed by phone" of the card at the top of the first column: a new
        // order is dealt into that place ("arrival"), or the order there leaves and the next one
        // slides into it ("move"), and a finger lands there 0 to 500 ms after the frame that shows
        // it, through the window. Or the finger came down before the change and lets go after it
        // ("held"): the press went to the card that was there, and nothing acts on the one that came
        // under it. The frame that shows the change takes 450 ms to reach the screen, as a frame of
        // a full board can on a busy PC: the card is seen only when that frame is shown.
        readonly property var pressDelays: [0, 40, 110, 130, 200, 300, 400, 460, 600, 700, 800]

        function test_pressAfterChange_data() {
            return [{ tag: "arrival", how: "arrival" }, { tag: "move", how: "move" }, { tag: "held", how: "held" }]
        }

        function test_pressAfterChange(data) {
            const web = (n, minutesAgo) => {
                const o = test.order("o-web" + n, { source: "online", dailyNo: n, createdAt: test.iso(minutesAgo) })
                delete o.confirmedAt
                return o
            }
            const orders = []
            for (let n = 1; n <= 150; ++n)
                orders.push(web(n, 200 - n))
            test.seed(orders)
            test.signIn()
            const screen = test.open()
            tryVerify(() => test.cardOf("o-web150") !== undefined, 10000)
            const masonry = test.part("ordersMasonry")
            const window = root.Window.window
            const topCard = () => test.column(0)[0]
            const button = findChild(topCard(), "confirmButton")
            const at = button.mapToItem(root, button.width / 2, button.height / 2)
            mouseMove(root, at.x, at.y)
            // The board's rows change; the frame that lays the cards out again is slow, and the note
            // that the frame before it was shown comes while it is drawn; then it is shown.
            const onChange = () => TestSystem.slowNextFrame(window, 450)
            masonry.countChanged.connect(onChange)
            const confirmed = []
            let checked = 0
            let next = 151
            let gone = 150
            let late = 0
            for (const ms of test.pressDelays) {
                // A full board on a busy machine takes its time to come to rest: the bound is for a
                // hang only.
                tryVerify(() => test.cards().every(card => !card.settling), 30000)
                const before = topCard().order._id
                if (data.how === "held")
                    mousePress(root, at.x, at.y)
                const wanted = data.how === "move" ? "o-web" + (gone - 1) : "o-web" + next
                verify(TestSystem.mock(data.how === "move" ? "status" : "order",
                                       data.how === "move" ? { id: "o-web" + gone, status: "Cancelled" }
                                                           : web(next, -next)))
                if (data.how === "move")
                    --gone
                else
                    ++next
                TestSystem.slowNextFrame(null, 0)
                // A poll already on its way may answer from before the change: the board is asked
                // again until one sent after it shows the change.
                tryVerify(() => !Orders.inFlight, 10000)
                tryVerify(() => {
                    Orders.refresh()
                    return TestSystem.slowFrameShownAt() > 0
                }, 10000)
                const shownAt = TestSystem.slowFrameShownAt()
                const under = topCard()
                compare(under.order._id, wanted)
                verify(under.contains(under.mapFromItem(root, at.x, at.y)), wanted + " is under the pointer")
                wait(Math.max(0, ms - (Date.now() - shownAt)))
                const pressedAt = Date.now() - shownAt
                if (data.how !== "held")
                    mousePress(root, at.x, at.y)
                mouseRelease(root, at.x, at.y)
                // Within the half-second after it was shown (a little less, for the time between the
                // board's and this test's notes of the frame); past it, with room for the same.
                const early = pressedAt < 480
                const acted = screen.busyId
                if (early)
                    ++checked
                if (data.how === "held") {
                    verify(acted === "" || acted === before, "let go " + ms + " ms after the change: " + acted)
                } else if (early) {
                    compare(acted, "", "pressed " + pressedAt + " ms after the change was shown")
                    verify(findChild(under, "pressLetGo") && findChild(under, "pressLetGo").visible)
                } else if (pressedAt >= 560) {
                    ++late
                    compare(acted, wanted, "pressed " + pressedAt + " ms after the change was shown")
                }
                if (acted !== "")
                    confirmed.push(acted)
                tryCompare(screen, "busyId", "", 10000)
            }
            masonry.countChanged.disconnect(onChange)
            verify(checked > 0, "no press came early enough to tell")
            if (data.how !== "held")
                verify(late > 0, "no press came late enough to tell")
            tryVerify(() => !Orders.inFlight, 10000)
            compare(TestSystem.requestLog().filter(r => r.method === "PATCH" && r.path.endsWith("/confirm"))
                    .map(r => r.path).sort(), confirmed.map(id => "/api/orders/" + id + "/confirm").sort())
        }

        // The cards of the board's first layout ("opening": the board opens under a pointer at
        // rest, its first frame 450 ms on its way) and a card that comes into an empty board
        // ("empty") take no press for the half-second after the frame that shows them, and then
        // every press: the pointer rests on "Confirmed by phone" of the card at the top of the
        // first column, and presses 0 to 800 ms after that frame.
        function test_pressAfterAppearing_data() {
            return [{ tag: "opening", how: "opening" }, { tag: "into an empty board", how: "empty" }]
        }

        function test_pressAfterAppearing(data) {
            const web = (n, minutesAgo) => {
                const o = test.order("o-web" + n, { source: "online", dailyNo: n, createdAt: test.iso(minutesAgo) })
                delete o.confirmedAt
                return o
            }
            test.seed([web(1, 30)])
            test.signIn()
            let screen = test.open()
            tryVerify(() => test.cardOf("o-web1") !== undefined, 10000)
            const window = root.Window.window
            const topCard = () => test.column(0)[0]
            const button = findChild(topCard(), "confirmButton")
            const at = button.mapToItem(root, button.width / 2, button.height / 2)
            mouseMove(root, at.x, at.y)
            if (data.how === "opening") {
                screen.destroy()
                wait(0)
            }
            const confirmed = []
            let checked = 0
            let late = 0
            let next = 2
            const onChange = () => TestSystem.slowNextFrame(window, 450)
            for (const ms of test.pressDelays) {
                const wanted = "o-web" + next
                if (data.how === "empty") {
                    for (const o of Orders.active)
                        verify(TestSystem.mock("status", { id: o._id, status: "Cancelled" }))
                    tryVerify(() => { Orders.refresh(); return Orders.active.length === 0 }, 10000)
                    tryVerify(() => test.cards().length === 0, 5000)
                    waitForRendering(root)
                }
                verify(TestSystem.mock("order", web(next, -next)))
                ++next
                TestSystem.slowNextFrame(null, 0)
                if (data.how === "opening") {
                    tryVerify(() => { Orders.refresh(); return Orders.active.some(o => o._id === wanted) }, 10000)
                    waitForRendering(root)
                    TestSystem.slowNextFrame(window, 450)
                    screen = test.open()
                } else {
                    test.part("ordersMasonry").countChanged.connect(onChange)
                    tryVerify(() => !Orders.inFlight, 10000)
                    tryVerify(() => {
                        Orders.refresh()
                        return TestSystem.slowFrameShownAt() > 0
                    }, 10000)
                    test.part("ordersMasonry").countChanged.disconnect(onChange)
                }
                tryVerify(() => TestSystem.slowFrameShownAt() > 0, 10000)
                const shownAt = TestSystem.slowFrameShownAt()
                const under = topCard()
                compare(under.order._id, wanted)
                verify(under.contains(under.mapFromItem(root, at.x, at.y)), wanted + " is under the pointer")
                wait(Math.max(0, ms - (Date.now() - shownAt)))
                const pressedAt = Date.now() - shownAt
                mousePress(root, at.x, at.y)
                mouseRelease(root, at.x, at.y)
                const acted = screen.busyId
                if (pressedAt < 480) {
                    ++checked
                    compare(acted, "", "pressed " + pressedAt + " ms after the card was shown")
                    verify(findChild(under, "pressLetGo") && findChild(under, "pressLetGo").visible)
                } else if (pressedAt >= 560) {
                    ++late
                    compare(acted, wanted, "pressed " + pressedAt + " ms after the card was shown")
                }
                if (acted !== "")
                    confirmed.push(acted)
                tryCompare(screen, "busyId", "", 10000)
                if (data.how === "opening") {
                    screen.destroy()
                    wait(0)
                }
            }
            verify(checked > 0, "no press came early enough to tell")
            verify(late > 0, "no press came late enough to tell")
            tryVerify(() => !Orders.inFlight, 10000)
            compare(TestSystem.requestLog().filter(r => r.method === "PATCH" && r.path.endsWith("/confirm"))
                    .map(r => r.path).sort(), confirmed.map(id => "/api/orders/" + id + "/confirm").sort())
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves the board for a look.
        function test_zz_shots() {
            const dir = TestSystem.shotDir()
            if (dir === "")
                skip("ZANVO_SHOT_DIR is not set")
            test.signIn()
            const shoot = name => {
                waitForRendering(root)
                wait(150)
                const file = dir + "/board-" + name + "-" + Theme.mode + "-" + I18n.lang + ".png"
                // Throws when the file cannot be written.
                grabImage(root.Window.contentItem).save(file)
            }
            for (const lang of ["en", "ar", "fr"]) {
                for (const mode of ["light", "dark"]) {
                    I18n.setLang(lang)
                    Theme.mode = mode
                    const screen = test.open()
                    for (const size of [[660, 596], [900, 596], [1200, 716]]) {
                        root.width = size[0]
                        root.height = size[1]
                        shoot("active-" + size[0])
                        screen.setFilter("Pending")
                        shoot("pending-" + size[0])
                        screen.setFilter("Active")
                    }
                    root.width = 900
                    root.height = 596
                    screen.setFilter("Completed")
                    test.waitForHistory()
                    shoot("history")
                    screen.setQuery("pizza", true)
                    test.waitForHistory()
                    shoot("nomatch")
                    screen.setQuery("", true)
                    screen.setFilter("Active")
                    screen.cancel(test.cards()[0].order)
                    tryCompare(test.part("ordersCancelDialog"), "opened", true)
                    shoot("cancel")
                    test.part("ordersCancelDialog").close()
                    tryCompare(test.part("ordersCancelDialog"), "visible", false)
                    test.screen.destroy()
                    wait(50)
                }
            }
        }

        Component {
            id: signalSpy

            SignalSpy {}
        }

        // A step the store refuses, on the last card in view of a board scrolled to its end: "Picked
        // up" on a Ready order of the live list, "Start preparing" on the Pending list. From the
        // click to well after the refusal, no frame shows another card in view anywhere else than
        // where it stood (the view included), and the stepped card stands where it stood too, the
        // same card, busy while its step waits for the store and usable again with the store's
        // status once refused, under the message that says so. The window sizes are those of the
        // program's window; the board gets the page's share of it (the sidebar's 240 px and the
        // title bar's 36 px off).
        function test_refusedStep_data() {
            const rows = []
            // A board whose heading and chips leave it a fraction of a pixel more: its end rests at a
            // whole pixel all the same.
            for (const size of [{ tag: "900 x 596", w: 660, h: 560 }, { tag: "1366 x 768", w: 1126, h: 732 },
                                { tag: "900 x 596.4", w: 660, h: 560.4 }]) {
                for (const lang of ["ar", "en"]) {
                    for (const how of [{ tag: "picked up", filter: "Active", status: "Ready" },
                                       { tag: "started", filter: "Pending", status: "Pending" }])
                        rows.push({ tag: size.tag + " " + lang + ", " + how.tag, w: size.w, h: size.h, lang: lang,
                                    filter: how.filter, status: how.status })
                }
            }
            return rows
        }

        function test_refusedStep(data) {
            // The four oldest orders have the status the step starts from.
            const screen = test.eighteen(data.lang, data.filter, data.status, data.w, data.h)
            const scroll = test.part("ordersScroll")
            test.toTheEnd()
            const viewY = scroll.contentY

            const seen = card => {
                const at = card.mapToItem(scroll, 0, 0)
                return at.y < scroll.height && at.y + card.height > 0
            }
            const inView = test.cards().filter(seen)
            const stepped = inView[inView.length - 1]
            const id = stepped.order._id
            compare(id, screen.shown.values.filter(o => o.status === data.status).pop()._id)
            const where = card => { const at = card.mapToItem(root, 0, 0); return at.x + "," + at.y }
            const before = inView.map(card => ({ card: card, id: card.order._id, at: where(card) }))

            // The main window's message of a refused change.
            const outbox = Session.outbox
            const say = (change, kind, error) => Notify.error(I18n.error(error))
            outbox.opFailed.connect(say)
            // Every frame from the click on: a card in view elsewhere, or gone from it.
            const window = root.Window.window
            const moved = []
            let frames = 0
            const look = () => {
                ++frames
                for (const entry of before) {
                    const now = entry.card && entry.card.parent && test.screen.shown.indexOf(entry.id) >= 0
                                ? where(entry.card) : "gone"
                    if (now !== entry.at && !entry.moved) {
                        entry.moved = true
                        moved.push(entry.id + " at " + now + " in frame " + frames + ", was " + entry.at)
                    }
                }
            }
            window.afterAnimating.connect(look)
            try {
                const path = "/api/orders/" + id + "/status"
                verify(TestSystem.mock("delay", { path: path, method: "PATCH", hold: "refusal" }))
                verify(TestSystem.mock("fail", { path: path, method: "PATCH", status: 409,
                                                 message: "This order can no longer change status" }))
                test.press(id, "stepButton")
                // While the store holds the step, the card waits for its answer where it stood.
                tryVerify(() => test.requests("PATCH", path).length === 1, 10000)
                const heldFrom = frames
                tryVerify(() => { window.update(); return frames >= heldFrom + 3 }, 5000)
                compare(moved, [])
                verify(stepped.busy, "the stepped card takes no second step while the store has its first")
                if (TestSystem.shotPath("probe") !== "")
                    grabImage(root).save(TestSystem.shotPath("board-refusal-waits-" + data.w + "-" + data.lang
                                                              + "-" + data.filter))
                verify(TestSystem.mock("release", { hold: "refusal" }))
                tryCompare(outbox, "failedCount", 1, 10000)
                // The message comes up; then a few frames more.
                tryVerify(() => Notify.toastSpace > 0, 5000)
                const refusedFrom = frames
                tryVerify(() => { window.update(); return frames >= refusedFrom + 20 }, 10000)
                test.placed()
                look()
            } finally {
                window.afterAnimating.disconnect(look)
                outbox.opFailed.disconnect(say)
            }
            compare(moved, [])
            compare(scroll.contentY, viewY)
            verify(test.cardOf(id) === stepped, "the stepped card was made again")
            compare(stepped.order.status, data.status)
            verify(!stepped.busy)
            verify(findChild(stepped, "stepButton").enabled)
            if (TestSystem.shotPath("probe") !== "")
                grabImage(root).save(TestSystem.shotPath("board-refused-" + data.w + "-" + data.lang + "-" + data.filter))
        }

        // The board of test_refusedStep and of the tests of its end: eighteen orders of one to four
        // dishes, newest first, the four oldest of `oldest` status, in the board's share of a 900 x 596
        // window (the sidebar's 240 px and the title bar's 36 px off).
        function eighteen(lang, filter, oldest, w, h) {
            const statuses = ["Pending", "Preparing", "Ready"]
            const orders = []
            for (let n = 1; n <= 18; ++n)
                orders.push(test.order("o-" + (60 + n), {
                    dailyNo: 60 + n, createdAt: test.iso(n), status: n > 14 ? oldest : statuses[n % 3],
                    items: Array(1 + (n * 7) % 4).fill({ itemName: "Pizza", price: 700, quantity: 1, customNotes: "" })
                }))
            test.seed(orders)
            test.signIn()
            I18n.setLang(lang)
            root.width = w || 660
            root.height = h || 560
            const screen = test.open()
            screen.setFilter(filter)
            const scroll = test.part("ordersScroll")
            tryVerify(() => test.cards().length > 0 && scroll.contentHeight > scroll.height, 10000)
            return screen
        }

        // Scrolls the board to its end, once the cards made on the way there have told their heights,
        // and waits for the cards to settle.
        function toTheEnd() {
            const scroll = test.part("ordersScroll")
            tryVerify(() => {
                test.placed()
                if (Math.abs(scroll.contentY - (scroll.contentHeight - scroll.height)) < 0.5)
                    return true
                scroll.contentY = scroll.contentHeight - scroll.height
                return false
            }, 5000)
            tryVerify(() => test.cards().every(card => !card.settling), 5000)
        }

        // The cards seen in the board's view, from the top.
        function inView() {
            const scroll = test.part("ordersScroll")
            return test.cards().filter(card => {
                const at = card.mapToItem(scroll, 0, 0)
                return at.y < scroll.height && at.y + card.height > 0
            }).sort((a, b) => a.mapToItem(scroll, 0, 0).y - b.mapToItem(scroll, 0, 0).y)
        }

        function rectIn(item) {
            const at = item.mapToItem(root, 0, 0)
            return { x: at.x, y: at.y, w: item.width, h: item.height }
        }

        // A step that waits for a slow store: the card stays where it stood and says that its step is
        // being sent, and every live chip, the heading and the sidebar's count (the "Pending" lane)
        // count it where it stands: each chip's number is the number of cards its filter shows, until
        // the store's answer, and after it.
        function test_waitingStep_data() {
            return [
                { tag: "900 x 596 en, picked up", lang: "en", filter: "Active", status: "Ready",
                  button: "stepButton", shown: "Sending…" },
                { tag: "900 x 596 ar, picked up", lang: "ar", filter: "Active", status: "Ready",
                  button: "stepButton", shown: "جارٍ الإرسال…" },
                { tag: "900 x 596 en, started", lang: "en", filter: "Pending", status: "Pending",
                  button: "stepButton", shown: "Sending…" },
                { tag: "900 x 596 fr, started", lang: "fr", filter: "Pending", status: "Pending",
                  button: "stepButton", shown: "Envoi…" },
                { tag: "900 x 596 en, cancelled", lang: "en", filter: "Pending", status: "Pending",
                  button: "cancelButton", shown: "Sending…" },
                // Without the right to step orders, the cancel button says it.
                { tag: "900 x 596 en, cancelled without the step", lang: "en", filter: "Pending", status: "Pending",
                  button: "cancelButton", shown: "Sending…", cancelOnly: true },
            ]
        }

        function test_waitingStep(data) {
            if (data.cancelOnly) {
                fakeSession.role = "custom"
                fakeSession.permissions = ["orders", "orders.cancel"]
            }
            const screen = test.eighteen(data.lang, data.filter, data.status)
            const live = ["Active", "Pending", "Preparing", "Ready"]
            // Every live chip against the cards its filter shows, the filter on show last.
            const chipsAgree = () => {
                const said = {}
                for (const f of live)
                    said[f] = test.part("chip" + f).count
                compare(said[data.filter], screen.shown.count, "the chip on show counts the cards on show")
                const heading = test.clean(findChild(test.part("ordersHeader"), "pageSubtitle").text)
                compare(heading, test.clean(I18n.say("orders.subtitle", [said.Active], said.Active)))
                for (const f of live.filter(f => f !== data.filter).concat([data.filter])) {
                    mouseClick(test.part("chip" + f))
                    compare(screen.filter, f)
                    compare(screen.shown.count, said[f], f + " counts the cards it shows")
                }
                compare(Orders.pendingLane.count, said.Pending, "the sidebar counts the cards of Pending")
                return { said: said, heading: heading }
            }
            const before = chipsAgree()
            const cardsBefore = screen.shown.count
            tryVerify(() => test.cards().length > 0, 5000)
            const id = screen.shown.values.filter(order => order.status === data.status)[0]._id
            const path = "/api/orders/" + id + "/status"
            // Its card at the top of the view.
            const scroll = test.part("ordersScroll")
            scroll.contentY = Math.min(test.cardOf(id).y, scroll.contentHeight - scroll.height)
            test.placed()
            const card = test.cardOf(id)

            verify(TestSystem.mock("delay", { path: path, method: "PATCH", hold: "slow" }))
            try {
                test.press(id, data.button)
                if (data.button === "cancelButton") {
                    const dialog = test.part("ordersCancelDialog")
                    tryCompare(dialog, "opened", true)
                    dialog.onYes()
                    dialog.close()
                    tryCompare(dialog, "visible", false)
                }
                tryVerify(() => test.requests("PATCH", path).length === 1, 10000)
                tryVerify(() => !!test.cardOf(id) && !!test.cardOf(id).order.heldStep, 5000)
                const held = test.cardOf(id)
                verify(held === card, "the waiting card is the card that stood there")
                compare(held.order.status, data.status)
                // The step button says it, or the cancel button on a card without one.
                const button = findChild(held, data.cancelOnly ? "cancelButton" : "stepButton")
                verify(button.visible)
                compare(test.clean(button.text), data.shown)
                verify(!button.enabled)
                verify(!findChild(held, "cancelButton").enabled)
                if (!data.cancelOnly)
                    compare(test.clean(findChild(held, "cancelButton").text), test.clean(I18n.t("common.cancel")))
                compare(screen.shown.count, cardsBefore)
                if (TestSystem.shotPath("probe") !== "") {
                    waitForRendering(root)
                    grabImage(root).save(TestSystem.shotPath("board-waiting-900-" + data.lang + "-"
                                                              + data.filter + "-" + data.button
                                                              + (data.cancelOnly ? "-alone" : "")))
                }
                // The chips, the heading and the sidebar as before the step (the card remade by the
                // filters' lists still waits).
                const waiting = chipsAgree()
                compare(waiting.said[data.filter], cardsBefore)
                compare(waiting.said.Active, before.said.Active)
                verify(screen.shown.indexOf(id) >= 0 && !!screen.shown.get(screen.shown.indexOf(id)).heldStep)
            } finally {
                verify(TestSystem.mock("release", { hold: "slow" }))
            }
            // Made: it goes, from the cards and from the counts alike.
            tryVerify(() => test.cardOf(id) === undefined, 10000)
            const after = chipsAgree()
            compare(after.said[data.filter], cardsBefore - 1)
        }

        // At the board's end, the undo bar and a message stand over the last cards: a click on them
        // acts on nothing under them, and the view scrolls the last card's buttons clear of them.
        function test_boardEnd_data() {
            const rows = []
            for (const lang of ["en", "ar"])
                for (const bars of ["undo bar", "message", "message over the undo bar"])
                    rows.push({ tag: "900 x 596 " + lang + ", " + bars, lang: lang, bars: bars })
            return rows
        }

        function test_boardEnd(data) {
            const screen = test.eighteen(data.lang, "Active", "Preparing")
            const scroll = test.part("ordersScroll")
            test.toTheEnd()
            // A step of the newest order (at the board's top, out of view) brings the undo bar.
            if (data.bars !== "message") {
                screen.advance(screen.shown.values.filter(order => order.status !== "Ready")[0])
                tryCompare(undoBar, "shown", 1)
            }
            const toast = findChild(root, "toast")
            if (data.bars !== "undo bar") {
                Notify.error("The store could not be reached. Check the connection and try again.", 60000)
                tryCompare(toast, "shown", 1)
            }
            const bar = data.bars === "undo bar" ? undoBar : toast
            const band = Notify.barsBand
            verify(band > 0)
            test.toTheEnd()

            // The last card's step button, scrolled to lie under the bar.
            test.placed()
            const last = test.inView().pop()
            const button = findChild(last, "stepButton")
            const id = last.order._id
            compare(last.order.status, "Preparing")
            verify(button.visible && button.enabled)
            const b = test.rectIn(bar)
            const barMiddle = b.y + b.h / 2
            const atButton = test.rectIn(button)
            scroll.contentY += atButton.y + atButton.h / 2 - barMiddle
            test.placed()
            tryVerify(() => !last.settling, 5000)
            const r = test.rectIn(button)
            // A point of the bar, off its undo button, over the button.
            const undo = findChild(undoBar, "undoButton")
            const off = test.rectIn(undo)
            let x = -1
            for (let px = Math.ceil(Math.max(r.x, b.x)) + 2; px < Math.min(r.x + r.w, b.x + b.w) - 2; px += 4) {
                if (bar === toast || px < off.x - 2 || px > off.x + off.w + 2) {
                    x = px
                    break
                }
            }
            verify(x >= 0, "the bar stands over the button")
            const y = Math.round(Math.max(r.y, b.y) + Math.min(r.y + r.h, b.y + b.h)) / 2
            verify(y > r.y && y < r.y + r.h && y > b.y && y < b.y + b.h)
            const steps = Session.outbox.pendingCount
            mouseClick(root, x, y)
            // A step shows at once on its card, and is queued at once.
            compare(last.order.status, "Preparing", "a click on the bar stepped the order under it")
            compare(Session.outbox.pendingCount, steps)
            compare(Notify.barsBand, band)

            // At the end, every card's buttons stand clear of the bars, and take a click.
            test.toTheEnd()
            const foot = root.height - Notify.barsBand
            for (const card of test.inView()) {
                const actions = findChild(card, "actions")
                const a = test.rectIn(actions)
                if (a.y < scroll.mapToItem(root, 0, scroll.height).y)
                    verify(a.y + a.h <= foot, card.order._id + " ends at " + (a.y + a.h) + ", the bars at " + foot)
            }
            if (TestSystem.shotPath("probe") !== "") {
                waitForRendering(root)
                grabImage(root).save(TestSystem.shotPath("board-end-900-" + data.lang + "-" + data.bars.replace(/ /g, "-")))
            }
            verify(test.rectIn(button).y + test.rectIn(button).h <= foot)
            const at = test.rectIn(button)
            mouseClick(root, at.x + at.w / 2, at.y + at.h / 2)
            tryVerify(() => test.cardOf(id).order.status === "Ready", 5000)
        }

        // A step the store refuses for want of permission waits on this PC: the card keeps the
        // store's status and shows, under its badge, the status the step waits to set.
        function test_parkedStepOnTheBoard() {
            test.seed([test.order("o-park", { status: "Preparing", dailyNo: 31, createdAt: test.iso(3),
                                               customerName: "Yasmine" }),
                       test.order("o-other", { status: "Pending", dailyNo: 32, createdAt: test.iso(4) })])
            test.signIn()
            test.open()
            tryVerify(() => test.cardOf("o-park") !== undefined && test.cardOf("o-other") !== undefined, 10000)
            verify(TestSystem.mock("fail", { path: "/api/orders/o-park/status", method: "PATCH", status: 403,
                                             message: "You do not have permission to do this" }))
            test.press("o-park", "stepButton")
            tryCompare(Session.outbox, "parkedCount", 1, 10000)
            tryVerify(() => findChild(test.cardOf("o-park"), "parkedMark") !== null, 5000)
            const card = test.cardOf("o-park")
            compare(findChild(card, "statusBadge").status, "Preparing")
            compare(TestSystem.plain(findChild(card, "parkedText").text), "Step to Ready waits for permission")
            compare(findChild(test.cardOf("o-other"), "parkedMark"), null)
            compare(test.requests("PATCH", "/api/orders/o-park/status").length, 1)
            // While its step waits, the card offers no further change of its status: a tap queues
            // nothing that would show a status the store and the other PCs do not have.
            compare(findChild(card, "stepButton").enabled, false)
            compare(findChild(card, "cancelButton").enabled, false)
            compare(findChild(test.cardOf("o-other"), "stepButton").enabled, true)
            test.press("o-park", "stepButton")
            test.press("o-park", "cancelButton")
            compare(test.part("ordersCancelDialog").visible, false)
            compare(Session.outbox.pendingCount, 1)
            compare(test.cardOf("o-park").order.status, "Preparing")
            compare(!!test.cardOf("o-park").order.unsynced, false)

            if (TestSystem.shotPath("probe") !== "") {
                for (const lang of ["ar", "en"]) {
                    for (const theme of ["light", "dark"]) {
                        for (const size of [{ w: 900, h: 596 }, { w: 1200, h: 716 }]) {
                            I18n.setLang(lang)
                            Theme.mode = theme
                            root.width = size.w
                            root.height = size.h
                            test.placed()
                            wait(300)
                            grabImage(root).save(TestSystem.shotPath("board-parked-" + size.w + "-" + lang + "-" + theme))
                        }
                    }
                }
                I18n.setLang("en")
                Theme.mode = "light"
            }

            // Dropped from the queue: the mark goes.
            Session.outbox.discard(Session.outbox.pending[0].id)
            tryVerify(() => findChild(test.cardOf("o-park"), "parkedMark") === null, 5000)
            compare(test.cardOf("o-park").order.status, "Preparing")
        }

        // Offline no answer to a step can come: a step that takes its card off the list shows at once,
        // as every change made offline does. The card leaves the list (it is not held there, busy, for
        // the store's answer) and stands under its new status, usable; the card beside it stays put.
        function test_offlineStepLeavesTheList() {
            test.seed([test.order("o-off", { status: "Pending", dailyNo: 41, createdAt: test.iso(3) }),
                       test.order("o-stay", { status: "Pending", dailyNo: 42, createdAt: test.iso(4) })])
            test.signIn()
            const screen = test.open()
            screen.setFilter("Pending")
            tryVerify(() => test.cardOf("o-off") !== undefined && test.cardOf("o-stay") !== undefined, 10000)
            verify(TestSystem.mock("offline"))
            try {
                tryVerify(() => Session.offline, 15000)
                const stay = test.cardOf("o-stay")
                test.press("o-off", "stepButton")
                compare(Session.outbox.pendingCount, 1)
                tryVerify(() => test.cardOf("o-off") === undefined, 5000)
                compare(screen.shown.indexOf("o-off"), -1)
                verify(test.cardOf("o-stay") === stay)
                verify(!stay.busy)
                screen.setFilter("Preparing")
                tryVerify(() => test.cardOf("o-off") !== undefined, 5000)
                const card = test.cardOf("o-off")
                compare(card.order.status, "Preparing")
                verify(!card.busy)
                verify(findChild(card, "stepButton").enabled)
                compare(Session.outbox.pendingCount, 1)
            } finally {
                verify(TestSystem.mock("online"))
            }
        }
    }
}
