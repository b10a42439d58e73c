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

    // Offline or changes waiting: the count of changes not sent yet (not those waiting for permission);
    // and changes this computer could not write to its disk, and why.
    component SyncPill: Rectangle {
        id: pill

        readonly property int waiting: Session.outbox ? Session.outbox.pendingCount - Session.outbox.parkedCount : 0
        readonly property string unsaved: Session.outbox ? Orders.unsavedText(Session.outbox.saveProblem) : ""
        readonly property string unsavedBrief: Session.outbox ? Orders.unsavedText(Session.outbox.saveProblem, true) : ""
        readonly property bool alarm: Session.offline || pill.unsaved !== ""
        readonly property color tone: pill.alarm ? "#fca5a5" : "#fdba74"

        objectName: "kitchenSyncPill"
        visible: Session.offline || pill.waiting > 0 || pill.unsaved !== ""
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
            color: pill.alarm ? "#3b1717" : "#3a2414"
        }

        PillContent {
            id: syncFace

            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            iconObjectName: "kitchenSyncIcon"
            textObjectName: "kitchenSyncText"
            iconName: pill.unsaved !== "" ? "triangle-alert"
                      : !Session.offline ? "cloud-upload" : pill.waiting > 0 ? "cloud-off" : "wifi-off"
            tone: pill.tone
            sentence: [!Session.offline ? (pill.waiting > 0 ? I18n.say("sync.syncing", [pill.waiting], pill.waiting) : "")
                       : pill.waiting > 0 ? I18n.say("sync.offlineWaiting", [pill.waiting], pill.waiting)
                       : I18n.t("header.offline"),
                       pill.unsaved].filter(part => part !== "").join(I18n.glued(" \u00b7 "))
            // Changes not on the disk are said in words here too.
            shortText: [pill.waiting > 0 ? String(pill.waiting) : "", pill.unsavedBrief].filter(part => part !== "")
                                                                                        .join(I18n.glued(" \u00b7 "))
        }
    }

    // Over the header and the columns, never over the foot band: the undo bar and a message that
    // comes while an order is open stand beside it, and nothing lies over its step.
    OrderSheet {
        anchors.fill: parent
        anchors.margins: 16
        anchors.bottomMargin: 16 + dock.height + 14
        z: 1
        openOrder: root.openOrder
        liveOrders: root.liveOrders
        lanes: root.columns
        busyId: root.busyId
        textScale: root.fontScale
        now: root.now
        onCloseWanted: root.openOrder = null
        onStepWanted: order => root.advance(order)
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
