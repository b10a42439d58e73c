import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The menu page: the store's dishes and packs grouped by category, searched by name, each with its
// available / sold-out switch (queued, so it works offline too). The owner also gets a pencil per dish
// and an add button, which show the dish editor in place of the list, and a link to the web dashboard
// where packs are made.
Item {
    id: root

    objectName: "menuScreen"

    property var menu: []
    property bool loading: false
    property string query: ""
    property var editing: null

    // Every load gets a number; only the newest one's answer counts.
    property int loadSerial: 0

    readonly property var categories: {
        const found = []
        for (const d of root.menu) {
            if (root.isPack(d))
                continue
            const c = d.category
            if (typeof c === "string" && c !== "" && found.indexOf(c) < 0)
                found.push(c)
        }
        return found
    }

    readonly property var groups: {
        const q = root.query.trim().toLowerCase()
        const list = []
        for (const d of root.menu) {
            if (q !== "" && String(d.name || "").toLowerCase().indexOf(q) < 0)
                continue
            let group = null
            for (const g of list) {
                if (g.category === d.category) {
                    group = g
                    break
                }
            }
            if (group === null) {
                group = { category: d.category, items: [] }
                list.push(group)
            }
            group.items.push(d)
        }
        return list
    }

    readonly property int soldOutCount: {
        let n = 0
        for (const d of root.menu) {
            if (!Orders.available(d))
                n++
        }
        return n
    }

    readonly property string subtitle: {
        const text = I18n.t(Access.owner ? "menu.subtitle" : "menu.subtitleStaff")
        if (root.soldOutCount <= 0)
            return text
        return I18n.line([text, I18n.say("menu.soldOutCount", [root.soldOutCount], root.soldOutCount)],
                         I18n.glued("  ·  "))
    }

    function isPack(d) {
        return !!d && Array.isArray(d.packItems) && d.packItems.length > 0
    }

    function load() {
        const serial = ++root.loadSerial
        root.loading = true
        Session.request("GET", "/api/store/menu", null, function (r) {
            if (serial !== root.loadSerial)
                return
            root.loading = false
            if (r.ok)
                root.menu = r.data
            else
                Notify.error(I18n.error(r.error))
        })
    }

    function edit(dish) {
        root.editing = dish || {}
        editor.open(root.editing)
        root.contentY = 0
    }

    function toggle(item) {
        Orders.toggleDish(item)
    }

    function openDashboard() {
        Qt.openUrlExternally(Session.baseUrl + "/dashboard.html")
    }

    // The page scrolls as a whole: the floating bars at the window's foot cover their own band of
    // it and no more; it keeps its height and its place as they come and go, draws its bar, and
    // gets room past its end as high as the band, so that what lies under them can be scrolled up
    // above them. The dish editor keeps its Cancel / Save row pinned to its foot, in view however
    // far it is scrolled, and has the bars stand above that row.
    readonly property bool editorOpen: root.editing !== null
    // Where the floating bars stand while the editor shows: above its pinned foot.
    readonly property Item barsArea: root.editorOpen ? editorBars : null
    readonly property Item toastArea: root.barsArea
    property alias contentY: scroll.contentY
    readonly property alias contentHeight: scroll.contentHeight

    Component.onCompleted: root.load()

    Rectangle {
        z: -1
        anchors.fill: parent
        color: Theme.pageBg
    }

    Flickable {
        id: scroll

        objectName: "menuScroll"
        anchors.fill: parent
        anchors.bottomMargin: editorFoot.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: column.height + endHold.extra
        ScrollBar.vertical: ScrollBar {
            // Drawn while the bars or the editor's foot stand over the page's foot with more under it.
            policy: (Notify.barsBand > 0 || root.editorOpen) && scroll.contentHeight > scroll.height + 1
                    ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
    }

    EndHold {
        id: endHold

        flickable: scroll
        content: column.height
    }

    // The dish editor's foot, pinned under its fields: the line of a refused save and the Cancel /
    // Save row, always in view.
    Item {
        id: editorFoot

        objectName: "dishEditorFoot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.editorOpen
        height: root.editorOpen ? footSlot.height + 12 + 14 : 0

        Item {
            id: footSlot

            x: Theme.pagePadding
            y: 12
            width: parent.width - 2 * Theme.pagePadding
            height: childrenRect.height
        }
    }

    // The room of the floating bars while the editor shows: above its foot.
    Item {
        id: editorBars

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: editorFoot.top
    }

    Connections {
        target: Orders

        function onDishSettled(dish) {
            root.menu = Orders.withDish(root.menu, dish)
        }
    }

    Column {
        id: column

        parent: scroll.contentItem

        x: Theme.pagePadding
        width: root.width - 2 * Theme.pagePadding
        spacing: 18

        Item {
            width: 1
            height: Theme.pagePadding - column.spacing
        }

        DishEditor {
            id: editor

            objectName: "dishEditor"
            width: column.width
            visible: root.editing !== null
            categories: root.categories
            foot: footSlot
            onClosed: root.editing = null
            onSaved: root.editing = null
            onMenuChanged: root.load()
        }

        PageHeader {
            width: column.width
            visible: root.editing === null
            title: I18n.t("nav.menu")
            subtitle: root.subtitle

            Field {
                objectName: "menuSearch"
                Layout.preferredWidth: 240
                Layout.minimumWidth: 180
                iconName: "search"
                placeholder: I18n.t("common.search")
                onTextChanged: root.query = text
            }

            IconButton {
                iconName: "refresh-cw"
                tip: I18n.t("common.refresh")
                onClicked: root.load()
            }

            AppButton {
                objectName: "menuDashboardButton"
                visible: Access.owner
                iconName: "external-link"
                text: I18n.t("menu.packsOnWeb")
                onClicked: root.openDashboard()
            }

            AppButton {
                objectName: "menuAddButton"
                visible: Access.owner
                enabled: !Session.offline
                variant: "primary"
                iconName: "plus"
                text: I18n.t("dish.add")
                onClicked: root.edit({})
            }
        }

        Item {
            width: column.width
            height: empty.height + 30
            visible: root.editing === null && root.groups.length === 0

            EmptyState {
                id: empty

                y: 30
                width: parent.width
                iconName: root.loading ? "clock" : "utensils"
                title: I18n.t(root.loading ? "common.loading" : "menu.empty")
            }
        }

        Repeater {
            model: root.editing === null ? root.groups : []

            Column {
                id: block

                required property var modelData

                width: column.width
                spacing: 8

                Row {
                    width: block.width
                    spacing: 8

                    SectionTitle {
                        text: block.modelData.category || ""
                    }

                    Label {
                        anchors.baseline: parent.children[0].baseline
                        text: String(block.modelData.items.length)
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSm
                    }
                }

                Card {
                    width: block.width
                    height: rows.height

                    Column {
                        id: rows

                        width: parent.width

                        Repeater {
                            model: block.modelData.items

                            MenuRow {
                                required property var modelData
                                required property int index

                                width: rows.width
                                page: root
                                item: modelData
                                first: index === 0
                            }
                        }
                    }
                }
            }
        }

        Item {
            width: 1
            height: Theme.pagePadding - column.spacing
        }
    }

    component MenuRow: Item {
        id: row

        // The page, which the row asks what a record is and tells what the user did.
        property var page: null
        property var item: ({})
        property bool first: false
        readonly property bool isPack: !!row.page && row.page.isPack(row.item)
        readonly property bool available: Orders.available(row.item)

        objectName: "menuRow-" + (row.item._id || "")
        height: 64

        Rectangle {
            visible: !row.first
            width: parent.width
            height: 1
            color: Theme.border
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 12
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: Theme.radiusButton
                color: Theme.subtleBg
                clip: true

                Image {
                    id: rowPhoto

                    objectName: "menuRowPhoto"
                    anchors.fill: parent
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 80
                    sourceSize.height: 80
                    source: Session.absoluteUrl(row.item.imageUrl || "")
                    visible: status === Image.Ready
                }

                // Also while the photo loads and when its address gives no picture.
                Icon {
                    objectName: "menuRowPlaceholder"
                    anchors.centerIn: parent
                    visible: !rowPhoto.visible
                    name: row.isPack ? "package" : "utensils"
                    color: Theme.mutedText
                    size: 18
                }
            }

            Column {
                Layout.fillWidth: true
                spacing: 1

                Row {
                    width: parent.width
                    spacing: 6

                    Label {
                        objectName: "rowName"
                        width: Math.min(implicitWidth, parent.width - (packPill.visible ? packPill.width + 6 : 0))
                        text: row.item.name || ""
                        font.pixelSize: Theme.fontBase
                        font.weight: Font.DemiBold
                        color: row.available ? Theme.text : Theme.mutedText
                        elide: Text.ElideRight
                    }

                    Rectangle {
                        id: packPill

                        objectName: "packPill"
                        visible: row.isPack
                        anchors.verticalCenter: parent.verticalCenter
                        width: packText.implicitWidth + 12
                        height: 18
                        radius: 9
                        color: Theme.subtleBg

                        Label {
                            id: packText

                            anchors.centerIn: parent
                            text: I18n.t("menu.pack")
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: Theme.textSecondary
                        }
                    }
                }

                Label {
                    width: parent.width
                    text: I18n.money(row.item.price)
                    font.pixelSize: Theme.fontSm
                    color: Theme.mutedText
                    elide: Text.ElideRight
                }
            }

            Rectangle {
                objectName: "soldOutPill"
                visible: !row.available
                Layout.preferredWidth: soldText.implicitWidth + 16
                Layout.preferredHeight: 22
                radius: 11
                color: Theme.dangerBg

                Label {
                    id: soldText

                    anchors.centerIn: parent
                    text: I18n.t("menu.soldOut")
                    font.pixelSize: Theme.fontXs
                    font.weight: Font.DemiBold
                    color: Theme.dangerText
                }
            }

            IconButton {
                objectName: "editButton"
                visible: Access.owner && !row.isPack
                enabled: !Session.offline
                iconName: "pencil"
                tip: I18n.t("dish.edit")
                onClicked: row.page.edit(row.item)
            }

            Toggle {
                id: toggle

                objectName: "availableSwitch"
                checked: row.available
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: I18n.t(row.available ? "menu.available" : "menu.soldOut")
                onToggled: {
                    toggle.checked = Qt.binding(() => row.available)
                    row.page.toggle(row.item)
                }
            }
        }
    }
}
