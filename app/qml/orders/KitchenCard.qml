pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// One order on the kitchen display. A card that shows every dish and note of its order is the
// button: a click on an enabled card asks for the order's next step, which its action strip shows.
// A card taller than its column shows, at the column's height, its number, the whole parts of its
// order that fit and the count of the others; a tap on it opens the order whole over the display
// (`opened`), where it is stepped (a website order still waiting for its call opens to be read).
// Once the cook has seen it whole (`seen`), its action at its foot steps it too. Everything the
// order's record says is shown as plain text, no word broken inside (a word wider than its line is
// set smaller). What the card shows in the room its column gives it is decided by KitchenCardRule
// from the heights of its parts, measured by WordWidth from the order alone, as the texts will be
// set, before any of them is laid out: the card draws the decision, nothing more.
Item {
    id: root

    // The order, kept up to date in place by the column's list.
    required property var item
    property real now: Date.now()
    property real textScale: 1.0
    property string busyId: ""
    // A card of the New column: the accent border unless it waits for its phone call.
    property bool isNew: false
    property string actionIcon: ""
    property string actionText: ""
    // The column's room for a card, and how much of the card the column's foot leaves in view under
    // its top (at least its height when nothing of it is cut).
    property real room: 1e9
    property real shownBottom: 1e9
    // The cook has had this order open whole: its action steps it from the card too.
    property bool seen: false
    // The display's one size for the counts of what lies out of view, and the width of a count's
    // text in the narrowest card of the display (one with the column's scroll bar beside it): the
    // count's box holds the longest count at that size there, on every card.
    property int signSize: 15
    property real signTextWidth: 1e6

    readonly property var order: root.item
    readonly property bool waitingCall: Orders.needsConfirm(root.order)
    // Whole minutes on the kitchen clock; 0 for a start in the future or one that cannot be read.
    readonly property int minutes: {
        const elapsed = Math.floor((root.now - Orders.startTime(root.order)) / 60000)
        return isNaN(elapsed) || elapsed < 0 ? 0 : elapsed
    }
    readonly property color tone: root.minutes >= 20 ? "#f87171" : root.minutes >= 10 ? "#facc15" : Theme.kdsMuted
    // Not while a step of this order waits for permission: a further one would only queue up behind it.
    readonly property bool reacts: root.busyId === "" && Access.can("orders.update") && !root.waitingCall
                                   && !root.order.parkedStep
    // The card's inner margin and the room between its parts: narrower as its text grows, so that a
    // column at the largest text keeps room for the dishes.
    readonly property real pad: Math.round(16 / root.textScale)
    readonly property real gap: Math.round(8 * Math.sqrt(root.textScale))
    readonly property var dishList: Array.isArray(root.order.items) ? root.order.items : []

    // A size of the card's text at the display's scale, never under 14 px.
    function px(base) {
        return Math.max(14, Math.round(base * root.textScale))
    }

    readonly property real textWidth: Math.max(0, root.width - 2 * root.pad)
    // A kitchen text's height as it is set at `width`.
    function textHeight(text, size, weight, width) {
        return WordWidth.setHeight(text, Theme.fontFamily, size, weight, width)
    }
    // Each dish as it is set at the card's width: the room its quantity takes at the reading start,
    // the height of its line (the quantity beside its name) and of each of its notes under the name.
    readonly property var dishSet: root.dishList.map(dish => {
        const quantity = I18n.quantity(String(dish.quantity ?? ""))
        const quantityWidth = Math.ceil(WordWidth.widest(quantity, Theme.fontFamily, root.px(21), Font.Bold))
        const width = root.textWidth - quantityWidth - 10
        const notes = dish.customNotes ? String(dish.customNotes).split(" | ") : []
        return {
            quantity: quantity, quantityWidth: quantityWidth,
            name: Math.max(WordWidth.wrappedHeight(quantity, Theme.fontFamily, root.px(21), Font.Bold, 1e6),
                           root.textHeight(String(dish.itemName ?? ""), root.px(21), Font.DemiBold, width)),
            notes: notes.map(note => root.textHeight(note, root.px(16), Font.Normal, width))
        }
    })
    // The heights of the card's parts at its width, whatever it shows of them: the wrapped texts
    // from the order itself, the lines that never wrap from their own items.
    readonly property var parts: {
        const lead = []
        if (root.order.parkedStep)
            lead.push(root.textHeight(parkedText.text, root.px(14), Font.Bold, parkedText.width))
        lead.push(root.textHeight(root.info, root.px(14), Font.Normal, root.textWidth), 1)
        return {
            pad: root.pad, gap: root.gap, noteGap: 2,
            band: root.waitingCall ? band.height : 0,
            headLine: head.lineOne, headMore: head.height - head.lineOne,
            lead: lead, dishes: root.dishSet.map(d => ({ name: d.name, notes: d.notes })),
            // The count close over the card's foot where the room is short: its box at its least.
            sign: sign.full, signLeast: sign.least,
            firstLeast: 2 * WordWidth.wrappedHeight("0", Theme.fontFamily, 14, Font.DemiBold, 1e6),
            actionGap: 4, action: root.waitingCall ? 0 : action.height,
            cutAction: root.seen
        }
    }
    // Its height in the column and the least room under its top it is drawn with.
    readonly property var measures: KitchenCardRule.measure(root.parts, root.room)
    // How much of the card is in view, in whole pixels: the same for every card the column's foot
    // does not cut, so that scrolling works the form out again only for the one it cuts.
    readonly property real inView: Math.max(0, Math.min(root.measures.height, Math.floor(root.shownBottom)))
    // What the card draws: whole or not, where each part stands (-1: not drawn) and what it leaves out.
    readonly property var form: KitchenCardRule.decide(root.parts, root.room, root.inView)
    readonly property bool whole: root.form.whole === true
    readonly property bool drawn: root.form.drawn === true
    readonly property real leastRoom: root.measures.leastRoom
    readonly property real bandY: root.form.bandY
    readonly property real headY: root.form.headY
    readonly property bool headMore: root.form.headMore === true
    readonly property real signY: root.form.signY
    readonly property real actionY: root.form.actionY
    readonly property int hiddenDishes: root.form.hiddenDishes
    readonly property int hiddenNotes: root.form.hiddenNotes
    // A tap on the card opens the order whole where it leaves some of it out, or where it shows
    // all of it without the step a tap would make (the rule draws that step with every order shown
    // whole but a single dish in a column too short for both); otherwise it steps it, as its
    // action strip shows.
    readonly property bool opens: !root.whole && (root.hiddenDishes + root.hiddenNotes > 0
                                                  || root.actionY < 0 && !root.waitingCall)
    readonly property bool stepsOnTap: !root.opens
    // Its action, where drawn, steps it: on a card that steps on a tap, or on one the cook has seen whole.
    readonly property bool actionSteps: root.actionY >= 0
    // The action and the sign take no press while the card settles where it was drawn, and show it.
    readonly property real pressable: root.SettleWatch.dimmed ? 0.4 : 1
    readonly property string info: {
        const o = root.order
        const parts = []
        const table = o.table === undefined || o.table === null ? "" : String(o.table)
        parts.push(table !== "" ? I18n.t("orders.table").arg(table)
                                : I18n.t("type." + (o.type === "delivery" ? "delivery" : "pickup")))
        parts.push(I18n.source(o.source ? o.source : "online"))
        parts.push(Orders.customerName(o))
        if (o.pickupTime)
            parts.push(String(o.pickupTime))
        return I18n.line(parts, I18n.glued("  \u00b7  "))
    }

    signal activated(var order)
    // A tap on a card its column cuts: the order is to be shown whole.
    signal opened(var order)

    // A count with its noun, never broken apart.
    function unbroken(text) {
        return String(text).replace(/ /g, "\u00a0")
    }

    // The count's sentence: the notes left of the dish drawn last, and the dishes left under it.
    function hiddenSentence(dishes, notes) {
        const said = []
        if (notes > 0)
            said.push(root.unbroken(I18n.say("kds.hiddenNotes", [notes], notes)))
        if (dishes > 0)
            said.push(root.unbroken(I18n.say("kds.hiddenDishes", [dishes], dishes)))
        return I18n.line(said, I18n.glued("  \u00b7  "))
    }

    // Where the card stood when the last press on it came down.
    property point pressedAt

    // The card moved away from under a press (an order above it came or went): letting go acts
    // on nothing, as a press on a card that came under the pointer does.
    function movedSincePress() {
        const now = root.mapToItem(null, 0, 0)
        return Math.abs(now.x - root.pressedAt.x) > 1 || Math.abs(now.y - root.pressedAt.y) > 1
    }

    objectName: "kitchenCard_" + String(root.order._id || "")
    implicitHeight: root.measures.height
    // Kept in its place in the column (a card that goes moves none of the others), drawn or not.
    opacity: root.drawn ? 1 : 0
    enabled: root.drawn

    SolidFace {
        anchors.fill: parent
        radius: 12
        color: hover.hovered ? Theme.kdsCardHover : Theme.kdsCard
        edgeColor: root.isNew && !root.waitingCall ? Qt.rgba(0.976, 0.451, 0.086, 0.6) : Theme.kdsBorder
        opacity: root.busyId !== "" && root.busyId === String(root.order._id || "") ? 0.5 : 1
    }

    HoverHandler {
        id: hover
    }

    MouseArea {
        objectName: "kitchenCardArea"
        anchors.fill: parent
        // Opening the order to read it asks nothing of the store: a card that opens does so also
        // where a step is not for this account or not yet (a website order waiting for its call).
        enabled: root.opens || root.reacts
        cursorShape: Qt.PointingHandCursor
        // A card that shows all its dishes steps; one that leaves some out opens whole.
        onPressed: root.pressedAt = root.mapToItem(null, 0, 0)
        onClicked: {
            if (root.movedSincePress())
                return
            if (root.opens)
                root.opened(root.order)
            else
                root.activated(root.order)
        }
    }

    // Over the whole card while it has just moved or arrived under the pointer, which may not have
    // seen it come: the press acts on nothing, and the card lights up, edge and face, to say it let it
    // go (in the kitchen's light text colour: a New card's edge is orange already). A press that
    // comes once the card has settled goes on to the card.
    MouseArea {
        objectName: "settlingGuard"
        anchors.fill: parent
        z: 1
        enabled: root.SettleWatch.settling
        onPressed: mouse => {
            if (root.SettleWatch.holdsPress())
                letGo.restart()
            else
                mouse.accepted = false
        }

        // The card shows that it does not take a tap yet: a veil of the display's ground over it.
        Rectangle {
            objectName: "settlingVeil"
            anchors.fill: parent
            radius: 12
            color: Qt.rgba(0.071, 0.067, 0.063, 0.3) // kdsBg at 0.3
            visible: root.SettleWatch.dimmed
        }
    }

    Rectangle {
        objectName: "pressLetGo"
        anchors.fill: parent
        z: 1
        radius: 12
        color: Qt.rgba(0.957, 0.949, 0.933, 0.12) // kdsText at 0.12
        border.width: 3
        border.color: Theme.kdsText
        opacity: 0
        visible: opacity > 0

        NumberAnimation on opacity {
            id: letGo

            running: false
            from: 1
            to: 0
            duration: 600
            easing.type: Easing.InQuad
        }
    }

    // The parts of the order, each at the place the rule gives it; every one takes its width from
    // the card, so wrapped texts and the strip never outgrow it. Dimmed while the order waits for
    // its call.
    Item {
        id: content

        x: root.pad
        width: root.width - 2 * root.pad
        height: root.height
        opacity: root.waitingCall ? 0.6 : 1

        Rectangle {
            id: band

            objectName: "kitchenWaitingBand"
            // Measured whether drawn or not: a layout that is not visible is not laid out.
            visible: root.waitingCall
            opacity: root.bandY >= 0 ? 1 : 0
            y: root.bandY
            width: content.width
            height: bandRow.implicitHeight + 12
            radius: 8
            color: Qt.rgba(0.961, 0.62, 0.043, 0.18)

            RowLayout {
                id: bandRow

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 6

                Icon {
                    name: "phone"
                    size: root.px(14)
                    color: "#fcd34d"
                }

                Text {
                    Layout.fillWidth: true
                    text: I18n.t("kds.waitingCall")
                    elide: Text.ElideRight
                    color: "#fcd34d"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(14)
                    font.bold: true
                }
            }
        }

        // The number, its reference and the not-sent mark at the start, the minutes at the end. Where
        // they do not fit on one line (a narrow column, a large scale), the small reference goes to a
        // second line under the number first, so that the minutes stay beside it; where even the
        // number and the minutes do not fit, the minutes go under it too, beside the reference or
        // under it. The number and the reference are never cut. What stands under the number's
        // line gives way with the info line.
        Item {
            id: head

            readonly property string ref: Orders.refNo(root.order)
            // The mark and the room the row keeps before its filler. From the mark's size, never
            // from what the row lays out: the row's width follows these, and a width it gave back
            // would come round to it.
            readonly property real markWidth: (notSent.visible ? notSent.size + 8 : 0) + 8
            readonly property real pillRoom: minutesPill.visible ? minutesPill.implicitWidth + 8 : 0
            readonly property bool refBelow: head.ref !== ""
                && (number.implicitWidth + 8 + refInline.implicitWidth + head.markWidth > width
                    || (number.implicitWidth + 8 + refInline.implicitWidth + head.markWidth + head.pillRoom > width
                        && number.implicitWidth + head.markWidth + head.pillRoom <= width))
            readonly property real lineOneWidth: number.implicitWidth + head.markWidth
                                                 + (head.ref !== "" && !head.refBelow ? refInline.implicitWidth + 8 : 0)
            readonly property bool wraps: minutesPill.visible && head.lineOneWidth + minutesPill.implicitWidth + 8 > width
            // The line of the minutes: 1 beside the number, 2 under it (beside a moved reference),
            // 3 under a moved reference that leaves no room for them.
            readonly property int pillLine: !head.wraps ? 1
                : head.refBelow && refUnder.implicitWidth + 8 + minutesPill.implicitWidth > width ? 3 : 2
            readonly property real lineTwoHeight: Math.max(head.refBelow ? refUnder.implicitHeight : 0,
                                                           head.pillLine === 2 ? minutesPill.height : 0)
            readonly property real lineTwoTop: numberLine.height + 4
            // The number's own line, and the lines under it drawn or not.
            readonly property real lineOne: head.lineTwoHeight === 0 ? head.height : numberLine.height

            opacity: root.headY >= 0 ? 1 : 0
            y: root.headY
            width: content.width
            height: head.lineTwoHeight === 0
                    ? Math.max(numberLine.height, minutesPill.visible ? minutesPill.height : 0)
                    : head.lineTwoTop + head.lineTwoHeight + (head.pillLine === 3 ? 4 + minutesPill.height : 0)

            RowLayout {
                id: numberLine

                anchors.left: parent.left
                y: head.lineTwoHeight > 0 ? 0 : (head.height - height) / 2
                width: head.wraps || !minutesPill.visible ? head.width : head.width - minutesPill.implicitWidth - 8
                spacing: 8

                Text {
                    id: number

                    objectName: "kitchenNumber"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    Layout.maximumWidth: head.width
                    elide: Text.ElideRight
                    text: Orders.displayNo(root.order)
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(24)
                    font.bold: true
                }

                Text {
                    id: refInline

                    objectName: "kitchenRef"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    visible: head.ref !== "" && !head.refBelow
                    text: head.ref
                    color: Theme.kdsMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(11)
                }

                Icon {
                    id: notSent

                    objectName: "kitchenNotSent"
                    visible: root.order.local === true || root.order.unsynced === true
                    // Gone out, its answer to come: not "not sent".
                    name: Orders.awaitsAnswer(root.order) ? "cloud-upload" : "cloud-off"
                    size: Math.round(18 * root.textScale)
                    color: Theme.kdsMuted
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            Text {
                id: refUnder

                objectName: "kitchenRef"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                anchors.left: parent.left
                y: head.lineTwoTop + (head.lineTwoHeight - height) / 2
                visible: head.refBelow
                opacity: root.headMore ? 1 : 0
                width: Math.min(implicitWidth, head.width)
                elide: Text.ElideRight
                text: head.ref
                color: Theme.kdsMuted
                font.family: Theme.fontFamily
                font.pixelSize: root.px(11)
            }

            Rectangle {
                id: minutesPill

                objectName: "kitchenMinutes"
                anchors.right: parent.right
                y: head.pillLine === 1 ? (head.height - height) / 2
                   : head.pillLine === 2 ? head.lineTwoTop + (head.lineTwoHeight - height) / 2
                   : head.lineTwoTop + head.lineTwoHeight + 4
                visible: !root.waitingCall
                // Gives way with the info line.
                opacity: head.pillLine === 1 || root.headMore ? 1 : 0
                implicitWidth: minutesRow.implicitWidth + 16
                implicitHeight: 28 * root.textScale
                radius: height / 2
                color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.14)

                Row {
                    id: minutesRow

                    anchors.centerIn: parent
                    spacing: 4

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "clock"
                        size: Math.round(15 * root.textScale)
                        color: root.tone
                    }

                    Text {
                        objectName: "kitchenMinutesText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: I18n.say("kds.min", [root.minutes], root.minutes)
                        color: root.tone
                        font.family: Theme.fontFamily
                        font.pixelSize: root.px(16)
                        font.bold: true
                    }
                }
            }
        }

        // The lines before the dishes, which give way before any dish: a step made here that waits
        // for permission (made only then: the card stays in the store's column, and this line names
        // the status the step waits to set), the info line and the rule under it.
        Item {
            id: leadLines

            width: content.width

            Row {
                readonly property int leadIndex: 0

                objectName: "kitchenParked"
                visible: !!root.order.parkedStep
                width: content.width
                spacing: 6
                opacity: (root.form.leadY[leadIndex] ?? -1) >= 0 ? 1 : 0
                y: root.form.leadY[leadIndex] ?? 0

                Icon {
                    objectName: "kitchenParkedIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock"
                    size: Math.round(14 * root.textScale)
                    color: Theme.kdsMuted
                }

                KitchenWords {
                    id: parkedText

                    objectName: "kitchenParkedText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: content.width - Math.round(14 * root.textScale) - 6
                    text: root.order.parkedStep ? I18n.say("sync.stepParked", [I18n.status(String(root.order.parkedStep))]) : ""
                    color: Theme.kdsMuted
                    size: root.px(14)
                    weight: Font.Bold
                }
            }

            KitchenWords {
                readonly property int leadIndex: root.order.parkedStep ? 1 : 0

                objectName: "kitchenInfo"
                visible: (root.form.leadY[leadIndex] ?? -1) >= 0
                y: root.form.leadY[leadIndex] ?? 0
                width: content.width
                text: root.info
                color: Theme.kdsMuted
                size: root.px(14)
            }

            Rectangle {
                readonly property int leadIndex: root.order.parkedStep ? 2 : 1

                visible: (root.form.leadY[leadIndex] ?? -1) >= 0
                y: root.form.leadY[leadIndex] ?? 0
                width: content.width
                height: 1
                color: Theme.kdsBorder
            }
        }

        // One row per dish: its quantity at the reading start, its name after it and, under the
        // name, one line per part of its notes, each at the place the rule gives it. Mirrored with
        // the layout: in Arabic the quantity stands at the right.
        Repeater {
            id: dishes_

            model: root.dishList

            Item {
                id: line

                required property var modelData
                required property int index
                readonly property var notes: line.modelData.customNotes ? String(line.modelData.customNotes).split(" | ") : []
                // This dish's first part among the card's parts (its name; its notes follow).
                readonly property int first: {
                    let at = 0
                    for (let i = 0; i < line.index; ++i) {
                        const custom = root.dishList[i] ? root.dishList[i].customNotes : ""
                        at += 1 + (custom ? String(custom).split(" | ").length : 0)
                    }
                    return at
                }
                // As the card measured it.
                readonly property var set: root.dishSet[line.index] ?? { quantity: "", quantityWidth: 0 }
                readonly property real nameY: root.form.lines[line.first] ?? -1

                width: content.width

                Text {
                    id: quantity

                    objectName: "kitchenQuantity"
                    // Measured whether drawn or not: a text not visible is not laid out.
                    opacity: line.nameY >= 0 ? 1 : 0
                    anchors.left: parent.left
                    y: line.nameY
                    width: line.set.quantityWidth
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: line.set.quantity
                    color: "#fb923c"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(21)
                    font.bold: true
                }

                KitchenWords {
                    id: dishName

                    objectName: "kitchenDish"
                    opacity: line.nameY >= 0 && !smaller.visible ? 1 : 0
                    anchors.left: quantity.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    y: line.nameY
                    text: String(line.modelData.itemName ?? "")
                    color: Theme.kdsText
                    size: root.px(21)
                    weight: Font.DemiBold
                }

                // The first dish's name set smaller, where the rule gives it less room than its own.
                Text {
                    id: smaller

                    objectName: "kitchenDish"
                    visible: line.index === 0 && line.nameY >= 0 && root.form.firstHeight > 0
                    anchors.left: dishName.left
                    anchors.right: dishName.right
                    y: line.nameY
                    height: smaller.visible ? root.form.firstHeight : 0
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.WordWrap
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 14
                    text: dishName.text
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(21)
                    font.weight: Font.DemiBold
                }

                Repeater {
                    id: noteLines

                    model: line.notes

                    KitchenWords {
                        id: note

                        required property string modelData
                        required property int index
                        readonly property real at: root.form.lines[line.first + 1 + note.index] ?? -1

                        objectName: "kitchenNote"
                        opacity: note.at >= 0 ? 1 : 0
                        anchors.left: dishName.left
                        anchors.right: dishName.right
                        y: note.at
                        text: note.modelData
                        color: "#fdba74"
                        size: root.px(16)
                    }
                }
            }
        }

        // The count of what the card leaves out, over its action: in words with their nouns, each
        // count whole. A tap on it, as anywhere on the card, opens the order whole.
        Rectangle {
            id: sign

            objectName: "kitchenHiddenLines"
            visible: root.signY >= 0
            y: root.signY
            width: content.width
            // As high as the longest count at the display's one size, whatever it says now; at its
            // least, close round it.
            readonly property real lines: WordWidth.wrappedHeight(root.hiddenSentence(88, 88), Theme.fontFamily,
                                                                  root.signSize, Font.Bold, root.signTextWidth)
            readonly property real least: sign.lines + 4
            readonly property real full: sign.lines + 2 * Math.round(4 * Math.sqrt(root.textScale))

            height: root.form.signLeast === true ? sign.least : sign.full
            radius: Theme.radiusButton
            color: hover.hovered ? Theme.kdsBorder : Theme.kdsCardHover
            border.width: 1
            border.color: Qt.rgba(0.604, 0.58, 0.541, 0.4) // kdsMuted at 0.4
            opacity: root.pressable

            // What a tap on it does, as on the rest of the card: opens the order whole.
            Icon {
                id: signIcon

                objectName: "kitchenHiddenLinesIcon"
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "maximize-2"
                size: Math.round(16 * Math.sqrt(root.textScale))
                color: Theme.kdsText
            }

            Text {
                id: signText

                objectName: "kitchenHiddenLinesText"
                anchors.left: signIcon.right
                anchors.leftMargin: 6
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignLeft
                // Broken only between two counts.
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                // Set only where drawn: a text is laid out again at every change, shown or not.
                text: sign.visible ? root.hiddenSentence(root.hiddenDishes, root.hiddenNotes) : ""
                color: Theme.kdsText
                font.family: Theme.fontFamily
                font.pixelSize: root.signSize
                font.bold: true
            }
        }

        // The column's action for the order. On a card that steps on a tap it shows what the tap
        // does; on a card its column cuts it is drawn once the cook has seen the order whole, and
        // steps it from there (before that the count says that a tap opens the order).
        SolidFace {
            id: action

            objectName: "kitchenAction"
            visible: !root.waitingCall && root.actionY >= 0
            y: root.actionY
            width: content.width
            height: 42 * root.textScale
            radius: Theme.radiusButton
            color: hover.hovered ? Theme.accentHover : Theme.accent
            opacity: root.pressable

            Row {
                anchors.centerIn: parent
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.actionIcon
                    size: Math.round(18 * root.textScale)
                    color: "white"
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, action.width - 24 - Math.round(18 * root.textScale) - 8)
                    // A large scale in a narrow column: the word gets smaller before it is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 14
                    elide: Text.ElideRight
                    text: root.actionText
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.px(17)
                    font.bold: true
                }
            }

            MouseArea {
                objectName: "kitchenActionArea"
                anchors.fill: parent
                enabled: root.reacts
                cursorShape: Qt.PointingHandCursor
                onPressed: root.pressedAt = root.mapToItem(null, 0, 0)
                onClicked: {
                    if (!root.movedSincePress())
                        root.activated(root.order)
                }
            }
        }
    }
}
