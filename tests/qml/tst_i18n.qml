import QtQuick
import QtTest
import Zanvo
import "qrc:/qt/qml/Zanvo/Catalogue.js" as Catalogue

TestCase {
    id: testCase

    name: "I18n"

    // Taken before any test changes the language.
    property var firstStart: null
    readonly property string serverError: "Server error, please try again"

    Item {
        id: screen

        readonly property string word: I18n.status("Ready")
        readonly property string price: I18n.money(1500)
        readonly property string day: I18n.weekday(1)
        readonly property bool mirrored: I18n.rtl
    }

    SignalSpy {
        id: toastSpy

        target: Notify
        signalName: "message"
    }

    SignalSpy {
        id: langSpy

        target: I18n
        signalName: "langChanged"
    }

    function initTestCase() {
        firstStart = ({ lang: I18n.lang, rtl: I18n.rtl, index: I18n.index })
    }

    function init() {
        I18n.setLang("ar")
        langSpy.clear()
    }

    function cleanupTestCase() {
        I18n.setLang("ar")
    }

    function test_firstStartIsArabic() {
        compare(firstStart.lang, "ar")
        compare(firstStart.rtl, true)
        compare(firstStart.index, 0)
    }

    function test_setLang_data() {
        return [
            { tag: "en", value: "en", lang: "en", index: 1, rtl: false },
            { tag: "fr", value: "fr", lang: "fr", index: 2, rtl: false },
            { tag: "upper case ignored", value: "EN", lang: "ar", index: 0, rtl: true },
            { tag: "other language ignored", value: "de", lang: "ar", index: 0, rtl: true },
            { tag: "padded ignored", value: " en", lang: "ar", index: 0, rtl: true },
            { tag: "empty ignored", value: "", lang: "ar", index: 0, rtl: true },
            { tag: "null ignored", value: null, lang: "ar", index: 0, rtl: true },
            { tag: "missing ignored", value: undefined, lang: "ar", index: 0, rtl: true }
        ]
    }

    function test_setLang(data) {
        I18n.setLang(data.value)
        compare(I18n.lang, data.lang)
        compare(I18n.index, data.index)
        compare(I18n.rtl, data.rtl)
        compare(langSpy.count, data.lang === "ar" ? 0 : 1)
    }

    function test_setLangToTheSameValueChangesNothing() {
        I18n.setLang("fr")
        I18n.setLang("fr")
        compare(langSpy.count, 1)
    }

    function test_bindingsFollowTheLanguage() {
        compare(screen.word, "جاهز")
        compare(screen.price, "1.500 د.ج")
        compare(screen.mirrored, true)
        I18n.setLang("fr")
        compare(screen.word, "Prête")
        compare(screen.price, "1\u202f500 DA")
        compare(screen.day, "lundi")
        compare(screen.mirrored, false)
        I18n.setLang("en")
        compare(screen.word, "Ready")
        compare(screen.day, "Monday")
    }

    function test_t_data() {
        return [
            { tag: "en", lang: "en", key: "status.Completed", expected: "Picked up" },
            { tag: "ar", lang: "ar", key: "status.Completed", expected: "تم الاستلام" },
            { tag: "fr", lang: "fr", key: "status.Completed", expected: "Récupérée" },
            { tag: "missing key ar", lang: "ar", key: "orders.nothingLikeThis", expected: "orders.nothingLikeThis" },
            { tag: "missing key en", lang: "en", key: "ins.addedLater", expected: "ins.addedLater" },
            { tag: "missing key fr", lang: "fr", key: "nope", expected: "nope" },
            { tag: "prototype name", lang: "en", key: "constructor", expected: "constructor" },
            { tag: "prototype method", lang: "en", key: "toString", expected: "toString" },
            { tag: "placeholders kept for the caller", lang: "fr", key: "undo.moved", expected: "Commande %1 : %2" }
        ]
    }

    function test_t(data) {
        I18n.setLang(data.lang)
        compare(I18n.t(data.key), data.expected)
    }

    function test_words() {
        I18n.setLang("en")
        compare(I18n.status("Cancelled"), "Cancelled")
        compare(I18n.source("counter"), "Counter")
        compare(I18n.role("cashier"), "Cashier")
        compare(I18n.status("Lost"), "status.Lost")
        I18n.setLang("fr")
        compare(I18n.source("online"), "En ligne")
        compare(I18n.role("owner"), "Propriétaire")
    }

    function test_positionalPlaceholdersTakeArgInNumberOrder() {
        I18n.setLang("fr")
        compare(I18n.t("undo.moved").arg("#A1B2C3").arg(I18n.status("Ready")), "Commande #A1B2C3 : Prête")
    }

    function test_fill_data() {
        return [
            { tag: "one name", lang: "en", key: "rep.before", vars: { v: "1,500 DA" }, expected: "before: 1,500 DA" },
            { tag: "one name ar", lang: "ar", key: "rep.before", vars: { v: "1.500 د.ج" }, expected: "قبلها: 1.500 د.ج" },
            { tag: "two names", lang: "fr", key: "rep.periodVs", vars: { period: "mars", previous: "février" },
              expected: "mars · comparé à février" },
            { tag: "name not in text", lang: "en", key: "rep.before", vars: { n: 3 }, expected: "before: {v}" },
            { tag: "value missing", lang: "en", key: "rep.periodVs", vars: { period: "March" },
              expected: "March · compared with {previous}" },
            { tag: "no vars", lang: "en", key: "rep.before", vars: undefined, expected: "before: {v}" },
            { tag: "null vars", lang: "en", key: "rep.before", vars: null, expected: "before: {v}" },
            { tag: "number value", lang: "en", key: "rep.before", vars: { v: 0 }, expected: "before: 0" },
            { tag: "value inserted unchanged", lang: "en", key: "rep.before", vars: { v: "$& <b>$1</b>" },
              expected: "before: $& <b>$1</b>" },
            { tag: "same placeholder twice", lang: "en", key: "{v} + {v} = {sum}", vars: { v: 2, sum: 4 },
              expected: "2 + 2 = 4" },
            { tag: "pattern characters in a name", lang: "en", key: "{a.b} {a*}", vars: { "a.b": 1, "a*": 2 },
              expected: "1 2" }
        ]
    }

    function test_fill(data) {
        I18n.setLang(data.lang)
        compare(I18n.fill(data.key, data.vars), data.expected)
    }

    function test_error_data() {
        return [
            { tag: "known fr", lang: "fr", message: "Printing failed", expected: "L'impression a échoué" },
            { tag: "known en", lang: "en", message: "Printing failed", expected: "Printing failed" },
            { tag: "known ar", lang: "ar", message: "Invalid phone number or password",
              expected: "رقم الهاتف أو كلمة المرور غير صحيحة" },
            { tag: "one character more", lang: "fr", message: "Printing failed.",
              expected: "Erreur du serveur, veuillez réessayer" },
            { tag: "one character less", lang: "fr", message: "Printing faile",
              expected: "Erreur du serveur, veuillez réessayer" },
            { tag: "other case", lang: "en", message: "printing failed", expected: serverError },
            { tag: "empty", lang: "fr", message: "", expected: "Erreur du serveur, veuillez réessayer" },
            { tag: "null", lang: "ar", message: null, expected: "خطأ في الخادم، يرجى المحاولة مجددًا" },
            { tag: "missing", lang: "en", message: undefined, expected: serverError },
            { tag: "unknown server sentence", lang: "en", message: "Database exploded", expected: serverError },
            { tag: "prototype name", lang: "en", message: "hasOwnProperty", expected: serverError }
        ]
    }

    function test_error(data) {
        I18n.setLang(data.lang)
        compare(I18n.error(data.message), data.expected)
    }

    // The form each language gives the counts 0, 1, 2, 3, 11 and 100, the counts past a hundred
    // (in Arabic 101 and 102 are "other": only 1 and 2 themselves are "one" and "two", while 103 and
    // 111 take the "few" and "many" of their last two digits), and fractions (in Arabic a fraction
    // is "other" whatever its whole part: 3.5 is not "few", 11.5 not "many").
    readonly property var categories: ({
        ar: ["zero", "one", "two", "few", "many", "other", "other", "other", "few", "many",
             "other", "other", "other", "other", "other"],
        en: ["other", "one", "other", "other", "other", "other", "other", "other", "other", "other",
             "other", "other", "other", "other", "other"],
        fr: ["one", "one", "other", "other", "other", "other", "other", "other", "other", "other",
             "one", "one", "other", "other", "other"]
    })
    readonly property var counts: [0, 1, 2, 3, 11, 100, 101, 102, 103, 111, 1.5, 0.5, 2.5, 3.5, 11.5]

    function test_pluralCategory_data() {
        return [ { tag: "ar", lang: "ar" }, { tag: "en", lang: "en" }, { tag: "fr", lang: "fr" } ]
    }

    function test_pluralCategory(data) {
        I18n.setLang(data.lang)
        compare(testCase.counts.map(n => I18n.pluralCategory(n)), testCase.categories[data.lang])
        compare(I18n.pluralCategory(-2), I18n.pluralCategory(2), "the sign does not count")
        if (data.lang === "ar")
            compare([103, 110, 111, 199, 200, 1000].map(n => I18n.pluralCategory(n)),
                     ["few", "few", "many", "many", "other", "other"])
    }

    // Every sentence with a count, in every language, at each count of the table: the form of the
    // count's category.
    function test_everyCountedSentenceTakesItsForm_data() {
        const rows = []
        for (const key in Catalogue.plurals)
            for (const lang of ["ar", "en", "fr"])
                rows.push({ tag: key + " " + lang, key: key, lang: lang })
        return rows
    }

    function test_everyCountedSentenceTakesItsForm(data) {
        I18n.setLang(data.lang)
        const forms = Catalogue.plurals[data.key][I18n.index]
        compare(testCase.counts.map(n => I18n.plural(data.key, n)),
                testCase.categories[data.lang].map(c => forms[c]))
    }

    // Sentences as people read them.
    function test_countedSentences_data() {
        return [
            { tag: "cancelled 1 en", lang: "en", key: "ins.cancelHigh", n: 1,
              text: "\u20681\u2069 order was cancelled (\u206850%\u2069 of orders), \u2068200 DA\u2069 lost. Check why: sold-out dishes or long waits?" },
            { tag: "cancelled 2 en", lang: "en", key: "ins.cancelHigh", n: 2,
              text: "\u20682\u2069 orders were cancelled (\u206850%\u2069 of orders), \u2068200 DA\u2069 lost. Check why: sold-out dishes or long waits?" },
            { tag: "days 1 en", lang: "en", key: "stock.days", n: 1, text: "\u20681\u2069 day" },
            { tag: "days 2 ar", lang: "ar", key: "stock.days", n: 2, text: "يومان" },
            { tag: "days 3 ar", lang: "ar", key: "stock.days", n: 3, text: "\u20683\u2069 أيام" },
            { tag: "days 11 ar", lang: "ar", key: "stock.days", n: 11, text: "\u206811\u2069 يومًا" },
            { tag: "days 0 fr", lang: "fr", key: "stock.days", n: 0, text: "\u20680\u2069 jour" },
            { tag: "active 1 fr", lang: "fr", key: "orders.subtitle", n: 1, text: "\u20681\u2069 commande en cours" },
            { tag: "left 2 fr", lang: "fr", key: "sync.syncing", n: 2, text: "Synchronisation · \u20682\u2069 restants" },
            { tag: "sold out 1 fr", lang: "fr", key: "menu.soldOutCount", n: 1, text: "\u20681\u2069 épuisé" },
            { tag: "sold out 2 ar", lang: "ar", key: "menu.soldOutCount", n: 2, text: "طبقان نافدان" },
            { tag: "sold out 11 ar", lang: "ar", key: "menu.soldOutCount", n: 11, text: "\u206811\u2069 طبقًا نافدًا" },
            { tag: "damaged 1 en", lang: "en", key: "stock.damagedRows", n: 1, text: "\u20681\u2069 damaged row left out" },
            { tag: "damaged 3 ar", lang: "ar", key: "stock.damagedRows", n: 3, text: "استُبعدت \u20683\u2069 أسطر تالفة" },
            { tag: "came back 1 fr", lang: "fr", key: "rep.customersBack", named: true, n: 1, text: "\u20681\u2069 fidèle" },
            { tag: "prep 2 ar", lang: "ar", key: "rep.prepLine", named: true, n: 2, text: "متوسط وقت التحضير: دقيقتان" },
            { tag: "prep 5 ar", lang: "ar", key: "rep.prepLine", named: true, n: 5,
              text: "متوسط وقت التحضير: \u20685\u2069 دقائق" },
            { tag: "minutes 1 en", lang: "en", key: "kds.min", n: 1, text: "\u20681\u2069 min" },
            { tag: "retry 1 fr", lang: "fr", key: "login.retryIn", n: 1, text: "Réessayez dans \u20681\u2069 s" }
        ]
    }

    // A sentence with two counts takes the form of its first; the second comes in with its own.
    function test_twoCountsInOneSentence_data() {
        return [
            { tag: "1 and 1 en", lang: "en", count: 1, skipped: 1,
              text: "This PC's stock was moved to your account (1 ingredient; 1 damaged row left out)" },
            { tag: "2 and 5 en", lang: "en", count: 2, skipped: 5,
              text: "This PC's stock was moved to your account (2 ingredients; 5 damaged rows left out)" },
            { tag: "1 and 2 fr", lang: "fr", count: 1, skipped: 2,
              text: "Le stock de ce PC a été transféré sur votre compte (1 ingrédient ; 2 lignes endommagées écartées)" },
            { tag: "2 and 1 ar", lang: "ar", count: 2, skipped: 1,
              text: "تم نقل مخزون هذا الحاسوب إلى حسابك (مكوّنان؛ استُبعد سطر تالف واحد)" },
            { tag: "11 and 3 ar", lang: "ar", count: 11, skipped: 3,
              text: "تم نقل مخزون هذا الحاسوب إلى حسابك (11 مكوّنًا؛ استُبعدت 3 أسطر تالفة)" }
        ]
    }

    function test_twoCountsInOneSentence(data) {
        I18n.setLang(data.lang)
        const feed = Qt.createQmlObject("import Zanvo; StockFeed {}", testCase)
        toastSpy.clear()
        Stock.imported(data.count, data.skipped)
        compare(toastSpy.count, 1)
        compare(toastSpy.signalArguments[0][0].replace(/[\u200e\u200f\u2066-\u2069]/g, ""), data.text)
        feed.destroy()
    }

    function test_countedSentences(data) {
        I18n.setLang(data.lang)
        const values = data.key === "ins.cancelHigh" ? { n: data.n, pct: "50%", money: "200 DA" }
                     : data.named ? { n: data.n } : [data.n]
        compare(I18n.say(data.key, values, data.n), data.text)
    }

    // Values go in once each: a name holding a marker keeps it.
    function test_sayPutsEachValueOnce() {
        I18n.setLang("en")
        compare(I18n.say("pos.changeServer", ["%2", "100 DA", "{v}"]),
                "Order \u2068%2\u2069: total \u2068100 DA\u2069, change \u2068{v}\u2069")
        compare(I18n.say("rep.before", { v: "{v} $& %1" }), "before: \u2068{v} $& %1\u2069")
        compare(I18n.say("rep.before", {}), "before: {v}")
    }

    function test_piecesTakeTheirCount() {
        I18n.setLang("en")
        compare([I18n.qty(1, "pcs"), I18n.qty(2, "pcs"), I18n.qty(1.5, "pcs"), I18n.qty(1500, "pcs")],
                ["1 pc", "2 pcs", "1.5 pcs", "1500 pcs"])
        I18n.setLang("ar")
        compare([I18n.qty(1, "pcs"), I18n.qty(2, "pcs"), I18n.qty(5, "pcs"), I18n.qty(12, "pcs")],
                ["1 قطعة", "2 قطعتان", "5 قطع", "12 قطعة"])
    }

    function test_tablesAreExposed() {
        compare(I18n.strings["status.Ready"], ["جاهز", "Ready", "Prête"])
        compare(I18n.errors[serverError][1], serverError)
    }
}
