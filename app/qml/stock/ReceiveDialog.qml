pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Zanvo

// The receipt of a delivery: one line per ingredient of the shopping list, ticked when it arrived,
// with the amount received and optionally what was paid, all added to the stock in one request.
// Its entries are plain objects edited in place by their rows (and by the screenshot tour), so
// every change is announced by raising `revision`, which the computed values below read.
AppDialog {
    id: root

    // The stock page: its `canEdit` and `parsePrice`.
    required property var page

    property var entries: []
    property int revision: 0
    property bool busy: false
    property string error: ""
    readonly property SaveKey saveKey: SaveKey {}

    readonly property var chosen: {
        root.revision
        return root.entries.filter(e => e.on && Number(e.qty) > 0)
    }
    readonly property bool pricesOk: {
        root.revision
        return root.entries.every(e => {
            if (!e.on)
                return true
            const price = root.page.parsePrice(e.price)
            return price === null || price >= 0
        })
    }
    readonly property real paid: {
        root.revision
        let sum = 0
        for (const e of root.chosen)
            sum += root.priceOf(e) || 0
        return sum
    }
    readonly property bool anyPrice: {
        root.revision
        return root.chosen.some(e => e.price !== "")
    }
    // The room the window leaves the list: the dialog's body, less the column titles, the note and
    // the error line that stand in it with the list.
    readonly property real listRoom: root.bodyRoom - columnTitles.implicitHeight - note.implicitHeight - 2 * 14
                                     - (errorLabel.visible ? errorLabel.implicitHeight + 14 : 0)
    readonly property string summaryText: {
        const text = I18n.say("stock.receiveSummary", [root.chosen.length, I18n.money(Math.round(root.paid))],
                              root.chosen.length)
        return root.anyPrice ? text : text.split(" · ")[0]
    }

    // The typed price as a number: null when none was typed, not-a-number when it reads as none.
    function priceOf(entry) {
        return root.page.parsePrice(entry.price)
    }

    function openFor(items) {
        root.entries = (items || []).map(item => ({
            id: item.id, name: item.name, unit: item.unit, have: Stock.have(item),
            on: true, qty: I18n.shownQty(Number(item.toBuy) || 0, item.unit), price: ""
        }))
        note.text = ""
        root.error = ""
        root.busy = false
        root.saveKey.reset()
        root.revision++
        root.open()
    }

    function save() {
        root.busy = true
        root.error = ""
        const lines = root.chosen.map(e => {
            const line = { ingredientId: e.id, quantity: e.qty }
            if (e.price !== "")
                line.price = root.priceOf(e)
            return line
        })
        Stock.restock(lines, note.text.trim(), res => {
            root.busy = false
            if (res.ok) {
                root.close()
                Notify.info(I18n.say("stock.received", [lines.length], lines.length))
            } else {
                root.error = I18n.error(res.error)
            }
        }, root.saveKey)
    }

    objectName: "receiveDialog"
    // A row of the list: its tick, its name over what is in stock, and its fields.
    readonly property int rowHeight: 56
    // The price column: 120 px, wider where the language's placeholder needs more to show whole.
    readonly property real priceWidth: Math.max(120, Math.ceil(priceMetrics.advanceWidth) + 34)

    TextMetrics {
        id: priceMetrics

        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBase
        text: I18n.t("stock.pricePaidShort")
    }

    // The rows and their column titles keep clear of the list's scroll bar while it is drawn,
    // so that it never lies over a price or an amount. Taken after the layout that drew or took
    // the bar, never while it runs.
    property real barRoom: 4

    title: I18n.t("stock.receive")
    message: I18n.t("stock.receiveHint")
    maxWidth: 640

    RowLayout {
        id: columnTitles

        Layout.fillWidth: true
        Layout.rightMargin: root.barRoom
        spacing: 10

        Item {
            Layout.fillWidth: true
        }

        Label {
            Layout.preferredWidth: 150
            text: I18n.t("stock.amount")
            color: Theme.mutedText
            font.pixelSize: Theme.fontXs
            wrapMode: Text.Wrap
        }

        Label {
            Layout.preferredWidth: root.priceWidth
            text: I18n.t("stock.pricePaidShort")
            color: Theme.mutedText
            font.pixelSize: Theme.fontXs
            wrapMode: Text.Wrap
        }
    }

    ListView {
        id: list

        objectName: "receiveList"
        Layout.fillWidth: true
        // At most 360 px, and less in a window too low for that, so the actions stay in view; where
        // the lines do not all fit, as many whole rows as the room holds, so that the list rests on
        // whole rows, its scroll bar drawn.
        Layout.preferredHeight: {
            const room = Math.min(360, Math.max(root.rowHeight, root.listRoom))
            return list.contentHeight <= room ? list.contentHeight
                                              : Math.max(1, Math.floor(room / root.rowHeight)) * root.rowHeight
        }
        clip: true
        // Every row stays alive, so what was typed in a row scrolled out of view stays in its field.
        cacheBuffer: 100000
        boundsBehavior: Flickable.StopAtBounds
        // Scrolled by hand, it comes to rest with a whole row at its top.
        snapMode: ListView.SnapToItem
        model: root.entries
        // A list view that changes direction drops its rows and goes back to its first one, so a
        // change of language would lose the scroll position and the rows' fields. The view itself
        // never mirrors (nothing in a vertical list needs it); its rows and scroll bar do.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        ScrollBar.vertical: ScrollBar {
            id: receiveBar

            objectName: "receiveScrollBar"
            LayoutMirroring.enabled: I18n.rtl
            policy: list.contentHeight > list.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            onPolicyChanged: Qt.callLater(() => root.barRoom = receiveBar.policy === ScrollBar.AlwaysOn
                                                               ? receiveBar.width + 6 : 4)
        }

        delegate: Item {
            id: row

            required property int index
            readonly property var entry: root.entries[row.index] || ({})
            readonly property bool on: {
                root.revision
                return !!row.entry.on
            }
            property bool loaded: false

            function changed() {
                root.revision++
            }

            // Its fields show its entry: when the row is made, and when the receipt opens again
            // and hands the row a new entry (the view keeps its rows, and what was typed at the
            // last opening would show while the new entry holds none of it).
            function load() {
                row.loaded = false
                amount.setValue(row.entry.qty)
                if (row.entry.qty !== amount.value) {
                    row.entry.qty = amount.value
                    row.changed()
                }
                price.text = row.entry.price === undefined ? "" : row.entry.price
                row.loaded = true
            }

            onEntryChanged: {
                if (row.loaded)
                    row.load()
            }
            Component.onCompleted: row.load()

            width: ListView.view.width
            height: root.rowHeight
            LayoutMirroring.enabled: I18n.rtl
            LayoutMirroring.childrenInherit: true

            Rectangle {
                width: parent.width
                height: 1
                visible: row.index > 0
                color: Theme.border
            }

            RowLayout {
                anchors.fill: parent
                anchors.rightMargin: root.barRoom
                spacing: 10

                T.AbstractButton {
                    id: tick

                    objectName: "receiveTick"
                    Layout.preferredWidth: 26
                    Layout.preferredHeight: 26
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: row.entry.name
                    Accessible.checkable: true
                    Accessible.checked: row.on
                    onClicked: {
                        row.entry.on = !row.entry.on
                        row.changed()
                    }

                    contentItem: null
                    background: Rectangle {
                        x: (tick.width - 18) / 2
                        y: (tick.height - 18) / 2
                        width: 18
                        height: 18
                        radius: 4
                        color: row.on ? Theme.accent : Theme.cardBg
                        border.width: row.on ? 0 : 1.5
                        border.color: tick.visualFocus ? Theme.accent : Theme.borderStrong

                        Icon {
                            anchors.centerIn: parent
                            visible: row.on
                            name: "check"
                            size: 13
                            color: "white"
                        }
                    }
                }

                Column {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 2
                    opacity: row.on ? 1 : 0.5

                    Label {
                        width: parent.width
                        text: row.entry.name
                        color: Theme.text
                        font.pixelSize: Theme.fontBase
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }

                    Label {
                        width: parent.width
                        text: I18n.say("stock.shoppingHave", [I18n.amount(row.entry.have, row.entry.unit)])
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSm
                        elide: Text.ElideRight
                    }
                }

                QtyField {
                    id: amount

                    objectName: "receiveQty"
                    Layout.preferredWidth: 150
                    Layout.alignment: Qt.AlignVCenter
                    unit: row.entry.unit
                    enabled: row.on
                    opacity: row.on ? 1 : 0.5
                    onValueChanged: {
                        if (!row.loaded)
                            return
                        row.entry.qty = amount.value
                        row.changed()
                    }
                }

                Field {
                    id: price

                    objectName: "receivePrice"
                    Layout.preferredWidth: root.priceWidth
                    Layout.alignment: Qt.AlignVCenter
                    // The column's title names the price; the field only says it may stay empty.
                    placeholder: I18n.t("common.optional")
                    latinDigits: true
                    input.inputMethodHints: Qt.ImhFormattedNumbersOnly
                    input.validator: RegularExpressionValidator {
                        regularExpression: /[0-9٠-٩]{0,8}([.,][0-9٠-٩]{0,2})?/
                    }
                    enabled: row.on
                    opacity: row.on ? 1 : 0.5
                    onTextChanged: {
                        const typed = price.text.trim()
                        if (typed === row.entry.price)
                            return
                        row.entry.price = typed
                        row.changed()
                    }
                }
            }
        }
    }

    // Named inside its box, so that a low window gives the rows the line a caption would take.
    Field {
        id: note

        objectName: "receiveNote"
        Layout.fillWidth: true
        placeholder: I18n.t("stock.note")
        input.maximumLength: 120
    }

    Label {
        id: errorLabel

        objectName: "receiveError"
        Layout.fillWidth: true
        visible: root.error !== ""
        text: root.error
        color: Theme.dangerText
        font.pixelSize: Theme.fontSm
        elide: Text.ElideRight
    }

    actions: [
        // What will be added, beside the button that adds it (on its start side, which stays put
        // however long the sum grows).
        Label {
            objectName: "receiveSummary"
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: 8
            text: root.summaryText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
        },
        AppButton {
            text: I18n.t("common.cancel")
            onClicked: root.close()
        },
        AppButton {
            objectName: "receiveSave"
            variant: "primary"
            text: I18n.t("stock.receiveSave")
            enabled: root.chosen.length > 0 && root.pricesOk && root.page.canEdit && !root.busy
            onClicked: root.save()
        }
    ]
}
