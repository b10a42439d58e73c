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
    // How far down, in the card's own terms, the card shows in its column: less than its height
    // while the column's foot cuts it.
    property real shownBottom: root.height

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
        return I18n.line(parts, "  \u00b7  ")
    }

    signal activated(var order)

    objectName: "kitchenCard_" + String(root.order._id || "")
    implicitHeight: content.implicitHeight + 32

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
        onClicked: root.activated(root.order)
    }

    // Over the whole card while it has just moved or arrived under a finger that may not have seen
    // it come: the press acts on nothing, and the card's edge lights up to say it let it go.
    MouseArea {
        objectName: "settlingGuard"
        anchors.fill: parent
        z: 1
        enabled: root.SettleWatch.settling
        onPressed: letGo.restart()
    }

    Rectangle {
        objectName: "pressLetGo"
        anchors.fill: parent
        z: 1
        radius: 12
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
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

        x: 16
        y: 16
        width: root.width - 32
        spacing: 8 * root.textScale
        opacity: root.waitingCall ? 0.6 : 1

        Rectangle {
            objectName: "kitchenWaitingBand"
            visible: root.waitingCall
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
        // they do not fit on one line (a large scale in a small window), the reference and then the
        // minutes go to a second line under the number, which is never cut; so is the reference,
        // unless it does not fit beside the minutes either.
        Item {
            id: numberRow

            readonly property string ref: Orders.refNo(root.order)
            readonly property real markWidth: notSent.visible ? notSent.width + 8 : 0
            readonly property bool refBelow: numberRow.ref !== ""
                && number.implicitWidth + 8 + refInline.implicitWidth + numberRow.markWidth > width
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
                objectName: "kitchenParked"
                width: content.width
                spacing: 6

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
            objectName: "kitchenInfo"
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
        }

        Repeater {
            model: Array.isArray(root.order.items) ? root.order.items : []

            Row {
                id: line

                required property var modelData

                width: content.width
                spacing: 10

                Text {
                    id: quantity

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
                        objectName: "kitchenDish"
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
                            required property string modelData

                            objectName: "kitchenNote"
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
        // rises to stay in view above the cut, over the lines it hides, which fade out above it: a
        // card taller than its column still shows what a tap on it does.
        Item {
            id: actionSlot

            // Where the action stands in the slot: its own place, or higher while the card is cut.
            readonly property real restY: 4
            readonly property real shownY: root.shownBottom - 16 - action.height - content.y - actionSlot.y
            readonly property bool lifted: actionSlot.shownY < actionSlot.restY - 0.5
            // Never over the card's number and minutes.
            readonly property real lowestY: numberRow.y + numberRow.height + 8 - actionSlot.y

            visible: !root.waitingCall
            width: content.width
            height: 42 * root.textScale + 4

            // The card's own colour under the lifted action, fading out above it over the lines it
            // hides. Never above the card's number.
            Rectangle {
                id: veil

                readonly property color tone: hover.hovered ? Theme.kdsCardHover : Theme.kdsCard

                objectName: "kitchenActionVeil"
                visible: actionSlot.lifted
                width: parent.width
                y: Math.max(action.y - 24, actionSlot.lowestY)
                // Down to the column's foot: no line shows under the action either.
                height: Math.max(0, root.shownBottom - content.y - actionSlot.y - y)
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(veil.tone.r, veil.tone.g, veil.tone.b, 0) }
                    GradientStop { position: Math.min(1, 24 / Math.max(1, veil.height)); color: veil.tone }
                    GradientStop { position: 1; color: veil.tone }
                }
            }

            Rectangle {
                id: action

                objectName: "kitchenAction"
                y: Math.max(Math.min(actionSlot.restY, actionSlot.shownY), actionSlot.lowestY)
                width: parent.width
                height: 42 * root.textScale
                radius: Theme.radiusButton
                color: hover.hovered ? Theme.accentHover : Theme.accent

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
                        width: Math.min(implicitWidth, root.width - 32 - 24 - Math.round(18 * root.textScale) - 8)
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
}
