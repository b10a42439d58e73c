pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The counter point of sale: the menu grid with its search and categories beside the ticket being
// taken. Every price here is a preview: the server prices the order itself. Lists that bindings
// read (`menu`, `lines`) are replaced, never changed in place.
Rectangle {
    id: root

    // The ticket.
    property var lines: []
    property string source: "counter"
    property string orderType: "pickup"
    // True exactly while the shell shows this page and no overlay covers it; each turn to true
    // reads the menu again.
    property bool visibleNow: true
    property var myOrders: ({})
    // Refused orders whose ticket waits for the page to be on screen to ask about it.
    property var askLater: []
    // The refused order whose lines the ticket holds again: sending the ticket makes it anew, and
    // the list of refused changes does not send it while the ticket holds it.
    property string ticketOf: ""

    // The menu.
    property var menu: []
    // The store has given its menu at least once: until then nothing is known of what it sells.
    property bool menuRead: false
    // The last menu the store gave, as text: a read that gives the same changes nothing.
    property string storeMenuText: ""
    property bool loading: false
    // The last read of the menu got no menu (no connection, a refusal, a page that is not the
    // store's) and no copy of it is kept: while the menu is empty the page says so, and why, never
    // that no dish matches.
    property bool unread: false
    // Why, as the session said it: shown in the language on show.
    property string loadError: ""
    property string category: ""
    property string query: ""

    readonly property var byId: {
        const map = {}
        for (let i = 0; i < root.menu.length; ++i) {
            const dish = root.menu[i]
            if (dish && dish._id !== undefined)
                map[dish._id] = dish
        }
        return map
    }
    readonly property var categories: {
        const seen = {}
        const list = []
        for (let i = 0; i < root.menu.length; ++i) {
            const name = root.menu[i] ? root.menu[i].category : undefined
            if (name === undefined || name === null)
                continue
            const text = String(name)
            if (!seen.hasOwnProperty(text)) {
                seen[text] = true
                list.push(text)
            }
        }
        return list
    }
    // The packs that cannot be sold now, which the grid hides rather than shows as sold out. Reads
    // the queued availability changes through Orders.available, so it follows them live.
    readonly property var hiddenPacks: {
        const ids = []
        for (let i = 0; i < root.menu.length; ++i) {
            const dish = root.menu[i]
            if (dish && dish._id !== undefined && dish._id !== null && root.isPack(dish) && !root.sellable(dish))
                ids.push(String(dish._id))
        }
        return ids
    }
    // The dishes the grid shows, in the menu's order: worked out natively from the menu, the
    // category, the search and the hidden packs, and read only when asked for.
    readonly property alias visibleItems: shownDishes.values

    // Totals: money stays in JS numbers so that no half is cut off on the way.
    readonly property real subtotal: {
        let sum = 0
        for (let i = 0; i < root.lines.length; ++i)
            sum += root.lines[i].unit * root.lines[i].quantity
        return sum
    }
    readonly property bool delivery: root.source === "phone" && root.orderType === "delivery"
    readonly property real deliveryFee: root.delivery ? root.feeOf(Session.store) : 0
    readonly property real total: root.subtotal + root.deliveryFee
    readonly property bool addressOk: addressField.text.trim().length >= 5
    readonly property bool phoneOk: phoneField.text.trim().length > 0
    // A delivery's address and phone say what they lack once the cashier has typed in them or left
    // them, or has asked for the order (`createTried`); a fresh delivery shows no error.
    property bool addressTouched: false
    property bool phoneTouched: false
    property bool createTried: false
    // The keys of the lines whose dish this counter knows cannot be sold now (switched off here or
    // on another PC, a pack with such a member, or gone from the menu): the store refuses the order
    // while the ticket holds one.
    readonly property var soldOutKeys: {
        const keys = []
        if (!root.menuRead)
            return keys // nothing known yet
        for (let i = 0; i < root.lines.length; ++i) {
            const line = root.lines[i]
            const dish = line.item ? root.byId[line.item._id] : undefined
            if (!dish || !root.sellable(dish))
                keys.push(line.key)
        }
        return keys
    }
    readonly property bool canCreate: root.lines.length > 0 && root.soldOutKeys.length === 0
                                      && (!root.delivery || (root.addressOk && root.phoneOk))
    readonly property bool cashShown: root.source === "counter"
    readonly property real received: cashField.text === "" ? -1 : parseInt(cashField.text, 10)
    // The notes a customer may hand over, smallest first; the quick amounts are the three
    // smallest that cover the total.
    readonly property var banknotes: [200, 500, 1000, 2000]
    readonly property var notes: {
        if (root.total <= 0)
            return []
        return root.banknotes.filter(note => note >= root.total).slice(0, 3)
    }
    readonly property bool typing: cashField.input.activeFocus || addressField.input.activeFocus
                                   || phoneField.input.activeFocus || nameField.input.activeFocus
    readonly property int itemCount: {
        let count = 0
        for (let i = 0; i < root.lines.length; ++i)
            count += root.lines[i].quantity
        return count
    }

    readonly property var emptyLine: ({ key: "", item: {}, quantity: 0, size: "", sauces: [], extras: [], notes: "",
                                        unit: 0 })

    // The store's delivery fee in whole dinars, halves upwards; missing, unreadable or negative: 0.
    function feeOf(store) {
        const fee = store && store.delivery ? Number(store.delivery.fee) : 0
        if (!isFinite(fee))
            return 0
        return Math.max(0, Math.floor(fee + 0.5))
    }

    // Cart

    function sizePrice(item, size) {
        const sizes = item && item.sizes ? item.sizes : []
        if (sizes.length === 0)
            return item && item.price !== undefined ? Number(item.price) || 0 : 0
        for (let i = 0; i < sizes.length; ++i) {
            if (sizes[i].name === size)
                return Number(sizes[i].price) || 0
        }
        return Number(sizes[0].price) || 0
    }

    function lineKey(item, size, sauces, extras, notes) {
        const byCode = (a, b) => a < b ? -1 : a > b ? 1 : 0
        return [String(item._id), size, sauces.slice().sort(byCode).join(","),
                extras.slice().sort(byCode).join(","), notes].join("|")
    }

    function addLine(item, quantity, size, sauces, extras, notes) {
        const chosenSauces = sauces ? Array.from(sauces, String) : []
        const chosenExtras = extras ? Array.from(extras, String) : []
        const note = notes ? String(notes) : ""
        const sizeName = size ? String(size) : ""
        const key = root.lineKey(item, sizeName, chosenSauces, chosenExtras, note)
        const kept = []
        let found = null
        for (let i = 0; i < root.lines.length; ++i) {
            if (root.lines[i].key === key)
                found = root.lines[i]
            else
                kept.push(root.lines[i])
        }
        if (found) {
            kept.push(Object.assign({}, found, { quantity: Math.min(50, found.quantity + quantity) }))
        } else {
            if (root.lines.length >= 50)
                return
            let unit = root.sizePrice(item, sizeName)
            const dishExtras = item.extras || []
            for (let i = 0; i < dishExtras.length; ++i) {
                if (chosenExtras.indexOf(dishExtras[i].name) >= 0)
                    unit += Number(dishExtras[i].price) || 0
            }
            kept.push({ key: key, item: item, quantity: Math.min(50, quantity), size: sizeName,
                        sauces: chosenSauces, extras: chosenExtras, notes: note, unit: unit })
        }
        root.lines = kept
    }

    function setQuantity(index, quantity) {
        const next = root.lines.slice()
        if (quantity <= 0)
            next.splice(index, 1)
        else
            next[index] = Object.assign({}, next[index], { quantity: Math.min(50, quantity) })
        root.lines = next
    }

    // Whether a delivery's field that is `ok` or not, `touched` or not, shows its warning.
    function warns(ok, touched) {
        return root.delivery && !ok && (touched || root.createTried)
    }

    function clear() {
        root.letGo()
        root.lines = []
        nameField.text = ""
        phoneField.text = ""
        timeField.text = ""
        addressField.text = ""
        cashField.text = ""
        root.orderType = "pickup"
        root.addressTouched = false
        root.phoneTouched = false
        root.createTried = false
    }

    // Order creation. The order goes through the offline queue: the server prices it and numbers
    // it, the board shows the preview until then.

    // The notes of a line as the server will write them: pack contents, size, sauces, extras, note.
    // A pack member the menu no longer holds is left out (the server refuses such an order anyway).
    function previewNotes(line) {
        const parts = []
        const pack = line.item && line.item.packItems ? line.item.packItems : []
        const members = []
        for (let i = 0; i < pack.length; ++i) {
            const dish = root.byId[pack[i].menuItemId]
            if (!dish)
                continue
            const quantity = pack[i].quantity === undefined || pack[i].quantity === null ? 1 : pack[i].quantity
            members.push(quantity + "\u00d7 " + String(dish.name || ""))
        }
        if (members.length > 0)
            parts.push(members.join(" + "))
        if (line.size)
            parts.push(I18n.t("pos.size") + ": " + line.size)
        if (line.sauces.length > 0)
            parts.push(I18n.t("pos.sauces") + ": " + line.sauces.join(", "))
        if (line.extras.length > 0)
            parts.push(I18n.t("pos.extras") + ": " + line.extras.join(", "))
        if (line.notes !== "")
            parts.push(I18n.t("pos.notes") + ": " + line.notes)
        return parts.join(" | ")
    }

    // The request the queue sends: no price anywhere, the server prices the order.
    function requestBody() {
        const body = {
            source: root.source,
            lang: I18n.lang,
            items: root.lines.map(line => {
                const item = { menuItemId: String(line.item._id), quantity: line.quantity,
                               sauces: line.sauces.slice(), extras: line.extras.slice(), notes: line.notes }
                if (line.size !== "")
                    item.size = line.size
                return item
            })
        }
        const name = nameField.text.trim()
        const phone = phoneField.text.trim()
        const time = timeField.text.trim()
        if (name !== "")
            body.customerName = name
        if (phone !== "")
            body.customerPhone = phone
        if (time !== "")
            body.pickupTime = time
        if (root.delivery) {
            body.orderType = "delivery"
            body.address = addressField.text.trim()
        }
        return body
    }

    // What the order screens show until the server has the order.
    function preview(body) {
        return {
            source: body.source,
            type: root.delivery ? "delivery" : "pickup",
            address: body.address || "",
            deliveryFee: root.deliveryFee,
            createdBy: Session.name || "",
            customerName: body.customerName || "",
            customerPhone: body.customerPhone || "",
            pickupTime: body.pickupTime || "",
            totalPrice: Math.round(root.total),
            items: root.lines.map(line => ({ itemName: String(line.item.name || ""), price: line.unit,
                                             quantity: line.quantity, customNotes: root.previewNotes(line) }))
        }
    }

    function create() {
        if (!root.canCreate) {
            root.createTried = root.lines.length > 0
            return
        }
        const body = root.requestBody()
        const tempId = Orders.createCounterOrder(body, root.preview(body))
        if (tempId === "")
            return // the queue is closed: keep the ticket as it is
        if (root.ticketOf !== "") {
            Session.outbox.discard(root.ticketOf) // this order takes the refused one's place
            root.ticketOf = ""
        }
        const offline = Session.offline
        const remembered = Object.assign({}, root.myOrders)
        remembered[tempId] = { received: root.source === "counter" && !offline ? root.received : -1,
                               preview: Math.round(root.total), ticket: root.ticketNow() }
        root.myOrders = remembered
        if (offline)
            Notify.info(I18n.say("sync.savedOffline", [I18n.orderNo(tempId)]))
        root.clear()
        root.focusSearch()
    }

    // The server took an order: announce it under its number, with the change the cashier owes
    // when the server's total is not the one shown at the counter.
    function announce(tempId, order) {
        if (!root.myOrders.hasOwnProperty(tempId))
            return
        const mine = root.myOrders[tempId]
        const remembered = Object.assign({}, root.myOrders)
        delete remembered[tempId]
        root.myOrders = remembered
        const total = Number(order ? order.totalPrice : 0) || 0
        const number = Orders.displayNo(order || {})
        if (mine.received >= 0 && total !== mine.preview) {
            const change = mine.received - total
            if (change >= 0)
                Notify.info(I18n.say("pos.changeServer", [number, I18n.money(total), I18n.money(change)]),
                            8000)
            else
                Notify.error(I18n.say("pos.missingServer", [number, I18n.money(total), I18n.money(-change)]),
                             8000)
            return
        }
        Notify.info(I18n.say("pos.created", [number]))
    }

    // The ticket as it stands, to put back as it was when the store refuses its order.
    function ticketNow() {
        return { lines: root.lines, source: root.source, orderType: root.orderType, name: nameField.text,
                 phone: phoneField.text, time: timeField.text, address: addressField.text, cash: cashField.text }
    }

    function ticketEmpty() {
        return root.lines.length === 0 && nameField.text === "" && phoneField.text === "" && timeField.text === ""
               && addressField.text === "" && cashField.text === ""
    }

    function restoreTicket(ticket) {
        root.lines = ticket.lines
        root.source = ticket.source
        root.orderType = ticket.orderType
        nameField.text = ticket.name
        phoneField.text = ticket.phone
        timeField.text = ticket.time
        addressField.text = ticket.address
        cashField.text = ticket.cash
    }

    // The store refused an order this page took: its ticket comes back, at once into an empty
    // ticket, else when the cashier agrees to set the current one aside (asked while the page is on
    // screen). It comes back once, unless the list of refused changes has sent it again or dropped
    // it meanwhile; the refused order stays in that list, held, until the ticket is sent (which
    // takes its place, however the cashier changed it) or lets it go (cleared or set aside), so one
    // order never goes out twice. An order refused after server errors never comes back: the store
    // may hold it already.
    function bringBack(tempId) {
        if (!root.myOrders.hasOwnProperty(tempId) || !root.myOrders[tempId].ticket)
            return
        if (!Session.outbox.mayRemake(tempId))
            return // the store may have made it: it goes again only from the list, under its own key
        if (root.ticketEmpty()) {
            root.putBack(tempId)
        } else if (!root.visibleNow) {
            root.askLater = root.askLater.concat([tempId])
        } else {
            refusedDialog.ask(I18n.t("pos.refusedTitle").arg(I18n.orderNo(tempId)), I18n.t("pos.refusedBack"),
                              I18n.t("pos.putBack"), true, () => root.putBack(tempId))
        }
    }

    function putBack(tempId) {
        if (!root.myOrders.hasOwnProperty(tempId) || !root.myOrders[tempId].ticket)
            return
        const ticket = root.myOrders[tempId].ticket
        const remembered = Object.assign({}, root.myOrders)
        remembered[tempId] = Object.assign({}, remembered[tempId], { ticket: null })
        root.myOrders = remembered
        if (!Session.outbox.hold(tempId))
            return
        root.letGo()
        root.restoreTicket(ticket)
        root.ticketOf = tempId
    }

    // The ticket no longer holds the refused order it was put back from: the list may send it.
    function letGo() {
        if (root.ticketOf === "")
            return
        Session.outbox.release(root.ticketOf)
        root.ticketOf = ""
    }

    // Menu

    function isPack(item) {
        return !!(item && item.packItems && item.packItems.length > 0)
    }

    function sellable(item) {
        if (!item || Orders.available(item) !== true)
            return false
        const pack = item.packItems || []
        for (let i = 0; i < pack.length; ++i) {
            const member = root.byId[pack[i].menuItemId]
            if (!member || Orders.available(member) !== true)
                return false
        }
        return true
    }

    function pick(item) {
        if (!root.sellable(item))
            return
        const hasOptions = (item.sauces && item.sauces.length > 0) || (item.extras && item.extras.length > 0)
                           || (item.sizes && item.sizes.length > 0)
        if (hasOptions)
            options.openFor(item)
        else
            root.addLine(item, 1, "", [], [], "")
    }

    // While the page is on screen the menu is read again now and then: a menu the store changed
    // since the one the page took (a dish switched off on another PC, dishes back after an empty
    // answer) is taken whole, without the page being shown again. A saved copy (offline) says
    // nothing new.
    function followMenu() {
        Session.request("GET", "/api/store/menu", null, result => {
            if (root && result.ok && !result.cached && JSON.stringify(result.data) !== root.storeMenuText)
                root.takeMenu(result.data)
        })
    }

    function takeMenu(data) {
        const dishes = Array.isArray(data) ? data : []
        root.storeMenuText = JSON.stringify(dishes)
        root.menu = dishes
        root.menuRead = true
        root.unread = false
    }

    function load() {
        root.loading = true
        Session.request("GET", "/api/store/menu", null, result => {
            if (!root)
                return // the page ended (signed out) while the menu was on its way
            root.loading = false
            if (result.ok) {
                root.takeMenu(result.data)
            } else if (root.menu.length === 0) {
                root.loadError = result.error
                root.unread = true
                Notify.error(I18n.error(result.error))
            }
        })
    }

    function focusSearch() {
        search.focusInput()
        search.input.selectAll()
    }

    // A warning under a field: its line stays while `visible`, its text shows while `shown`.
    component WarningLine: Item {
        id: warning

        property alias text: warningText.text
        property alias shown: warningText.visible
        property alias labelName: warningText.objectName

        implicitHeight: warningText.implicitHeight

        Label {
            id: warningText

            width: warning.width
            color: Theme.dangerText
            font.pixelSize: Theme.fontXs
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    // The counter orders that went out and whose answer has not come: the store may hold them, so
    // they must not be keyed again. Shown once the answer is a moment late, so that an answer that
    // comes at once leaves the panel as it was; it stands at the foot of the lines' room, which the
    // lines' view gives up while it shows: nothing moves as it comes and goes. Its whole sentence
    // shows, what to do included, in every window and language: the lines give it their room.
    component AwaitingLine: Label {
        id: awaiting

        readonly property var numbers: Orders.unanswered.map(id => I18n.orderNo(id))
        property bool late: false

        objectName: "posAwaiting"
        visible: awaiting.late && awaiting.numbers.length > 0
        text: I18n.say("pos.awaitingAnswer", [awaiting.numbers.join(", ")], awaiting.numbers.length)
        color: Theme.warnText
        font.pixelSize: Theme.fontXs
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap

        onNumbersChanged: {
            if (awaiting.numbers.length === 0)
                awaiting.late = false
            else if (!awaiting.late && !lateTimer.running)
                lateTimer.start()
        }

        Timer {
            id: lateTimer

            interval: 1500
            onTriggered: awaiting.late = Orders.unanswered.length > 0
        }
    }

    // Where the window's toast and undo bar stand on this page: over the menu, clear of the ticket.
    readonly property Item toastArea: menuToastArea
    readonly property Item barsArea: menuToastArea

    objectName: "posScreen"
    color: Theme.pageBg

    onVisibleNowChanged: {
        if (!root.visibleNow)
            return
        root.load()
        const later = root.askLater
        root.askLater = []
        for (let i = 0; i < later.length; ++i)
            root.bringBack(later[i])
    }
    Component.onDestruction: root.letGo()
    onSourceChanged: {
        if (root.source !== "phone")
            root.orderType = "pickup"
    }
    Component.onCompleted: root.load()

    // Orders listens to the queue from before this page exists, so its handlers (the "L-" number
    // of an order taken offline) have run when these do.
    Connections {
        target: Session.outbox

        function onOrderCreated(tempId, order) {
            root.announce(tempId, order)
        }

        function onOpFailed(id, kind, error) {
            if (kind !== "counterOrder")
                return
            if (error === "An item in your cart is no longer available")
                root.load()
            root.bringBack(id)
        }
    }

    Connections {
        target: Orders

        function onDishSettled(dish) {
            root.menu = Orders.withDish(root.menu, dish)
        }
    }

    // As often as the live orders are read.
    Timer {
        interval: 5000
        repeat: true
        running: root.visibleNow && Session.loggedIn
        onTriggered: root.followMenu()
    }

    ConfirmDialog {
        id: refusedDialog

        objectName: "posRefusedDialog"
    }

    ItemOptionsDialog {
        id: options

        onAdded: (item, quantity, size, sauces, extras, notes) => root.addLine(item, quantity, size, sauces,
                                                                              extras, notes)
    }

    Shortcut {
        sequence: StandardKey.Find
        enabled: root.visibleNow && !options.opened
        onActivated: root.focusSearch()
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.visibleNow && root.lines.length > 0 && !options.opened
        onActivated: root.create()
    }

    Repeater {
        model: 9

        Item {
            id: digit

            required property int index

            Shortcut {
                sequence: String(digit.index + 1)
                enabled: root.visibleNow && root.lines.length > 0 && !root.typing && !options.opened
                onActivated: root.setQuantity(root.lines.length - 1, digit.index + 1)
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // The menu column's room. The column is a layout of its own rather than one held in this
        // row, so that it lays itself out again whenever a part of it changes its size: held in the
        // row, it kept to itself a change it made while the page was being made (its keys line
        // wrapping anew at its first width), and from then on dropped every later one: the chips'
        // second row, come with the menu, was cut by the grid.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 240 + 2 * Theme.pagePadding

            // The menu column. However wide its header's texts, it takes no more than the room the
            // ticket panel leaves it.
            ColumnLayout {
                objectName: "posMenuColumn"
                anchors.fill: parent
                anchors.leftMargin: Theme.pagePadding
                anchors.rightMargin: Theme.pagePadding
                anchors.topMargin: Theme.pagePadding
                anchors.bottomMargin: 12
                // Closer in the smallest window, so that two rows of dishes stay in view under the
                // chips' line and its scroll bar.
                spacing: headerGrid.narrow ? 12 : 16

                // The page header with the search and refresh at its end; in a column too narrow for
                // the three beside the subtitle (the smallest window), the search stands beside the
                // title and the subtitle goes under both, so that the grid keeps its height.
                GridLayout {
                    id: headerGrid

                    readonly property bool narrow: headerGrid.width < 460

                    objectName: "posHeader"
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 4

                    PageHeader {
                        Layout.fillWidth: !headerGrid.narrow
                        title: I18n.t("nav.pos")
                        subtitle: headerGrid.narrow ? "" : I18n.t("pos.subtitle")
                    }

                    RowLayout {
                        Layout.fillWidth: headerGrid.narrow
                        spacing: 8

                        Field {
                            id: search

                            objectName: "posSearchField"
                            Layout.fillWidth: headerGrid.narrow
                            Layout.preferredWidth: 260
                            Layout.maximumWidth: headerGrid.narrow ? Infinity : 260
                            placeholder: I18n.t("common.search")
                            iconName: "search"
                            onTextChanged: root.query = search.text
                            onAccepted: {
                                if (shownDishes.count > 0)
                                    root.pick(shownDishes.get(0))
                            }
                        }

                        IconButton {
                            iconName: "refresh-cw"
                            tip: I18n.t("common.refresh")
                            onClicked: root.load()
                        }
                    }

                    Label {
                        objectName: "posNarrowSubtitle"
                        Layout.columnSpan: 2
                        Layout.fillWidth: true
                        visible: headerGrid.narrow
                        text: I18n.t("pos.subtitle")
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSm
                        wrapMode: Text.Wrap
                    }
                }

                // The category chips: a wrapping row; in a column too narrow for the header's search
                // beside the title (the smallest window), one line that scrolls sideways, so that the
                // grid keeps its height for the dishes. That line draws its scroll bar under the chips
                // while some are out of view and fades out where a chip is cut at the column's edge:
                // the chip is then seen to go on.
                Flickable {
                    id: chipScroll

                    readonly property bool scrolls: headerGrid.narrow && chips.width > chipScroll.width + 1

                    objectName: "posCategoryScroll"
                    Layout.fillWidth: true
                    Layout.preferredHeight: chips.height + (chipScroll.scrolls ? chipBar.height + 2 : 0)
                    clip: headerGrid.narrow
                    interactive: chipScroll.scrolls
                    boundsBehavior: Flickable.StopAtBounds
                    flickableDirection: Flickable.HorizontalFlick
                    contentWidth: chips.width
                    contentHeight: chips.height
                    ScrollBar.horizontal: ScrollBar {
                        id: chipBar

                        objectName: "posCategoryBar"
                        policy: chipScroll.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }
                    // A line longer than the column opens at its start: the right end in Arabic.
                    onContentWidthChanged: chipScroll.showStart()
                    onWidthChanged: chipScroll.showStart()

                    function showStart() {
                        const end = Math.max(0, chipScroll.contentWidth - chipScroll.width)
                        chipScroll.contentX = chipScroll.LayoutMirroring.enabled ? end : 0
                    }

                    // The line fades out at each end where more chips wait, so that the chip cut there
                    // reads as going on rather than as broken.
                    Rectangle {
                        objectName: "posCategoryStartFade"
                        parent: chipScroll
                        x: 0
                        width: 44
                        height: chips.height
                        visible: chipScroll.scrolls && chipScroll.contentX > 1
                        gradient: Gradient {
                            orientation: Gradient.Horizontal

                            GradientStop {
                                position: 0
                                color: Qt.rgba(Theme.pageBg.r, Theme.pageBg.g, Theme.pageBg.b, 1)
                            }

                            GradientStop {
                                position: 1
                                color: Qt.rgba(Theme.pageBg.r, Theme.pageBg.g, Theme.pageBg.b, 0)
                            }
                        }
                    }

                    Rectangle {
                        objectName: "posCategoryEndFade"
                        parent: chipScroll
                        x: chipScroll.width - width
                        width: 44
                        height: chips.height
                        visible: chipScroll.scrolls && chipScroll.contentX + chipScroll.width < chipScroll.contentWidth - 1
                        gradient: Gradient {
                            orientation: Gradient.Horizontal

                            GradientStop {
                                position: 0
                                color: Qt.rgba(Theme.pageBg.r, Theme.pageBg.g, Theme.pageBg.b, 0)
                            }

                            GradientStop {
                                position: 1
                                color: Qt.rgba(Theme.pageBg.r, Theme.pageBg.g, Theme.pageBg.b, 1)
                            }
                        }
                    }

                    Flow {
                        id: chips

                        // The width of every chip on one line (the repeater itself has none).
                        readonly property real lineWidth: {
                            let width = 0
                            let count = 0
                            for (let i = 0; i < chips.children.length; ++i) {
                                const chip = chips.children[i]
                                if (chip.implicitWidth > 0) {
                                    width += chip.implicitWidth
                                    count += 1
                                }
                            }
                            return width + Math.max(0, count - 1) * chips.spacing
                        }

                        objectName: "posCategories"
                        width: headerGrid.narrow ? Math.max(chips.lineWidth, chipScroll.width) : chipScroll.width
                        spacing: 4

                        Chip {
                            text: I18n.t("common.all")
                            active: root.category === ""
                            onClicked: root.category = ""
                        }

                        Repeater {
                            model: root.categories

                            Chip {
                                required property string modelData

                                text: modelData
                                active: root.category === modelData
                                onClicked: root.category = modelData
                            }
                        }
                    }
                }

                Item {
                    id: gridRoom

                    // From the grid's room to the window's foot (the keys' line and the margin
                    // under it): what of the floating bars' band stands over the grid is the rest.
                    readonly property real footGap: {
                        gridRoom.y
                        gridRoom.height
                        root.height
                        return root.height - gridRoom.mapToItem(root, 0, gridRoom.height).y
                    }

                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // A message over the menu covers its own band of the grid and no more: the
                    // grid keeps its height and gets room past its last row, so that the row under
                    // the message can be scrolled up above it.
                    EndHold {
                        id: gridHold

                        flickable: grid
                        content: Math.ceil(grid.count / grid.columns) * grid.cellHeight
                        gap: gridRoom.footGap
                    }

                    // The dishes shown, kept by _id: a keystroke in the search or a new menu adds,
                    // removes and changes only the tiles that differ.
                    MenuFilterModel {
                        id: shownDishes

                        menu: root.menu
                        query: root.query
                        category: root.category
                        hidden: root.hiddenPacks
                    }

                    TileShelf {
                        id: tiles

                        objectName: "posTileShelf"
                        surface: grid.contentItem
                        tile: DishTile {
                            id: dishTile

                            ok: root.sellable(dishTile.item)
                            pack: root.isPack(dishTile.item)
                            onPicked: root.pick(dishTile.item)
                        }
                    }

                    GridView {
                        id: grid

                        readonly property int columns: Math.max(2, Math.floor(grid.width / 180))

                        objectName: "posGrid"
                        anchors.fill: parent
                        clip: true
                        cellWidth: grid.width / grid.columns
                        cellHeight: 168
                        cacheBuffer: 336
                        boundsBehavior: Flickable.StopAtBounds
                        model: shownDishes
                        // The room the grid keeps past its last row while it is scrolled there (see
                        // its hold).
                        bottomMargin: gridHold.extra
                        // Drawn while dishes wait under the grid's foot: the row cut there is seen to go on.
                        ScrollBar.vertical: ScrollBar {
                            objectName: "posGridBar"
                            policy: grid.contentHeight > grid.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                        }

                        // A light cell that borrows its tile from the shelf while the grid holds it; the
                        // tile lies over the cell.
                        delegate: Item {
                            id: cell

                            required property var item
                            required property string key
                            property DishTile tile: null

                            width: grid.cellWidth
                            height: grid.cellHeight
                            Component.onCompleted: cell.tile = tiles.take(cell)
                            // The grid lets go of a cell by taking it out of the scene.
                            onParentChanged: {
                                if (cell.parent === null && cell.tile !== null) {
                                    tiles.give(cell.tile)
                                    cell.tile = null
                                }
                            }
                            Component.onDestruction: {
                                if (cell.tile !== null)
                                    tiles.give(cell.tile)
                            }
                        }
                    }

                    EmptyState {
                        objectName: "posGridEmpty"
                        anchors.centerIn: parent
                        width: Math.min(parent.width, 320)
                        visible: grid.count === 0
                        iconName: root.loading ? "clock" : root.unread ? (Session.offline ? "wifi-off" : "triangle-alert")
                                                                       : root.menu.length === 0 ? "utensils" : "search"
                        title: I18n.t(root.loading ? "common.loading" : root.unread ? "pos.unread"
                                                                                    : root.menu.length === 0 ? "menu.empty" : "pos.noResults")
                        subtitle: !root.loading && root.unread ? I18n.error(root.loadError) : ""

                        AppButton {
                            objectName: "posRetry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: !root.loading && root.unread
                            size: "sm"
                            iconName: "refresh-cw"
                            text: I18n.t("common.retry")
                            onClicked: root.load()
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Icon {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        name: "sparkles"
                        size: 13
                        color: Theme.mutedText
                    }

                    // A line that starts with a Latin key name: its direction is given, not guessed from
                    // its first letter, so that in Arabic it reads from the right and each key stays
                    // beside its action. It wraps where the column is too narrow for it.
                    Label {
                        objectName: "posKeys"
                        Layout.fillWidth: true
                        // A range of digits after Arabic words would take their direction ("9-1").
                        text: (I18n.rtl ? "\u200f" : "\u200e") + I18n.t("pos.keys").replace(/\d+-\d+/g, I18n.ltr)
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontXs
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        // The ticket panel: the heading and the source at its top; the totals, the cash and the
        // create button pinned at its foot, always in view together; between them the lines, and the
        // customer's details pinned under them; the lines are the one part that scrolls. A low
        // panel (the window's smallest size) closes its gaps to 8 px. A delivery pins only the
        // address and the phone where pinning its name and time too would leave the lines less room
        // than two of them take; its name and time then scroll under the lines.
        Rectangle {
            id: ticketPanel

            // The gaps and margins below follow the page's height, which the panel shares: the page
            // has it as it is made, the panel only once its own parts are made and laid out, and
            // gaps that changed then moved those parts under layouts that were not yet done and
            // left the time field where it lay, over the total.
            readonly property int gap: root.height < 620 ? 8 : 14
            // The room the lines have with the delivery's four fields pinned: the room they have now,
            // less what the name and the time (beside the phone where the row holds both) take
            // pinned while they scroll.
            readonly property real pinnedRoom: ticketRoom.height
                - (ticketPanel.customerScrolls ? nameField.implicitHeight + ticketPanel.fieldGap
                                                 + (phoneRow.bothFit ? 0 : timeField.implicitHeight + ticketPanel.fieldGap)
                                               : 0)
            // A delivery's name and time scroll under the lines where pinned they would leave the
            // lines less room than two one-line lines take. Taken after the layout that gave the
            // room its height, never while it runs: it moves the fields in or out of the layouts.
            property bool customerScrolls: false
            readonly property bool customerWouldScroll: root.delivery && ticketPanel.pinnedRoom < 2 * lineProbe.height - 0.5

            function takeCustomerPlace() {
                ticketPanel.customerScrolls = ticketPanel.customerWouldScroll
            }

            onCustomerWouldScrollChanged: Qt.callLater(ticketPanel.takeCustomerPlace)
            Component.onCompleted: ticketPanel.takeCustomerPlace()
            // A delivery's four fields stand 8 px apart (6 in a panel lower than 700 px), so that the
            // lines keep room for more than one of them.
            readonly property int fieldGap: root.delivery ? (root.height < 700 ? 6 : 8) : ticketPanel.gap
            // Under the order type a delivery's rows stand 8 px apart too, so that its four fields
            // and two lines of the ticket, one of them a long dish name, show together.
            readonly property int rowGap: root.delivery ? 8 : ticketPanel.gap
            // A panel lower than 700 px (the 1200 x 716 window's) keeps 16 px at its ends and 10 px
            // between its heading, source and order type, whatever the order, so that nothing there
            // moves when the source or the type changes.
            readonly property int margin: root.height < 700 ? 16 : 20
            readonly property int headGap: root.height < 620 ? 8 : root.height < 700 ? 10 : 14

            objectName: "posTicket"
            // In the smallest window the panel keeps to its narrowest, so that the menu's tiles
            // show their names and prices.
            Layout.preferredWidth: root.width < 720 ? 320 : 360
            Layout.minimumWidth: 320
            Layout.fillHeight: true
            color: Theme.cardBg

            // A line of a dish with a short name, never shown: the height one line of the ticket takes.
            TicketLine {
                id: lineProbe

                visible: false
                probe: true
                width: ticketPanel.width - 40
                line: Object.assign({}, root.emptyLine, { item: { name: "M" }, quantity: 1 })
            }

            Rectangle {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                width: 1
                color: Theme.border
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 1
                anchors.topMargin: ticketPanel.margin
                anchors.bottomMargin: ticketPanel.margin
                spacing: ticketPanel.rowGap

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: ticketPanel.headGap

                    // As high with the clear button as without it: the source and the type under it
                    // stay where they are as the first line comes and the last goes.
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.minimumHeight: clearButton.implicitHeight
                        spacing: 8

                        Label {
                            text: I18n.t("pos.ticket")
                            color: Theme.text
                            font.pixelSize: Theme.fontLg
                            font.weight: Font.DemiBold
                        }

                        Rectangle {
                            objectName: "posCountPill"
                            visible: root.itemCount > 0
                            implicitHeight: 22
                            implicitWidth: Math.max(22, countText.implicitWidth + 12)
                            radius: 11
                            color: Theme.accentSoft

                            Text {
                                id: countText

                                anchors.centerIn: parent
                                text: root.itemCount
                                color: Theme.accentText
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontXs
                                font.weight: Font.Bold
                            }
                        }

                        Item {
                            Layout.fillWidth: true
                        }

                        IconButton {
                            id: clearButton

                            objectName: "posClearButton"
                            visible: root.lines.length > 0
                            size: "sm"
                            iconName: "trash-2"
                            tip: I18n.t("pos.clear")
                            onClicked: root.clear()
                        }
                    }

                    Segmented {
                        objectName: "posSource"
                        Layout.fillWidth: true
                        stretch: true
                        value: root.source
                        options: [{ value: "counter", text: I18n.t("pos.walkIn"), icon: "store" },
                                  { value: "phone", text: I18n.t("pos.phone"), icon: "phone" }]
                        onPicked: value => root.source = value
                    }

                    Segmented {
                        objectName: "posOrderType"
                        Layout.fillWidth: true
                        visible: root.source === "phone"
                        stretch: true
                        value: root.orderType
                        options: [{ value: "pickup", text: I18n.t("type.pickup"), icon: "shopping-bag" },
                                  { value: "delivery", text: I18n.t("type.delivery"), icon: "bike" }]
                        onPicked: value => root.orderType = value
                    }
                }

                // The lines, in a delivery with the customer's name and time under them. Where the
                // page leaves them less room than they need, they scroll (with their bar drawn), a
                // new line comes into view and so does a field that takes the keyboard focus;
                // otherwise the lines take the height the details leave.
                // At rest the scrolling rows stand whole: the view starts at the top of a row (a line,
                // or in a delivery the name or the time) and ends under the last row that shows whole
                // from there; the rest of the room stays empty above the pinned rows.
                Item {
                    id: ticketRoom

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onHeightChanged: Qt.callLater(ticketScroll.rest)

                    AwaitingLine {
                        id: awaitingLine

                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: 20
                        anchors.rightMargin: 20
                    }

                    Flickable {
                        id: ticketScroll

                        // The last line was in view at the last scroll: it stays in view when the room
                        // changes (the change row coming under the cash).
                        property bool lastLineShown: true
                        // The height of the whole rows on show, set each time the view comes to rest.
                        property real shownHeight: ticketRoom.height
                        // The room the view may take: the panel's, less the line of an order awaiting
                        // its answer while that shows at its foot.
                        readonly property real room: Math.max(0, ticketRoom.height - (awaitingLine.visible ? awaitingLine.height + ticketScroll.awaitingGap : 0))
                        // Between the lines and the line of an order awaiting its answer; closer in a low panel.
                        readonly property int awaitingGap: ticketPanel.gap < 14 ? 4 : 8
                        // Where a move of the user started: the view comes to rest on, never against,
                        // its way.
                        property real moveFrom: 0

                        objectName: "posTicketScroll"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        // Shorter from its foot while the line of an order awaiting its answer shows
                        // there: the lines keep their place, the last ones go under the foot whole.
                        height: Math.min(ticketScroll.room, ticketScroll.shownHeight)
                        onRoomChanged: Qt.callLater(ticketScroll.settleHere)
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        contentWidth: ticketScroll.width
                        contentHeight: ticketColumn.implicitHeight
                        ScrollBar.vertical: ScrollBar {
                            objectName: "posTicketScrollBar"
                            policy: ticketScroll.contentHeight > ticketScroll.height + 1 ? ScrollBar.AlwaysOn
                                                                                         : ScrollBar.AlwaysOff
                        }
                        // A shorter ticket (cleared, back to pickup) keeps no scroll past its end; a
                        // longer one keeps its last line in view when it was (the new line's height
                        // comes after the line).
                        onContentHeightChanged: Qt.callLater(ticketScroll.rest)
                        onMovementStarted: ticketScroll.moveFrom = ticketScroll.contentY
                        onMovementEnded: ticketScroll.settle(ticketScroll.contentY,
                                                             ticketScroll.contentY < ticketScroll.moveFrom ? -1 : 1)
                        onContentYChanged: {
                            ticketScroll.lastLineShown = ticketScroll.lastLineBottom()
                                                         <= ticketScroll.contentY + ticketScroll.height + 8
                        }

                        function lastLineBottom() {
                            const last = lineList.count > 0 ? lineList.itemAtIndex(lineList.count - 1) : null
                            return last ? last.mapToItem(ticketScroll.contentItem, 0, 0).y + last.height : 0
                        }

                        // The rows that scroll, top to bottom, as [top, bottom]: the lines, and in a
                        // delivery in a low panel the name and the time under them (elsewhere they
                        // stand pinned above the totals).
                        function rows() {
                            const found = []
                            const add = item => {
                                const top = item.mapToItem(ticketScroll.contentItem, 0, 0).y
                                found.push([top, top + item.height])
                            }
                            for (let i = 0; i < lineList.count; ++i) {
                                const line = lineList.itemAtIndex(i)
                                if (line)
                                    add(line)
                            }
                            if (ticketPanel.customerScrolls) {
                                add(nameField)
                                add(timeField)
                            }
                            return found.sort((a, b) => a[0] - b[0])
                        }

                        // Where it is, on whole rows in the room it has now.
                        function settleHere() {
                            ticketScroll.settle(ticketScroll.contentY, 0)
                        }

                        // After a change of the rows or of the room: the last line stays in view where
                        // it was, else the view stays near where it was.
                        function rest() {
                            if (ticketScroll.lastLineShown)
                                ticketScroll.showLastLine()
                            else
                                ticketScroll.settle(ticketScroll.contentY, 0)
                        }

                        // Brings the view to rest near `wanted`: at the top of a row (`way` 1: the first
                        // at or under `wanted`, -1: the last at or above it, 0: the nearest), never
                        // further than needed to show the last row, and as high as the whole rows from
                        // there that fit.
                        function settle(wanted, way) {
                            lineList.forceLayout()
                            const room = ticketScroll.room
                            const laid = ticketScroll.contentHeight
                            if (laid <= room + 0.5) {
                                ticketScroll.shownHeight = room
                                ticketScroll.contentY = 0
                                return
                            }
                            const rows = ticketScroll.rows()
                            const tops = []
                            for (const row of rows) {
                                tops.push(row[0])
                                // A row higher than the room also rests with its end at the foot, so
                                // that scrolling on through it shows the rest of it.
                                if (row[1] - row[0] > room + 0.5 && laid - row[0] > room + 0.5)
                                    tops.push(row[1] - room)
                                if (laid - row[0] <= room + 0.5)
                                    break
                            }
                            let top = tops.length > 0 ? tops[tops.length - 1] : 0
                            if (way > 0) {
                                const under = tops.find(t => t >= wanted - 0.5)
                                if (under !== undefined)
                                    top = under
                            } else if (way < 0) {
                                top = tops.length > 0 ? tops[0] : 0
                                for (const t of tops) {
                                    if (t <= wanted + 0.5)
                                        top = t
                                }
                            } else {
                                for (const t of tops) {
                                    if (Math.abs(t - wanted) < Math.abs(top - wanted))
                                        top = t
                                }
                            }
                            const fitting = rows.filter(row => row[0] >= top - 0.5 && row[1] - top <= room + 0.5)
                            // A row taller than the whole room shows from its top or to its end, cut.
                            const bottom = fitting.length > 0 ? fitting[fitting.length - 1][1] : top + room
                            ticketScroll.shownHeight = Math.max(0, bottom - top)
                            ticketScroll.contentY = top
                        }

                        // Scrolls as little as needed to show the band from `top` to `bottom`, on whole
                        // rows.
                        function showBand(top, bottom) {
                            const room = ticketScroll.room
                            if (bottom > ticketScroll.contentY + ticketScroll.height)
                                ticketScroll.settle(bottom - room, 1)
                            else if (top < ticketScroll.contentY)
                                ticketScroll.settle(top, -1)
                        }

                        function showLastLine() {
                            lineList.forceLayout()
                            const last = lineList.count > 0 ? lineList.itemAtIndex(lineList.count - 1) : null
                            if (!last || ticketScroll.contentHeight <= ticketScroll.room + 0.5) {
                                ticketScroll.settle(0, 0)
                                return
                            }
                            const top = last.mapToItem(ticketScroll.contentItem, 0, 0).y
                            // A line higher than the room shows from its start.
                            ticketScroll.settle(last.height > ticketScroll.room + 0.5 ? top
                                                                                   : top + last.height - ticketScroll.room, 1)
                            ticketScroll.lastLineShown = true
                        }

                        // Brings a field that takes the keyboard focus (Tab) into view.
                        function reveal(item) {
                            let inside = item
                            while (inside && inside !== ticketColumn)
                                inside = inside.parent
                            if (!inside || ticketScroll.contentHeight <= ticketScroll.height)
                                return
                            const top = item.mapToItem(ticketScroll.contentItem, 0, 0).y
                            ticketScroll.showBand(top - 8, top + item.height + 8)
                        }

                        Connections {
                            target: root.Window.window

                            function onActiveFocusItemChanged() {
                                ticketScroll.reveal(root.Window.activeFocusItem)
                            }
                        }

                        ColumnLayout {
                            id: ticketColumn

                            x: 20
                            width: ticketScroll.width - 40
                            spacing: ticketPanel.gap

                            Item {
                                id: linesBox

                                Layout.fillWidth: true
                                // An empty ticket keeps room for its empty state; lines take their own
                                // height, and more where the details under them leave it.
                                Layout.preferredHeight: {
                                    const below = ticketPanel.customerScrolls ? customer.implicitHeight + ticketColumn.spacing : 0
                                    return Math.max(lineList.contentHeight, root.lines.length === 0 ? 120 : 0,
                                                    ticketRoom.height - below)
                                }

                                ListView {
                                    id: lineList

                                    objectName: "posLines"
                                    anchors.fill: parent
                                    // The panel's scroll area scrolls the lines; the list shows them all.
                                    interactive: false
                                    // The count alone is the model: a merge or a new quantity changes no count,
                                    // so the rows update in place.
                                    model: root.lines.length
                                    // At most 50 lines: keep them all made, so that the content height is
                                    // exact and the end is really the end.
                                    cacheBuffer: 10000
                                    onCountChanged: Qt.callLater(ticketScroll.showLastLine)

                                    delegate: TicketLine {
                                        id: entry

                                        required property int index

                                        objectName: "posTicketLine"
                                        width: lineList.width
                                        line: root.lines[entry.index] || root.emptyLine
                                        soldOut: root.soldOutKeys.indexOf(entry.line.key) >= 0
                                        onQuantityPicked: quantity => root.setQuantity(entry.index, quantity)
                                    }
                                }

                                EmptyState {
                                    objectName: "posLinesEmpty"
                                    anchors.centerIn: parent
                                    width: parent.width - 20
                                    visible: root.lines.length === 0
                                    iconName: "shopping-cart"
                                    title: I18n.t("pos.empty")
                                }
                            }

                            // The customer's details: pinned under the lines, so that only the lines
                            // scroll; in a delivery in a low panel under the lines in the scrolling
                            // rows, with the address and the phone pinned instead.
                            ColumnLayout {
                                id: customer

                                objectName: "posCustomer"
                                parent: ticketPanel.customerScrolls ? ticketColumn : pinnedContact
                                Layout.fillWidth: true
                                spacing: ticketPanel.fieldGap

                                Field {
                                    id: nameField

                                    objectName: "posNameField"
                                    Layout.fillWidth: true
                                    placeholder: I18n.t("pos.customerName") + " (" + I18n.t("common.optional") + ")"
                                    iconName: "user"
                                }

                                // The address and the phone with their warnings, and the time: under the
                                // name here; in a delivery in a low panel the address and the phone stand
                                // pinned above the totals and the time, which may stay empty, under the
                                // name. The time stands beside the phone where the row holds both, else
                                // under the phone and its warning.
                                ColumnLayout {
                                    id: contact

                                    objectName: "posContact"
                                    parent: ticketPanel.customerScrolls ? pinnedContact : customer
                                    Layout.fillWidth: true
                                    spacing: ticketPanel.fieldGap

                                    // Each warning stands 2 px under its field and keeps its line while
                                    // the order is a delivery, so that no field moves as it goes away.
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        visible: root.delivery
                                        spacing: 2

                                        Field {
                                            id: addressField

                                            objectName: "posAddressField"
                                            Layout.fillWidth: true
                                            placeholder: I18n.t("pos.address")
                                            iconName: "map-pin"
                                            input.maximumLength: 200

                                            Connections {
                                                target: addressField.input

                                                function onTextEdited() { root.addressTouched = true }
                                                function onActiveFocusChanged() {
                                                    if (!addressField.input.activeFocus)
                                                        root.addressTouched = true
                                                }
                                            }
                                        }

                                        WarningLine {
                                            labelName: "posAddressWarning"
                                            Layout.fillWidth: true
                                            shown: root.warns(root.addressOk, root.addressTouched)
                                            text: I18n.error("Please enter your delivery address")
                                        }
                                    }

                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2

                                        // Phone and time side by side, or one under the other where the row is too
                                        // narrow for both placeholders (the French ones).
                                        GridLayout {
                                            id: phoneRow

                                            // Both placeholders fit on one row of this width.
                                            readonly property bool bothFit: phoneField.placeholderWidth + 8
                                                + Math.max(150, timeField.placeholderWidth) <= phoneRow.width
                                            // Both stand on one row. Taken after the layout that gave the
                                            // row its width, never while it runs: it moves the time in or
                                            // out of this layout, which a running layout leaves unplaced.
                                            readonly property int fitting: !ticketPanel.customerScrolls && phoneRow.bothFit ? 2 : 1

                                            function takeColumns() {
                                                phoneRow.columns = phoneRow.fitting
                                            }

                                            objectName: "posPhoneRow"
                                            Layout.fillWidth: true
                                            columns: 1
                                            onFittingChanged: Qt.callLater(phoneRow.takeColumns)
                                            Component.onCompleted: phoneRow.takeColumns()
                                            columnSpacing: 8
                                            rowSpacing: ticketPanel.fieldGap

                                            Field {
                                                id: phoneField

                                                objectName: "posPhoneField"
                                                Layout.fillWidth: true
                                                placeholder: I18n.t("pos.customerPhone")
                                                iconName: "phone"
                                                input.inputMethodHints: Qt.ImhDialableCharactersOnly

                                                Connections {
                                                    target: phoneField.input

                                                    function onTextEdited() { root.phoneTouched = true }
                                                    function onActiveFocusChanged() {
                                                        if (!phoneField.input.activeFocus)
                                                            root.phoneTouched = true
                                                    }
                                                }
                                            }

                                            Field {
                                                id: timeField

                                                objectName: "posTimeField"
                                                parent: ticketPanel.customerScrolls ? customer : phoneRow.columns === 2 ? phoneRow : contact
                                                // 150 px, wider only where the language's placeholder needs it.
                                                Layout.fillWidth: phoneRow.columns === 1
                                                Layout.preferredWidth: Math.max(150, timeField.placeholderWidth)
                                                Layout.maximumWidth: phoneRow.columns === 1 ? Infinity
                                                                     : Math.max(150, timeField.placeholderWidth)
                                                placeholder: root.delivery ? I18n.t("pos.deliveryTime")
                                                                           : I18n.t("pos.pickupTime")
                                                iconName: "clock"
                                            }
                                        }

                                        WarningLine {
                                            labelName: "posPhoneWarning"
                                            Layout.fillWidth: true
                                            visible: root.delivery
                                            shown: root.warns(root.phoneOk, root.phoneTouched)
                                            text: I18n.t("pos.phoneNeeded")
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // The customer's details, or in a delivery its address and phone.
                ColumnLayout {
                    id: pinnedContact

                    objectName: "posPinnedContact"
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 0
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: ticketPanel.rowGap

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.border
                    }

                    // The subtotal and the fee: one row where both pairs fit on it, else a row each.
                    // Decided with the subtotal of a large order, so that the rows keep their form
                    // (and the fields above them their place) as this order's subtotal grows.
                    GridLayout {
                        id: feeRows

                        readonly property bool oneRow: subtotalLabel.implicitWidth
                            + Math.max(subtotalAmount.implicitWidth, largeSubtotal.advanceWidth)
                            + feeLabel.implicitWidth + feeAmount.implicitWidth + 3 * 12 <= feeRows.width

                        objectName: "posFeeRows"
                        Layout.fillWidth: true
                        visible: root.delivery
                        columns: feeRows.oneRow ? 4 : 2
                        columnSpacing: 12
                        rowSpacing: ticketPanel.rowGap

                        Label {
                            id: subtotalLabel

                            Layout.fillWidth: !feeRows.oneRow
                            text: I18n.t("pos.subtotal")
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSm
                        }

                        TextMetrics {
                            id: largeSubtotal

                            font: subtotalAmount.font
                            text: I18n.money(99999)
                        }

                        Label {
                            id: subtotalAmount

                            Layout.fillWidth: feeRows.oneRow
                            text: I18n.money(root.subtotal)
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSm
                        }

                        Label {
                            id: feeLabel

                            Layout.fillWidth: !feeRows.oneRow
                            text: I18n.t("orders.deliveryFee")
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSm
                        }

                        Label {
                            id: feeAmount

                            objectName: "posFee"
                            text: I18n.money(root.deliveryFee)
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSm
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: I18n.t("common.total")
                                color: Theme.textSecondary
                                font.pixelSize: Theme.fontSm
                            }

                            // Two lines beside a wide total in the narrow panel of the smallest window.
                            Label {
                                objectName: "posPreviewNote"
                                Layout.fillWidth: true
                                text: I18n.t("pos.preview")
                                color: Theme.mutedText
                                font.pixelSize: 11
                                wrapMode: Text.Wrap
                            }
                        }

                        // As wide as a large order's total, at the row's end: the note beside it
                        // keeps its lines, and the rows above their place, as the total grows.
                        TextMetrics {
                            id: largeTotal

                            font: totalAmount.font
                            text: I18n.money(99999)
                        }

                        Label {
                            id: totalAmount

                            objectName: "posTotal"
                            Layout.preferredWidth: Math.max(totalAmount.implicitWidth, Math.ceil(largeTotal.advanceWidth))
                            horizontalAlignment: Text.AlignRight
                            text: I18n.money(root.total)
                            color: Theme.text
                            font.pixelSize: Theme.fontXl
                            font.weight: Font.Bold
                        }
                    }

                    // The cash field and every quick amount, 8 px apart; where the amounts do not all
                    // fit beside the field, they go on to a second line together, never one alone.
                    // Whether they go under it is decided with the widest amounts the row may offer
                    // (three of the largest notes), and that line is kept while none shows: the row
                    // keeps its form, and the field its place, whatever the total. While no amount
                    // shows there (a total above the largest note) the change takes that line, so
                    // that it is not left blank over the create button.
                    Flow {
                        id: cashRow

                        readonly property real amountsWidth: {
                            let width = 0
                            for (let i = 0; i < widestCash.count; ++i) {
                                const amount = widestCash.itemAt(i)
                                width += amount ? amount.implicitWidth + cashRow.spacing : 0
                            }
                            return width
                        }
                        readonly property bool amountsUnder: cashField.width + cashRow.amountsWidth > cashRow.width
                        // An amount's height on a line of its own; beside the field, the field's.
                        readonly property real amountHeight: widestCash.count > 0 && widestCash.itemAt(0)
                                                             ? widestCash.itemAt(0).implicitHeight : cashField.height

                        objectName: "posCashRow"
                        Layout.fillWidth: true
                        Layout.preferredHeight: cashRow.amountsUnder ? besideField.height + cashRow.spacing + cashRow.amountHeight
                                                                    : cashField.height
                        visible: root.cashShown
                        spacing: 8

                        // The widest amounts, measured, never shown.
                        Repeater {
                            id: widestCash

                            model: root.banknotes.slice(-3)

                            AppButton {
                                required property int modelData

                                visible: false
                                size: "sm"
                                text: I18n.money(modelData)
                            }
                        }

                        Field {
                            id: cashField

                            objectName: "posCashField"
                            // 120 px, wider only where the language's placeholder needs it.
                            width: Math.max(120, cashField.placeholderWidth)
                            placeholder: I18n.t("pos.received")
                            iconName: "receipt-text"
                            input.maximumLength: 7
                            input.inputMethodHints: Qt.ImhDigitsOnly
                            input.validator: RegularExpressionValidator {
                                regularExpression: /[0-9٠-٩]{0,7}/ // ASCII and Arabic-Indic digits
                            }
                            latinDigits: true
                            onAccepted: root.create()
                        }

                        // Takes the rest of the field's line when the amounts go under it, and holds
                        // the change there.
                        Item {
                            id: besideField

                            visible: cashRow.amountsUnder
                            width: Math.max(0, cashRow.width - cashField.width - cashRow.spacing)
                            height: Math.max(cashField.height, changeLabel.implicitHeight + changeAmount.implicitHeight)
                        }

                        Repeater {
                            id: quickCash

                            model: root.notes

                            // As high as the field beside it, the button centred in it.
                            Item {
                                id: note

                                required property int modelData

                                width: noteButton.implicitWidth
                                height: cashRow.amountsUnder ? cashRow.amountHeight : cashField.height

                                AppButton {
                                    id: noteButton

                                    readonly property int modelData: note.modelData

                                    objectName: "quickCash"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width
                                    size: "sm"
                                    text: I18n.money(note.modelData)
                                    onClicked: cashField.text = String(note.modelData)
                                }
                            }
                        }

                        // The amounts' line while it offers none: it holds the change.
                        Item {
                            id: changeUnder

                            visible: cashRow.amountsUnder && root.notes.length === 0
                            width: cashRow.width
                            height: cashRow.amountHeight
                        }
                    }

                    // The change: beside the cash field where the amounts go under it, its word over
                    // its amount, else on a line of its own under the row. Its room is kept while the
                    // cash row shows, so that nothing moves as the first digit is typed or an amount
                    // is taken.
                    Item {
                        id: changeLine

                        Layout.fillWidth: true
                        Layout.preferredHeight: changeAmount.implicitHeight
                        visible: root.cashShown && !cashRow.amountsUnder
                    }

                    GridLayout {
                        id: changeGrid

                        readonly property bool shown: root.received >= 0 && root.total > 0
                        // Beside the field, its word over its amount; else on a line of its own.
                        readonly property bool beside: cashRow.amountsUnder && root.notes.length > 0

                        parent: changeGrid.beside ? besideField : cashRow.amountsUnder ? changeUnder : changeLine
                        anchors.right: parent ? parent.right : undefined
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        width: changeGrid.beside ? Math.min(implicitWidth, parent ? parent.width : 0) : (parent ? parent.width : 0)
                        columns: changeGrid.beside ? 1 : 2
                        columnSpacing: 8
                        rowSpacing: 0

                        Label {
                            id: changeLabel

                            objectName: "posChangeLabel"
                            visible: changeGrid.shown
                            Layout.fillWidth: true
                            horizontalAlignment: changeGrid.beside ? Text.AlignRight : Text.AlignLeft
                            text: root.received < root.total ? I18n.t("pos.missing") : I18n.t("pos.change")
                            color: root.received < root.total ? Theme.dangerText : Theme.textSecondary
                            font.pixelSize: Theme.fontSm
                        }

                        Label {
                            id: changeAmount

                            objectName: "posChange"
                            visible: changeGrid.shown
                            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                            text: I18n.money(Math.abs(root.received - root.total))
                            color: root.received < root.total ? Theme.dangerText : Theme.text
                            font.pixelSize: Theme.fontLg
                            font.weight: Font.Bold
                        }
                    }

                    // Why the order cannot be sent while a line's dish cannot be sold.
                    Label {
                        objectName: "posCreateReason"
                        Layout.fillWidth: true
                        visible: root.soldOutKeys.length > 0
                        text: I18n.error("An item in your cart is no longer available")
                        color: Theme.dangerText
                        font.pixelSize: Theme.fontXs
                        wrapMode: Text.Wrap
                    }

                    AppButton {
                        id: createButton

                        objectName: "posCreateButton"
                        Layout.fillWidth: true
                        size: "lg"
                        variant: "primary"
                        iconName: "check"
                        text: I18n.t("pos.create")
                        enabled: root.canCreate
                        onClicked: root.create()
                    }
                }
            }
        }
    }

    // Messages stand over the menu, never over the ticket and its create button.
    Item {
        id: menuToastArea

        x: ticketPanel.x > 0 ? 0 : ticketPanel.width
        width: root.width - ticketPanel.width
        height: root.height
    }
}
