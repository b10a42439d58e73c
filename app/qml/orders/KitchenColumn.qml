pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// One column of the kitchen display: its heading with the count, its cards in the lane's order,
// scrolled by the cook alone, and under them the signs of the cards out of view above and below.
SolidFace {
    id: lane

    required property var modelData
    // The cards follow the column's lane by key: a change moves, adds and removes only the
    // cards that differ, so the others and the column's scroll position stay as they are.
    required property OrderLaneModel orders
    // The display's text scale and the one size of the three column titles.
    property real fontScale: 1.0
    property int titleSize: 22
    // The display's clock, the order whose step is being made and the orders the cook has had
    // open whole (by `_id`).
    property real now: Date.now()
    property string busyId: ""
    property var seenOrders: ({})

    // A tap on a card that steps its order, and one on a card that opens it whole.
    signal activated(var order)
    signal opened(var order)
    // The column comes to rest on a card's head: after a step made in the column of `status`, or
    // in every column (`status` empty).
    signal restWanted(string status)

    // One size for the counts of what lies out of view, on the cards and under them, in every
    // column (the columns are as wide): 15 px grown with the square root of the text's scale,
    // smaller where the longest count would not stand on one line in the narrowest card (one beside
    // the scroll bar), never under 14 px.
    readonly property real signTextWidth: {
        const pad = Math.round(16 / lane.fontScale)
        return Math.max(1, lane.width - 2 * 12 - 10 - 2 * pad - 10 - Math.round(16 * Math.sqrt(lane.fontScale)) - 6 - 10)
    }
    readonly property int signSize: {
        const counts = ["kds.hiddenDishes", "kds.hiddenNotes", "kds.more", "kds.above"].map(
            key => I18n.say(key, [88], 88).replace(/ /g, "\u00a0"))
        for (let size = Math.max(14, Math.round(15 * Math.sqrt(lane.fontScale))); size > 14; --size) {
            const line = WordWidth.wrappedHeight("0", Theme.fontFamily, size, Font.Bold, 1e6)
            if (counts.every(text => WordWidth.wrappedHeight(text, Theme.fontFamily, size, Font.Bold,
                                                             lane.signTextWidth) <= line))
                return size
        }
        return 14
    }

    objectName: "kitchenColumn_" + lane.modelData.status
    radius: 14
    color: Theme.kdsColumn
    edgeColor: Theme.kdsBorder

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        RowLayout {
            id: heading

            // The count's room: a count of two digits, so that the title keeps its size and
            // place as the count changes.
            readonly property real countRoom: Math.max(30, Math.ceil(countMetrics.advanceWidth) + 16) * lane.fontScale

            Layout.fillWidth: true
            // Its margins above and below go as the text grows to the largest: the title keeps
            // its size, the cards the room.
            Layout.margins: 4
            Layout.topMargin: Math.max(0, Math.min(4, Math.round(4 * (1.6 - lane.fontScale) / 0.6)))
            Layout.bottomMargin: Layout.topMargin
            spacing: 10

            Rectangle {
                implicitWidth: 10
                implicitHeight: 10
                radius: 5
                color: lane.modelData.dot
            }

            TextMetrics {
                id: countMetrics

                font: countText.font
                text: "88"
            }

            Text {
                objectName: "kitchenColumnTitle"
                // From the column's width, not the row's: the row's width is the layout's own result.
                Layout.preferredWidth: Math.max(0, lane.width - 2 * 12 - 2 * 4 - 10 - 2 * heading.spacing - heading.countRoom)
                Layout.minimumWidth: 0
                text: I18n.t(lane.modelData.title)
                color: Theme.kdsText
                // The three titles' one size (smaller at a large scale in a narrow column).
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: lane.titleSize
                font.bold: true
            }

            Item {
                Layout.fillWidth: true
            }

            Rectangle {
                implicitWidth: Math.max(30, countText.implicitWidth + 16) * lane.fontScale
                implicitHeight: 28 * lane.fontScale
                radius: height / 2
                color: Theme.kdsCard

                Text {
                    id: countText

                    objectName: "kitchenCount"
                    anchors.centerIn: parent
                    text: lane.orders.count
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.max(14, Math.round(16 * lane.fontScale))
                    font.bold: true
                }
            }
        }

        // The list and, while a card lies wholly above or below the view, the strip under it
        // that says how many. The strip has its own room: it never lies over a card, and it
        // takes no room while it has nothing to say.
        Item {
            id: listArea

            // More cards than the whole room holds: the list scrolls. Worked out once the cards
            // are laid out, not while they are: the scroll bar's room narrows the cards and so
            // changes their height, which a binding would read again in the middle of its own
            // change.
            property bool overflows: false

            function measure() {
                listArea.overflows = list.contentHeight > listArea.height + 0.5
                list.endRoom = list.roomAtEnd()
            }
            // The strip grows slower than the cards' text: its counts read at a glance, and
            // at the largest text the cards keep the room. Where its two signs, each with a
            // count of two digits, do not stand side by side at the display's size for counts (a
            // narrow column, a long language), they stand one over the other, whatever they say
            // now: the strip's height never changes with its counts.
            readonly property bool stacked: aboveWidest.advanceWidth + moreWidest.advanceWidth
                                            + 2 * (6 + 40 * Math.sqrt(lane.fontScale)) + 8 > listArea.width
            readonly property real signHeight: Math.round(34 * Math.sqrt(lane.fontScale))
            readonly property real stripHeight: listArea.stacked ? 2 * Math.max(30, Math.round(listArea.signHeight * 0.75)) + 4
                                                                 : listArea.signHeight

            TextMetrics {
                id: aboveWidest

                font.family: Theme.fontFamily
                font.pixelSize: lane.signSize
                font.bold: true
                text: I18n.say("kds.above", [88], 88)
            }

            TextMetrics {
                id: moreWidest

                font: aboveWidest.font
                text: I18n.say("kds.more", [88], 88)
            }

            // The height of the list above a shown strip.
            readonly property real shortHeight: listArea.height - listArea.stripHeight - 8
            // A sign to show: counted as if the strip stood under the list. A card wholly below
            // the shorter list may show in the taller one, but one the taller list hides the
            // shorter one hides too, so the strip never comes and goes by its own room.
            readonly property bool hasSigns: listArea.overflows
                && (list.countAbove(list.contentY, list.count, list.contentHeight) > 0
                    || list.countBelow(list.contentY, listArea.shortHeight, list.count, list.contentHeight) > 0)

            // The strip on show: taken from hasSigns once the change that moved it is done. The
            // list's height follows it, and the list's height moves what hasSigns reads (the
            // cards' cut lines, the place of a list scrolled to its end).
            property bool stripShown: false

            function takeStrip() {
                listArea.stripShown = listArea.hasSigns
            }

            Layout.fillWidth: true
            Layout.fillHeight: true
            onHeightChanged: Qt.callLater(listArea.measure)
            onHasSignsChanged: Qt.callLater(listArea.takeStrip)

            ListView {
                id: list

                // Cards wholly out of view above and below; a card cut by an edge is in view.
                // Counted again as the view scrolls, resizes, changes its rows and lays its
                // cards out.
                readonly property int hiddenAbove: list.countAbove(list.contentY, list.count, list.contentHeight)
                readonly property int hiddenBelow: list.countBelow(list.contentY, list.height, list.count,
                                                                   list.contentHeight)

                // The card under content position `y`, or the one next to it (`step` +1 below,
                // -1 above) when `y` falls in the gap between two cards; -1 when none.
                function cardAt(y, step) {
                    const x = list.width / 2
                    const at = list.indexAt(x, y)
                    return at >= 0 ? at : list.indexAt(x, y + step * list.spacing)
                }

                // A card whose head the view cuts through its number is not drawn: counted above.
                function countAbove(top, count, laidOut) {
                    if (count === 0 || laidOut <= 0)
                        return 0
                    const at = list.cardAt(top + 0.5, 1)
                    if (at < 0)
                        return 0
                    const card = list.itemAtIndex(at)
                    return at + (card && !card.drawn && card.y < top ? 1 : 0)
                }

                // A card at the foot too short for the least it is drawn with is not drawn:
                // counted below, for the view's height or a shorter one.
                function countBelow(top, height, count, laidOut) {
                    if (count === 0 || top + height >= laidOut - 0.5)
                        return 0
                    const at = list.cardAt(top + height - 0.5, -1)
                    if (at < 0)
                        return 0
                    const card = list.itemAtIndex(at)
                    const drawn = !card || card.y <= top + 0.5 || top + height - card.y >= card.leastRoom
                    return Math.max(0, count - at - (drawn ? 1 : 0))
                }

                // Room after the last card, so that the column scrolled to its end can come to
                // rest on a card's head like anywhere else: without it the card cut at the top
                // of the end would leave a gap there (a card cut through its number is not drawn).
                property real endRoom: 0

                function roomAtEnd() {
                    if (list.contentHeight <= list.height + 0.5)
                        return 0
                    const lowest = list.originY + list.contentHeight - list.height
                    const at = list.cardAt(lowest + 0.5, 1)
                    const card = at >= 0 ? list.itemAtIndex(at) : null
                    // The cards of the end are not made yet: kept until they are.
                    if (!card)
                        return list.endRoom
                    if (card.y >= lowest - 0.5)
                        return 0
                    return Math.min(list.height, card.y + card.height + list.spacing - lowest)
                }

                bottomMargin: list.endRoom
                // The content position of the column scrolled to its end.
                readonly property real lowest: list.originY
                                               + Math.max(0, list.contentHeight + list.endRoom - list.height)
                onHeightChanged: Qt.callLater(listArea.measure)
                // The cards of the end are made as the column nears it: its room is known
                // before the column gets there.
                onContentYChanged: {
                    if (list.contentY + 2 * list.height > list.contentHeight)
                        list.endRoom = list.roomAtEnd()
                }

                objectName: "kitchenList"
                anchors.top: listArea.top
                anchors.left: listArea.left
                anchors.right: listArea.right
                height: listArea.stripShown ? listArea.shortHeight : listArea.height
                // Room for the scroll bar beside the cards, not over them.
                anchors.rightMargin: listArea.overflows ? scrollBar.width + 4 : 0
                clip: true
                spacing: 10
                // The cards of a further view's height under the foot are made with those in
                // view (the list clips them): a card drawn at the foot with its head alone
                // leaves the next one wholly below, ready when the sign of those brings it up.
                displayMarginEnd: Math.round(list.height)
                model: lane.orders
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: scrollBar
                // Where the cook's last scroll started: it comes to rest on the side it went.
                property real movedFrom: 0
                // True while the column comes to rest after the cook's scroll: that last step
                // is still the cook's own (the cards it brings were seen coming).
                property bool resting: false

                onMovementStarted: list.movedFrom = list.contentY
                onMovementEnded: Qt.callLater(list.restOnACard)

                // A column the cook scrolled comes to rest with no card cut through its head:
                // scrolled down, the card cut at the top goes up out of view; scrolled up, it
                // shows whole.
                function restOnACard() {
                    if (list.moving || list.dragging || scrollBar.pressed)
                        return
                    // The room at the end, from the cards of the end as they are now made.
                    list.endRoom = list.roomAtEnd()
                    const at = list.cardAt(list.contentY + 0.5, 1)
                    const card = at >= 0 ? list.itemAtIndex(at) : null
                    if (!card || card.y >= list.contentY - 0.5)
                        return
                    const up = card.y
                    const down = card.y + card.height + list.spacing
                    const wanted = list.contentY > list.movedFrom ? down : up
                    list.resting = true
                    list.contentY = Math.max(list.originY, Math.min(wanted, list.lowest))
                    list.resting = false
                }
                onContentHeightChanged: Qt.callLater(listArea.measure)

                // The column never scrolls by itself when its cards change: the cards in view
                // stay where the cook has them. A card that moves or arrives all the same (an
                // order above leaves, the list goes back within its end) takes no tap until
                // it has been seen there.
                SettleWatch {
                    view: list
                    foot: strip
                    userMoving: list.moving || list.dragging || scrollBar.pressed || list.resting
                }

                // After a step, a change of the text's size or of the column's: the column
                // rests on the head of the card at its top, never in a card's middle.
                function restOnHead() {
                    list.forceLayout()
                    const at = list.cardAt(list.contentY + 0.5, 1)
                    const card = at >= 0 ? list.itemAtIndex(at) : null
                    if (!card || card.y >= list.contentY - 0.5)
                        return
                    list.resting = true
                    list.contentY = Math.max(list.originY, Math.min(card.y, list.lowest))
                    list.resting = false
                }

                Connections {
                    target: lane

                    function onRestWanted(status) {
                        if (status === "" || status === lane.modelData.status)
                            Qt.callLater(list.restOnHead)
                    }
                }

                delegate: KitchenCard {
                    id: kitchenCard

                    width: ListView.view.width
                    // Never taller than the column with its strip of signs under it.
                    room: listArea.shortHeight
                    shownBottom: list.contentY + list.height - y
                    seen: lane.seenOrders[String(kitchenCard.item._id || "")] === true
                    now: lane.now
                    textScale: lane.fontScale
                    busyId: lane.busyId
                    signSize: lane.signSize
                    signTextWidth: lane.signTextWidth
                    isNew: lane.modelData.status === "Pending"
                    actionIcon: lane.modelData.icon
                    actionText: I18n.t(lane.modelData.action)
                    onActivated: order => lane.activated(order)
                    onOpened: order => lane.opened(order)
                }
            }

            // Always shown while the column holds more than fits, so a cook sees at a glance
            // that it scrolls.
            ScrollBar {
                id: scrollBar

                objectName: "kitchenScrollBar"
                anchors.top: list.top
                anchors.bottom: list.bottom
                anchors.right: listArea.right
                padding: 0
                policy: listArea.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

                contentItem: Rectangle {
                    implicitWidth: 6
                    radius: 3
                    color: scrollBar.pressed ? Theme.kdsText : Theme.kdsMuted
                }

                background: Rectangle {
                    radius: 3
                    color: Theme.kdsCard
                }
            }

            // Under the cards: at the start, how many lie above (a tap brings the nearest of
            // them to the top); at the end, how many lie below (a tap brings the first of them
            // into view). Either way the column rests on a card's head.
            Item {
                id: strip

                objectName: "kitchenMoreStrip"
                anchors.left: listArea.left
                anchors.right: listArea.right
                anchors.bottom: listArea.bottom
                readonly property real rowHeight: listArea.stacked ? (strip.height - 4) / 2 : strip.height

                height: listArea.stripHeight
                visible: listArea.stripShown
                // Moved with the column's foot (a message or the undo bar coming or going): its
                // signs take no tap, and show it, until they have been seen there a moment.
                opacity: strip.SettleWatch.settling ? 0.4 : 1

                LanePill {
                    id: above

                    objectName: "kitchenAbove"
                    anchors.left: strip.left
                    anchors.top: strip.top
                    visible: list.hiddenAbove > 0
                    text: I18n.say("kds.above", [list.hiddenAbove], list.hiddenAbove)
                    textSize: lane.signSize
                    textScale: lane.fontScale
                    iconName: "chevron-down"
                    iconUpward: true
                    iconFirst: true
                    onTapped: list.positionViewAtIndex(list.hiddenAbove - 1, ListView.Beginning)
                }

                LanePill {
                    id: more

                    objectName: "kitchenMore"
                    anchors.right: strip.right
                    anchors.bottom: strip.bottom
                    visible: list.hiddenBelow > 0
                    text: I18n.say("kds.more", [list.hiddenBelow], list.hiddenBelow)
                    textSize: lane.signSize
                    textScale: lane.fontScale
                    iconName: "chevron-down"
                    onTapped: list.positionViewAtIndex(list.count - list.hiddenBelow, ListView.Beginning)
                }

                MouseArea {
                    objectName: "settlingGuard"
                    anchors.fill: parent
                    z: 1
                    enabled: strip.SettleWatch.settling
                    onPressed: mouse => {
                        if (!strip.SettleWatch.holdsPress())
                            mouse.accepted = false
                    }
                }
            }

            Column {
                anchors.centerIn: parent
                visible: lane.orders.count === 0
                spacing: 8

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "inbox"
                    size: 30
                    color: "#4a463f"
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: I18n.t("kds.empty")
                    color: "#5c574f"
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.max(14, Math.round(18 * lane.fontScale))
                }
            }
        }
    }

    // A sign under a column's cards: a count with its arrow; a tap scrolls the column.
    component LanePill: Rectangle {
        id: pill

        property string text: ""
        property real textScale: 1.0
        // The display's one size for counts.
        property int textSize: 15
        property string iconName: ""
        // The icon turned upside down: the set's downward chevron pointing up.
        property bool iconUpward: false
        property bool iconFirst: false
        // Its icon grows with the square root of the text scale, like the strip.
        readonly property real scale: Math.sqrt(pill.textScale)

        signal tapped()

        width: Math.min(pillRow.implicitWidth + 24 * pill.scale, parent ? parent.width : 0)
        height: parent ? parent.rowHeight : 0
        radius: height / 2
        color: Theme.kdsCard
        border.width: 1
        border.color: Qt.rgba(0.604, 0.58, 0.541, 0.4) // kdsMuted at 0.4

        Row {
            id: pillRow

            anchors.centerIn: parent
            spacing: 6
            layoutDirection: pill.iconFirst ? Qt.RightToLeft : Qt.LeftToRight

            Text {
                id: pillText

                objectName: pill.objectName + "Text"
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                textFormat: Text.PlainText
                color: Theme.kdsText
                font.family: Theme.fontFamily
                font.pixelSize: pill.textSize
                font.bold: true
            }

            Icon {
                id: pillIcon

                objectName: pill.objectName + "Icon"
                anchors.verticalCenter: parent.verticalCenter
                rotation: pill.iconUpward ? 180 : 0
                name: pill.iconName
                size: Math.round(16 * pill.scale)
                color: Theme.kdsMuted
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.tapped()
        }
    }
}
