pragma Singleton
import QtQuick
import Qt.labs.settings
import "Catalogue.js" as Catalogue

// Every user-visible text: the chosen language with its direction, the catalogue and the error table,
// number, money, quantity and Algeria-time formatters, and the builders of printed tickets.
QtObject {
    id: root

    // "ar" (the default), "en" or "fr", kept per PC as "ui/lang"; written only by setLang.
    readonly property string lang: store.lang
    readonly property bool rtl: root.lang === "ar"
    readonly property int index: root.lang === "en" ? 1 : root.lang === "fr" ? 2 : 0
    readonly property var strings: Catalogue.strings
    readonly property var errors: Catalogue.errors
    readonly property var plurals: Catalogue.plurals

    // Monday first; one list per language, in the column order of the catalogue.
    readonly property var weekdays: [
        ["الإثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"],
        ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"],
        ["lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"]
    ]
    readonly property var weekdaysShort: [
        ["إثن", "ثلا", "أرب", "خمي", "جمع", "سبت", "أحد"],
        ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"],
        ["lun", "mar", "mer", "jeu", "ven", "sam", "dim"]
    ]

    readonly property Settings settings: Settings {
        id: store
        category: "ui"
        property string lang: "ar"
    }

    // Language and lookups

    function setLang(value) {
        if (value === "ar" || value === "en" || value === "fr")
            store.lang = value
    }

    function t(key) {
        const row = root.rowOf(root.strings, key)
        return row ? row[root.index] : key
    }

    // The dot that joins the parts of a line keeps to the part before it: the spaces before it do
    // not break (no-break spaces), so a line that wraps never starts with the dot; it may still
    // break after it. Lines that may wrap join their parts with a separator passed through here.
    function glued(text) {
        const s = String(text)
        return s.indexOf("\u00b7") < 0 ? s : s.replace(/ +\u00b7/g, spaces => spaces.replace(/ /g, "\u00a0"))
    }

    function fill(key, vars) {
        let text = root.t(key)
        if (vars === null || typeof vars !== "object")
            return text
        for (const name of Object.keys(vars))
            text = text.split("{" + name + "}").join(String(vars[name]))
        return text
    }

    function error(message) {
        const row = root.rowOf(root.errors, message) || root.errors["Server error, please try again"]
        return row[root.index]
    }

    // The CLDR plural category of count `n` in the language of the texts on show: Arabic zero, one,
    // two, few (3 to 10 in each hundred), many (11 to 99) and other; English one (exactly 1) and
    // other; French one (below 2, so 0 and 1) and other. Signs do not count.
    function pluralCategory(n) {
        const v = Math.abs(root.toNumber(n))
        if (root.index === 1)
            return v === 1 ? "one" : "other"
        if (root.index === 2)
            return v < 2 ? "one" : "other"
        if (v !== Math.floor(v))
            return "other"
        const hundreds = v % 100
        return v === 0 ? "zero" : v === 1 ? "one" : v === 2 ? "two"
             : hundreds >= 3 && hundreds <= 10 ? "few" : hundreds >= 11 ? "many" : "other"
    }

    // The text of `key` in the form its language gives count `n`; the catalogue's row is the
    // "other" form, and the plural table holds the rest for the keys that take a count.
    function plural(key, n) {
        const row = root.rowOf(root.strings, key)
        if (!row)
            return key
        const forms = root.rowOf(root.plurals, key)
        const form = forms ? forms[root.index][root.pluralCategory(n)] : undefined
        return typeof form === "string" ? form : row[root.index]
    }

    // A sentence of the catalogue with its values in place, each value isolated so that numbers,
    // codes and names keep their own order inside the sentence whatever its direction. `values` is
    // a list for "%1".."%3" or a map for named placeholders; with `count` the sentence takes the
    // form of that count.
    function say(key, values, count) {
        const text = count === undefined ? root.t(key) : root.plural(key, count)
        // One pass, so that a value holding "%2" or "{v}" stays as it is.
        if (Array.isArray(values))
            return text.replace(/%([1-9])/g, (marker, n) => Number(n) <= values.length ? root.iso(values[n - 1]) : marker)
        if (values !== null && typeof values === "object")
            return text.replace(/\{([A-Za-z0-9_]+)\}/g,
                                (marker, name) => values.hasOwnProperty(name) ? root.iso(values[name]) : marker)
        return text
    }

    function status(s) { return root.t("status." + s) }
    function source(s) { return root.t("src." + s) }
    function role(r) { return root.t("role." + r) }

    // Own rows only: a key such as "constructor" must not reach the object's prototype.
    function rowOf(table, key) {
        return typeof key === "string" && table.hasOwnProperty(key) ? table[key] : null
    }

    // Numbers and money

    function toNumber(n) {
        const v = Number(n)
        return isFinite(v) ? v : 0
    }

    // Grouped digit by digit: a look-ahead replacement doubles the separator in this engine.
    function group(n) {
        const v = Math.round(root.toNumber(n)) // a half goes up: 2.5 -> 3, -2.5 -> -2
        const digits = String(Math.abs(v))
        const separator = root.lang === "en" ? "," : root.lang === "fr" ? "\u202f" : "."
        let out = ""
        for (let i = 0; i < digits.length; ++i) {
            if (i > 0 && (digits.length - i) % 3 === 0)
                out += separator
            out += digits[i]
        }
        return (v < 0 ? "-" : "") + out
    }

    function number(n) { return root.group(n) }
    function percent(n) { return root.group(Math.round(root.toNumber(n))) + "%" }
    function money(n) { return root.group(n) + (root.lang === "ar" ? " د.ج" : " DA") }

    // Rounded to two decimals, a half going up. The product is read back at 15 digits first, so
    // that 1.425 × 100, which is 142.49999999999997 in binary, rounds as the 142.5 it stands for.
    function round2(v) {
        return Math.round(Number((root.toNumber(v) * 100).toPrecision(15))) / 100
    }

    function decimal(v) {
        const text = String(root.round2(v))
        return root.lang === "en" ? text : text.replace(".", ",")
    }

    // A stock quantity in its base unit; the unit follows the value before rounding.
    function qty(value, unit) {
        const v = root.toNumber(value)
        if (unit === "g")
            return Math.abs(v) >= 1000 ? root.decimal(v / 1000) + " kg" : root.decimal(v) + " g"
        if (unit === "ml")
            return Math.abs(v) >= 1000 ? root.decimal(v / 1000) + " L" : root.decimal(v) + " ml"
        return root.decimal(v) + " " + root.plural("stock.pcs", root.round2(v))
    }

    // A quantity in base units as qty() shows it: 1425 g shows "1.43 kg", so 1430. A form that
    // edits an amount the list shows starts from this one.
    function shownQty(value, unit) {
        const v = root.toNumber(value)
        if ((unit === "g" || unit === "ml") && Math.abs(v) >= 1000)
            return Math.round(root.round2(v / 1000) * 100) * 10
        return root.round2(v)
    }

    // Lines made of parts whose directions differ. Each part is a directional isolate (FSI .. PDI):
    // it takes the direction of its own first letter, left to right when it has none (numbers,
    // percentages, times, phone numbers), and nothing outside it can reorder what is inside.

    function iso(s) {
        return "\u2068" + (s === undefined || s === null ? "" : String(s)) + "\u2069"
    }

    // Parts joined by `separator` (" · " when missing), empty ones left out; the line opens with
    // the mark of the language's direction, so it reads from the language's side even when every
    // part is a number. No parts make an empty line. A line that may wrap passes glued(" · ").
    function line(parts, separator) {
        const kept = (parts || []).filter(p => p !== undefined && p !== null && String(p) !== "")
        if (kept.length === 0)
            return ""
        return (root.rtl ? "\u200f" : "\u200e")
                + kept.map(p => root.iso(p)).join(separator === undefined ? " · " : separator)
    }

    // A quantity as one isolated part: its number with the sign on the number's left in every
    // language ("+" too when `signed`, and a true minus then), followed by its unit word.
    function amount(value, unit, signed) {
        const v = root.toNumber(value)
        return root.signedPart(v, root.qty(Math.abs(v), unit), signed)
    }

    // An amount of money as one isolated part, its sign as amount() places it: "+150 DA" is
    // "+150 د.ج" in Arabic, never "150+".
    function moneyPart(value, signed) {
        const v = root.toNumber(value)
        return root.signedPart(v, root.money(Math.abs(v)), signed)
    }

    // `text` is the unsigned number, a space and its unit.
    function signedPart(v, text, signed) {
        const cut = text.indexOf(" ")
        const sign = v < 0 ? (signed ? "\u2212" : "-") : signed && v > 0 ? "+" : ""
        return root.iso("\u2066" + sign + text.slice(0, cut) + "\u2069" + text.slice(cut))
    }

    function pad(n) { return n < 10 ? "0" + n : String(n) }

    // Algeria time: UTC+1 all year. The returned date's UTC fields are the Algerian wall clock, so the
    // PC's own zone is never consulted. Null for an empty, zero or unreadable value.
    function algiers(value) {
        if (value === undefined || value === null || value === "" || value === 0)
            return null
        const ms = typeof value === "number" ? value
                 : value instanceof Date ? value.getTime()
                 : Date.parse(String(value))
        return isFinite(ms) && ms !== 0 ? new Date(ms + 3600000) : null
    }

    function time(value) {
        const d = root.algiers(value)
        return d ? root.pad(d.getUTCHours()) + ":" + root.pad(d.getUTCMinutes()) : ""
    }

    function date(value) {
        const d = root.algiers(value)
        return d ? root.pad(d.getUTCDate()) + "/" + root.pad(d.getUTCMonth() + 1) + "/" + d.getUTCFullYear() : ""
    }

    function dateTime(value) {
        const d = root.algiers(value)
        return d ? root.date(value) + " " + root.time(value) : ""
    }

    // The day key of today in Algeria moved by whole days; `nowMs` stands for the clock when given.
    function ymd(offsetDays, nowMs) {
        const now = nowMs === undefined ? Date.now() : root.toNumber(nowMs)
        const d = new Date(now + root.toNumber(offsetDays) * 86400000 + 3600000)
        return d.getUTCFullYear() + "-" + root.pad(d.getUTCMonth() + 1) + "-" + root.pad(d.getUTCDate())
    }

    function monthStart(nowMs) { return root.ymd(0, nowMs).substring(0, 8) + "01" }

    // 1 Monday .. 7 Sunday; 0 is Sunday too.
    function weekday(n, abbreviated) {
        const names = (abbreviated ? root.weekdaysShort : root.weekdays)[root.index]
        return names[((Number(n) - 1) % 7 + 7) % 7] || ""
    }

    function weekdayOf(ymdText) {
        const parts = String(ymdText).split("-")
        const day = new Date(Date.UTC(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]))).getUTCDay()
        return day === 0 ? 7 : day
    }

    function dayLabel(ymdText) {
        const key = String(ymdText)
        return root.weekday(root.weekdayOf(key)) + " " + key.substring(8, 10) + "/" + key.substring(5, 7)
    }

    // Tickets. Builders insert what they are given unchanged: data must pass through ticketEsc first.
    // Rich text lays table cells out left to right whatever the direction, so Arabic swaps them.

    function ticketStart() { return root.rtl ? "<div dir='rtl'>" : "<div dir='ltr'>" }

    function ticketHeading(text) {
        return "<p align='" + (root.rtl ? "right" : "left") + "'><b>" + text + "</b></p>"
    }

    function ticketRow(label, value, style) {
        const s = style ? " style='" + style + "'" : ""
        const left = root.rtl ? value : label
        const right = root.rtl ? label : value
        return "<tr><td align='left'" + s + ">" + left + "</td><td align='right'" + s + ">" + right + "</td></tr>"
    }

    // A quantity with its multiplication sign, as screens show it on a line of its own: the sign
    // after the number in reading order, so in Arabic on its left, as the tickets print it (their
    // cells take the page's direction; a bare "2×" would take the left-to-right one of its digit).
    function quantity(n) {
        return (root.rtl ? "\u200f" : "") + n + "×"
    }

    function ticketItem(qty, name, value) {
        if (root.rtl)
            return "<tr><td align='left'>" + value + "</td><td align='right'>" + name
                    + "</td><td align='right' width='12%'>" + qty + "×</td></tr>"
        return "<tr><td align='left' width='12%'>" + qty + "×</td><td align='left'>" + name
                + "</td><td align='right'>" + value + "</td></tr>"
    }

    // A note under an item row: in the name's column, so that it stands in from the quantity on
    // every line it takes, also where narrow paper wraps it (spaces before it would indent only
    // its first line). `size` is its type size, 8pt unless given.
    function ticketNote(text, size) {
        const style = " style='font-size:" + (size ? size : "8pt") + "'"
        if (root.rtl)
            return "<tr><td colspan='2' align='right'" + style + ">" + text + "</td><td></td></tr>"
        return "<tr><td></td><td colspan='2' align='left'" + style + ">" + text + "</td></tr>"
    }

    // The toast of a ticket printed from a page (daily closing, shopping list): the error in red, the
    // path of a saved PDF (kept a left-to-right run inside Arabic), or that it printed. Callers show it with Notify.message(text, isError, 0).
    function printOutcome(result) {
        const r = result || {}
        if (!r.ok)
            return { text: root.error(r.error), isError: true }
        if (r.pdfPath)
            return { text: root.t("rep.savedPdf").replace("%1", root.rtl ? root.ltr(r.pdfPath) : r.pdfPath),
                     isError: false }
        return { text: root.t("rep.printed"), isError: false }
    }

    function ticketEsc(s) {
        if (s === undefined || s === null)
            return ""
        return String(s).split("&").join("&amp;").split("<").join("&lt;").split(">").join("&gt;")
    }

    // Keeps a Latin run (order number, phone, date) in its own order inside Arabic text.
    function ltr(s) {
        return "\u200e" + (s === undefined || s === null ? "" : s) + "\u200e"
    }

    function orderNo(id) {
        const text = id === undefined || id === null || id === 0 ? "" : String(id)
        if (text.indexOf("local-") === 0)
            return "L-" + text.slice(-4).toUpperCase()
        return "#" + text.slice(-6).toUpperCase()
    }
}
