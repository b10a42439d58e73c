import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// Lines made of parts whose directions differ (Arabic words, numbers with their units and signs,
// percentages, order references, Latin names), as the screens and the printed tickets compose them,
// laid out by the text engine: in Arabic the parts follow one another from the right, in English
// and French from the left, and each number, code or Latin name reads left to right inside.
Item {
    id: host

    width: 900
    height: 600
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    // A stock page as far as the dialogs and tabs read it.
    QtObject {
        id: stockPage

        property bool canManage: true
        property bool canEdit: true
        property var recipeMap: Stock.recipeMap
        property var byId: {
            const map = {}
            for (const item of Stock.items)
                map[item.id] = item
            return map
        }
        property var receive: null
        property var dishes: []
        property var menu: []
        property var items: Stock.items
        property var ingredientModel: []
        property real pageW: 900
        property string tab: "stock"
        property string historyIngredient: ""
        property string historyKind: ""
        property var moves: []
        property var usage: []

        function daysText(i) {
            const days = Number(i ? i.daysLeft : NaN)
            return isFinite(days) && days >= 0 ? I18n.say("stock.days", [I18n.decimal(days)], days) : "—"
        }
        function hasRecipe(key) { return true }
        function saved() { return () => {} }
    }

    Component {
        id: shoppingComponent

        ShoppingDialog {
            page: stockPage
        }
    }

    Component {
        id: recipesComponent

        StockRecipesTab {
            page: stockPage
        }
    }

    Component {
        id: historyComponent

        StockHistoryTab {
            page: stockPage
        }
    }

    Component {
        id: moveComponent

        StockMoveDialog {
            page: stockPage
        }
    }

    Component {
        id: cardComponent

        OrderCard {
            width: 400
        }
    }

    Component {
        id: kitchenCardComponent

        KitchenCard {
            width: 400
        }
    }

    Component {
        id: ticketLineComponent

        TicketLine {
            width: 300
        }
    }

    Component {
        id: optionsComponent

        ItemOptionsDialog {}
    }

    Component {
        id: reportsComponent

        ReportsScreen {
            width: 900
            height: 600
        }
    }

    TestCase {
        id: test

        name: "Bidi"
        when: windowShown

        function cleanupTestCase() {
            I18n.setLang("ar")
            Stock.apply({ ingredients: [], recipes: {} }, true)
        }

        function findByName(item, name) {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = test.findByName(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function arabic(text) { return /[\u0600-\u06ff]/.test(text) }

        // Checks that the parts of `text` (given in reading order) appear in that order from the
        // language's side, and that each part reads in its own direction on screen.
        function checkParts(laidOut, parts, lang) {
            verify(laidOut.length === parts.length, "laid out: " + JSON.stringify(laidOut))
            for (const p of laidOut) {
                verify(!p.missing, "no part \"" + p.part + "\" in the line")
                const expected = test.arabic(p.part) ? "rtl" : "ltr"
                verify(p.order === "one" || p.order === expected,
                       "\"" + p.part + "\" reads " + p.order + ", not " + expected)
            }
            for (let i = 1; i < laidOut.length; ++i) {
                const before = laidOut[i - 1]
                const after = laidOut[i]
                const inOrder = lang === "ar" ? after.right < before.left : before.right < after.left
                verify(inOrder, "\"" + after.part + "\" is not " + (lang === "ar" ? "left" : "right")
                                + " of \"" + before.part + "\": " + JSON.stringify(laidOut))
            }
        }

        function stock() {
            Stock.apply({
                ingredients: [
                    { id: "i1", name: "Tomates", unit: "g", quantity: 1200, cost: 0.1, daysLeft: 2, toBuy: 800 },
                    { id: "i2", name: "خبز", unit: "pcs", quantity: 5, cost: 5, daysLeft: 3, toBuy: 20 },
                    { id: "i3", name: "Frites", unit: "g", quantity: -300, cost: 0.2, daysLeft: 0, toBuy: 3000 }
                ],
                recipes: { "Burger": [{ ingredientId: "i1", quantity: 200 }, { ingredientId: "i2", quantity: 1 }] }
            }, true)
        }

        function summary() {
            const hours = []
            for (let h = 0; h < 24; ++h)
                hours.push({ hour: h, orders: 0, revenue: 0 })
            return {
                totals: { revenue: 57000, orders: 57, average: 1000, coverage: 85, profit: 20000, margin: 48 },
                cancelled: { orders: 3, revenue: 2400 }, byStatus: [], bySource: [], items: [], byHour: hours,
                byDay: []
            }
        }

        function test_lines_data() {
            return [
                { tag: "shopping ar", lang: "ar", line: "shopping", parts: ["لديك", "1,2 kg", "·", "يومان"] },
                { tag: "shopping en", lang: "en", line: "shopping", parts: ["You have", "1.2 kg", "·", "2 days"] },
                { tag: "shopping fr", lang: "fr", line: "shopping", parts: ["Vous avez", "1,2 kg", "·", "2 jours"] },
                { tag: "shopping below zero ar", lang: "ar", line: "shoppingBelowZero",
                  parts: ["لديك", "0 g", "·", "0", "يوم"] },
                { tag: "shopping pieces ar", lang: "ar", line: "shoppingPieces",
                  parts: ["لديك", "5", "قطع", "·", "3", "أيام"] },
                { tag: "recipe ar", lang: "ar", line: "recipe",
                  parts: ["Tomates", "200 g", "·", "خبز", "1", "قطعة", "·", "التكلفة", "≈", "25", "د.ج", "للحصة",
                          "·", "هامش", "96%"] },
                { tag: "recipe en", lang: "en", line: "recipe",
                  parts: ["Tomates", "200 g", "·", "خبز", "1 pc", "·", "≈", "25 DA", "a portion", "·", "margin", "96%"] },
                { tag: "recipe fr", lang: "fr", line: "recipe",
                  parts: ["Tomates", "200 g", "·", "خبز", "1 pc", "·", "≈", "25 DA", "la portion", "·", "marge", "96%"] },
                { tag: "history change ar", lang: "ar", line: "change", parts: ["\u221212", "قطعة"] },
                { tag: "history change en", lang: "en", line: "change", parts: ["\u221212 pcs"] },
                { tag: "history order ar", lang: "ar", line: "order", parts: ["طلب", "#A1B2C3"] },
                { tag: "history order en", lang: "en", line: "order", parts: ["Order", "#A1B2C3"] },
                { tag: "history order fr", lang: "fr", line: "order", parts: ["Commande", "#A1B2C3"] },
                { tag: "history restock ar", lang: "ar", line: "restock",
                  parts: ["إضافة مخزون", "·", "1.200", "د.ج", "·", "Metro 2"] },
                { tag: "history restock fr", lang: "fr", line: "restock",
                  parts: ["Réappro.", "·", "1\u202f200 DA", "·", "Metro 2"] },
                { tag: "phone ar", lang: "ar", line: "phone", parts: ["كريم", "·", "0661 21 00 00"] },
                { tag: "count ar", lang: "ar", line: "count", parts: ["يتوقع التطبيق", "5 kg", "أدخل"] },
                { tag: "count en", lang: "en", line: "count", parts: ["The app expects", "5 kg", "Enter"] },
                { tag: "count fr", lang: "fr", line: "count", parts: ["L'application prévoit", "5 kg", "Saisissez"] },
                { tag: "closing ar", lang: "ar", line: "closing", parts: ["20.000", "د.ج", "·", "48%"] },
                { tag: "closing en", lang: "en", line: "closing", parts: ["20,000 DA", "·", "48%"] },
                { tag: "closing fr", lang: "fr", line: "closing", parts: ["20\u202f000 DA", "·", "48%"] },
                { tag: "closing label ar", lang: "ar", line: "closingLabel",
                  parts: ["الربح", "على", "85%", "من المبيعات"] }
            ]
        }

        function test_lines(data) {
            I18n.setLang(data.lang)
            test.stock()
            let laidOut = []
            if (data.line.indexOf("shopping") === 0) {
                const dialog = createTemporaryObject(shoppingComponent, host)
                const text = dialog.haveText(Stock.items[["shopping", "shoppingPieces", "shoppingBelowZero"].indexOf(data.line)])
                laidOut = TestSystem.textParts(text, data.parts)
            } else if (data.line === "recipe") {
                const tab = createTemporaryObject(recipesComponent, host)
                laidOut = TestSystem.textParts(tab.summary("Burger") + tab.costLine("Burger", 700), data.parts)
            } else if (data.line === "change") {
                const tab = createTemporaryObject(historyComponent, host)
                laidOut = TestSystem.textParts(tab.changeText({ delta: -12, unit: "pcs" }), data.parts)
            } else if (data.line === "order") {
                const tab = createTemporaryObject(historyComponent, host)
                laidOut = TestSystem.textParts(tab.moveLabel({ kind: "order", orderId: "65f0a1b2c3" }), data.parts)
            } else if (data.line === "restock") {
                const tab = createTemporaryObject(historyComponent, host)
                laidOut = TestSystem.textParts(tab.moveLabel({ kind: "restock", price: 1200, note: "Metro 2" }),
                                               data.parts)
            } else if (data.line === "phone") {
                const card = createTemporaryObject(cardComponent, host, {
                    order: { _id: "o-1", status: "Pending", source: "phone", customerName: "كريم",
                             customerPhone: "0661 21 00 00", items: [], totalPrice: 0, createdAt: new Date().toISOString() } })
                const customer = test.findByName(card, "customer")
                laidOut = TestSystem.textParts(customer.text, data.parts)
            } else if (data.line === "count") {
                const dialog = createTemporaryObject(moveComponent, host)
                dialog.openFor("count", { id: "i1", name: "Tomates", unit: "g", quantity: 5000 })
                laidOut = TestSystem.textParts(dialog.message, data.parts)
                dialog.close()
            } else {
                const page = createTemporaryObject(reportsComponent, host)
                laidOut = TestSystem.htmlParts(page.closingHtml(test.summary(), Date.UTC(2025, 9, 10, 21, 30)), data.parts)
            }
            test.checkParts(laidOut, data.parts, data.lang)
        }

        // Lines of the order screens, the counter and the queue of changes: order references,
        // amounts, times and names in the other script keep their place in the language's order.
        function test_screenLines_data() {
            return [
                { tag: "undo ar", lang: "ar", line: "undo", parts: ["الطلب", "#A1B2C3", "جاهز"] },
                { tag: "undo daily ar", lang: "ar", line: "undoDaily", parts: ["الطلب", "رقم", "152", "جاهز"] },
                { tag: "undo fr", lang: "fr", line: "undo", parts: ["Commande", "#A1B2C3", "Prête"] },
                { tag: "sync step ar", lang: "ar", line: "syncStep", parts: ["الطلب", "#A1B2C3", "←", "جاهز"] },
                { tag: "sync step en", lang: "en", line: "syncStep", parts: ["Order", "#A1B2C3", "→", "Ready"] },
                { tag: "sync sale ar", lang: "ar", line: "syncSale", parts: ["طلب جديد", "L-ABCD", "1.500", "د.ج"] },
                { tag: "sync sale fr", lang: "fr", line: "syncSale", parts: ["Nouvelle commande", "L-ABCD", "1\u202f500 DA"] },
                { tag: "sync switch ar", lang: "ar", line: "syncSwitch", parts: ["طلبات الأونلاين", "·", "مفتوح"] },
                { tag: "kitchen card ar", lang: "ar", line: "kitchen", name: "Karim",
                  parts: ["توصيل", "أونلاين", "Karim", "12:30"] },
                { tag: "kitchen card en", lang: "en", line: "kitchen", name: "كريم",
                  parts: ["Delivery", "Online", "كريم", "12:30"] },
                { tag: "kitchen card fr", lang: "fr", line: "kitchen", name: "كريم",
                  parts: ["Livraison", "En ligne", "كريم", "12:30"] },
                { tag: "ticket line ar", lang: "ar", line: "ticketLine", options: ["Large", "Ketchup", "Mayo", "Cheddar"],
                  parts: ["Large", "Ketchup", "Mayo", "+Cheddar"] },
                { tag: "ticket line en", lang: "en", line: "ticketLine", options: ["كبير", "كاتشب", "مايونيز", "جبن"],
                  parts: ["كبير", "كاتشب", "مايونيز", "+جبن"] },
                { tag: "size chip ar", lang: "ar", line: "sizeChip", name: "Large", parts: ["Large", "1.500", "د.ج"] },
                { tag: "extra chip ar", lang: "ar", line: "extraChip", name: "Cheddar", parts: ["Cheddar", "+150", "د.ج"] },
                { tag: "extra chip en", lang: "en", line: "extraChip", name: "جبن", parts: ["جبن", "+150 DA"] },
                { tag: "add button ar", lang: "ar", line: "addButton", name: "Large", parts: ["أضف إلى الطلب", "·", "1.500", "د.ج"] }
            ]
        }

        function test_screenLines(data) {
            I18n.setLang(data.lang)
            const order = { _id: "65f0a1b2c3", status: "Preparing", source: "online", type: "delivery", items: [],
                            totalPrice: 0, createdAt: new Date().toISOString() }
            let text = ""
            if (data.line === "undo") {
                text = Orders.undoText(order, "Ready")
            } else if (data.line === "undoDaily") {
                text = Orders.undoText(Object.assign({ dailyNo: 152 }, order), "Ready")
            } else if (data.line === "syncStep") {
                text = Orders.describeChange({ id: "c1", kind: "orderStatus", orderId: "65f0a1b2c3", status: "Ready" })
            } else if (data.line === "syncSale") {
                text = Orders.describeChange({ id: "c2", kind: "counterOrder", tempId: "local-9f1abcd",
                                               meta: { totalPrice: 1500 } })
            } else if (data.line === "syncSwitch") {
                text = Orders.describeChange({ id: "c3", kind: "storeOpen", isOpen: true })
            } else if (data.line === "kitchen") {
                const card = createTemporaryObject(kitchenCardComponent, host, {
                    item: Object.assign({ customerName: data.name, pickupTime: "12:30" }, order) })
                text = card.info
            } else if (data.line === "ticketLine") {
                const o = data.options
                const row = createTemporaryObject(ticketLineComponent, host, {
                    line: { item: { name: "Burger" }, size: o[0], sauces: [o[1], o[2]], extras: [o[3]], notes: "",
                            unit: 700, quantity: 1 } })
                text = row.details
            } else {
                const dialog = createTemporaryObject(optionsComponent, host)
                dialog.openFor({ _id: "d1", name: "Burger", price: 1350,
                                 sizes: [{ name: data.name, price: 1500 }, { name: "XL", price: 1800 }],
                                 extras: [{ name: data.name, price: 150 }] })
                if (data.line === "addButton") {
                    text = dialog.addText
                } else {
                    const chip = test.findByName(dialog.contentItem, data.line)
                    verify(chip, data.line)
                    text = chip.text
                }
                dialog.close()
            }
            test.checkParts(TestSystem.textParts(text, data.parts), data.parts, data.lang)
        }

        // A line of parts joined by a dot never wraps to start a line with the dot: it keeps to the
        // part before it, in each language, at every width from a few short words to a long line.
        function test_dotKeepsToThePartBefore_data() {
            return [{ tag: "ar", lang: "ar" }, { tag: "en", lang: "en" }, { tag: "fr", lang: "fr" }]
        }

        function test_dotKeepsToThePartBefore(data) {
            I18n.setLang(data.lang)
            const texts = [
                I18n.line(["Vous avez 1,2 kg", "2 jours", "Supplément fromage"], I18n.glued(" · ")),
                I18n.line(["لديك 1,2 kg", "يومان", "Karim Ben Ali"], I18n.glued("  ·  ")),
                I18n.line(["Pizza quatre fromages", I18n.money(1500), "12:30"], I18n.glued("  ·  "))
            ]
            // The screens' own separators, as the staff list and the settings page join their parts.
            texts.push(["Voir les commandes", "Changer le statut", "Encaisser à la caisse"].join(I18n.glued("  \u00b7  ")))
            texts.push("Propriétaire" + I18n.glued(" · ") + "Le Grand Restaurant Familial de la Place")
            const edge = /^[\s\u00a0\u200e\u200f\u2066-\u2069]+/
            for (const text of texts) {
                for (let width = 60; width <= 480; width += 3) {
                    const lines = TestSystem.htmlLines("<p>" + I18n.ticketEsc(text) + "</p>", width)
                    // Where a word with its dot is wider than the line, the engine breaks it anywhere.
                    if (!lines.slice(0, -1).every(line => / $/.test(line.replace(/[\u200e\u200f\u2066-\u2069]+$/, ""))))
                        continue
                    for (let i = 1; i < lines.length; ++i)
                        verify(lines[i].replace(edge, "")[0] !== "·",
                               "at " + width + " px a line starts with the dot: " + JSON.stringify(lines))
                }
            }
        }

        // The title of the count dialog keeps a Latin name on the reading end of the Arabic words.
        function test_countTitle() {
            I18n.setLang("ar")
            const dialog = createTemporaryObject(moveComponent, host)
            dialog.openFor("count", { id: "i1", name: "Pain (x2)", unit: "pcs", quantity: 5 })
            test.checkParts(TestSystem.textParts(dialog.title, ["جرد", "·", "Pain (x2)"]), ["جرد", "·", "Pain (x2)"], "ar")
            dialog.close()
        }
    }
}
