import QtQuick
import QtTest
import Qt.labs.settings
import Zanvo

TestCase {
    id: testCase

    name: "Prefs"

    // Taken before any test changes a preference.
    property var firstStart: null

    // Another reader of the same store, as another part of the program or the next start would be.
    Settings {
        id: store

        category: "prefs"
    }

    Item {
        id: otherScreen

        readonly property bool compact: Prefs.sidebarCompact
        readonly property real scale: Prefs.kitchenScale
    }

    function initTestCase() {
        firstStart = ({
            sound: Prefs.sound, kitchenScale: Prefs.kitchenScale, printer: Prefs.printer, ticketPaper: Prefs.ticketPaper,
            autoPrint: Prefs.autoPrint, autoPrintOnline: Prefs.autoPrintOnline, receiptPrinter: Prefs.receiptPrinter,
            receiptPaper: Prefs.receiptPaper, sidebarCompact: Prefs.sidebarCompact, kitchenTicket: Prefs.kitchenTicket,
            kitchenPrinter: Prefs.kitchenPrinter, displayNames: Prefs.displayNames, displaySound: Prefs.displaySound,
            displayScreen: Prefs.displayScreen, orderAliases: Prefs.orderAliases
        })
    }

    function test_defaults() {
        compare(firstStart, {
            sound: true, kitchenScale: 1.0, printer: "", ticketPaper: 80, autoPrint: true, autoPrintOnline: true,
            receiptPrinter: "", receiptPaper: 80, sidebarCompact: false, kitchenTicket: false, kitchenPrinter: "",
            displayNames: false, displaySound: true, displayScreen: "", orderAliases: "{}"
        })
    }

    // Assigning is the whole save: shortly after, the store holds every key, with no save call.
    function test_everyKeyIsSavedByItself() {
        const values = {
            sound: false, kitchenScale: 1.3, printer: "pdf", ticketPaper: 58, autoPrint: false, autoPrintOnline: false,
            receiptPrinter: "Caisse 1", receiptPaper: 58, sidebarCompact: true, kitchenTicket: true,
            kitchenPrinter: "Cuisine", displayNames: true, displaySound: false, displayScreen: "HDMI-1",
            orderAliases: "{\"65f1a2b3c4d5e6f7a8d4e5f6\":{\"local\":\"local-0123456789abcdef\",\"at\":1710113400000}}"
        }
        const keys = Object.keys(values)
        compare(keys.length, 15)
        for (const key of keys) {
            Prefs[key] = values[key]
            compare(Prefs[key], values[key], key)
        }
        const missing = () => keys.filter(key => String(store.value(key)) !== String(values[key]))
        tryVerify(() => missing().length === 0, 3000, "not in the store: " + missing().join(", "))
    }

    function test_changeIsSeenAtOnceByOtherBindings() {
        Prefs.sidebarCompact = false
        compare(otherScreen.compact, false)
        Prefs.sidebarCompact = true
        compare(otherScreen.compact, true)
        Prefs.kitchenScale = 1.8
        compare(otherScreen.scale, 1.8)
    }

    function test_themeModeSharesTheGroup() {
        Theme.mode = "dark"
        tryVerify(() => store.value("mode") === "dark", 3000, "mode in the store: " + store.value("mode"))
        Theme.mode = "system"
        tryVerify(() => store.value("mode") === "system", 3000)
        verify(Prefs.sound !== undefined)
    }
}
