pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// One order on the kitchen display. A card its column shows whole is the button: a click on an
// enabled card asks for the order's next step. A card its column cuts is read on by a tap and steps
// only from its action strip. Everything the order's record says is shown as plain text, no word
// broken inside (a word wider than its line is set smaller). What the card shows in the room its
// column gives it is decided by KitchenCardRule from the heights of its parts: the card measures
// them and draws the decision, nothing more.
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
    // What of the card its column shows, in the card's own terms: from `shownTop` (above 0 while
    // the column's top cuts it) down to `shownBottom` (under its height while nothing cuts its foot),
    // `shownRoom` apart (the column's height).
    property real shownTop: 0
    property real shownRoom: root.height
    readonly property real shownBottom: root.shownTop + root.shownRoom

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

    // The heights of the card's parts as laid out at its width, whatever it shows of them.
    readonly property var parts: {
        const lead = []
        for (let i = 0; i < leadLines.children.length; ++i) {
            const line = leadLines.children[i]
            if (line.leadIndex !== undefined)
                lead[line.leadIndex] = line.height
        }
        const dishes = []
        for (let i = 0; i < dishes_.count; ++i) {
            const dish = dishes_.itemAt(i)
            dishes.push(dish ? { name: dish.nameHeight, notes: dish.noteHeights } : { name: 0, notes: [] })
        }
        return {
            pad: root.pad, gap: root.gap, noteGap: 2,
            band: root.waitingCall ? band.height : 0,
            headLine: head.lineOne, headMore: head.height - head.lineOne,
            lead: lead.filter(h => h !== undefined), dishes: dishes,
            sign: sign.under, actionGap: 4, action: root.waitingCall ? 0 : action.height,
            rowLeast: footRow.least, heldLine: footRow.line
        }
    }
    // What the card draws: its kind ("whole", "cut", "row" or "hidden"), where each part stands
    // (-1: not drawn), the dishes and notes it hides, and what a tap on it does.
    // A card wholly in view, or wholly out of it, keeps its form as the column scrolls. One the
    // column cuts is worked out again only where the cut crosses an edge of one of its parts (or
    // the parts or the room change); in between, its held number follows the column's top and its
    // count the room's foot.
    readonly property int seen: root.shownBottom <= 0 || root.shownTop >= root.height ? 0
                                : root.shownTop <= 0.5 && root.shownBottom >= root.height - root.pad - 0.5 ? 1 : 2
    readonly property bool whole: root.seen === 1
    // The form of a card its column shows whole, or of one it does not show (seen from beyond any
    // card's foot).
    readonly property var restForm: KitchenCardRule.decide(root.parts, root.whole ? 0 : root.beyond, root.beyond)
    readonly property real beyond: 1e9
    // What holds for its parts whatever it shows: its height, the least room under its top it is
    // drawn with (its top in view), and the room it takes under its foot read to its end (where
    // its count stood).
    readonly property var measures: KitchenCardRule.measure(root.parts)
    readonly property real partsHeight: root.measures.height
    readonly property real leastRoom: root.measures.leastRoom
    readonly property real footRoom: root.measures.footRoom
    property var cutForm: null
    // Where the column cut the card when its form was worked out.
    property real cutTop: 0
    property real cutRoom: 0
    readonly property var form: root.seen === 2 && root.cutForm ? root.cutForm : root.restForm
    // The members of the form the card's parts follow, each a value of its own: a new form that
    // leaves one as it was moves nothing that follows it.
    readonly property string kind: root.form.kind
    readonly property real bandY: root.form.bandY
    readonly property real headY: root.form.headY
    readonly property bool held: root.form.held === true
    readonly property bool headMore: root.form.headMore === true
    readonly property int heldDish: root.held ? root.form.heldDish : -1
    readonly property real signY: root.form.signY
    readonly property real actionY: root.form.actionY
    readonly property bool headFollows: root.seen === 2 && root.form.headFollows === true
    readonly property bool signFollows: root.seen === 2 && root.form.signFollows === true
    readonly property real heldShift: root.headFollows ? root.shownTop - root.cutTop : 0
    readonly property real signShift: root.signFollows ? root.shownTop - root.cutTop : 0

    // Read from the column's cut itself, not from the bindings that follow it: those may not have
    // followed yet when this runs.
    function followCut() {
        const top = root.shownTop
        const room = root.shownRoom
        const height = root.partsHeight
        if (top + room <= 0 || top >= height || top <= 0.5 && top + room >= height - root.pad - 0.5)
            return
        const cut = root.cutForm
        if (cut && room === root.cutRoom && top > cut.steadyFrom && top < cut.steadyTo)
            return
        root.cutTop = top
        root.cutRoom = room
        root.cutForm = KitchenCardRule.decide(root.parts, top, top + room)
    }

    onShownTopChanged: root.followCut()
    onShownRoomChanged: root.followCut()
    onSeenChanged: root.followCut()
    onPartsHeightChanged: root.followCut()
    onPartsChanged: {
        root.cutForm = null
        root.followCut()
    }
    readonly property bool drawn: root.kind !== "hidden"
    readonly property int hiddenDishes: root.form.hiddenDishes
    readonly property int hiddenNotes: root.form.hiddenNotes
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
    // The card asks its column to read on: `top` is where the column's top then cuts it, in its terms.
    signal revealWanted(real top)

    // The count's sentence: the notes left of the dish drawn last, and the dishes left under it.
    function hiddenSentence(dishes, notes) {
        const said = []
        if (notes > 0)
            said.push(I18n.say("kds.hiddenNotes", [notes], notes))
        if (dishes > 0)
            said.push(I18n.say("kds.hiddenDishes", [dishes], dishes))
        return I18n.line(said, I18n.glued("  \u00b7  "))
    }

    function reveal() {
        const readOn = KitchenCardRule.decide(root.parts, root.shownTop, root.shownBottom).readOn
        if (readOn >= 0)
            root.revealWanted(readOn)
    }

    // Where the card stood when the last press on it came down.
    property point pressedAt

    // The card moved away from under a press (an order above it came or went): letting go acts
    // on nothing, as a press on a card that came under the pointer does.
    function movedSincePress() {
        const now = root.mapToItem(null, 0, 0)
        return Math.abs(now.x - root.pressedAt.x) > 1 || Math.abs(now.y - root.pressedAt.y) > 1
    }

    // A text that wraps only between words: a word wider than its line sets the whole text smaller,
    // at the size where it fits, rather than being broken inside.
    component WordText: Text {
        id: words

        property real size: 16
        property int weight: Font.Normal
        // From the size and weight it is given, never from the font it sets.
        readonly property real widest: WordWidth.widest(words.text, Theme.fontFamily, words.size, words.weight)

        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.weight: words.weight
        font.pixelSize: words.width > 0 && words.widest > words.width
                        ? Math.max(1, Math.floor(words.size * words.width / (words.widest + 1))) : words.size
    }

    objectName: "kitchenCard_" + String(root.order._id || "")
    implicitHeight: root.partsHeight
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
        enabled: root.reacts
        cursorShape: Qt.PointingHandCursor
        // A card shown whole steps; one its column cuts reads on (its action steps it).
        onPressed: root.pressedAt = root.mapToItem(null, 0, 0)
        onClicked: {
            if (root.movedSincePress())
                return
            if (root.form.stepsOnTap)
                root.activated(root.order)
            else
                root.reveal()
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
                    size: Math.round(14 * root.textScale)
                    color: "#fcd34d"
                }

                Text {
                    Layout.fillWidth: true
                    text: I18n.t("kds.waitingCall")
                    elide: Text.ElideRight
                    color: "#fcd34d"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14 * root.textScale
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

            opacity: root.headY >= 0 && !root.held ? 1 : 0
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
                    font.pixelSize: 24 * root.textScale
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
                    font.pixelSize: 11 * root.textScale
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
                font.pixelSize: 11 * root.textScale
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
                        font.pixelSize: 16 * root.textScale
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

            Repeater {
                model: root.order.parkedStep ? 1 : 0

                delegate: Row {
                    readonly property int leadIndex: 0

                    objectName: "kitchenParked"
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

                    WordText {
                        objectName: "kitchenParkedText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: content.width - Math.round(14 * root.textScale) - 6
                        text: I18n.say("sync.stepParked", [I18n.status(String(root.order.parkedStep))])
                        color: Theme.kdsMuted
                        size: 14 * root.textScale
                        weight: Font.Bold
                    }
                }
            }

            WordText {
                readonly property int leadIndex: root.order.parkedStep ? 1 : 0

                objectName: "kitchenInfo"
                visible: (root.form.leadY[leadIndex] ?? -1) >= 0
                y: root.form.leadY[leadIndex] ?? 0
                width: content.width
                text: root.info
                color: Theme.kdsMuted
                size: 14 * root.textScale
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

        // One row per dish: its quantity, its name and, under the name, one line per part of its
        // notes, each at the place the rule gives it, a note drawn by its whole text lines.
        Repeater {
            id: dishes_

            model: root.dishList

            Item {
                id: line

                required property var modelData
                required property int index
                readonly property var notes: line.modelData.customNotes ? String(line.modelData.customNotes).split(" | ") : []
                // This dish's first line among the card's lines (its name; its notes follow).
                readonly property int first: {
                    let at = 0
                    for (let i = 0; i < line.index; ++i) {
                        const custom = root.dishList[i] ? root.dishList[i].customNotes : ""
                        at += 1 + (custom ? String(custom).split(" | ").length : 0)
                    }
                    return at
                }
                readonly property real nameHeight: Math.max(quantity.height, dishName.height)
                // Each note: the heights of its text lines (a note wraps to lines of one height).
                readonly property var noteHeights: {
                    const heights = []
                    for (let i = 0; i < noteLines.count; ++i) {
                        const note = noteLines.itemAt(i)
                        heights.push(note ? note.lineHeights : 0)
                    }
                    return heights
                }
                readonly property real nameY: root.form.lines[line.first] ?? -1

                width: content.width

                Text {
                    id: quantity

                    visible: line.nameY >= 0
                    y: line.nameY
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: I18n.quantity(String(line.modelData.quantity ?? ""))
                    color: "#fb923c"
                    font.family: Theme.fontFamily
                    font.pixelSize: 21 * root.textScale
                    font.bold: true
                }

                WordText {
                    id: dishName

                    objectName: "kitchenDish"
                    visible: line.nameY >= 0
                    x: quantity.implicitWidth + 10
                    y: line.nameY
                    width: line.width - quantity.implicitWidth - 10
                    text: String(line.modelData.itemName ?? "")
                    color: Theme.kdsText
                    size: 21 * root.textScale
                    weight: Font.DemiBold
                }

                // A note shows the text lines the rule draws of it: the lines read already shifted
                // out over its top, those still to come cut off under them.
                Repeater {
                    id: noteLines

                    model: line.notes

                    Item {
                        id: note

                        required property string modelData
                        required property int index
                        readonly property int part: line.first + 1 + note.index
                        readonly property real at: root.form.lines[note.part] ?? -1
                        readonly property real readAbove: root.form.readAbove[note.part] ?? 0
                        readonly property real drawnHeight: root.form.drawnHeight[note.part] ?? 0
                        readonly property alias text: noteText.text
                        readonly property var lineHeights: {
                            const count = Math.max(1, noteText.lineCount)
                            return Array(count).fill(noteText.height / count)
                        }

                        objectName: "kitchenNote"
                        visible: note.at >= 0
                        x: dishName.x
                        y: note.at
                        width: dishName.width
                        implicitHeight: noteText.height
                        height: note.drawnHeight > 0 ? note.drawnHeight : noteText.height
                        clip: note.height < noteText.height - 0.5

                        WordText {
                            id: noteText

                            objectName: "kitchenNoteText"
                            y: -note.readAbove
                            width: note.width
                            text: note.modelData
                            color: "#fdba74"
                            size: 16 * root.textScale
                        }
                    }
                }
            }
        }

        // The count of what is left below the lines drawn, at the foot of what shows: in words with
        // their noun on one line, smaller before it is cut. A tap reads on.
        Rectangle {
            id: sign

            readonly property real under: Math.max(Math.round(30 * root.textScale),
                                                   Math.ceil(signMetrics.height) + Math.round(6 * root.textScale))

            objectName: "kitchenHiddenLines"
            visible: root.signY >= 0
            y: root.signY + root.signShift
            width: content.width
            height: sign.under
            radius: Theme.radiusButton
            color: hover.hovered ? Theme.kdsBorder : Theme.kdsCardHover
            border.width: 1
            border.color: Qt.rgba(0.604, 0.58, 0.541, 0.4) // kdsMuted at 0.4
            opacity: root.pressable

            FontMetrics {
                id: signMetrics

                font: signText.font
            }

            Icon {
                id: signIcon

                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: Math.round(16 * root.textScale)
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
                height: parent.height - 4
                horizontalAlignment: Text.AlignLeft
                // Centred in its box at the largest size that fits it, on one line or more (broken
                // between words), before it is cut.
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                fontSizeMode: Text.Fit
                minimumPixelSize: 11
                elide: Text.ElideRight
                // Set only where drawn: a text is laid out again at every change, shown or not.
                text: sign.visible ? root.hiddenSentence(root.hiddenDishes, root.hiddenNotes) : ""
                color: Theme.kdsText
                font.family: Theme.fontFamily
                font.pixelSize: 15 * root.textScale
                font.bold: true
            }

            MouseArea {
                objectName: "kitchenHiddenLinesArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onPressed: root.pressedAt = root.mapToItem(null, 0, 0)
                onClicked: {
                    if (!root.movedSincePress())
                        root.reveal()
                }
            }
        }

        // The column's action for the order: it only shows what a tap on the card does.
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
                    minimumPixelSize: Math.round(13 * root.textScale)
                    elide: Text.ElideRight
                    text: root.actionText
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 17 * root.textScale
                    font.bold: true
                }
            }

            // Over the card's own press: drawn whole, the action steps the order, cut or not.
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

    // The card in one row: its number and the count of its dishes, smaller than its head. Drawn
    // where its column leaves it too little room for its head (its text smaller still to fit the
    // room; a tap reads on), and, its number alone, as the head held at the column's top while the
    // rest of a card scrolls under it.
    Item {
        id: footRow

        readonly property real pad: Math.round(6 / root.textScale)
        // The row at its smallest text, and at its own size (as held).
        readonly property real least: 2 * footRow.pad + 22
        // From the count's font, not its text: a count whose words change never moves the row.
        readonly property real line: Math.max(rowNumber.implicitHeight, Math.ceil(rowCountMetrics.height) + 4)

        objectName: "kitchenFootRow"
        visible: root.kind === "row" || root.held
        x: root.pad
        y: root.held ? root.headY + root.heldShift : footRow.pad
        width: root.width - 2 * root.pad
        // Follows the foot of what shows only where it is drawn as the row.
        height: root.kind !== "row" ? footRow.line
                : Math.max(0, Math.min(root.shownBottom, root.height, footRow.line + 2 * footRow.pad) - 2 * footRow.pad)
        opacity: root.waitingCall ? 0.6 : 1

        Text {
            id: rowNumber

            objectName: "kitchenRowNumber"
            anchors.left: parent.left
            width: Math.min(implicitWidth, footRow.width - (rowMore.visible ? rowMore.width + 10 : 0)
                                           - (heldDish.visible ? heldDish.least + 10 : 0))
            height: footRow.height
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.Fit
            minimumPixelSize: 12
            text: Orders.displayNo(root.order)
            color: Theme.kdsText
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(24 * Math.min(root.textScale, 1.2))
            font.bold: true
        }

        // Held over the notes of a dish that go on under it: that dish's quantity and name, whole,
        // at the largest size that fits its line, on one line or two (broken between words).
        Text {
            id: heldDish

            readonly property var dish: root.heldDish >= 0 ? root.dishList[root.heldDish] : undefined
            // Its least room: the name at the smallest size it takes.
            readonly property real least: Math.min(implicitWidth, footRow.width * 0.5)

            objectName: "kitchenHeldDish"

            visible: heldDish.dish !== undefined
            anchors.left: rowNumber.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            height: footRow.height
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPixelSize: 8
            elide: Text.ElideRight
            text: heldDish.dish ? I18n.quantity(String(heldDish.dish.quantity ?? "")) + " " + String(heldDish.dish.itemName ?? "") : ""
            color: Theme.kdsText
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(21 * Math.min(root.textScale, 1.2))
            font.weight: Font.DemiBold
        }

        Rectangle {
            id: rowMore

            objectName: "kitchenRowMore"
            visible: root.kind === "row" && root.hiddenDishes + root.hiddenNotes > 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(rowMoreMetrics.advanceWidth + 16, footRow.width * 0.6)
            height: Math.min(footRow.height, Math.ceil(rowCountMetrics.height) + 4)
            radius: Theme.radiusButton
            color: Theme.kdsCardHover
            border.width: 1
            border.color: Qt.rgba(0.604, 0.58, 0.541, 0.4) // kdsMuted at 0.4

            FontMetrics {
                id: rowCountMetrics

                font: rowMoreText.font
            }

            TextMetrics {
                id: rowMoreMetrics

                font: rowMoreText.font
                text: rowMoreText.text
            }

            Text {
                id: rowMoreText

                objectName: "kitchenRowMoreText"
                anchors.centerIn: parent
                width: parent.width - 16
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                text: rowMore.visible ? root.hiddenSentence(root.hiddenDishes, root.hiddenNotes) : ""
                color: Theme.kdsText
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(15 * Math.min(root.textScale, 1.2))
                font.bold: true
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onPressed: root.pressedAt = root.mapToItem(null, 0, 0)
                onClicked: {
                    if (!root.movedSincePress())
                        root.reveal()
                }
            }
        }
    }
}
