import QtQuick
import QtTest
import Zanvo

// Every field that takes a number, typed on an Arabic keyboard: its Arabic-Indic digits read as the
// ASCII digits of the same value, as the counter's cash field reads them, and other characters stay
// refused. No server: the stock page runs on a summary given straight to the model.
Item {
    id: host

    width: 1280
    height: 800

    Component {
        id: qtyComponent

        QtyField {
            objectName: "qty"
            width: 400
        }
    }

    Component {
        id: stockComponent

        StockScreen {
            anchors.fill: parent
        }
    }

    Component {
        id: dishComponent

        DishEditor {
            width: 900
        }
    }

    TestCase {
        id: test

        name: "NumberFields"
        when: windowShown

        function findAll(item, name, into) {
            const list = into || []
            if (!item)
                return list
            if (item.objectName === name)
                list.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                test.findAll(children[i], name, list)
            if (item.opened !== undefined && item.contentItem)
                test.findAll(item.contentItem, name, list)
            return list
        }

        function popup(page, name) {
            const data = page.data
            for (let i = 0; i < data.length; ++i)
                if (data[i] && data[i].objectName === name)
                    return data[i]
            return null
        }

        // The stock page over one ingredient to buy, with the dialog of that row open.
        function stockPage(dialogName) {
            const page = createTemporaryObject(stockComponent, host)
            verify(page)
            const ing = { id: "f", name: "Farine", unit: "g", quantity: 100, minQuantity: 500, coverDays: 7,
                          avgDaily: 100, daysLeft: 1, toBuy: 600, status: "low" }
            Stock.apply({ ingredients: [ing] })
            const dialog = test.popup(page, dialogName)
            verify(dialog)
            if (dialogName === "moveDialog")
                dialog.openFor("restock", ing)
            else if (dialogName === "ingDialog")
                dialog.openNew()
            else
                page.showReceive()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function holder(where, name) {
            if (where === "qty")
                return createTemporaryObject(qtyComponent, host)
            if (where === "dish") {
                const editor = createTemporaryObject(dishComponent, host)
                editor.open({})
                if (name === "rowPrice")
                    editor.sizeModel.append({ name: "L", price: "" })
                if (name === "dishMaxSauces")
                    editor.sauceModel.append({ name: "Harissa", price: "" })
                return editor
            }
            return test.stockPage(where)
        }

        function cleanup() {
            Stock.clear()
        }

        function test_arabicDigits_data() {
            const d = "\u0661\u0662\u0665" // 125
            return [
                { tag: "quantity field", where: "qty", name: "qty", keys: d + ",\u0665", text: "125,5", value: 125.5 },
                { tag: "movement amount", where: "moveDialog", name: "moveQty", keys: d, text: "125", value: 125 },
                { tag: "movement price paid", where: "moveDialog", name: "movePrice", keys: d + ".\u0660\u0665",
                  text: "125.05" },
                { tag: "ingredient start", where: "ingDialog", name: "ingStartQty", keys: d, text: "125", value: 125 },
                { tag: "ingredient alert level", where: "ingDialog", name: "ingMinQty", keys: d, text: "125", value: 125 },
                { tag: "ingredient cover days", where: "ingDialog", name: "ingCover", keys: "\u0661\u0664", text: "14" },
                { tag: "ingredient purchase price", where: "ingDialog", name: "ingCost", keys: d + ",\u0665",
                  text: "125,5" },
                { tag: "delivery amount", where: "receiveDialog", name: "receiveQty", keys: d, text: "125", value: 125 },
                { tag: "delivery price paid", where: "receiveDialog", name: "receivePrice", keys: d, text: "125" },
                { tag: "dish price", where: "dish", name: "dishPrice", keys: d + "\u0660", text: "1250" },
                { tag: "dish preparation cost", where: "dish", name: "dishPrepCost", keys: d, text: "125" },
                { tag: "dish sauces", where: "dish", name: "dishMaxSauces", keys: "\u0663", text: "3" },
                { tag: "size price", where: "dish", name: "rowPrice", keys: d, text: "125" },
                // The limits stay those of the field: 60 days, 10,000,000 DA, 30 sauces.
                { tag: "cover days past 60", where: "ingDialog", name: "ingCover", keys: "\u0666\u0661", text: "6" },
                { tag: "dish price of 10 million", where: "dish", name: "dishPrice",
                  keys: "\u0661\u0660\u0660\u0660\u0660\u0660\u0660\u0660", text: "10000000" },
                { tag: "dish price past 10 million", where: "dish", name: "dishPrice", keys: "10000001", text: "1000000" },
                { tag: "sauces past 30", where: "dish", name: "dishMaxSauces", keys: "31", text: "3" }
            ]
        }

        // Typed character by character as a keyboard would; the extended digits (Persian keyboards),
        // letters and blanks stay refused.
        function test_arabicDigits(data) {
            const top = test.holder(data.where, data.name)
            verify(top)
            const found = test.findAll(top, data.name).filter(i => i.visible)
            compare(found.length, 1, data.name)
            const field = found[0]
            const input = field.input
            input.forceActiveFocus()
            input.text = ""
            for (const ch of data.keys + "\u06F1a ")
                input.insert(input.cursorPosition, ch)
            compare(input.text, data.text)
            if (data.value !== undefined)
                compare(field.value, data.value)
        }

        // A digit typed between two others lands, and leaves the cursor, where it was typed.
        function test_digitInTheMiddle() {
            const field = createTemporaryObject(qtyComponent, host)
            field.input.forceActiveFocus()
            field.input.text = "15"
            field.input.cursorPosition = 1
            field.input.insert(1, "\u0660")
            compare(field.text, "105")
            compare(field.input.cursorPosition, 2)
            compare(field.value, 105)
        }
    }
}
