import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The shell's column at the start edge: the store, whether it takes online orders (and the
// switch that opens or closes it), the account's pages, the customer display, two web links, the
// state of the offline queue, the fold button, the settings page and the signed-in user.
Rectangle {
    id: root

    required property Item shell
    // The customer display window is open.
    property bool displayOpen: false

    readonly property bool compact: root.shell.compact
    // A window too low for every page's entry even with the entries closer (the tight layout
    // below): the fold button and the way out take their places beside the settings entry and the
    // store's open state its line under the store's name, so that the pages stay in view whole
    // also offline, with changes waiting and refused, in every language. Taken from the window's
    // height and the account's pages, after the layout that gave the sidebar its height, never
    // while it runs: it shows and hides rows of that layout.
    property bool low: false
    // A window higher than that, but too low for every page's entry at the usual sizes once the
    // queue's state at the foot is at its largest (offline, changes waiting and refused, each on
    // two lines): the entries and captions stand closer and the fold button beside the settings
    // entry; the user's row stays. Taken from the window's height and the account's pages, never
    // from the queue's present state, so that no entry moves when that state comes or goes.
    property bool tight: false
    // The entries and captions closer together.
    readonly property bool closeEntries: root.low || root.tight
    // The open state in the header: unfolded in a low window. Its room stays there, and the card's
    // room under the header otherwise, whether or not the store map says the state: a read
    // without it moves no entry.
    readonly property bool stateInHeader: root.low && !root.compact
    // The fold button beside the settings entry: unfolded in a low or tight window.
    readonly property bool foldInRow: root.closeEntries && !root.compact
    // The way out beside the settings entry too, in place of the user's row: unfolded in a low window.
    readonly property bool footInRow: root.low && !root.compact
    readonly property var store: root.shell.store
    readonly property var openState: root.shell.openState
    readonly property bool showsOpenState: root.openState.open !== undefined
    readonly property bool isOpenNow: root.openState.open === true
    readonly property bool canOpen: Access.can("store.open")
    // The switch shows a queued open or close while one waits, else the store's own flag.
    readonly property bool switchOn: root.shell.pendingOpen !== null ? root.shell.pendingOpen === true
                                                                      : root.store["isOpen"] === true
    readonly property string publicUrl: root.textOf(root.store["publicUrl"])
    readonly property string roleText: I18n.rowOf(I18n.strings, "role." + Session.role) ? I18n.role(Session.role)
                                                                                         : Session.role
    readonly property string displayName: Session.name !== "" ? Session.name
                                         : root.textOf(root.store["ownerName"]) !== "" ? root.textOf(root.store["ownerName"])
                                         : root.roleText

    // The height the usual layout takes, unfolded, with every entry in view (the pages' and the
    // links') and the queue's state at its largest, and the height the tight layout takes (entries and captions closer,
    // the fold button beside the settings entry, the user's row kept). Counted from the rows' own
    // sizes at each closeness, none of which depends on the closeness they decide.
    readonly property real usualNeed: root.need(false)
    readonly property real tightNeed: root.need(true)

    function need(close) {
        const gap = column.spacing
        // Every entry the list shows: the pages, the customer display and the links, under the
        // captions of their groups (the links' caption shows with or without a link under it).
        const pages = root.shell.servicePages.length + (Access.seesOrders ? 1 : 0) + root.shell.managePages.length
                      + (root.publicUrl !== "" ? 1 : 0) + (root.shell.isOwner ? 1 : 0)
        const captions = root.shell.managePages.length > 0 ? 3 : 2
        const entry = close ? settingsEntry.lowHeight : settingsEntry.usualHeight
        const captionTop = close ? serviceCaption.lowTop : serviceCaption.usualTop
        const list = captions * (captionTop + serviceCaption.bottomPadding + Math.ceil(captionMetrics.height))
                     + pages * entry + (captions + pages - 1) * entryColumn.spacing
        const queue = syncStatus.largestHeight + syncStatus.Layout.bottomMargin
        const state = 10 + openRoom.Layout.preferredHeight + gap
        // The fold entry over the settings entry, or beside it.
        const foot = close ? settingsEntry.usualHeight + gap : 2 * (settingsEntry.usualHeight + gap)
        // The header as these layouts show it: the store's name over its code, beside the logo.
        const head = Math.max(34, storeName.implicitHeight + (storeCode.text !== "" ? storeCode.implicitHeight : 0))
        return column.anchors.margins * 2 + head + 8 + gap + state + list + gap + queue + gap
               + foot + 13 + gap + userRow.implicitHeight
    }

    function takeLow() {
        root.low = root.height > 0 && !root.compact && root.height < root.tightNeed
        root.tight = !root.low && !root.compact && root.height > 0 && root.height < root.usualNeed
    }

    function textOf(value) {
        return typeof value === "string" ? value : ""
    }

    // Only a web address leaves for the browser; any other scheme could start a program.
    function openWebsite() {
        if (/^https?:\/\//i.test(root.publicUrl))
            Qt.openUrlExternally(root.publicUrl)
    }

    objectName: "sidebar"
    onHeightChanged: Qt.callLater(root.takeLow)
    onUsualNeedChanged: Qt.callLater(root.takeLow)
    onTightNeedChanged: Qt.callLater(root.takeLow)
    onCompactChanged: Qt.callLater(root.takeLow)
    Component.onCompleted: root.takeLow()
    implicitWidth: root.compact ? 64 : 240
    color: Theme.sidebarBg
    clip: true

    Behavior on implicitWidth {
        NumberAnimation { duration: 140; easing.type: Easing.OutCubic }
    }

    component Line: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.border
    }

    // The open switch: its position follows the rule above again after every flip of the user.
    component OpenSwitch: Toggle {
        id: openSwitch

        objectName: "openSwitch"
        visible: root.canOpen
        checked: root.switchOn
        onToggled: {
            const wanted = openSwitch.checked
            openSwitch.checked = Qt.binding(() => root.switchOn)
            Orders.setStoreOpen(wanted)
        }
    }

    // The state's line, as high as the longest line the state may say at its width and size, so
    // that the store opening or closing moves nothing under it.
    component StateText: Label {
        id: stateText

        readonly property real roomHeight: Math.max(stateText.implicitHeight, openProbe.implicitHeight,
                                                    closedProbe.implicitHeight)

        text: root.shell.openText
        wrapMode: Text.Wrap

        Label {
            id: openProbe

            visible: false
            width: stateText.width
            text: root.shell.openTextsAtMost[0]
            font: stateText.font
            fontSizeMode: stateText.fontSizeMode
            minimumPixelSize: stateText.minimumPixelSize
            wrapMode: stateText.wrapMode
        }

        Label {
            id: closedProbe

            visible: false
            width: stateText.width
            text: root.shell.openTextsAtMost[1]
            font: stateText.font
            fontSizeMode: stateText.fontSizeMode
            minimumPixelSize: stateText.minimumPixelSize
            wrapMode: stateText.wrapMode
        }
    }

    component Dot: Rectangle {
        property int size: 8

        implicitWidth: size
        implicitHeight: size
        radius: size / 2
        color: root.isOpenNow ? Theme.open : Theme.closed
    }

    // Toward the content.
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.border
    }

    // The captions' text, which the height of the usual layout is counted in.
    FontMetrics {
        id: captionMetrics

        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontXs
        font.weight: Font.DemiBold
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 2

        // Store header.
        RowLayout {
            id: header

            Layout.fillWidth: true
            Layout.margins: 4
            spacing: 10

            Item {
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34

                LogoMark {
                    objectName: "logoMark"
                    size: 34
                    visible: logo.status !== Image.Ready
                }

                Image {
                    id: logo

                    objectName: "storeLogo"
                    anchors.fill: parent
                    visible: logo.status === Image.Ready
                    source: Session.absoluteUrl(root.textOf(root.store["logoUrl"]))
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 68
                    sourceSize.height: 68
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !root.compact
                spacing: 0

                Label {
                    id: storeName

                    objectName: "storeName"
                    Layout.fillWidth: true
                    // The store map not read yet (just signed in): no name rather than the stand-in.
                    text: root.textOf(root.store["name"]) !== "" ? root.store["name"]
                          : Object.keys(root.store).length === 0 ? "" : "Zanvo"
                    color: Theme.text
                    font.pixelSize: Theme.fontMd
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                Label {
                    id: storeCode

                    objectName: "storeCode"
                    Layout.fillWidth: true
                    visible: text !== "" && !root.stateInHeader
                    text: root.textOf(root.store["slug"])
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontXs
                    elide: Text.ElideRight
                }

                // The open state, wrapped rather than cut: the closing time is the point of it. Its
                // room stays while the store map does not say it.
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: headerOpenText.roomHeight
                    visible: root.stateInHeader

                    RowLayout {
                        objectName: "headerOpenState"
                        anchors.fill: parent
                        visible: root.showsOpenState
                        spacing: 6

                        Dot {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 4
                            size: 7
                        }

                        StateText {
                            id: headerOpenText

                            objectName: "headerOpenText"
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontXs
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            // Its room kept while the state is unknown, as the state's.
            Item {
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: headerSwitch.implicitWidth
                Layout.preferredHeight: headerSwitch.implicitHeight
                visible: root.stateInHeader && root.canOpen

                OpenSwitch {
                    id: headerSwitch

                    visible: root.showsOpenState && root.canOpen
                }
            }
        }

        // Online orders, unfolded: a card with the state and the switch, in a room that stays
        // while the store map does not say the state. Plain anchors inside: the wrapped state
        // text inside nested layouts made their polish loop.
        Item {
            id: openRoom

            Layout.fillWidth: true
            Layout.topMargin: 10
            // Its texts' heights at their longest: the state text may wrap on to a second line.
            Layout.preferredHeight: Math.max(root.canOpen ? cardSwitch.implicitHeight : 0, cardDot.height,
                                             onlineCaption.implicitHeight + openStateText.roomHeight) + 16
            visible: !root.compact && !root.stateInHeader

            Rectangle {
                id: openCard

                objectName: "openStateCard"
                anchors.fill: parent
                visible: root.showsOpenState
                radius: Theme.radiusButton
                color: Theme.cardBg
                border.width: 1
                border.color: Theme.border

                Dot {
                    id: cardDot

                    objectName: "openDot"
                    anchors.left: openCard.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: openCard.verticalCenter
                }

                Column {
                    id: cardTexts

                    anchors.left: cardDot.right
                    anchors.leftMargin: 8
                    anchors.right: cardSwitch.visible ? cardSwitch.left : openCard.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: openCard.verticalCenter
                    spacing: 0

                    Label {
                        id: onlineCaption

                        width: cardTexts.width
                        text: I18n.t("header.onlineOrders")
                        color: Theme.mutedText
                        font.pixelSize: 11
                        elide: Text.ElideRight
                    }

                    StateText {
                        id: openStateText

                        objectName: "openText"
                        width: cardTexts.width
                        height: openStateText.roomHeight
                        color: Theme.text
                        font.pixelSize: Theme.fontSm
                        font.weight: Font.DemiBold
                        // A size smaller where the language's state does not fit beside the switch at
                        // the usual one, so that the card keeps to one line and the pages under it
                        // their room; wrapped, not cut, where even that is too long: the closing time is
                        // the point of the line.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 11
                    }
                }

                OpenSwitch {
                    id: cardSwitch

                    anchors.right: openCard.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: openCard.verticalCenter
                }
            }
        }

        // Online orders, folded: the switch, or the dot for an account that may not use it, in a
        // room that stays while the store map does not say the state.
        Item {
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.preferredHeight: 30
            visible: root.compact

            Item {
                id: strip

                objectName: "openStateStrip"
                anchors.fill: parent
                readonly property string tip: I18n.t("header.onlineOrders") + " · " + root.shell.openText

                visible: root.showsOpenState
                ToolTip.visible: stripHover.hovered
                ToolTip.delay: 0
                ToolTip.text: strip.tip

                HoverHandler {
                    id: stripHover
                }

                OpenSwitch {
                    anchors.centerIn: parent
                }

                Dot {
                    objectName: "openDotFolded"
                    anchors.centerIn: parent
                    size: 10
                    visible: !root.canOpen
                }
            }
        }

        // The entries scroll when the window is too low to show them all; what follows sits at the
        // bottom. At rest the list shows whole rows only: it starts at the top of a row and ends
        // at the foot of the last row that fits, the room left under it stays empty, so no row
        // lies half under the header or the sync status.
        Item {
            id: entriesArea

            Layout.fillWidth: true
            Layout.fillHeight: true
            // A new size of the window shows the entry of the page on show again.
            onHeightChanged: {
                entries.userScrolled = false
                Qt.callLater(entries.revealCurrent)
            }

            Flickable {
                id: entries

                objectName: "sidebarEntries"
                width: entriesArea.width
                // Never past its room, also in the frames between a new size of the window and the
                // list's next rest, which sets the whole rows' height.
                height: Math.min(entriesArea.height, entries.shownHeight)
                contentWidth: entries.width
                contentHeight: entryColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                // The user scrolled the entries since the page or the window's size last changed: a
                // change of the entries then leaves them where the user put them.
                property bool userScrolled: false
                // The height of the whole rows on show, set each time the list comes to rest.
                property real shownHeight: entriesArea.height

                // Where a move of the user started: the list comes to rest on, never against, its way.
                property real moveFrom: 0

                onMovementStarted: {
                    entries.userScrolled = true
                    entries.moveFrom = entries.contentY
                }
                onMovementEnded: entries.settle(entries.contentY, entries.contentY < entries.moveFrom ? -1 : 1)
                onContentHeightChanged: {
                    if (entries.userScrolled)
                        Qt.callLater(entries.settleHere)
                    else
                        Qt.callLater(entries.revealCurrent)
                }
                // Always drawn while entries are out of sight, so that the list visibly scrolls.
                ScrollBar.vertical: ScrollBar {
                    objectName: "sidebarScrollBar"
                    policy: entries.contentHeight > entriesArea.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                // The rows of the list (captions, entries, lines), top to bottom, as [top, bottom,
                // is a caption].
                function rows() {
                    const found = []
                    for (let i = 0; i < entryColumn.children.length; ++i) {
                        const child = entryColumn.children[i]
                        if (child.visible && child.height > 0)
                            found.push([child.y, child.y + child.height, child.caption === true])
                    }
                    return found.sort((a, b) => a[0] - b[0])
                }

                function settleHere() {
                    entries.settle(entries.contentY, 0)
                }

                // Brings the list to rest near `wanted`: at the top of a row (`way` 1: the first at or
                // under `wanted`, -1: the last at or above it, 0: the nearest), never further than
                // needed to show the last row, and as high as the whole rows from there that fit.
                function settle(wanted, way) {
                    const room = entriesArea.height
                    const laid = entries.contentHeight
                    if (laid <= room + 0.5) {
                        entries.shownHeight = room
                        entries.contentY = 0
                        return
                    }
                    const rows = entries.rows()
                    // The tops a rest may start at: none past the first from which the rest fits.
                    const tops = []
                    for (const row of rows) {
                        tops.push(row[0])
                        if (laid - row[0] <= room + 0.5)
                            break
                    }
                    let top = tops.length > 0 ? tops[tops.length - 1] : 0
                    if (way > 0) {
                        const under = tops.find(t => t >= wanted - 0.5)
                        if (under !== undefined)
                            top = under
                    } else if (way < 0) {
                        top = tops.length > 0 ? tops[0] : 0
                        for (const t of tops) {
                            if (t <= wanted + 0.5)
                                top = t
                        }
                    } else {
                        for (const t of tops) {
                            if (Math.abs(t - wanted) < Math.abs(top - wanted))
                                top = t
                        }
                    }
                    // The rows that fit from there; a caption whose entries do not fit under it
                    // waits with them below.
                    const fitting = rows.filter(row => row[0] >= top - 0.5 && row[1] - top <= room + 0.5)
                    while (fitting.length > 1 && fitting[fitting.length - 1][2]
                           && rows.indexOf(fitting[fitting.length - 1]) < rows.length - 1)
                        fitting.pop()
                    const bottom = fitting.length > 0 ? fitting[fitting.length - 1][1] : top
                    entries.shownHeight = Math.max(0, bottom - top)
                    entries.contentY = top
                }

                // The entry of the page on show stays in view: the list rests at its top, or scrolled
                // as little as needed from there, when the page changes and when the room for the
                // entries changes.
                function revealCurrent() {
                    if (entries.userScrolled) {
                        entries.settleHere()
                        return
                    }
                    const name = "nav-" + root.shell.page
                    let entry = null
                    for (let i = 0; i < entryColumn.children.length && !entry; ++i) {
                        const child = entryColumn.children[i]
                        if (child.objectName === name && child.visible)
                            entry = child
                    }
                    // From the top whatever the list showed before, so that the entries stand where
                    // they stood beside any page whose entry shows from there, at every size the
                    // window passed through on its way to this one.
                    let y = 0
                    if (entry && entry.y + entry.height > entriesArea.height)
                        y = entry.y + entry.height - entriesArea.height
                    entries.settle(y, 1)
                }

                Connections {
                    target: root.shell

                    function onPageChanged() {
                        entries.userScrolled = false
                        Qt.callLater(entries.revealCurrent)
                    }
                }

                ColumnLayout {
                    id: entryColumn

                    width: entries.width
                    spacing: 2

                    GroupLabel {
                        id: serviceCaption

                        Layout.fillWidth: true
                        low: root.closeEntries
                        visible: !root.compact
                        text: I18n.t("nav.service")
                    }

                    Item {
                        Layout.preferredHeight: 12
                        visible: root.compact
                    }

                    // An entry for every page there is, made once and shown while the account
                    // may open its page: a layout lays its children out again at a change of
                    // width from the list it made when it last arranged them, so an entry taken
                    // away inside it at a change of permissions could be laid out after it is gone.
                    Repeater {
                        model: Access.serviceOrder

                        NavItem {
                            required property string modelData

                            objectName: "nav-" + modelData
                            Layout.fillWidth: true
                            visible: root.shell.servicePages.indexOf(modelData) >= 0
                            text: I18n.t("nav." + modelData)
                            iconName: root.shell.icons[modelData]
                            compact: root.compact
                            low: root.closeEntries
                            current: root.shell.page === modelData
                            badge: modelData === "orders" ? Orders.pendingLane.count : 0
                            onClicked: root.shell.go(modelData)
                        }
                    }

                    NavItem {
                        objectName: "nav-display"
                        Layout.fillWidth: true
                        visible: Access.seesOrders
                        text: I18n.t("nav.display")
                        iconName: "monitor"
                        compact: root.compact
                        low: root.closeEntries
                        current: root.displayOpen
                        onClicked: root.shell.go("display")
                    }

                    GroupLabel {
                        Layout.fillWidth: true
                        low: root.closeEntries
                        visible: !root.compact && root.shell.managePages.length > 0
                        text: I18n.t("nav.manage")
                    }

                    Line {
                        Layout.topMargin: 8
                        Layout.bottomMargin: 6
                        visible: root.compact && root.shell.managePages.length > 0
                    }

                    Repeater {
                        model: Access.manageOrder

                        NavItem {
                            required property string modelData

                            objectName: "nav-" + modelData
                            Layout.fillWidth: true
                            visible: root.shell.managePages.indexOf(modelData) >= 0
                            text: I18n.t("nav." + modelData)
                            iconName: root.shell.icons[modelData]
                            compact: root.compact
                            low: root.closeEntries
                            current: root.shell.page === modelData
                            onClicked: root.shell.go(modelData)
                        }
                    }

                    GroupLabel {
                        objectName: "linksCaption"
                        Layout.fillWidth: true
                        low: root.closeEntries
                        visible: !root.compact
                        text: I18n.t("nav.links")
                    }

                    Line {
                        objectName: "linksLine"
                        Layout.topMargin: 8
                        Layout.bottomMargin: 6
                        visible: root.compact
                    }

                    NavItem {
                        objectName: "nav-website"
                        Layout.fillWidth: true
                        visible: root.publicUrl !== ""
                        text: I18n.t("header.website")
                        iconName: "globe"
                        external: true
                        compact: root.compact
                        low: root.closeEntries
                        onClicked: root.openWebsite()
                    }

                    NavItem {
                        objectName: "nav-dashboard"
                        Layout.fillWidth: true
                        visible: root.shell.isOwner
                        text: I18n.t("header.dashboard")
                        iconName: "layout-dashboard"
                        external: true
                        compact: root.compact
                        low: root.closeEntries
                        onClicked: Qt.openUrlExternally(Session.baseUrl + "/dashboard.html")
                    }
                }
            }
        }

        SyncStatus {
            id: syncStatus

            objectName: "syncStatus"
            Layout.fillWidth: true
            boxWidth: column.width
            terse: root.low
            Layout.bottomMargin: 6
            compact: root.compact
            // The hint takes its lines only where every entry still fits above it. Taken once the
            // hint's own lines have been given or taken back: the room it is measured against
            // changes with them.
            readonly property bool hintFits: entries.contentHeight + syncStatus.hintSpace
                                             <= entriesArea.height + (syncStatus.hintOnShow ? syncStatus.hintSpace : 0)

            function takeHintFit() {
                syncStatus.hintShown = syncStatus.hintFits
            }

            onHintFitsChanged: Qt.callLater(syncStatus.takeHintFit)
            Component.onCompleted: syncStatus.takeHintFit()
        }

        // The fold button over the settings entry, or in a low or tight window beside it, in a low
        // one with the way out after it (the user's name in its tooltip), both with their text as a
        // tooltip.
        NavItem {
            objectName: "nav-fold"
            Layout.fillWidth: true
            visible: !root.foldInRow
            text: I18n.t(root.compact ? "nav.expand" : "nav.collapse")
            iconName: root.compact !== I18n.rtl ? "panel-left-open" : "panel-left-close"
            compact: root.compact
            low: root.low
            onClicked: Prefs.sidebarCompact = !Prefs.sidebarCompact
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 2

            NavItem {
                objectName: "nav-fold"
                Layout.preferredWidth: 34
                visible: root.foldInRow
                text: I18n.t(root.compact ? "nav.expand" : "nav.collapse")
                iconName: root.compact !== I18n.rtl ? "panel-left-open" : "panel-left-close"
                compact: true
                low: root.low
                onClicked: Prefs.sidebarCompact = !Prefs.sidebarCompact
            }

            NavItem {
                id: settingsEntry

                objectName: "nav-settings"
                Layout.fillWidth: true
                text: I18n.t("nav.settings")
                iconName: root.shell.icons["settings"]
                compact: root.compact
                low: root.low
                current: root.shell.page === "settings"
                onClicked: root.shell.go("settings")
            }

            IconButton {
                objectName: "logoutButtonBeside"
                Layout.alignment: Qt.AlignVCenter
                visible: root.footInRow
                size: "sm"
                iconName: "log-out"
                tip: root.displayName + " · " + I18n.t("common.logout")
                onClicked: Notify.requestLogout()
            }
        }

        Line {
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            visible: !root.footInRow
        }

        // The signed-in user and the way out.
        RowLayout {
            id: userRow

            Layout.fillWidth: true
            visible: !root.footInRow
            spacing: 10

            Rectangle {
                objectName: "avatar"
                Layout.leftMargin: 4
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                visible: !root.compact
                radius: 15
                color: Theme.accentSoft

                Label {
                    objectName: "avatarLetter"
                    anchors.centerIn: parent
                    text: root.displayName !== "" ? Array.from(root.displayName)[0].toUpperCase() : ""
                    color: Theme.accentText
                    font.pixelSize: Theme.fontSm
                    font.bold: true
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !root.compact
                spacing: 0

                Label {
                    objectName: "userName"
                    Layout.fillWidth: true
                    text: root.displayName
                    color: Theme.text
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                Label {
                    objectName: "userRole"
                    Layout.fillWidth: true
                    text: root.roleText
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontXs
                    elide: Text.ElideRight
                }
            }

            IconButton {
                objectName: "logoutButton"
                Layout.fillWidth: root.compact
                Layout.alignment: Qt.AlignVCenter
                size: "sm"
                iconName: "log-out"
                tip: root.compact ? root.displayName + " · " + I18n.t("common.logout") : I18n.t("common.logout")
                onClicked: Notify.requestLogout()
            }
        }
    }
}
