import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// Order numbers (the number of the day, offline "L-" numbers kept as aliases, long references) and
// the one-line descriptions of queued changes.
TestCase {
    id: root
    name: "OrderNumbers"

    readonly property string serverId: "o-6f2a9b1e4c7d0a12"
    readonly property string tempId: "local-9c1f4a3e5b2d4a3f"
    readonly property int hour: 3600 * 1000

    function aliasesText(entries) {
        return JSON.stringify(entries)
    }

    function init() {
        I18n.setLang("en")
        Prefs.orderAliases = "{}"
    }

    function cleanupTestCase() {
        I18n.setLang("ar")
        Prefs.orderAliases = "{}"
    }

    function test_numbers_data() {
        const alias = {}
        alias[root.serverId] = { local: root.tempId, at: Date.now() }
        return [
            { tag: "number of the day", lang: "en", order: { _id: root.serverId, dailyNo: 23 },
              display: "No. 23", short: "23", ref: "#7D0A12" },
            { tag: "number of the day, French", lang: "fr", order: { _id: root.serverId, dailyNo: 23 },
              display: "N° 23", short: "23", ref: "#7D0A12" },
            { tag: "offline number kept", lang: "en", aliases: alias, order: { _id: root.serverId, dailyNo: 23 },
              display: "L-4A3F", short: "L-4A3F", ref: "" },
            { tag: "offline number kept, French", lang: "fr", aliases: alias,
              order: { _id: root.serverId, dailyNo: 23 }, display: "L-4A3F", short: "L-4A3F", ref: "" },
            { tag: "daily number 0", lang: "en", order: { _id: "o-abcdef123456", dailyNo: 0 },
              display: "#123456", short: "#123456", ref: "" },
            { tag: "no daily number", lang: "en", order: { _id: "o-00ab12cd34ef" },
              display: "#CD34EF", short: "#CD34EF", ref: "" },
            { tag: "local order", lang: "fr", order: { _id: "local-0123456789ab4c3d" },
              display: "L-4C3D", short: "L-4C3D", ref: "" },
            { tag: "local order with a number", lang: "en", order: { _id: "local-0123456789ab4c3d", dailyNo: 4 },
              display: "No. 4", short: "4", ref: "" },
            { tag: "no id", lang: "en", order: {}, display: "#", short: "#", ref: "" },
            { tag: "no id, French", lang: "fr", order: { status: "Pending" }, display: "#", short: "#", ref: "" },
        ]
    }

    function test_numbers(data) {
        I18n.setLang(data.lang)
        Prefs.orderAliases = root.aliasesText(data.aliases || {})
        compare(Orders.displayNo(data.order), data.display)
        compare(Orders.shortNo(data.order), data.short)
        compare(Orders.refNo(data.order), data.ref)
    }

    function test_oldAliasAppliesUntilTheNextOne() {
        const entries = {}
        entries[root.serverId] = { local: root.tempId, at: Date.now() - 13 * root.hour }
        Prefs.orderAliases = root.aliasesText(entries)
        const order = { _id: root.serverId, dailyNo: 23 }
        compare(Orders.displayNo(order), "L-4A3F")
        Orders.rememberAlias("o-000000000000beef", "local-77aa00bb11cc4d5e")
        compare(Orders.displayNo(order), "No. 23")
        compare(Orders.refNo(order), "#7D0A12")
        compare(Orders.displayNo({ _id: "o-000000000000beef", dailyNo: 24 }), "L-4D5E")
        const stored = JSON.parse(Prefs.orderAliases)
        compare(Object.keys(stored), ["o-000000000000beef"])
        compare(stored["o-000000000000beef"].local, "local-77aa00bb11cc4d5e")
        verify(Math.abs(stored["o-000000000000beef"].at - Date.now()) < 5000)
    }

    function test_unreadablePreference_data() {
        return [
            { tag: "not JSON", text: "{not json" },
            { tag: "an array", text: "[1,2]" },
            { tag: "null", text: "null" },
            { tag: "a number", text: "5" },
            { tag: "empty", text: "" },
        ]
    }

    function test_unreadablePreference(data) {
        Prefs.orderAliases = data.text
        compare(Object.keys(Orders.aliases).length, 0)
        compare(Orders.displayNo({ _id: root.serverId, dailyNo: 23 }), "No. 23")
        Orders.rememberAlias(root.serverId, root.tempId)
        const stored = JSON.parse(Prefs.orderAliases)
        compare(Object.keys(stored), [root.serverId])
        compare(Orders.displayNo({ _id: root.serverId, dailyNo: 23 }), "L-4A3F")
    }

    function test_entriesKeepTheirOrder() {
        const now = Date.now()
        Prefs.orderAliases = root.aliasesText({
            "o-zz": { local: "local-000000000000000a", at: now - 3 * root.hour },
            "o-aa": { local: "local-000000000000000b", at: now - 2 * root.hour },
            "o-stale": { local: "local-000000000000000c", at: now - 12 * root.hour },
            "o-nat": { local: "local-000000000000000d" },
            "o-mm": { local: "local-000000000000000e", at: now - root.hour },
        })
        compare(Object.keys(Orders.aliases), ["o-zz", "o-aa", "o-stale", "o-nat", "o-mm"])
        Orders.rememberAlias("o-bb", "local-000000000000000f")
        // Entries 12 h old or older, or without a time, are left behind; a new one goes last.
        compare(Object.keys(Orders.aliases), ["o-zz", "o-aa", "o-mm", "o-bb"])
        // Remembered again: its place stays, its number changes.
        Orders.rememberAlias("o-aa", "local-00000000000000a1")
        compare(Object.keys(Orders.aliases), ["o-zz", "o-aa", "o-mm", "o-bb"])
        compare(Orders.displayNo({ _id: "o-aa" }), "L-00A1")
        compare(Object.keys(JSON.parse(Prefs.orderAliases)), ["o-zz", "o-aa", "o-mm", "o-bb"])
    }

    function test_describeChange_data() {
        return [
            { tag: "refused counter order", lang: "en",
              op: { kind: "counterOrder", id: root.tempId, tempId: root.tempId, meta: { totalPrice: 1250 } },
              text: "New order L-4A3F (1,250 DA)" },
            { tag: "counter order without tempId or meta", lang: "en",
              op: { kind: "counterOrder", id: "local-00000000000004b2" }, text: "New order L-04B2 (0 DA)" },
            { tag: "counter order, French", lang: "fr",
              op: { kind: "counterOrder", id: root.tempId, tempId: root.tempId, meta: { totalPrice: 1250 } },
              text: "Nouvelle commande L-4A3F (1\u202f250 DA)" },
            { tag: "status of a server order", lang: "en",
              op: { kind: "orderStatus", id: "x", orderId: root.serverId, status: "Preparing" },
              text: "Order #7D0A12 → Preparing" },
            // Gone from the live list: the number of the day the step kept, or the offline number.
            { tag: "status with the number it was queued with", lang: "en",
              op: { kind: "orderStatus", id: "x", orderId: root.serverId, status: "Ready",
                    meta: { from: "Preparing", no: 21 } },
              text: "Order No. 21 → Ready" },
            { tag: "status with its number, Arabic", lang: "ar",
              op: { kind: "orderStatus", id: "x", orderId: root.serverId, status: "Ready", meta: { no: 21 } },
              text: "الطلب رقم 21 ← جاهز" },
            { tag: "status of an order made offline", lang: "en", aliased: true,
              op: { kind: "orderStatus", id: "x", orderId: root.serverId, status: "Ready", meta: { no: 21 } },
              text: "Order L-4A3F → Ready" },
            { tag: "status of a local order", lang: "en",
              op: { kind: "orderStatus", id: "x", orderId: root.tempId, status: "Completed" },
              text: "Order L-4A3F → Picked up" },
            { tag: "dish availability", lang: "en", op: { kind: "menuToggle", itemId: "m-01", available: false },
              text: "Dish availability" },
            { tag: "store closed", lang: "en", op: { kind: "storeOpen", isOpen: false },
              text: "Online orders · Closed" },
            { tag: "store opened", lang: "en", op: { kind: "storeOpen", isOpen: true },
              text: "Online orders · Open" },
            { tag: "store closed, French", lang: "fr", op: { kind: "storeOpen", isOpen: false },
              text: "Commandes en ligne · Fermé" },
            { tag: "unknown kind", lang: "en", op: { kind: "priceChange", id: "x" }, text: "priceChange" },
        ]
    }

    function test_describeChange(data) {
        I18n.setLang(data.lang)
        if (data.aliased) {
            const alias = {}
            alias[root.serverId] = { local: root.tempId, at: Date.now() }
            Prefs.orderAliases = root.aliasesText(alias)
        }
        compare(TestSystem.plain(Orders.describeChange(data.op)), data.text)
    }

    // The changes set aside are named by who set them aside: the store refused them, this PC kept
    // them back before the store saw them (`judged`), or some of each.
    function test_setAside_data() {
        const refused = { id: "a", kind: "menuToggle", error: "Menu item not found" }
        const judged = { id: "b", kind: "orderStatus", judged: true,
                         error: "The order was cancelled at the store; this step was not sent" }
        return [
            { tag: "none", lang: "en", failed: [], kind: "", text: "", title: "" },
            { tag: "refused by the store", lang: "en", failed: [refused], kind: "refused",
              text: "1 change refused by the server", title: "Changes the server refused" },
            { tag: "kept back here", lang: "en", failed: [judged, judged], kind: "notSent",
              text: "2 changes not sent", title: "Changes not sent" },
            { tag: "both", lang: "en", failed: [refused, judged], kind: "notMade",
              text: "2 changes not made", title: "Changes not made" },
            { tag: "a mark that is not true", lang: "en",
              failed: [Object.assign({}, refused, { judged: "true" }), Object.assign({}, refused, { judged: false })],
              kind: "refused", text: "2 changes refused by the server", title: "Changes the server refused" },
            { tag: "kept back here, Arabic", lang: "ar", failed: [judged], kind: "notSent",
              text: "تغيير واحد لم يُرسل", title: "تغييرات لم تُرسل" },
            { tag: "both, French", lang: "fr", failed: [judged, refused, refused], kind: "notMade",
              text: "3 changements non effectués", title: "Changements non effectués" },
        ]
    }

    function test_setAside(data) {
        I18n.setLang(data.lang)
        compare(Orders.setAsideKind(data.failed), data.kind)
        compare(TestSystem.plain(Orders.setAsideText(data.failed)), data.text)
        compare(Orders.setAsideTitle(data.failed), data.title)
    }

    function test_undoText_data() {
        const alias = {}
        alias[root.serverId] = { local: root.tempId, at: Date.now() }
        return [
            { tag: "number of the day", lang: "en", order: { _id: root.serverId, dailyNo: 23 }, to: "Preparing",
              text: "Order No. 23: Preparing" },
            { tag: "offline number, French", lang: "fr", aliases: alias, order: { _id: root.serverId, dailyNo: 23 },
              to: "Ready", text: "Commande L-4A3F : Prête" },
        ]
    }

    function test_undoText(data) {
        I18n.setLang(data.lang)
        Prefs.orderAliases = root.aliasesText(data.aliases || {})
        compare(TestSystem.plain(Orders.undoText(data.order, data.to)), data.text)
    }
}
