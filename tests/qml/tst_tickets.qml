import QtQuick
import QtTest
import Zanvo
import ZanvoTest

TestCase {
    id: testCase

    name: "Tickets"

    readonly property string lrm: "\u200e"

    function init() {
        I18n.setLang("ar")
    }

    function cleanupTestCase() {
        I18n.setLang("ar")
    }

    function test_builders_data() {
        return [
            { tag: "start ar", lang: "ar", fn: "ticketStart", args: [], expected: "<div dir='rtl'>" },
            { tag: "start en", lang: "en", fn: "ticketStart", args: [], expected: "<div dir='ltr'>" },
            { tag: "start fr", lang: "fr", fn: "ticketStart", args: [], expected: "<div dir='ltr'>" },
            { tag: "heading ar", lang: "ar", fn: "ticketHeading", args: ["الأطباق"],
              expected: "<p align='right'><b>الأطباق</b></p>" },
            { tag: "heading fr", lang: "fr", fn: "ticketHeading", args: ["Plats"], expected: "<p align='left'><b>Plats</b></p>" },
            { tag: "total row ar: amount left, label right", lang: "ar", fn: "ticketRow",
              args: ["المجموع", "<b>1.500 د.ج</b>", "font-size:12pt"],
              expected: "<tr><td align='left' style='font-size:12pt'><b>1.500 د.ج</b></td>"
                        + "<td align='right' style='font-size:12pt'>المجموع</td></tr>" },
            { tag: "total row en: label left, amount right", lang: "en", fn: "ticketRow",
              args: ["Total", "<b>1,500 DA</b>", "font-size:12pt"],
              expected: "<tr><td align='left' style='font-size:12pt'>Total</td>"
                        + "<td align='right' style='font-size:12pt'><b>1,500 DA</b></td></tr>" },
            { tag: "row with empty style", lang: "en", fn: "ticketRow", args: ["Cash", "2,000 DA", ""],
              expected: "<tr><td align='left'>Cash</td><td align='right'>2,000 DA</td></tr>" },
            { tag: "row without style", lang: "ar", fn: "ticketRow", args: ["نقدًا", "2.000 د.ج"],
              expected: "<tr><td align='left'>2.000 د.ج</td><td align='right'>نقدًا</td></tr>" },
            { tag: "item en: quantity cell first", lang: "en", fn: "ticketItem", args: [2, "Pizza", "1,200 DA"],
              expected: "<tr><td align='left' width='12%'>2×</td><td align='left'>Pizza</td>"
                        + "<td align='right'>1,200 DA</td></tr>" },
            { tag: "item fr", lang: "fr", fn: "ticketItem", args: [1, "Tacos", "650 DA"],
              expected: "<tr><td align='left' width='12%'>1×</td><td align='left'>Tacos</td>"
                        + "<td align='right'>650 DA</td></tr>" },
            { tag: "item ar: quantity cell last", lang: "ar", fn: "ticketItem", args: [2, "بيتزا", "1.200 د.ج"],
              expected: "<tr><td align='left'>1.200 د.ج</td><td align='right'>بيتزا</td>"
                        + "<td align='right' width='12%'>2×</td></tr>" },
            { tag: "note ar: in the name's column, the quantity's empty", lang: "ar", fn: "ticketNote", args: ["بدون بصل"],
              expected: "<tr><td colspan='2' align='right' style='font-size:8pt'>بدون بصل</td><td></td></tr>" },
            { tag: "note en: the quantity's column empty", lang: "en", fn: "ticketNote", args: ["No onions"],
              expected: "<tr><td></td><td colspan='2' align='left' style='font-size:8pt'>No onions</td></tr>" },
            { tag: "note fr, its own size", lang: "fr", fn: "ticketNote", args: ["Sans oignons", "11pt"],
              expected: "<tr><td></td><td colspan='2' align='left' style='font-size:11pt'>Sans oignons</td></tr>" }
        ]
    }

    function test_builders(data) {
        I18n.setLang(data.lang)
        compare(I18n[data.fn].apply(I18n, data.args), data.expected)
    }

    function test_directionIsReadAtTheCall() {
        const row = I18n.ticketRow("المجموع", "100 د.ج")
        I18n.setLang("en")
        compare(row, "<tr><td align='left'>100 د.ج</td><td align='right'>المجموع</td></tr>")
        compare(I18n.ticketRow("Total", "100 DA"), "<tr><td align='left'>Total</td><td align='right'>100 DA</td></tr>")
    }

    function test_ticketEsc_data() {
        return [
            { tag: "escaped entity", value: "&lt;", expected: "&amp;lt;" },
            { tag: "markup", value: "<b>Tom & Jerry</b>", expected: "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;" },
            { tag: "every occurrence", value: "<<&&>>", expected: "&lt;&lt;&amp;&amp;&gt;&gt;" },
            { tag: "quotes untouched", value: "l'ami \"Ali\"", expected: "l'ami \"Ali\"" },
            { tag: "Arabic untouched", value: "بدون بصل", expected: "بدون بصل" },
            { tag: "null", value: null, expected: "" },
            { tag: "missing", value: undefined, expected: "" },
            { tag: "zero", value: 0, expected: "0" },
            { tag: "empty", value: "", expected: "" }
        ]
    }

    function test_ticketEsc(data) {
        compare(I18n.ticketEsc(data.value), data.expected)
    }

    function test_ltrMarksLatinRuns() {
        const phone = I18n.ltr("0550 12 34 56")
        compare(phone, lrm + "0550 12 34 56" + lrm)
        compare(phone.length, "0550 12 34 56".length + 2)
        compare(phone.charCodeAt(0), 0x200e)
        compare(phone.charCodeAt(phone.length - 1), 0x200e)
        compare(I18n.ltr(I18n.orderNo("local-0123456789abcdef")), lrm + "L-CDEF" + lrm)
        compare(I18n.ltr(null), lrm + lrm)
    }

    function test_orderNo_data() {
        return [
            { tag: "temporary id", id: "local-0123456789abcdef", expected: "L-CDEF" },
            { tag: "temporary id upper case", id: "local-00000000DEADbeef", expected: "L-BEEF" },
            { tag: "server id", id: "65f1a2b3c4d5e6f7a8d4e5f6", expected: "#D4E5F6" },
            { tag: "short id", id: "abc", expected: "#ABC" },
            { tag: "six characters", id: "a1b2c3", expected: "#A1B2C3" },
            { tag: "local inside, not at the start", id: "xlocal-0123456789abcdef", expected: "#ABCDEF" },
            { tag: "number", id: 12345678, expected: "#345678" },
            { tag: "empty", id: "", expected: "#" },
            { tag: "null", id: null, expected: "#" },
            { tag: "missing", id: undefined, expected: "#" },
            { tag: "zero", id: 0, expected: "#" }
        ]
    }

    function test_orderNo(data) {
        compare(I18n.orderNo(data.id), data.expected)
    }

    // Orders' tickets. The orders come from data/tickets/orders.json, the expected HTML from one file
    // per case, written with line breaks before some tags (dropped when read), {lrm} for U+200E,
    // {rlm} for U+200F, {fsi}, {lri}, {pdi} for the isolates U+2068, U+2066, U+2069, and {nbsp} for
    // the no-break space that keeps a dot to the part before it.

    function readData(name) {
        const request = new XMLHttpRequest()
        request.open("GET", Qt.resolvedUrl("data/tickets/" + name), false)
        request.send()
        return request.responseText
    }

    function expectedHtml(name) {
        return readData(name).split("\n").join("").split("{lrm}").join(lrm).split("{rlm}").join("\u200f")
                             .split("{fsi}").join("\u2068").split("{lri}").join("\u2066").split("{pdi}").join("\u2069")
                             .split("{nbsp}").join("\u00a0")
    }

    function test_ticketHtml_data() {
        return [
            { tag: "receipt with notes, en", lang: "en", order: "notes", number: "No. 23", file: "receipt-notes-en.html" },
            { tag: "receipt with notes, ar", lang: "ar", order: "notes", number: "رقم 23", file: "receipt-notes-ar.html" },
            { tag: "kitchen with notes, en", lang: "en", order: "notes", number: "No. 23", file: "kitchen-notes-en.html" },
            { tag: "kitchen with notes, ar", lang: "ar", order: "notes", number: "رقم 23", file: "kitchen-notes-ar.html" },
            { tag: "delivery receipt, en", lang: "en", order: "delivery", number: "#A1B2C3",
              file: "receipt-delivery-en.html" },
            { tag: "delivery receipt, ar", lang: "ar", order: "delivery", number: "#A1B2C3",
              file: "receipt-delivery-ar.html" },
            { tag: "delivery kitchen, en", lang: "en", order: "delivery", number: "#A1B2C3",
              file: "kitchen-delivery-en.html" },
            { tag: "no customer, a table, en", lang: "en", order: "bare", number: "No. 7", file: "receipt-bare-en.html" },
            { tag: "no customer, a table, kitchen ar", lang: "ar", order: "bare", number: "رقم 7",
              file: "kitchen-bare-ar.html" }
        ]
    }

    function test_ticketHtml(data) {
        I18n.setLang(data.lang)
        const order = JSON.parse(readData("orders.json"))[data.order]
        const html = data.file.indexOf("kitchen-") === 0 ? Orders.kitchenHtml(order, data.number)
                                                         : Orders.receiptHtml(order, data.number)
        compare(html, expectedHtml(data.file))
    }

    function test_ticketsEscapeOrderData() {
        I18n.setLang("en")
        const order = { _id: "o-1", source: "counter", createdBy: "<i>Amina</i>", customerName: "<b>Ali</b> & co",
                        customerPhone: "<0550>", pickupTime: "<b>13:00</b>", table: "<u>3</u>",
                        items: [{ itemName: "<b>Pizza</b>", price: 700, quantity: "<b>2</b>",
                                  customNotes: "<b>big</b> | Fromage <b>(+100 DA)</b>" }],
                        totalPrice: 1400 }
        for (const html of [Orders.receiptHtml(order, "<b>1</b>"), Orders.kitchenHtml(order, "<b>1</b>")]) {
            verify(html.indexOf("&lt;b&gt;Pizza&lt;/b&gt;") > 0, html)
            verify(html.indexOf("&lt;b&gt;2&lt;/b&gt;") > 0, html)
            verify(html.indexOf("&lt;b&gt;1&lt;/b&gt;") > 0, html)
            verify(html.indexOf("&lt;b&gt;big&lt;/b&gt;") > 0, html)
            verify(html.indexOf("&lt;u&gt;3&lt;/u&gt;") > 0, html)
            verify(html.indexOf("&lt;b&gt;13:00&lt;/b&gt;") > 0, html)
            for (const raw of ["<b>Pizza", "<b>2</b>×", "<b>1</b>", "<b>big", "<u>", "<i>", "<b>13:00", "<0550>"])
                verify(html.indexOf(raw) < 0, raw)
        }
        const receipt = Orders.receiptHtml(order, "1")
        verify(receipt.indexOf("<b>\u2068&lt;b&gt;Ali&lt;/b&gt; &amp; co\u2069</b>") > 0, receipt)
        verify(receipt.indexOf("\u00a0· \u2068&lt;i&gt;Amina&lt;/i&gt;\u2069</p>") > 0, receipt)
        verify(Orders.kitchenHtml(order, "1").indexOf("<b>\u2068&lt;b&gt;Ali&lt;/b&gt;\u2069</b>") > 0)
    }

    function test_ticketWithoutCreatedAtPrintsNow() {
        I18n.setLang("en")
        const before = I18n.dateTime(Date.now())
        const order = { items: [], totalPrice: 0 }
        const receipt = Orders.receiptHtml(order, "#TEST")
        const kitchen = Orders.kitchenHtml(order, "#TEST")
        const after = I18n.dateTime(Date.now())
        for (const html of [receipt, kitchen]) {
            verify(html.indexOf(lrm + before + lrm + "<br>") > 0 || html.indexOf(lrm + after + lrm + "<br>") > 0, html)
            verify(html.indexOf("Online") > 0)      // no source reads as a website order
            verify(html.indexOf("Ref.") < 0)        // no id: no reference line
        }
        verify(receipt.indexOf("<b>0 DA</b>") > 0)
    }

    function test_pickupOrderHidesItsAddress() {
        I18n.setLang("en")
        const order = { source: "phone", type: "pickup", address: "Rue 1", customerPhone: "0550", items: [],
                        createdAt: "2025-03-14T11:05:00.000Z" }
        const receipt = Orders.receiptHtml(order, "1")
        verify(receipt.indexOf("Rue 1") < 0)
        verify(receipt.indexOf("<hr><p align='left'>\u20680550\u2069</p>") > 0, receipt)
    }
    // A note stands in from its item's quantity on every line it takes, where the paper wraps it
    // as well as on its first line, on the kitchen ticket and on the receipt, in each direction:
    // its lines start one under the other, past the quantity, at the name's start.
    function test_notesKeepTheirIndentWhenWrapped_data() {
        const rows = []
        for (const kitchen of [true, false]) {
            for (const lang of ["fr", "ar", "en"]) {
                for (const paper of [[58, 196], [80, 280]])
                    rows.push({ tag: (kitchen ? "kitchen " : "receipt ") + lang + " " + paper[0] + " mm",
                                kitchen: kitchen, lang: lang, width: paper[1] })
            }
        }
        return rows
    }

    function test_notesKeepTheirIndentWhenWrapped(data) {
        I18n.setLang(data.lang)
        const note = data.lang === "ar" ? "بدون بصل والصلصة البيضاء على جنب مع بطاطس مقرمشة جدا من فضلك"
                                        : "Sans oignons, sauce blanche à part et frites bien croustillantes s'il vous plaît"
        const order = { _id: "65f0a1b2c3", source: "counter", type: "pickup", createdAt: "2025-03-14T11:05:00.000Z",
                        items: [{ quantity: 2, itemName: "Tacos", price: 650, customNotes: note }], totalPrice: 1300 }
        const html = data.kitchen ? Orders.kitchenHtml(order, "N° 12") : Orders.receiptHtml(order, "N° 12")
        const lines = TestSystem.htmlLineBoxes(html, data.width)
        const words = note.split(" ")
        const noteLines = lines.filter(l => {
            const text = TestSystem.plain(l.text).trim()
            return text !== "" && text.split(/\s+/).every(w => words.indexOf(w) >= 0)
        })
        verify(noteLines.length >= 2, "the note wraps: " + JSON.stringify(lines.map(l => l.text)))
        compare(noteLines.map(l => TestSystem.plain(l.text).trim()).join(" "), note)
        const quantity = lines.filter(l => TestSystem.plain(l.text).indexOf("2×") >= 0)[0]
        const name = lines.filter(l => TestSystem.plain(l.text).trim() === "Tacos")[0]
        verify(quantity && name)
        const rtl = data.lang === "ar"
        const start = l => rtl ? l.right : l.left
        for (const line of noteLines) {
            verify(Math.abs(start(line) - start(noteLines[0])) <= 1,
                   "\"" + line.text + "\" starts at " + start(line) + ", the note's first line at " + start(noteLines[0]))
            verify(Math.abs(start(line) - start(name)) <= 1,
                   "\"" + line.text + "\" starts at " + start(line) + ", the name at " + start(name))
            verify(rtl ? start(line) < start(quantity) - 8 : start(line) > start(quantity) + 8,
                   "\"" + line.text + "\" starts at " + start(line) + ", the quantity at " + start(quantity))
        }
    }

    // French groups digits with narrow no-break spaces: the printed ticket keeps them, so a figure
    // stays on one line on roll paper as it does on screen (58 mm paper is about 196 px wide).
    function test_frenchFiguresStayWholeWhenPrinted_data() {
        return [ { tag: "80 mm", width: 280 }, { tag: "58 mm", width: 196 }, { tag: "narrower", width: 150 } ]
    }

    function test_frenchFiguresStayWholeWhenPrinted(data) {
        I18n.setLang("fr")
        const order = { _id: "65f0a1b2c3", source: "counter", type: "pickup", createdAt: "2025-03-14T11:05:00.000Z",
                        items: [{ quantity: 2, itemName: "Couscous royal aux sept légumes et merguez", price: 610000 }],
                        totalPrice: 1220000 }
        const lines = TestSystem.htmlLines(Orders.receiptHtml(order, "N° 12"), data.width)
        const whole = lines.filter(line => line.indexOf("1\u202f220\u202f000") >= 0)
        compare(whole.length, 2, "the item's amount and the total, each whole: " + JSON.stringify(lines))
    }
}
