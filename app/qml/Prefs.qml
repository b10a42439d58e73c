pragma Singleton
import QtQuick
import Qt.labs.settings

// Choices made for this PC, never sent to the server. Each property is a key of the group "prefs":
// assigning it is the whole save.
Settings {
    id: root

    category: "prefs"

    property bool sound: true
    property real kitchenScale: 1.0
    property string printer: ""          // "" the default printer, "pdf" a PDF file, else a printer name
    property int ticketPaper: 80         // mm: 80 or 58
    property bool autoPrint: true
    property bool autoPrintOnline: true
    property string receiptPrinter: ""
    property int receiptPaper: 80
    property bool sidebarCompact: false
    property bool kitchenTicket: false
    property string kitchenPrinter: ""   // "" the receipt printer
    property bool displayNames: false
    property bool displaySound: true
    property string displayScreen: ""
    property string orderAliases: "{}"   // server id -> {"local": temporary id, "at": ms since the epoch}
}
