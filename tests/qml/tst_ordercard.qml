import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The order card: what shows and what is enabled for each kind of order, its item lines, the two
// links it hands to the system (caught by the test runner) and plain text from outside.
Item {
    id: root

    width: 420
    height: 900
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    Component {
        id: cardComponent

        OrderCard {
            width: 400
        }
    }

    TestCase {
        id: test

        name: "OrderCard"
        when: windowShown

        property var card: null

        function make(order, flags) {
            const props = Object.assign({ order: order }, flags || {})
            test.card = createTemporaryObject(cardComponent, root, props)
            verify(test.card)
            return test.card
        }

        function part(name) {
            return findChild(test.card, name)
        }

        // Every descendant of `item` with this object name, in tree order.
        function parts(item, name) {
            let found = []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name)
                    found.push(child)
                found = found.concat(test.parts(child, name))
            }
            return found
        }

        function shows(name) {
            const item = test.part(name)
            // These parts are made only for an order that shows them.
            if (!item && ["callBox", "callButton", "confirmButton", "mapButton", "notSent"].includes(name))
                return false
            verify(item, name)
            // Visible within the card: every ancestor up to the card shows too.
            for (let it = item; it && it !== test.card; it = it.parent) {
                if (!it.visible)
                    return false
            }
            return true
        }

        function meta(name) {
            const entry = test.part(name)
            return { icon: entry.children[0].name, text: entry.children[1].text }
        }

        function web(fields) {
            return Object.assign({ _id: "o-0000000000a1b2c3", status: "Pending", type: "pickup",
                                   customerName: "Yasmine", customerPhone: "0661 21 00 00",
                                   createdAt: "2026-03-04T11:42:00.000Z", totalPrice: 1200,
                                   items: [{ itemName: "Pizza", price: 600, quantity: 2, customNotes: "" }] },
                                 fields || {})
        }

        function init() {
            I18n.setLang("en")
            TestSystem.clearLinks()
        }

        function test_kinds_data() {
            const confirmed = { confirmedAt: "2026-03-04T11:45:00.000Z" }
            return [
                { tag: "website waiting for its call, no source", order: test.web(),
                  source: ["globe", "Online"], place: ["shopping-bag", "Pickup"],
                  visible: { callBox: true, confirmButton: true, callButton: true, stepButton: false,
                             cancelButton: true, confirmedLine: false, customerBlock: true, address: false,
                             accentEdge: true, notSent: false } },
                { tag: "website waiting, no update right", order: test.web(), flags: { canAdvance: false },
                  visible: { callBox: true, confirmButton: false, callButton: true, stepButton: false,
                             cancelButton: true, actions: true } },
                { tag: "website waiting, no rights", order: test.web(), flags: { canAdvance: false, canCancel: false },
                  visible: { callBox: true, confirmButton: false, actions: false } },
                { tag: "website confirmed by a name", order: test.web(Object.assign({ confirmedBy: "Amina" }, confirmed)),
                  source: ["globe", "Online"], confirmed: "Confirmed by phone · Amina",
                  step: ["Start preparing", "arrow-right"],
                  visible: { callBox: false, confirmedLine: true, stepButton: true, cancelButton: true } },
                { tag: "website confirmed, no name", order: test.web(Object.assign({ source: "online" }, confirmed)),
                  confirmed: "Confirmed by phone", visible: { callBox: false, confirmedLine: true, stepButton: true } },
                { tag: "counter, ready, with an author",
                  order: test.web({ source: "counter", status: "Ready", customerName: "", customerPhone: "",
                                    createdBy: "Sofiane" }),
                  source: ["store", "Counter"], author: "By Sofiane", step: ["Picked up", "check"],
                  visible: { callBox: false, customerBlock: false, stepButton: true, accentEdge: false,
                             metaAuthor: true } },
                { tag: "phone, preparing, pickup time", order: test.web({ source: "phone", status: "Preparing",
                                                                           pickupTime: "13:30 <i>" }),
                  source: ["phone", "Phone"], pickup: "13:30 <i>", step: ["Mark ready", "arrow-right"],
                  visible: { callBox: false, metaPickup: true, metaAuthor: false, stepButton: true } },
                { tag: "table and delivery", order: test.web(Object.assign({ table: "4", type: "delivery",
                                                                            address: "Rue 1" }, confirmed)),
                  place: ["utensils", "Table 4"], visible: { address: true, mapButton: false } },
                { tag: "named after its table", order: test.web(Object.assign({ table: "7", customerName: "Table 7",
                                                                               customerPhone: "" }, confirmed)),
                  place: ["utensils", "Table 7"], visible: { customerBlock: false } },
                { tag: "named after its table in French, with a phone",
                  order: test.web(Object.assign({ table: "12", customerName: " table  12 " }, confirmed)),
                  customer: "0661 21 00 00", visible: { customerBlock: true } },
                { tag: "a name that holds the table", order: test.web(Object.assign({ table: "7",
                                                                                      customerName: "Table 7 Karim",
                                                                                      customerPhone: "" }, confirmed)),
                  customer: "Table 7 Karim", visible: { customerBlock: true } },
                { tag: "pickup with an address", order: test.web(Object.assign({ address: "Rue 1", customerName: "",
                                                                                customerPhone: "" }, confirmed)),
                  place: ["shopping-bag", "Pickup"], visible: { customerBlock: false, address: false } },
                { tag: "delivery with a location", order: test.web(Object.assign({
                      type: "delivery", address: "Rue 1", location: { lat: 35.69, lng: -0.63 } }, confirmed)),
                  place: ["bike", "Delivery"], visible: { address: true, mapButton: true } },
                { tag: "delivery with latitude 0", order: test.web(Object.assign({
                      type: "delivery", address: "Rue 1", location: { lat: 0, lng: 3 } }, confirmed)),
                  visible: { address: true, mapButton: false } },
                { tag: "delivery with a location and no address", order: test.web(Object.assign({
                      type: "delivery", customerName: "", customerPhone: "", location: { lat: 35.69, lng: -0.63 } },
                      confirmed)),
                  visible: { customerBlock: false, address: false, mapButton: false } },
                { tag: "local, not sent yet", order: test.web({ _id: "local-0a1b2c3d4e5f4a3f", source: "counter",
                                                                local: true }),
                  number: ["L-4A3F", ""], visible: { notSent: true, orderRef: false, stepButton: true,
                                                    callBox: false } },
                { tag: "unsynced status", order: test.web(Object.assign({ unsynced: true, status: "Preparing" },
                                                                        confirmed)),
                  visible: { notSent: true, accentEdge: false } },
                { tag: "number of the day", order: test.web(Object.assign({ dailyNo: 23 }, confirmed)),
                  number: ["No. 23", "#A1B2C3"], visible: { orderRef: true } },
                { tag: "completed, with every right", order: test.web(Object.assign({ status: "Completed" }, confirmed)),
                  time: "04/03/2026 12:42",
                  visible: { actions: false, accentEdge: false, callBox: false } },
                { tag: "cancelled website order never called", order: test.web({ status: "Cancelled" }),
                  visible: { actions: false, callBox: false } },
                { tag: "unknown status and source", order: test.web({ status: "Lost", source: "kiosk" }),
                  source: ["globe", "src.kiosk"],
                  visible: { stepButton: false, cancelButton: true, actions: true, callBox: false } },
                { tag: "nothing but an id", order: { _id: "o-1" },
                  source: ["globe", "Online"], place: ["shopping-bag", "Pickup"], time: "",
                  visible: { customerBlock: false, feeRow: false, callBox: false, stepButton: false,
                             confirmedLine: false } },
            ]
        }

        function test_kinds(data) {
            test.make(data.order, data.flags)
            for (const name of Object.keys(data.visible))
                compare(test.shows(name), data.visible[name], name)
            if (data.source)
                compare([test.meta("metaSource").icon, test.meta("metaSource").text], data.source)
            if (data.place)
                compare([test.meta("metaPlace").icon, test.meta("metaPlace").text], data.place)
            if (data.author)
                compare(test.meta("metaAuthor").text, data.author)
            if (data.pickup !== undefined)
                compare(test.meta("metaPickup").text, data.pickup)
            if (data.confirmed)
                compare(TestSystem.plain(test.part("confirmedText").text), data.confirmed)
            if (data.step)
                compare([test.part("stepButton").text, test.part("stepButton").iconName], data.step)
            if (data.number)
                compare([test.part("orderNo").text, test.part("orderRef").text], data.number)
            if (data.time !== undefined)
                compare(test.part("orderTime").text, data.time)
            if (data.customer !== undefined)
                compare(TestSystem.plain(test.part("customer").text), data.customer)
        }

        function test_busy_data() {
            return [
                { tag: "waiting for its call", order: test.web(),
                  enabled: { confirmButton: false, cancelButton: false, callButton: true } },
                { tag: "a delivery being stepped", order: test.web({
                      confirmedAt: "2026-03-04T11:45:00.000Z", type: "delivery", address: "Rue 1",
                      location: { lat: 35.69, lng: -0.63 } }),
                  enabled: { stepButton: false, cancelButton: false, mapButton: true } },
            ]
        }

        function test_busy(data) {
            test.make(data.order, { busy: true })
            for (const name of Object.keys(data.enabled))
                compare(test.part(name).enabled, data.enabled[name], name)
        }

        // While a card settles, every button on it that a press would reach is drawn dimmed (as the
        // person sees it: its own opacity and its parents' within the card); settled, none is.
        function test_settleDimsEveryButton_data() {
            return [
                { tag: "waiting for its call", order: test.web(),
                  buttons: ["confirmButton", "cancelButton", "callButton"] },
                { tag: "a delivery with a place on the map", order: test.web({
                      confirmedAt: "2026-03-04T11:45:00.000Z", type: "delivery", address: "Rue 1",
                      location: { lat: 35.69, lng: -0.63 } }),
                  buttons: ["stepButton", "cancelButton", "mapButton"] },
            ]
        }

        function test_settleDimsEveryButton(data) {
            const card = test.make(data.order, { settling: true })
            const seen = name => {
                let opacity = 1
                for (let it = test.part(name); it && it !== card; it = it.parent)
                    opacity *= it.opacity
                return opacity
            }
            for (const name of data.buttons) {
                verify(test.shows(name), name)
                verify(seen(name) < 0.6, name + " drawn at " + seen(name) + " while the card settles")
            }
            card.settling = false
            for (const name of data.buttons)
                compare(seen(name), 1, name)
        }

        // Each button emits its own signal and nothing else; the card changes nothing itself.
        function test_signals() {
            const card = test.make(test.web())
            const spies = {}
            for (const name of ["advance", "cancel", "confirmCall"])
                spies[name] = signalSpy.createObject(test, { target: card, signalName: name })
            mouseClick(test.part("confirmButton"))
            mouseClick(test.part("cancelButton"))
            card.order = test.web({ confirmedAt: "2026-03-04T11:45:00.000Z" })
            mouseClick(test.part("stepButton"))
            compare([spies.advance.count, spies.cancel.count, spies.confirmCall.count], [1, 1, 1])
            compare(card.order.status, "Pending")
        }

        function test_links_data() {
            return [
                { tag: "phone with spaces", phone: "0661 21 00 00", call: "tel:0661210000", large: "0661 21 00 00" },
                { tag: "international", phone: " +213 661 21-00-00", call: "tel:+213661210000" },
                { tag: "parameters and markup", phone: "0661;ext=1?x=<b>2</b>", call: "tel:066112" },
                { tag: "a plus inside", phone: "0661+99", call: "tel:066199" },
                { tag: "no phone", phone: undefined, call: "tel:", large: "" },
            ]
        }

        function test_links(data) {
            test.make(test.web({ customerPhone: data.phone }))
            if (data.large !== undefined)
                compare(test.part("callPhone").text, data.large)
            mouseClick(test.part("callButton"))
            compare(TestSystem.openedLinks(), [data.call])
        }

        function test_map_data() {
            return [
                { tag: "numbers", location: { lat: 35.6971, lng: -0.6308 },
                  link: "https://maps.google.com/maps?q=35.6971%2C-0.6308" },
                { tag: "a text latitude", location: { lat: "1&x=2", lng: 3 }, link: "" },
                { tag: "numbers as text", location: { lat: "35.6", lng: "-0.6" }, link: "" },
                { tag: "infinite", location: { lat: Infinity, lng: 3 }, link: "" },
                { tag: "no longitude", location: { lat: 35.6 }, link: "" },
                { tag: "null", location: null, link: "" },
            ]
        }

        function test_map(data) {
            test.make(test.web({ type: "delivery", address: "Rue 1", confirmedAt: "2026-03-04T11:45:00.000Z",
                                 location: data.location }))
            compare(test.shows("mapButton"), data.link !== "")
            if (data.link === "")
                return
            mouseClick(test.part("mapButton"))
            compare(TestSystem.openedLinks(), [data.link])
        }

        // A name too long for the card gives way to the phone number, which stays whole in every
        // language: the number is what the cashier calls.
        function test_longNameKeepsThePhone_data() {
            return ["ar", "en", "fr"].map(lang => ({ tag: lang, lang: lang }))
        }

        function test_longNameKeepsThePhone(data) {
            I18n.setLang(data.lang)
            try {
                test.make(test.web({ customerName: "Abdelkader Benmohamed-Belkacemi de la Place des Martyrs" }))
                const customer = test.part("customer")
                verify(!customer.truncated, TestSystem.plain(customer.text))
                verify(TestSystem.plain(customer.text).endsWith("  ·  0661 21 00 00"), TestSystem.plain(customer.text))
                verify(TestSystem.plain(customer.text).indexOf("\u2026") > 0, "the name is cut: " + TestSystem.plain(customer.text))
            } finally {
                I18n.setLang("en")
            }
        }

        // Markup in a website order shows as typed, and its images are never fetched.
        function test_plainText() {
            const markup = "<b>Ali</b><img src=\"http://127.0.0.1:9/pwned.png\">"
            test.make(test.web({ customerName: markup, type: "delivery", address: markup, createdBy: markup,
                                 confirmedAt: "2026-03-04T11:45:00.000Z", confirmedBy: markup, table: markup,
                                 pickupTime: markup,
                                 items: [{ itemName: markup, price: 1, quantity: 1, customNotes: markup }] }))
            // As typed, the name cut where the card is too narrow for it, the number whole.
            const customer = TestSystem.plain(test.part("customer").text)
            verify(customer.endsWith("  ·  0661 21 00 00"), customer)
            const shown = customer.slice(0, customer.length - "  ·  0661 21 00 00".length).replace(/\u2026$/, "")
            verify(shown.length > 5 && markup.startsWith(shown), shown)
            compare(test.part("address").text, markup)
            compare(TestSystem.plain(test.part("confirmedText").text), "Confirmed by phone · " + markup)
            compare(test.meta("metaAuthor").text, "By " + markup)
            compare(test.meta("metaPlace").text, "Table " + markup)
            const texts = test.parts(test.card, "itemTexts")[0].children
            compare(texts[0].text, markup)
            compare(texts[1].text, markup)
            for (const label of [test.part("customer"), test.part("address"), texts[0], texts[1]])
                compare(label.textFormat, Text.PlainText)
            wait(300)
            compare(networkLog.urls().filter(url => url.indexOf("pwned") >= 0), [])
        }

        // Which side of the quantity its "×" stands on, as laid out in `edit`: -1 left, 1 right.
        function markSide(edit, quantity) {
            const text = edit.getText(0, edit.length)
            const digit = text.indexOf(quantity + "×")
            verify(digit >= 0, text)
            const mark = edit.positionToRectangle(digit + 1)
            const number = edit.positionToRectangle(digit)
            return Math.sign(mark.x - number.x)
        }

        // The quantity mark of a card line reads as the printed ticket prints it (its cell takes
        // the page's direction), in every language: "×" after the number in reading order, so on
        // its left in Arabic.
        function test_quantityReadsAsOnTickets_data() {
            return [{ tag: "ar", lang: "ar", side: -1 }, { tag: "en", lang: "en", side: 1 },
                    { tag: "fr", lang: "fr", side: 1 }]
        }

        function test_quantityReadsAsOnTickets(data) {
            I18n.setLang(data.lang)
            test.make(test.web({ items: [{ itemName: "Pizza", price: 600, quantity: 7, customNotes: "" }] }))
            const shown = findChild(test.parts(test.card, "itemLine")[0], "quantity")
            const screen = createTemporaryQmlObject("import QtQuick; TextEdit { width: 200; readOnly: true }", root)
            screen.font = shown.font
            screen.textFormat = TextEdit.PlainText
            screen.text = shown.text
            compare(test.markSide(screen, 7), data.side)
            I18n.setLang("en")
        }

        function test_items() {
            test.make(test.web({ deliveryFee: 200, totalPrice: 1550, type: "delivery",
                                 items: [{ itemName: "Chawarma", price: 450, quantity: 3, customNotes: "Sans oignons | Harissa" },
                                         { itemName: "Thé", price: 100, quantity: 1, customNotes: "" },
                                         { itemName: "Crêpe", price: 0, quantity: 1, customNotes: "a |  | b" }] }))
            const lines = test.parts(test.card, "itemLine")
            compare(lines.length, 3)
            compare(findChild(lines[0], "quantity").text, "3×")
            compare(findChild(lines[0], "amount").text, "1,350 DA")
            const notes = lines.map(line => {
                const texts = findChild(line, "itemTexts").children
                const found = []
                for (let i = 0; i < texts.length; ++i) {
                    if (texts[i].text !== undefined)
                        found.push(texts[i].text)
                }
                return found
            })
            compare(notes, [["Chawarma", "Sans oignons", "Harissa"], ["Thé"], ["Crêpe", "a", "", "b"]])
            // The empty part still takes a line.
            const crepe = findChild(lines[2], "itemTexts")
            verify(crepe.children[2].height > 0)
            verify(test.shows("feeRow"))
            compare(test.part("total").text, "1,550 DA")
            // Each line is as tall as its tallest column.
            compare(lines[0].height, findChild(lines[0], "itemTexts").implicitHeight)
        }

        // A narrow card cuts its meta labels on one line and never makes item texts narrower than 40 px.
        function test_narrow() {
            const card = test.make(test.web({ source: "counter", table: "Terrasse du fond", pickupTime: "13:30",
                                              createdBy: "Sofiane Benali de la caisse", confirmedAt: "x" }))
            card.width = 160
            const row = test.part("metaRow")
            waitForRendering(card)
            compare(row.height, row.implicitHeight)
            verify(row.height < 24, "one line")
            verify(test.part("metaAuthor").children[1].truncated)
            const last = test.part("metaAuthor")
            verify(last.x + last.width <= row.width, "the meta row stays inside the card")
            compare(findChild(test.parts(card, "itemLine")[0], "itemTexts").width, 40)
            // The header keeps every piece whole inside the card: where one line is too short, the
            // time and the pill go on to a second line, under the number; a wide card keeps one line.
            for (const width of [300, 700]) {
                card.width = width
                for (const closed of [false, true]) {
                    card.order = test.web({ source: "counter", dailyNo: 123, unsynced: true,
                                            status: closed ? "Completed" : "Preparing",
                                            createdAt: "2026-03-04T11:42:00.000Z" })
                    waitForRendering(card)
                    const tag = width + (closed ? " closed" : " live")
                    const badge = test.part("statusBadge")
                    verify(badge.mapToItem(card, badge.width, 0).x <= card.width - 18 + 0.5, "badge inside the card " + tag)
                    for (const name of ["orderNo", "orderRef", "orderTime"])
                        verify(!test.part(name).truncated, name + " cut " + tag)
                    verify(!test.part("notSentText").truncated, "pill cut " + tag)
                    const time = test.part("orderTime"), no = test.part("orderNo")
                    const below = time.mapToItem(card, 0, 0).y >= no.mapToItem(card, 0, no.height).y
                    compare(below, width === 300, "time on a second line " + tag)
                }
            }
            // The address keeps 23 px for its icon, and the map button's room when it shows.
            card.width = 400
            card.order = test.web({ type: "delivery", address: "Rue 1", confirmedAt: "x" })
            compare(test.part("address").width, card.textWidth - 23)
            card.order = test.web({ type: "delivery", address: "Rue 1", confirmedAt: "x", location: { lat: 1, lng: 2 } })
            compare(test.part("address").width, card.textWidth - 23 - test.part("mapButton").implicitWidth - 8)
        }

        // Where the meta row holds the program's own labels whole (where from, what kind, the time), the
        // author's name gives way first: a card of a laptop's board in French cuts "Par Amina Haddad",
        // never "Comptoir" or "À emporter".
        function test_ownMetaWholeBeforeTheAuthor_data() {
            return [
                { tag: "fr 300", lang: "fr", width: 300 }, { tag: "fr 340", lang: "fr", width: 340 },
                { tag: "ar 300", lang: "ar", width: 300 }, { tag: "en 300", lang: "en", width: 300 }
            ]
        }

        function test_ownMetaWholeBeforeTheAuthor(data) {
            I18n.setLang(data.lang)
            try {
                const card = test.make(test.web({ source: "counter", type: "pickup", createdBy: "Amina Haddad", confirmedAt: "x" }))
                card.width = data.width
                waitForRendering(card)
                for (const name of ["metaSource", "metaPlace"])
                    verify(!test.part(name).children[1].truncated, name + " cut to " + test.part(name).width + " px")
                const row = test.part("metaRow")
                const last = test.part("metaAuthor")
                verify(last.x + last.width <= row.width + 0.5, "the meta row stays inside the card")
            } finally {
                I18n.setLang("en")
            }
        }

        // A step made on this PC that waits for permission: the badge shows the store's status and a
        // mark under it names the status the step waits to set. Without such a step the mark is not made.
        function test_parkedStep_data() {
            const confirmed = { confirmedAt: "2026-03-04T11:45:00.000Z" }
            return [
                { tag: "store's order, step to Ready waits", lang: "en",
                  order: test.web(Object.assign({ status: "Preparing", parkedStep: "Ready" }, confirmed)),
                  badge: "Preparing", mark: "Step to Ready waits for permission", notSent: false },
                { tag: "in Arabic", lang: "ar",
                  order: test.web(Object.assign({ status: "Pending", parkedStep: "Preparing" }, confirmed)),
                  badge: "قيد الانتظار", mark: "الانتقال إلى قيد التحضير بانتظار الإذن", notSent: false },
                { tag: "in French", lang: "fr",
                  order: test.web(Object.assign({ status: "Ready", parkedStep: "Completed" }, confirmed)),
                  badge: "Prête", mark: "Passage à Récupérée en attente d'autorisation", notSent: false },
                { tag: "an order made here, its step waits", lang: "en",
                  order: test.web({ _id: "local-0a1b2c3d4e5f4a3f", source: "counter", local: true,
                                    parkedStep: "Preparing" }),
                  badge: "Pending", mark: "Step to Preparing waits for permission", notSent: true },
                { tag: "nothing waits", lang: "en", order: test.web(Object.assign({ status: "Preparing" }, confirmed)),
                  badge: "Preparing", mark: "", notSent: false },
            ]
        }

        function test_parkedStep(data) {
            I18n.setLang(data.lang)
            const card = test.make(data.order)
            waitForRendering(card)
            compare(test.part("statusBadge").label, data.badge)
            compare(test.shows("notSent"), data.notSent)
            // No further change of its status is offered while a step waits.
            compare(test.part("stepButton").enabled, data.mark === "")
            compare(test.part("cancelButton").enabled, data.mark === "")
            const mark = test.part("parkedMark")
            if (data.mark === "") {
                compare(mark, null, "no mark made")
                I18n.setLang("en")
                return
            }
            verify(mark && mark.visible)
            compare(TestSystem.plain(test.part("parkedText").text), data.mark)
            verify(!test.part("parkedText").truncated, "the mark is cut")
            compare(test.part("parkedIcon").name, "lock")
            // In the look of the not-sent pill, under the badge at the card's end edge.
            compare([mark.height, mark.radius, String(mark.color)], [22, 11, String(Theme.subtleBg)])
            const badge = test.part("statusBadge")
            const markBox = mark.mapToItem(card, 0, 0)
            verify(markBox.y >= badge.mapToItem(card, 0, badge.height).y, "under the header")
            if (I18n.rtl)
                compare(markBox.x, badge.mapToItem(card, 0, 0).x)
            else
                compare(markBox.x + mark.width, badge.mapToItem(card, badge.width, 0).x)
            // The store takes the step: the mark goes.
            card.order = Object.assign({}, data.order, { parkedStep: undefined, status: "Ready" })
            tryVerify(() => test.part("parkedMark") === null, 1000)
            I18n.setLang("en")
        }

        function test_arabic() {
            I18n.setLang("ar")
            const card = test.make(test.web({ customerPhone: "0661 21 00 00" }))
            waitForRendering(card)
            const edge = test.part("accentEdge")
            verify(edge.mapToItem(card, 0, 0).x > card.width / 2, "accent edge on the right")
            const line = test.parts(card, "itemLine")[0]
            verify(findChild(line, "quantity").mapToItem(card, 0, 0).x > card.width / 2, "quantity on the right")
            verify(findChild(line, "amount").mapToItem(card, 0, 0).x < card.width / 2, "amount on the left")
            verify(test.part("statusBadge").mapToItem(card, 0, 0).x < card.width / 2, "badge on the left")
            const phone = test.part("callPhone")
            compare(phone.text, "0661 21 00 00")
            compare(phone.LayoutMirroring.enabled, false)
            card.order = test.web({ confirmedAt: "x" })
            compare(test.part("stepButton").iconName, "arrow-right")
            I18n.setLang("en")
        }

        Component {
            id: signalSpy

            SignalSpy {}
        }
    }
}
