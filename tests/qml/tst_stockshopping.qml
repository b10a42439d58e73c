import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The stock page's shopping list and delivery receipt against the local store server's stocked
// demo: the list's order and rows, its printed ticket (saved as PDF in the test's own home), and
// the receipt's ticks, amounts and prices as the restock request carries them.
Item {
    id: host

    width: 1280
    height: 800
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    Component {
        id: pageComponent

        StockScreen {
            anchors.fill: parent
        }
    }

    SignalSpy {
        id: toasts

        target: Notify
        signalName: "message"
    }

    TestCase {
        id: test

        name: "StockShopping"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = test.find(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function findAll(item, name, into) {
            const list = into || []
            if (item.objectName === name)
                list.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                test.findAll(children[i], name, list)
            return list
        }

        // A dialog of the page (dialogs are among its data, not its children).
        function popup(page, name) {
            const data = page.data
            for (let i = 0; i < data.length; ++i) {
                if (data[i] && data[i].objectName === name)
                    return data[i]
            }
            return null
        }

        // The visible items of that name in a dialog, in the order of the receipt's rows.
        function items(dialog, name) {
            return test.findAll(dialog.contentItem, name).filter(i => i.visible)
        }

        function rowItems(dialog, name) {
            const list = test.find(dialog.contentItem, "receiveList")
            return test.findAll(list.contentItem, name).sort((a, b) => a.mapToItem(list.contentItem, 0, 0).y
                                                                       - b.mapToItem(list.contentItem, 0, 0).y)
        }

        function lastToast() {
            return toasts.count ? { text: TestSystem.plain(toasts.signalArguments[toasts.count - 1][0]),
                                    isError: toasts.signalArguments[toasts.count - 1][1] } : null
        }

        function head(path) {
            const request = new XMLHttpRequest()
            request.open("GET", "file://" + path, false)
            request.send()
            return request.responseText.substring(0, 5)
        }

        function signIn() {
            Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            Access.session = Session
            Stock.legacy = StockLegacy
            Stock.session = Session
        }

        function stockedPage() {
            verify(TestSystem.mock("stock", { stocked: true }))
            test.signIn()
            const page = createTemporaryObject(pageComponent, host)
            verify(page)
            tryVerify(() => Stock.ready && Stock.items.length === 8, 10000)
            return page
        }

        // A page without a session whose stock is `ingredients`, given straight to the model.
        function pageWith(ingredients) {
            const page = createTemporaryObject(pageComponent, host)
            verify(page)
            Stock.apply({ ingredients: ingredients })
            return page
        }

        function ingredient(id, name, unit, status, toBuy, fields) {
            return Object.assign({ id: id, name: name, unit: unit, quantity: 100, minQuantity: 0, coverDays: 7,
                                   avgDaily: 10, daysLeft: 10, toBuy: toBuy, status: status }, fields || {})
        }

        function shopping(page) {
            page.showShopping()
            const dialog = test.popup(page, "shoppingDialog")
            verify(dialog)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        // The receipt for the stocked demo's shopping list (six lines), open.
        function receipt(page) {
            page.showReceive()
            tryCompare(page.receive, "opened", true)
            compare(page.receive.entries.length, 6)
            return page.receive
        }

        function restockBodies() {
            return TestSystem.requestLog().filter(e => e.method === "POST" && e.path === "/api/stock/restock")
                                          .map(e => e.json)
        }

        function typePrice(dialog, row, text) {
            const field = test.rowItems(dialog, "receivePrice")[row]
            field.text = text
        }

        function init() {
            verify(TestSystem.mock("online"))
            verify(TestSystem.mock("reset"))
            I18n.setLang("en")
            Prefs.printer = "pdf"
            Prefs.ticketPaper = 80
            toasts.clear()
        }

        function cleanup() {
            I18n.setLang("en")
            Theme.mode = "light"
            host.width = 1280
            host.height = 800
            if (Session.state === Session.LoggedIn)
                Session.logout()
            Stock.session = null
            Stock.legacy = null
            Access.session = null
            Stock.clear()
        }

        // ---- The shopping list -----------------------------------------------------------------

        function test_orderAndRows() {
            const page = test.pageWith([
                test.ingredient("a", "Ok one", "g", "ok", 500),
                test.ingredient("b", "Low one", "g", "low", 200),
                test.ingredient("c", "Nothing to buy", "g", "out", 0),
                test.ingredient("d", "Out one", "pcs", "out", 3, { quantity: -4, daysLeft: 0 }),
                test.ingredient("e", "Low two", "ml", "low", 1500, { daysLeft: -1 }),
                test.ingredient("f", "Out two", "g", "out", 2000, { daysLeft: 3.46 })
            ])
            const dialog = test.shopping(page)
            compare(dialog.toBuy.map(i => i.id), ["d", "f", "b", "e", "a"])
            // Below zero (orders took more than was recorded): nothing left, never a negative amount.
            compare(TestSystem.plain(dialog.haveText(dialog.toBuy[0])), "You have 0 pcs  ·  0 days")
            compare(TestSystem.plain(dialog.haveText(dialog.toBuy[1])), "You have 100 g  ·  3.5 days")
            compare(TestSystem.plain(dialog.haveText(dialog.toBuy[3])), "You have 100 ml")
            verify(test.items(dialog, "shoppingPrint")[0].enabled)
            // Live: the next stock changes the list at once.
            Stock.apply({ ingredients: [test.ingredient("a", "Ok one", "g", "ok", 0)] })
            compare(dialog.toBuy.length, 0)
            verify(!test.items(dialog, "shoppingPrint")[0].enabled)
            compare(test.items(dialog, "shoppingReceive").length, 0)
        }

        function test_receiveButton() {
            const page = test.stockedPage()
            const dialog = test.shopping(page)
            compare(dialog.toBuy.map(i => i.name), ["Sauce tomate", "Frites", "Mozzarella", "Pain tacos", "Farine", "Poulet"])
            compare(TestSystem.plain(dialog.haveText(dialog.toBuy[1])), "You have 0 g  ·  0 days")
            const button = test.items(dialog, "shoppingReceive")[0]
            verify(button.enabled)
            mouseClick(button)
            tryCompare(page.receive, "opened", true)
            verify(!dialog.opened)
            compare(page.receive.entries.map(e => e.name), dialog.toBuy.map(i => i.name))
            compare(page.receive.entries[1].have, 0)
            // Offline it stays but cannot be used.
            page.receive.close()
            verify(TestSystem.mock("offline"))
            Stock.refresh()
            tryVerify(() => Session.offline, 10000)
            page.showShopping()
            verify(!test.items(dialog, "shoppingReceive")[0].enabled)
            verify(test.items(dialog, "shoppingPrint")[0].enabled)
        }

        function test_ticket_data() {
            return [
                { tag: "en", lang: "en", rtl: false },
                { tag: "ar", lang: "ar", rtl: true }
            ]
        }

        function test_ticket(data) {
            const page = test.pageWith([test.ingredient("a", "Pain <tacos>", "pcs", "out", 12),
                                        test.ingredient("b", "Farine", "g", "low", 1500)])
            I18n.setLang(data.lang)
            const dialog = test.shopping(page)
            // Arabic: the amount at the left, the name, then its box at the right edge, where the line
            // starts, each in its cell; the others read "☐ name" on the start side and the amount on the
            // end side.
            const row = (name, value) => data.rtl
                ? "<tr><td align='left'>" + value + "</td><td align='right'>" + name
                  + "</td><td align='right' width='1%'>\u2610</td></tr>"
                : "<tr><td align='left'>" + "\u2610 " + name + "</td><td align='right'>" + value + "</td></tr>"
            // Names and amounts are isolates, so a Latin name or a number keeps its order in Arabic.
            const box = name => I18n.iso(name)
            const expected = "<div dir='" + (data.rtl ? "rtl" : "ltr") + "'><p align='center'><b>Zanvo</b><br>"
                    + I18n.t("stock.shopping") + "<br>\u200e" + I18n.date(Date.now()) + "\u200e</p><hr><table width='100%'>"
                    + row(box("Pain &lt;tacos&gt;"), "<b>" + I18n.amount(12, "pcs") + "</b>")
                    + row(box("Farine"), "<b>" + I18n.amount(1500, "g") + "</b>")
                    + "</table></div>"
            compare(dialog.ticketHtml(), expected)
        }

        // On paper the tick boxes stand one under the other whatever the length of the names, each
        // right before its name: at its left in English and French, at its right in Arabic, which
        // reads from the right, never out in the middle of the line.
        function test_ticketBoxesInOneColumn_data() {
            return [
                { tag: "en", lang: "en", rtl: false },
                { tag: "fr", lang: "fr", rtl: false },
                { tag: "ar", lang: "ar", rtl: true }
            ]
        }

        function test_ticketBoxesInOneColumn(data) {
            const names = ["Farine", "Sauce tomate piquante de la maison", "\u0637\u0645\u0627\u0637\u0645",
                           "\u0632\u064a\u062a \u0627\u0644\u0632\u064a\u062a\u0648\u0646 \u0627\u0644\u0628\u0643\u0631"]
            const page = test.pageWith(names.map((name, i) => test.ingredient("i" + i, name, "g", "low", 100 * (i + 1))))
            I18n.setLang(data.lang)
            const html = test.shopping(page).ticketHtml()
            let edge = null
            for (let i = 0; i < names.length; ++i) {
                const name = names[i]
                // The amount, the box and the name of one printed line, in the order of the text.
                const amount = I18n.amount(100 * (i + 1), "g").replace(/[\u200e\u200f\u2066-\u2069]/g, "")
                const parts = data.rtl ? TestSystem.htmlPlaces(html, [amount, name, "\u2610"])
                                       : [amount].concat(TestSystem.htmlParts(html, ["\u2610", name]))
                verify(parts.every(p => !p.missing), "the line of " + name + " is printed")
                const box = parts[data.rtl ? 2 : 1], shownName = parts[data.rtl ? 1 : 2]
                // The gap between the box and its name: a space or a cell's padding, not the line.
                const gap = data.rtl ? box.left - shownName.right : shownName.left - box.right
                verify(gap >= 0 && gap <= 16, name + ": the box stands " + gap + " px from its name")
                if (edge === null)
                    edge = box.left
                verify(Math.abs(box.left - edge) <= 1, name + ": its box at " + box.left + ", the first one's at " + edge)
            }
        }

        // Saved twice the same day: one file name, and its path in the toast each time.
        function test_printToPdfTwice() {
            const page = test.pageWith([test.ingredient("a", "Farine", "g", "low", 1500)])
            const dialog = test.shopping(page)
            mouseClick(test.items(dialog, "shoppingPrint")[0])
            const first = test.lastToast()
            dialog.printList()
            const second = test.lastToast()
            compare(toasts.count, 2)
            compare(second, first)
            verify(!first.isError)
            const path = first.text.substring("Saved: ".length)
            verify(first.text.indexOf("Saved: ") === 0)
            verify(path.endsWith("/shopping-" + I18n.ymd(0) + ".pdf"), path)
            compare(test.head(path), "%PDF-")
        }

        function test_noPrinter() {
            const page = test.pageWith([test.ingredient("a", "Farine", "g", "low", 1500)])
            I18n.setLang("fr")
            Prefs.printer = "no such printer"
            const dialog = test.shopping(page)
            dialog.printList()
            compare(test.lastToast(), { text: I18n.error("No printer found"), isError: true })
            verify(I18n.error("No printer found") !== "No printer found")
        }

        // ---- The delivery receipt --------------------------------------------------------------

        // An ingredient below zero (orders took more than was recorded) shows that nothing is left,
        // and receiving what the list suggests brings it to the level its cover days ask for.
        function test_belowZero() {
            const page = test.stockedPage()
            const dialog = test.shopping(page)
            const fries = dialog.toBuy.find(i => i.name === "Frites")
            compare(fries.quantity, -300)
            const level = fries.avgDaily * fries.coverDays
            fuzzyCompare(fries.toBuy, level + 300, 0.01)
            const receipt = test.receipt(page)
            const at = receipt.entries.findIndex(e => e.name === "Frites")
            compare(receipt.entries[at].have, 0)
            compare(receipt.entries[at].qty, fries.toBuy)
            const label = test.findAll(test.find(receipt.contentItem, "receiveList").contentItem, "")
                              .filter(i => TestSystem.plain(i.text) === "You have 0 g")
            compare(label.length, 1)
            receipt.entries.forEach((e, i) => e.on = i === at)
            receipt.revision++
            receipt.save()
            tryCompare(receipt, "opened", false, 10000)
            const after = Stock.items.find(i => i.name === "Frites")
            fuzzyCompare(after.quantity, level, 0.01)
            verify(!(after.toBuy > 0.01), "nothing left to buy: " + after.toBuy)
        }

        // The amounts are written as every quantity beside them: with the language's decimal
        // separator, and they read back as the amount suggested.
        function test_amountsInTheLanguage_data() {
            return [{ tag: "en", lang: "en", separator: "." }, { tag: "ar", lang: "ar", separator: "," },
                    { tag: "fr", lang: "fr", separator: "," }]
        }

        function test_amountsInTheLanguage(data) {
            I18n.setLang(data.lang)
            const page = test.stockedPage()
            const dialog = test.receipt(page)
            const amounts = test.rowItems(dialog, "receiveQty")
            let fractions = 0
            for (let i = 0; i < amounts.length; ++i) {
                const text = amounts[i].text
                const other = data.separator === "." ? "," : "."
                verify(text.indexOf(other) < 0, text)
                if (text.indexOf(data.separator) >= 0)
                    ++fractions
                fuzzyCompare(amounts[i].value, dialog.entries[i].qty, 0.0001)
            }
            verify(fractions > 0, "a suggested amount with decimals")
        }

        function test_tickingALine() {
            const page = test.stockedPage()
            const dialog = test.receipt(page)
            const summary = test.find(dialog.contentItem, "receiveSummary")
            compare(dialog.chosen.length, 6)
            compare(TestSystem.plain(summary.text), "6 ingredients")
            test.typePrice(dialog, 0, "100")
            compare(TestSystem.plain(summary.text), "6 ingredients · 100 DA paid")
            const qtyBefore = dialog.entries[0].qty
            mouseClick(test.rowItems(dialog, "receiveTick")[0])
            compare(dialog.entries[0].on, false)
            compare(dialog.chosen.length, 5)
            compare(TestSystem.plain(summary.text), "5 ingredients")
            verify(!test.rowItems(dialog, "receiveQty")[0].enabled)
            verify(!test.rowItems(dialog, "receivePrice")[0].enabled)
            compare(test.rowItems(dialog, "receiveTick")[0].Accessible.role, Accessible.CheckBox)
            compare(test.rowItems(dialog, "receiveTick")[0].Accessible.checked, false)
            mouseClick(test.rowItems(dialog, "receiveTick")[0])
            compare(dialog.chosen.length, 6)
            compare(dialog.entries[0].qty, qtyBefore)
            compare(TestSystem.plain(summary.text), "6 ingredients · 100 DA paid")
            verify(test.rowItems(dialog, "receiveQty")[0].enabled)
        }

        function test_pricesAndAmounts_data() {
            return [
                { tag: "price 0 is sent", prices: ["0"], save: true, summary: "6 ingredients · 0 DA paid", sent: [0] },
                { tag: "a comma is a decimal point", prices: ["12,5"], save: true, summary: "6 ingredients · 13 DA paid",
                  sent: [12.5] },
                { tag: "prices on some lines only", prices: ["", "250", "", "99.5"], save: true,
                  summary: "6 ingredients · 350 DA paid", sent: [undefined, 250, undefined, 99.5, undefined, undefined] },
                { tag: "a lone separator on a ticked line", prices: ["."], save: false, summary: "6 ingredients · 0 DA paid" },
                { tag: "a lone separator on an unticked line", prices: [","], untick: [0], save: true,
                  summary: "5 ingredients" },
                { tag: "an emptied amount", amounts: [""], save: true, summary: "5 ingredients" },
                { tag: "the only ticked amount emptied", amounts: [""], untick: [1, 2, 3, 4, 5], save: false,
                  summary: "0 ingredients" }
            ]
        }

        function test_pricesAndAmounts(data) {
            const page = test.stockedPage()
            const dialog = test.receipt(page)
            const list = test.find(dialog.contentItem, "receiveList")
            for (const at of data.untick || []) {
                list.positionViewAtIndex(at, ListView.Contain)
                mouseClick(test.rowItems(dialog, "receiveTick")[at])
            }
            ;(data.prices || []).forEach((text, at) => test.typePrice(dialog, at, text))
            ;(data.amounts || []).forEach((text, at) => {
                const field = test.rowItems(dialog, "receiveQty")[at]
                field.setValue(0)
            })
            compare(TestSystem.plain(test.find(dialog.contentItem, "receiveSummary").text), data.summary)
            const save = test.items(dialog, "receiveSave")[0]
            compare(save.enabled, data.save)
            if (!data.sent)
                return
            verify(TestSystem.mock("log/clear"))
            mouseClick(save)
            tryCompare(dialog, "opened", false, 10000)
            const lines = test.restockBodies()[0].lines
            compare(lines.length, 6)
            data.sent.forEach((price, at) => {
                compare(lines[at].price, price, "line " + at)
                compare("price" in lines[at], price !== undefined, "line " + at)
            })
            compare(test.restockBodies()[0].note, "")
        }

        // An amount emptied on a ticked line is neither counted nor sent.
        function test_emptiedAmountIsNotSent() {
            const page = test.stockedPage()
            const dialog = test.receipt(page)
            test.rowItems(dialog, "receiveQty")[2].setValue(0)
            compare(dialog.chosen.length, 5)
            verify(TestSystem.mock("log/clear"))
            dialog.save()
            tryCompare(dialog, "opened", false, 10000)
            const ids = test.restockBodies()[0].lines.map(l => l.ingredientId)
            compare(ids.length, 5)
            verify(ids.indexOf(dialog.entries[2].id) < 0)
        }

        function test_refusedSaveKeepsEverything() {
            const page = test.stockedPage()
            const dialog = test.receipt(page)
            test.typePrice(dialog, 1, "40")
            test.find(dialog.contentItem, "receiveNote").text = "  Livreur Ali "
            verify(TestSystem.mock("fail", { path: "/api/stock/restock", status: 400, message: "Invalid data" }))
            dialog.save()
            tryCompare(dialog, "busy", false, 10000)
            verify(dialog.opened)
            compare(dialog.error, "Invalid data")
            verify(test.find(dialog.contentItem, "receiveError").visible)
            compare(dialog.entries[1].price, "40")
            compare(test.rowItems(dialog, "receivePrice")[1].text, "40")
            compare(TestSystem.plain(test.find(dialog.contentItem, "receiveNote").text), "  Livreur Ali ")
            const before = Stock.items.map(i => i.quantity)
            verify(TestSystem.mock("log/clear"))
            dialog.save()
            compare(dialog.error, "")
            tryCompare(dialog, "opened", false, 10000)
            compare(test.restockBodies()[0].note, "Livreur Ali")
            verify(Stock.items.some((item, at) => item.quantity > before[at]))
            compare(test.lastToast(), { text: "6 ingredients added to stock", isError: false })
        }

        // The screenshot tour's way: untick the first entry in place, raise `revision`, save.
        function test_tourWay() {
            const page = test.stockedPage()
            page.showShopping()
            page.closeDialogs()
            page.showReceive()
            const dialog = page.receive
            tryCompare(dialog, "opened", true)
            compare(dialog.objectName, "receiveDialog")
            const list = test.find(dialog.contentItem, "receiveList")
            compare(list.count, 6)
            compare(list.contentHeight, 6 * 56)
            compare(list.height, 6 * 56)
            const entries = dialog.entries
            entries[0].on = false
            dialog.revision = dialog.revision + 1
            compare(dialog.chosen.length, 5)
            verify(TestSystem.mock("log/clear"))
            dialog.save()
            tryCompare(dialog, "opened", false, 10000)
            compare(test.restockBodies()[0].lines.map(l => l.ingredientId), entries.slice(1).map(e => e.id))
            compare(TestSystem.plain(test.lastToast().text), "5 ingredients added to stock")
        }

        // `showReceive` leaves the shopping list open; `closeDialogs` closes both.
        function test_pageFunctions() {
            const page = test.stockedPage()
            const list = test.shopping(page)
            page.showReceive()
            tryCompare(page.receive, "opened", true)
            verify(list.opened)
            page.closeDialogs()
            tryCompare(page.receive, "opened", false)
            tryCompare(list, "opened", false)
        }

        // The list is as many whole rows as 360 px hold (all six of 56 px) while the window has room
        // for them, fewer in a lower window, and the whole dialog with its actions stays inside the
        // window either way.
        function test_listFitsTheWindow_data() {
            return [{ tag: "596 px", height: 596, list: -1 }, { tag: "716 px", height: 716, list: 336 },
                    { tag: "800 px", height: 800, list: 336 }]
        }
        function test_listFitsTheWindow(data) {
            const page = test.stockedPage()
            host.height = data.height
            const dialog = test.receipt(page)
            const list = test.find(dialog.contentItem, "receiveList")
            wait(200)
            compare(list.contentHeight, 6 * 56)
            if (data.list > 0)
                compare(list.height, data.list)
            else
                verify(list.height >= 112 && list.height < 336 && list.height % 56 === 0, "list height " + list.height)
            verify(dialog.y >= 0 && dialog.y + dialog.height <= data.height,
                   "dialog from " + dialog.y + " to " + (dialog.y + dialog.height))
            const save = test.find(dialog.contentItem, "receiveSave") || test.find(dialog, "receiveSave")
            verify(save && save.mapToItem(host, 0, save.height).y <= data.height)
        }

        // Opened again, the receipt starts afresh: its fields show what its new entries hold (no
        // price typed at the last opening), and a price typed again counts.
        function test_reopenedReceiptShowsItsEntries() {
            const page = test.stockedPage()
            let dialog = test.receipt(page)
            test.typePrice(dialog, 0, "1200")
            compare(dialog.entries[0].price, "1200")
            page.closeDialogs()
            tryCompare(dialog, "visible", false)
            dialog = test.receipt(page)
            wait(50)
            const prices = test.rowItems(dialog, "receivePrice").filter(p => p.visible)
            compare(prices.length, 6)
            compare(prices[0].text, "", "the first row's price field")
            compare(dialog.entries[0].price, "")
            prices[0].text = "1200"
            compare(dialog.entries[0].price, "1200")
            verify(TestSystem.plain(test.items(dialog, "receiveSummary")[0].text).indexOf("paid") > 0)
        }

        // A price typed in the first row survives scrolling to the end and back.
        function test_typedValuesSurviveScrolling() {
            const page = test.stockedPage()
            host.height = 596
            const dialog = test.receipt(page)
            test.typePrice(dialog, 0, "75")
            const list = test.find(dialog.contentItem, "receiveList")
            list.positionViewAtEnd()
            wait(50)
            verify(list.contentY > 0)
            list.positionViewAtBeginning()
            wait(50)
            compare(test.rowItems(dialog, "receivePrice")[0].text, "75")
            compare(dialog.entries[0].price, "75")
            compare(test.rowItems(dialog, "receivePrice").length, 6)
        }

        // Scrolled to its end with a quantity and a price typed in its last weighed row and the price
        // field focused, the receipt keeps its rows, its place, what was typed and the focus through
        // a change of language or theme, in a window with room for five rows (in every language)
        // and in a lower one; its rows and scroll bar follow the language's direction.
        function test_receiptKeepsItsPlace_data() {
            return [
                { tag: "to Arabic", steps: [["lang", "ar"]], height: 600 },
                { tag: "to Arabic, low window", steps: [["lang", "ar"]], height: 540 },
                { tag: "to Arabic and back", steps: [["lang", "ar"], ["lang", "en"]], height: 600 },
                { tag: "to French", steps: [["lang", "fr"]], height: 600 },
                { tag: "dark theme", steps: [["mode", "dark"]], height: 600 },
                { tag: "Arabic, then dark", steps: [["lang", "ar"], ["mode", "dark"]], height: 540 }
            ]
        }

        function test_receiptKeepsItsPlace(data) {
            const page = test.stockedPage()
            host.height = data.height
            const dialog = test.receipt(page)
            const list = test.find(dialog.contentItem, "receiveList")
            wait(200)
            verify(list.height < list.contentHeight, "the list scrolls")
            let at = -1
            dialog.entries.forEach((e, i) => { if (e.unit !== "pcs") at = i })
            verify(at >= 0)
            list.positionViewAtEnd()
            wait(50)
            const end = list.contentHeight - list.height
            compare(list.contentY, end)
            const prices = test.rowItems(dialog, "receivePrice")
            const amounts = test.rowItems(dialog, "receiveQty")
            // Typed in grams (or millilitres), as picked beside the field.
            amounts[at].big = false
            amounts[at].input.text = "1500"
            compare(dialog.entries[at].qty, 1500)
            prices[at].text = "75"
            prices[at].focusInput()
            verify(prices[at].input.activeFocus)

            for (const step of data.steps) {
                if (step[0] === "lang")
                    I18n.setLang(step[1])
                else
                    Theme.mode = step[1]
                wait(100)
                // Where it was, or at the end should the list have grown past it.
                compare(list.contentY, Math.min(end, list.contentHeight - list.height), "after " + step.join(" "))
            }
            const pricesAfter = test.rowItems(dialog, "receivePrice")
            verify(pricesAfter.every((p, i) => p === prices[i]), "the same rows")
            compare(amounts[at].text, "1500")
            compare(amounts[at].big, false)
            compare(dialog.entries[at].qty, 1500)
            compare(prices[at].text, "75")
            compare(dialog.entries[at].price, "75")
            verify(prices[at].input.activeFocus, "the typed field keeps the focus")

            // Rows and scroll bar read in the language's direction: the tick leads, the bar trails.
            const tick = test.rowItems(dialog, "receiveTick")[at]
            const tickX = tick.mapToItem(list, 0, 0).x
            const priceX = prices[at].mapToItem(list, 0, 0).x
            const bar = Array.from(list.children).filter(c => c.orientation === Qt.Vertical && c.position !== undefined)[0]
            verify(bar)
            if (I18n.rtl) {
                verify(tickX > priceX, "tick right of the price")
                compare(bar.x, 0)
            } else {
                verify(tickX < priceX, "tick left of the price")
                compare(bar.x, list.width - bar.width)
            }
        }

        // Pictures for a look (ZANVO_SHOT_DIR): the list and the receipt, Arabic and English, light and
        // dark, small and large; the printed list as PDF in both languages.
        function test_shots() {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            const page = test.stockedPage()
            const window = host.Window.window
            for (const lang of ["en", "ar"]) {
                for (const mode of ["light", "dark"]) {
                    I18n.setLang(lang)
                    Theme.mode = mode
                    const tag = lang + "-" + mode
                    for (const size of [[900, 596], [1280, 800]]) {
                        host.width = size[0]
                        host.height = size[1]
                        page.showShopping()
                        wait(300)
                        grabImage(window.contentItem).save(TestSystem.shotPath("shopping-" + size[0] + "-" + tag))
                        page.closeDialogs()
                        page.showReceive()
                        test.typePrice(page.receive, 0, "1200")
                        wait(300)
                        grabImage(window.contentItem).save(TestSystem.shotPath("receive-" + size[0] + "-" + tag))
                        page.closeDialogs()
                        wait(150)
                    }
                }
                // The ticket under a name of its own per language, so both stay for a look.
                const shopping = test.shopping(page)
                const printed = Desktop.printReceipt(shopping.ticketHtml(), "pdf", "shopping-shot-" + lang, false, 80)
                verify(printed.ok)
                console.log("shopping list PDF (" + lang + "): " + printed.pdfPath)
                page.closeDialogs()
            }
        }
    }
}
