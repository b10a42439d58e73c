import QtQuick
import QtTest
import Zanvo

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
            { tag: "note ar: spaces after", lang: "ar", fn: "ticketNote", args: ["بدون بصل"],
              expected: "<tr><td colspan='3' align='right' style='font-size:8pt'>بدون بصل&nbsp;&nbsp;&nbsp;</td></tr>" },
            { tag: "note en: spaces before", lang: "en", fn: "ticketNote", args: ["No onions"],
              expected: "<tr><td colspan='3' align='left' style='font-size:8pt'>&nbsp;&nbsp;&nbsp;No onions</td></tr>" },
            { tag: "note fr", lang: "fr", fn: "ticketNote", args: ["Sans oignons"],
              expected: "<tr><td colspan='3' align='left' style='font-size:8pt'>&nbsp;&nbsp;&nbsp;Sans oignons</td></tr>" }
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
}
