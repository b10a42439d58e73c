import QtQuick
import QtTest
import Zanvo

// Printing an order's tickets through the desktop service: to PDF files in this test's own home
// (ZANVO_DEV_TOUR keeps the viewer from opening), to a printer that does not exist, and the one
// failure toast for a run of failures.
TestCase {
    id: root
    name: "Printing"

    property int toasts: 0
    property string lastToast: ""
    property string pdfFolder: ""

    readonly property var order: ({
        _id: "65f1a2b3c4d5e6f7a8d4e5f6", dailyNo: 23, status: "Pending", source: "counter",
        createdAt: "2025-03-14T11:05:00.000Z", createdBy: "Amina", customerName: "Karim",
        items: [{ itemName: "Pizza Margherita", price: 800, quantity: 1, customNotes: "Fromage (+100 DA)" }],
        totalPrice: 800
    })

    Connections {
        target: Notify
        function onMessage(text, isError) {
            if (isError) {
                root.toasts += 1
                root.lastToast = text
            }
        }
    }

    // The first bytes of a file, or "" when it cannot be read.
    function head(path) {
        const request = new XMLHttpRequest()
        request.open("GET", "file://" + path, false)
        request.send()
        return request.responseText.substring(0, 5)
    }

    function initTestCase() {
        const probe = Desktop.printReceipt("<p>x</p>", "pdf", "probe", false, 80)
        verify(probe.ok)
        root.pdfFolder = probe.pdfPath.substring(0, probe.pdfPath.lastIndexOf("/") + 1)
        verify(root.pdfFolder.length > 1)
    }

    function init() {
        I18n.setLang("en")
        Prefs.receiptPrinter = "pdf"
        Prefs.kitchenPrinter = ""
        Prefs.kitchenTicket = false
        Prefs.receiptPaper = 80
        Orders.printWarned = false
        root.toasts = 0
        root.lastToast = ""
    }

    function cleanupTestCase() {
        I18n.setLang("ar")
        Prefs.receiptPrinter = ""
        Prefs.kitchenTicket = false
    }

    function test_fileStems_data() {
        return [
            { tag: "test number", lang: "en", number: "#TEST", stem: "TEST" },
            { tag: "offline number keeps its hyphen", lang: "en", number: "L-4A3F", stem: "L-4A3F" },
            { tag: "number of the day in English", lang: "en", daily: true, stem: "No23" },
            { tag: "number of the day in French", lang: "fr", daily: true, stem: "N23" },
            { tag: "number of the day in Arabic keeps the digits", lang: "ar", daily: true, stem: "23" },
            { tag: "nothing a path could use", lang: "en", number: "../x/../y", stem: "xy" }
        ]
    }

    function test_fileStems(data) {
        I18n.setLang(data.lang)
        Prefs.kitchenTicket = true
        Prefs.kitchenPrinter = "pdf"
        const number = data.daily ? Orders.displayNo(root.order) : data.number
        const result = Orders.printReceipt(root.order, number, false)
        verify(result.ok, result.error)
        compare(result.pdfPath, root.pdfFolder + "receipt-" + data.stem + ".pdf")
        compare(head(result.pdfPath), "%PDF-")
        compare(head(root.pdfFolder + "kitchen-" + data.stem + ".pdf"), "%PDF-")
        compare(root.toasts, 0)
    }

    function test_kitchenToPdfReceiptToAMissingPrinter() {
        Prefs.kitchenTicket = true
        Prefs.kitchenPrinter = "pdf"
        Prefs.receiptPrinter = "no-such-printer"
        const result = Orders.printReceipt(root.order, "No. 41", false)
        compare(result.ok, false)
        compare(result.error, "No printer found")
        compare(head(root.pdfFolder + "kitchen-No41.pdf"), "%PDF-")
        compare(head(root.pdfFolder + "receipt-No41.pdf"), "")
        compare(root.toasts, 1)
        compare(root.lastToast, "The receipt could not be printed: No printer found")
    }

    function test_kitchenTicketOffPrintsTheReceiptAlone() {
        const result = Orders.printReceipt(root.order, "No. 42", false)
        verify(result.ok)
        compare(head(root.pdfFolder + "receipt-No42.pdf"), "%PDF-")
        compare(head(root.pdfFolder + "kitchen-No42.pdf"), "")
    }

    // One toast for a run of failures, kitchen or receipt; only a printed receipt re-arms it.
    function test_oneToastForARunOfFailures() {
        Prefs.kitchenTicket = true
        Prefs.kitchenPrinter = "no-kitchen-printer"
        Prefs.receiptPrinter = "no-such-printer"
        Orders.printReceipt(root.order, "1", false)
        Orders.printReceipt(root.order, "1", false)
        compare(root.toasts, 1)
        compare(Orders.printWarned, true)

        Prefs.kitchenPrinter = "pdf"              // a printed kitchen ticket does not re-arm it
        Orders.printReceipt(root.order, "1", false)
        compare(root.toasts, 1)

        Prefs.kitchenPrinter = "no-kitchen-printer"
        Prefs.receiptPrinter = "pdf"              // the kitchen fails unseen, the receipt prints
        verify(Orders.printReceipt(root.order, "1", false).ok)
        compare(root.toasts, 1)
        compare(Orders.printWarned, false)

        Prefs.receiptPrinter = "no-such-printer"
        const result = Orders.printReceipt(root.order, "1", false)
        compare(result.error, "No printer found")
        compare(root.toasts, 2)
    }

    function test_failureToastInTheLanguage() {
        I18n.setLang("ar")
        Prefs.receiptPrinter = "no-such-printer"
        Orders.printReceipt(root.order, "1", false)
        compare(root.lastToast, "تعذّرت طباعة الإيصال: لم يتم العثور على طابعة")
    }

    function test_printTest() {
        Prefs.kitchenTicket = true
        const result = Orders.printTest()
        verify(result.ok, result.error)
        compare(result.pdfPath, root.pdfFolder + "receipt-TEST.pdf")
        compare(head(root.pdfFolder + "kitchen-TEST.pdf"), "%PDF-")

        const sample = Orders.sampleOrder()
        compare(sample.items.map(i => i.itemName), ["Chicken tacos", "Coca 33cl", "Burger"])
        compare(sample.items[0].customNotes, "Sauces: Algérienne")
        const receipt = Orders.receiptHtml(sample, "#TEST")
        verify(receipt.indexOf("Ref.") < 0)     // no id, no number of the day
        verify(receipt.indexOf("<b>1,250 DA</b>") > 0)
        verify(receipt.indexOf("<b>\u2068Yacine\u2069</b>") > 0, receipt)
    }

    // Both tickets of the sample and of a delivery on both paper widths, in both directions: each a
    // PDF named after what it shows, for a person to look at (run by hand with a HOME to keep).
    function test_rollPaper_data() {
        const rows = []
        for (const lang of ["ar", "en"]) {
            for (const mm of [80, 58])
                rows.push({ tag: lang + " " + mm + " mm", lang: lang, mm: mm })
        }
        return rows
    }

    function test_rollPaper(data) {
        I18n.setLang(data.lang)
        const delivery = {
            _id: "65f1a2b3c4d5e6f7a8d4e5f6", dailyNo: 23, source: "phone", type: "delivery", table: "",
            createdAt: "2025-03-14T18:40:00.000Z", createdBy: "Amina Haddad",
            customerName: "Mehdi Ben Ouali", customerPhone: "0661 21 00 00", pickupTime: "20:15",
            address: "5 Boulevard de la Soummam, Oran",
            items: [{ itemName: "Pizza Margherita", price: 1050, quantity: 2,
                      customNotes: "Size: L | Sauces: Harissa, Algérienne | Extras: Fromage (+100 DA)" },
                    { itemName: "Tacos poulet", price: 600, quantity: 1, customNotes: "Note: sans oignons" },
                    { itemName: "Limonade 33cl", price: 100, quantity: 3, customNotes: "" }],
            deliveryFee: 150, totalPrice: 3150
        }
        const tickets = [["sample", Orders.sampleOrder(), "#TEST"], ["delivery", delivery, Orders.displayNo(delivery)]]
        for (const [name, order, number] of tickets) {
            const stem = name + "-" + data.lang + "-" + data.mm
            for (const [kind, html] of [["receipt", Orders.receiptHtml(order, number)],
                                        ["kitchen", Orders.kitchenHtml(order, number)]]) {
                const result = Desktop.printReceipt(html, "pdf", kind + "-" + stem, false, data.mm)
                verify(result.ok, result.error)
                compare(head(result.pdfPath), "%PDF-")
            }
        }
    }
}
