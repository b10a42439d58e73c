pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// The order a card's column cuts, shown whole over the columns: every dish with its notes at
// once, in order, set in as many columns and at the largest text (up to the display's scale)
// that hold it all in the room, with the order's step and the way back. It holds still as a card
// does: when the store changes the order (a step, a cancel, its dishes), it says what changed and
// takes no tap for a moment where the pointer stands; an order that leaves the display stays
// shown as gone until the cook closes it; and what it uncovers as it closes takes no tap for a
// moment either.
Item {
    id: root

    // The order the cook opened (its map as the card had it), or null.
    property var openOrder: null
    // The display's live orders, by key, and its columns ({ status, action, icon, ... }).
    required property QtObject liveOrders
    required property var lanes
    // The _id of the order whose step is being made, or "".
    property string busyId: ""
    // The display's text scale and its clock (milliseconds since the epoch).
    property real textScale: 1
    property real now: Date.now()

    // The cook closed the order; the cook took its step.
    signal closeWanted()
    signal stepWanted(var order)

    readonly property string openId: root.openOrder ? String(root.openOrder._id || "") : ""
    // The order as the live orders hold it now, or null once it has left the display.
    readonly property var live: {
        void root.liveOrders.values
        return root.liveOf(root.openId)
    }
    // The order as the sheet shows it: as it stands, or as it stood when it left the display.
    property var kept: null
    readonly property var order: root.live ?? root.kept
    readonly property bool gone: root.live === null && root.kept !== null
    // The order as the cook opened it, what the store changed of it since (in words, "" for
    // nothing), and the state last followed (`stateKey`) of the order followed (`followedId`).
    property var opened: null
    property string change: ""
    property string followed: ""
    property string followedId: ""
    readonly property var lane: root.order ? root.lanes.find(c => c.status === root.order.status) ?? null : null
    readonly property var dishes: root.order && Array.isArray(root.order.items) ? root.order.items : []
    readonly property bool waitingCall: root.order ? Orders.needsConfirm(root.order) : false
    readonly property bool reacts: root.live !== null && root.busyId === "" && Access.can("orders.update")
                                   && !root.waitingCall && !root.live.parkedStep
    // The text's scale and the columns the dishes are set in, as the fit found them.
    property real factor: root.textScale
    property int columns: 1
    readonly property real columnGap: 24
    readonly property real columnWidth: (dishFlow.width - (root.columns - 1) * root.columnGap) / root.columns

    // What of an order the cook reads from the sheet: its status, whether it waits for its phone
    // call, its dishes and their notes; "left" once it has left the display.
    function stateKey(order) {
        if (!order)
            return "left"
        return JSON.stringify([order.status, Orders.needsConfirm(order),
                               (Array.isArray(order.items) ? order.items : []).map(
                                   d => [String(d.itemName ?? ""), String(d.quantity ?? ""), String(d.customNotes ?? "")])])
    }

    // What changed of an order since the cook opened it, in words ("" for nothing): `opened` as it
    // was, `now` as it is (null once it left the display), `here` when this PC's own queue made the
    // change (its step taken back, or refused by the store).
    function changeWords(opened, now, here) {
        if (!opened)
            return ""
        const steps = root.lanes.map(c => c.status)
        // A status by its column's title, as the display names it.
        const named = status => {
            const lane = root.lanes.find(c => c.status === status)
            return lane ? I18n.t(lane.title) : I18n.status(status)
        }
        // The dishes as the cook reads them.
        const dishes = order => JSON.stringify(JSON.parse(root.stateKey(order))[2])
        const said = []
        if (!now)
            said.push(I18n.t(opened.status === "Ready" ? "kds.sheetGone" : "kds.sheetCancelled"))
        else if (now.status !== opened.status && here)
            said.push(I18n.say("kds.sheetMoved", [named(now.status)]))
        else if (now.status !== opened.status && steps.indexOf(now.status) < steps.indexOf(opened.status))
            said.push(I18n.say("kds.sheetBack", [named(now.status)]))
        else if (now.status !== opened.status)
            said.push(I18n.t(now.status === "Preparing" ? "kds.sheetStarted" : "kds.sheetReady"))
        else if (Orders.needsConfirm(opened) && !Orders.needsConfirm(now))
            said.push(I18n.t("kds.sheetConfirmed"))
        if (now && dishes(now) !== dishes(opened))
            said.push(I18n.t("kds.sheetDishes"))
        return I18n.line(said, I18n.glued("  \u00b7  "))
    }

    // Whether this PC's own queue shapes the open order's status: a step of it waits to be sent,
    // or the store refused one.
    function changedHere() {
        const id = root.openId
        return Orders.statusOverrides[id] !== undefined
               || (Session.outbox.failed || []).some(op => op && op.kind === "orderStatus" && Orders.stepOrderId(op) === id)
    }

    // The order `id` as the live orders hold it now, or null.
    function liveOf(id) {
        const at = id === "" ? -1 : root.liveOrders.indexOf(id)
        return at >= 0 ? root.liveOrders.get(at) : null
    }

    // Follows the open order: a new one is taken as the cook opens it; a change of what the cook
    // reads is said, and the sheet takes no tap for a moment where the pointer stands. Reads the
    // live orders itself: it runs as the open order changes, before what is bound to it has.
    function follow() {
        const live = root.liveOf(root.openId)
        const key = root.stateKey(live)
        if (root.openId !== root.followedId) {
            root.followedId = root.openId
            root.opened = live
            root.kept = live
            root.change = ""
            root.followed = key
            return
        }
        if (live)
            root.kept = live
        if (root.openId === "" || key === root.followed)
            return
        root.followed = key
        // Gone, it is said to have left from where it was last seen.
        root.change = root.changeWords(live ? root.opened : root.kept, live, root.changedHere())
        if (face.visible)
            watch.settle(face)
    }

    // A size of the dishes' text at `factor`, never under 14 px; of the order's head, at the
    // display's scale.
    function px(base, factor) {
        return Math.max(14, Math.round(base * (factor === undefined ? root.factor : factor)))
    }

    // What a text of the dishes takes at `width` before it is made: as a kitchen text sets it
    // (a word wider than its line sets it smaller), wrapped between words.
    function setSize(text, size, weight, width) {
        return WordWidth.setSize(text, Theme.fontFamily, size, weight, width)
    }

    function wrapped(text, size, weight, width) {
        return WordWidth.setHeight(text, Theme.fontFamily, size, weight, width)
    }

    // The width of a dish's name and notes in a column `width` wide, after its quantity.
    function nameWidth(dish, factor, width) {
        const quantity = I18n.quantity(String(dish.quantity ?? ""))
        return width - Math.ceil(WordWidth.widest(quantity, Theme.fontFamily, root.px(21, factor), Font.Bold)) - 10
    }

    function blockHeight(dish, factor, width) {
        const quantity = I18n.quantity(String(dish.quantity ?? ""))
        const nameWidth = root.nameWidth(dish, factor, width)
        let height = Math.max(root.wrapped(quantity, root.px(21, factor), Font.Bold, 1e6),
                              root.wrapped(String(dish.itemName ?? ""), root.px(21, factor), Font.DemiBold, nameWidth))
        const notes = dish.customNotes ? String(dish.customNotes).split(" | ") : []
        for (const note of notes)
            height += 2 + root.wrapped(note, root.px(16, factor), Font.Normal, nameWidth)
        return height
    }

    // The largest text, then the fewest columns, with which every dish stands in the room
    // without scrolling, each column filled from its top in the order's order; the smallest
    // and the most where none does (the room then scrolls).
    function fit() {
        if (!face.visible || dishBox.width <= 0 || dishBox.height <= 0)
            return
        const room = dishBox.height - 4
        for (let f = Math.round(root.textScale * 10); f >= 7; --f) {
            for (let c = 1; c <= 4; ++c) {
                const width = (dishBox.width - (c - 1) * root.columnGap) / c
                let column = 0
                let y = 0
                let fits = true
                for (const dish of root.dishes) {
                    const height = root.blockHeight(dish, f / 10, width)
                    if (y > 0 && y + height > room) {
                        ++column
                        y = 0
                    }
                    if (height > room || column >= c) {
                        fits = false
                        break
                    }
                    y += height + root.columnGap
                }
                if (fits || f === 7 && c === 4) {
                    root.factor = f / 10
                    root.columns = c
                    return
                }
            }
        }
    }

    onDishesChanged: Qt.callLater(root.fit)
    onTextScaleChanged: Qt.callLater(root.fit)
    onOpenIdChanged: root.follow()
    onLiveChanged: root.follow()
    Component.onCompleted: Qt.callLater(root.fit)

    SettleWatch {
        id: watch

        view: root
    }

    Rectangle {
        id: face

        // Shown since it was last hidden (not merely made hidden).
        property bool wasShown: false

        objectName: "kitchenOrderSheet"
        anchors.fill: parent
        visible: root.order !== null && root.lane !== null
        color: Theme.kdsBg
        // Shown under the pointer, it takes no tap until seen a moment; gone, what it uncovers
        // takes none either.
        onVisibleChanged: {
            Qt.callLater(root.fit)
            if (face.visible || face.wasShown)
                watch.settle(face.visible ? face : shield)
            face.wasShown = face.visible
        }
        onWidthChanged: Qt.callLater(root.fit)
        onHeightChanged: Qt.callLater(root.fit)

        // The sheet takes every press: nothing under it reacts.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }

        SolidFace {
            anchors.fill: parent
            radius: 14
            color: Theme.kdsColumn
            edgeColor: Theme.kdsBorder
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            // The order's number, its reference, where it goes and its minutes; the way back at the end.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Text {
                    objectName: "kitchenSheetNumber"
                    text: root.order ? Orders.displayNo(root.order) : ""
                    textFormat: Text.PlainText
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(24, root.textScale)
                    font.bold: true
                }

                Text {
                    visible: text !== ""
                    text: root.order ? Orders.refNo(root.order) : ""
                    textFormat: Text.PlainText
                    color: Theme.kdsMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(11, root.textScale)
                }

                KitchenWords {
                    objectName: "kitchenSheetInfo"
                    Layout.fillWidth: true
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: {
                        const o = root.order
                        if (!o)
                            return ""
                        const table = o.table === undefined || o.table === null ? "" : String(o.table)
                        const minutes = Math.max(0, Math.floor((root.now - Orders.startTime(o)) / 60000) || 0)
                        return I18n.line([table !== "" ? I18n.t("orders.table").arg(table)
                                                       : I18n.t("type." + (o.type === "delivery" ? "delivery" : "pickup")),
                                          Orders.customerName(o), o.pickupTime ? String(o.pickupTime) : "",
                                          I18n.say("kds.min", [minutes], minutes).replace(/ /g, "\u00a0")],
                                         I18n.glued("  \u00b7  "))
                    }
                    color: Theme.kdsMuted
                    size: root.px(14, root.textScale)
                }

                KdsButton {
                    objectName: "kitchenSheetClose"
                    opacity: face.SettleWatch.dimmed ? 0.4 : 1
                    iconName: "x"
                    text: I18n.t("common.close")
                    onClicked: root.closeWanted()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.kdsBorder
            }

            // The dishes in order, down the first column, then the next from the reading start; a
            // note always under its dish.
            Flickable {
                id: dishBox

                objectName: "kitchenSheetDishes"
                Layout.fillWidth: true
                Layout.fillHeight: true
                onWidthChanged: Qt.callLater(root.fit)
                onHeightChanged: Qt.callLater(root.fit)
                clip: true
                contentWidth: width
                contentHeight: dishFlow.childrenRect.y + dishFlow.childrenRect.height
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height + 1

                Flow {
                    id: dishFlow

                    width: dishBox.width
                    height: dishBox.height
                    flow: Flow.TopToBottom
                    spacing: root.columnGap

                    Repeater {
                        model: root.dishes

                        Item {
                            id: block

                            required property var modelData
                            required property int index
                            readonly property var notes: block.modelData.customNotes
                                                         ? String(block.modelData.customNotes).split(" | ") : []

                            // From the column's width, not from the items': a text set smaller to
                            // fit would come round to its own width.
                            readonly property real nameWidth: root.nameWidth(block.modelData, root.factor, root.columnWidth)

                            objectName: "kitchenSheetDish"
                            width: root.columnWidth
                            height: Math.max(sheetQuantity.height, sheetName.height)
                                    + (block.notes.length > 0 ? 2 + sheetNotes.height : 0)

                            Text {
                                id: sheetQuantity

                                objectName: "kitchenQuantity"
                                anchors.left: parent.left
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: I18n.quantity(String(block.modelData.quantity ?? ""))
                                color: "#fb923c"
                                font.family: Theme.fontFamily
                                font.pixelSize: root.px(21)
                                font.bold: true
                            }

                            Text {
                                id: sheetName

                                objectName: "kitchenDish"
                                anchors.right: parent.right
                                width: block.nameWidth
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.WordWrap
                                text: String(block.modelData.itemName ?? "")
                                color: Theme.kdsText
                                font.family: Theme.fontFamily
                                font.weight: Font.DemiBold
                                font.pixelSize: root.setSize(text, root.px(21), Font.DemiBold, block.nameWidth)
                            }

                            Column {
                                id: sheetNotes

                                anchors.right: parent.right
                                width: block.nameWidth
                                y: Math.max(sheetQuantity.height, sheetName.height) + 2
                                spacing: 2

                                Repeater {
                                    model: block.notes

                                    Text {
                                        required property string modelData

                                        objectName: "kitchenNote"
                                        width: block.nameWidth
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
                                        wrapMode: Text.WordWrap
                                        text: modelData
                                        color: "#fdba74"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: root.setSize(modelData, root.px(16), Font.Normal, block.nameWidth)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // What the store changed of the order since the cook opened it, just over its step.
            Rectangle {
                objectName: "kitchenSheetChangeBand"
                Layout.fillWidth: true
                visible: root.change !== "" && !root.gone
                implicitHeight: changeRow.implicitHeight + 12
                radius: 8
                color: Qt.rgba(0.961, 0.62, 0.043, 0.18)

                Row {
                    id: changeRow

                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    spacing: 6

                    Icon {
                        id: changeIcon

                        anchors.verticalCenter: parent.verticalCenter
                        name: "refresh-cw"
                        size: Math.round(16 * Math.sqrt(root.textScale))
                        color: "#fcd34d"
                    }

                    KitchenWords {
                        objectName: "kitchenSheetChange"
                        anchors.verticalCenter: parent.verticalCenter
                        width: changeRow.width - changeIcon.width - changeRow.spacing
                        text: root.change
                        color: "#fcd34d"
                        size: Math.max(14, Math.round(16 * Math.sqrt(root.textScale)))
                        weight: Font.Bold
                    }
                }
            }

            // The order's step, as its card's action says it; once the order has left the
            // display, in its place, why it left.
            SolidFace {
                id: step

                readonly property bool acts: !root.gone

                objectName: "kitchenSheetAction"
                Layout.fillWidth: true
                visible: !root.waitingCall
                implicitHeight: 42 * Math.sqrt(root.textScale)
                radius: Theme.radiusButton
                color: !step.acts ? "#3b1717" : sheetActionArea.containsMouse ? Theme.accentHover : Theme.accent
                edgeColor: step.color
                // Faint while it takes no tap: it cannot step the order, or has just come or
                // changed under the pointer.
                opacity: face.SettleWatch.dimmed ? 0.4 : root.reacts || !step.acts ? 1 : 0.45

                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    Icon {
                        id: stepIcon

                        anchors.verticalCenter: parent.verticalCenter
                        name: !step.acts ? "circle-x" : root.lane ? root.lane.icon : ""
                        size: Math.round(18 * Math.sqrt(root.textScale))
                        color: step.acts ? "white" : "#fca5a5"
                    }

                    Text {
                        objectName: "kitchenSheetActionText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, step.width - 24 - stepIcon.width - 8)
                        elide: Text.ElideRight
                        text: !step.acts ? root.change : root.lane ? I18n.t(root.lane.action) : ""
                        textFormat: Text.PlainText
                        color: step.acts ? "white" : "#fca5a5"
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.max(14, Math.round(17 * Math.sqrt(root.textScale)))
                        font.bold: true
                    }
                }

                MouseArea {
                    id: sheetActionArea

                    objectName: "kitchenSheetActionArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: root.reacts
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.stepWanted(root.live)
                }
            }
        }

        // Over the whole sheet while it has just come, or changed, under the pointer: a press
        // then acts on nothing.
        MouseArea {
            objectName: "settlingGuard"
            anchors.fill: parent
            z: 2
            enabled: face.SettleWatch.settling
            onPressed: mouse => {
                if (!face.SettleWatch.holdsPress())
                    mouse.accepted = false
            }
        }
    }

    // Where the sheet stood, once it is gone: the cards it uncovers under the pointer take no tap
    // until they have been seen a moment, and show it. There only while it holds.
    Item {
        id: shield

        objectName: "kitchenSheetShield"
        anchors.fill: parent
        visible: shield.SettleWatch.settling

        MouseArea {
            objectName: "settlingGuard"
            anchors.fill: parent
            enabled: shield.SettleWatch.settling
            onPressed: mouse => {
                if (!shield.SettleWatch.holdsPress())
                    mouse.accepted = false
            }

            Rectangle {
                objectName: "settlingVeil"
                anchors.fill: parent
                radius: 14
                color: Qt.rgba(0.071, 0.067, 0.063, 0.3) // kdsBg at 0.3
                visible: shield.SettleWatch.dimmed
            }
        }
    }
}
