pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The orders board: the live orders as cards in a masonry, narrowed by status, and with the
// history permission the server's past orders, page by page and searched. The live filters only
// read Orders.active; the history filters show the pages this board loaded, never mixed with the
// live list or the queue. The screenshot tour drives it by name, so the functions stay untyped.
Rectangle {
    id: root

    property string filter: "Active"
    readonly property var filters: Access.can("orders.history")
                                   ? root.liveFilters.concat(root.historyFilters) : root.liveFilters
    readonly property bool historyFilter: root.historyFilters.indexOf(root.filter) >= 0
    property var history: []
    property bool loadingHistory: false
    property bool morePages: false
    // Why the last history page did not come, as the user reads it; empty after an answer.
    property string historyError: ""
    property string query: ""
    readonly property string searchQuery: root.searchText(root.query, Orders.aliases)
    property string busyId: ""
    // The live orders where they stand, as each live filter lists them.
    readonly property var lanes: ({ Active: activeRows, Pending: Orders.pendingLane, Preparing: preparingRows,
                                    Ready: readyRows })
    // What the cards show, as a list model (its `values` read as a list): the history pages on a
    // history filter; otherwise the live orders of the filter's lane.
    readonly property QtObject shown: root.historyFilter ? historyRows : liveRows
    // Offline before any list of live orders came (signed in without a connection): what is live
    // is not known, which the board says instead of counting the orders it holds as all of them.
    readonly property bool liveUnknown: !Orders.loaded && Session.offline
    readonly property bool loading: root.historyFilter ? root.loadingHistory : !Orders.loaded && !root.liveUnknown

    readonly property var liveFilters: ["Active", "Pending", "Preparing", "Ready"]
    readonly property var historyFilters: ["Completed", "Cancelled", "All"]
    // The latest history request; an answer to an earlier one is dropped unless it still fits.
    property int historySerial: 0

    function setFilter(f) {
        root.filter = f
        root.history = []
        root.morePages = false
        root.loadHistory(false)
    }

    function loadHistory(append) {
        const serial = ++root.historySerial
        if (!root.historyFilter) {
            root.loadingHistory = false
            return
        }
        const last = append && root.history.length > 0 ? root.history[root.history.length - 1] : null
        const before = last && last.createdAt ? String(last.createdAt) : ""
        const tag = { filter: root.filter, search: root.searchQuery, before: before }
        root.loadingHistory = true
        root.historyError = ""
        const done = result => root.historyAnswered(serial, tag, !!append, result)
        if (tag.search !== "") {
            const body = { q: tag.search }
            if (tag.filter !== "All")
                body.status = tag.filter
            if (before !== "")
                body.before = before
            Session.request("POST", "/api/orders/search", body, done)
        } else {
            Session.request("GET", "/api/orders?status=" + tag.filter
                            + (before !== "" ? "&before=" + encodeURIComponent(before) : ""), {}, done)
        }
    }

    function historyAnswered(serial, tag, append, result) {
        if (serial === root.historySerial)
            root.loadingHistory = false
        // The filter or the search changed, or the list no longer ends where this page starts.
        const last = root.history.length > 0 ? root.history[root.history.length - 1] : null
        if (tag.filter !== root.filter || tag.search !== root.searchQuery
                || (append && (!last || String(last.createdAt) !== tag.before)))
            return
        if (!result.ok) {
            root.historyError = I18n.error(result.error)
            Notify.error(root.historyError)
            return
        }
        const page = result.data
        root.morePages = page.length >= (tag.search !== "" ? 50 : 200)
        if (!append) {
            root.history = page
            return
        }
        const listed = {}
        for (const order of root.history)
            listed[order._id] = true
        root.history = root.history.concat(page.filter(order => !listed[order._id]))
    }

    function loadMore() {
        root.loadHistory(true)
    }

    function setQuery(text, now) {
        root.query = String(text ?? "").replace(/[#\s]/g, "")
        if (now) {
            searchPause.stop()
            root.setFilter(root.filter)
        } else {
            searchPause.restart()
        }
    }

    // An "L-" number printed while offline finds the order under the id the server gave it.
    function searchText(query, aliases) {
        const match = /^L-?([0-9A-F]{4})$/i.exec(query)
        if (match && aliases) {
            const wanted = "L-" + match[1].toUpperCase()
            for (const serverId of Object.keys(aliases)) {
                const entry = aliases[serverId]
                if (entry && I18n.orderNo(entry.local) === wanted)
                    return serverId.slice(-6)
            }
        }
        return query
    }

    function advance(order) {
        const from = order.status
        const to = Orders.nextStatus[from]
        if (!to)
            return
        root.busyId = order._id
        Orders.setStatus(order, to, () => {
            root.busyId = ""
            root.loadHistory()
        })
        Notify.undo(() => Orders.undoText(order, to), () => Orders.undoStep(order, from, to))
    }

    function cancel(order) {
        cancelDialog.ask(I18n.t("orders.cancel"), I18n.say("orders.cancelConfirm", [Orders.displayNo(order)]),
                         I18n.t("orders.cancel"), true, () => {
            root.busyId = order._id
            Notify.clearUndo()
            Orders.setStatus(order, "Cancelled", () => {
                root.busyId = ""
                root.loadHistory()
            })
        })
    }

    function confirmCall(order) {
        const number = Orders.displayNo(order)
        root.busyId = order._id
        Orders.confirm(order, result => {
            root.busyId = ""
            if (result.ok)
                Notify.info(I18n.say("orders.confirmedToast", [number]))
            else
                Notify.error(I18n.error(result.error))
        })
    }

    // A live filter counts the cards it shows: an order whose step waits for the store's answer
    // counts where its card stands until the answer.
    function count(f) {
        // Before the first list of live orders came, nothing is counted yet: no chip says 0.
        if (!Orders.loaded)
            return -1
        const lane = root.lanes[f]
        return lane ? lane.count : -1
    }

    function chipText(f) {
        return f === "Active" || f === "All" ? I18n.t("filter." + f) : I18n.status(f)
    }

    objectName: "ordersScreen"
    color: Theme.pageBg

    // An account that loses the history permission stops seeing the history it loaded.
    onFiltersChanged: {
        if (root.filters.indexOf(root.filter) < 0)
            root.setFilter("Active")
    }

    // The lane of the live filter on show, followed by key: another filter keeps the cards of the
    // orders it shows too.
    OrderLaneModel {
        id: liveRows

        source: root.lanes[root.historyFilter ? "Active" : root.filter]
    }

    // The lanes of the live filters, in the live list's order (newest first), each changed in place
    // for as long as the board shows. A card whose step takes it off its lane stays where it stood,
    // busy, until the store answers the step: refused, it shows the store's status there and no
    // card moved; made, it goes then. The "Pending" lane is the one the sidebar counts.
    OrderLaneModel {
        id: activeRows

        source: Orders.activeModel
        waiting: Orders.waitingSteps
    }

    OrderLaneModel {
        id: preparingRows

        source: Orders.activeModel
        statuses: ["Preparing"]
        waiting: Orders.waitingSteps
    }

    OrderLaneModel {
        id: readyRows

        source: Orders.activeModel
        statuses: ["Ready"]
        waiting: Orders.waitingSteps
    }

    KeyedListModel {
        id: historyRows

        values: root.history
    }

    Timer {
        id: searchPause

        interval: 400
        onTriggered: root.setFilter(root.filter)
    }

    Shortcut {
        // The find key of Windows, where the program runs.
        sequence: "Ctrl+F"
        enabled: root.visible && root.historyFilter && !Session.offline
        onActivated: {
            search.focusInput()
            search.input.selectAll()
        }
    }

    Shortcut {
        sequence: "Esc"
        enabled: search.input.activeFocus
        onActivated: search.text = ""
    }

    PageHeader {
        id: header

        objectName: "ordersHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.pagePadding
        anchors.rightMargin: Theme.pagePadding
        anchors.topMargin: Theme.pagePadding
        title: I18n.t("nav.orders")
        // A history list says how many of its orders are on screen, not how many are live.
        subtitle: root.historyFilter ? I18n.say("orders.shown", [root.history.length], root.history.length)
                  : root.liveUnknown ? I18n.t("common.needsConnection")
                  : root.loading ? I18n.t("common.loading")
                  : I18n.say("orders.subtitle", [root.count("Active")], root.count("Active"))

        Item {
            // 240 px, wider where the language's hint needs it (the French one).
            implicitWidth: Math.max(240, search.placeholderWidth)
            implicitHeight: search.implicitHeight
            visible: root.historyFilter

            Field {
                id: search

                objectName: "ordersSearch"
                anchors.fill: parent
                enabled: !Session.offline
                iconName: "search"
                placeholder: I18n.t("orders.searchHint")
                input.maximumLength: 40
                onTextChanged: root.setQuery(search.text, false)
                onAccepted: root.setQuery(search.text, true)
            }
            HoverHandler {
                id: searchHover
            }
            ToolTip.visible: searchHover.hovered && Session.offline
            ToolTip.text: I18n.t("common.needsConnection")
            ToolTip.delay: 400
        }
        IconButton {
            objectName: "ordersRefresh"
            iconName: "refresh-cw"
            tip: I18n.t("common.refresh")
            onClicked: {
                if (root.historyFilter)
                    root.loadHistory()
                else
                    Orders.refresh()
            }
        }
    }

    Flow {
        id: chips

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.leftMargin: Theme.pagePadding
        anchors.rightMargin: Theme.pagePadding
        anchors.topMargin: 18
        spacing: 4

        Repeater {
            model: root.filters

            delegate: Chip {
                required property string modelData

                objectName: "chip" + modelData
                text: root.chipText(modelData)
                count: root.count(modelData)
                active: root.filter === modelData
                onClicked: root.setFilter(modelData)
            }
        }
    }

    Item {
        id: body

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: chips.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.pagePadding
        anchors.rightMargin: Theme.pagePadding
        anchors.topMargin: 18

        // A history list that could not load says why, never "No orders"; a search without a
        // match says what to try and offers to clear it.
        Column {
            readonly property bool failed: !root.loading && (root.historyFilter ? root.historyError !== ""
                                                                                : root.liveUnknown)
            readonly property bool noMatch: !root.loading && !failed && root.historyFilter && root.query !== ""

            anchors.centerIn: parent
            visible: root.shown.count === 0
            spacing: 16

            EmptyState {
                objectName: "ordersEmpty"
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: root.loading ? "clock" : parent.failed ? (Session.offline ? "wifi-off" : "triangle-alert")
                                                 : parent.noMatch ? "search" : "inbox"
                title: root.loading ? I18n.t("common.loading")
                       : parent.failed ? (Session.offline ? I18n.t("common.needsConnection") : root.historyError)
                       : I18n.t(parent.noMatch ? "orders.noMatch" : "orders.empty")
                subtitle: parent.noMatch ? I18n.t("orders.noMatchHint") : ""
            }

            AppButton {
                objectName: "ordersClearSearch"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: parent.noMatch
                iconName: "x"
                text: I18n.t("orders.clearSearch")
                onClicked: {
                    search.text = ""
                    root.setQuery("", true)
                }
            }
        }

        // The floating bars at the window's foot (the undo bar, a message, the message over the
        // bar) cover their own band of the board and no more: the board keeps its height, every
        // card keeps its place, and the board gets room past its last card as high as the band,
        // so that what lies under the bars can be scrolled up above them. When they go, the cards
        // keep their places too, also where the board was scrolled to its end.
        Flickable {
            id: scroller

            // The band at the page's foot that the bars take, 8 px over them.
            readonly property real barBand: Notify.barsBand
            // The height of the cards and what follows them.
            readonly property real laidHeight: masonry.height + loadMore.height + (loadMore.visible ? Theme.pagePadding : 0)

            objectName: "ordersScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            // The view's height and its content's in whole pixels, and so its end: the view rounds a
            // place between two pixels when the content's height changes, so a board scrolled to a
            // fractional end would move by a part of a pixel as soon as a bar comes up over it. (The
            // heading and the chips above may leave a fraction of a pixel of the page's height.)
            height: Math.floor(parent.height)
            visible: root.shown.count > 0
            clip: true
            contentWidth: width
            contentHeight: Math.ceil(scroller.laidHeight + endHold.extra)
            boundsBehavior: Flickable.StopAtBounds
            // Drawn while the bars stand over the board with cards under them: they are seen to go
            // on.
            ScrollBar.vertical: ScrollBar {
                policy: scroller.barBand > 0 && scroller.contentHeight > scroller.height + 1 ? ScrollBar.AlwaysOn
                                                                                          : ScrollBar.AsNeeded
            }

            EndHold {
                id: endHold

                flickable: scroller
                content: scroller.laidHeight
            }

            // The cards of the shown orders in view and around it, each kept while its order stays
            // listed and near the view: a poll, a step or a new order changes, moves, adds or
            // removes only the cards whose orders did, so the others keep their hover, their busy
            // mark and the scroll position. The n-th order goes in column n % columns, under the
            // one before it in that column.
            MasonryLayout {
                id: masonry

                objectName: "ordersMasonry"
                width: scroller.width
                height: implicitHeight + Theme.pagePadding
                columns: Math.floor((scroller.width + masonry.spacing) / 330)
                spacing: 16
                mirrored: LayoutMirroring.enabled
                flickable: scroller
                model: root.shown

                delegate: OrderCard {
                    id: card

                    required property var item
                    required property int index

                    width: masonry.columnWidth
                    order: card.item
                    settling: card.SettleWatch.settling
                    busy: (root.busyId !== "" && root.busyId === card.item._id) || !!card.item.heldStep
                    canCancel: Access.can("orders.cancel")
                    canAdvance: Access.can("orders.update")
                    onAdvance: root.advance(card.item)
                    onCancel: root.cancel(card.item)
                    onConfirmCall: root.confirmCall(card.item)
                }
            }

            AppButton {
                id: loadMore

                objectName: "ordersLoadMore"
                anchors.horizontalCenter: parent.horizontalCenter
                y: masonry.height
                visible: root.historyFilter && root.morePages
                height: visible ? implicitHeight : 0
                enabled: !root.loadingHistory && !Session.offline
                iconName: "chevron-down"
                text: I18n.t("orders.loadMore")
                onClicked: root.loadMore()
            }
        }
    }

    ConfirmDialog {
        id: cancelDialog

        objectName: "ordersCancelDialog"
        cancelText: I18n.t("orders.keep")
    }
}
