import QtQuick
import QtTest
import "qrc:/qt/qml/Zanvo/Catalogue.js" as Catalogue

// The catalogue and the error table, checked against the key lists and sentences they must hold.
TestCase {
    id: root
    name: "Catalogue"

    // Every key of the catalogue, by family, in catalogue order.
    readonly property var expectedKeys: ({
        app: [
            "app.tagline"
        ],
        login: [
            "login.owner", "login.staff", "login.phone", "login.password", "login.storeCode",
            "login.storeCodeHint", "login.username", "login.submit", "login.submitting", "login.retryIn",
            "login.show", "login.hide", "login.staffHint", "login.required", "login.badPhone", "login.server",
            "login.welcome", "login.welcomeSub", "login.feature1", "login.feature2", "login.feature3"
        ],
        common: [
            "common.loading", "common.logout", "common.cancel", "common.confirm", "common.save",
            "common.close", "common.delete", "common.add", "common.refresh", "common.retry", "common.optional",
            "common.search", "common.all", "common.total", "common.needsConnection"
        ],
        window: [
            "window.minimize", "window.maximize", "window.restore"
        ],
        role: [
            "role.owner", "role.cashier", "role.kitchen", "role.custom"
        ],
        nav: [
            "nav.orders", "nav.pos", "nav.kitchen", "nav.reports", "nav.staff", "nav.menu", "nav.settings",
            "nav.collapse", "nav.expand", "nav.service", "nav.manage", "nav.links", "nav.display", "nav.stock"
        ],
        header: [
            "header.open", "header.closed", "header.closedSchedule", "header.opensAt", "header.closesAt",
            "header.onlineOrders", "header.offline", "header.website", "header.dashboard"
        ],
        orders: [
            "orders.table", "orders.empty", "orders.searchHint", "orders.noMatch", "orders.loadMore",
            "orders.next.Pending", "orders.next.Preparing", "orders.next.Ready", "orders.sending", "orders.cancel",
            "orders.cancelConfirm", "orders.callToConfirm", "orders.call", "orders.confirmedByPhone",
            "orders.confirmed", "orders.confirmedToast", "orders.keep", "orders.map", "orders.by",
            "orders.deliveryFee", "orders.subtitle", "orders.shown", "orders.noMatchHint", "orders.clearSearch"
        ],
        status: [
            "status.Pending", "status.Preparing", "status.Ready", "status.Completed", "status.Cancelled"
        ],
        filter: [
            "filter.Active", "filter.All"
        ],
        src: [
            "src.online", "src.counter", "src.phone"
        ],
        type: [
            "type.pickup", "type.delivery"
        ],
        pos: [
            "pos.walkIn", "pos.phone", "pos.ticket", "pos.empty", "pos.customerName", "pos.customerPhone",
            "pos.pickupTime", "pos.address", "pos.deliveryTime", "pos.subtotal", "pos.phoneNeeded",
            "pos.create", "pos.creating", "pos.created", "pos.clear", "pos.size", "pos.from", "pos.sauces",
            "pos.extras", "pos.notes", "pos.addToOrder", "pos.preview", "pos.keys", "pos.received",
            "pos.change", "pos.missing", "pos.changeServer", "pos.missingServer", "pos.noResults",
            "pos.soldOut", "pos.subtitle", "pos.refusedTitle", "pos.refusedBack", "pos.putBack",
            "pos.awaitingAnswer", "pos.unread"
        ],
        undo: [
            "undo.moved", "undo.action"
        ],
        kds: [
            "kds.new", "kds.preparing", "kds.ready", "kds.empty", "kds.start", "kds.done", "kds.handed",
            "kds.waitingCall", "kds.fullscreen", "kds.exitFullscreen", "kds.min", "kds.back", "kds.more",
            "kds.above", "kds.hiddenDishes", "kds.hiddenNotes", "kds.sheetStarted", "kds.sheetReady", "kds.sheetBack",
            "kds.sheetMoved", "kds.sheetConfirmed", "kds.sheetDishes", "kds.sheetCancelled", "kds.sheetGone"
        ],
        rep: [
            "rep.today", "rep.yesterday", "rep.last7", "rep.thisMonth", "rep.byDay", "rep.byWeek",
            "rep.revenue", "rep.orders", "rep.average", "rep.cancelled", "rep.bySource", "rep.revenueOverTime",
            "rep.byHour", "rep.bestSellers", "rep.print", "rep.printed", "rep.savedPdf", "rep.closing",
            "rep.openOrders", "rep.itemsSold", "rep.printedAt", "rep.ordersCount", "rep.title",
            "rep.lastMonth", "rep.periodVs", "rep.before", "rep.new", "rep.same", "rep.customers",
            "rep.customersSplit", "rep.customersHint", "rep.cancelRate", "rep.analysis", "rep.perDay",
            "rep.weekdaysTitle", "rep.avgDay", "rep.categoriesTitle", "rep.otherCat", "rep.sold",
            "rep.sourcesTitle", "rep.typesTitle", "rep.type.pickup", "rep.type.delivery", "rep.fees",
            "rep.prepLine", "rep.staffTitle", "rep.staffNone", "rep.profit", "rep.marginLine", "rep.coverage",
            "rep.profitHint", "rep.last30", "rep.packs", "rep.subtitle", "rep.unread", "rep.customersBack"
        ],
        ins: [
            "ins.empty", "ins.emptyPrev", "ins.revenueNew", "ins.revenueFlat", "ins.revenueUp",
            "ins.revenueDown", "ins.basketUp", "ins.basketDown", "ins.cancelHigh", "ins.peak", "ins.topItem",
            "ins.rising", "ins.falling", "ins.topCategory", "ins.bestDay", "ins.bestWeekday",
            "ins.slowWeekday", "ins.online", "ins.onlineNone", "ins.delivery", "ins.returning", "ins.prep",
            "ins.topStaff", "ins.profit", "ins.profitPartial", "ins.bestMargin", "ins.lowMargin",
            "ins.netProfit", "ins.netLoss", "ins.noExpenses", "ins.profitTooHigh", "ins.foodCostHigh",
            "ins.lossesHigh", "ins.expenseUp", "ins.expensesOutpace", "ins.expenseHeavy", "ins.costRising",
            "ins.cashOut", "ins.dishLoss", "ins.unsold", "ins.costsMissing", "ins.busiest"
        ],
        exp: [
            "exp.cat.rent", "exp.cat.electricity", "exp.cat.gas", "exp.cat.water", "exp.cat.internet",
            "exp.cat.salaries", "exp.cat.staff_fees", "exp.cat.maintenance", "exp.cat.transport",
            "exp.cat.cleaning", "exp.cat.marketing", "exp.cat.taxes", "exp.cat.other"
        ],
        staff: [
            "staff.title", "staff.add", "staff.name", "staff.username", "staff.usernameHint", "staff.password",
            "staff.active", "staff.disabled", "staff.resetPassword", "staff.resetHint", "staff.newPassword",
            "staff.deleteConfirm", "staff.storeCode", "staff.storeCodeHint", "staff.empty", "staff.saved",
            "staff.deleted", "staff.subtitle", "staff.unread"
        ],
        perm: [
            "perm.title", "perm.hint", "perm.startFrom", "perm.custom", "perm.count", "perm.save",
            "perm.needs", "perm.or", "perm.ownerOnly", "perm.applyNext", "perm.group.orders",
            "perm.group.kitchen", "perm.group.counter", "perm.group.store", "perm.group.management",
            "perm.orders", "perm.orders.desc", "perm.orders.history", "perm.orders.history.desc",
            "perm.orders.update", "perm.orders.update.desc", "perm.orders.cancel", "perm.orders.cancel.desc",
            "perm.kitchen", "perm.kitchen.desc", "perm.pos", "perm.pos.desc", "perm.menu.availability",
            "perm.menu.availability.desc", "perm.store.open", "perm.store.open.desc", "perm.reports",
            "perm.reports.desc", "perm.stock.view", "perm.stock.view.desc", "perm.stock.manage",
            "perm.stock.manage.desc", "perm.editTitle"
        ],
        menu: [
            "menu.available", "menu.soldOut", "menu.empty", "menu.pack", "menu.subtitleStaff",
            "menu.packsOnWeb", "menu.subtitle", "menu.soldOutCount"
        ],
        settings: [
            "settings.language", "settings.theme", "settings.system", "settings.light", "settings.dark",
            "settings.sound", "settings.testSound", "settings.printer", "settings.autoPrint",
            "settings.autoPrintHint", "settings.autoPrintOnline", "settings.autoPrintOnlineHint",
            "settings.receiptPrinter", "settings.receiptPrinterHint", "settings.testPrint",
            "settings.kitchenTicket", "settings.kitchenTicketHint", "settings.kitchenPrinter",
            "settings.kitchenPrinterHint", "settings.sameAsReceipt", "settings.defaultPrinter", "settings.pdf",
            "settings.password", "settings.offlineSignIn", "settings.offlineSignInHint",
            "settings.offlineForget", "settings.offlineForgotten", "settings.currentPassword",
            "settings.newPassword", "settings.passwordHint", "settings.passwordChanged", "settings.account",
            "settings.about", "settings.subtitle", "settings.appearance", "settings.alerts",
            "settings.languageHint", "settings.themeHint", "settings.soundHint", "settings.printerHint",
            "settings.display", "settings.displayNames", "settings.displayNamesHint", "settings.displaySound",
            "settings.displaySoundHint"
        ],
        receipt: [
            "receipt.delivery", "receipt.pickupAt", "receipt.deliverAt", "receipt.deliveryFee",
            "receipt.total", "receipt.kitchen", "receipt.thanks", "receipt.failed", "receipt.sampleName",
            "receipt.sampleDish", "receipt.sampleDish2"
        ],
        dish: [
            "dish.add", "dish.edit", "dish.newTitle", "dish.editTitle", "dish.subtitle", "dish.choosePhoto",
            "dish.changePhoto", "dish.photoHint", "dish.photoFilter", "dish.name", "dish.category",
            "dish.price", "dish.prepCost", "dish.prepCostHint", "dish.description", "dish.sizes",
            "dish.sizesHint", "dish.addSize", "dish.sizeName", "dish.sauces", "dish.saucesHint",
            "dish.addSauce", "dish.sauceName", "dish.maxSauces", "dish.extras", "dish.extrasHint",
            "dish.addExtra", "dish.extraName", "dish.removeRow", "dish.save", "dish.saving", "dish.saved",
            "dish.delete", "dish.deleteAsk", "dish.deleted", "dish.needName", "dish.needCategory",
            "dish.needPrice", "dish.sauceSame", "dish.extraNoPrice", "dish.extraSame", "dish.offline"
        ],
        order: [
            "order.no", "order.ref"
        ],
        update: [
            "update.version", "update.off", "update.idle", "update.checking", "update.downloading",
            "update.ready", "update.scheduled", "update.takenBack", "update.installing", "update.error"
        ],
        startup: [
            "startup.notAnswering"
        ],
        sync: [
            "sync.offlineWaiting", "sync.offlineHint", "sync.syncing", "sync.failed", "sync.parked",
            "sync.parkedWhy", "sync.notSynced",
            "sync.savedOffline", "sync.problemsTitle", "sync.problemsHint", "sync.noProblems", "sync.discard",
            "sync.kind.counterOrder", "sync.kind.orderStatus", "sync.kind.menuToggle", "sync.kind.storeOpen",
            "sync.logoutTitle", "sync.logoutBody", "sync.logoutAnyway", "sync.stepParked", "sync.inTicket", "sync.sentBefore",
            "sync.notSent", "sync.notMade", "sync.notSentTitle", "sync.notMadeTitle", "sync.logoutUnsaved",
            "sync.unsaved", "sync.unsavedFull", "sync.unsavedDenied", "sync.unsavedShort", "sync.unsavedFullShort",
            "sync.unsavedDeniedShort"
        ],
        display: [
            "display.title", "display.preparing", "display.ready", "display.emptyPreparing",
            "display.emptyReady", "display.footer", "display.screen"
        ],
        stock: [
            "stock.subtitle", "stock.subtitleAuto", "stock.tabStock", "stock.tabRecipes", "stock.tabHistory", "stock.add",
            "stock.edit", "stock.shopping", "stock.ingredients", "stock.low", "stock.out", "stock.lowCount",
            "stock.outCount", "stock.noRecipe", "stock.emptyTitle", "stock.emptyHint", "stock.emptyViewHint", "stock.filterLow",
            "stock.colName", "stock.colQty", "stock.colUse", "stock.colDays", "stock.colBuy", "stock.days",
            "stock.restock", "stock.count", "stock.waste", "stock.name", "stock.unit", "stock.unitWeight",
            "stock.unitVolume", "stock.unitPieces", "stock.unitLocked", "stock.pcs", "stock.startQty",
            "stock.minQty", "stock.coverDays", "stock.deleteConfirm", "stock.restockTitle", "stock.countTitle",
            "stock.countHint", "stock.wasteTitle", "stock.amount", "stock.receive", "stock.receiveHint",
            "stock.pricePaidShort", "stock.receiveSummary", "stock.receiveSave", "stock.received",
            "stock.counted", "stock.note", "stock.alertLow", "stock.alertOut", "stock.shoppingEmpty",
            "stock.shoppingHint", "stock.shoppingHave", "stock.print", "stock.recipesHint", "stock.recipeNone",
            "stock.packUses", "stock.recipeTitle", "stock.recipeHint", "stock.addLine",
            "stock.needIngredients", "stock.allIngredients", "stock.kind.order", "stock.kind.cancel",
            "stock.kind.restock", "stock.kind.waste", "stock.kind.count", "stock.kind.start",
            "stock.kindOrders", "stock.usageChart", "stock.purchasePrice", "stock.purchasePriceHint",
            "stock.pricePaid", "stock.colPrice", "stock.portionCost", "stock.margin", "stock.historyEmpty", "stock.historyUnread",
            "stock.imported", "stock.importedSkipped", "stock.damagedRows"
        ]
    })

    // How many keys each family holds.
    readonly property var familySizes: ({
        app: 1, login: 21, common: 15, window: 3, role: 4, nav: 14, header: 9, orders: 24, status: 5,
        filter: 2, src: 3, type: 2, pos: 36, undo: 2, kds: 24, rep: 56, ins: 42, exp: 13, staff: 19,
        perm: 38, menu: 8, settings: 45, receipt: 11, dish: 42, order: 2, update: 10, startup: 1, sync: 33,
        display: 7, stock: 84
    })

    // The keys whose texts take values; every other text holds no placeholder.
    readonly property var placeholderKeys: [
        "login.retryIn", "login.server", "header.opensAt", "header.closesAt", "orders.table",
        "orders.cancelConfirm", "orders.confirmedToast", "orders.by", "pos.created", "pos.from", "undo.moved",
        "pos.refusedTitle",
        "pos.changeServer", "pos.missingServer", "kds.min", "kds.more", "kds.above", "kds.hiddenDishes", "kds.hiddenNotes", "kds.sheetBack", "kds.sheetMoved", "rep.savedPdf", "rep.printedAt", "rep.ordersCount",
        "rep.periodVs", "rep.before", "rep.customersSplit", "rep.cancelRate", "rep.perDay", "rep.avgDay",
        "rep.sold", "rep.fees", "rep.prepLine", "ins.emptyPrev", "ins.revenueNew", "ins.revenueFlat",
        "ins.revenueUp", "ins.revenueDown", "ins.basketUp", "ins.basketDown", "ins.cancelHigh", "ins.peak",
        "ins.topItem", "ins.rising", "ins.falling", "ins.topCategory", "ins.bestDay", "ins.bestWeekday",
        "ins.slowWeekday", "ins.online", "ins.delivery", "ins.returning", "ins.prep", "ins.topStaff",
        "ins.profit", "ins.profitPartial", "ins.bestMargin", "ins.lowMargin", "ins.netProfit", "ins.netLoss",
        "ins.profitTooHigh", "ins.foodCostHigh", "ins.lossesHigh", "ins.expenseUp", "ins.expensesOutpace",
        "ins.expenseHeavy", "ins.costRising", "ins.cashOut", "ins.dishLoss", "ins.unsold", "ins.busiest", "rep.marginLine",
        "rep.coverage", "staff.resetHint", "staff.deleteConfirm", "perm.count", "perm.needs", "perm.editTitle",
        "receipt.pickupAt", "receipt.deliverAt", "dish.editTitle", "dish.deleteAsk", "order.no", "order.ref",
        "receipt.failed", "settings.offlineSignInHint", "update.version", "update.downloading", "update.ready", "update.takenBack",
        "orders.subtitle", "orders.shown", "rep.subtitle", "rep.unread", "sync.offlineWaiting", "sync.syncing", "sync.failed", "sync.parked",
        "sync.savedOffline", "sync.kind.counterOrder", "sync.kind.orderStatus", "sync.logoutBody", "sync.stepParked",
        "display.footer", "display.screen", "stock.subtitle", "stock.days", "stock.deleteConfirm",
        "stock.restockTitle", "stock.countTitle", "stock.countHint", "stock.wasteTitle",
        "stock.receiveSummary", "stock.received", "stock.alertLow", "stock.alertOut", "stock.shoppingHave",
        "stock.recipeTitle", "stock.kind.order", "stock.kind.cancel", "stock.purchasePrice",
        "stock.portionCost", "stock.margin", "stock.imported", "stock.importedSkipped", "rep.customersBack",
        "stock.damagedRows", "menu.soldOutCount", "sync.notSent", "sync.notMade", "pos.awaitingAnswer"
    ]

    // The sentences that take a count, and so have every plural form of each language.
    readonly property var countedKeys: [
        "orders.subtitle", "orders.shown", "kds.more", "kds.above", "kds.hiddenDishes", "kds.hiddenNotes", "sync.parked", "rep.ordersCount", "rep.sold", "ins.emptyPrev", "ins.cancelHigh",
        "ins.topItem", "ins.returning", "ins.prep", "ins.topStaff", "ins.unsold", "perm.count",
        "settings.offlineSignInHint", "sync.offlineWaiting", "sync.syncing", "sync.failed", "sync.logoutBody",
        "stock.days", "stock.pcs", "stock.receiveSummary", "stock.received", "stock.imported",
        "rep.customersSplit", "rep.customersBack", "stock.importedSkipped", "stock.damagedRows",
        "menu.soldOutCount", "kds.min", "login.retryIn", "rep.prepLine", "sync.notSent", "sync.notMade",
        "pos.awaitingAnswer"
    ]
    readonly property var pluralForms: [
        ["zero", "one", "two", "few", "many", "other"], ["one", "other"], ["one", "other"]
    ]

    // The sentences of the error table, byte for byte.
    readonly property var errorSentences: [
        "Invalid phone number or password",
        "No internet: this account has not signed in on this PC yet. Connect once to use it offline.",
        "No internet: this account has not been online for 30 days. Connect to sign in.",
        "Sign in again to send the changes saved on this PC.",
        "Invalid restaurant, username or password",
        "A dish can have up to 8 sizes",
        "Each size needs a price",
        "You do not have permission to do this",
        "This restaurant account is suspended. Contact Zanvo support.",
        "Too many attempts, please try again later",
        "Cart is empty",
        "An item in your cart is no longer available",
        "Too many sauces selected",
        "Invalid status",
        "Order not found",
        "Name, username, password and role are required",
        "Username must be 3-30 characters: letters, numbers, dot, dash or underscore",
        "This username is already taken",
        "You must read and accept the terms of use to continue",
        "Password must be at least 6 characters",
        "Current password is incorrect",
        "Choose the type of expense",
        "Enter the amount",
        "File too large",
        "Only image files (jpg, png, webp, gif) are allowed",
        "Invalid date range",
        "Invalid data",
        "Choose at least one permission",
        "Ingredient not found",
        "Menu item not found",
        "This already exists",
        "No printer found",
        "The order had already moved on at the store; this step was not sent",
        "The store's list of orders could not be read; this step was not sent",
        "The order is no longer among the store's live orders; this step was not sent",
        "The order was taken back at the store; this step was sent, but whether the store made it is not known",
        "The order had moved on at the store; this step was sent, but whether the store made it is not known",
        "The order was cancelled at the store; this step was sent, but whether the store made it is not known",
        "The order was completed at the store; this step was sent, but whether the store made it is not known",
        "The order is no longer among the store's live orders; this step was sent, but whether the store made it is not known",
        "The store's list of orders could not be read; this step was sent, but whether the store made it is not known",
        "The order now stands at another step at the store; this step was sent, but the order is not where it leads",
        "The dish now stands the other way at the store; this switch was sent, but the store does not hold it",
        "The dish is no longer on the store's menu; this switch was sent, but the store does not hold it",
        "The store's menu could not be read; this switch was sent, but whether the store holds it is not known",
        "The store's open switch now stands the other way; this switch was sent, but the store does not hold it",
        "The store's details could not be read; this switch was sent, but whether the store holds it is not known",
        "The order was taken back at the store; this step was not sent",
        "The order was cancelled at the store; this step was not sent",
        "The order was completed at the store; this step was not sent",
        "Sent, waiting for the store's answer",
        "The answer did not come from the store; this change will be sent again",
        "Confirm the order by phone first",
        "This order is cancelled",
        "Please enter the customer phone",
        "Please enter your delivery address",
        "Printing failed",
        "Server error, please try again",
        "Connection problem, check your internet and try again"
    ]

    function allExpectedKeys() {
        let keys = []
        for (const family in root.expectedKeys)
            keys = keys.concat(root.expectedKeys[family])
        return keys
    }

    // The placeholders of a text ("%1".."%9" and "{name}"), sorted, each once.
    function placeholders(text) {
        const found = text.match(/%[0-9]|\{[A-Za-z0-9_]+\}/g) || []
        return found.filter((p, i) => found.indexOf(p) === i).sort()
    }

    // Problems of one row of three texts: wrong shape, empty texts, stray spaces, markup,
    // Arabic-Indic digits.
    function rowProblems(key, row) {
        if (!Array.isArray(row) || row.length !== 3)
            return [key + ": not three texts"]
        let problems = []
        for (let i = 0; i < 3; ++i) {
            const text = row[i]
            if (typeof text !== "string" || text.length === 0) {
                problems.push(key + "[" + i + "]: empty")
                continue
            }
            if (text.trim() !== text || text.indexOf("  ") >= 0)
                problems.push(key + "[" + i + "]: stray spaces")
            if (/<[A-Za-z\/]/.test(text))
                problems.push(key + "[" + i + "]: markup")
            if (/[\u0660-\u0669\u06f0-\u06f9]/.test(text))
                problems.push(key + "[" + i + "]: non-ASCII digits")
        }
        return problems
    }

    function test_familyListsMatchTheirSizes() {
        compare(Object.keys(root.expectedKeys), Object.keys(root.familySizes))
        for (const family in root.familySizes)
            compare(root.expectedKeys[family].length, root.familySizes[family], family)
        compare(root.allExpectedKeys().length, 576)
    }

    function test_catalogueHoldsExactlyTheKeys() {
        const actual = Object.keys(Catalogue.strings)
        const expected = root.allExpectedKeys()
        compare(actual.filter(k => expected.indexOf(k) < 0), [], "keys that should not be there")
        compare(expected.filter(k => !Catalogue.strings.hasOwnProperty(k)), [], "missing keys")
        compare(actual.length, 576)
    }

    function test_familySizes() {
        let counts = {}
        for (const key in Catalogue.strings) {
            const family = key.split(".")[0]
            counts[family] = (counts[family] || 0) + 1
        }
        compare(JSON.stringify(counts), JSON.stringify(root.familySizes))
    }

    function test_keysAreWellFormed() {
        const bad = Object.keys(Catalogue.strings).filter(
            k => !/^[a-z][A-Za-z0-9]*(\.[A-Za-z][A-Za-z0-9_]*){1,3}$/.test(k))
        compare(bad, [])
    }

    function test_everyRowHasThreeCleanTexts() {
        let problems = []
        for (const key in Catalogue.strings)
            problems = problems.concat(root.rowProblems(key, Catalogue.strings[key]))
        compare(problems, [])
    }

    function test_placeholdersAreTheSameInEveryLanguage() {
        let problems = []
        for (const key in Catalogue.strings) {
            const row = Catalogue.strings[key]
            const english = root.placeholders(row[1]).join(" ")
            if (root.placeholders(row[0]).join(" ") !== english)
                problems.push(key + ": Arabic differs from English")
            if (root.placeholders(row[2]).join(" ") !== english)
                problems.push(key + ": French differs from English")
            if (/%[04-9]/.test(row.join(" ")))
                problems.push(key + ": marker outside %1..%3")
        }
        compare(problems, [])
    }

    function test_onlyTheValueRowsHavePlaceholders() {
        const withPlaceholders = Object.keys(Catalogue.strings).filter(
            k => root.placeholders(Catalogue.strings[k].join(" ")).length > 0)
        compare(withPlaceholders.filter(k => root.placeholderKeys.indexOf(k) < 0), [], "unexpected placeholders")
        compare(root.placeholderKeys.filter(k => withPlaceholders.indexOf(k) < 0), [], "placeholders missing")
        compare(root.placeholderKeys.length, 131)
    }

    function test_positionalMarkersCountFromOne() {
        let problems = []
        for (const key in Catalogue.strings) {
            const english = Catalogue.strings[key][1]
            if (english.indexOf("%3") >= 0 && english.indexOf("%2") < 0
                    || english.indexOf("%2") >= 0 && english.indexOf("%1") < 0)
                problems.push(key)
        }
        compare(problems, [])
    }

    function test_pluralTableHoldsTheCountedKeys() {
        compare(Object.keys(Catalogue.plurals).sort(), root.countedKeys.slice().sort())
        compare(root.countedKeys.length, 38)
        let forms = 0
        for (const key in Catalogue.plurals)
            for (const language of Catalogue.plurals[key])
                forms += Object.keys(language).length
        compare(forms, 38 * 10)
    }

    // Each counted key: a row of the catalogue, every form of each language and no other, clean texts
    // with the row's placeholders. Arabic one and two name the thing without its number, so they
    // (and zero) may leave the count's placeholder out; English "other" is the catalogue's row.
    function test_everyCountedKeyHasEveryForm() {
        let problems = []
        for (const key in Catalogue.plurals) {
            const row = Catalogue.strings[key]
            const languages = Catalogue.plurals[key]
            if (!row || !Array.isArray(languages) || languages.length !== 3) {
                problems.push(key + ": no row or not three languages")
                continue
            }
            const countMark = row[1].indexOf("{n}") >= 0 ? "{n}" : "%1"
            for (let i = 0; i < 3; ++i) {
                const forms = languages[i]
                if (JSON.stringify(Object.keys(forms)) !== JSON.stringify(root.pluralForms[i]))
                    problems.push(key + "[" + i + "]: forms " + Object.keys(forms).join(" "))
                for (const form in forms) {
                    const text = forms[form]
                    problems = problems.concat(root.rowProblems(key + "." + form, [text, text, text]).slice(0, 1))
                    let expected = root.placeholders(row[i])
                    if (i === 0 && ["zero", "one", "two"].indexOf(form) >= 0 && text.indexOf(countMark) < 0)
                        expected = expected.filter(p => p !== countMark)
                    if (root.placeholders(text).join(" ") !== expected.join(" "))
                        problems.push(key + "[" + i + "]." + form + ": placeholders differ from the row")
                }
            }
            if (languages[1].other !== row[1])
                problems.push(key + ": English other is not the row")
        }
        compare(problems, [])
    }

    function test_tellingRows_data() {
        return [
            { tag: "status.Completed", key: "status.Completed", texts: ["تم الاستلام", "Picked up", "Récupérée"] },
            { tag: "orders.next.Ready", key: "orders.next.Ready", texts: ["تم الاستلام", "Picked up", "Récupérée"] },
            { tag: "sync.kind.orderStatus", key: "sync.kind.orderStatus",
              texts: ["الطلب %1 ← %2", "Order %1 → %2", "Commande %1 → %2"] },
            { tag: "update.version", key: "update.version",
              texts: ["Zanvo Desktop، الإصدار %1", "Zanvo Desktop, version %1", "Zanvo Desktop, version %1"] },
            { tag: "login.storeCodeHint", key: "login.storeCodeHint",
              texts: ["مثال: varo-grill", "e.g. varo-grill", "ex. : varo-grill"] },
            { tag: "rep.before", key: "rep.before", texts: ["قبلها: {v}", "before: {v}", "avant : {v}"] },
            { tag: "stock.pcs", key: "stock.pcs", texts: ["قطعة", "pcs", "pcs"] },
            { tag: "undo.action", key: "undo.action", texts: ["تراجع", "Undo", "Défaire"] }
        ]
    }

    function test_tellingRows(data) {
        compare(Catalogue.strings[data.key], data.texts)
    }

    function test_sampleNameIsWrittenInEachScript() {
        const row = Catalogue.strings["receipt.sampleName"]
        verify(/^[\u0600-\u06ff ]+$/.test(row[0]), row[0])
        verify(/^[A-Za-z ]+$/.test(row[1]), row[1])
        compare(row[2], row[1])
    }

    function test_errorTableHoldsExactlyTheSentences() {
        const keys = Object.keys(Catalogue.errors)
        compare(keys.length, 59)
        compare(keys.filter(k => root.errorSentences.indexOf(k) < 0), [], "sentences that should not be there")
        compare(root.errorSentences.filter(k => !Catalogue.errors.hasOwnProperty(k)), [], "missing sentences")
    }

    function test_errorRowsAreTheirOwnEnglish() {
        let problems = []
        for (const sentence in Catalogue.errors) {
            const row = Catalogue.errors[sentence]
            problems = problems.concat(root.rowProblems(sentence, row))
            if (row[1] !== sentence)
                problems.push(sentence + ": English text differs from the key")
        }
        compare(problems, [])
    }

    function test_errorTranslations_data() {
        return [
            { tag: "printing", sentence: "Printing failed", arabic: "فشلت الطباعة", french: "L'impression a échoué" },
            { tag: "server", sentence: "Server error, please try again",
              arabic: "خطأ في الخادم، يرجى المحاولة مجددًا", french: "Erreur du serveur, veuillez réessayer" },
            { tag: "terms", sentence: "You must read and accept the terms of use to continue",
              arabic: "يجب قراءة شروط الاستخدام والموافقة عليها للمتابعة",
              french: "Vous devez lire et accepter les conditions d\u2019utilisation pour continuer" }
        ]
    }

    function test_errorTranslations(data) {
        compare(Catalogue.errors[data.sentence], [data.arabic, data.sentence, data.french])
    }
}
