pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Zanvo

// The kitchen display: the live orders in three columns, New, Preparing and Ready, on a palette
// that stays dark whatever the theme. One tap on a card moves its order one status on; the bar at
// the bottom offers to take that step back for 10 s. Shown alone for a kitchen-only account
// (`standalone`), or over the shell with a Back button. Every step goes through Orders, so it
// works the same offline; the screen asks the server for nothing itself.
Rectangle {
    id: root

    // Set once by the host at creation: the only screen of a kitchen-only account (true), or an
    // overlay of the shell with a Back button (false).
    property bool standalone: true
    // Milliseconds since the epoch; renewed every 30 s. The clock and the cards' minutes follow it.
    property real now: Date.now()
    // The _id of the order whose step is being made, or "".
    property string busyId: ""
    readonly property real fontScale: Prefs.kitchenScale
    // The last window that showed the screen: the closing step still needs it once the screen has
    // left the window.
    readonly property Window hostWindow: root.Window.window
    property Window lastWindow: null
    // Follows the window's state changes: a binding on another window's visibility is not renewed.
    property bool windowFull: false
    readonly property bool fullscreen: root.hostWindow !== null && root.windowFull
    // The last step made here: { order (as it was before), from, to }, or null.
    property var undo: null
    // From 0 to 1 while the undo bar fades in, back to 0 as it goes.
    property real undoPresence: root.undo ? 1 : 0
    // The step the bar tells of: the last offer, kept while the bar fades out so that it leaves as
    // it stood (its sentence emptied at once would shrink it under the finger).
    property var barStep: null
    onUndoChanged: {
        if (root.undo)
            root.barStep = root.undo
    }
    // The undo bar and the messages stand side by side in a band of their own at the foot of the
    // display, under the columns, kept whether they show or not: in a rush the undo bar is up after
    // every step, and neither it nor a message coming or going shortens a column or lies over a
    // card. Messages take the light look of the dark theme.
    readonly property Item toastArea: messageArea
    readonly property bool darkSurface: true

    // The live orders, by key; each column is a sorted lane of them. A lane is worked out again only
    // when the live orders change, never on a clock tick, and changes its cards in place.
    readonly property QtObject liveOrders: Orders.activeModel

    readonly property var columns: [
        { status: "Pending", title: "kds.new", action: "kds.start", icon: "chef-hat", dot: "#eab308" },
        { status: "Preparing", title: "kds.preparing", action: "kds.done", icon: "check", dot: "#3b82f6" },
        { status: "Ready", title: "kds.ready", action: "kds.handed", icon: "shopping-bag", dot: "#22c55e" }
    ]

    // One size for the three column titles at every scale: 22 × scale, or smaller where the longest
    // title needs it to fit its column beside the dot and the count, never cut.
    readonly property real titleRoom: Math.max(0, (columnsRow.width - 2 * columnsRow.spacing) / 3 - 2 * 12 - 2 * 4
                                                  - 10 - 2 * 10 - Math.max(30, Math.ceil(titleCountMetrics.advanceWidth) + 16) * root.fontScale)
    readonly property int titleSize: {
        const base = Math.round(22 * root.fontScale)
        const widest = Math.max(titleNew.advanceWidth, titlePreparing.advanceWidth, titleReady.advanceWidth)
        return widest > root.titleRoom && root.titleRoom > 0
               ? Math.max(14, Math.floor(base * root.titleRoom / (widest + 1))) : base
    }

    TextMetrics {
        id: titleNew

        font.family: Theme.fontFamily
        font.pixelSize: Math.round(22 * root.fontScale)
        font.bold: true
        text: I18n.t("kds.new")
    }

    TextMetrics {
        id: titlePreparing

        font: titleNew.font
        text: I18n.t("kds.preparing")
    }

    TextMetrics {
        id: titleReady

        font: titleNew.font
        text: I18n.t("kds.ready")
    }

    // A count of two digits: the title keeps its size as the count changes.
    TextMetrics {
        id: titleCountMetrics

        font.family: Theme.fontFamily
        font.pixelSize: Math.max(14, Math.round(16 * root.fontScale))
        font.bold: true
        text: "88"
    }

    signal back()
    // A column comes to rest on a card's head: the column of `status` after a step made there, every
    // column once the text's size or the screen's size changed (`status` empty; not as a column's
    // own scroll bar comes or goes). The other columns keep their place.
    signal restWanted(string status)
    onFontScaleChanged: root.restWanted("")
    onWidthChanged: root.restWanted("")
    onHeightChanged: root.restWanted("")

    // The order shown whole over the columns, or null; the orders the cook has had open whole, by
    // `_id`: their cards step from their action.
    property var openOrder: null
    property var seenOrders: ({})

    // Shows `order` whole over the columns.
    function openWhole(order) {
        const id = String(order._id || "")
        if (root.seenOrders[id] !== true) {
            const seen = Object.assign({}, root.seenOrders)
            seen[id] = true
            root.seenOrders = seen
        }
        root.openOrder = order
    }

    // The orders of `status` in the column's order, as a list.
    function column(status) {
        const lane = root.laneOf(status)
        return lane ? lane.values : []
    }

    // The lane of a column's status, or null.
    function laneOf(status) {
        return status === "Pending" ? newLane : status === "Preparing" ? preparingLane
                                              : status === "Ready" ? readyLane : null
    }

    // One step forward for `order`, then the offer to take it back. Untyped: the tour calls it by
    // name with an order map.
    function advance(order) {
        if (root.busyId !== "")
            return
        const from = order.status
        const to = Orders.nextStatus[from]
        if (!to)
            return
        root.openOrder = null
        root.busyId = String(order._id || "")
        Orders.setStatus(order, to, () => root.busyId = "")
        root.undo = { order: order, from: from, to: to }
        undoTimer.restart()
        undoStep.follow(Session.outbox.lastQueued)
        root.restWanted(from)
    }

    function takeBack() {
        if (!root.undo)
            return
        const step = root.undo
        root.undo = null
        // Taken: the offer's time and its step are no longer followed.
        undoTimer.stop()
        undoStep.follow("")
        Orders.undoStep(step.order, step.from, step.to)
    }

    // The stored scale is always a whole tenth within 0.7 ... 2.0.
    function setScale(value) {
        Prefs.kitchenScale = Math.round(Math.min(2.0, Math.max(0.7, value)) * 10) / 10
    }

    function toggleFullscreen() {
        const window = root.hostWindow
        if (!window)
            return
        if (root.windowFull)
            window.showNormal()
        else
            window.showFullScreen()
    }

    objectName: "kitchenScreen"
    color: Theme.kdsBg

    onHostWindowChanged: {
        if (root.hostWindow)
            root.lastWindow = root.hostWindow
        root.windowFull = root.hostWindow !== null && root.hostWindow.visibility === Window.FullScreen
    }

    Connections {
        target: root.hostWindow

        function onWindowStateChanged(state) {
            root.windowFull = state === Qt.WindowFullScreen
        }
    }

    Component.onCompleted: {
        Desktop.keepAwake(true)
        Orders.kitchenViews += 1
        if (root.standalone)
            Orders.kitchenOnlyViews += 1
        Orders.refresh()
    }

    Component.onDestruction: {
        Desktop.keepAwake(false)
        Orders.kitchenViews -= 1
        if (root.standalone)
            Orders.kitchenOnlyViews -= 1
        const window = root.hostWindow || root.lastWindow
        if (window && window.visibility === Window.FullScreen)
            window.showNormal()
    }

    // Each column runs the longest-waiting first; in New the website orders still waiting for
    // their phone call come after all the others, in order of arrival.
    OrderLaneModel {
        id: newLane

        source: root.liveOrders
        statuses: ["Pending"]
        order: OrderLaneModel.KitchenOrder
    }

    OrderLaneModel {
        id: preparingLane

        source: root.liveOrders
        statuses: ["Preparing"]
        order: OrderLaneModel.KitchenOrder
    }

    OrderLaneModel {
        id: readyLane

        source: root.liveOrders
        statuses: ["Ready"]
        order: OrderLaneModel.KitchenOrder
    }

    Behavior on undoPresence {
        NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
    }

    Timer {
        interval: 30000
        repeat: true
        running: true
        onTriggered: root.now = Date.now()
    }

    Timer {
        id: undoTimer

        objectName: "kitchenUndoLife"
        interval: 10000
        onTriggered: root.undo = null
    }

    StepWatch {
        id: undoStep

        onSettled: root.undo = null
    }

    Shortcut {
        sequence: "F11"
        context: Qt.WindowShortcut
        onActivated: root.toggleFullscreen()
    }

    // The screen's own button: dark, never takes keyboard focus.
    component KdsButton: AbstractButton {
        id: button

        property bool primary: false
        property string iconName: ""
        property string tip: ""

        readonly property color foreground: button.primary ? "white" : Theme.kdsText

        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        implicitHeight: 36
        implicitWidth: buttonRow.implicitWidth + (button.text !== "" ? 24 : 18)
        ToolTip.visible: button.tip !== "" && button.hovered
        ToolTip.delay: 400
        ToolTip.text: button.tip

        contentItem: Item {
            Row {
                id: buttonRow

                anchors.centerIn: parent
                spacing: 6

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: button.iconName !== ""
                    name: button.iconName
                    size: 17
                    color: button.foreground
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: button.text !== ""
                    text: button.text
                    textFormat: Text.PlainText
                    color: button.foreground
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.DemiBold
                }
            }
        }

        background: Rectangle {
            radius: Theme.radiusButton
            color: button.primary ? (button.hovered ? Theme.accentHover : Theme.accent)
                                  : (button.hovered ? Theme.kdsCardHover : Theme.kdsCard)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        anchors.bottomMargin: 16 + dock.height + 14
        spacing: 14

        RowLayout {
            objectName: "kitchenHeader"
            Layout.fillWidth: true
            spacing: 8

            KdsButton {
                objectName: "kitchenBack"
                visible: !root.standalone
                iconName: "arrow-left"
                text: I18n.t("kds.back")
                onClicked: root.back()
            }

            LogoMark {
                size: 34
            }

            // Never wider than its texts; in a narrow window the store's name is cut rather than
            // pushing the buttons out of the window.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: kitchenTitle.implicitWidth
                spacing: 0

                Text {
                    id: kitchenTitle

                    text: I18n.t("role.kitchen")
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLg
                    font.bold: true
                }

                Label {
                    objectName: "kitchenStoreName"
                    Layout.fillWidth: true
                    text: typeof Session.store["name"] === "string" ? Session.store["name"] : ""
                    color: Theme.kdsMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.max(14, Theme.fontXs)
                    elide: Text.ElideRight
                }
            }

            SyncPill {
                Layout.leftMargin: 8
            }

            ProblemsPill {
            }

            Item {
                objectName: "kitchenHeaderRoom"
                Layout.fillWidth: true
            }

            Row {
                spacing: 6

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock"
                    size: 18
                    color: Theme.kdsMuted
                }

                Text {
                    objectName: "kitchenClock"
                    anchors.verticalCenter: parent.verticalCenter
                    text: I18n.time(root.now)
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLg + 1
                    font.weight: Font.DemiBold
                }
            }

            Item {
                implicitWidth: 8
            }

            KdsButton {
                objectName: "kitchenScaleDown"
                iconName: "a-arrow-down"
                tip: "A\u2212"
                onClicked: root.setScale(Prefs.kitchenScale - 0.1)
            }

            KdsButton {
                objectName: "kitchenScaleUp"
                iconName: "a-arrow-up"
                tip: "A+"
                onClicked: root.setScale(Prefs.kitchenScale + 0.1)
            }

            KdsButton {
                objectName: "kitchenSound"
                iconName: Prefs.sound ? "volume-2" : "volume-x"
                tip: I18n.t("settings.sound")
                onClicked: Prefs.sound = !Prefs.sound
            }

            KdsButton {
                objectName: "kitchenFullscreen"
                iconName: root.fullscreen ? "minimize-2" : "maximize-2"
                tip: I18n.t(root.fullscreen ? "kds.exitFullscreen" : "kds.fullscreen")
                onClicked: root.toggleFullscreen()
            }

            Repeater {
                model: root.standalone ? [{ code: "ar", text: "\u0639" }, { code: "en", text: "EN" },
                                          { code: "fr", text: "FR" }] : []

                KdsButton {
                    required property var modelData

                    objectName: "kitchenLang_" + modelData.code
                    text: modelData.text
                    primary: I18n.lang === modelData.code
                    onClicked: I18n.setLang(modelData.code)
                }
            }

            KdsButton {
                objectName: "logoutButton"
                visible: root.standalone
                iconName: "log-out"
                tip: I18n.t("common.logout")
                onClicked: Notify.requestLogout()
            }
        }

        Row {
            id: columnsRow

            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 14

            Repeater {
                model: root.columns

                KitchenColumn {
                    id: kitchenColumn

                    width: (columnsRow.width - 2 * columnsRow.spacing) / 3
                    height: columnsRow.height
                    orders: root.laneOf(kitchenColumn.modelData.status)
                    fontScale: root.fontScale
                    titleSize: root.titleSize
                    now: root.now
                    busyId: root.busyId
                    seenOrders: root.seenOrders
                    onActivated: order => root.advance(order)
                    onOpened: order => root.openWhole(order)

                    Connections {
                        target: root

                        function onRestWanted(status) {
                            kitchenColumn.restWanted(status)
                        }
                    }
                }
            }
        }
    }

    // The inside of a header pill: its icon and its whole sentence where the header leaves it the
    // room, else its icon and its count alone (the pill's tooltip then says the sentence). The pill
    // never draws a text past its outline, nor cuts one.
    component PillContent: Item {
        id: face

        property string sentence: ""
        property string shortText: ""
        property string iconName: ""
        property color tone: Theme.kdsText
        property string iconObjectName: ""
        property string textObjectName: ""
        readonly property real fullWidth: Math.ceil(sentenceMetrics.advanceWidth) + 14 + 6
        readonly property real shortWidth: Math.ceil(shortMetrics.advanceWidth) + 14 + 6
        readonly property bool compact: face.width < face.fullWidth - 0.5

        implicitWidth: face.fullWidth
        implicitHeight: 28

        TextMetrics {
            id: sentenceMetrics

            font: faceText.font
            text: face.sentence
        }

        TextMetrics {
            id: shortMetrics

            font: faceText.font
            text: face.shortText
        }

        // At the pill's start: a pill that shows its count alone is drawn as wide as it.
        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Icon {
                objectName: face.iconObjectName
                anchors.verticalCenter: parent.verticalCenter
                name: face.iconName
                size: 14
                color: face.tone
            }

            Text {
                id: faceText

                objectName: face.textObjectName
                anchors.verticalCenter: parent.verticalCenter
                text: face.compact ? face.shortText : face.sentence
                textFormat: Text.PlainText
                color: face.tone
                font.family: Theme.fontFamily
                font.pixelSize: Math.max(14, Theme.fontSm)
                font.weight: Font.DemiBold
            }
        }
    }

    // Changes set aside (refused by the store, or not sent because the order had moved on): the kitchen
    // hears of them as every account does, and a tap opens the list that says why.
    component ProblemsPill: AbstractButton {
        id: problems

        readonly property var failed: Session.outbox ? Session.outbox.failed : []

        objectName: "kitchenProblems"
        visible: Session.outbox !== null && Session.outbox.failedCount > 0
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        leftPadding: 10
        rightPadding: 10
        implicitHeight: 28
        implicitWidth: problemsFace.fullWidth + 20
        // Narrower than its whole sentence only where the header is short of room.
        Layout.fillWidth: true
        Layout.minimumWidth: problemsFace.shortWidth + 20
        Layout.preferredWidth: problemsFace.fullWidth + 20
        Layout.maximumWidth: problemsFace.fullWidth + 20
        onClicked: Notify.requestSyncProblems()
        ToolTip.visible: problemsFace.compact && problems.hovered
        ToolTip.delay: 400
        ToolTip.text: problemsFace.sentence

        background: Item {
            Rectangle {
                anchors.left: parent.left
                width: (problemsFace.compact ? problemsFace.shortWidth : problemsFace.fullWidth) + 20
                height: parent.height
                radius: 14
                color: problems.hovered ? "#4a1d1d" : "#3b1717"
                border.width: 1
                border.color: "#f87171"
            }
        }

        contentItem: PillContent {
            id: problemsFace

            textObjectName: "kitchenProblemsText"
            iconName: "triangle-alert"
            tone: "#fca5a5"
            sentence: Orders.setAsideText(problems.failed)
            shortText: String(Session.outbox ? Session.outbox.failedCount : 0)
        }
    }

    // Offline or changes waiting: the count of changes not sent yet (not those waiting for permission).
    component SyncPill: Rectangle {
        id: pill

        readonly property int waiting: Session.outbox ? Session.outbox.pendingCount - Session.outbox.parkedCount : 0
        readonly property color tone: Session.offline ? "#fca5a5" : "#fdba74"

        objectName: "kitchenSyncPill"
        visible: Session.offline || pill.waiting > 0
        implicitHeight: 28
        implicitWidth: syncFace.fullWidth + 20
        // Narrower than its whole sentence only where the header is short of room.
        Layout.fillWidth: true
        Layout.minimumWidth: syncFace.shortWidth + 20
        Layout.preferredWidth: syncFace.fullWidth + 20
        Layout.maximumWidth: syncFace.fullWidth + 20
        radius: 14
        color: "transparent"
        // On a touch screen, which has no hover, a tap shows what a hover shows, for a few seconds.
        ToolTip.visible: syncFace.compact && (syncHover.hovered || syncTap.shown)
        ToolTip.delay: syncTap.shown ? 0 : 400
        ToolTip.timeout: syncTap.shown ? 4000 : -1
        ToolTip.text: syncFace.sentence

        HoverHandler {
            id: syncHover
        }

        TapHandler {
            id: syncTap

            property bool shown: false

            onTapped: {
                syncTap.shown = true
                syncTipLife.restart()
            }
        }

        Timer {
            id: syncTipLife

            interval: 4000
            onTriggered: syncTap.shown = false
        }

        Rectangle {
            anchors.left: parent.left
            width: (syncFace.compact ? syncFace.shortWidth : syncFace.fullWidth) + 20
            height: parent.height
            radius: 14
            color: Session.offline ? "#3b1717" : "#3a2414"
        }

        PillContent {
            id: syncFace

            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            iconObjectName: "kitchenSyncIcon"
            textObjectName: "kitchenSyncText"
            iconName: !Session.offline ? "cloud-upload" : pill.waiting > 0 ? "cloud-off" : "wifi-off"
            tone: pill.tone
            sentence: !Session.offline ? I18n.say("sync.syncing", [pill.waiting], pill.waiting)
                      : pill.waiting > 0 ? I18n.say("sync.offlineWaiting", [pill.waiting], pill.waiting)
                      : I18n.t("header.offline")
            shortText: pill.waiting > 0 ? String(pill.waiting) : ""
        }
    }

    // The order a card's column cuts, shown whole over the columns: every dish with its notes at
    // once, in order, set in as many columns and at the largest text (up to the display's scale)
    // that hold it all in the room, with the order's step and the way back.
    component OrderSheet: Rectangle {
        id: sheet

        // The order as the live orders hold it now; the sheet goes when it leaves the display.
        readonly property string openId: root.openOrder ? String(root.openOrder._id || "") : ""
        readonly property var order: {
            if (sheet.openId === "")
                return null
            void root.liveOrders.values
            const at = root.liveOrders.indexOf(sheet.openId)
            return at >= 0 ? root.liveOrders.get(at) : null
        }
        readonly property var lane: sheet.order ? root.columns.find(c => c.status === sheet.order.status) ?? null : null
        readonly property var dishes: sheet.order && Array.isArray(sheet.order.items) ? sheet.order.items : []
        readonly property bool waitingCall: sheet.order ? Orders.needsConfirm(sheet.order) : false
        readonly property bool reacts: sheet.order !== null && root.busyId === "" && Access.can("orders.update")
                                       && !sheet.waitingCall && !sheet.order.parkedStep
        // The text's scale and the columns the dishes are set in, as the fit found them.
        property real factor: root.fontScale
        property int columns: 1
        readonly property real columnGap: 24
        readonly property real columnWidth: (dishFlow.width - (sheet.columns - 1) * sheet.columnGap) / sheet.columns

        // A size of the dishes' text at `factor`, never under 14 px; of the order's head, at the
        // display's scale.
        function px(base, factor) {
            return Math.max(14, Math.round(base * (factor === undefined ? sheet.factor : factor)))
        }

        // What a text of the dishes takes at `width` before it is made: as a kitchen text sets it
        // (a word wider than its line sets it smaller), wrapped between words.
        function setSize(text, size, weight, width) {
            const widest = WordWidth.widest(text, Theme.fontFamily, size, weight)
            return widest > width ? Math.max(Math.min(14, size), Math.floor(size * width / (widest + 1))) : size
        }

        function wrapped(text, size, weight, width) {
            return WordWidth.wrappedHeight(text, Theme.fontFamily, sheet.setSize(text, size, weight, width), weight, width)
        }

        // The width of a dish's name and notes in a column `width` wide, after its quantity.
        function nameWidth(dish, factor, width) {
            const quantity = I18n.quantity(String(dish.quantity ?? ""))
            return width - Math.ceil(WordWidth.widest(quantity, Theme.fontFamily, sheet.px(21, factor), Font.Bold)) - 10
        }

        function blockHeight(dish, factor, width) {
            const quantity = I18n.quantity(String(dish.quantity ?? ""))
            const nameWidth = sheet.nameWidth(dish, factor, width)
            let height = Math.max(sheet.wrapped(quantity, sheet.px(21, factor), Font.Bold, 1e6),
                                  sheet.wrapped(String(dish.itemName ?? ""), sheet.px(21, factor), Font.DemiBold, nameWidth))
            const notes = dish.customNotes ? String(dish.customNotes).split(" | ") : []
            for (const note of notes)
                height += 2 + sheet.wrapped(note, sheet.px(16, factor), Font.Normal, nameWidth)
            return height
        }

        // The largest text, then the fewest columns, with which every dish stands in the room
        // without scrolling, each column filled from its top in the order's order; the smallest
        // and the most where none does (the room then scrolls).
        function fit() {
            if (!sheet.visible || dishBox.width <= 0 || dishBox.height <= 0)
                return
            const room = dishBox.height - 4
            for (let f = Math.round(root.fontScale * 10); f >= 7; --f) {
                for (let c = 1; c <= 4; ++c) {
                    const width = (dishBox.width - (c - 1) * sheet.columnGap) / c
                    let column = 0
                    let y = 0
                    let fits = true
                    for (const dish of sheet.dishes) {
                        const height = sheet.blockHeight(dish, f / 10, width)
                        if (y > 0 && y + height > room) {
                            ++column
                            y = 0
                        }
                        if (height > room || column >= c) {
                            fits = false
                            break
                        }
                        y += height + sheet.columnGap
                    }
                    if (fits || f === 7 && c === 4) {
                        sheet.factor = f / 10
                        sheet.columns = c
                        return
                    }
                }
            }
        }

        objectName: "kitchenOrderSheet"
        visible: sheet.order !== null && sheet.lane !== null
        color: Theme.kdsBg
        onVisibleChanged: Qt.callLater(sheet.fit)
        onWidthChanged: Qt.callLater(sheet.fit)
        onHeightChanged: Qt.callLater(sheet.fit)
        onDishesChanged: Qt.callLater(sheet.fit)
        Component.onCompleted: Qt.callLater(sheet.fit)

        Connections {
            target: root

            function onFontScaleChanged() {
                Qt.callLater(sheet.fit)
            }
        }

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
                    text: sheet.order ? Orders.displayNo(sheet.order) : ""
                    textFormat: Text.PlainText
                    color: Theme.kdsText
                    font.family: Theme.fontFamily
                    font.pixelSize: sheet.px(24, root.fontScale)
                    font.bold: true
                }

                Text {
                    visible: text !== ""
                    text: sheet.order ? Orders.refNo(sheet.order) : ""
                    textFormat: Text.PlainText
                    color: Theme.kdsMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: sheet.px(11, root.fontScale)
                }

                KitchenWords {
                    objectName: "kitchenSheetInfo"
                    Layout.fillWidth: true
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: {
                        const o = sheet.order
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
                    size: sheet.px(14, root.fontScale)
                }

                KdsButton {
                    objectName: "kitchenSheetClose"
                    iconName: "x"
                    text: I18n.t("common.close")
                    onClicked: root.openOrder = null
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
                onWidthChanged: Qt.callLater(sheet.fit)
                onHeightChanged: Qt.callLater(sheet.fit)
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
                    spacing: sheet.columnGap

                    Repeater {
                        model: sheet.dishes

                        Item {
                            id: block

                            required property var modelData
                            required property int index
                            readonly property var notes: block.modelData.customNotes
                                                         ? String(block.modelData.customNotes).split(" | ") : []

                            // From the column's width, not from the items': a text set smaller to
                            // fit would come round to its own width.
                            readonly property real nameWidth: sheet.nameWidth(block.modelData, sheet.factor, sheet.columnWidth)

                            objectName: "kitchenSheetDish"
                            width: sheet.columnWidth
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
                                font.pixelSize: sheet.px(21)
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
                                font.pixelSize: sheet.setSize(text, sheet.px(21), Font.DemiBold, block.nameWidth)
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
                                        font.pixelSize: sheet.setSize(modelData, sheet.px(16), Font.Normal, block.nameWidth)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // The order's step, as its card's action says it.
            SolidFace {
                objectName: "kitchenSheetAction"
                Layout.fillWidth: true
                visible: !sheet.waitingCall
                implicitHeight: 42 * Math.sqrt(root.fontScale)
                radius: Theme.radiusButton
                color: sheetActionArea.containsMouse ? Theme.accentHover : Theme.accent
                opacity: sheet.reacts ? 1 : 0.45

                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: sheet.lane ? sheet.lane.icon : ""
                        size: Math.round(18 * Math.sqrt(root.fontScale))
                        color: "white"
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: sheet.lane ? I18n.t(sheet.lane.action) : ""
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.max(14, Math.round(17 * Math.sqrt(root.fontScale)))
                        font.bold: true
                    }
                }

                MouseArea {
                    id: sheetActionArea

                    objectName: "kitchenSheetActionArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: sheet.reacts
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.advance(sheet.order)
                }
            }
        }
    }

    OrderSheet {
        anchors.fill: parent
        anchors.margins: 16
        z: 1
    }

    // The foot band: the undo bar at the reading start, the messages in the rest. As high as the bar
    // or a message of two lines, whichever is higher, whether either shows or not: a longer message
    // shows two lines at a time, so that it never covers the signs at the columns' foot and the
    // band never changes with what it holds.
    Item {
        id: dock

        objectName: "kitchenDock"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: Math.max(dock.undoRoom, Notify.toastLeastRoom - 24)
        // The undo bar at its highest, its sentence on two lines, whether it shows or not: the
        // band never changes with the sentence. The bar is drawn at the program's own size, like its
        // button and the messages beside it, whatever the cards' text scale: the band costs the
        // columns no more room at the largest scale than at the smallest.
        readonly property real undoRoom: Math.max(56, 2 * undoMetrics.height + 16)

        FontMetrics {
            id: undoMetrics

            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLg
            font.weight: Font.DemiBold
        }
        // The undo bar: what its text and button take, at most half the band.
        readonly property real barWidth: Math.min(undoRow.implicitWidth + 32, Math.round(dock.width * 0.5))
        // The bar's share of the band, given back to the messages once the bar has faded out, not
        // as it starts to: a message beside it never runs under it.
        readonly property real undoWidth: root.undoPresence > 0 ? dock.barWidth
                                                                : Math.min(undoButton.implicitWidth + undoRow.spacing + 32, Math.round(dock.width * 0.5))
    }

    // Where messages stand: the band beside the undo bar's share. A message keeps 24 px above its
    // area's foot: the area reaches that far under the band, so a message rests on the band's foot.
    Item {
        id: messageArea

        objectName: "kitchenMessageArea"
        readonly property bool darkSurface: true
        // The lines of a message the band holds (see the band).
        readonly property int messageLines: 2

        x: root.LayoutMirroring.enabled ? dock.x - 16 : dock.x + dock.undoWidth + 16 - 16
        width: dock.width - dock.undoWidth - 16 + 32
        y: dock.y - 24
        height: dock.height + 24 + 24
    }

    Rectangle {
        id: undoBar

        objectName: "kitchenUndoBar"
        // At the band's reading start; it rises 12 px into its place as it fades in.
        x: root.LayoutMirroring.enabled ? dock.x + dock.width - width : dock.x
        y: dock.y + (dock.height - height) / 2 + (1 - root.undoPresence) * 12
        z: 1
        visible: root.undoPresence > 0
        opacity: root.undoPresence
        width: dock.barWidth
        // A long sentence in a narrow band takes a second line rather than being cut.
        height: Math.min(dock.undoRoom, Math.max(56, undoRow.implicitHeight + 16))
        radius: Theme.radiusButton
        color: Theme.kdsCard
        border.width: 1
        border.color: Qt.rgba(0.604, 0.58, 0.541, 0.4) // kdsMuted at 0.4

        RowLayout {
            id: undoRow

            anchors.centerIn: parent
            width: Math.min(implicitWidth, undoBar.width - 32)
            spacing: 16

            Text {
                objectName: "kitchenUndoText"
                Layout.fillWidth: true
                Layout.maximumWidth: Math.max(120, Math.round(dock.width * 0.5) - 32 - 16 - undoButton.implicitWidth)
                text: root.barStep ? Orders.undoText(root.barStep.order, root.barStep.to) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.kdsText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLg
                font.weight: Font.DemiBold
            }

            KdsButton {
                id: undoButton

                objectName: "kitchenUndoButton"
                iconName: "undo-2"
                text: I18n.t("undo.action")
                onClicked: root.takeBack()
            }
        }
    }
}
