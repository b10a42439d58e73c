pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Zanvo

// The waiting-room screen: a window of its own, full screen on a second monitor when there is
// one, listing the numbers being prepared and the numbers ready for pickup. Orders that become
// ready while it is open chime once and stand out for 20 s. Numbers and first names only: never
// a phone number, an address, an item or a price. The host destroys it; it never closes itself.
Window {
    id: root

    // Its own palette, the same in both themes.
    readonly property color bg: "#141312"
    readonly property color panel: "#1d1b19"
    readonly property color line: "#2e2b27"
    readonly property color textMain: "#f4f2ee"
    readonly property color textMuted: "#9a948a"
    readonly property color readyTone: "#22c55e"

    // Milliseconds since the epoch, renewed every second: the clock and the end of the highlights.
    property real now: Date.now()
    // _id -> when the display first saw the order ready; 1 for those ready at opening.
    property var readySince: ({})
    // True once the orders ready at opening are recorded; until then none counts as newly ready.
    property bool primed: false
    // The live orders, by key; the two lanes are views of them.
    readonly property QtObject liveOrders: Orders.activeModel
    // The two lanes, oldest first (the live list runs newest first), each changing its tiles in
    // place. Pending orders, those waiting for their phone call too, show as being prepared.
    readonly property OrderLaneModel preparing: OrderLaneModel {
        source: root.liveOrders
        statuses: ["Pending", "Preparing"]
        order: OrderLaneModel.Reversed
    }
    readonly property OrderLaneModel ready: OrderLaneModel {
        source: root.liveOrders
        statuses: ["Ready"]
        order: OrderLaneModel.Reversed
    }
    readonly property string publicUrl: typeof Session.store["publicUrl"] === "string" ? Session.store["publicUrl"] : ""

    signal closeRequested()

    // Chooses the screen, shows the window, and makes it full screen when there are several
    // screens. Saves nothing.
    function place() {
        const screens = Qt.application.screens
        let target = null
        if (Prefs.displayScreen !== "") {
            for (let i = 0; i < screens.length; ++i) {
                if (screens[i].name === Prefs.displayScreen)
                    target = screens[i]
            }
        }
        if (!target && screens.length > 1) {
            if (!root.screen) {
                target = screens[0]
            } else {
                for (let i = 0; i < screens.length && !target; ++i) {
                    if (screens[i].name !== root.screen.name)
                        target = screens[i]
                }
            }
        }
        if (target) {
            root.screen = target
            root.x = target.virtualX + (target.width - root.width) / 2
            root.y = target.virtualY + (target.height - root.height) / 2
        }
        root.visible = true
        if (target && screens.length > 1)
            root.showFullScreen()
    }

    // Moves the window to `screen` (an entry of Qt's list) and remembers it for the next opening.
    function moveTo(screen) {
        Prefs.displayScreen = screen.name
        const wasFullScreen = root.visibility === Window.FullScreen
        root.showNormal()
        root.screen = screen
        root.x = screen.virtualX + 40
        root.y = screen.virtualY + 40
        if (wasFullScreen)
            root.showFullScreen()
    }

    function toggleFullscreen() {
        if (root.visibility === Window.FullScreen)
            root.showNormal()
        else
            root.showFullScreen()
    }

    // Pixel size of the numbers of a column of `count` tiles; `big` for the Ready column.
    function numberSize(count, big) {
        const base = Math.min(root.width / 1280, root.height / 720)
        let size = (big ? 64 : 40) * base
        if (count > 12)
            size *= 0.7
        else if (count > 6)
            size *= 0.85
        return Math.max(size, big ? 30 : 22)
    }

    function firstName(order) {
        if (!Prefs.displayNames || !order || !order.customerName)
            return ""
        const name = String(order.customerName).trim()
        return name === "" ? "" : name.split(/\s+/)[0]
    }

    // Records when each ready order was first seen ready; one chime for any that just became so.
    function trackReady() {
        const since = {}
        let fresh = false
        const orders = root.ready.values
        for (let i = 0; i < orders.length; ++i) {
            const order = orders[i]
            const id = String(order._id || "")
            const seen = root.readySince[id]
            if (seen) {
                since[id] = seen
            } else {
                since[id] = root.primed ? Date.now() : 1
                if (root.primed)
                    fresh = true
            }
        }
        root.readySince = since
        if (fresh && Prefs.displaySound)
            Desktop.chime()
    }

    objectName: "customerDisplay"
    width: 1280
    height: 720
    minimumWidth: 640
    minimumHeight: 400
    title: "Zanvo \u00b7 " + I18n.t("nav.display")
    color: root.bg
    visible: false

    Connections {
        target: root.ready

        function onValuesChanged() {
            if (root.primed)
                root.trackReady()
        }
    }

    // The window system's close only asks the host.
    onClosing: close => {
        close.accepted = false
        root.closeRequested()
    }

    Component.onCompleted: {
        Desktop.keepAwake(true)
        root.trackReady()
        root.primed = true
        root.place()
    }

    Component.onDestruction: Desktop.keepAwake(false)

    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: root.now = Date.now()
    }

    Shortcut {
        sequence: "F11"
        context: Qt.WindowShortcut
        onActivated: root.toggleFullscreen()
    }

    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        enabled: root.visibility === Window.FullScreen
        onActivated: root.showNormal()
    }

    component Tile: Rectangle {
        id: tile

        required property var order
        property bool ready: false
        property real now: 0
        property real readySince: 0
        property string name: ""
        property real fontSize: 40
        readonly property bool fresh: tile.ready && tile.now - tile.readySince < 20000
        readonly property int numberPx: Math.floor(tile.fontSize)
        readonly property int namePx: Math.floor(tile.fontSize * 0.42)

        objectName: "displayTile"
        width: Math.max(number.implicitWidth, tile.name !== "" ? nameText.implicitWidth : 0) + tile.fontSize * 0.9
        height: number.implicitHeight + (tile.name !== "" ? nameText.implicitHeight : 0) + tile.fontSize * 0.45
        radius: 14
        color: !tile.ready ? "#262421" : Qt.rgba(0.133, 0.773, 0.369, tile.fresh ? 0.28 : 0.14)
        border.width: tile.ready ? 2 : 1
        border.color: !tile.ready ? "#2e2b27" : Qt.rgba(0.133, 0.773, 0.369, tile.fresh ? 1 : 0.45)

        onFreshChanged: {
            if (tile.fresh)
                pulse.restart()
        }
        Component.onCompleted: {
            if (tile.fresh)
                pulse.start()
        }

        SequentialAnimation {
            id: pulse

            loops: 4

            NumberAnimation {
                target: tile
                property: "scale"
                from: 1
                to: 1.06
                duration: 450
                easing.type: Easing.OutQuad
            }
            NumberAnimation {
                target: tile
                property: "scale"
                from: 1.06
                to: 1
                duration: 450
                easing.type: Easing.InQuad
            }
        }

        Column {
            anchors.centerIn: parent

            Label {
                id: number

                objectName: "displayNumber"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Orders.shortNo(tile.order)
                color: tile.ready ? "#bbf7d0" : "#f4f2ee"
                font.family: Theme.fontFamily
                font.pixelSize: tile.numberPx
                font.bold: true
            }

            Label {
                id: nameText

                objectName: "displayName"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tile.name !== ""
                text: tile.name
                color: tile.ready ? "#86efac" : "#9a948a"
                font.family: Theme.fontFamily
                font.pixelSize: tile.namePx
            }
        }
    }

    component DisplayColumn: Rectangle {
        id: lane

        property bool big: false
        required property OrderLaneModel orders
        property string icon: ""
        property color iconColor: "white"
        property string heading: ""
        property color headingColor: "white"
        property string emptyText: ""
        property color emptyColor: "white"

        radius: 20

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Icon {
                    name: lane.icon
                    size: 30
                    color: lane.iconColor
                }

                // Cut at the column's edge in a small window rather than run into the other column.
                Text {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: lane.heading
                    color: lane.headingColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 32
                    font.bold: true
                }
            }

            Item {
                id: area

                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                Flow {
                    width: area.width
                    spacing: lane.big ? 14 : 12

                    // The tiles follow the lane by key: a change adds, removes and moves only the
                    // tiles that differ, so a tile pulses when it is new in its lane, not on every poll.
                    Repeater {
                        model: lane.orders

                        Tile {
                            required property var item

                            order: item
                            ready: lane.big
                            now: lane.big ? root.now : 0
                            readySince: lane.big ? (root.readySince[String(item._id || "")] || 0) : 0
                            name: root.firstName(item)
                            fontSize: root.numberSize(lane.orders.count, lane.big)
                        }
                    }
                }

                Text {
                    anchors.centerIn: parent
                    width: area.width
                    visible: lane.orders.count === 0
                    text: lane.emptyText
                    color: lane.emptyColor
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                }
            }
        }
    }

    Item {
        id: page

        anchors.fill: parent
        LayoutMirroring.enabled: I18n.rtl
        LayoutMirroring.childrenInherit: true

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            cursorShape: staff.opacity > 0 ? Qt.ArrowCursor : Qt.BlankCursor
            onPositionChanged: {
                staff.opacity = 1
                if (!staffHover.hovered)
                    hideStaff.restart()
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Math.max(16, root.width * 0.025)
            spacing: Math.max(12, root.height * 0.025)

            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                Item {
                    implicitWidth: 48
                    implicitHeight: 48

                    LogoMark {
                        size: 48
                        visible: logo.status !== Image.Ready
                    }

                    Image {
                        id: logo

                        anchors.fill: parent
                        source: Session.absoluteUrl(Session.store["logoUrl"] || "")
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        visible: logo.status === Image.Ready
                    }
                }

                Label {
                    objectName: "displayStoreName"
                    text: typeof Session.store["name"] === "string" && Session.store["name"] !== ""
                          ? Session.store["name"] : "Zanvo"
                    color: root.textMain
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.bold: true
                }

                Item {
                    Layout.fillWidth: true
                }

                Text {
                    text: I18n.t("display.title")
                    color: root.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                }

                Item {
                    Layout.fillWidth: true
                }

                Text {
                    objectName: "displayClock"
                    text: I18n.time(root.now)
                    color: root.textMain
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.weight: Font.DemiBold
                }
            }

            Row {
                id: columns

                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Math.max(12, root.width * 0.02)

                DisplayColumn {
                    objectName: "displayPreparing"
                    width: (columns.width - columns.spacing) * 0.4
                    height: columns.height
                    color: root.panel
                    border.width: 1
                    border.color: root.line
                    orders: root.preparing
                    icon: "chef-hat"
                    iconColor: "#fb923c"
                    heading: I18n.t("display.preparing")
                    headingColor: root.textMain
                    emptyText: I18n.t("display.emptyPreparing")
                    emptyColor: "#5c574f"
                }

                DisplayColumn {
                    objectName: "displayReady"
                    width: (columns.width - columns.spacing) * 0.6
                    height: columns.height
                    color: Qt.rgba(0.133, 0.773, 0.369, 0.06)
                    border.width: 1
                    border.color: Qt.rgba(0.133, 0.773, 0.369, 0.35)
                    big: true
                    orders: root.ready
                    icon: "circle-check"
                    iconColor: root.readyTone
                    heading: I18n.t("display.ready")
                    headingColor: "#bbf7d0"
                    emptyText: I18n.t("display.emptyReady")
                    emptyColor: "#4d7a5c"
                }
            }

            Label {
                objectName: "displayFooter"
                Layout.alignment: Qt.AlignHCenter
                visible: root.publicUrl !== ""
                text: I18n.say("display.footer", [root.publicUrl.replace(/^https?:\/\//, "")])
                color: root.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 18
            }
        }

        // For whoever sets the display up: shown while the pointer moves, hidden 3 s later.
        Rectangle {
            id: staff

            objectName: "displayStaffPanel"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            width: staffRow.implicitWidth + 12
            height: staffRow.implicitHeight + 12
            radius: 12
            color: Theme.cardBg
            border.width: 1
            border.color: Theme.border
            opacity: 0
            visible: staff.opacity > 0

            Behavior on opacity {
                NumberAnimation { duration: 200 }
            }

            HoverHandler {
                id: staffHover

                onHoveredChanged: {
                    if (staffHover.hovered)
                        hideStaff.stop()
                    else
                        hideStaff.restart()
                }
            }

            Row {
                id: staffRow

                anchors.centerIn: parent
                spacing: 4

                Repeater {
                    model: Qt.application.screens.length > 1 ? Qt.application.screens : []

                    AppButton {
                        required property var modelData
                        required property int index

                        objectName: "displayScreenButton"
                        size: "sm"
                        iconName: "monitor"
                        text: I18n.t("display.screen").arg(index + 1)
                        variant: root.screen && root.screen.name === modelData.name ? "primary" : "ghost"
                        onClicked: root.moveTo(modelData)
                    }
                }

                AppButton {
                    objectName: "displayFullscreenButton"
                    size: "sm"
                    variant: "ghost"
                    iconName: root.visibility === Window.FullScreen ? "minimize-2" : "maximize-2"
                    text: I18n.t(root.visibility === Window.FullScreen ? "kds.exitFullscreen" : "kds.fullscreen")
                    onClicked: root.toggleFullscreen()
                }

                AppButton {
                    objectName: "displayCloseButton"
                    size: "sm"
                    variant: "ghost"
                    iconName: "x"
                    text: I18n.t("common.close")
                    onClicked: root.closeRequested()
                }
            }
        }

        Timer {
            id: hideStaff

            interval: 3000
            onTriggered: staff.opacity = 0
        }
    }
}
