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
    property bool printing: false

    readonly property var sources: ["online", "counter", "phone"]
    readonly property bool hasSales: !!root.report && !!root.report.totals && Number(root.report.totals.orders) > 0
    readonly property real pageW: Math.max(320, scroll.availableWidth - 2 * Theme.pagePadding)
    readonly property bool wide: root.pageW >= 900
    readonly property int itemRevenue: root.sum(root.report ? root.report.items : [])
    readonly property int staffRevenue: root.sum(root.report ? root.report.byStaff : [])
    readonly property int peakHour: root.busiestHours(root.report)
    readonly property bool weekly: root.hasSales && root.report.group === "day"
                                   && (root.report.series || []).length >= 7
    readonly property int tileColumns: root.pageW >= 1250 ? 6 : root.pageW >= 560 ? 3 : 2
    readonly property var tiles: root.headline(root.report)
    readonly property string subtitle: root.report
        ? I18n.fill("rep.periodVs", { period: root.span(root.report.from, root.report.to),
                                      previous: root.span((root.report.previous || {}).from,
                                                          (root.report.previous || {}).to) })
        : I18n.t("rep.subtitle").replace("%1", root.displayDate(root.from)).replace("%2", root.displayDate(root.to))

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
        fromField.text = root.from
        toField.text = root.to
        root.load()
    }

    // A day as "YYYY-MM-DD" that exists in the calendar: 2025-02-30 is refused, not rolled over.
    function validDate(s) {
        if (!/^\d{4}-\d{2}-\d{2}$/.test(s))
            return false
        const y = Number(s.substring(0, 4)), m = Number(s.substring(5, 7)), d = Number(s.substring(8, 10))
        const day = new Date(Date.UTC(y, m - 1, d))
        return !isNaN(day.getTime()) && day.getUTCFullYear() === y && day.getUTCMonth() === m - 1
                && day.getUTCDate() === d
    }

    function applyCustom() {
        const f = String(fromField.text).trim()
        const t = String(toField.text).trim()
        if (!root.validDate(f) || !root.validDate(t) || f > t) {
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
        const key = root.currentKey()
        root.fetch(root.from, root.to, root.group, function(result) {
            if (key !== root.currentKey())
                return
            root.loading = false
            if (result.ok)
                root.report = result.data
            else
                Notify.error(I18n.error(result.error))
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

    function seriesLabel(key) {
        const k = String(key)
        if (/^\d{4}-\d{2}-\d{2}$/.test(k))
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
        return I18n.fill("ins." + key, formatted)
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
        const before = v => I18n.fill("rep.before", { v: v })
        const placed = (Number(totals.orders) || 0) + (Number(cancelled.orders) || 0)
        const known = Number(totals.coverage) > 0
        let profitLine = I18n.t("rep.profitHint")
        if (known) {
            profitLine = I18n.fill("rep.marginLine", { pct: I18n.percent(totals.margin) })
            if (Number(totals.coverage) < 90)
                profitLine += " · " + I18n.fill("rep.coverage", { pct: I18n.percent(totals.coverage) })
        }
        return [
            tile("rep.revenue", "chart-column", I18n.money(totals.revenue), root.delta(totals.revenue, previous.revenue),
                 before(I18n.money(previous.revenue))),
            tile("rep.orders", "receipt-text", I18n.number(totals.orders), root.delta(totals.orders, previous.orders),
                 before(I18n.number(previous.orders))),
            tile("rep.average", "shopping-bag", I18n.money(totals.average), root.delta(totals.average, previous.average),
                 before(I18n.money(previous.average))),
            tile("rep.customers", "users", I18n.number(customers.total), null,
                 Number(customers.total) ? I18n.fill("rep.customersSplit", { n: String(Number(customers.new) || 0),
                                                                             m: String(Number(customers.returning) || 0) })
                                         : I18n.t("rep.customersHint")),
            tile("rep.cancelled", "circle-x", I18n.number(cancelled.orders),
                 root.delta(cancelled.orders, previous.cancelled, true),
                 placed ? I18n.fill("rep.cancelRate", { pct: I18n.percent(root.share(Number(cancelled.orders) || 0, placed)),
                                                        v: I18n.money(cancelled.revenue) }) : ""),
            tile("rep.profit", "trending-up", known ? I18n.money(totals.profit) : "—",
                 known && Number(previous.coverage) > 0 ? root.delta(totals.profit, previous.profit) : null,
                 profitLine)
        ]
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
                label += " (" + I18n.fill("rep.coverage", { pct: I18n.percent(totals.coverage) }) + ")"
            html += bold(label, I18n.money(totals.profit) + " · " + I18n.percent(totals.margin))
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
            html += I18n.ticketItem(esc(item.quantity), esc(item.name), esc(I18n.money(item.revenue)))
        html += "</table><hr><p align='center' style='font-size:8pt'>"
                + esc(I18n.t("rep.printedAt")).replace("%1", I18n.ltr(esc(I18n.dateTime(nowMs)))) + "</p></div>"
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

    Basic.ScrollView {
        id: scroll

        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Column {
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
                    placeholder: "YYYY-MM-DD"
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
                    placeholder: "YYYY-MM-DD"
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
                visible: root.report === null

                EmptyState {
                    id: empty

                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 40
                    iconName: "clock"
                    title: I18n.t("common.loading")
                }
            }

            Column {
                id: content

                objectName: "reportContent"
                width: root.pageW
                spacing: 18
                opacity: root.report === null ? 0 : root.loading ? 0.6 : 1

                Behavior on opacity {
                    NumberAnimation { duration: 150 }
                }

                GridLayout {
                    objectName: "headlineTiles"
                    width: root.pageW
                    columns: root.tileColumns
                    columnSpacing: 14
                    rowSpacing: 14

                    Repeater {
                        model: root.tiles

                        StatTile {
                            required property var modelData

                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            label: modelData.label
                            value: modelData.value
                            sub: modelData.sub
                            iconName: modelData.iconName
                            delta: modelData.delta
                            deltaTone: modelData.deltaTone
                        }
                    }
                }

                // The findings, the charts and the breakdowns follow here.
            }

            Item { width: 1; height: Theme.pagePadding - 18 }
        }
    }
}
