import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window

// The stock page with its delivery receipt and the orders board, as the batch script's stock and
// history phases drive them; each keeps what it was asked.
Window {
    width: 400
    height: 300
    visible: true

    Item {
        objectName: "stockScreen"

        // The shopping list the receipt opens with: one entry per line to buy.
        property int toBuy: 6
        property var calls: []
        readonly property QtObject receive: QtObject {
            property var entries: []
            property int revision: 0
            readonly property var chosen: {
                revision
                return entries.filter(e => e.on && e.qty > 0)
            }
            property var saved: null

            function save() {
                saved = chosen.map(e => e.id)
                receiveDialog.close()
            }
        }

        function showShopping() {
            calls = calls.concat(["showShopping"])
            shoppingDialog.open()
        }
        function closeDialogs() {
            calls = calls.concat(["closeDialogs"])
            shoppingDialog.close()
            receiveDialog.close()
        }
        function showReceive() {
            calls = calls.concat(["showReceive"])
            receiveDialog.open()
            const entries = []
            for (let i = 0; i < toBuy; ++i)
                entries.push({ id: "ing-" + i, on: true, qty: 10 + i })
            receive.entries = entries
            receiveList.model = toBuy
        }
    }

    // The page's two dialogs, open as the page asks (no transitions: open at once).
    Popup {
        id: shoppingDialog

        objectName: "shoppingDialog"
    }
    Popup {
        id: receiveDialog

        objectName: "receiveDialog"
    }

    ListView {
        id: receiveList

        objectName: "receiveList"
        width: 100
        height: Math.min(contentHeight, 360)
        model: 0
        delegate: Item {
            width: 100
            height: 64
        }
    }

    Item {
        objectName: "ordersScreen"

        property var history: []
        property bool morePages: false
        property var calls: []

        function setFilter(filter) {
            calls = calls.concat(["setFilter " + filter])
        }
        function loadMore() {
            calls = calls.concat(["loadMore"])
        }
    }

    Item {
        objectName: "ordersSearch"

        property string text: ""
        property var texts: []

        onTextChanged: texts = texts.concat([text])
    }
}
