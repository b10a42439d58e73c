import QtQuick
import QtTest
import QtQuick.Controls
import Zanvo
import ZanvoTest

// The counter page against the local store: the cart and its totals, the ticket panel and its
// keys, the menu grid with its search, and the options dialog of a dish.
Item {
    id: host

    width: 1200
    height: 716
    // As the main window does in Arabic.
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    Component {
        id: posComponent

        PosScreen {
            anchors.fill: parent
        }
    }

    Component {
        id: cardComponent

        OrderCard {
            width: 400
        }
    }

    Component {
        id: boardComponent

        OrdersScreen {
            anchors.fill: parent
        }
    }

    Component {
        id: problemsComponent

        SyncProblemsDialog {}
    }

    SignalSpy {
        id: toasts

        target: Notify
        signalName: "message"
    }

    TestCase {
        id: test

        readonly property var plain: ({ _id: "p1", name: "Chorba frik", category: "Plats", price: 350,
                                        available: true })
        readonly property var other: ({ _id: "p2", name: "Limonade", category: "Boissons", price: 100,
                                        available: true })
        readonly property var pizza: ({ _id: "s1", name: "Pizza", category: "Pizzas", price: 450, available: true,
                                        sizes: [{ name: "M", price: 450 }, { name: "L", price: 600 }],
                                        sauces: ["Ketchup", "Harissa", "Mayonnaise"], maxSauces: 2,
                                        extras: [{ name: "Fromage", price: 100 }, { name: "Olives", price: 100 },
                                                 { name: "Oignons", price: 0 }] })
        readonly property var soldOut: ({ _id: "x1", name: "Couscous", category: "Plats", price: 900,
                                          available: false })

        name: "PosScreen"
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

        function findAll(item, name, into) {
            const list = into || []
            if (item.objectName === name)
                list.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                test.findAll(children[i], name, list)
            return list
        }

        function initTestCase() {
            if (Session.state !== Session.LoggedIn) {
                Session.loginOwner("0550123456", "demo1234")
                tryCompare(Session, "state", Session.LoggedIn, 10000)
            }
            I18n.setLang("en")
            // As in the window, the orders model listens to the queue before any page does.
            verify(Orders.running)
            Prefs.autoPrint = false // no printer here: its toast would mix with the page's
        }

        function cleanup() {
            // Back online with an empty queue, whatever a test left.
            verify(TestSystem.mock("online"))
            verify(TestSystem.mock("release"))
            if (Session.state !== Session.LoggedIn) {
                Session.loginOwner("0550123456", "demo1234")
                tryCompare(Session, "state", Session.LoggedIn, 10000)
            }
            if (Session.offline) {
                Session.refreshStore()
                tryCompare(Session, "offline", false, 5000)
            }
            if (Session.outbox.pendingCount > 0) {
                Session.outbox.syncNow()
                tryCompare(Session.outbox, "pendingCount", 0, 15000)
            }
            for (const id of Session.outbox.failed.map(op => op.id))
                Session.outbox.discard(id)
            I18n.setLang("en")
            Theme.mode = "light"
            host.width = 1200
            host.height = 716
        }

        function cleanupTestCase() {
            if (Session.state === Session.LoggedIn)
                Session.logout()
        }

        // A page whose first load has been answered, then given `dishes` as its menu.
        function makePage(dishes) {
            const page = createTemporaryObject(posComponent, host)
            verify(page)
            tryCompare(page, "loading", false, 10000)
            if (dishes !== undefined)
                page.menu = dishes
            return page
        }

        function field(page, name) {
            const f = test.find(page, name)
            verify(f, name)
            return f
        }

        function keys(page) {
            return page.lines.map(line => line.key + "x" + line.quantity)
        }

        // Cart

        function test_cart_data() {
            return [
                { tag: "three picks make one line of 3",
                  adds: [["plain", 1, "", [], [], ""], ["plain", 1, "", [], [], ""], ["plain", 1, "", [], [], ""]],
                  keys: ["p1||||x3"] },
                { tag: "sauces in another order merge and move the line last",
                  adds: [["pizza", 1, "L", ["Ketchup", "Harissa"], [], ""], ["plain", 1, "", [], [], ""],
                         ["pizza", 2, "L", ["Harissa", "Ketchup"], [], ""]],
                  keys: ["p1||||x1", "s1|L|Harissa,Ketchup||x3"], firstSauces: ["Ketchup", "Harissa"] },
                { tag: "extras sorted by character code",
                  adds: [["pizza", 1, "M", [], ["Olives", "Fromage"], ""], ["pizza", 1, "M", [], ["Fromage", "Olives"], ""]],
                  keys: ["s1|M||Fromage,Olives|x2"] },
                { tag: "a note differing in case makes a second line",
                  adds: [["plain", 1, "", [], [], "sans sel"], ["plain", 1, "", [], [], "Sans sel"]],
                  keys: ["p1||||sans selx1", "p1||||Sans selx1"] },
                { tag: "a note differing in an inner space makes a second line",
                  adds: [["plain", 1, "", [], [], "sans sel"], ["plain", 1, "", [], [], "sans  sel"]],
                  keys: ["p1||||sans selx1", "p1||||sans  selx1"] },
                { tag: "48 and 5 give 50",
                  adds: [["plain", 48, "", [], [], ""], ["plain", 5, "", [], [], ""]], keys: ["p1||||x50"] }
            ]
        }

        function test_cart(data) {
            const page = test.makePage([test.plain, test.pizza])
            for (const add of data.adds)
                page.addLine(test[add[0]], add[1], add[2], add[3], add[4], add[5])
            compare(test.keys(page), data.keys)
            if (data.firstSauces)
                compare(page.lines[page.lines.length - 1].sauces, data.firstSauces)
        }

        function test_fiftyLines() {
            const page = test.makePage([])
            for (let i = 0; i < 50; ++i)
                page.addLine({ _id: "d" + i, name: "Dish " + i, price: 10, available: true }, 1, "", [], [], "")
            compare(page.lines.length, 50)
            page.addLine({ _id: "d50", name: "One too many", price: 10, available: true }, 1, "", [], [], "")
            compare(page.lines.length, 50)
            verify(!page.lines.some(line => line.item._id === "d50"))
            page.addLine({ _id: "d3", name: "Dish 3", price: 10, available: true }, 2, "", [], [], "")
            compare(page.lines.length, 50)
            compare(page.lines[49].key, "d3||||")
            compare(page.lines[49].quantity, 3)
        }

        function test_setQuantity() {
            const page = test.makePage([test.plain, test.other])
            page.addLine(test.plain, 1, "", [], [], "")
            page.addLine(test.other, 1, "", [], [], "")
            page.setQuantity(0, 70)
            compare(test.keys(page), ["p1||||x50", "p2||||x1"])
            page.setQuantity(0, 0)
            compare(test.keys(page), ["p2||||x1"])
        }

        function test_prices() {
            const page = test.makePage([test.pizza])
            compare(page.sizePrice(test.pizza, "XXL"), 450)
            compare(page.sizePrice(test.pizza, "L"), 600)
            compare(page.sizePrice({ _id: "n", sizes: [] }, ""), 0)
            page.addLine(test.pizza, 2, "M", [], ["Fromage", "Unknown"], "")
            compare(page.lines[0].unit, 550)
            compare(page.subtotal, 1100)
            compare(page.total, 1100)
        }

        // Totals

        function test_feeOf_data() {
            return [
                { tag: "149.5 rounds up", store: { delivery: { fee: 149.5 } }, fee: 150 },
                { tag: "149.4 rounds down", store: { delivery: { fee: 149.4 } }, fee: 149 },
                { tag: "negative", store: { delivery: { fee: -20 } }, fee: 0 },
                { tag: "missing fee", store: { delivery: {} }, fee: 0 },
                { tag: "missing delivery", store: { name: "x" }, fee: 0 },
                { tag: "no store map", store: ({}), fee: 0 },
                { tag: "undefined", store: undefined, fee: 0 },
                { tag: "text", store: { delivery: { fee: "abc" } }, fee: 0 }
            ]
        }

        function test_feeOf(data) {
            const page = test.makePage([])
            compare(page.feeOf(data.store), data.fee)
        }

        function test_liveFee() {
            verify(TestSystem.mock("store", { delivery: { fee: 149.5 } }))
            Session.refreshStore()
            tryVerify(() => Session.store.delivery && Session.store.delivery.fee === 149.5, 10000)
            const page = test.makePage([test.plain])
            page.addLine(test.plain, 1, "", [], [], "")
            compare(page.deliveryFee, 0)
            page.source = "phone"
            compare(page.deliveryFee, 0)
            page.orderType = "delivery"
            compare(page.deliveryFee, 150)
            compare(page.total, 500)
            verify(test.find(page, "posFee").visible)
            // Back to walk-in and to phone again: a pickup, without the fee.
            page.source = "counter"
            compare(page.orderType, "pickup")
            page.source = "phone"
            compare(page.orderType, "pickup")
            compare(page.deliveryFee, 0)
            compare(page.total, 350)
        }

        function test_quickCash_data() {
            return [
                { tag: "0", price: 0, notes: [] },
                { tag: "150", price: 150, notes: [200, 500, 1000] },
                { tag: "500", price: 500, notes: [500, 1000, 2000] },
                { tag: "1200", price: 1200, notes: [2000] },
                { tag: "2500", price: 2500, notes: [] }
            ]
        }

        function test_quickCash(data) {
            const dish = { _id: "q", name: "Q", price: data.price, available: true }
            const page = test.makePage([dish])
            page.addLine(dish, 1, "", [], [], "")
            compare(page.total, data.price)
            compare(page.notes, data.notes)
            compare(test.findAll(page, "quickCash").filter(b => b.visible).length, data.notes.length)
        }

        // Every quick amount shows whole, and the cash field shows its whole placeholder: where the
        // amounts are too wide for one line beside the field (the Arabic ones), they go on to a
        // second line.
        function test_quickCashFitsBesideTheField_data() {
            return test.sizesAndLanguages()
        }

        function test_quickCashFitsBesideTheField(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const dish = { _id: "q", name: "Q", price: 150, available: true }
            const page = test.makePage([dish])
            page.addLine(dish, 1, "", [], [], "")
            const cash = test.field(page, "posCashField")
            cash.text = "1000000"
            waitForRendering(page)
            const shown = test.findAll(page, "quickCash").filter(b => b.visible)
            compare(shown.map(b => b.modelData), [200, 500, 1000])
            verify(cash.width >= 120, "cash field " + cash.width + " px wide")
            cash.text = ""
            waitForRendering(page)
            let placeholder = null
            for (let i = 0; i < cash.input.children.length; ++i) {
                if (cash.input.children[i].text === cash.placeholder)
                    placeholder = cash.input.children[i]
            }
            verify(placeholder && !placeholder.truncated, "placeholder cut")
            const row = test.find(page, "posCashRow")
            // The row grows by a line for the amounts that went on; nothing overlaps the field.
            verify(row.height >= cash.height)
            for (const button of shown) {
                const top = button.mapToItem(row, 0, 0).y
                verify(top >= cash.height || button.mapToItem(row, 0, 0).x >= cash.width
                       || button.mapToItem(row, button.width, 0).x <= row.width - cash.width, button.text + " over the field")
            }
            // The amounts stand together: all beside the field or all on the line under it, none
            // alone on a line of its own.
            const tops = shown.map(button => Math.round(button.mapToItem(row, 0, 0).y))
            compare(tops.filter(top => top === tops[0]).length, tops.length, "amounts on one line: " + tops.join(" "))
            for (const button of shown) {
                verify(button.width >= button.implicitWidth - 0.5, button.text + " squeezed")
                verify(button.mapToItem(row, button.width, 0).x <= row.width + 0.5, button.text + " beyond the row")
            }
            I18n.setLang("en")
        }

        // The ticket's foot keeps its form while the order is taken: as the total goes from one set
        // of quick amounts to another (three, wider ones, two, one, none), as cash is typed and the
        // change shows, and in a delivery as the subtotal grows, the customer's fields, the cash
        // field and the create button stay where they stood with an empty ticket.
        function test_footStandsStill_data() {
            const rows = []
            for (const row of test.sizesAndLanguages()) {
                rows.push(Object.assign({}, row, { tag: row.tag + " walk-in", delivery: false }))
                rows.push(Object.assign({}, row, { tag: row.tag + " delivery", delivery: true }))
            }
            return rows
        }

        function test_footStandsStill(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const prices = [150, 450, 900, 1500, 2500, 48500]
            const page = test.makePage(prices.map(price => ({ _id: "d" + price, name: "Dish " + price, price: price,
                                                               available: true })))
            const kind = () => {
                page.source = data.delivery ? "phone" : "counter"
                page.orderType = data.delivery ? "delivery" : "pickup"
            }
            kind()
            const watched = data.delivery ? ["posNameField", "posAddressField", "posPhoneField", "posCreateButton"]
                                          : ["posNameField", "posPhoneField", "posCashField", "posCreateButton"]
            // In a delivery in a low panel the customer's name scrolls under the lines: it is not
            // the foot's to keep.
            const lines = test.find(page, "posTicketScroll")
            const scrolls = it => { for (let up = it; up; up = up.parent) { if (up === lines) return true } return false }
            const places = () => watched.filter(name => !scrolls(test.find(page, name))).map(name => {
                const it = test.find(page, name)
                const at = it.mapToItem(page, 0, 0)
                return name + " " + Math.round(at.x) + "," + Math.round(at.y) + " " + Math.round(it.width)
            }).join("; ")
            waitForRendering(page)
            const empty = places()
            for (const price of prices) {
                page.clear()
                kind()
                page.addLine(page.menu.find(dish => dish.price === price), 1, "", [], [], "")
                waitForRendering(page)
                compare(places(), empty, "with a total of " + page.total)
                if (!data.delivery) {
                    for (const cash of ["1", "1000", ""]) {
                        test.field(page, "posCashField").text = cash
                        waitForRendering(page)
                        compare(places(), empty, "with a total of " + page.total + " and \"" + cash + "\" received")
                        // For a look (ZANVO_SHOT_DIR): the amounts and the change beside the field.
                        if (price === 450 && cash === "1000" && TestSystem.shotPath("probe") !== "")
                            grabImage(host.Window.window.contentItem).save(TestSystem.shotPath(
                                "pos-foot-" + data.tag.replace(/ /g, "-")))
                    }
                }
            }
            I18n.setLang("en")
        }

        function test_cashAndChange() {
            const dish = { _id: "q", name: "Q", price: 1200, available: true }
            const page = test.makePage([dish])
            const cash = test.field(page, "posCashField")
            compare(page.received, -1)
            cash.text = "0"
            compare(page.received, 0)
            page.addLine(dish, 1, "", [], [], "")
            cash.text = "2000"
            compare(TestSystem.plain(test.find(page, "posChangeLabel").text), "Change")
            compare(TestSystem.plain(test.find(page, "posChange").text), "800 DA")
            cash.text = "1000"
            compare(TestSystem.plain(test.find(page, "posChangeLabel").text), "Missing")
            compare(TestSystem.plain(test.find(page, "posChange").text), "200 DA")
            cash.text = "000150"
            compare(page.received, 150)
            // A quick cash button fills the field.
            const first = test.findAll(page, "quickCash")[0]
            mouseClick(first)
            compare(TestSystem.plain(cash.text), "2000")
        }

        function test_canCreate_data() {
            return [
                { tag: "walk-in", source: "counter", type: "pickup", address: "", phone: "", ok: true },
                { tag: "phone pickup", source: "phone", type: "pickup", address: "", phone: "", ok: true },
                { tag: "delivery, 4 characters", source: "phone", type: "delivery", address: " Oran ", phone: "0550",
                  ok: false },
                { tag: "delivery, 5 characters, no phone", source: "phone", type: "delivery", address: "Oran1",
                  phone: "  ", ok: false },
                { tag: "delivery, 5 characters and a phone", source: "phone", type: "delivery", address: "Oran1",
                  phone: "0550", ok: true }
            ]
        }

        function test_canCreate(data) {
            const page = test.makePage([test.plain])
            verify(!page.canCreate)
            page.addLine(test.plain, 1, "", [], [], "")
            page.source = data.source
            page.orderType = data.type
            test.field(page, "posAddressField").text = data.address
            test.field(page, "posPhoneField").text = data.phone
            compare(page.canCreate, data.ok)
            // A fresh delivery says nothing of what it lacks; asked for, it says all of it.
            compare(test.find(page, "posAddressWarning").visible, false)
            compare(test.find(page, "posPhoneWarning").visible, false)
            if (!data.ok) {
                page.create()
                compare(test.find(page, "posAddressWarning").visible, data.address.trim().length < 5)
                compare(test.find(page, "posPhoneWarning").visible, data.phone.trim() === "")
            }
            compare(test.field(page, "posCashField").visible, data.source === "counter")
        }

        // What a delivery's warnings say as the cashier goes: none on a fresh delivery; a field's own
        // once typed in or left, the other's not; every one once the order was asked for (Ctrl+Return,
        // or Enter); none again on the next ticket.
        function test_deliveryWarnings_data() {
            return [
                { tag: "fresh", act: "", address: false, phone: false },
                { tag: "address typed in", act: "type address", address: true, phone: false },
                { tag: "phone left empty", act: "leave phone", address: false, phone: true },
                { tag: "address long enough", act: "fill address", address: false, phone: false },
                { tag: "asked for", act: "create", address: true, phone: true }
            ]
        }

        function test_deliveryWarnings(data) {
            const page = test.makePage([test.plain])
            page.addLine(test.plain, 1, "", [], [], "")
            page.source = "phone"
            page.orderType = "delivery"
            const address = test.field(page, "posAddressField")
            const phone = test.field(page, "posPhoneField")
            if (data.act === "type address" || data.act === "fill address") {
                address.input.forceActiveFocus()
                keyClick(Qt.Key_O)
                if (data.act === "fill address")
                    for (const key of [Qt.Key_R, Qt.Key_A, Qt.Key_N, Qt.Key_1])
                        keyClick(key)
            } else if (data.act === "leave phone") {
                phone.input.forceActiveFocus()
                address.input.forceActiveFocus()
            } else if (data.act === "create") {
                page.create()
            }
            compare(test.find(page, "posAddressWarning").visible, data.address)
            compare(test.find(page, "posPhoneWarning").visible, data.phone)
            page.clear()
            page.addLine(test.plain, 1, "", [], [], "")
            page.source = "phone"
            page.orderType = "delivery"
            compare(test.find(page, "posAddressWarning").visible, false)
            compare(test.find(page, "posPhoneWarning").visible, false)
        }

        function test_clear() {
            const page = test.makePage([test.plain])
            page.addLine(test.plain, 2, "", [], [], "")
            page.source = "phone"
            page.orderType = "delivery"
            test.field(page, "posAddressField").text = "5 rue de Paris"
            test.field(page, "posPhoneField").text = "0550"
            verify(test.find(page, "posClearButton").visible)
            verify(test.find(page, "posCountPill").visible)
            waitForRendering(page)
            mouseClick(test.find(page, "posClearButton"))
            compare(page.lines.length, 0)
            compare(page.orderType, "pickup")
            compare(page.source, "phone")
            compare(TestSystem.plain(test.field(page, "posAddressField").text), "")
            compare(TestSystem.plain(test.field(page, "posPhoneField").text), "")
            verify(!test.find(page, "posCountPill").visible)
            verify(test.find(page, "posLinesEmpty").visible)
            verify(!test.find(page, "posCreateButton").enabled)
        }

        function test_stepper() {
            const page = test.makePage([test.plain])
            page.addLine(test.plain, 1, "", [], [], "")
            waitForRendering(page)
            const minus = test.find(page, "lineMinus")
            compare(minus.iconName, "trash-2")
            mouseClick(test.find(page, "linePlus"))
            compare(page.lines[0].quantity, 2)
            compare(minus.iconName, "minus")
            mouseClick(minus)
            compare(page.lines[0].quantity, 1)
            compare(minus.iconName, "trash-2")
            mouseClick(minus)
            compare(page.lines.length, 0)
        }

        // Keys

        function test_cashDigits() {
            const page = test.makePage([])
            const cash = test.field(page, "posCashField")
            cash.input.forceActiveFocus()
            for (const ch of ["\u0661", "\u0665", "\u0660"])
                cash.input.insert(cash.input.cursorPosition, ch)
            compare(TestSystem.plain(cash.text), "150")
            compare(page.received, 150)
            for (const ch of ["a", "-", " ", "\u06F1", "."])
                cash.input.insert(cash.input.cursorPosition, ch)
            compare(TestSystem.plain(cash.text), "150")
            cash.text = "1234567"
            cash.input.cursorPosition = 7
            cash.input.insert(7, "\u0668")
            compare(TestSystem.plain(cash.text), "1234567")
            cash.input.insert(7, "8")
            compare(TestSystem.plain(cash.text), "1234567")
        }

        function test_digitKeys() {
            const page = test.makePage([test.plain, test.other])
            page.forceActiveFocus()
            keyClick(Qt.Key_3)
            compare(page.lines.length, 0)
            page.addLine(test.plain, 1, "", [], [], "")
            page.addLine(test.other, 1, "", [], [], "")
            keyClick(Qt.Key_3)
            compare(test.keys(page), ["p1||||x1", "p2||||x3"])
            // In the cash field the digit is typed instead.
            const cash = test.field(page, "posCashField")
            cash.input.forceActiveFocus()
            keyClick(Qt.Key_5)
            compare(TestSystem.plain(cash.text), "5")
            compare(page.lines[1].quantity, 3)
            // Nothing acts while the page is not on screen.
            page.forceActiveFocus()
            page.visibleNow = false
            keyClick(Qt.Key_7)
            compare(page.lines[1].quantity, 3)
            page.visibleNow = true
            keyClick(Qt.Key_7)
            compare(page.lines[1].quantity, 7)
        }

        function test_findKey() {
            const page = test.makePage([test.plain])
            const search = test.field(page, "posSearchField")
            search.text = "chor"
            page.forceActiveFocus()
            keySequence(StandardKey.Find)
            verify(search.input.activeFocus)
            compare(search.input.selectedText, "chor")
            page.forceActiveFocus()
            page.visibleNow = false
            search.input.deselect()
            keySequence(StandardKey.Find)
            verify(!search.input.activeFocus)
            page.visibleNow = true
        }

        function test_showAgainReloads() {
            const page = test.makePage()
            verify(TestSystem.mock("log/clear"))
            page.addLine(test.plain, 2, "", [], [], "")
            page.visibleNow = false
            page.visibleNow = true
            tryVerify(() => TestSystem.requestLog().some(e => e.method === "GET" && e.path === "/api/store/menu"),
                      10000)
            tryCompare(page, "loading", false, 10000)
            compare(test.keys(page), ["p1||||x2"])
        }

        // The lines scroll with the customer's details under them: a new line comes into view.
        function test_listScrollsOnNewLine() {
            const page = test.makePage([])
            const scroll = test.find(page, "posTicketScroll")
            for (let i = 0; i < 20; ++i)
                page.addLine({ _id: "d" + i, name: "Dish " + i, price: 10, available: true }, 1, "", [], [], "")
            waitForRendering(page)
            const lastInView = () => {
                const last = test.findAll(page, "posTicketLine").find(line => line.index === page.lines.length - 1)
                if (!last)
                    return false
                const y = last.mapToItem(scroll, 0, 0).y
                return y >= -0.5 && y + last.height <= scroll.height + 0.5
            }
            tryVerify(() => scroll.contentHeight > scroll.height && lastInView(), 5000,
                      "the last line in view: " + scroll.contentY + " of " + scroll.contentHeight + " in " + scroll.height)
            scroll.contentY = 0
            // A merge moves the line last but keeps the count: no scroll.
            page.addLine({ _id: "d0", name: "Dish 0", price: 10, available: true }, 1, "", [], [], "")
            wait(50)
            compare(scroll.contentY, 0)
            page.addLine({ _id: "new", name: "New", price: 10, available: true }, 1, "", [], [], "")
            tryVerify(lastInView, 5000)
        }

        // Menu

        function test_serverMenu() {
            const page = test.makePage()
            tryVerify(() => page.menu.length > 0, 10000)
            const ids = page.visibleItems.map(dish => dish._id)
            verify(ids.indexOf("m-10") >= 0, "a pack of available dishes shows")
            verify(ids.indexOf("m-11") < 0, "a pack holding a sold-out dish is hidden")
            verify(ids.indexOf("m-06") >= 0, "a sold-out dish shows")
            const m12 = page.menu.find(dish => dish._id === "m-12")
            verify(!page.sellable(m12), "a dish without available is sold out")
            compare(page.categories.indexOf("Menus") >= 0, true)
        }

        function test_packFollowsQueuedToggle() {
            const page = test.makePage()
            tryVerify(() => page.menu.length > 0, 10000)
            const couscous = page.menu.find(dish => dish._id === "m-06")
            verify(page.visibleItems.every(dish => dish._id !== "m-11"))
            Orders.toggleDish(couscous)
            verify(page.visibleItems.some(dish => dish._id === "m-11"), "shows at once")
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            // Back as the fixture had it.
            Orders.toggleDish(Object.assign({}, couscous, { available: true }))
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            page.load()
            tryVerify(() => page.visibleItems.every(dish => dish._id !== "m-11"), 10000)
        }

        // The ticket's lines whose dish the page knows cannot be sold, as the menu read last says:
        // each is marked, and "Create" says why it does not send until the lines are taken out.
        function test_soldOutLines_data() {
            const off = dish => Object.assign({}, dish, { available: false })
            const pack = { _id: "k1", name: "Menu chorba", category: "Menus", price: 400, available: true,
                           packItems: [{ menuItemId: "p1", quantity: 1 }, { menuItemId: "p2", quantity: 1 }] }
            return [
                { tag: "all on sale", menu: [test.plain, test.other, pack], marked: [] },
                { tag: "a dish switched off", menu: [off(test.plain), test.other, pack], marked: ["p1", "k1"] },
                { tag: "a pack switched off", menu: [test.plain, test.other, off(pack)], marked: ["k1"] },
                { tag: "a dish without availability", menu: [test.plain, Object.assign({}, test.other,
                                                             { available: undefined }), pack],
                  marked: ["p2", "k1"] },
                { tag: "a dish gone from the menu", menu: [test.plain, pack], marked: ["p2", "k1"] },
                { tag: "an empty menu", menu: [], marked: ["p1", "p2", "k1"] }
            ]
        }

        function test_soldOutLines(data) {
            const pack = { _id: "k1", name: "Menu chorba", category: "Menus", price: 400, available: true,
                           packItems: [{ menuItemId: "p1", quantity: 1 }, { menuItemId: "p2", quantity: 1 }] }
            const page = test.makePage([test.plain, test.other, pack])
            for (const dish of [test.plain, test.other, pack])
                page.addLine(dish, 1, "", [], [], "")
            page.menu = data.menu
            waitForRendering(page)
            const shown = test.findAll(page, "posTicketLine")
                .filter(line => test.find(line, "lineSoldOut").visible)
                .map(line => line.line.item._id)
            compare(shown.sort(), data.marked.slice().sort())
            const create = test.find(page, "posCreateButton")
            const reason = test.find(page, "posCreateReason")
            compare(create.enabled, data.marked.length === 0)
            compare(reason.visible, data.marked.length > 0)
            compare(TestSystem.plain(reason.text), "An item in your cart is no longer available")
            // Each marked line taken out: the order can go.
            for (const id of data.marked)
                page.setQuantity(page.lines.findIndex(line => line.item._id === id), 0)
            compare(page.lines.length, 3 - data.marked.length)
            compare(page.canCreate, page.lines.length > 0)
            verify(!reason.visible)
            compare(test.findAll(page, "posTicketLine").filter(line => test.find(line, "lineSoldOut").visible).length, 0)
        }

        // A menu the store gave as empty: every line of the ticket is of a dish it no longer sells.
        // A page whose menu has not been read yet knows nothing and marks nothing.
        function test_soldOutAfterEmptyRead() {
            verify(TestSystem.mock("delay", { path: "/api/store/menu", method: "GET", hold: "menu" }))
            const page = createTemporaryObject(posComponent, host)
            verify(page)
            verify(page.loading)
            page.addLine(test.plain, 1, "", [], [], "")
            compare(page.soldOutKeys.length, 0)
            verify(page.canCreate)
            verify(TestSystem.mock("release", { hold: "menu" }))
            tryCompare(page, "loading", false, 10000)
            verify(page.menu.length > 0)
            // The store's menu is emptied: the next read says so.
            verify(TestSystem.mock("fail", { path: "/api/store/menu", method: "GET", status: 200, body: [] }))
            page.load()
            tryCompare(page, "loading", false, 10000)
            compare(page.menu.length, 0)
            compare(page.soldOutKeys, [page.lines[0].key])
            verify(!page.canCreate)
            verify(!test.find(page, "posCreateButton").enabled)
            waitForRendering(page)
            verify(test.find(test.find(page, "posTicketLine"), "lineSoldOut").visible)
        }

        // A menu read answered with no dish, then the store's full menu again: the page follows the
        // store while it stays on screen, and the grid comes back without leaving the page.
        function test_menuComesBackAfterAnEmptyRead() {
            const page = test.makePage()
            tryVerify(() => page.menu.length > 0, 10000)
            const dishes = page.menu.length
            // The next two reads (the page's and perhaps its own follow-up) find no dish.
            verify(TestSystem.mock("fail", { path: "/api/store/menu", method: "GET", status: 200, body: [], count: 2 }))
            page.load()
            tryCompare(page, "loading", false, 10000)
            compare(page.menu.length, 0)
            waitForRendering(page)
            verify(test.find(page, "posGridEmpty").visible)
            verify(page.visibleNow)
            tryVerify(() => page.menu.length === dishes, 20000)
            tryVerify(() => test.shownTiles(page).length > 0, 5000)
            verify(!test.find(page, "posGridEmpty").visible)
        }

        function test_soldOutIgnored() {
            const page = test.makePage([test.soldOut, test.plain])
            waitForRendering(page)
            const tiles = test.shownTiles(page).map(tile => test.find(tile, "dishTile"))
            compare(tiles.length, 2)
            const soldTile = tiles.find(t => !t.enabled)
            verify(soldTile)
            mouseClick(soldTile)
            page.pick(test.soldOut)
            compare(page.lines.length, 0)
            const search = test.field(page, "posSearchField")
            search.input.forceActiveFocus()
            search.text = "cous"
            keyClick(Qt.Key_Return)
            compare(page.lines.length, 0)
            search.text = "chor"
            keyClick(Qt.Key_Enter)
            compare(test.keys(page), ["p1||||x1"])
            // A click on a tile that is on sale adds its dish.
            waitForRendering(page)
            const shown = test.shownTiles(page)
            compare(shown.length, 1)
            mouseClick(test.find(shown[0], "dishTile"))
            compare(test.keys(page), ["p1||||x2"])
        }

        function test_search_data() {
            return [
                { tag: "capitals and spaces", query: "  BURGER ", ids: ["b1"] },
                { tag: "category is not searched", query: "plats", ids: [] },
                { tag: "sauce is not searched", query: "ketchup", ids: [] },
                { tag: "empty", query: "", ids: ["b1", "p1"] }
            ]
        }

        function test_search(data) {
            const burger = { _id: "b1", name: "burger maison", category: "Plats", price: 500, available: true,
                             sauces: ["Ketchup"], sizes: [{ name: "XL", price: 500 }] }
            const page = test.makePage([burger, test.plain])
            test.field(page, "posSearchField").text = data.query
            compare(page.visibleItems.map(dish => dish._id), data.ids)
        }

        // The tiles that show a dish now. A tile waiting on the page's shelf for the next cell says so
        // (`pooled`) and is out of the scene; it still holds the dish it showed last.
        function shownTiles(page) {
            return test.findAll(page, "dishTile").map(button => button.parent).filter(tile => !tile.pooled)
        }

        // The grid's tiles by dish _id.
        function tilesById(page) {
            const byId = {}
            for (const tile of test.shownTiles(page)) {
                verify(!byId.hasOwnProperty(tile.item._id), "one tile per dish: " + tile.item._id)
                byId[tile.item._id] = tile
            }
            return byId
        }

        function manyDishes(count) {
            const menu = []
            for (let i = 0; i < count; ++i) {
                menu.push({ _id: "t" + i, name: ["Pizza ", "Tacos ", "Burger "][i % 3] + i, category: "Plats",
                            price: 300 + i, available: true })
            }
            return menu
        }

        // Typing a word and erasing it again, once the grid has shown every tile it needs, makes no
        // tile: the tiles of the dishes that leave wait in the grid's pool and show those that come.
        function test_typingMakesNoTile() {
            const page = test.makePage(test.manyDishes(90))
            const search = test.field(page, "posSearchField")
            const grid = test.find(page, "posGrid")
            const word = "pizza 1"
            const steps = []
            for (let n = 1; n <= word.length; ++n)
                steps.push(word.slice(0, n))
            for (let n = word.length - 1; n >= 0; --n)
                steps.push(word.slice(0, n))
            const type = () => {
                for (const text of steps) {
                    search.text = text
                    grid.forceLayout()
                    wait(0)
                }
            }
            const shelf = Array.from(grid.parent.data).find(d => d.objectName === "posTileShelf")
            verify(shelf)
            type()
            const made = shelf.made
            const seen = test.findAll(page, "dishTile")
            type()
            type()
            compare(shelf.made, made, "tiles made while typing")
            const fresh = test.findAll(page, "dishTile").filter(tile => seen.indexOf(tile) < 0)
            compare(fresh.length, 0, "tiles not seen before")
            // Every tile on show holds a dish the filter gives, each dish on one tile.
            search.text = "pizza"
            grid.forceLayout()
            const shown = Object.keys(test.tilesById(page))
            verify(shown.length > 0)
            const ids = page.visibleItems.map(dish => dish._id)
            verify(shown.every(id => ids.indexOf(id) >= 0), shown.join(" "))
        }

        // The grid keeps its own keys and its positioning: arrows move the current cell by one and by
        // a row, and a dish far down the menu can be brought into view.
        function test_gridKeysAndPosition() {
            const page = test.makePage(test.manyDishes(90))
            const grid = test.find(page, "posGrid")
            grid.forceLayout()
            grid.currentIndex = 0
            grid.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(grid.currentIndex, grid.columns)
            keyClick(Qt.Key_Right)
            compare(grid.currentIndex, grid.columns + 1)
            grid.positionViewAtIndex(89, GridView.End)
            grid.forceLayout()
            const last = test.tilesById(page).t89
            verify(last, "the last dish has a tile")
            const y = last.mapToItem(grid, 0, 0).y
            verify(y >= 0 && y + last.height <= grid.height + 1, "in view: " + y)
            compare(grid.currentItem.item._id, "t" + (grid.columns + 1))
        }

        // A keystroke, a category and a menu read again re-create only the tiles that differ: every
        // other tile is the same object, and a changed dish is shown by its own tile in place.
        function test_gridKeepsTiles() {
            const menu = []
            for (let i = 0; i < 8; ++i) {
                menu.push({ _id: "k" + i, name: (i % 2 ? "Pizza " : "Tacos ") + i, category: i < 4 ? "Plats" : "Menus",
                            price: 300 + i, available: true })
            }
            const page = test.makePage(menu)
            const search = test.field(page, "posSearchField")
            search.text = "pi"
            waitForRendering(page)
            const first = test.tilesById(page)
            compare(Object.keys(first).sort(), ["k1", "k3", "k5", "k7"])

            // `kept`: the tiles that must be those of the step before.
            const steps = [
                { tag: "a letter more", act: () => search.text = "piz", shown: ["k1", "k3", "k5", "k7"],
                  kept: ["k1", "k3", "k5", "k7"] },
                { tag: "a category", act: () => page.category = "Menus", shown: ["k5", "k7"], kept: ["k5", "k7"] },
                { tag: "all categories", act: () => page.category = "", shown: ["k1", "k3", "k5", "k7"],
                  kept: ["k5", "k7"] },
                { tag: "the same menu read again", act: () => page.menu = JSON.parse(JSON.stringify(menu)),
                  shown: ["k1", "k3", "k5", "k7"], kept: ["k1", "k3", "k5", "k7"] },
                { tag: "one price changed", act: () => page.menu = menu.map(d => d._id === "k3"
                                                                          ? Object.assign({}, d, { price: 990 }) : d),
                  shown: ["k1", "k3", "k5", "k7"], kept: ["k1", "k3", "k5", "k7"] }
            ]
            let last = first
            for (const step of steps) {
                step.act()
                waitForRendering(page)
                const now = test.tilesById(page)
                compare(Object.keys(now).sort(), step.shown, step.tag)
                for (const id of step.kept)
                    verify(now[id] === last[id], step.tag + ": tile " + id + " was made again")
                last = now
            }
            compare(last.k3.item.price, 990)
            compare(test.find(last.k3, "dishPrice").text, I18n.money(990), "the new price shows")
        }

        // The demo menu's longest names, a pack with sizes and an Arabic name: with as many
        // categories as a real menu, so that the chips take the room they take in the store.
        function longNames() {
            const names = ["Menu chorba et limonade", "Pizza quatre fromages et légumes grillés", "Limonade 33cl",
                           "شوربة فريك بالدجاج والخضر", "Chorba frik", "Burger classique", "Tacos poulet", "Thé"]
            const categories = ["Plats", "Pizzas", "Burgers", "Boissons", "Menus", "Desserts", "Entrées"]
            return names.map((name, i) => ({ _id: "n" + i, name: name, category: categories[i % categories.length],
                                             price: 420 + 10 * i, available: true,
                                             sizes: i === 1 ? [{ name: "M", price: 700 }, { name: "L", price: 900 }]
                                                            : undefined }))
        }

        // The page in the smallest window (900 x 596) and in the restored one (1200 x 716), in every
        // language.
        function sizesAndLanguages() {
            const rows = []
            for (const size of [{ name: "900x596", w: 660, h: 556 }, { name: "1200x716", w: 960, h: 676 }]) {
                for (const lang of ["ar", "en", "fr"])
                    rows.push({ tag: size.name + " " + lang, width: size.w, height: size.h, lang: lang })
            }
            return rows
        }

        // A tile shows its dish's name (up to two lines) and its price whole inside its card, over
        // the card's lower edge never.
        function test_tileTextsWhole_data() {
            return test.sizesAndLanguages()
        }

        function test_tileTextsWhole(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.makePage(test.longNames())
            waitForRendering(page)
            const tiles = test.shownTiles(page)
            verify(tiles.length >= 4, tiles.length + " tiles")
            for (const tile of tiles) {
                const card = test.find(tile, "dishTile")
                const name = test.find(tile, "dishName")
                const price = test.find(tile, "dishPrice")
                const what = tile.item.name + ": "
                verify(name.lineCount <= 2, what + name.lineCount + " lines")
                for (const text of [name, price]) {
                    const bottom = text.mapToItem(card, 0, text.height).y
                    verify(bottom <= card.height - 4, what + "\"" + text.text + "\" ends at " + bottom
                           + " in a card " + card.height + " high")
                }
                verify(!price.truncated, what + "price cut")
            }
            I18n.setLang("en")
        }

        // In the smallest window the menu column still shows its dishes: the category chips stand
        // on one line, at least two rows of tiles are in view, and a short name such as "Limonade
        // 33cl" stands on one line.
        function test_smallWindowShowsTheMenu_data() {
            return test.sizesAndLanguages().filter(row => row.width === 660)
        }

        function test_smallWindowShowsTheMenu(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.makePage(test.longNames())
            waitForRendering(page)
            const chips = test.find(page, "posCategories")
            verify(chips, "posCategories")
            const firstChip = test.findAll(chips, "").find(item => item.hasOwnProperty("active"))
            verify(chips.height <= firstChip.height + 1, "chips " + chips.height + " high for chips of "
                   + firstChip.height)
            const grid = test.find(page, "posGrid")
            verify(grid.height >= 2 * grid.cellHeight, "grid " + grid.height + " high for rows of " + grid.cellHeight)
            const lemonade = test.tilesById(page).n2
            verify(lemonade)
            compare(test.find(lemonade, "dishName").lineCount, 1)
            I18n.setLang("en")
        }

        function test_gridColumns_data() {
            return [
                { tag: "359", width: 359, columns: 2, cell: 179.5 },
                { tag: "720", width: 720, columns: 4, cell: 180 },
                { tag: "1000", width: 1000, columns: 5, cell: 200 }
            ]
        }

        function test_gridColumns(data) {
            const page = test.makePage([test.plain])
            const grid = test.find(page, "posGrid")
            grid.anchors.fill = undefined
            grid.width = data.width
            compare(grid.columns, data.columns)
            compare(grid.cellWidth, data.cell)
        }

        // A menu read answered by something that is not the store (a public network's sign-in page, an
        // empty body, other JSON) says nothing of the menu: no line of the ticket is marked sold out.
        function test_notTheStoresMenu_data() {
            return [
                { tag: "sign-in page", answer: { status: 200, raw: "<html><body>Sign in to the Wi-Fi</body></html>" } },
                { tag: "empty", answer: { status: 200, raw: "" } },
                { tag: "object", answer: { status: 200, body: { ok: true } } },
                { tag: "portal's 511", answer: { status: 511, raw: "<html><body>Log in</body></html>" } }
            ]
        }

        function test_notTheStoresMenu(data) {
            const page = createTemporaryObject(posComponent, host)
            tryCompare(page, "loading", false, 10000)
            const dishes = page.menu.length
            verify(dishes > 0)
            page.addLine(page.menu.find(d => d.available === true), 1, "", [], [], "")
            verify(TestSystem.mock("fail", Object.assign({ path: "/api/store/menu", method: "GET" }, data.answer)))
            page.load()
            tryCompare(page, "loading", false, 10000)
            compare(page.menu.length, dishes)
            compare(page.soldOutKeys.length, 0)
            verify(page.canCreate)
            waitForRendering(page)
            verify(!test.find(test.find(page, "posTicketLine"), "lineSoldOut").visible)
        }

        function test_failedLoads() {
            toasts.clear()
            verify(TestSystem.mock("fail", { path: "/api/store/menu", status: 500,
                                             message: "Server error, please try again", count: 2 }))
            const page = createTemporaryObject(posComponent, host)
            tryCompare(page, "loading", false, 10000)
            compare(page.menu.length, 0)
            tryCompare(toasts, "count", 1, 5000)
            compare(toasts.signalArguments[0][1], true)
            verify(test.find(page, "posGridEmpty").visible)
            // The failure is told for what it is, with a way to read the menu again.
            compare(TestSystem.plain(test.find(page, "posGridEmpty").title), "The menu could not be read")
            verify(test.find(page, "posRetry").visible)
            // With dishes on screen a failed reload says nothing.
            page.menu = [test.plain]
            page.load()
            tryCompare(page, "loading", false, 10000)
            compare(page.menu.length, 1)
            wait(100)
            compare(toasts.count, 1)
        }

        function test_photos() {
            const page = test.makePage()
            tryVerify(() => page.menu.length > 0, 10000)
            test.field(page, "posSearchField").text = "menu chorba"
            waitForRendering(page)
            const tile = test.shownTiles(page)[0]
            const missing = test.find(tile, "dishPhoto")
            tryVerify(() => missing.status === Image.Error, 10000)
            verify(!missing.visible)
            // An address that gives no picture shows the placeholder, not an empty box.
            verify(test.find(tile, "dishPlaceholder").visible)
            test.field(page, "posSearchField").text = "burger"
            waitForRendering(page)
            const shown = test.find(test.shownTiles(page)[0], "dishPhoto")
            tryVerify(() => shown.status === Image.Ready && shown.visible, 10000)
        }

        // Options dialog

        function dialog(page) {
            let d = null
            for (let i = 0; i < page.data.length; ++i) {
                if (page.data[i].objectName === "itemOptionsDialog")
                    d = page.data[i]
            }
            verify(d)
            return d
        }

        function chips(d, name) {
            return test.findAll(d.contentItem, name)
        }

        function test_dialogClean() {
            const page = test.makePage([test.pizza])
            const d = test.dialog(page)
            page.pick(test.pizza)
            tryCompare(d, "opened", true)
            d.size = "L"
            d.sauces = ["Ketchup"]
            d.extras = ["Olives"]
            d.quantity = 4
            test.find(d.contentItem, "optionsNoteField").text = "x"
            d.close()
            tryCompare(d, "visible", false)
            compare(page.lines.length, 0, "closing adds nothing")
            page.pick(Object.assign({}, test.pizza, { _id: "s2" }))
            tryCompare(d, "opened", true)
            compare(d.size, "M")
            compare(d.sauces, [])
            compare(d.extras, [])
            compare(d.quantity, 1)
            compare(TestSystem.plain(test.find(d.contentItem, "optionsNoteField").text), "")
            compare(TestSystem.plain(d.title), "Pizza")
            compare(TestSystem.plain(d.message), "450 DA")
            d.close()
            tryCompare(d, "visible", false)
        }

        function test_dialogSauceCap() {
            const page = test.makePage([test.pizza])
            const d = test.dialog(page)
            page.pick(test.pizza)
            tryCompare(d, "opened", true)
            waitForRendering(d.contentItem)
            const sauces = test.chips(d, "sauceChip")
            compare(sauces.length, 3)
            compare(TestSystem.plain(test.find(d.contentItem, "sauceHint").text), "0 / 2")
            mouseClick(sauces[2])
            mouseClick(sauces[0])
            compare(d.sauces, ["Mayonnaise", "Ketchup"])
            compare(TestSystem.plain(test.find(d.contentItem, "sauceHint").text), "2 / 2")
            verify(!sauces[1].enabled)
            compare(sauces[1].opacity, 0.45)
            mouseClick(sauces[1])
            compare(d.sauces, ["Mayonnaise", "Ketchup"])
            compare(d.toggle(d.sauces, "Harissa", 2), ["Mayonnaise", "Ketchup"])
            mouseClick(sauces[2])
            verify(sauces[1].enabled)
            compare(d.sauces, ["Ketchup"])
            d.close()
            tryCompare(d, "visible", false)
        }

        function test_dialogNoHintWithoutCap() {
            const page = test.makePage()
            const free = Object.assign({}, test.pizza, { maxSauces: 0 })
            const d = test.dialog(page)
            page.pick(free)
            tryCompare(d, "opened", true)
            verify(!test.find(d.contentItem, "sauceHint").visible)
            d.sauces = d.toggle(d.toggle(d.toggle(d.sauces, "a", 0), "b", 0), "c", 0)
            compare(d.sauces.length, 3)
            d.close()
            tryCompare(d, "visible", false)
        }

        function test_dialogAdds() {
            const page = test.makePage([test.pizza])
            const d = test.dialog(page)
            page.pick(test.pizza)
            tryCompare(d, "opened", true)
            waitForRendering(d.contentItem)
            mouseClick(test.chips(d, "sizeChip")[1])
            compare(d.size, "L")
            const extras = test.chips(d, "extraChip")
            compare(extras[2].text, "Oignons")
            compare(TestSystem.plain(extras[0].text), "Fromage  +100 DA")
            mouseClick(extras[1])
            mouseClick(extras[0])
            mouseClick(extras[2])
            const minus = test.find(d.contentItem.parent, "optionsMinus")
            mouseClick(minus)
            compare(d.quantity, 1)
            const plus = test.find(d.contentItem.parent, "optionsPlus")
            mouseClick(plus)
            mouseClick(plus)
            compare(d.quantity, 3)
            compare(TestSystem.plain(d.addText), "Add to order  ·  2,400 DA")
            mouseClick(test.chips(d, "sauceChip")[1])
            compare(TestSystem.plain(d.addText), "Add to order  ·  2,400 DA")
            test.find(d.contentItem, "optionsNoteField").text = "   "
            mouseClick(test.find(d.contentItem.parent, "optionsAdd"))
            tryCompare(d, "visible", false)
            compare(page.lines.length, 1)
            const line = page.lines[0]
            compare(line.quantity, 3)
            compare(line.size, "L")
            compare(line.extras, ["Olives", "Fromage", "Oignons"])
            compare(line.sauces, ["Harissa"])
            compare(line.notes, "")
            compare(line.unit, 800)
            compare(line.key, "s1|L|Harissa|Fromage,Oignons,Olives|")
        }

        function test_dialogQuantityCap() {
            const page = test.makePage([test.pizza])
            const d = test.dialog(page)
            page.pick(test.pizza)
            tryCompare(d, "opened", true)
            d.quantity = 50
            mouseClick(test.find(d.contentItem.parent, "optionsPlus"))
            compare(d.quantity, 50)
            d.close()
            tryCompare(d, "visible", false)
        }

        function test_oneSizeOpensDialog_data() {
            return [
                { tag: "one size", sizes: [{ name: "Normal", price: 500 }], price: "500 DA" },
                { tag: "two sizes", sizes: [{ name: "M", price: 500 }, { name: "L", price: 700 }], price: "from 500 DA" }
            ]
        }

        // A dish with sizes opens the options dialog; its tile says "from" only when there is a choice.
        function test_oneSizeOpensDialog(data) {
            const page = test.makePage()
            const one = { _id: "o1", name: "One", price: 500, available: true, sizes: data.sizes }
            page.menu = [one]
            waitForRendering(page)
            compare(test.shownTiles(page).length, 1)
            const tile = test.find(test.shownTiles(page)[0], "dishTile")
            verify(tile)
            const texts = test.findAll(tile, "").concat([test.find(tile, "dishName"), test.find(tile, "dishPrice")])
                              .filter(i => i.visible && typeof i.text === "string" && i.text !== "")
                              .map(i => TestSystem.plain(i.text))
            compare(texts, ["One", data.price])
            page.pick(one)
            const d = test.dialog(page)
            tryCompare(d, "opened", true)
            compare(page.lines.length, 0)
            d.close()
            tryCompare(d, "visible", false)
        }
    
        // Order creation, against the local store

        function goOffline() {
            verify(TestSystem.mock("offline"))
            Session.refreshStore()
            tryCompare(Session, "offline", true, 5000)
        }

        function goOnline() {
            verify(TestSystem.mock("online"))
            Session.refreshStore()
            tryCompare(Session, "offline", false, 5000)
            Session.outbox.syncNow()
            tryCompare(Session.outbox, "pendingCount", 0, 15000)
        }

        // A page on the server's menu; `dish(id)` reads a dish of it.
        function serverPage() {
            const page = test.makePage()
            tryVerify(() => page.menu.length > 0, 10000)
            return page
        }

        function dish(page, id) {
            return page.menu.find(d => d._id === id)
        }

        function sentOrders() {
            return TestSystem.requestLog().filter(e => e.method === "POST" && e.path === "/api/orders/counter")
        }

        function menuReads() {
            return TestSystem.requestLog().filter(e => e.method === "GET" && e.path === "/api/store/menu").length
        }

        function serverOrders() {
            return TestSystem.serverState().orders || []
        }

        // Keys of `value` at any depth.
        function keysOf(value, into) {
            const list = into || []
            if (value && typeof value === "object") {
                for (const key of Object.keys(value)) {
                    list.push(key)
                    test.keysOf(value[key], list)
                }
            }
            return list
        }

        // The arguments of the toast `i` (text, isError, duration).
        function toast(i) {
            const args = Array.prototype.slice.call(toasts.signalArguments[i])
            args[0] = TestSystem.plain(args[0])
            return args
        }

        function fill(page, fields) {
            test.field(page, "posPhoneField").text = fields.phone || ""
            test.field(page, "posAddressField").text = fields.address || ""
            test.field(page, "posCashField").text = fields.cash || ""
            test.find(page, "posNameField").text = fields.name || ""
            test.find(page, "posTimeField").text = fields.time || ""
        }

        function test_body_data() {
            const plain = { menuItemId: "m-05", quantity: 1, sauces: [], extras: [], notes: "" }
            return [
                { tag: "walk-in with a phone", source: "counter", type: "pickup", lang: "en",
                  fields: { phone: " 0550 12 34 ", address: "ignored address" },
                  body: { source: "counter", lang: "en", items: [plain], customerPhone: "0550 12 34" } },
                { tag: "phone pickup, name and time typed", source: "phone", type: "pickup", lang: "en",
                  fields: { name: "  Amina ", time: " 13:30 ", phone: "0661", address: "3 Rue Khemisti" },
                  body: { source: "phone", lang: "en", items: [plain], customerName: "Amina", pickupTime: "13:30",
                          customerPhone: "0661" } },
                { tag: "phone delivery", source: "phone", type: "delivery", lang: "en",
                  fields: { phone: "0661", address: "  3 Rue Khemisti, Oran  ", name: "   " },
                  body: { source: "phone", lang: "en", items: [plain], customerPhone: "0661",
                          orderType: "delivery", address: "3 Rue Khemisti, Oran" } },
                { tag: "a sized line and a line of options", source: "counter", type: "pickup", lang: "fr",
                  fields: {}, sized: true,
                  body: { source: "counter", lang: "fr",
                          items: [{ menuItemId: "m-02", quantity: 2, size: "L", sauces: [], extras: [], notes: "" },
                                  { menuItemId: "m-01", quantity: 1, size: "M", sauces: ["Harissa", "Algérienne"],
                                    extras: ["Olives"], notes: "bien cuite" }] } }
            ]
        }

        function test_body(data) {
            const page = test.serverPage()
            I18n.setLang(data.lang)
            if (data.sized) {
                page.addLine(test.dish(page, "m-02"), 2, "L", [], [], "")
                page.addLine(test.dish(page, "m-01"), 1, "M", ["Harissa", "Algérienne"], ["Olives"], "bien cuite")
            } else {
                page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
            }
            page.source = data.source
            page.orderType = data.type
            test.fill(page, data.fields)
            verify(TestSystem.mock("log/clear"))
            page.create()
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            const sent = test.sentOrders()
            compare(sent.length, 1)
            compare(sent[0].json, data.body)
            const keys = test.keysOf(sent[0].json)
            for (const word of ["price", "total", "fee", "subtotal", "unit"])
                verify(!keys.some(key => key.toLowerCase().indexOf(word) >= 0), word)
            // The ticket starts again, the source stays, the search takes the keys.
            compare(page.lines.length, 0)
            compare(page.source, data.source)
            compare(page.orderType, "pickup")
            compare(TestSystem.plain(test.field(page, "posPhoneField").text), "")
            verify(test.field(page, "posSearchField").input.activeFocus)
        }

        function test_previewNotes_data() {
            return [
                { tag: "a pack with an extra and a note, English", lang: "en", line: "pack",
                  notes: "2\u00d7 Wrap + 1\u00d7 Juice | Extras: Cheddar | Note: sans oignons" },
                { tag: "a pack with an extra and a note, French", lang: "fr", line: "pack",
                  notes: "2\u00d7 Wrap + 1\u00d7 Juice | Suppléments: Cheddar | Note: sans oignons" },
                { tag: "size, sauces and extras", lang: "en", line: "options",
                  notes: "Size: L | Sauces: Ketchup, Harissa | Extras: Olives, Fromage" },
                { tag: "a member the menu no longer holds is left out", lang: "en", line: "pack", drop: "j",
                  notes: "2\u00d7 Wrap | Extras: Cheddar | Note: sans oignons" },
                { tag: "no options", lang: "en", line: "plain", notes: "" }
            ]
        }

        function test_previewNotes(data) {
            const wrap = { _id: "w", name: "Wrap", price: 300, available: true }
            const juice = { _id: "j", name: "Juice", price: 100, available: true }
            const pack = { _id: "k", name: "Menu wrap", price: 650, available: true,
                           packItems: [{ menuItemId: "w", quantity: 2 }, { menuItemId: "j", quantity: 1 }],
                           extras: [{ name: "Cheddar", price: 50 }] }
            const page = test.makePage([wrap, juice, pack, test.plain, test.pizza])
            I18n.setLang(data.lang)
            if (data.line === "pack")
                page.addLine(pack, 1, "", [], ["Cheddar"], "sans oignons")
            else if (data.line === "options")
                page.addLine(test.pizza, 1, "L", ["Ketchup", "Harissa"], ["Olives", "Fromage"], "")
            else
                page.addLine(test.plain, 1, "", [], [], "")
            if (data.drop)
                page.menu = page.menu.filter(d => d._id !== data.drop)
            compare(page.previewNotes(page.lines[0]), data.notes)
        }

        // Preview 2 x 350 + 2 x 100 = 900; the server may charge the soup 375 (950).
        function test_toasts_data() {
            return [
                { tag: "change on the server's total", cash: "1000", soup: 375, isError: false, duration: 8000,
                  text: "Order No. %1: total 950 DA, change 50 DA" },
                { tag: "missing on the server's total", cash: "900", soup: 375, isError: true, duration: 8000,
                  text: "Order No. %1: total 950 DA, 50 DA missing" },
                { tag: "cash 0 counts as given", cash: "0", soup: 375, isError: true, duration: 8000,
                  text: "Order No. %1: total 950 DA, 950 DA missing" },
                { tag: "no cash", cash: "", soup: 375, isError: false, duration: 0, text: "Order No. %1 created" },
                { tag: "the same total", cash: "1000", soup: 350, isError: false, duration: 0,
                  text: "Order No. %1 created" },
                { tag: "a phone order", cash: "1000", soup: 375, source: "phone", isError: false, duration: 0,
                  text: "Order No. %1 created" }
            ]
        }

        function test_toasts(data) {
            const page = test.serverPage()
            page.addLine(test.dish(page, "m-05"), 2, "", [], [], "")
            page.addLine(test.dish(page, "m-07"), 2, "", [], [], "")
            compare(page.total, 900)
            page.source = data.source || "counter"
            test.field(page, "posCashField").text = data.cash
            verify(TestSystem.mock("price?name=Chorba%20frik&price=" + data.soup))
            toasts.clear()
            page.create()
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            tryCompare(toasts, "count", 1, 5000)
            const orders = test.serverOrders()
            const order = orders[orders.length - 1]
            compare(order.totalPrice, data.soup === 350 ? 900 : 950)
            compare(test.toast(0), [data.text.replace("%1", order.dailyNo), data.isError, data.duration])
            compare(Object.keys(page.myOrders).length, 0)
            verify(TestSystem.mock("price?name=Chorba%20frik&price=350"))
        }

        function test_offlineOrder() {
            const page = test.serverPage()
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "sans sel")
            test.field(page, "posCashField").text = "500"
            const before = test.serverOrders().length
            test.goOffline()
            toasts.clear()
            page.create()
            const tempId = Object.keys(page.myOrders)[0]
            verify(/^local-[0-9a-f]{16}$/.test(tempId), tempId)
            const number = "L-" + tempId.slice(-4).toUpperCase()
            compare(page.myOrders[tempId].received, -1)
            compare(toasts.count, 1, JSON.stringify(toasts.signalArguments.map(a => a[0])))
            compare(test.toast(0),
                    ["Order " + number + " saved; it will be sent when the connection returns", false, 0])
            // The board shows the preview meanwhile.
            const local = Orders.active.find(o => o._id === tempId)
            verify(local && local.local)
            compare(local.createdBy, Session.name)
            compare(local.totalPrice, 350)
            compare(local.items, [{ itemName: "Chorba frik", price: 350, quantity: 1, customNotes: "Note: sans sel" }])
            // The server charges another price; the order made offline says created all the same.
            verify(TestSystem.mock("price?name=Chorba%20frik&price=375"))
            test.goOnline()
            tryCompare(toasts, "count", 2, 5000)
            compare(test.toast(1), ["Order " + number + " created", false, 0])
            compare(test.serverOrders().length, before + 1)
            verify(TestSystem.mock("price?name=Chorba%20frik&price=350"))
        }

        // A counter order that went out and got no answer, or a server error, may be at the store:
        // its card says it was sent, and the ticket panel tells the cashier not to key it again,
        // for as long as the tries last. One that never went out still says it was not sent.
        function test_unansweredOrder() {
            const page = test.serverPage()
            const path = "/api/orders/counter"
            const card = order => createTemporaryObject(cardComponent, host, { order: order })
            const pill = item => TestSystem.plain(test.find(item, "notSentText").text)
            const line = () => test.find(page, "posAwaiting")
            const localOrder = id => Orders.active.find(o => o._id === id)

            // Offline: nothing went out.
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
            test.goOffline()
            page.create()
            const offlineId = Object.keys(page.myOrders)[0]
            compare(pill(card(localOrder(offlineId))), "Not sent yet")
            verify(!line() || !line().visible)
            // A try that finds no connection never went out either: the order is saved, not sent.
            const tries = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"changed\" }", test)
            tries.target = Session.outbox
            Session.outbox.syncNow()
            tryVerify(() => tries.count >= 2 && !Session.outbox.syncing, 5000, "the try did not end")
            compare(Orders.unanswered, [])
            compare(pill(card(localOrder(offlineId))), "Not sent yet")
            test.goOnline()
            const before = test.serverOrders().length

            // The first try waits at the store, which then answers 503; the next try waits too.
            verify(TestSystem.mock("delay", { path: path, method: "POST", hold: "first" }))
            verify(TestSystem.mock("fail", { path: path, method: "POST", status: 503, message: "Server error, please try again" }))
            verify(TestSystem.mock("delay", { path: path, method: "POST", hold: "second" }))
            page.addLine(test.dish(page, "m-07"), 2, "", [], [], "")
            toasts.clear()
            page.create()
            compare(page.lines, [])
            const tempId = Object.keys(page.myOrders)[0]
            const number = "L-" + tempId.slice(-4).toUpperCase()
            tryVerify(() => Session.outbox.pending.some(op => op.tempId === tempId && op.sent === true), 5000)
            const sent = card(localOrder(tempId))
            compare(pill(sent), "Sent, waiting for the store's answer")
            tryVerify(() => line().visible, 5000, "the line shows while the answer is late")
            compare(TestSystem.plain(line().text),
                    "Order " + number + " was sent and awaits the store's answer: don't enter it again")
            // Whole in view once the panel has laid out the line it just showed.
            tryVerify(() => test.wholeInView(line(), page), 5000, "the line is not whole in view")

            verify(TestSystem.mock("release", { hold: "first" }))
            tryVerify(() => Session.outbox.pending.some(op => op.tempId === tempId && op.attempts === 1
                                                          && op.inFlight !== true), 10000)
            compare(pill(sent), "Sent, waiting for the store's answer")
            verify(line().visible)
            compare(toasts.count, 0)
            tryVerify(() => Session.outbox.pending.some(op => op.tempId === tempId && op.inFlight === true), 10000)
            verify(line().visible)

            verify(TestSystem.mock("release", { hold: "second" }))
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            tryVerify(() => !line().visible, 5000)
            compare(test.serverOrders().length, before + 1)
            tryCompare(toasts, "count", 1, 5000)
            compare(test.toast(0)[0], "Order No. " + test.serverOrders()[before].dailyNo + " created")
        }

        function test_queueClosed() {
            const page = test.serverPage()
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
            test.field(page, "posCashField").text = "500"
            toasts.clear()
            Session.logout()
            tryCompare(Session, "state", Session.LoggedOut, 5000)
            page.create()
            compare(page.lines.length, 1)
            compare(TestSystem.plain(test.field(page, "posCashField").text), "500")
            compare(Object.keys(page.myOrders).length, 0)
            compare(toasts.count, 0)
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
        }

        // A dish switched off on the server while the page still offers it.
        function setAvailable(id, available) {
            let answered = false
            Session.request("PATCH", "/api/store/menu/" + id + "/toggle", { available: available },
                            () => answered = true)
            tryVerify(() => answered, 5000)
        }

        function test_refusals() {
            const page = test.serverPage()
            // Off screen the page reads no availability in the background: every menu read counted
            // here is a reload.
            page.visibleNow = false
            verify(page.sellable(test.dish(page, "m-08")))
            test.setAvailable("m-08", false)
            page.addLine(test.dish(page, "m-08"), 2, "", [], [], "")
            test.field(page, "posCashField").text = "1000"
            verify(TestSystem.mock("log/clear"))
            toasts.clear()
            page.create()
            tryCompare(Session.outbox, "failedCount", 1, 10000)
            const refused = Session.outbox.failed[0]
            compare(refused.error, "An item in your cart is no longer available")
            tryVerify(() => test.menuReads() === 1, 5000)
            tryVerify(() => !page.sellable(test.dish(page, "m-08")), 5000)
            compare(toasts.count, 0)
            tryVerify(() => page.lines.length === 1, 5000, "the refused ticket is back")
            page.clear()

            // Any other refusal leaves the menu alone.
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
            verify(TestSystem.mock("fail", { path: "/api/orders/counter", status: 400, message: "Invalid data" }))
            page.create()
            tryCompare(Session.outbox, "failedCount", 2, 10000)
            wait(300)
            compare(test.menuReads(), 1)
            page.clear()
            Session.outbox.discard(Session.outbox.failed.find(op => op.error === "Invalid data").id)

            // Sent again once the dish is back, at another price: announced with the cash kept.
            test.setAvailable("m-08", true)
            verify(TestSystem.mock("price?name=Th%C3%A9%20%C3%A0%20la%20menthe&price=150"))
            Session.outbox.retry(refused.id)
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            tryCompare(toasts, "count", 1, 5000)
            const orders = test.serverOrders()
            compare(test.toast(0),
                    ["Order No. " + orders[orders.length - 1].dailyNo + ": total 300 DA, change 700 DA", false, 8000])
            verify(TestSystem.mock("price?name=Th%C3%A9%20%C3%A0%20la%20menthe&price=120"))
        }

        function test_toggleAnswers() {
            const page = test.serverPage()
            page.visibleNow = false // no availability read in the background
            const ids = page.menu.map(d => d._id)
            const tea = test.dish(page, "m-08")
            verify(TestSystem.mock("log/clear"))
            // The store answers a switch with any JSON: an answer without the dish settles the switch,
            // and the page's copy keeps what the switch set (nothing else of it changes).
            verify(TestSystem.mock("fail", { path: "/api/store/menu/m-08/toggle", status: 200, body: { ok: true } }))
            const before = JSON.stringify(page.menu)
            Orders.toggleDish(tea)
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            compare(TestSystem.requestLog().filter(r => r.path === "/api/store/menu/m-08/toggle").length, 1)
            compare(test.dish(page, "m-08").available, false)
            verify(!page.sellable(test.dish(page, "m-08")))
            compare(JSON.stringify(page.menu.map(d => Object.assign({}, d, { available: undefined }))),
                    JSON.stringify(JSON.parse(before).map(d => Object.assign({}, d, { available: undefined }))))
            // A switch answered with the dish: the dish as the server answers it (the mocked answer above
            // left it on) replaces the page's copy in place.
            Orders.toggleDish(test.dish(page, "m-08"))
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            tryVerify(() => test.dish(page, "m-08").available === true, 5000)
            compare(page.menu.map(d => d._id), ids)
            compare(test.menuReads(), 0)
            test.setAvailable("m-08", true)
        }

        // The store as another PC leaves it: dishes switched off there while this page stays open.

        function test_soldOutElsewhereShows() {
            const page = test.serverPage()
            verify(page.sellable(test.dish(page, "m-08")))
            verify(TestSystem.mock("log/clear"))
            try {
                test.soldOutElsewhere(page)
            } finally {
                test.setAvailable("m-08", true)
            }
        }

        function soldOutElsewhere(page) {
            test.setAvailable("m-08", false)
            tryVerify(() => !page.sellable(test.dish(page, "m-08")), 12000, "sold out without leaving the page")
            const tile = test.tilesById(page)["m-08"]
            verify(tile)
            verify(test.find(tile, "soldOutBadge").visible)
            verify(!test.find(tile, "dishTile").enabled)
            // The rest of the menu stays as the page had it; only the availability follows.
            verify(page.sellable(test.dish(page, "m-05")))
            test.setAvailable("m-08", true)
            tryVerify(() => page.sellable(test.dish(page, "m-08")), 12000, "on sale again")
            // Off screen the page reads nothing in the background.
            page.visibleNow = false
            verify(TestSystem.mock("log/clear"))
            wait(5500)
            compare(test.menuReads(), 0)
        }

        // An order taken in the moment before the page hears of the switch is refused: its ticket
        // comes back as it was, at once into an empty ticket, and on request over a new one.
        function test_refusedOrderComesBack() {
            const page = test.serverPage()
            try {
                test.refusedOrderComesBack(page)
            } finally {
                test.setAvailable("m-07", true)
            }
        }

        function refusedOrderComesBack(page) {
            const sold = test.dish(page, "m-07")
            page.addLine(sold, 2, "", [], [], "")
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "sans sel")
            page.source = "phone"
            page.orderType = "delivery"
            test.fill(page, { name: "Amina", phone: "0661", address: "3 Rue Khemisti", time: "13:30" })
            const ticket = test.keys(page)
            // Switched off before the page can read it (off screen it reads no availability).
            page.visibleNow = false
            test.setAvailable("m-07", false)
            page.create()
            compare(page.lines.length, 0)
            tryCompare(Session.outbox, "failedCount", 1, 10000)
            tryVerify(() => page.lines.length === 2, 5000, "the refused ticket is back")
            compare(test.keys(page), ticket)
            compare(page.source, "phone")
            compare(page.orderType, "delivery")
            compare(test.field(page, "posPhoneField").text, "0661")
            compare(test.field(page, "posAddressField").text, "3 Rue Khemisti")
            compare(test.find(page, "posNameField").text, "Amina")
            compare(test.find(page, "posTimeField").text, "13:30")
            tryVerify(() => !page.sellable(test.dish(page, "m-07")), 5000, "the menu read again marks the dish")
            page.visibleNow = true

            // The dish on sale again; the store refuses the next orders all the same.
            test.setAvailable("m-07", true)
            page.load()
            tryVerify(() => page.sellable(test.dish(page, "m-07")), 5000)
            const refuseNext = () => verify(TestSystem.mock("fail", {
                path: "/api/orders/counter", status: 400, message: "An item in your cart is no longer available" }))

            // A refusal that finds the next ticket begun asks before it sets that one aside.
            page.clear()
            page.source = "counter"
            page.addLine(sold, 1, "", [], [], "")
            test.field(page, "posCashField").text = "500"
            refuseNext()
            page.create()
            page.addLine(test.dish(page, "m-05"), 3, "", [], [], "")
            tryCompare(Session.outbox, "failedCount", 2, 10000)
            const dialog = Array.from(page.data).find(d => d.objectName === "posRefusedDialog")
            verify(dialog)
            tryCompare(dialog, "opened", true, 5000)
            compare(test.keys(page), ["m-05||||x3"], "nothing set aside without asking")
            const putBack = test.findAll(dialog.contentItem, "").find(i => i.text === "Put back" && i.visible)
            verify(putBack)
            mouseClick(putBack)
            tryCompare(dialog, "visible", false, 2000)
            compare(test.keys(page), ["m-07||||x1"])
            compare(test.field(page, "posCashField").text, "500")

            // Off screen the question waits for the page to be shown again.
            page.clear()
            page.visibleNow = false
            page.addLine(sold, 1, "", [], [], "")
            refuseNext()
            page.create()
            page.addLine(test.dish(page, "m-05"), 2, "", [], [], "")
            tryCompare(Session.outbox, "failedCount", 3, 10000)
            wait(200)
            verify(!dialog.opened, "no question over another page")
            page.visibleNow = true
            tryCompare(dialog, "opened", true, 5000)
            compare(test.keys(page), ["m-05||||x2"])
            dialog.close()
            tryCompare(dialog, "visible", false, 2000)
            compare(test.keys(page), ["m-05||||x2"], "a question closed sets nothing aside")
            page.clear()
        }

        // A refused order put back in the ticket is sent once: from the ticket, or (once the ticket
        // lets it go) from the list of refused changes, never from both.
        function test_refusedOrderSentOnce() {
            const page = test.serverPage()
            try {
                test.refusedOrderSentOnce(page)
            } finally {
                test.setAvailable("m-07", true)
            }
        }

        // The list's row of a refused order and what it offers: [why, retry shown].
        function problemRow(dialog, id) {
            const list = test.find(dialog.contentItem, "syncProblemsList")
            for (let i = 0; i < list.count; ++i) {
                list.currentIndex = i
                const row = list.currentItem
                if (row.modelData.id === id) {
                    const retry = test.find(row, "problemRetry")
                    return [TestSystem.plain(test.find(row, "problemWhy").text), retry.visible && retry.enabled]
                }
            }
            return null
        }

        function refusedOrderSentOnce(page) {
            const before = test.serverOrders().length
            const sold = test.dish(page, "m-07")
            const refuse = () => {
                verify(TestSystem.mock("fail", { path: "/api/orders/counter", status: 400,
                                                 message: "An item in your cart is no longer available" }))
                const failed = Session.outbox.failedCount
                page.create()
                tryCompare(Session.outbox, "failedCount", failed + 1, 10000)
                return Session.outbox.failed[Session.outbox.failed.length - 1].id
            }
            page.addLine(sold, 2, "", [], [], "")
            const first = refuse()
            tryVerify(() => page.lines.length === 1, 5000, "the refused ticket is back")
            // The dish is back; someone tries the list's order again while the cashier sends the ticket.
            test.setAvailable("m-07", true)
            Session.outbox.retry(first)
            page.create()
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            wait(600)
            compare(Session.outbox.pendingCount, 0)
            compare(test.serverOrders().length, before + 1, "one order at the store")
            compare(Session.outbox.failedCount, 0, "the ticket's order took the refused one's place")

            // While the ticket holds it, its row says where it is and offers no second sending; a
            // ticket cleared lets the list send it again, once.
            page.addLine(sold, 1, "", [], [], "")
            const second = refuse()
            tryVerify(() => page.lines.length === 1, 5000, "the refused ticket is back")
            const dialog = createTemporaryObject(problemsComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(test.problemRow(dialog, second), ["Back in the counter's ticket: send it from there", false])
            page.clear()
            compare(test.problemRow(dialog, second),
                    ["An item in your cart is no longer available", true])
            test.setAvailable("m-07", true)
            Session.outbox.retry(second)
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            compare(test.serverOrders().length, before + 2)

            // Tried again from the list before the cashier answers the question over a begun
            // ticket: putting it back then brings nothing back.
            page.addLine(sold, 1, "", [], [], "")
            verify(TestSystem.mock("fail", { path: "/api/orders/counter", status: 400,
                                             message: "An item in your cart is no longer available" }))
            page.create()
            page.addLine(test.dish(page, "m-05"), 3, "", [], [], "")
            tryCompare(Session.outbox, "failedCount", 1, 10000)
            const third = Session.outbox.failed[0].id
            const question = Array.from(page.data).find(d => d.objectName === "posRefusedDialog")
            tryCompare(question, "opened", true, 5000)
            test.setAvailable("m-07", true)
            Session.outbox.retry(third)
            const putBack = test.findAll(question.contentItem, "").find(i => i.text === "Put back" && i.visible)
            mouseClick(putBack)
            tryCompare(question, "visible", false, 2000)
            compare(test.keys(page), ["m-05||||x3"], "the ticket stays as the cashier left it")
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            compare(test.serverOrders().length, before + 3)
            compare(Session.outbox.failedCount, 0)
            page.clear()
        }

        // The smallest window leaves the page 660 x 556: a delivery ticket scrolls (its lines, the
        // name and the time; the address and the phone stand pinned in view), and a field that takes
        // the focus comes into view.
        function test_ticketFits_data() {
            return [
                { tag: "small", width: 660, height: 556, scrolls: true },
                { tag: "large", width: 1360, height: 860, scrolls: false }
            ]
        }

        function test_ticketFits(data) {
            host.width = data.width
            host.height = data.height
            const page = test.serverPage()
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
            page.addLine(test.dish(page, "m-07"), 1, "", [], [], "")
            page.source = "phone"
            page.orderType = "delivery"
            test.laidOut(page)
            const scroll = test.find(page, "posTicketScroll")
            const button = test.find(page, "posCreateButton")
            const inView = item => {
                const y = item.mapToItem(scroll, 0, 0).y
                return y >= 0 && y + item.height <= scroll.height
            }
            compare(scroll.contentHeight > scroll.height, data.scrolls)
            const line = test.findAll(page, "posTicketLine")[0]
            verify(scroll.height >= line.height + 20, "the scrolling rows keep their room: " + scroll.height)
            for (const name of ["posAddressField", "posPhoneField"])
                verify(test.wholeInView(test.field(page, name), page), name + " is not in view")
            // The create button stays in view under the scrolling rows, which show their scroll bar
            // while there is more to see.
            const panel = test.find(page, "posTicket")
            const buttonInPanel = () => {
                const y = button.mapToItem(panel, 0, 0).y
                return y >= 0 && y + button.height <= panel.height
            }
            verify(buttonInPanel())
            verify(button.mapToItem(scroll, 0, 0).y >= scroll.height, "the button is under the scrolling rows")
            const bar = test.find(page, "posTicketScrollBar")
            compare(bar.policy === ScrollBar.AlwaysOn, data.scrolls)
            if (data.scrolls) {
                test.field(page, "posTimeField").input.forceActiveFocus()
                tryVerify(() => inView(test.field(page, "posTimeField")), 2000)
                scroll.contentY = scroll.contentHeight - scroll.height
            }
            verify(buttonInPanel())
            test.field(page, "posAddressField").text = "3 Rue Khemisti"
            test.field(page, "posPhoneField").text = "0661"
            verify(button.enabled)
            mouseClick(button)
            tryCompare(page, "lines", [], 5000)
            tryCompare(Session.outbox, "pendingCount", 0, 10000)
            // The shorter ticket shows from its top again.
            verify(scroll.contentY <= Math.max(0, scroll.contentHeight - scroll.height))
            verify(inView(test.find(page, "posLinesEmpty")))
        }

        // Wholly in view inside `page`: cut by no clipping ancestor (a scroll area included).
        function wholeInView(item, page) {
            const inside = (r, c) => r.x >= c.x - 0.5 && r.y >= c.y - 0.5 && r.x + r.width <= c.x + c.width + 0.5
                                     && r.y + r.height <= c.y + c.height + 0.5
            const rect = item.mapToItem(page, 0, 0, item.width, item.height)
            if (!inside(rect, Qt.rect(0, 0, page.width, page.height)))
                return false
            for (let at = item.parent; at && at !== page; at = at.parent) {
                if (at.clip && !inside(rect, at.mapToItem(page, 0, 0, at.width, at.height)))
                    return false
            }
            return true
        }

        // Every field of the customer stays whole in view, however many lines the ticket holds,
        // with no field cut by the edge of the scrolling lines: a walk-in and a phone pickup in
        // both windows. (A delivery scrolls its name and time under the pinned address and phone.)
        function test_ticketFieldsWhole_data() {
            const rows = []
            for (const row of test.sizesAndLanguages()) {
                for (const kind of ["walk-in", "pickup"])
                    rows.push(Object.assign({}, row, { tag: row.tag + " " + kind, kind: kind }))
            }
            return rows
        }

        function test_ticketFieldsWhole(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.serverPage()
            for (const id of ["m-01", "m-02", "m-05", "m-07", "m-08", "m-10"])
                page.addLine(test.dish(page, id), 1, "", [], [], "")
            if (data.kind !== "walk-in")
                page.source = "phone"
            if (data.kind === "delivery")
                page.orderType = "delivery"
            waitForRendering(page)
            const wanted = ["posNameField", "posPhoneField", "posTimeField"]
            if (data.kind === "delivery")
                wanted.push("posAddressField")
            const cut = () => wanted.filter(name => !test.wholeInView(test.find(page, name), page))
            tryVerify(() => cut().length === 0, 2000, "cut: " + cut().join(", "))
            I18n.setLang("en")
        }

        // A delivery's name and time, under the lines in the scrolling rows, stand whole in view or
        // wholly under its edge, never cut in two, with one, two or three lines on the ticket.
        function test_deliveryDetailsWholeOrHidden_data() {
            const rows = []
            for (const row of test.sizesAndLanguages()) {
                for (const count of [1, 2, 3])
                    rows.push(Object.assign({}, row, { tag: row.tag + " " + count + " lines", count: count }))
            }
            return rows
        }

        function test_deliveryDetailsWholeOrHidden(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.serverPage()
            for (const id of ["m-05", "m-07", "m-10"].slice(0, data.count))
                page.addLine(test.dish(page, id), 1, "", [], [], "")
            page.source = "phone"
            page.orderType = "delivery"
            waitForRendering(page)
            const scroll = test.find(page, "posTicketScroll")
            const cut = () => ["posNameField", "posTimeField"].filter(name => {
                const field = test.find(page, name)
                const top = field.mapToItem(scroll, 0, 0).y
                const hidden = top >= scroll.height - 0.5 || top + field.height <= 0.5
                return !hidden && !test.wholeInView(field, page)
            })
            tryVerify(() => cut().length === 0, 2000, "cut: " + cut().join(", ") + " in a view " + scroll.height + " high")
            I18n.setLang("en")
        }

        // In a laptop's window (1366 x 768) as in the others, with an empty ticket or a full one, for
        // each kind of order: the ticket's fields, the totals and the create button each stand whole
        // and apart, none drawn over another.
        function test_ticketPartsApart_data() {
            const rows = []
            for (const size of [{ name: "900x596", w: 660, h: 556 }, { name: "1200x716", w: 960, h: 676 },
                                { name: "1366x768", w: 1126, h: 728 }]) {
                for (const lang of ["ar", "en", "fr"]) {
                    for (const kind of ["walk-in", "pickup", "delivery"]) {
                        for (const lines of [0, 6])
                            rows.push({ tag: [size.name, lang, kind, lines + " lines"].join(" "), width: size.w,
                                        height: size.h, lang: lang, kind: kind, lines: lines })
                    }
                }
            }
            return rows
        }

        function test_ticketPartsApart(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.serverPage()
            for (const id of ["m-01", "m-02", "m-05", "m-07", "m-08", "m-10"].slice(0, data.lines))
                page.addLine(test.dish(page, id), 1, "", [], [], "")
            if (data.kind !== "walk-in")
                page.source = "phone"
            if (data.kind === "delivery")
                page.orderType = "delivery"
            waitForRendering(page)
            const names = ["posNameField", "posPhoneField", "posTimeField", "posAddressField", "posTotal", "posTotalLabel",
                           "posPreviewNote", "posCashField", "posCreateButton"]
            const parts = () => names.map(name => test.find(page, name)).filter(item => item && item.visible)
            const crossing = () => {
                const found = []
                const shown = parts()
                for (let i = 0; i < shown.length; ++i) {
                    for (let j = i + 1; j < shown.length; ++j) {
                        const a = test.shownRect(shown[i], page)
                        const b = test.shownRect(shown[j], page)
                        const w = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x)
                        const h = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y)
                        if (w > 1 && h > 1 && !test.within(shown[i], shown[j]) && !test.within(shown[j], shown[i]))
                            found.push(shown[i].objectName + " over " + shown[j].objectName + " (" + Math.round(h) + " px)")
                    }
                }
                return found
            }
            tryVerify(() => crossing().length === 0, 2000, crossing().join(", "))
            I18n.setLang("en")
        }

        // The part of an item in view: cut by every clipping ancestor up to the page.
        function shownRect(item, page) {
            const r = item.mapToItem(page, 0, 0, item.width, item.height)
            let x1 = r.x, y1 = r.y, x2 = r.x + r.width, y2 = r.y + r.height
            for (let at = item.parent; at && at !== page; at = at.parent) {
                if (!at.clip)
                    continue
                const c = at.mapToItem(page, 0, 0, at.width, at.height)
                x1 = Math.max(x1, c.x); y1 = Math.max(y1, c.y)
                x2 = Math.min(x2, c.x + c.width); y2 = Math.min(y2, c.y + c.height)
            }
            return Qt.rect(x1, y1, Math.max(0, x2 - x1), Math.max(0, y2 - y1))
        }

        function within(item, outer) {
            for (let at = item.parent; at; at = at.parent) {
                if (at === outer)
                    return true
            }
            return false
        }

        // A phone delivery's lines, with its name and time pinned above the totals, rest on whole
        // lines with the last one added in view, in the smallest, the restored and a laptop's window.
        function test_deliveryLinesRestWhole_data() {
            const rows = []
            for (const size of [{ name: "900x596", w: 660, h: 556 }, { name: "1200x716", w: 960, h: 676 },
                                { name: "1366x768", w: 1126, h: 728 }]) {
                for (const lang of ["ar", "en", "fr"])
                    rows.push({ tag: size.name + " " + lang, width: size.w, height: size.h, lang: lang })
            }
            return rows
        }

        function test_deliveryLinesRestWhole(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.serverPage()
            page.source = "phone"
            page.orderType = "delivery"
            // One of them with a long name, on two lines.
            const longDish = Object.assign({}, test.dish(page, "m-02"),
                                       { name: "Pizza quatre fromages du chef avec supplément de champignons frais" })
            for (const dish of [test.dish(page, "m-01"), longDish, test.dish(page, "m-05"), test.dish(page, "m-07")]) {
                page.addLine(dish, 1, "", [], [], "")
                test.linesAtRest(page, dish.name)
            }
            I18n.setLang("en")
        }

        // A phone delivery's ticket keeps room for a line of a long dish whole in every window and
        // language, and for two of its lines beyond the smallest window (there the name and the
        // time already scroll, and the rest of the panel holds): where its four fields pinned would
        // leave the lines less, the name and the time scroll under them. Each line added shows
        // whole, the long one too, and the last two short lines show whole at once; the address and
        // the phone stay in view.
        function test_deliveryKeepsRoomForLines_data() {
            return test.deliveryWindows().map(row => Object.assign({ two: !row.tag.startsWith("900x596") }, row))
        }

        function test_deliveryKeepsRoomForLines(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.serverPage()
            page.source = "phone"
            page.orderType = "delivery"
            const longDish = Object.assign({}, test.dish(page, "m-02"),
                                           { name: "Pizza quatre fromages du chef avec supplément de champignons frais" })
            const dishes = [test.dish(page, "m-01"), longDish, test.dish(page, "m-05"), test.dish(page, "m-07")]
            const scroll = test.find(page, "posTicketScroll")
            dishes.forEach((dish, i) => {
                page.addLine(dish, 1, "", [], [], "")
                waitForRendering(page)
                const shown = () => test.findAll(page, "posTicketLine").filter(line => test.wholeInView(line, page))
                const last = () => test.findAll(page, "posTicketLine").find(line => line.line.key === page.lines[i].key)
                tryVerify(() => last() && test.wholeInView(last(), page) && shown().length >= (i === 3 && data.two ? 2 : 1), 2000,
                          dish.name + ": " + shown().length + " lines whole in a view " + scroll.height + " px high")
                for (const name of ["posAddressField", "posPhoneField"])
                    verify(test.wholeInView(test.field(page, name), page), name + " is not in view")
            })
            I18n.setLang("en")
        }

        // A line higher than the room the ticket's lines have (a long name with many options in the
        // smallest window) shows from its start when added, and can still be read whole: scrolled
        // on through it, the view rests with its end at the foot, scrolled back, at its start again;
        // the scroll bar says there is more.
        function test_tallLineReadByScrolling() {
            host.width = 660
            host.height = 556
            const page = test.serverPage()
            page.source = "phone"
            page.orderType = "delivery"
            const tall = Object.assign({}, test.dish(page, "m-02"),
                                       { name: "Pizza quatre fromages du chef avec supplément de champignons frais" })
            page.addLine(test.dish(page, "m-01"), 1, "", [], [], "")
            page.addLine(tall, 1, "", ["Ketchup", "Harissa", "Mayonnaise"], ["Fromage", "Olives", "Oignons"],
                         "Sans oignons, bien cuite, coupée en huit parts, livrer avant la prière")
            const scroll = test.find(page, "posTicketScroll")
            const line = () => test.findAll(page, "posTicketLine").find(l => l.line.key === page.lines[1].key)
            const top = () => Math.round(line().mapToItem(scroll, 0, 0).y)
            waitForRendering(page)
            tryVerify(() => line() && line().height > scroll.room + 0.5, 2000, "the line is higher than the room")
            tryCompare(test.find(page, "posTicketScrollBar"), "policy", ScrollBar.AlwaysOn)
            tryVerify(() => top() === 0, 2000, "the new line shows from its start: " + top())
            // On through it, as a drag or the wheel ends there.
            scroll.movementStarted()
            scroll.contentY += 10
            scroll.movementEnded()
            tryVerify(() => Math.abs(top() + line().height - scroll.height) < 1 && scroll.height >= scroll.room - 0.5, 2000,
                      "its end rests at the foot: line at " + top() + ", " + line().height + " px high, view "
                      + scroll.height + " px high")
            scroll.movementStarted()
            scroll.contentY -= 10
            scroll.movementEnded()
            tryVerify(() => top() === 0, 2000, "back at its start: " + top())
        }

        // Rendered once the panel has taken the place of a delivery's fields, which it takes after
        // the layout that gave the lines their room.
        function laidOut(page) {
            waitForRendering(page)
            wait(0)
            waitForRendering(page)
        }

        // The smallest, the restored and a laptop's window in each language.
        function deliveryWindows() {
            const rows = []
            for (const size of [{ name: "900x596", w: 660, h: 556 }, { name: "1200x716", w: 960, h: 676 },
                                { name: "1366x768", w: 1126, h: 728 }]) {
                for (const lang of ["ar", "en", "fr"])
                    rows.push({ tag: size.name + " " + lang, width: size.w, height: size.h, lang: lang })
            }
            return rows
        }

        // Every ticket line whole in view or wholly out of it, the last one whole; a line higher than
        // the whole room the view has shows from its top.
        function linesAtRest(page, what) {
            const scroll = test.find(page, "posTicketScroll")
            const cut = () => {
                const lines = test.findAll(page, "posTicketLine")
                const found = []
                lines.forEach((line, i) => {
                    const top = line.mapToItem(scroll, 0, 0).y
                    const hidden = top >= scroll.height - 0.5 || top + line.height <= 0.5
                    if (line.height > scroll.room + 0.5) {
                        if (i === lines.length - 1 && Math.abs(top) > 0.5)
                            found.push("line " + (i + 1) + ", higher than the room, at " + Math.round(top))
                        return
                    }
                    if (i === lines.length - 1 ? !test.wholeInView(line, page) : !hidden && !test.wholeInView(line, page))
                        found.push("line " + (i + 1) + " of " + lines.length + " at " + Math.round(top) + ", "
                                   + line.height + " px high in a view " + scroll.height + " px high")
                })
                return found
            }
            waitForRendering(page)
            tryVerify(() => cut().length === 0, 2000, what + ": " + cut().join("; "))
        }

        // While the line of an order awaiting the store's answer shows at the ticket's foot, each new
        // line of the next ticket rests whole in the shortened view, and none is cut by it.
        function test_linesRestWholeBesideTheAwaitedOrder_data() {
            return [{ tag: "1200x716", width: 960, height: 676 }, { tag: "900x596", width: 660, height: 556 }]
        }

        function test_linesRestWholeBesideTheAwaitedOrder(data) {
            host.width = data.width
            host.height = data.height
            const page = test.serverPage()
            const line = () => test.find(page, "posAwaiting")
            verify(TestSystem.mock("delay", { path: "/api/orders/counter", method: "POST", hold: "late" }))
            try {
                page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
                page.create()
                tryVerify(() => line() && line().visible, 5000, "the line shows while the answer is late")
                for (const id of ["m-01", "m-02", "m-05", "m-07", "m-08", "m-10"]) {
                    page.addLine(test.dish(page, id), 1, "", [], [], "")
                    test.linesAtRest(page, id)
                }
            } finally {
                verify(TestSystem.mock("release", { hold: "late" }))
                tryCompare(Session.outbox, "pendingCount", 0, 10000)
            }
        }

        // In a delivery the fields stand still while the cashier fills them in: a warning that goes
        // away moves no field.
        function test_deliveryFieldsStandStill_data() {
            return test.sizesAndLanguages()
        }

        function test_deliveryFieldsStandStill(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.serverPage()
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
            page.source = "phone"
            page.orderType = "delivery"
            test.laidOut(page)
            const names = ["posAddressField", "posPhoneField", "posNameField", "posTimeField", "posTotal"]
            const places = () => names.map(name => {
                const item = test.find(page, name)
                return name + " " + Math.round(item.mapToItem(page, 0, 0).y)
            })
            const before = places()
            test.field(page, "posAddressField").text = "3 Rue Khemisti"
            waitForRendering(page)
            compare(places(), before, "the address given")
            test.field(page, "posPhoneField").text = "0661"
            waitForRendering(page)
            compare(places(), before, "the phone given")
            I18n.setLang("en")
        }

        // The cashier sees the total, the cash with what is missing or due, and the create button
        // together, in the page the smallest and the restored window leave, in every language; only
        // the lines (and the customer's details under them) scroll.
        function test_totalsStayInView_data() {
            const rows = []
            for (const size of [{ name: "900x596", w: 660, h: 556 }, { name: "1200x716", w: 960, h: 676 }]) {
                for (const lang of ["ar", "en", "fr"]) {
                    for (const kind of ["walk-in", "delivery"])
                        rows.push({ tag: [size.name, lang, kind].join(" "), width: size.w, height: size.h, lang: lang,
                                    delivery: kind === "delivery" })
                }
            }
            return rows
        }

        function test_totalsStayInView(data) {
            host.width = data.width
            host.height = data.height
            I18n.setLang(data.lang)
            const page = test.serverPage()
            for (const id of ["m-01", "m-02", "m-05", "m-07", "m-08", "m-10"])
                page.addLine(test.dish(page, id), 1, "", [], [], "")
            if (data.delivery) {
                page.source = "phone"
                page.orderType = "delivery"
                // Asked for without its address and phone: their warnings show.
                page.create()
            } else {
                test.field(page, "posCashField").text = "100"
            }
            waitForRendering(page)
            // A phone delivery: where to type the address and the phone is in view too.
            const wanted = data.delivery ? ["posTotal", "posFee", "posCreateButton", "posAddressField", "posAddressWarning",
                                            "posPhoneField", "posPhoneWarning"]
                                         : ["posTotal", "posCashField", "posChangeLabel", "posChange", "posCreateButton"]
            const check = () => wanted.filter(name => !test.wholeInView(test.find(page, name), page))
            tryVerify(() => check().length === 0, 2000, "not in view: " + check().join(", "))
            compare(test.find(page, "posChangeLabel").visible, !data.delivery)
            verify(!test.find(page, "posPreviewNote").truncated, "the preview note is cut")
            // However the lines are scrolled.
            const lines = test.find(page, "posTicketScroll")
            lines.contentY = Math.max(0, lines.contentHeight - lines.height)
            waitForRendering(page)
            compare(check(), [])
            lines.contentY = 0
            waitForRendering(page)
            compare(check(), [])
            // The lines keep room for more than one of them (the view itself ends under the last
            // whole row in it).
            const first = test.findAll(page, "posTicketLine")[0]
            verify(lines.parent.height >= first.height + 20, "lines " + lines.parent.height + " for a line of " + first.height)
        }

        // Screens for a look (ZANVO_SHOT_DIR): a ticket holding a dish and a pack that cannot be sold,
        // marked, with the reason over "Create", in the page of the smallest and of a middle window,
        // in three languages and both themes.
        function test_soldOutShots_data() {
            const rows = []
            for (const lang of ["ar", "en", "fr"]) {
                for (const theme of ["light", "dark"])
                    rows.push({ tag: lang + "-" + theme, lang: lang, theme: theme })
            }
            return rows
        }

        function test_soldOutShots(data) {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            Theme.mode = data.theme
            I18n.setLang(data.lang)
            const window = host.Window.window
            // The pages of a 900 x 596 and a 1200 x 716 window beside the sidebar, under the title bar.
            for (const size of [{ w: 660, h: 556, name: "900" }, { w: 960, h: 676, name: "1200" }]) {
                host.width = size.w
                host.height = size.h
                const page = test.serverPage()
                page.visibleNow = false // the store's availability would take the mark back
                const dish = name => page.menu.find(d => d.name === name)
                page.addLine(dish("Chorba frik"), 2, "", [], [], "")
                page.addLine(dish("Pizza Margherita"), 1, "L", ["Harissa"], ["Fromage"], "Bien cuite")
                page.addLine(dish("Menu chorba et limonade"), 1, "", [], [], "")
                page.menu = page.menu.map(d => d._id === "m-05" ? Object.assign({}, d, { available: false }) : d)
                test.field(page, "posCashField").text = "3000"
                tryVerify(() => test.find(page, "posCreateReason").visible)
                wait(500)
                grabImage(window.contentItem).save(TestSystem.shotPath(
                    "pos-soldout-" + size.name + "-" + data.lang + "-" + data.theme))
                page.visible = false
            }
        }

        // Screens for a look (ZANVO_SHOT_DIR): a counter order whose answer is late, on the counter
        // (the line not to key it again) and on the board (its card), beside one not sent yet, in
        // three languages, both themes and the window's two sizes.
        function test_unansweredShots_data() {
            return test.test_shots_data()
        }

        function test_unansweredShots(data) {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            Theme.mode = data.theme
            I18n.setLang(data.lang)
            const window = host.Window.window
            const page = test.serverPage()
            page.addLine(test.dish(page, "m-05"), 1, "", [], [], "")
            test.goOffline()
            page.create()
            test.goOnline()
            verify(TestSystem.mock("delay", { path: "/api/orders/counter", method: "POST", hold: "shots" }))
            page.addLine(test.dish(page, "m-07"), 2, "", [], [], "")
            page.create()
            tryVerify(() => test.find(page, "posAwaiting").visible, 10000)
            // One more waits, not sent: the connection went meanwhile.
            test.goOffline()
            page.addLine(test.dish(page, "m-05"), 3, "", [], [], "")
            page.create()
            page.addLine(test.dish(page, "m-07"), 1, "", [], [], "")
            for (const size of [{ w: 900, h: 596 }, { w: 1200, h: 716 }]) {
                host.width = size.w
                host.height = size.h
                page.visible = true
                wait(300)
                const tag = "-" + size.w + "-" + data.lang + "-" + data.theme
                grabImage(window.contentItem).save(TestSystem.shotPath("pos-unanswered" + tag))
                page.visible = false
                const board = createTemporaryObject(boardComponent, host)
                wait(500)
                grabImage(window.contentItem).save(TestSystem.shotPath("board-unanswered" + tag))
                board.destroy()
            }
            page.visible = true
            verify(TestSystem.mock("release", { hold: "shots" }))
        }

        // Screens for a look (ZANVO_SHOT_DIR): the grid narrow and wide with sold-out dishes, the
        // options dialog at its sauce cap, a phone delivery with both warnings and a walk-in ticket
        // with change, in both languages and both themes.
        function test_shots_data() {
            const rows = []
            for (const lang of ["en", "ar", "fr"]) {
                for (const theme of ["light", "dark"])
                    rows.push({ tag: lang + "-" + theme, lang: lang, theme: theme })
            }
            return rows
        }

        function test_shots(data) {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            Theme.mode = data.theme
            I18n.setLang(data.lang)
            const window = host.Window.window
            for (const size of [{ w: 660, h: 556, name: "small" }, { w: 960, h: 676, name: "restored" },
                                { w: 1360, h: 860, name: "large" }]) {
                host.width = size.w
                host.height = size.h
                const page = test.makePage()
                tryVerify(() => page.menu.length > 0, 10000)
                const dish = name => page.menu.find(d => d.name === name)
                page.addLine(dish("Chorba frik"), 2, "", [], [], "")
                page.addLine(dish("Pizza Margherita"), 1, "L", ["Harissa"], ["Fromage"], "Bien cuite, sans olives")
                page.addLine(dish("Limonade 33cl"), 3, "", [], [], "")
                test.field(page, "posCashField").text = "3000"
                wait(700)
                const tag = "-" + size.name + "-" + data.lang + "-" + data.theme
                grabImage(window.contentItem).save(TestSystem.shotPath("pos-walkin" + tag))
                page.source = "phone"
                page.orderType = "delivery"
                wait(300)
                grabImage(window.contentItem).save(TestSystem.shotPath("pos-delivery" + tag))
                page.pick(dish("Burger classique"))
                const d = test.dialog(page)
                tryCompare(d, "opened", true)
                d.sauces = ["Ketchup", "Harissa"]
                d.extras = ["Cheddar"]
                wait(400)
                grabImage(window.contentItem).save(TestSystem.shotPath("pos-options" + tag))
                d.close()
                tryCompare(d, "visible", false)
                page.visible = false
            }
        }
    }
}
