pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// One order on the kitchen display. The whole card is the button: a click on an enabled card
// asks for the order's next step. Everything the order's record says is shown as plain text.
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
    // How far down and from how far up, in the card's own terms, the card shows in its column: less
    // than its height while the column's foot cuts it, above 0 while its head does.
    property real shownBottom: root.height
    property real shownTop: 0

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
    // The foot of the card cuts the lines under the action (or, on a card waiting for its call,
    // under the sign): it is cut while the column's foot lies above the action's own place.
    readonly property real restFoot: content.y + (root.waitingCall ? actionSlot.lastLineBottom
                                                                    : actionSlot.y + actionSlot.height)
    readonly property bool cut: root.shownBottom < root.restFoot - 0.5
    // What a column shows of a card its foot cuts, from the most to the least room:
    //   1. the sign of the hidden lines and the action, whole, at the cut; short of room for that
    //      with the head and the first dish, the card gives up its info line, the minutes' own row
    //      (when they stand under the number) and the band of a call awaited before any dish: its
    //      number and dishes are drawn that
    //      much higher, its place in the column stays as it is;
    //   2. at the column's top (the card the column starts with, the one a cook acts on), the
    //      action without the sign;
    //   3. the sign alone at the cut, no action: the card shows its head and the dishes that fit
    //      and says how many it hides; a tap on it brings it into view rather than stepping it;
    //   4. at the column's top, too short for that: its head and the dishes that fit, neither sign
    //      nor action (the column's scroll bar says it goes on); a tap brings the rest into view;
    //   5. too short even for its first dish: at the column's top the action alone; anywhere else
    //      the card is not drawn at all, and the column's signs count it with the cards out of view;
    //   6. at the column's foot, too short for the sign under its dishes: its head and the dishes
    //      that fit, and the sign on its number's line, in place of the minutes beside it (in
    //      words where they fit there, else its arrow and count); no action;
    //   7. at the column's foot, too short for its head over its first dish: one row at its top,
    //      its number, its first dish and the count of the others; no action.
    // A card of one dish hides no dish: in forms 6 and 7 it says no count (its notes, where the cut
    // hides them, are said on its number's line like any card's).
    // A card read from its middle (its number above the view) keeps the sign and the action.
    readonly property real leastWhole: content.y + actionSlot.firstDishBottom + content.spacing + actionSlot.footHeight + root.pad
    readonly property real infoRoom: dishes.count > 0 && dishes.itemAt(0) ? dishes.itemAt(0).y - infoLine.y : 0
    // The minutes' own row under the number (and a reference moved there), when they stand so.
    readonly property real headRoom: numberRow.lineTwoHeight > 0 ? numberRow.height - numberLine.height : 0
    // The band of a card waiting for its call: at the column's foot the dimmed card without an
    // action says it waits.
    readonly property real bandRoom: root.waitingCall ? numberRow.y : 0
    readonly property real squeezeRoom: root.infoRoom + root.headRoom + root.bandRoom
    readonly property real leastAction: root.leastWhole - root.squeezeRoom
    // The action without the sign over it: neither the sign nor the gap under it.
    readonly property real leastTopAction: root.leastAction - actionSlot.signRoom - 4
    // Without the action, the sign (or the last line shown) stands nearer the cut: the card's foot
    // lies under the column's edge.
    readonly property real leastSign: content.y + actionSlot.firstDishBottom - root.squeezeRoom + content.spacing
                                      + sign.full + 8
    readonly property real leastShown: root.leastSign
    readonly property real signRoom: actionSlot.signRoom
    readonly property real leastHead: content.y + actionSlot.firstDishBottom - root.squeezeRoom + 8
    // The least a card at the column's foot shows its head and first dish with (form 6), where its
    // number's line has room for the sign's arrow and count.
    readonly property real leastHeadFoot: actionSlot.headSignRoom >= actionSlot.headSignLeast
                                          ? root.leastHead : Infinity
    // Form 7's row: its gap under the card's top edge, and the least the card shows it with.
    readonly property real rowPad: Math.round(6 / root.textScale)
    readonly property real leastRow: root.rowPad + footRow.height + 2
    // The least a card at the column's foot is drawn with: its row (form 7), or its head, first dish
    // and the sign under them (form 3) where that takes less.
    readonly property real leastFoot: dishes.count > 0 ? Math.min(root.leastRow, root.leastSign) : root.leastSign
    readonly property bool squeezed: root.cut && root.squeezeRoom > 0 && root.shownBottom < root.leastWhole - 0.5
    readonly property real headShift: root.squeezed ? root.headRoom + root.bandRoom : 0
    readonly property real shift: root.squeezed ? root.squeezeRoom : 0
    readonly property bool atTop: root.shownTop > -0.5
    readonly property int footForm: !root.cut ? 0
        : root.shownBottom >= root.leastAction - 0.5 || root.shownTop > content.y + numberRow.y + 0.5 ? 1
        : !root.waitingCall && root.atTop && root.shownBottom >= root.leastTopAction - 0.5 ? 2
        : root.shownBottom >= root.leastSign - 0.5 ? 3
        : root.atTop && root.shownBottom >= root.leastHead - 0.5 ? 4
        : !root.atTop && root.shownBottom >= root.leastHeadFoot - 0.5 ? 6
        : !root.atTop && dishes.count > 0 && root.shownBottom >= root.leastRow - 0.5 ? 7 : 5
    // The action on show: not on a card at the column's foot that has room only for its sign.
    readonly property bool actionShown: !root.waitingCall && root.footForm !== 3 && root.footForm !== 4
                                        && root.footForm !== 6 && root.footForm !== 7
    readonly property bool taller: root.height > root.shownBottom - root.shownTop + 0.5
    readonly property bool fits: (!root.cut || root.footForm !== 5 || Math.abs(root.shownTop) <= 0.5)
                                 && (root.shownTop <= content.y + numberRow.y + 0.5 || root.taller)
    // The lines a cut card hides under its sign (or its action, where it has no sign), and where
    // they start in the content (none: Infinity).
    readonly property real hideFrom: !root.cut ? Infinity
                                               : root.footForm === 7 ? -Infinity
                                               : root.footForm === 2 ? actionSlot.liftedY - 4 * root.textScale - 2
                                               : root.footForm === 4 || root.footForm === 6 ? actionSlot.liftedY - 2
                                                                     : actionSlot.signY - 2
    // The lines the cut hides are counted in the place they are drawn: the dishes less the shift.
    // The dishes whose name the cut hides: the sign counts dishes, not lines.
    readonly property int hiddenDishes: {
        let count = 0
        for (let i = 0; i < dishes.count; ++i) {
            const line = dishes.itemAt(i)
            if (line && line.nameCut)
                ++count
        }
        return count
    }
    readonly property int hiddenLines: {
        let count = 0
        const children = content.children
        for (let i = 0; i < children.length; ++i)
            count += children[i].cutLines ?? 0
        return count
    }
    // The action and the sign take no press while the card settles where it was drawn, and show it.
    readonly property real pressable: root.SettleWatch.dimmed ? 0.4 : 1
    // The card's inner margin: narrower as its text grows, so that a column at the largest text
    // keeps room for a card's number, first dish and action together.
    readonly property real pad: Math.round(16 / root.textScale)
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
    // The sign of hidden lines was tapped: the column brings the card into view from `hiddenTop`,
    // the top of its first hidden line in the card's terms.
    signal revealWanted(real hiddenTop)

    // The top of the first line the cut hides, in the card's terms.
    function firstHiddenTop() {
        let top = root.height
        const children = content.children
        for (let i = 0; i < children.length; ++i) {
            if ((children[i].cutLines ?? 0) > 0)
                top = Math.min(top, content.y + children[i].y + (children[i].firstCutTop ?? 0))
        }
        return top
    }

    objectName: "kitchenCard_" + String(root.order._id || "")
    implicitHeight: content.implicitHeight + 2 * root.pad
    // Kept in its place in the column (a card that goes moves none of the others), drawn or not.
    opacity: root.fits ? 1 : 0
    enabled: root.fits

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: hover.hovered ? Theme.kdsCardHover : Theme.kdsCard
        border.width: 1
        border.color: root.isNew && !root.waitingCall ? Qt.rgba(0.976, 0.451, 0.086, 0.6) : Theme.kdsBorder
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
        // A card that shows no action does not step: a tap brings it into view, action and all.
        onClicked: {
            if (root.actionShown)
                root.activated(root.order)
            else
                root.revealWanted(root.firstHiddenTop())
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

    // Every row takes its width from the card, so wrapped texts and the strip never outgrow it.
    Column {
        id: content

        x: root.pad
        y: root.pad
        width: root.width - 2 * root.pad
        spacing: Math.round(8 * Math.sqrt(root.textScale))
        opacity: root.footForm === 7 ? 0 : root.waitingCall ? 0.6 : 1

        Rectangle {
            objectName: "kitchenWaitingBand"
            visible: root.waitingCall
            opacity: root.squeezed ? 0 : 1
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
        // under it. The number and the reference are never cut.
        Item {
            id: numberRow

            transform: Translate { y: root.squeezed ? -root.bandRoom : 0 }

            readonly property string ref: Orders.refNo(root.order)
            readonly property real markWidth: notSent.visible ? notSent.width + 8 : 0
            readonly property real pillRoom: minutesPill.visible ? minutesPill.implicitWidth + 8 : 0
            readonly property bool refBelow: numberRow.ref !== ""
                && (number.implicitWidth + 8 + refInline.implicitWidth + numberRow.markWidth > width
                    || (number.implicitWidth + 8 + refInline.implicitWidth + numberRow.markWidth
                        + numberRow.pillRoom > width
                        && number.implicitWidth + numberRow.markWidth + numberRow.pillRoom <= width))
            readonly property real lineOneWidth: number.implicitWidth + numberRow.markWidth
                                                 + (numberRow.ref !== "" && !numberRow.refBelow
                                                    ? refInline.implicitWidth + 8 : 0)
            readonly property bool wraps: minutesPill.visible
                && numberRow.lineOneWidth + minutesPill.implicitWidth + 8 > width
            // The line of the minutes: 1 beside the number, 2 under it (beside a moved reference),
            // 3 under a moved reference that leaves no room for them.
            readonly property int pillLine: !numberRow.wraps ? 1
                : numberRow.refBelow && refUnder.implicitWidth + 8 + minutesPill.implicitWidth > width ? 3 : 2
            readonly property real lineTwoHeight: Math.max(numberRow.refBelow ? refUnder.implicitHeight : 0,
                                                           numberRow.pillLine === 2 ? minutesPill.height : 0)
            readonly property real lineTwoTop: numberLine.height + 4

            width: content.width
            height: numberRow.lineTwoHeight === 0
                    ? Math.max(numberLine.height, minutesPill.visible ? minutesPill.height : 0)
                    : numberRow.lineTwoTop + numberRow.lineTwoHeight
                      + (numberRow.pillLine === 3 ? 4 + minutesPill.height : 0)

            RowLayout {
                id: numberLine

                anchors.left: parent.left
                y: numberRow.lineTwoHeight > 0 ? 0 : (numberRow.height - height) / 2
                width: numberRow.wraps || !minutesPill.visible ? numberRow.width
                                                               : numberRow.width - minutesPill.implicitWidth - 8
                spacing: 8

                Text {
                    id: number

                    objectName: "kitchenNumber"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    Layout.maximumWidth: numberRow.width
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
                    visible: numberRow.ref !== "" && !numberRow.refBelow
                    text: numberRow.ref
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
                y: numberRow.lineTwoTop + (numberRow.lineTwoHeight - height) / 2
                visible: numberRow.refBelow
                // Given up with the minutes' own row by a card short of room.
                opacity: root.squeezed ? 0 : 1
                width: Math.min(implicitWidth, numberRow.width)
                elide: Text.ElideRight
                text: numberRow.ref
                color: Theme.kdsMuted
                font.family: Theme.fontFamily
                font.pixelSize: 11 * root.textScale
            }

            Rectangle {
                id: minutesPill

                objectName: "kitchenMinutes"
                anchors.right: parent.right
                y: numberRow.pillLine === 1 ? (numberRow.height - height) / 2
                   : numberRow.pillLine === 2 ? numberRow.lineTwoTop + (numberRow.lineTwoHeight - height) / 2
                   : numberRow.lineTwoTop + numberRow.lineTwoHeight + 4
                visible: !root.waitingCall
                // Making room for the sign on the number's line; with nothing to say, the minutes stay.
                opacity: (root.squeezed && numberRow.pillLine > 1) || (root.footForm === 6 && sign.visible) ? 0 : 1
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

        // A step made here that waits for permission: the card stays in the store's column, and this
        // line names the status the step waits to set. Made only then.
        Repeater {
            model: root.order.parkedStep ? 1 : 0

            delegate: Row {
                readonly property int cutLines: opacity === 0 ? 1 : 0

                objectName: "kitchenParked"
                width: content.width
                spacing: 6
                opacity: y - root.headShift + height > root.hideFrom ? 0 : 1
                transform: Translate { y: -root.headShift }

                Icon {
                    objectName: "kitchenParkedIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock"
                    size: Math.round(14 * root.textScale)
                    color: Theme.kdsMuted
                }

                Text {
                    objectName: "kitchenParkedText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: content.width - Math.round(14 * root.textScale) - 6
                    wrapMode: Text.Wrap
                    text: I18n.say("sync.stepParked", [I18n.status(String(root.order.parkedStep))])
                    color: Theme.kdsMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 14 * root.textScale
                    font.bold: true
                }
            }
        }

        Text {
            id: infoLine

            readonly property int cutLines: y + height > root.hideFrom ? 1 : 0

            objectName: "kitchenInfo"
            opacity: y + height > root.hideFrom || root.squeezed ? 0 : 1
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            width: content.width
            text: root.info
            wrapMode: Text.Wrap
            color: Theme.kdsMuted
            font.family: Theme.fontFamily
            font.pixelSize: 14 * root.textScale
        }

        Rectangle {
            width: content.width
            height: 1
            color: Theme.kdsBorder
            opacity: y > root.hideFrom || root.squeezed ? 0 : 1
        }

        Repeater {
            id: dishes

            model: Array.isArray(root.order.items) ? root.order.items : []

            Row {
                id: line

                required property var modelData
                // The dish's name, then its notes, each hidden whole by a cut.
                readonly property real nameBottom: Math.max(quantity.height, dishName.height)
                readonly property bool nameCut: line.y - root.shift + line.nameBottom > root.hideFrom
                readonly property int cutLines: {
                    let count = line.nameCut ? 1 : 0
                    const notes = dish.children
                    for (let i = 0; i < notes.length; ++i)
                        count += notes[i].cutLines ?? 0
                    return count
                }
                readonly property real firstCutTop: {
                    if (line.nameCut)
                        return 0
                    const notes = dish.children
                    for (let i = 0; i < notes.length; ++i) {
                        if ((notes[i].cutLines ?? 0) > 0)
                            return dish.y + notes[i].y
                    }
                    return 0
                }

                width: content.width
                spacing: 10
                // A dish whose name the cut hides is hidden whole, notes and all.
                opacity: line.nameCut ? 0 : 1
                transform: Translate { y: -root.shift }

                Text {
                    id: quantity

                    opacity: line.nameCut ? 0 : 1
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: I18n.quantity(String(line.modelData.quantity ?? ""))
                    color: "#fb923c"
                    font.family: Theme.fontFamily
                    font.pixelSize: 21 * root.textScale
                    font.bold: true
                }

                Column {
                    id: dish

                    width: line.width - quantity.implicitWidth - line.spacing
                    spacing: 2

                    Text {
                        id: dishName

                        objectName: "kitchenDish"
                        opacity: line.nameCut ? 0 : 1
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        width: dish.width
                        text: String(line.modelData.itemName ?? "")
                        wrapMode: Text.Wrap
                        color: Theme.kdsText
                        font.family: Theme.fontFamily
                        font.pixelSize: 21 * root.textScale
                        font.weight: Font.DemiBold
                    }

                    Repeater {
                        model: line.modelData.customNotes ? String(line.modelData.customNotes).split(" | ") : []

                        Text {
                            id: note

                            required property string modelData
                            readonly property int cutLines: opacity === 0 ? 1 : 0

                            objectName: "kitchenNote"
                            opacity: line.y - root.shift + dish.y + note.y + note.height > root.hideFrom ? 0 : 1
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            width: dish.width
                            text: modelData
                            wrapMode: Text.Wrap
                            color: "#fdba74"
                            font.family: Theme.fontFamily
                            font.pixelSize: 16 * root.textScale
                        }
                    }
                }
            }
        }

        // The action's place at the card's foot. While the column's foot cuts the card, the action
        // rises to stay whole in view above the cut, and above it a sign says in words how many
        // dishes (or notes) the cut hides: the lines it would lie over are hidden whole, and a tap
        // on the sign brings the card into view. No line shows under the sign or the action. A card
        // waiting for its call has no action: its sign alone stands at the cut.
        Item {
            id: actionSlot

            readonly property real restY: 4
            // The bottom of the card's last line, and of its first dish's name, in the content's terms.
            readonly property real lastLineBottom: {
                const last = dishes.count > 0 ? dishes.itemAt(dishes.count - 1) : null
                return last ? last.y + last.height : infoLine.y + infoLine.height
            }
            readonly property real firstDishBottom: {
                const first = dishes.count > 0 ? dishes.itemAt(0) : null
                return first ? first.y + first.nameBottom : infoLine.y + infoLine.height
            }
            // The room on the number's line for the sign of a card in form 6, and the least it takes
            // there (its arrow and count).
            readonly property real headSignRoom: numberRow.width - numberRow.lineOneWidth - 8
            readonly property real headSignLeast: 10 + signIcon.width + 6 + countProbe.implicitWidth + 10
            readonly property bool headSignWords: 10 + signIcon.width + 6 + wordsProbe.implicitWidth + 10 <= actionSlot.headSignRoom
            // The sign's room above the action (its own height and the gap under it), whatever it says.
            readonly property real signRoom: sign.full + 4 * root.textScale
            // The sign and the action, as they stand at a cut.
            readonly property real footHeight: actionSlot.signRoom + (root.waitingCall ? 0 : 4 + action.height)
            // In the content's terms: the top of the action lifted to the cut, and of the sign above it.
            readonly property real liftedY: root.shownBottom - content.y - (root.actionShown ? root.pad + action.height : 8)
            readonly property real signY: actionSlot.liftedY - (root.actionShown ? actionSlot.signRoom : sign.full)

            // The slot keeps its place in the column of lines; what it shows stands where the cut wants it.
            width: content.width
            height: root.waitingCall ? 0 : 42 * root.textScale + 4

            Rectangle {
                id: sign

                objectName: "kitchenHiddenLines"
                readonly property bool onHead: root.footForm === 6
                // On the number's line: at its end, level with the number.
                x: sign.onHead && !sign.LayoutMirroring.enabled ? content.width - sign.width : 0
                y: sign.onHead ? numberRow.y - (root.squeezed ? root.bandRoom : 0) + numberLine.y
                                 + (numberLine.height - sign.height) / 2 - actionSlot.y
                               : actionSlot.signY - actionSlot.y
                // Not over the card's number: where the column is too short for the card's head,
                // first dish, sign and action together, the action alone stands at the cut.
                visible: root.cut && root.footForm !== 2 && root.footForm !== 4 && root.hiddenLines > 0
                         && (sign.onHead || actionSlot.signY >= numberRow.y + numberRow.height - root.headShift)
                width: sign.onHead ? (actionSlot.headSignWords ? 10 + signIcon.width + 6 + wordsProbe.implicitWidth + 10
                                                               : actionSlot.headSignLeast)
                                   : content.width
                // As high as the longest of its sentences takes, so that a count that changes never
                // moves the action.
                height: sign.onHead ? Math.round(30 * root.textScale) : sign.full
                readonly property real full: {
                    let lines = 0
                    for (let i = 0; i < signProbes.count; ++i) {
                        const probe = signProbes.itemAt(i)
                        lines = Math.max(lines, probe ? probe.implicitHeight : 0)
                    }
                    return Math.max(Math.round(30 * root.textScale), lines + 6 * root.textScale)
                }
                radius: Theme.radiusButton
                color: hover.hovered ? Theme.kdsBorder : Theme.kdsCardHover
                border.width: 1
                border.color: Qt.rgba(0.604, 0.58, 0.541, 0.4) // kdsMuted at 0.4
                opacity: root.pressable

                Icon {
                    id: signIcon

                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-down"
                    size: Math.round(16 * root.textScale)
                    color: Theme.kdsText
                }

                // Always a sentence that names what it counts, never a bare number beside the action.
                Text {
                    id: signText

                    objectName: "kitchenHiddenLinesText"
                    anchors.left: signIcon.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: sign.onHead && !actionSlot.headSignWords ? shortProbe.text : wordsProbe.text
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: 15 * root.textScale
                    font.bold: true
                }

                // The sign's sentence on one line, and its count alone, as it stands on a number's line
                // too short for its words.
                Text {
                    id: wordsProbe

                    visible: false
                    textFormat: Text.PlainText
                    text: root.hiddenDishes > 0 ? I18n.say("kds.hiddenDishes", [root.hiddenDishes], root.hiddenDishes)
                                                : I18n.t("kds.hiddenNotes")
                    font: signText.font
                }

                // The widest count the sign says there: the room it is drawn with.
                Text {
                    id: countProbe

                    visible: false
                    textFormat: Text.PlainText
                    text: "+88"
                    font: signText.font
                }

                Text {
                    id: shortProbe

                    visible: false
                    textFormat: Text.PlainText
                    text: "+" + (root.hiddenDishes > 0 ? root.hiddenDishes : root.hiddenLines)
                    font: signText.font
                }

                // Each form of the sign's sentences (every plural form of the count, and the notes),
                // laid out at its width.
                Repeater {
                    id: signProbes

                    model: [1, 2, 3, 11, 88, 100, 0]

                    Text {
                        required property int modelData

                        visible: false
                        // At the width of a sign under the dishes, whatever the sign on show.
                        width: content.width - 10 - signIcon.width - 6 - 10
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: modelData > 0 ? I18n.say("kds.hiddenDishes", [modelData], modelData) : I18n.t("kds.hiddenNotes")
                        font: signText.font
                    }
                }

                MouseArea {
                    objectName: "kitchenHiddenLinesArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.revealWanted(root.firstHiddenTop())
                }
            }

            Rectangle {
                id: action

                objectName: "kitchenAction"
                x: 0
                visible: root.actionShown
                y: root.cut ? actionSlot.liftedY - actionSlot.y : actionSlot.restY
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
            }
        }
    }

    // Form 7: the card at the column's foot in one row, its number, its first dish (smaller before
    // it is cut) and how many dishes more; a tap brings the card into view.
    Item {
        id: footRow

        objectName: "kitchenFootRow"
        x: root.pad
        y: root.rowPad
        width: root.width - 2 * root.pad
        // From the texts that keep their size (the dish's name gets smaller to fit).
        height: Math.max(rowNumber.implicitHeight, rowQuantity.implicitHeight, rowMore.implicitHeight)
        visible: root.footForm === 7
        opacity: root.waitingCall ? 0.6 : 1

        RowLayout {
            anchors.fill: parent
            spacing: 10

            Text {
                id: rowNumber

                objectName: "kitchenRowNumber"
                textFormat: Text.PlainText
                text: Orders.displayNo(root.order)
                color: Theme.kdsText
                font.family: Theme.fontFamily
                font.pixelSize: 21 * root.textScale
                font.bold: true
            }

            Text {
                id: rowQuantity

                readonly property var first: dishes.count > 0 && Array.isArray(root.order.items) ? root.order.items[0] : null

                textFormat: Text.PlainText
                text: rowQuantity.first ? I18n.quantity(String(rowQuantity.first.quantity ?? "")) : ""
                color: "#fb923c"
                font.family: Theme.fontFamily
                font.pixelSize: 21 * root.textScale
                font.bold: true
            }

            Text {
                id: rowDish

                objectName: "kitchenRowDish"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                text: rowQuantity.first ? String(rowQuantity.first.itemName ?? "") : ""
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(14 * root.textScale)
                elide: Text.ElideRight
                color: Theme.kdsText
                font.family: Theme.fontFamily
                font.pixelSize: 21 * root.textScale
                font.weight: Font.DemiBold
            }

            Rectangle {
                id: rowMore

                objectName: "kitchenRowMore"
                // A card of one dish hides none: no count.
                visible: dishes.count > 1
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: rowMoreText.implicitWidth + 16
                implicitHeight: Math.ceil(rowMoreText.implicitHeight) + 4
                radius: Theme.radiusButton
                color: Theme.kdsCardHover
                border.width: 1
                border.color: Qt.rgba(0.604, 0.58, 0.541, 0.4) // kdsMuted at 0.4

                Text {
                    id: rowMoreText

                    objectName: "kitchenRowMoreText"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: "+" + Math.max(0, dishes.count - 1)
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: 15 * root.textScale
                    font.bold: true
                }
            }
        }
    }
}
