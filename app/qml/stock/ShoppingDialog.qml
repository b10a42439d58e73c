pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// What to buy now, from the amounts the server works out for each ingredient: shown, printed as a
// roll-paper ticket (or saved as PDF) and handed to the delivery receipt. It follows every poll of
// the stock while it is open.
AppDialog {
    id: root

    // The stock page: its `canManage`, `canEdit` and the delivery receipt it owns.
    required property var page

    // Ingredients with something to buy, out of stock first, then running low, then the rest.
    readonly property var toBuy: {
        const rank = status => status === "out" ? 0 : status === "low" ? 1 : 2
        return Stock.items.filter(i => i && Number(i.toBuy) > 0)
                          .map((item, at) => ({ item: item, at: at }))
                          .sort((a, b) => rank(a.item.status) - rank(b.item.status) || a.at - b.at)
                          .map(entry => entry.item)
    }

    function haveText(item) {
        const have = I18n.say("stock.shoppingHave", [I18n.amount(Stock.have(item), item.unit)])
        return I18n.line([have, Number(item.daysLeft) >= 0 ? root.page.daysText(item) : ""], I18n.glued("  ·  "))
    }

    function ticketHtml() {
        const e = I18n.ticketEsc
        const store = Session.store && Session.store.name ? Session.store.name : "Zanvo"
        let html = I18n.ticketStart()
        html += "<p align='center'><b>" + e(store) + "</b><br>" + e(I18n.t("stock.shopping")) + "<br>"
                + I18n.ltr(e(I18n.date(Date.now()))) + "</p><hr><table width='100%'>"
        for (const item of root.toBuy) {
            const name = I18n.iso(e(item.name))
            const amount = "<b>" + e(I18n.amount(item.toBuy, item.unit)) + "</b>"
            // Arabic starts the line at the right: the box has a column of its own at the right edge,
            // right before its name, so the boxes stand one under the other whatever the length of
            // the names.
            if (I18n.rtl)
                html += "<tr><td align='left'>" + amount + "</td><td align='right'>" + name + "</td>"
                        + "<td align='right' width='1%'>\u2610</td></tr>"
            else
                html += I18n.ticketRow("\u2610 " + name, amount)
        }
        return html + "</table></div>"
    }

    function printList() {
        const result = Desktop.printReceipt(root.ticketHtml(), Prefs.printer, "shopping-" + I18n.ymd(0), true,
                                            Prefs.ticketPaper)
        const toast = I18n.printOutcome(result)
        Notify.message(toast.text, toast.isError, 0)
    }

    objectName: "shoppingDialog"
    title: I18n.t("stock.shopping")
    message: I18n.t("stock.shoppingHint")
    maxWidth: 520

    // Open, it keeps its list's height: lines that a poll adds or takes scroll in it, and neither
    // the dialog nor its buttons move under the pointer.
    onOpened: list.heldHeight = root.toBuy.length > 0 ? list.height : -1
    onClosed: list.heldHeight = -1

    EmptyState {
        Layout.alignment: Qt.AlignHCenter
        visible: root.toBuy.length === 0
        iconName: "circle-check"
        title: I18n.t("stock.shoppingEmpty")
    }

    ListView {
        id: list

        // Counts each row made, gone or of a new height: the height below is measured again.
        property int measured: 0
        // The height it had when the dialog opened, kept while it is open; -1 while closed.
        property real heldHeight: -1

        function measure() {
            list.measured += 1
        }

        objectName: "shoppingList"
        Layout.fillWidth: true
        // The room the window leaves the dialog's body; where the lines do not all fit, as high as
        // the whole rows that do, so that it rests on whole rows, its scroll bar drawn.
        Layout.preferredHeight: {
            if (list.heldHeight >= 0)
                return list.heldHeight
            list.measured
            const room = root.bodyRoom
            if (list.contentHeight <= room + 0.5)
                return list.contentHeight
            let height = 0
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (!row || row.y + row.height > room + 0.5)
                    break
                height = row.y + row.height
            }
            return height > 0 ? height : room
        }
        visible: root.toBuy.length > 0
        clip: true
        // Every row made, so that the height above is measured on them all.
        cacheBuffer: 100000
        // Scrolled by hand, it comes to rest with a whole row at its top.
        snapMode: ListView.SnapToItem
        boundsBehavior: Flickable.StopAtBounds
        model: root.toBuy
        // The view itself never mirrors (a change of direction would drop its rows and its place);
        // its rows and scroll bar do.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        // The room the rows keep clear for the scroll bar while it is drawn.
        readonly property real barRoom: list.contentHeight > list.height + 0.5 ? shoppingBar.width + 6 : 0

        ScrollBar.vertical: ScrollBar {
            id: shoppingBar

            objectName: "shoppingScrollBar"
            LayoutMirroring.enabled: I18n.rtl
            policy: list.contentHeight > list.height + 0.5 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: Item {
            id: row

            required property var modelData
            required property int index

            width: ListView.view.width
            height: Math.max(texts.implicitHeight, amount.implicitHeight) + 16
            LayoutMirroring.enabled: I18n.rtl
            LayoutMirroring.childrenInherit: true
            // Counted after the layout that changed it, never while it runs.
            onHeightChanged: Qt.callLater(list.measure)
            Component.onCompleted: Qt.callLater(list.measure)

            Rectangle {
                width: parent.width
                height: 1
                visible: row.index > 0
                color: Theme.border
            }

            Column {
                id: texts

                anchors.left: parent.left
                anchors.right: amount.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Label {
                    width: parent.width
                    text: row.modelData.name
                    color: Theme.text
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                Label {
                    width: parent.width
                    text: root.haveText(row.modelData)
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSm
                    elide: Text.ElideRight
                }
            }

            Label {
                id: amount

                anchors.right: parent.right
                // Clear of the scroll bar while it is drawn, on this side in either direction.
                anchors.rightMargin: list.barRoom
                anchors.verticalCenter: parent.verticalCenter
                text: I18n.amount(row.modelData.toBuy, row.modelData.unit)
                color: Theme.text
                font.pixelSize: Theme.fontLg
                font.weight: Font.Bold
            }
        }
    }

    actions: [
        AppButton {
            text: I18n.t("common.close")
            onClicked: root.close()
        },
        AppButton {
            objectName: "shoppingPrint"
            text: I18n.t("stock.print")
            iconName: "printer"
            enabled: root.toBuy.length > 0
            onClicked: root.printList()
        },
        // A disabled button feels no pointer: the tooltip listens on the item around it.
        Item {
            implicitWidth: receiveButton.implicitWidth
            implicitHeight: receiveButton.implicitHeight
            visible: root.page.canManage && root.toBuy.length > 0

            AppButton {
                id: receiveButton

                objectName: "shoppingReceive"
                anchors.fill: parent
                variant: "primary"
                iconName: "package-check"
                text: I18n.t("stock.receive")
                enabled: root.page.canEdit
                onClicked: {
                    const list = root.toBuy
                    root.close()
                    root.page.receive.openFor(list)
                }
            }

            HoverHandler {
                id: receiveHover
            }

            ToolTip.visible: receiveHover.hovered && Session.offline
            ToolTip.text: I18n.t("common.needsConnection")
            ToolTip.delay: 400
        }
    ]
}
