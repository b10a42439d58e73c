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
        return I18n.line([have, Number(item.daysLeft) >= 0 ? root.page.daysText(item) : ""], "  ·  ")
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

    function print() {
        const result = Desktop.printReceipt(root.ticketHtml(), Prefs.printer, "shopping-" + I18n.ymd(0), true,
                                            Prefs.ticketPaper)
        const toast = I18n.printOutcome(result)
        Notify.message(toast.text, toast.isError, 0)
    }

    objectName: "shoppingDialog"
    title: I18n.t("stock.shopping")
    message: I18n.t("stock.shoppingHint")
    maxWidth: 520

    EmptyState {
        Layout.alignment: Qt.AlignHCenter
        visible: root.toBuy.length === 0
        iconName: "circle-check"
        title: I18n.t("stock.shoppingEmpty")
    }

    Column {
        Layout.fillWidth: true
        visible: root.toBuy.length > 0

        Repeater {
            model: root.toBuy

            delegate: Item {
                id: row

                required property var modelData
                required property int index

                width: parent ? parent.width : 0
                height: Math.max(texts.implicitHeight, amount.implicitHeight) + 16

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
                    anchors.verticalCenter: parent.verticalCenter
                    text: I18n.amount(row.modelData.toBuy, row.modelData.unit)
                    color: Theme.text
                    font.pixelSize: Theme.fontLg
                    font.weight: Font.Bold
                }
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
            onClicked: root.print()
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
