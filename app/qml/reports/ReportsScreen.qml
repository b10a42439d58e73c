pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Zanvo

// The reports page: the summary of a chosen period against the period just before, its headline
// figures, and the daily closing ticket. Only answers for the period still chosen are applied.
Rectangle {
    id: root

    objectName: "reportsScreen"
    color: Theme.pageBg

    property string preset: "today"
    property string from: I18n.ymd(0)
    property string to: I18n.ymd(0)
    property string group: "day"
    property var report: null
    property bool loading: false
    // The summary of the period chosen could not be read: the figures of another period are not
    // shown under its dates; the page says why instead (`loadError`) until a pick reads again.
    property bool unread: false
    property string loadError: ""
    property bool printing: false

    readonly property var sources: ["online", "counter", "phone"]
    readonly property var dayKeyForm: /^\d{4}-\d{2}-\d{2}$/
    readonly property bool hasSales: !!root.report && !!root.report.totals && Number(root.report.totals.orders) > 0
    readonly property real pageW: Math.max(320, scroll.availableWidth - 2 * Theme.pagePadding)
    readonly property bool wide: root.pageW >= 900
    // Whole dinars, past what a 32-bit number holds.
    readonly property real itemRevenue: root.sum(root.report ? root.report.items : [])
    readonly property real staffRevenue: root.sum(root.report ? root.report.byStaff : [])
    readonly property int peakHour: root.busiestHours(root.report)
    readonly property bool weekly: root.hasSales && root.report.group === "day"
                                   && (root.report.series || []).length >= 7
    // Six tiles in a row on a wide page, three on a middle one, else two; fewer wherever the
    // tiles of a row would be too narrow to show their texts whole.
    readonly property int tileColumns: {
        const need = root.tileNeed
        const fits = n => (root.pageW - (n - 1) * 14) / n >= need
        if (root.pageW >= 1250 && fits(6))
            return 6
        if (root.pageW >= 560 && fits(3))
            return 3
        return fits(2) ? 2 : 1
    }
    // The width the widest tile needs to show its texts whole, read from the tiles as they are
    // made (their texts' own widths, which no column count changes).
    property real tileNeed: 0
    readonly property var tiles: root.headline(root.report)
    readonly property string subtitle: root.report && !root.unread
        ? I18n.say("rep.periodVs", { period: root.span(root.report.from, root.report.to),
                                     previous: root.span((root.report.previous || {}).from,
                                                         (root.report.previous || {}).to) })
        : I18n.say("rep.subtitle", [root.displayDate(root.from), root.displayDate(root.to)])
    // The busiest two hours are called a rush when they hold at least this many times the share
    // two hours would hold with the orders spread evenly over the hours that took any.
    readonly property real rushFactor: 2

    Component.onCompleted: root.applyPreset("today")

    // ---- Period ------------------------------------------------------------------------------

    // The days of a preset on the clock `nowMs` (now when absent); null for a name outside the six.
    function presetRange(name, nowMs) {
        const today = I18n.ymd(0, nowMs)
        switch (name) {
        case "today": return { from: today, to: today }
        case "yesterday": return { from: I18n.ymd(-1, nowMs), to: I18n.ymd(-1, nowMs) }
        case "last7": return { from: I18n.ymd(-6, nowMs), to: today }
        case "last30": return { from: I18n.ymd(-29, nowMs), to: today }
        case "month": return { from: I18n.monthStart(nowMs), to: today }
        case "lastMonth": {
            const start = I18n.monthStart(nowMs)
            const last = new Date(Date.UTC(Number(start.substring(0, 4)), Number(start.substring(5, 7)) - 1, 0))
            const to = last.getUTCFullYear() + "-" + I18n.pad(last.getUTCMonth() + 1) + "-" + I18n.pad(last.getUTCDate())
            return { from: to.substring(0, 8) + "01", to: to }
        }
        }
        return null
    }

    function applyPreset(name) {
        root.preset = name
        const range = root.presetRange(name)
        if (range) {
            root.from = range.from
            root.to = range.to
        }
        if (name === "today" || name === "yesterday")
            root.group = "day"
        fromField.text = root.displayDate(root.from)
        toField.text = root.displayDate(root.to)
        root.load()
    }

    // A day as "YYYY-MM-DD" that exists in the calendar: 2025-02-30 is refused, not rolled over.
    function validDate(s) {
        if (!root.isDayKey(s))
            return false
        const y = Number(s.substring(0, 4)), m = Number(s.substring(5, 7)), d = Number(s.substring(8, 10))
        const day = new Date(Date.UTC(y, m - 1, d))
        return !isNaN(day.getTime()) && day.getUTCFullYear() === y && day.getUTCMonth() === m - 1
                && day.getUTCDate() === d
    }

    // The day a range field names, as "YYYY-MM-DD": typed as the page shows dates (DD/MM/YYYY,
    // two digits, two digits, four digits) or as YYYY-MM-DD; "" for any other text or a day
    // that does not exist.
    function typedDay(text) {
        const s = String(text).trim()
        const shown = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(s)
        const key = shown ? shown[3] + "-" + shown[2] + "-" + shown[1] : s
        return root.validDate(key) ? key : ""
    }

    function applyCustom() {
        const f = root.typedDay(fromField.text)
        const t = root.typedDay(toField.text)
        if (f === "" || t === "" || f > t) {
            Notify.error(I18n.error("Invalid date range"))
            return
        }
        root.preset = ""
        root.from = f
        root.to = t
        root.load()
    }

    function pickGroup(value) {
        root.group = value
        root.load()
    }

    // ---- Loading -----------------------------------------------------------------------------

    function fetch(from, to, group, done) {
        Session.request("GET", "/api/reports/summary?from=" + from + "&to=" + to + "&group=" + group, null, done)
    }

    function currentKey() { return root.from + "|" + root.to + "|" + root.group }

    function load() {
        root.loading = true
        root.unread = false
        const key = root.currentKey()
        root.fetch(root.from, root.to, root.group, function(result) {
            if (key !== root.currentKey())
                return
            root.loading = false
            if (result.ok) {
                root.report = result.data
            } else {
                root.loadError = I18n.error(result.error)
                root.unread = true
                Notify.error(root.loadError)
            }
        })
    }

    // ---- Shared members ----------------------------------------------------------------------

    function sum(list) {
        let total = 0
        for (const entry of (list || []))
            total += Number(entry.revenue) || 0
        return Math.round(total)
    }

    function sourceRow(r, source) {
        for (const row of ((r && r.bySource) || []))
            if (row.source === source)
                return row
        return { source: source, revenue: 0, orders: 0 }
    }

    function share(part, whole) { return whole > 0 ? part / whole * 100 : 0 }

    function categoryName(n) {
        if (n === "Packs")
            return I18n.t("rep.packs")
        return n ? n : I18n.t("rep.otherCat")
    }

    // "YYYY-MM-DD" in form: four digits, "-", two digits, "-", two digits.
    function isDayKey(k) {
        return k.length === 10 && root.dayKeyForm.test(k)
    }

    function seriesLabel(key) {
        const k = String(key)
        if (root.isDayKey(k))
            return k.substring(8, 10) + "/" + k.substring(5, 7)
        return k.substring(5)
    }

    function busiestHours(r) {
        if (!r || !r.totals || !(Number(r.totals.orders) > 0))
            return -1
        const hours = r.hours || []
        const count = h => Number((hours[h] || {}).orders) || 0
        let best = -1
        let bestCount = 0
        for (let h = 0; h < 24; ++h) {
            const n = count(h) + count((h + 1) % 24)
            if (n > bestCount) {
                best = h
                bestCount = n
            }
        }
        return best
    }
    // "{n} new · {m} came back": each count takes its own form, the returning ones as a sentence
    // of their own inside the line. Plain digits, as the server counts them.
    function customersLine(newCount, returning) {
        return I18n.say("rep.customersSplit",
                        { n: String(newCount), m: I18n.say("rep.customersBack", { n: String(returning) }, returning) },
                        newCount)
    }


    // The change chip of a figure. The divisor is the earlier figure's size, so the arrow always
    // follows now minus before, also from a loss to a profit.
    function delta(now, before, lowerIsBetter) {
        const n = Number(now) || 0
        const b = Number(before) || 0
        if (b === 0)
            return { text: n !== 0 ? I18n.t("rep.new") : "", tone: "neutral" }
        const d = Math.round((n - b) * 100 / Math.abs(b))
        if (d === 0)
            return { text: "= " + I18n.t("rep.same"), tone: "neutral" }
        return { text: (d > 0 ? "▲ " : "▼ ") + I18n.percent(Math.abs(d)),
                 tone: (d > 0) !== !!lowerIsBetter ? "good" : "bad" }
    }

    function insightText(finding) {
        const f = finding || {}
        const key = String(f.key || "")
        const vars = f.vars || {}
        const formatted = {}
        for (const name of Object.keys(vars)) {
            const value = vars[name]
            if (name.indexOf("money") === 0)
                formatted[name] = I18n.money(value)
            else if (name.indexOf("pct") === 0)
                formatted[name] = I18n.percent(value)
            else if (name === "date")
                formatted[name] = I18n.dayLabel(value)
            else if (name === "weekday")
                formatted[name] = I18n.weekday(value)
            else if (name === "from" || name === "to")
                formatted[name] = I18n.pad(value) + ":00"
            else if (name === "name")
                formatted[name] = key === "topCategory" ? root.categoryName(value)
                                : key.indexOf("expense") === 0 ? I18n.t("exp.cat." + value) : String(value)
            else
                formatted[name] = I18n.number(value)
        }
        const sentence = key === "peak" && !root.isRush(vars.pct, root.report) ? "ins.busiest" : "ins." + key
        return I18n.say(sentence, formatted, vars.n !== undefined ? Number(vars.n) : undefined)
    }

    // Whether the busiest two hours, holding `pct` % of the orders of summary `r`, stand out
    // enough to be called a rush (`rushFactor`). Without hours that took orders, the whole day
    // counts.
    function isRush(pct, r) {
        let hoursWithOrders = 0
        for (const entry of ((r && r.hours) || []))
            if (Number(entry.orders) > 0)
                ++hoursWithOrders
        const even = 2 * 100 / (hoursWithOrders > 0 ? hoursWithOrders : 24)
        return Number(pct) >= root.rushFactor * even
    }

    function displayDate(ymd) {
        const s = String(ymd || "")
        return s.substring(8, 10) + "/" + s.substring(5, 7) + "/" + s.substring(0, 4)
    }

    function span(a, b) {
        if (a === b)
            return I18n.dayLabel(a) + "/" + String(a).substring(0, 4)
        return root.displayDate(a) + " – " + root.displayDate(b)
    }

    // ---- Headline figures --------------------------------------------------------------------

    function headline(r) {
        const tile = (label, icon, value, chip, sub) => ({ label: I18n.t(label), iconName: icon, value: value,
                                                          delta: chip ? chip.text : "",
                                                          deltaTone: chip ? chip.tone : "neutral", sub: sub })
        if (!r)
            return [tile("rep.revenue", "chart-column", "", null, ""),
                    tile("rep.orders", "receipt-text", "", null, ""),
                    tile("rep.average", "shopping-bag", "", null, ""),
                    tile("rep.customers", "users", "", null, ""),
                    tile("rep.cancelled", "circle-x", "", null, ""),
                    tile("rep.profit", "trending-up", "—", null, I18n.t("rep.profitHint"))]
        const totals = r.totals || {}
        const previous = r.previous || {}
        const customers = r.customers || {}
        const cancelled = r.cancelled || {}
        const before = v => I18n.say("rep.before", { v: v })
        const placed = (Number(totals.orders) || 0) + (Number(cancelled.orders) || 0)
        const known = Number(totals.coverage) > 0
        let profitLine = I18n.t("rep.profitHint")
        if (known) {
            profitLine = I18n.line([I18n.say("rep.marginLine", { pct: I18n.percent(totals.margin) }),
                                    Number(totals.coverage) < 90
                                    ? I18n.say("rep.coverage", { pct: I18n.percent(totals.coverage) }) : ""])
        }
        return [
            tile("rep.revenue", "chart-column", I18n.money(totals.revenue), root.delta(totals.revenue, previous.revenue),
                 before(I18n.money(previous.revenue))),
            tile("rep.orders", "receipt-text", I18n.number(totals.orders), root.delta(totals.orders, previous.orders),
                 before(I18n.number(previous.orders))),
            tile("rep.average", "shopping-bag", I18n.money(totals.average), root.delta(totals.average, previous.average),
                 before(I18n.money(previous.average))),
            tile("rep.customers", "users", I18n.number(customers.total), null,
                 Number(customers.total) ? root.customersLine(Number(customers.new) || 0, Number(customers.returning) || 0)
                                         : I18n.t("rep.customersHint")),
            tile("rep.cancelled", "circle-x", I18n.number(cancelled.orders),
                 root.delta(cancelled.orders, previous.cancelled, true),
                 placed ? I18n.say("rep.cancelRate", { pct: I18n.percent(root.share(Number(cancelled.orders) || 0, placed)),
                                                       v: I18n.money(cancelled.revenue) }) : ""),
            tile("rep.profit", "trending-up", known ? I18n.money(totals.profit) : "—",
                 known && Number(previous.coverage) > 0 ? root.delta(totals.profit, previous.profit) : null,
                 profitLine)
        ]
    }

    function measureTiles() {
        let need = 0
        for (let i = 0; i < tileRepeater.count; ++i) {
            const tile = tileRepeater.itemAt(i)
            if (tile)
                need = Math.max(need, tile.naturalWidth)
        }
        root.tileNeed = need
    }

    // ---- Findings ----------------------------------------------------------------------------

    // The look of a finding's box by its tone; any other word looks like "info" with a thicker border.
    function findingLook(tone) {
        switch (tone) {
        case "good": return { border: Theme.success, width: 1.5, icon: "circle-check", color: Theme.success }
        case "bad": return { border: Theme.danger, width: 1.5, icon: "triangle-alert", color: Theme.danger }
        case "info": return { border: Theme.border, width: 1, icon: "sparkles", color: Theme.accentText }
        }
        return { border: Theme.border, width: 1.5, icon: "sparkles", color: Theme.accentText }
    }

    // ---- Breakdowns --------------------------------------------------------------------------

    // A dish's change in units sold against the period before: "new" without an earlier figure,
    // "same" within 5 %, else "up" or "down" with the rounded percent (halves up).
    function trend(item) {
        const before = Number(item.previousQuantity) || 0
        if (before <= 0)
            return { text: I18n.t("rep.new"), tone: "new" }
        const d = Math.round(((Number(item.quantity) || 0) - before) * 100 / before)
        if (Math.abs(d) < 5)
            return { text: "=", tone: "same" }
        return { text: (d > 0 ? "▲" : "▼") + I18n.percent(Math.abs(d)), tone: d > 0 ? "up" : "down" }
    }

    function trendColor(tone) {
        return tone === "new" ? Theme.accentText : tone === "same" ? Theme.mutedText
             : tone === "up" ? Theme.success : Theme.danger
    }

    // The first ten dishes, each with its bar against the first one's revenue.
    function bestSellers(r) {
        const items = ((r && r.items) || []).slice(0, 10)
        const first = items.length ? Number(items[0].revenue) || 0 : 0
        return items.map((item, i) => {
            const hasMargin = item.margin !== null && item.margin !== undefined
            const detail = I18n.line([root.soldText(item.quantity),
                                      I18n.percent(root.share(Number(item.revenue) || 0, root.itemRevenue)),
                                      hasMargin ? I18n.say("stock.margin", [I18n.percent(item.margin)]) : ""])
            return { rank: i + 1, name: String(item.name === undefined || item.name === null ? "" : item.name),
                     money: I18n.money(item.revenue), bar: root.share(Number(item.revenue) || 0, first),
                     detail: detail, trend: root.trend(item) }
        })
    }

    function ordersText(n) { return I18n.say("rep.ordersCount", [String(Number(n) || 0)], Number(n) || 0) }

    function soldText(quantity) { return I18n.say("rep.sold", { n: I18n.number(quantity) }, Number(quantity) || 0) }

    function deliveryFees(r) {
        for (const row of ((r && r.byType) || []))
            if (row.type === "delivery" && Number(row.fees) > 0)
                return Number(row.fees)
        return 0
    }

    // ---- Charts ------------------------------------------------------------------------------

    // The period's revenue per day: by the series entries of a daily answer, by the calendar days
    // from `from` to `to` of a weekly one.
    function dailyAverage(r) {
        const revenue = Number(((r && r.totals) || {}).revenue) || 0
        let days = ((r && r.series) || []).length
        if (r && r.group === "week") {
            const first = Date.parse(String(r.from) + "T00:00:00Z")
            const last = Date.parse(String(r.to) + "T00:00:00Z")
            if (isFinite(first) && isFinite(last) && last >= first)
                days = Math.round((last - first) / 86400000) + 1
        }
        return days > 0 ? Math.round(revenue / days) : 0
    }

    function revenueTitle(r) {
        return I18n.line([I18n.t("rep.revenueOverTime"), I18n.say("rep.perDay", { v: I18n.money(root.dailyAverage(r)) })],
                         I18n.glued("  ·  "))
    }

    // Revenue per series entry; every entry that reaches the best revenue stands out.
    function revenuePoints(r) {
        const series = (r && r.series) || []
        let best = 0
        for (const entry of series)
            best = Math.max(best, Math.round(Number(entry.revenue) || 0))
        // Each tip is made when its bar is hovered: a year by day would otherwise format hundreds of
        // amounts that nobody may point at.
        return series.map(entry => {
            const label = root.seriesLabel(entry.key)
            const revenue = Number(entry.revenue) || 0
            return { label: label, value: revenue, hl: Math.round(revenue) === best,
                     get tip() { return I18n.line([label, I18n.money(revenue), root.ordersText(entry.orders)]) } }
        })
    }

    // Orders per hour of the day; the busiest two hours in a row stand out.
    function hourPoints(r, peak) {
        return ((r && r.hours) || []).map((entry, i) => {
            const hour = entry.hour === undefined ? i : Number(entry.hour)
            return { label: I18n.pad(hour) + "h", value: Number(entry.orders) || 0,
                     hl: peak !== -1 && (hour === peak || hour === (peak + 1) % 24),
                     tip: I18n.line([I18n.pad(hour) + ":00", root.ordersText(entry.orders), I18n.money(entry.revenue)]) }
        })
    }

    // The average revenue of each weekday; the best one stands out when it is above 0.
    function weekdayPoints(r) {
        const rows = ((r && r.weekdays) || []).map(entry => {
            const days = Number(entry.days) || 0
            return { weekday: entry.weekday, avg: days > 0 ? Math.round((Number(entry.revenue) || 0) / days) : 0 }
        })
        let topAvg = 0
        for (const row of rows)
            topAvg = Math.max(topAvg, row.avg)
        return rows.map(row => ({ label: I18n.weekday(row.weekday, true), value: row.avg,
                                  hl: topAvg > 0 && row.avg === topAvg,
                                  tip: I18n.line([I18n.weekday(row.weekday), I18n.say("rep.avgDay", { v: I18n.money(row.avg) })]) }))
    }

    // ---- Daily closing -----------------------------------------------------------------------

    // The closing ticket of summary `r`, dated by the clock `nowMs`.
    function closingHtml(r, nowMs) {
        const esc = s => I18n.ticketEsc(s)
        const row = (label, value) => I18n.ticketRow(esc(label), esc(value), "")
        const bold = (label, value) => I18n.ticketRow("<b>" + esc(label) + "</b>", "<b>" + esc(value) + "</b>", "")
        const totals = r.totals || {}
        const cancelled = r.cancelled || {}
        let open = 0
        for (const s of (r.byStatus || []))
            if (s.status !== "Completed" && s.status !== "Cancelled")
                open += Number(s.orders) || 0
        const store = Session.store && Session.store.name ? Session.store.name : "Zanvo"
        const table = "<table width='100%' cellpadding='1'>"
        let html = I18n.ticketStart()
        html += "<p align='center' style='font-size:13pt'><b>" + esc(store) + "</b></p>"
        html += "<p align='center'>" + esc(I18n.t("rep.closing")) + "<br>" + I18n.ltr(esc(I18n.date(nowMs))) + "</p><hr>"
        html += table
        html += bold(I18n.t("rep.revenue"), I18n.money(totals.revenue))
        html += row(I18n.t("rep.orders"), I18n.number(totals.orders))
        html += row(I18n.t("rep.average"), I18n.money(totals.average))
        if (Number(totals.coverage) > 0) {
            let label = I18n.t("rep.profit")
            if (Number(totals.coverage) < 90)
                label += " (" + I18n.say("rep.coverage", { pct: I18n.percent(totals.coverage) }) + ")"
            html += bold(label, I18n.line([I18n.money(totals.profit), I18n.percent(totals.margin)]))
        }
        html += "</table><hr>" + I18n.ticketHeading(esc(I18n.t("rep.bySource"))) + table
        for (const source of root.sources) {
            const figures = root.sourceRow(r, source)
            html += row(I18n.source(source) + " (" + String(Number(figures.orders) || 0) + ")", I18n.money(figures.revenue))
        }
        html += "</table><hr>" + table
        html += row(I18n.t("rep.cancelled") + " (" + String(Number(cancelled.orders) || 0) + ")", I18n.money(cancelled.revenue))
        html += row(I18n.t("rep.openOrders"), I18n.number(open))
        html += "</table><hr>" + I18n.ticketHeading(esc(I18n.t("rep.itemsSold"))) + table
        for (const item of (r.items || []))
            html += I18n.ticketItem(esc(item.quantity), I18n.iso(esc(item.name)), esc(I18n.money(item.revenue)))
        html += "</table><hr><p align='center' style='font-size:8pt'>"
                + esc(I18n.say("rep.printedAt", [I18n.dateTime(nowMs)])) + "</p></div>"
        return html
    }

    function printClosing() {
        root.printing = true
        const today = I18n.ymd(0)
        root.fetch(today, today, "day", function(result) {
            if (!result.ok) {
                root.printing = false
                Notify.error(I18n.error(result.error))
                return
            }
            const outcome = Desktop.printReceipt(root.closingHtml(result.data || {}, Date.now()), Prefs.printer,
                                                 "closing-" + today, true, Prefs.ticketPaper)
            root.printing = false
            const toast = I18n.printOutcome(outcome)
            Notify.message(toast.text, toast.isError, 0)
        })
    }

    // ---- Page --------------------------------------------------------------------------------

    // The width of one cell of a grid of `columns` across the page column, 14 px apart.
    function cellWidth(columns) { return (root.pageW - 14 * (columns - 1)) / columns }

    // A line of text from the catalogue or the server, never read as markup; lighter than the
    // control label for the many rows a long period brings. Start-aligned, so it mirrors.
    component PlainText: Text {
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily
    }

    // A titled card; its rows go into a plain column (not a layout), each taking its width from it.
    component Panel: Card {
        id: panel

        property string title: ""
        default property alias content: inner.data

        implicitHeight: inner.implicitHeight + 40

        Column {
            id: inner

            x: 20
            y: 20
            width: panel.width - 40
            spacing: 12

            SectionTitle {
                width: inner.width
                text: panel.title
            }
        }
    }

    // A labelled figure with its share and a bar that fills its track from the left in every direction.
    component ShareRow: ColumnLayout {
        id: shareRow

        property string label: ""
        property string value: ""
        property real pct: 0
        property string sub: ""

        width: parent ? parent.width : 0
        spacing: 5

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PlainText {
                Layout.fillWidth: true
                text: shareRow.label
                color: Theme.text
                font.pixelSize: Theme.fontBase
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            PlainText {
                text: shareRow.value
                color: Theme.text
                font.pixelSize: Theme.fontSm
                font.bold: true
            }

            PlainText {
                objectName: "sharePercent"
                Layout.minimumWidth: 34
                horizontalAlignment: Text.AlignRight
                text: I18n.percent(shareRow.pct)
                color: Theme.mutedText
                font.pixelSize: Theme.fontXs
            }
        }

        Rectangle {
            id: track

            objectName: "shareTrack"
            Layout.fillWidth: true
            implicitHeight: 8
            radius: 4
            color: Theme.subtleBg

            Rectangle {
                objectName: "shareBar"
                width: track.width * Math.max(0, Math.min(100, shareRow.pct)) / 100
                height: track.height
                radius: 4
                color: Theme.accent
            }
        }

        PlainText {
            Layout.fillWidth: true
            visible: shareRow.sub !== ""
            text: shareRow.sub
            color: Theme.mutedText
            font.pixelSize: Theme.fontXs
            elide: Text.ElideRight
        }
    }


    EndHold {
        id: endHold

        flickable: scroll.contentItem
        content: pageColumn.height
    }

    // The floating bars at the window's foot (the undo bar, a message) cover their own band of the
    // page and no more: the page keeps its height and its place as they come and go, draws its bar
    // and gets room past its end as high as the band, so that what lies under them can be scrolled
    // up above them.
    Basic.ScrollView {
        id: scroll

        objectName: "reportsScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: pageColumn.height + endHold.extra
        clip: true
        Basic.ScrollBar.vertical.policy: Notify.barsBand > 0 && scroll.contentHeight > scroll.availableHeight + 1
                                         ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AsNeeded

        Column {
            id: pageColumn

            x: Theme.pagePadding
            width: root.pageW
            spacing: 18

            Item { width: 1; height: Theme.pagePadding - 18 }

            PageHeader {
                width: root.pageW
                title: I18n.t("rep.title")
                subtitle: root.subtitle

                AppButton {
                    objectName: "printClosingButton"
                    variant: "primary"
                    iconName: "printer"
                    text: I18n.t("rep.print")
                    enabled: !root.printing
                    onClicked: root.printClosing()
                }
            }

            Segmented {
                objectName: "presetPicker"
                value: root.preset
                options: [
                    { value: "today", text: I18n.t("rep.today") },
                    { value: "yesterday", text: I18n.t("rep.yesterday") },
                    { value: "last7", text: I18n.t("rep.last7") },
                    { value: "last30", text: I18n.t("rep.last30") },
                    { value: "month", text: I18n.t("rep.thisMonth") },
                    { value: "lastMonth", text: I18n.t("rep.lastMonth") }
                ]
                onPicked: value => root.applyPreset(value)
            }

            RowLayout {
                spacing: 6

                Field {
                    id: fromField

                    objectName: "fromField"
                    Layout.preferredWidth: 140
                    iconName: "calendar"
                    placeholder: "DD/MM/YYYY"
                    onAccepted: root.applyCustom()
                }

                Icon {
                    name: "arrow-right"
                    size: 15
                    color: Theme.mutedText
                }

                Field {
                    id: toField

                    objectName: "toField"
                    Layout.preferredWidth: 140
                    iconName: "calendar"
                    placeholder: "DD/MM/YYYY"
                    onAccepted: root.applyCustom()
                }

                IconButton {
                    objectName: "applyRangeButton"
                    variant: "secondary"
                    iconName: "check"
                    tip: I18n.t("common.confirm")
                    onClicked: root.applyCustom()
                }

                Item { implicitWidth: 8 }

                Segmented {
                    objectName: "groupPicker"
                    value: root.group
                    options: [
                        { value: "day", text: I18n.t("rep.byDay") },
                        { value: "week", text: I18n.t("rep.byWeek") }
                    ]
                    onPicked: value => root.pickGroup(value)
                }
            }

            Item {
                width: root.pageW
                height: 40 + empty.implicitHeight
                visible: root.report === null || root.unread

                EmptyState {
                    id: empty

                    objectName: "reportEmpty"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 40
                    iconName: !root.unread ? "clock" : Session.offline ? "wifi-off" : "triangle-alert"
                    title: root.unread ? I18n.say("rep.unread", [root.displayDate(root.from), root.displayDate(root.to)])
                                       : I18n.t("common.loading")
                    subtitle: root.unread ? root.loadError : ""
                }
            }

            Column {
                id: content

                objectName: "reportContent"
                width: root.pageW
                spacing: 18
                opacity: root.report === null || root.unread ? 0 : root.loading ? 0.6 : 1
                enabled: root.report !== null && !root.unread

                Behavior on opacity {
                    NumberAnimation { duration: 150 }
                }

                GridLayout {
                    objectName: "headlineTiles"
                    width: root.pageW
                    columns: root.tileColumns
                    columnSpacing: 14
                    rowSpacing: 14

                    // Made once, each tile following its figures from report to report (every
                    // report has the same six). A layout lays its children out again at a change
                    // of width from the list it made when it last arranged them: a tile taken away
                    // inside it could be laid out after it is gone.
                    Repeater {
                        id: tileRepeater

                        model: root.tiles.length

                        StatTile {
                            id: tile

                            required property int index
                            readonly property var figures: root.tiles[tile.index]

                            // The widest tile sets the need of all.
                            onNaturalWidthChanged: Qt.callLater(root.measureTiles)
                            Component.onCompleted: Qt.callLater(root.measureTiles)
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            label: tile.figures.label
                            value: tile.figures.value
                            sub: tile.figures.sub
                            iconName: tile.figures.iconName
                            delta: tile.figures.delta
                            deltaTone: tile.figures.deltaTone
                        }
                    }
                }

                Rectangle {
                    objectName: "findingsCard"
                    width: root.pageW
                    height: findings.implicitHeight + 40
                    radius: Theme.radiusCard
                    color: Theme.accentSoft
                    border.width: 1
                    border.color: Theme.border

                    Column {
                        id: findings

                        x: 20
                        y: 20
                        width: root.pageW - 40
                        spacing: 8

                        Row {
                            spacing: 8

                            Icon {
                                name: "sparkles"
                                size: 18
                                color: Theme.accentText
                            }

                            Label {
                                text: I18n.t("rep.analysis")
                                color: Theme.text
                                font.pixelSize: Theme.fontLg
                                font.bold: true
                            }
                        }

                        Item { width: 1; height: 4 }

                        Repeater {
                            model: root.report ? (root.report.insights || []) : []

                            Rectangle {
                                id: finding

                                required property var modelData
                                readonly property var look: root.findingLook(finding.modelData.tone)

                                objectName: "finding"
                                width: findings.width
                                height: sentence.implicitHeight + 20
                                radius: 10
                                color: Theme.cardBg
                                border.width: finding.look.width
                                border.color: finding.look.border

                                Icon {
                                    id: findingIcon

                                    objectName: "findingIcon"
                                    anchors.left: parent.left
                                    anchors.leftMargin: 12
                                    y: 11
                                    name: finding.look.icon
                                    size: 17
                                    color: finding.look.color
                                }

                                PlainText {
                                    id: sentence

                                    objectName: "findingText"
                                    anchors.left: findingIcon.right
                                    anchors.leftMargin: 10
                                    y: 10
                                    width: root.pageW - 91
                                    // A right-to-left mark: a sentence that opens with a Latin dish or
                                    // staff name still reads as an Arabic sentence.
                                    text: (I18n.rtl ? "\u200F" : "") + root.insightText(finding.modelData)
                                    wrapMode: Text.Wrap
                                    color: Theme.text
                                    font.pixelSize: Theme.fontBase
                                }
                            }
                        }
                    }
                }

                Panel {
                    objectName: "revenuePanel"
                    width: root.pageW
                    visible: root.hasSales && (root.report.series || []).length > 1
                    title: root.hasSales ? root.revenueTitle(root.report) : ""

                    BarChart {
                        objectName: "revenueChart"
                        width: parent.width
                        height: 230
                        formatValue: v => I18n.money(v)
                        points: root.hasSales ? root.revenuePoints(root.report) : []
                    }
                }

                Grid {
                    objectName: "timesGrid"
                    width: root.pageW
                    visible: root.hasSales
                    columns: root.wide && root.weekly ? 2 : 1
                    spacing: 14

                    Panel {
                        objectName: "hoursPanel"
                        width: root.cellWidth(parent.columns)
                        title: I18n.t("rep.byHour")

                        BarChart {
                            objectName: "hoursChart"
                            width: parent.width
                            height: 210
                            points: root.hasSales ? root.hourPoints(root.report, root.peakHour) : []
                        }
                    }

                    Panel {
                        objectName: "weekdaysPanel"
                        width: root.cellWidth(parent.columns)
                        visible: root.weekly
                        title: I18n.t("rep.weekdaysTitle")

                        BarChart {
                            objectName: "weekdaysChart"
                            width: parent.width
                            height: 210
                            formatValue: v => I18n.money(v)
                            points: root.weekly ? root.weekdayPoints(root.report) : []
                        }
                    }
                }

                Grid {
                    objectName: "salesGrid"
                    width: root.pageW
                    visible: root.hasSales
                    columns: root.wide ? 2 : 1
                    spacing: 14

                    Panel {
                        id: sellersPanel

                        // The widest detail and trend of all rows: every row keeps the same room
                        // for them, so that every track is as long and the bars share one scale.
                        readonly property real detailWidth: {
                            let widest = 0
                            for (let i = 0; i < sellers.count; ++i) {
                                const row = sellers.itemAt(i)
                                if (row)
                                    widest = Math.max(widest, row.detailImplicitWidth)
                            }
                            return widest
                        }
                        readonly property real trendWidth: {
                            let widest = 48
                            for (let i = 0; i < sellers.count; ++i) {
                                const row = sellers.itemAt(i)
                                if (row)
                                    widest = Math.max(widest, row.trendImplicitWidth)
                            }
                            return widest
                        }

                        objectName: "bestSellersPanel"
                        width: root.cellWidth(parent.columns)
                        title: I18n.t("rep.bestSellers")

                        Repeater {
                            id: sellers

                            model: root.hasSales ? root.bestSellers(root.report) : []

                            RowLayout {
                                id: seller

                                required property var modelData
                                readonly property real detailImplicitWidth: sellerDetail.implicitWidth
                                readonly property real trendImplicitWidth: sellerTrend.implicitWidth

                                objectName: "sellerRow"
                                width: parent ? parent.width : 0
                                spacing: 10

                                Rectangle {
                                    objectName: "rankBadge"
                                    implicitWidth: 24
                                    implicitHeight: 24
                                    radius: 12
                                    color: seller.modelData.rank <= 3 ? Theme.accent : Theme.subtleBg

                                    Text {
                                        anchors.centerIn: parent
                                        text: seller.modelData.rank
                                        color: seller.modelData.rank <= 3 ? "white" : Theme.mutedText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.fontXs
                                        font.bold: true
                                    }
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 4

                                    RowLayout {
                                        Layout.fillWidth: true

                                        PlainText {
                                            objectName: "sellerName"
                                            Layout.fillWidth: true
                                            text: seller.modelData.name
                                            color: Theme.text
                                            font.pixelSize: Theme.fontBase
                                            font.weight: Font.Medium
                                            elide: Text.ElideRight
                                        }

                                        PlainText {
                                            text: seller.modelData.money
                                            color: Theme.text
                                            font.pixelSize: Theme.fontSm
                                            font.bold: true
                                        }
                                    }

                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: 8

                                        Rectangle {
                                            id: sellerTrack

                                            objectName: "sellerTrack"
                                            Layout.fillWidth: true
                                            implicitHeight: 6
                                            radius: 3
                                            color: Theme.subtleBg

                                            Rectangle {
                                                objectName: "sellerBar"
                                                width: sellerTrack.width * Math.max(0, Math.min(100, seller.modelData.bar)) / 100
                                                height: sellerTrack.height
                                                radius: 3
                                                color: Theme.accent
                                            }
                                        }

                                        PlainText {
                                            id: sellerDetail

                                            objectName: "sellerDetail"
                                            Layout.preferredWidth: sellersPanel.detailWidth
                                            text: seller.modelData.detail
                                            color: Theme.mutedText
                                            font.pixelSize: Theme.fontXs
                                        }

                                        PlainText {
                                            id: sellerTrend

                                            objectName: "sellerTrend"
                                            Layout.minimumWidth: 48
                                            Layout.preferredWidth: sellersPanel.trendWidth
                                            horizontalAlignment: Text.AlignRight
                                            text: seller.modelData.trend.text
                                            color: root.trendColor(seller.modelData.trend.tone)
                                            font.pixelSize: Theme.fontXs
                                            font.bold: true
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Panel {
                        objectName: "categoriesPanel"
                        width: root.cellWidth(parent.columns)
                        title: I18n.t("rep.categoriesTitle")

                        Repeater {
                            model: root.hasSales ? (root.report.categories || []).slice(0, 8) : []

                            ShareRow {
                                required property var modelData

                                // Its share of the revenue, as the server's finding on the top
                                // category states it, so one category reads one share on the page.
                                objectName: "categoryRow"
                                label: root.categoryName(modelData.name)
                                value: I18n.money(modelData.revenue)
                                pct: root.share(Number(modelData.revenue) || 0, Number(root.report.totals.revenue) || 0)
                                sub: root.soldText(modelData.quantity)
                            }
                        }
                    }
                }

                Grid {
                    objectName: "channelsGrid"
                    width: root.pageW
                    visible: root.hasSales
                    columns: root.pageW >= 1000 ? 3 : root.pageW >= 640 ? 2 : 1
                    spacing: 14

                    Panel {
                        objectName: "sourcesPanel"
                        width: root.cellWidth(parent.columns)
                        title: I18n.t("rep.sourcesTitle")

                        Repeater {
                            model: root.hasSales ? root.sources : []

                            ShareRow {
                                required property string modelData
                                readonly property var figures: root.sourceRow(root.report, modelData)

                                objectName: "sourceRow"
                                label: I18n.source(modelData)
                                value: I18n.money(figures.revenue)
                                pct: root.share(Number(figures.revenue) || 0, Number(root.report.totals.revenue) || 0)
                                sub: root.ordersText(figures.orders)
                            }
                        }
                    }

                    Panel {
                        objectName: "typesPanel"
                        width: root.cellWidth(parent.columns)
                        title: I18n.t("rep.typesTitle")

                        Repeater {
                            model: root.hasSales ? (root.report.byType || []) : []

                            ShareRow {
                                required property var modelData

                                // Counted in orders: how many of each type, their share of all
                                // orders (as the finding on deliveries states it), the money under it.
                                objectName: "typeRow"
                                label: I18n.t("rep.type." + modelData.type)
                                value: I18n.number(Number(modelData.orders) || 0)
                                pct: root.share(Number(modelData.orders) || 0, Number(root.report.totals.orders) || 0)
                                sub: I18n.money(modelData.revenue)
                            }
                        }

                        Label {
                            objectName: "feesLine"
                            width: parent.width
                            visible: root.hasSales && root.deliveryFees(root.report) > 0
                            text: I18n.say("rep.fees", { v: I18n.money(root.deliveryFees(root.report)) })
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontXs
                            elide: Text.ElideRight
                        }

                        // As wide as the panel, so that the mirrored row starts at the right in Arabic.
                        Row {
                            objectName: "prepLine"
                            width: parent.width
                            visible: root.hasSales && Number((root.report.prep || {}).orders) > 0
                            spacing: 8

                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "clock"
                                size: 15
                                color: Theme.textSecondary
                            }

                            Label {
                                objectName: "prepText"
                                text: root.hasSales ? I18n.say("rep.prepLine", { n: (root.report.prep || {}).minutes },
                                                                (root.report.prep || {}).minutes) : ""
                                color: Theme.text
                                font.pixelSize: Theme.fontSm
                            }
                        }
                    }

                    Panel {
                        objectName: "staffPanel"
                        width: root.cellWidth(parent.columns)
                        title: I18n.t("rep.staffTitle")

                        Label {
                            objectName: "staffNone"
                            width: parent.width
                            visible: root.hasSales && (root.report.byStaff || []).length === 0
                            text: I18n.t("rep.staffNone")
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontSm
                            wrapMode: Text.Wrap
                        }

                        Repeater {
                            model: root.hasSales ? (root.report.byStaff || []) : []

                            ShareRow {
                                required property var modelData

                                objectName: "staffRow"
                                label: String(modelData.name === undefined || modelData.name === null ? "" : modelData.name)
                                value: I18n.money(modelData.revenue)
                                pct: root.share(Number(modelData.revenue) || 0, root.staffRevenue)
                                sub: root.ordersText(modelData.orders)
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: Theme.pagePadding - 18 }
        }
    }
}
