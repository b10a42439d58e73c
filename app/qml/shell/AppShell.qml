import QtQuick
import QtQuick.Layouts
import Zanvo

// The screen of every signed-in account but a kitchen-only one: the sidebar and the pages the
// account may use. A page is created at its first visit and then kept, hidden, while its name
// stays in the page list. The kitchen display opens over the whole shell, the customer display
// in a window of its own; both exist only while open.
Rectangle {
    id: root

    readonly property bool isOwner: Access.owner
    readonly property var servicePages: Access.servicePages
    readonly property var managePages: Access.managePages
    readonly property var pages: root.servicePages.concat(root.managePages, ["settings"])
    // The kitchen display is an overlay, never a page.
    readonly property string firstPage: {
        const first = root.servicePages.concat(root.managePages).find(name => name !== "kitchen")
        return first !== undefined ? first : "settings"
    }
    // Both follow the first page until the first visit of a page; from then on only go() sets them.
    property string page: root.firstPage
    property var visited: [root.firstPage]
    property bool navigated: false

    // What the sidebar shows.
    readonly property bool compact: Prefs.sidebarCompact
    readonly property var icons: ({
        "orders": "receipt-text",
        "pos": "shopping-cart",
        "kitchen": "chef-hat",
        "reports": "chart-column",
        "stock": "package",
        "staff": "users",
        "menu": "utensils",
        "settings": "settings"
    })
    readonly property var store: Session.store
    readonly property var openState: {
        const state = root.store["openState"]
        return state && typeof state === "object" && !Array.isArray(state) ? state : {}
    }
    readonly property string openText: root.openTextOf(root.openState)
    // The longest lines the state may say in this language, open or closed by the hours, with a
    // time: the sidebar keeps their room whatever the state says now.
    readonly property var openTextsAtMost: {
        const time = "2026-01-01T22:30:00.000Z"
        return [root.openTextOf({ open: true, closesAt: time }),
                root.openTextOf({ open: false, reason: "schedule", nextOpen: time })]
    }
    // Where messages stand: over the kitchen display while it is open, else in the part of the page
    // on show that it gives to them, else over the whole page; never over the sidebar.
    readonly property Item toastArea: {
        if (kitchenLoader.item)
            return kitchenLoader.item.toastArea
        const slot = slots.count > 0 ? slots.itemAt(slots.model.indexOf(root.page)) : null
        const page = slot ? slot.item : null
        return page && page.toastArea ? page.toastArea : content
    }
    // Where messages stand while a dialog is open: at the window's foot under the dialog, across
    // the pages, never over the sidebar (over the kitchen display, across the whole shell).
    readonly property Item besideDialogsArea: kitchenLoader.item ? null : content
    // Where the undo bar stands: in the part of the page on show that keeps a place of its own for
    // the floating bars (an editor, above its pinned foot; the counter's menu, beside its ticket),
    // else null (the window's foot).
    readonly property Item barsArea: {
        if (kitchenLoader.item)
            return null
        const slot = slots.count > 0 ? slots.itemAt(slots.model.indexOf(root.page)) : null
        const page = slot ? slot.item : null
        return page && page.barsArea ? page.barsArea : null
    }
    // The wanted position of a queued open or close of the store, or null.
    readonly property var pendingOpen: Orders.pendingOpen === undefined ? null : Orders.pendingOpen

    // The line of an online-orders state: open until when, closed by the opening hours until when,
    // or closed.
    function openTextOf(state) {
        if (state.open === true) {
            const closes = I18n.time(state.closesAt)
            return I18n.line([I18n.t("header.open"), closes !== "" ? I18n.say("header.closesAt", [closes]) : ""])
        }
        if (state.reason === "schedule") {
            const opens = I18n.time(state.nextOpen)
            return I18n.line([I18n.t("header.closedSchedule"), opens !== "" ? I18n.say("header.opensAt", [opens]) : ""])
        }
        return I18n.t("header.closed")
    }

    // Untyped: the screenshot tour calls it by name with a variant argument.
    function go(name) {
        if (name === "display") {
            root.toggleDisplay()
            return
        }
        if (name === "kitchen") {
            kitchenLoader.active = true
            return
        }
        root.navigated = true
        root.page = name
        // Assigned also when the name is there: it stops following the first page.
        root.visited = root.visited.indexOf(name) < 0 ? root.visited.concat([name]) : root.visited.slice()
    }

    function toggleDisplay() {
        if (displayLoader.active) {
            displayLoader.active = false
            return
        }
        displayLoader.active = true
        if (displayLoader.item)
            displayLoader.item.requestActivate()
    }

    objectName: "appShell"
    color: Theme.pageBg

    // The account lost the page it is on: to the first page it still has. Until the first visit
    // the page follows the first page by itself.
    onPagesChanged: {
        if (root.navigated && root.pages.indexOf(root.page) < 0)
            root.go(root.firstPage)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            Layout.fillHeight: true
            shell: root
            displayOpen: displayLoader.active
        }

        // One slot per page name; a slot holds its page while the name is in the page list and
        // has been visited, and shows it while it is the current page.
        Item {
            id: content

            objectName: "pageStack"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Repeater {
                id: slots

                model: ["orders", "pos", "reports", "stock", "staff", "menu", "settings"]

                Loader {
                    id: slot

                    required property string modelData

                    objectName: "slot-" + slot.modelData
                    anchors.fill: parent
                    active: root.pages.indexOf(slot.modelData) >= 0 && root.visited.indexOf(slot.modelData) >= 0
                    visible: root.page === slot.modelData
                    sourceComponent: {
                        switch (slot.modelData) {
                        case "orders": return ordersPage
                        case "pos": return posPage
                        case "reports": return reportsPage
                        case "stock": return stockPage
                        case "staff": return staffPage
                        case "menu": return menuPage
                        default: return settingsPage
                        }
                    }
                }
            }
        }
    }

    Component {
        id: ordersPage

        OrdersScreen {}
    }

    Component {
        id: posPage

        PosScreen {
            visibleNow: root.page === "pos" && !kitchenLoader.active
        }
    }

    Component {
        id: reportsPage

        ReportsScreen {}
    }

    Component {
        id: stockPage

        StockScreen {}
    }

    Component {
        id: staffPage

        StaffScreen {}
    }

    Component {
        id: menuPage

        MenuScreen {}
    }

    Component {
        id: settingsPage

        SettingsScreen {}
    }

    // The kitchen display over the whole shell. While it is open every pointer event over the
    // shell goes to it, also where it shows no control.
    Loader {
        id: kitchenLoader

        objectName: "kitchenLoader"
        anchors.fill: parent
        z: 100
        active: false
        sourceComponent: KitchenScreen {
            standalone: false
            onBack: kitchenLoader.active = false
        }

        MouseArea {
            anchors.fill: parent
            enabled: kitchenLoader.active
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }

    // The customer display, a window of its own; it asks to be closed and its host destroys it.
    Loader {
        id: displayLoader

        objectName: "displayLoader"
        active: false
        sourceComponent: CustomerDisplay {
            onCloseRequested: displayLoader.active = false
        }
    }
}
