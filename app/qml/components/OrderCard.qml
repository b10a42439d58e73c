import QtQuick
import QtQuick.Layouts
import Zanvo

// One order on the orders board. It holds no state and changes nothing: every piece is a binding
// on the order, the three flags, Orders, I18n and Theme; its buttons emit signals that the board
// carries out, apart from the two links it hands to the system (a call and a map search).
//
// Wrapped texts take their width from `textWidth`, that is from the width the board gives the
// card, and the item lines are anchored items, so the card's height is known before the board's
// layout runs. The meta row is one eliding row, never a wrapping flow.
//
// A board makes many cards, so a card is made light: the parts few orders show (the call box, the
// map button, the not-sent pill, the flash of a press let go) are made only when they show, and
// texts are plain Text items. A Loader gives what it makes a context of its own, which a bound
// component refuses, so this document does not bind its components.
Card {
    id: root

    required property var order
    property bool canCancel: true
    property bool canAdvance: true
    property bool busy: false
    // Set by the board while the card has just moved under a pointer that stood still (an order
    // came or went above it): a press then acts on nothing, and the card shows that it let it go.
    // Its buttons are dimmed meanwhile.
    property bool settling: false
    readonly property real pressable: root.settling ? 0.4 : 1

    signal advance()
    signal cancel()
    signal confirmCall()

    readonly property string status: root.order && root.order.status ? String(root.order.status) : ""
    readonly property string next: Orders.nextStatus[root.status] ?? ""
    readonly property bool closed: root.status === "Completed" || root.status === "Cancelled"
    readonly property bool delivery: root.order?.type === "delivery"
    readonly property var sourceIcons: ({ online: "globe", counter: "store", phone: "phone" })
    readonly property bool needsCall: Orders.needsConfirm(root.order)
    readonly property real textWidth: Math.max(0, root.width - 36)
    // A step made here waits for an account allowed to make it: until it goes or is dropped, the
    // card offers no further change of the order's status, which would only queue up behind it.
    readonly property string parkedStep: root.text(root.order?.parkedStep)
    // A step (or a cancel) of this order that went to the store and waits for its answer, on a list
    // that keeps the order where it stood meanwhile: the card shows the order as it was, and its
    // step button (its cancel button where it has none) says that the change is being sent.
    readonly property string heldStep: root.text(root.order?.heldStep)
    readonly property bool stepShown: root.next !== "" && root.canAdvance && !root.needsCall

    readonly property string source: root.text(root.order?.source) || "online"
    readonly property string name: Orders.customerName(root.order)
    readonly property string phone: root.text(root.order?.customerPhone)
    readonly property string address: root.text(root.order?.address)
    readonly property bool hasTable: root.text(root.order?.table) !== ""
    readonly property bool showsAddress: root.delivery && root.address !== ""
    readonly property bool showsMap: root.mapLink !== ""

    // The dialler gets the digits alone, with a leading "+" when the number has one: nothing the
    // customer typed can add a parameter to the link.
    readonly property string callLink: {
        const trimmed = root.phone.trim()
        return "tel:" + (trimmed.startsWith("+") ? "+" : "") + trimmed.replace(/[^0-9]/g, "")
    }
    // Only a finite latitude and longitude (latitude not 0) make a map search, written as numbers.
    readonly property string mapLink: {
        const location = root.order?.location
        const lat = location ? location.lat : undefined
        const lng = location ? location.lng : undefined
        if (typeof lat !== "number" || typeof lng !== "number" || !isFinite(lat) || !isFinite(lng) || lat === 0)
            return ""
        return "https://maps.google.com/maps?q=" + encodeURIComponent(String(lat) + "," + String(lng))
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    implicitWidth: 330
    implicitHeight: content.implicitHeight + 36
    border.color: hover.hovered ? Theme.borderStrong : Theme.border

    HoverHandler {
        id: hover
    }

    // Over the whole card while it settles: takes the press before any button sees it. A press that
    // comes once the card has settled, by the clock, goes on to the button under it.
    MouseArea {
        objectName: "settlingGuard"
        anchors.fill: parent
        z: 1
        enabled: root.settling
        onPressed: mouse => {
            if (!root.SettleWatch.holdsPress()) {
                mouse.accepted = false
                return
            }
            pressLetGo.active = true
            pressLetGo.item.flash()
        }
    }

    // A press let go: the card's edge lights up and fades. Made at its first such press only.
    Loader {
        id: pressLetGo

        anchors.fill: parent
        z: 1
        active: false

        sourceComponent: Rectangle {
            function flash() {
                fade.restart()
            }

            objectName: "pressLetGo"
            radius: root.radius
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
            opacity: 0
            visible: opacity > 0

            NumberAnimation on opacity {
                id: fade

                running: false
                from: 1
                to: 0
                duration: 600
                easing.type: Easing.InQuad
            }
        }
    }

    // The accent edge of an order that waits to be started.
    Rectangle {
        objectName: "accentEdge"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        visible: root.status === "Pending"
        width: 3
        radius: 2
        color: Theme.accent
    }

    Column {
        id: content

        x: 18
        y: 18
        width: root.textWidth
        spacing: 12

        // The header: number, reference, time (taking the free width), the not-sent pill and the
        // badge on one line. On a card too narrow for all of them whole, the time and the pill go
        // on to a second line under the number, so that none of them is cut.
        GridLayout {
            id: header

            readonly property bool pillShown: !!root.order?.local || !!root.order?.unsynced
            // A counter order made here, or the step the card shows, went out: the store may hold
            // it, its answer is to come.
            readonly property bool awaiting: Orders.awaitsAnswer(root.order) || Orders.stepAwaitsAnswer(root.order)
            readonly property real pillWidth: notSent.item ? notSent.item.wantedWidth : 0
            readonly property real room: root.textWidth - orderNo.implicitWidth - badge.implicitWidth
                                         - 8 * ((orderRef.visible ? 1 : 0) + (header.pillShown ? 1 : 0) + 2)
            // Everything fits on one line.
            readonly property bool oneLine: header.room >= orderTime.implicitWidth
                                                           + (orderRef.visible ? orderRef.implicitWidth : 0)
                                                           + (header.pillShown ? header.pillWidth : 0)

            objectName: "orderHeader"
            width: parent.width
            columns: 5
            columnSpacing: 8
            rowSpacing: 6

            Text {
                id: orderNo

                objectName: "orderNo"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                Layout.row: 0
                Layout.column: 0
                text: Orders.displayNo(root.order)
                color: Theme.text
                font.pixelSize: Theme.fontLg
                font.weight: Font.Bold
            }
            Text {
                id: orderRef

                objectName: "orderRef"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                Layout.row: 0
                Layout.column: 1
                // Cut only on a card too narrow even for number, reference and badge.
                Layout.maximumWidth: Math.max(0, root.textWidth - orderNo.implicitWidth - badge.implicitWidth - 24)
                elide: Text.ElideRight
                visible: text !== ""
                text: Orders.refNo(root.order)
                color: Theme.mutedText
                font.pixelSize: Theme.fontXs
            }
            Text {
                id: orderTime

                objectName: "orderTime"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                Layout.row: header.oneLine ? 0 : 1
                Layout.column: header.oneLine ? 2 : 0
                Layout.columnSpan: header.oneLine ? 1 : 3
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                elide: Text.ElideRight
                text: root.closed ? I18n.dateTime(root.order?.createdAt) : I18n.time(root.order?.createdAt)
                color: Theme.mutedText
                font.pixelSize: Theme.fontSm
            }
            // Keeps the badge at the end of the first line while the time is on the second.
            Item {
                Layout.row: 0
                Layout.column: 2
                Layout.fillWidth: true
                visible: !header.oneLine
            }
            // Made only for an order that shows it.
            Loader {
                id: notSent

                Layout.row: header.oneLine ? 0 : 1
                Layout.column: 3
                Layout.columnSpan: header.oneLine ? 1 : 2
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                Layout.preferredWidth: header.pillWidth
                visible: header.pillShown
                active: header.pillShown

                sourceComponent: Rectangle {
                    readonly property real wantedWidth: notSentIcon.width + 4 + notSentText.implicitWidth + 14

                    objectName: "notSent"
                    implicitHeight: 22
                    radius: 11
                    color: Theme.subtleBg

                    Icon {
                        id: notSentIcon

                        anchors.left: parent.left
                        anchors.leftMargin: 7
                        anchors.verticalCenter: parent.verticalCenter
                        name: header.awaiting ? "cloud-upload" : "cloud-off"
                        size: 13
                        color: Theme.textSecondary
                    }
                    Text {
                        id: notSentText

                        objectName: "notSentText"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily
                        anchors.left: notSentIcon.right
                        anchors.leftMargin: 4
                        anchors.right: parent.right
                        anchors.rightMargin: 7
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.awaiting ? I18n.error("Sent, waiting for the store's answer")
                                              : I18n.t("sync.notSynced")
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontXs
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                }
            }
            StatusBadge {
                id: badge

                objectName: "statusBadge"
                Layout.row: 0
                Layout.column: 4
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                status: root.status
            }
        }

        // A step made here that waits for an account allowed to make it: the badge shows the store's
        // status meanwhile, and this mark under it the status the step waits to set. Made only then.
        Repeater {
            model: root.parkedStep !== "" ? 1 : 0

            delegate: Item {
                width: content.width
                height: 22

                Rectangle {
                    objectName: "parkedMark"
                    anchors.right: parent.right
                    width: Math.min(parent.width, parkedIcon.width + 4 + parkedText.implicitWidth + 14)
                    height: 22
                    radius: 11
                    color: Theme.subtleBg

                    Icon {
                        id: parkedIcon

                        objectName: "parkedIcon"
                        anchors.left: parent.left
                        anchors.leftMargin: 7
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lock"
                        size: 13
                        color: Theme.textSecondary
                    }
                    Label {
                        id: parkedText

                        objectName: "parkedText"
                        anchors.left: parkedIcon.right
                        anchors.leftMargin: 4
                        anchors.right: parent.right
                        anchors.rightMargin: 7
                        anchors.verticalCenter: parent.verticalCenter
                        text: I18n.say("sync.stepParked", [I18n.status(root.parkedStep)])
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontXs
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                }
            }
        }

        // One row whose labels elide; the author, or an empty filler, takes what is left. Where the
        // row holds the program's own labels whole, they stay whole and the author's name gives way.
        RowLayout {
            id: metaRow

            readonly property bool ownWhole: metaSource.implicitWidth + metaRow.spacing + metaPlace.implicitWidth
                                             + (metaPickup.visible ? metaRow.spacing + metaPickup.implicitWidth : 0)
                                             <= metaRow.width

            objectName: "metaRow"
            width: parent.width
            spacing: 14

            Meta {
                id: metaSource

                objectName: "metaSource"
                whole: metaRow.ownWhole
                iconName: root.sourceIcons[root.source] ?? "globe"
                label: I18n.source(root.source)
            }
            Meta {
                id: metaPlace

                objectName: "metaPlace"
                whole: metaRow.ownWhole
                iconName: root.hasTable ? "utensils" : root.delivery ? "bike" : "shopping-bag"
                label: root.hasTable ? I18n.t("orders.table").arg(root.text(root.order.table))
                                     : I18n.t("type." + (root.text(root.order?.type) || "pickup"))
            }
            Meta {
                id: metaPickup

                objectName: "metaPickup"
                whole: metaRow.ownWhole
                visible: root.text(root.order?.pickupTime) !== ""
                iconName: "clock"
                label: root.text(root.order?.pickupTime)
            }
            Meta {
                objectName: "metaAuthor"
                Layout.maximumWidth: Infinity
                visible: root.text(root.order?.createdBy) !== ""
                iconName: "user"
                label: I18n.t("orders.by").arg(root.text(root.order?.createdBy))
            }
            Item {
                Layout.fillWidth: true
                visible: root.text(root.order?.createdBy) === ""
            }
        }

        Column {
            objectName: "customerBlock"
            width: parent.width
            visible: root.name !== "" || root.phone !== "" || root.showsAddress
            spacing: 6

            Row {
                visible: root.name !== "" || root.phone !== ""
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "user"
                    size: 15
                    color: Theme.mutedText
                }
                Text {
                    id: customerLine

                    objectName: "customer"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.fontFamily
                    width: root.textWidth - 23
                    // Isolated parts: in Arabic the groups of a phone number would otherwise swap places.
                    // The name gives way where the line is too long, never the number the cashier calls.
                    text: I18n.line([root.phone !== "" ? shortName.elidedText : root.name, root.phone], I18n.glued("  ·  "))
                    color: Theme.text
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.Medium
                    elide: Text.ElideRight

                    // The number with its separator, and the name cut to the rest of the line.
                    TextMetrics {
                        id: phonePart

                        font: customerLine.font
                        text: root.name !== "" ? I18n.glued("  ·  ") + root.phone : root.phone
                    }

                    TextMetrics {
                        id: shortName

                        font: customerLine.font
                        text: root.name
                        elide: Text.ElideRight
                        // A few pixels for the marks that isolate the parts.
                        elideWidth: Math.max(0, customerLine.width - Math.ceil(phonePart.advanceWidth) - 4)
                    }
                }
            }

            Row {
                visible: root.showsAddress
                spacing: 8

                Icon {
                    y: 2
                    name: "map-pin"
                    size: 15
                    color: Theme.mutedText
                }
                Text {
                    objectName: "address"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.fontFamily
                    width: root.textWidth - 23 - (root.showsMap ? mapButton.implicitWidth + 8 : 0)
                    text: root.address
                    color: Theme.text
                    font.pixelSize: Theme.fontSm
                    wrapMode: Text.Wrap
                }
                // Made only for an order with a place on the map.
                Loader {
                    id: mapButton

                    visible: root.showsMap
                    active: root.showsMap

                    sourceComponent: AppButton {
                        objectName: "mapButton"
                        variant: "ghost"
                        size: "sm"
                        iconName: "external-link"
                        text: I18n.t("orders.map")
                        opacity: root.pressable
                        onClicked: Qt.openUrlExternally(root.mapLink)
                    }
                }
            }
        }

        // A website order that still waits for its phone call.
        Loader {
            id: callBox

            width: parent.width
            visible: root.needsCall
            active: root.needsCall

            sourceComponent: Rectangle {
                objectName: "callBox"
                height: callColumn.implicitHeight + 24
                radius: 10
                color: Theme.warnBg
                border.width: 1
                border.color: Theme.warnText

                Column {
                    id: callColumn

                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8

                    Row {
                        spacing: 8

                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "phone"
                            size: 16
                            color: Theme.warnText
                        }
                        Text {
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            font.family: Theme.fontFamily
                            width: callColumn.width - 24
                            text: I18n.t("orders.callToConfirm")
                            color: Theme.warnText
                            font.pixelSize: Theme.fontSm
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                    }
                    Text {
                        objectName: "callPhone"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily
                        width: callColumn.width
                        LayoutMirroring.enabled: false
                        text: root.phone
                        color: Theme.text
                        font.pixelSize: Theme.fontXl
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    Row {
                        spacing: 8
                        opacity: root.pressable

                        AppButton {
                            id: callButton

                            objectName: "callButton"
                            size: "sm"
                            variant: "secondary"
                            iconName: "phone"
                            text: I18n.t("orders.call")
                            onClicked: Qt.openUrlExternally(root.callLink)
                        }
                        AppButton {
                            objectName: "confirmButton"
                            width: callColumn.width - callButton.width - 8
                            visible: root.canAdvance
                            enabled: !root.busy
                            size: "sm"
                            variant: "primary"
                            iconName: "check"
                            text: I18n.t("orders.confirmedByPhone")
                            onClicked: root.confirmCall()
                        }
                    }
                }
            }
        }

        Row {
            objectName: "confirmedLine"
            visible: root.text(root.order?.confirmedAt) !== ""
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "circle-check"
                size: 14
                color: Theme.success
            }
            Text {
                objectName: "confirmedText"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                width: Math.min(implicitWidth, root.textWidth - 20)
                text: I18n.t("orders.confirmed") + (root.text(root.order?.confirmedBy) !== ""
                                                    ? I18n.glued(" · ") + root.text(root.order.confirmedBy) : "")
                color: Theme.success
                font.pixelSize: Theme.fontSm
                elide: Text.ElideRight
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.border
        }

        Repeater {
            objectName: "itemLines"
            model: Array.isArray(root.order?.items) ? root.order.items : []

            delegate: Item {
                id: line

                objectName: "itemLine"
                required property var modelData
                readonly property var notes: {
                    const text = root.text(line.modelData?.customNotes)
                    return text === "" ? [] : text.split(" | ")
                }

                width: root.textWidth
                height: Math.max(quantity.implicitHeight, amount.implicitHeight, texts.implicitHeight)

                Text {
                    id: quantity

                    objectName: "quantity"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.fontFamily
                    anchors.left: parent.left
                    anchors.top: parent.top
                    width: 24
                    text: I18n.quantity(root.text(line.modelData?.quantity))
                    color: Theme.accentText
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.Bold
                }
                Text {
                    id: amount

                    objectName: "amount"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.fontFamily
                    anchors.right: parent.right
                    anchors.top: parent.top
                    text: I18n.money((Number(line.modelData?.price) || 0) * (Number(line.modelData?.quantity) || 0))
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSm
                }
                Column {
                    id: texts

                    objectName: "itemTexts"
                    anchors.left: parent.left
                    anchors.leftMargin: 34
                    anchors.top: parent.top
                    width: Math.max(40, root.textWidth - 24 - 20 - amount.implicitWidth)
                    spacing: 2

                    Text {
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily
                        width: parent.width
                        text: root.text(line.modelData?.itemName)
                        color: Theme.text
                        font.pixelSize: Theme.fontBase
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: line.notes

                        delegate: Text {
                            required property string modelData

                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            font.family: Theme.fontFamily
                            width: texts.width
                            text: modelData
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontXs + 1
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "feeRow"
            width: parent.width
            visible: (Number(root.order?.deliveryFee) || 0) > 0

            Text {
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                Layout.fillWidth: true
                text: I18n.t("orders.deliveryFee")
                color: Theme.mutedText
                font.pixelSize: Theme.fontSm
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                text: I18n.money(Number(root.order?.deliveryFee) || 0)
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSm
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.border
        }

        RowLayout {
            width: parent.width

            Text {
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                Layout.fillWidth: true
                text: I18n.t("common.total")
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBase
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Text {
                objectName: "total"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                text: I18n.money(Number(root.order?.totalPrice) || 0)
                color: Theme.text
                font.pixelSize: Theme.fontLg
                font.weight: Font.Bold
            }
        }

        RowLayout {
            objectName: "actions"
            width: parent.width
            opacity: root.pressable
            visible: !root.closed && ((root.next !== "" && root.canAdvance) || root.canCancel)
            spacing: 8

            AppButton {
                objectName: "stepButton"
                Layout.fillWidth: true
                visible: root.stepShown
                enabled: !root.busy && root.parkedStep === ""
                variant: "primary"
                iconName: root.heldStep !== "" ? "cloud-upload" : root.next === "Completed" ? "check" : "arrow-right"
                text: I18n.t(root.heldStep !== "" ? "orders.sending" : "orders.next." + root.status)
                onClicked: root.advance()
            }
            Item {
                Layout.fillWidth: true
                visible: !root.stepShown
            }
            AppButton {
                objectName: "cancelButton"
                visible: root.canCancel
                enabled: !root.busy && root.parkedStep === ""
                variant: "dangerGhost"
                text: I18n.t(root.heldStep !== "" && !root.stepShown ? "orders.sending" : "common.cancel")
                onClicked: root.cancel()
            }
        }
    }

    // An entry of the meta row: an icon and a one-line label cut at the end when the row is short.
    component Meta: RowLayout {
        id: meta

        property string iconName: ""
        property string label: ""
        // Kept at its natural width, never cut.
        property bool whole: false

        // Up to its natural width, and less (its label cut) when the row is short; the author's
        // entry takes the rest of the row.
        Layout.fillWidth: true
        Layout.maximumWidth: meta.implicitWidth
        Layout.minimumWidth: meta.whole ? meta.implicitWidth : 19
        spacing: 5

        Icon {
            name: meta.iconName
            size: 14
            color: Theme.mutedText
        }
        Text {
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font.family: Theme.fontFamily
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: meta.label
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            elide: Text.ElideRight
        }
    }
}
