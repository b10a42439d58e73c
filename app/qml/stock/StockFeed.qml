import QtQuick
import Zanvo

// Turns the stock model's alerts and its import report into toasts, on every screen. The main
// window holds exactly one; using Stock here is what starts the model at start-up.
QtObject {
    id: feed

    readonly property Connections events: Connections {
        target: Stock

        function onStockAlert(name, status) {
            Notify.error(I18n.say(status === "out" ? "stock.alertOut" : "stock.alertLow", [name]))
        }

        // `skipped`: the rows of the older stock left out as damaged, when the model reports them.
        function onImported(count, skipped) {
            Notify.info(skipped > 0
                        ? I18n.say("stock.importedSkipped", [count, I18n.say("stock.damagedRows", [skipped], skipped)], count)
                        : I18n.say("stock.imported", [count], count))
        }
    }
}
