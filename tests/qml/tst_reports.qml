import QtQuick
import QtQuick.Window
import QtTest
import Zanvo
import ZanvoTest

// The reports page: its periods, its loads against the local store server (late answers dropped,
// failures kept apart), the headline tiles and their change chips, and the daily closing ticket.
TestCase {
    id: root
    name: "Reports"
    when: windowShown
    width: 1400
    height: 900

    property var toasts: []
    property string pdfFolder: ""

    Connections {
        target: Notify
        function onMessage(text, isError) {
            root.toasts = root.toasts.concat([{ text: text, isError: isError }])
        }
    }

    Component {
        id: pageComponent

        ReportsScreen {
            width: 1400
            height: 900
        }
    }

    // A summary with every field, changed by `over` (a map of top-level fields).
    function summary(over) {
        const hours = []
        for (let h = 0; h < 24; ++h)
            hours.push({ hour: h, orders: 0, revenue: 0 })
        const r = {
            from: "2025-10-10", to: "2025-10-10", group: "day",
            totals: { revenue: 57000, orders: 57, average: 1000, coverage: 85, profit: 20000, margin: 35 },
            previous: { from: "2025-10-09", to: "2025-10-09", revenue: 50000, orders: 50, average: 1000, cancelled: 4,
                        coverage: 80, profit: 18000 },
            customers: { total: 1290, new: 1250, returning: 40 },
            cancelled: { orders: 3, revenue: 2400 },
            insights: [], series: [], hours: hours, weekdays: [],
            items: [{ name: "Pizza <Royale> & co", quantity: 4, revenue: 4000, previousQuantity: 2, margin: 40 },
                    { name: "Tacos", quantity: 1250, revenue: 1250000, previousQuantity: 0, margin: null }],
            categories: [],
            bySource: [{ source: "online", revenue: 30000, orders: 30 }, { source: "counter", revenue: 27000, orders: 1250 },
                       { source: "kiosk", revenue: 999, orders: 9 }],
            byType: [], prep: { orders: 0, minutes: 0 }, byStaff: [],
            byStatus: [{ status: "Pending", orders: 2 }, { status: "Ready", orders: 1 },
                       { status: "Completed", orders: 30 }, { status: "Cancelled", orders: 3 }]
        }
        for (const key of Object.keys(over || {}))
            r[key] = over[key]
        return r
    }

    function signIn() {
        Session.loginOwner("0550123456", "demo1234")
        tryCompare(Session, "state", Session.LoggedIn, 10000)
    }

    // A page signed in, its first load (today) finished.
    function openPage() {
        const page = createTemporaryObject(pageComponent, root)
        verify(page)
        tryCompare(page, "loading", false, 10000)
        verify(page.report !== null)
        return page
    }

    // The summary requests so far, each with its query read into a map.
    function summaryRequests() {
        return TestSystem.requestLog().filter(e => e.path === "/api/reports/summary").map(e => {
            const query = {}
            for (const pair of String(e.query).split("&")) {
                const at = pair.indexOf("=")
                query[pair.substring(0, at)] = pair.substring(at + 1)
            }
            return { path: e.path, raw: e.query, query: query }
        })
    }

    function errors() { return root.toasts.filter(t => t.isError).map(t => t.text) }
    function infos() { return root.toasts.filter(t => !t.isError).map(t => t.text) }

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
    }

    function init() {
        I18n.setLang("en")
        Prefs.printer = "pdf"
        Prefs.ticketPaper = 80
        verify(TestSystem.mock("online"))
        verify(TestSystem.mock("reset"))
        root.toasts = []
    }

    function cleanup() {
        if (Session.state === Session.LoggedIn)
            Session.logout()
    }

    function cleanupTestCase() {
        I18n.setLang("ar")
    }

    // ---- Periods -----------------------------------------------------------------------------

    function test_presetDays_data() {
        return [
            { tag: "lastMonth in January", now: Date.UTC(2026, 0, 15, 12), name: "lastMonth", from: "2025-12-01", to: "2025-12-31" },
            { tag: "lastMonth in a leap March", now: Date.UTC(2024, 2, 10, 12), name: "lastMonth", from: "2024-02-01", to: "2024-02-29" },
            { tag: "lastMonth on 1 March", now: Date.UTC(2025, 2, 1, 12), name: "lastMonth", from: "2025-02-01", to: "2025-02-28" },
            { tag: "month on the first", now: Date.UTC(2025, 2, 1, 12), name: "month", from: "2025-03-01", to: "2025-03-01" },
            { tag: "last7", now: Date.UTC(2025, 2, 3, 12), name: "last7", from: "2025-02-25", to: "2025-03-03" },
            { tag: "last30", now: Date.UTC(2025, 2, 3, 12), name: "last30", from: "2025-02-02", to: "2025-03-03" },
            { tag: "yesterday", now: Date.UTC(2025, 0, 1, 12), name: "yesterday", from: "2024-12-31", to: "2024-12-31" },
            { tag: "today at 23:30 UTC is Algeria's next day", now: Date.UTC(2025, 9, 9, 23, 30), name: "today", from: "2025-10-10", to: "2025-10-10" }
        ]
    }

    function test_presetDays(data) {
        const page = createTemporaryObject(pageComponent, root)
        const range = page.presetRange(data.name, data.now)
        compare(range.from, data.from)
        compare(range.to, data.to)
        compare(page.presetRange("other", data.now), null)
    }

    function test_groupFollowsPresets() {
        root.signIn()
        const page = root.openPage()
        compare(page.group, "day")
        compare(page.from, I18n.ymd(0))
        page.applyPreset("last7")
        page.pickGroup("week")
        compare(page.preset, "last7")
        compare(page.group, "week")
        page.applyPreset("today")
        compare(page.group, "day")
        page.pickGroup("week")
        page.applyPreset("last30")
        compare(page.group, "week")
        // The answer of an earlier preset may still be the one shown: wait for this one's.
        tryVerify(() => !page.loading && page.report && page.report.from === I18n.ymd(-29), 10000)
        compare(page.report.group, "week")
        compare(page.report.from, I18n.ymd(-29))
        verify(/^\d{4}-W\d\d$/.test(page.report.series[0].key))
        // Requests reach the server in any order: the 30 days were asked for by the week.
        const asked = root.summaryRequests().filter(r => r.query.from === I18n.ymd(-29))
        verify(asked.length > 0)
        compare(asked[asked.length - 1].query.group, "week")
    }

    // The fields speak the dates as every date on screen does (DD/MM/YYYY); a day typed as
    // YYYY-MM-DD is read too.
    function test_customRange_data() {
        return [
            { tag: "backwards", f: "10/05/2025", t: "01/05/2025", ok: false },
            { tag: "blanks around", f: " 01/05/2025 ", t: "09/05/2025", ok: true, from: "2025-05-01", to: "2025-05-09" },
            { tag: "short month and day", f: "1/5/2025", t: "09/05/2025", ok: false },
            { tag: "one day", f: "01/05/2025", t: "01/05/2025", ok: true, from: "2025-05-01", to: "2025-05-01" },
            { tag: "no 30 February", f: "30/02/2025", t: "02/03/2025", ok: false },
            { tag: "29 February of a leap year", f: "29/02/2024", t: "02/03/2024", ok: true, from: "2024-02-29", to: "2024-03-02" },
            { tag: "day and month swapped", f: "05/13/2025", t: "20/05/2025", ok: false },
            { tag: "across a year", f: "28/12/2024", t: "03/01/2025", ok: true, from: "2024-12-28", to: "2025-01-03" },
            { tag: "year first", f: "2025-05-01", t: "09/05/2025", ok: true, from: "2025-05-01", to: "2025-05-09" },
            { tag: "year first, backwards", f: "2025-05-10", t: "2025-05-01", ok: false },
            { tag: "year first, short", f: "2025-5-1", t: "2025-05-09", ok: false },
            { tag: "other separators", f: "01.05.2025", t: "09-05-2025", ok: false },
            { tag: "empty", f: "", t: "09/05/2025", ok: false }
        ]
    }

    function test_customRange(data) {
        root.signIn()
        const page = root.openPage()
        page.applyPreset("last7")
        page.pickGroup("week")
        tryCompare(page, "loading", false, 10000)
        const shown = page.report
        const before = root.summaryRequests().length
        const fromField = findChild(page, "fromField")
        const toField = findChild(page, "toField")
        fromField.text = data.f
        toField.text = data.t
        page.applyCustom()
        if (!data.ok) {
            compare(root.errors(), ["Invalid date range"])
            compare(page.preset, "last7")
            compare(page.from, I18n.ymd(-6))
            compare(page.group, "week")
            compare(page.loading, false)
            compare(page.report, shown)
            compare(TestSystem.plain(fromField.text), data.f)
            compare(root.summaryRequests().length, before)
            return
        }
        compare(page.preset, "")
        compare(page.from, data.from)
        compare(page.to, data.to)
        compare(page.group, "week")
        compare(TestSystem.plain(fromField.text), data.f)
        tryCompare(page, "loading", false, 10000)
        compare(page.report.from, data.from)
        compare(root.errors(), [])
        // The grouping keeps the custom range.
        page.pickGroup("day")
        compare(page.from, data.from)
        tryCompare(page, "loading", false, 10000)
        compare(page.report.group, "day")
    }

    function test_invalidRangeTranslated() {
        root.signIn()
        const page = root.openPage()
        I18n.setLang("fr")
        findChild(page, "fromField").text = "10/05/2025"
        findChild(page, "toField").text = "01/05/2025"
        page.applyCustom()
        compare(root.errors(), ["Période invalide"])
    }

    // One form for every date the page shows: the range fields and the subtitle alike.
    function test_datesInOneForm() {
        root.signIn()
        const page = root.openPage()
        const fromField = findChild(page, "fromField")
        const toField = findChild(page, "toField")
        page.applyPreset("last7")
        const day = ymd => ymd.substring(8, 10) + "/" + ymd.substring(5, 7) + "/" + ymd.substring(0, 4)
        compare(fromField.text, day(I18n.ymd(-6)))
        compare(toField.text, day(I18n.ymd(0)))
        compare(fromField.placeholder, "DD/MM/YYYY")
        tryVerify(() => !page.loading && page.report && page.report.from === I18n.ymd(-6), 10000)
        compare(TestSystem.plain(page.subtitle).indexOf(fromField.text + " – " + toField.text), 0)
        // What was typed stays as typed; the request and the subtitle take the day it names.
        fromField.text = "01/10/2025"
        toField.text = "10/10/2025"
        const before = root.summaryRequests().length
        page.applyCustom()
        compare(fromField.text, "01/10/2025")
        // The request reaches the test server's log once it is sent.
        tryVerify(() => root.summaryRequests().length > before, 10000)
        const asked = root.summaryRequests()
        compare([asked[asked.length - 1].query.from, asked[asked.length - 1].query.to], ["2025-10-01", "2025-10-10"])
        tryVerify(() => !page.loading && page.report && page.report.from === "2025-10-01", 10000)
        compare(TestSystem.plain(page.subtitle).indexOf("01/10/2025 – 10/10/2025"), 0)
        for (const text of [fromField.text, toField.text, TestSystem.plain(page.subtitle)])
            verify(!/\d{4}-\d\d-\d\d/.test(text), text)
    }

    function test_unknownPresetReloads() {
        root.signIn()
        const page = root.openPage()
        page.applyPreset("yesterday")
        tryCompare(page, "loading", false, 10000)
        const before = root.summaryRequests().length
        page.applyPreset("nextYear")
        compare(page.preset, "nextYear")
        compare(TestSystem.plain(findChild(page, "presetPicker").value), "nextYear")
        compare(page.from, I18n.ymd(-1))
        compare(page.to, I18n.ymd(-1))
        verify(page.loading)
        tryCompare(page, "loading", false, 10000)
        const requests = root.summaryRequests()
        compare(requests.length, before + 1)
        compare(requests[requests.length - 1].query.from, I18n.ymd(-1))
    }

    function test_serverRefusals() {
        root.signIn()
        const page = root.openPage()
        let answer = null
        page.fetch("2025-05-10", "2025-05-01", "day", r => answer = r)
        tryVerify(() => answer !== null, 10000)
        compare(answer.status, 400)
        compare(answer.error, "Invalid date range")
        answer = null
        page.fetch("2025-03-01", "2025-03-31", "week", r => answer = r)
        tryVerify(() => answer !== null, 10000)
        verify(answer.ok)
        const asked = root.summaryRequests().pop()
        compare(asked.path + "?" + asked.raw, "/api/reports/summary?from=2025-03-01&to=2025-03-31&group=week")
        compare(answer.data.hours.length, 24)
        compare(answer.data.series.map(s => s.key), ["2025-W09", "2025-W10", "2025-W11", "2025-W12", "2025-W13", "2025-W14"])
        compare(answer.data.previous.from, "2025-01-29")
        compare(answer.data.previous.to, "2025-02-28")
    }

    function test_summaryNeedsReportsPermission_data() {
        return [ { tag: "cashier", user: "amina", password: "caisse123", status: 403 },
                 { tag: "manager", user: "sofiane", password: "gerant123", status: 200 } ]
    }

    function test_summaryNeedsReportsPermission(data) {
        Session.loginStaff("petit-tlemcen", data.user, data.password)
        tryCompare(Session, "state", Session.LoggedIn, 10000)
        const page = createTemporaryObject(pageComponent, root)
        tryCompare(page, "loading", false, 10000)
        if (data.status === 403) {
            compare(page.report, null)
            compare(root.errors(), ["You do not have permission to do this"])
        } else {
            compare(page.report.from, I18n.ymd(0))
        }
    }

    // ---- Loading -----------------------------------------------------------------------------

    function test_lateAnswerDropped() {
        root.signIn()
        const page = root.openPage()
        const today = page.report
        const asked = root.summaryRequests().length
        // Each answer is held by the test server until the test lets it go: yesterday's first,
        // while the last 30 days' still waits.
        verify(TestSystem.mock("late", { path: "/api/reports/summary", hold: "yesterday" }))
        page.applyPreset("yesterday")
        tryVerify(() => root.summaryRequests().length === asked + 1, 10000)
        verify(TestSystem.mock("late", { path: "/api/reports/summary", hold: "last30" }))
        page.applyPreset("last30")
        verify(page.loading)
        const content = findChild(page, "reportContent")
        tryCompare(content, "opacity", 0.6, 5000)
        tryVerify(() => root.summaryRequests().length >= asked + 2, 10000)
        verify(TestSystem.mock("release", { hold: "yesterday" }))
        // Yesterday's answer has come and gone: nothing changed.
        const summaries = () => TestSystem.requestLog().filter(e => e.path === "/api/reports/summary")
        tryVerify(() => summaries()[asked].answered !== undefined, 10000)
        wait(900)
        compare(page.report, today)
        verify(page.loading)
        compare(content.opacity, 0.6)
        verify(TestSystem.mock("release", { hold: "last30" }))
        tryCompare(page, "loading", false, 10000)
        compare(page.report.from, I18n.ymd(-29))
        tryCompare(content, "opacity", 1, 2000)
    }

    function test_sameChoiceTwiceAppliesBoth() {
        root.signIn()
        const page = root.openPage()
        let applied = []
        page.reportChanged.connect(() => applied.push(page.report.from))
        const asked = root.summaryRequests().length
        verify(TestSystem.mock("delay", { path: "/api/reports/summary", ms: 1000 }))
        page.applyPreset("yesterday")
        tryVerify(() => root.summaryRequests().length === asked + 1, 5000)
        verify(TestSystem.mock("delay", { path: "/api/reports/summary", ms: 1500 }))
        page.applyPreset("last7")
        tryVerify(() => root.summaryRequests().length === asked + 2, 5000)
        verify(TestSystem.mock("delay", { path: "/api/reports/summary", ms: 3000 }))
        page.applyPreset("yesterday")
        tryVerify(() => applied.length === 1, 5000)
        compare(applied, [I18n.ymd(-1)])
        compare(page.loading, false)
        tryVerify(() => applied.length === 2, 5000)
        compare(applied, [I18n.ymd(-1), I18n.ymd(-1)])
    }

    // A read that fails for a new choice never leaves the figures of the period shown before under
    // the new dates: the page says that period could not be read, and why; a pick that reads shows
    // its figures again.
    function test_failedLoadShowsNoOtherPeriod_data() {
        return [
            { tag: "server error", answer: { status: 503 }, error: "Server error, please try again" },
            { tag: "refusal without a message", answer: { status: 400, body: {} }, error: "Server error, please try again" },
            { tag: "no answer", offline: true, error: "Connection problem, check your internet and try again" }
        ]
    }

    function test_failedLoadShowsNoOtherPeriod(data) {
        root.signIn()
        const page = root.openPage()
        const content = findChild(page, "reportContent")
        tryCompare(content, "opacity", 1, 2000)
        if (data.offline)
            verify(TestSystem.mock("offline"))
        else
            verify(TestSystem.mock("fail", Object.assign({ path: "/api/reports/summary" }, data.answer)))
        page.applyPreset("last7")
        tryCompare(page, "loading", false, 10000)
        compare(page.preset, "last7")
        compare(page.from, I18n.ymd(-6))
        compare(root.errors(), [data.error])
        const from = page.displayDate(I18n.ymd(-6)), to = page.displayDate(I18n.ymd(0))
        tryCompare(content, "opacity", 0, 2000)
        verify(!content.enabled)
        compare(TestSystem.plain(page.subtitle), "Sales from " + from + " to " + to)
        const empty = findChild(page, "reportEmpty")
        verify(page.unread)
        compare(TestSystem.plain(empty.title), "The sales from " + from + " to " + to + " could not be read")
        compare(empty.subtitle, data.error)
        // The next pick reads: its figures, under its dates.
        verify(TestSystem.mock("online"))
        page.applyPreset("yesterday")
        tryCompare(page, "loading", false, 10000)
        compare(page.report.from, I18n.ymd(-1))
        tryCompare(content, "opacity", 1, 2000)
        verify(!page.unread)
    }

    function test_firstLoadWaits() {
        const page = createTemporaryObject(pageComponent, root)
        compare(page.report, null)
        verify(page.loading)
        compare(findChild(page, "reportContent").opacity, 0)
        compare(TestSystem.plain(page.subtitle), "Sales from " + page.displayDate(I18n.ymd(0)) + " to " + page.displayDate(I18n.ymd(0)))
        page.report = root.summary()
        compare(TestSystem.plain(page.subtitle), "Friday 10/10/2025 · compared with Thursday 09/10/2025")
        page.report = root.summary({ from: "2025-10-01", to: "2025-10-10",
                                     previous: { from: "2025-09-21", to: "2025-09-30" } })
        compare(TestSystem.plain(page.subtitle), "01/10/2025 – 10/10/2025 · compared with 21/09/2025 – 30/09/2025")
    }

    // ---- Headline figures --------------------------------------------------------------------

    function test_delta_data() {
        return [
            { tag: "from nothing", now: 1500, before: 0, text: "new", tone: "neutral" },
            { tag: "nothing twice", now: 0, before: 0, text: "", tone: "neutral" },
            { tag: "missing before", now: 3, before: undefined, text: "new", tone: "neutral" },
            { tag: "under half a percent", now: 1000, before: 1004, text: "= no change", tone: "neutral" },
            { tag: "half a percent up", now: 1005, before: 1000, text: "▲ 1%", tone: "good" },
            { tag: "half a percent down rounds up", now: 975, before: 1000, text: "▼ 2%", tone: "bad" },
            { tag: "down", now: 950, before: 1000, text: "▼ 5%", tone: "bad" },
            { tag: "fewer cancellations", now: 2, before: 4, lower: true, text: "▼ 50%", tone: "good" },
            { tag: "more cancellations", now: 4, before: 2, lower: true, text: "▲ 100%", tone: "bad" },
            { tag: "grouped", now: 25000, before: 1000, text: "▲ 2,400%", tone: "good" },
            { tag: "loss to profit", now: 500, before: -1000, text: "▲ 150%", tone: "good" },
            { tag: "smaller loss", now: -500, before: -1000, text: "▲ 50%", tone: "good" },
            { tag: "profit to loss", now: -500, before: 1000, text: "▼ 150%", tone: "bad" }
        ]
    }

    function test_delta(data) {
        const page = createTemporaryObject(pageComponent, root)
        const chip = page.delta(data.now, data.before, data.lower)
        compare(TestSystem.plain(chip.text), data.text)
        compare(chip.tone, data.tone)
    }

    function test_tiles_data() {
        return [
            { tag: "fixture", over: {}, lines: {
                  0: ["Revenue", "57,000 DA", "▲ 14%", "good", "before: 50,000 DA"],
                  3: ["Customers", "1,290", "", "neutral", "1250 new · 40 came back"],
                  4: ["Cancelled", "3", "▼ 25%", "good", "5% of orders · 2,400 DA"],
                  5: ["Profit", "20,000 DA", "▲ 11%", "good", "35% margin · on 85% of sales"] } },
            { tag: "nothing at all", over: { totals: { revenue: 0, orders: 0, average: 0, coverage: 0, profit: 0, margin: 0 },
                                             previous: { revenue: 0, orders: 0, average: 0, cancelled: 0, coverage: 0, profit: 0 },
                                             customers: { total: 0, new: 0, returning: 0 }, cancelled: { orders: 0, revenue: 0 } },
              lines: { 1: ["Orders", "0", "", "neutral", "before: 0"],
                       3: ["Customers", "0", "", "neutral", "by phone number"],
                       4: ["Cancelled", "0", "", "neutral", ""],
                       5: ["Profit", "—", "", "neutral", "Enter purchase prices in Stock"] } },
            { tag: "coverage 89.6, previous unknown", over: {
                  totals: { revenue: 1000, orders: 2, average: 500, coverage: 89.6, profit: 300, margin: 30 },
                  previous: { revenue: 1000, orders: 2, average: 500, cancelled: 0, coverage: 0, profit: 0 } },
              lines: { 5: ["Profit", "300 DA", "", "neutral", "30% margin · on 90% of sales"] } },
            { tag: "coverage 90", over: {
                  totals: { revenue: 1000, orders: 2, average: 500, coverage: 90, profit: 300, margin: 30 } },
              lines: { 5: ["Profit", "300 DA", "▼ 98%", "bad", "30% margin"] } },
            { tag: "loss to profit", over: {
                  totals: { revenue: 1000, orders: 2, average: 500, coverage: 100, profit: 500, margin: 50 },
                  previous: { revenue: 1000, orders: 2, average: 500, cancelled: 0, coverage: 100, profit: -1000 } },
              lines: { 5: ["Profit", "500 DA", "▲ 150%", "good", "50% margin"] } },
            // Each count of the customers' line takes its own form.
            { tag: "one new, one back fr", lang: "fr", over: { customers: { total: 2, new: 1, returning: 1 } },
              lines: { 3: ["Clients", "2", "", "neutral", "1 nouveau · 1 fidèle"] } },
            { tag: "one new, two back en", over: { customers: { total: 3, new: 1, returning: 2 } },
              lines: { 3: ["Customers", "3", "", "neutral", "1 new · 2 came back"] } },
            { tag: "two new, one back ar", lang: "ar", over: { customers: { total: 3, new: 2, returning: 1 } },
              lines: { 3: ["الزبائن", "3", "", "neutral", "2 جديدان · 1 عاد"] } }
        ]
    }

    function test_tiles(data) {
        if (data.lang)
            I18n.setLang(data.lang)
        const page = createTemporaryObject(pageComponent, root)
        const tiles = page.headline(root.summary(data.over))
        compare(tiles.length, 6)
        for (const index of Object.keys(data.lines)) {
            const want = data.lines[index]
            const tile = tiles[index]
            compare([tile.label, tile.value, tile.delta, tile.deltaTone, TestSystem.plain(tile.sub)], want, "tile " + index)
        }
    }

    // Early in the day, before the store opens, today so far stands against the whole of yesterday:
    // the revenue chip, the line under it, and the server's finding on the revenue all state that
    // one comparison with the same figures, and the cancellation line the share the server's own
    // finding gives (of every order placed, the cancelled ones included).
    function test_earlyHourFiguresAgree() {
        const today = I18n.ymd(0)
        verify(TestSystem.mock("clock", { now: today + "T06:07:00.000Z" }))
        try {
            verify(TestSystem.mock("order", { _id: "early-1", dailyNo: 901, status: "Completed", source: "counter",
                                              type: "pickup", totalPrice: 1300, createdAt: { minutesAgo: 30 },
                                              items: [{ itemName: "Burger classique", quantity: 2, price: 650 }] }))
            verify(TestSystem.mock("order", { _id: "early-2", dailyNo: 902, status: "Cancelled", source: "counter",
                                              type: "pickup", totalPrice: 650, createdAt: { minutesAgo: 20 },
                                              items: [{ itemName: "Burger classique", quantity: 1, price: 650 }] }))
            root.signIn()
            const page = root.openPage()
            compare(page.report.from, today)
            const r = page.report
            const revenue = r.insights.filter(f => ["revenueUp", "revenueDown", "revenueFlat"].indexOf(f.key) >= 0)
            verify(revenue.length === 1, "one finding on the revenue: " + JSON.stringify(r.insights.map(f => f.key)))
            const tiles = page.tiles
            const finding = TestSystem.plain(page.insightText(revenue[0]))
            const chip = TestSystem.plain(tiles[0].delta)
            if (revenue[0].key === "revenueFlat") {
                // Steady is within 3 %: the chip says no change or a change below it.
                verify(chip.indexOf("=") === 0 || Number(chip.replace(/[^0-9]/g, "")) < 3, chip)
            } else {
                verify(finding.indexOf(chip.substring(2)) >= 0, "the chip " + chip + " and the finding \"" + finding + "\"")
                compare(chip.charAt(0), revenue[0].key === "revenueUp" ? "▲" : "▼")
            }
            verify(finding.indexOf(I18n.money(r.previous.revenue)) >= 0)
            compare(TestSystem.plain(tiles[0].sub), "before: " + I18n.money(r.previous.revenue))
            const cancel = r.insights.filter(f => f.key === "cancelHigh")
            verify(cancel.length === 1, "the cancellations are a finding")
            const stated = I18n.percent(cancel[0].vars.pct)
            verify(TestSystem.plain(tiles[4].sub).indexOf(stated + " of orders") === 0,
                   "the tile says \"" + TestSystem.plain(tiles[4].sub) + "\", the finding " + stated)
        } finally {
            verify(TestSystem.mock("clock", { now: null }))
        }
    }

    function test_tilesBeforeFirstSummary() {
        const page = createTemporaryObject(pageComponent, root)
        const tiles = page.tiles
        compare(tiles.map(t => t.value), ["", "", "", "", "", "—"])
        compare(tiles.map(t => t.delta).join(""), "")
        compare(tiles[5].sub, "Enter purchase prices in Stock")
        compare(tiles.slice(0, 5).map(t => t.sub).join(""), "")
    }

    function test_tileColumns_data() {
        return [
            { tag: "1250", pageW: 1250, columns: 6, rows: 1 },
            { tag: "1249", pageW: 1249, columns: 3, rows: 2 },
            { tag: "560", pageW: 560, columns: 3, rows: 2 },
            { tag: "559", pageW: 559, columns: 2, rows: 3 }
        ]
    }

    function test_tileColumns(data) {
        const page = createTemporaryObject(pageComponent, root)
        // Short lines, which six tiles in a row show whole.
        page.report = root.summary({
            totals: { revenue: 5000, orders: 5, average: 1000, coverage: 100, profit: 1750, margin: 35 },
            previous: { from: "2025-10-09", to: "2025-10-09", revenue: 0, orders: 0, average: 0, cancelled: 0,
                        coverage: 0, profit: 0 },
            customers: { total: 0, new: 0, returning: 0 }, cancelled: { orders: 0, revenue: 0 } })
        page.width = data.pageW + 2 * Theme.pagePadding
        tryCompare(page, "pageW", data.pageW)
        compare(page.tileColumns, data.columns)
        const grid = findChild(page, "headlineTiles")
        wait(50)
        const rows = {}
        for (let i = 0; i < grid.children.length; ++i) {
            const child = grid.children[i]
            if (child.deltaTone !== undefined)
                rows[child.y] = (rows[child.y] || 0) + 1
        }
        compare(Object.keys(rows).length, data.rows)
    }

    // The page kept open while report after report comes and the window narrows and widens, the
    // event loop running between the two: the six tiles are the same items from the first report
    // to the last and show the last one's figures.
    function test_tilesFollowReportsThroughResizes() {
        const page = createTemporaryObject(pageComponent, root)
        const grid = findChild(page, "headlineTiles")
        const tiles = () => Array.prototype.filter.call(grid.children, c => c.deltaTone !== undefined)
        const first = tiles()
        compare(first.length, 6)
        const widths = [1400, 700, 1300, 560, 900, 1250]
        let last = null
        for (let round = 0; round < 150; ++round) {
            const report = root.summary({
                totals: { revenue: 1000 * (round + 1), orders: round + 1, average: 1000, coverage: 100, profit: 300,
                          margin: 30 } })
            last = report
            // From the event loop, as an answer comes: the window's next frame is still ahead.
            Qt.callLater(() => { page.report = report })
            wait(0)
            page.width = widths[round % widths.length]
        }
        tryVerify(() => page.report === last, 5000)
        const now = tiles()
        for (let i = 0; i < 6; ++i)
            verify(now[i] === first[i], "tile " + i + " was made again")
        compare(now.map(t => t.value), page.tiles.map(t => t.value))
        compare(now[1].value, "150")
    }

    function test_peakHour_data() {
        return [
            { tag: "lunch and dinner", hours: { 12: 5, 13: 5, 19: 5, 20: 5 }, peak: 12 },
            { tag: "across midnight", hours: { 23: 3, 0: 3 }, peak: 23 },
            { tag: "one hour", hours: { 14: 2 }, peak: 13 },
            { tag: "none", hours: {}, peak: -1 }
        ]
    }

    function test_peakHour(data) {
        const page = createTemporaryObject(pageComponent, root)
        const r = root.summary()
        for (const h of Object.keys(data.hours))
            r.hours[h] = { hour: Number(h), orders: data.hours[h], revenue: 0 }
        page.report = r
        compare(page.peakHour, data.peak)
        page.report = root.summary({ totals: { revenue: 0, orders: 0, average: 0, coverage: 0, profit: 0, margin: 0 } })
        compare(page.peakHour, -1)
    }

    // The busiest two hours are a rush only when they stand out: at least twice the share two
    // hours would hold if the orders were spread evenly over the hours that took any. Otherwise
    // the sentence names them as the busiest hours.
    function test_rushOnlyWhenItStandsOut_data() {
        const spread = (first, count) => {
            const hours = {}
            for (let h = first; h < first + count; ++h)
                hours[h % 24] = 3
            return hours
        }
        return [
            { tag: "every hour, 14%", hours: spread(0, 24), from: 22, to: 0, pct: 14, lang: "en",
              text: "Your busiest hours are 22:00–00:00: 14% of orders." },
            { tag: "every hour, 17%", hours: spread(0, 24), from: 12, to: 14, pct: 17, lang: "en",
              text: "Your rush is 12:00–14:00: 17% of orders. Have the team and the stock ready before then." },
            { tag: "twelve hours, 38.4%", hours: spread(10, 12), from: 9, to: 11, pct: 38.4, lang: "en",
              text: "Your rush is 09:00–11:00: 38% of orders. Have the team and the stock ready before then." },
            { tag: "twelve hours, 30%", hours: spread(10, 12), from: 12, to: 14, pct: 30, lang: "en",
              text: "Your busiest hours are 12:00–14:00: 30% of orders." },
            { tag: "three hours, all of them", hours: spread(12, 3), from: 12, to: 14, pct: 80, lang: "en",
              text: "Your busiest hours are 12:00–14:00: 80% of orders." },
            { tag: "French", hours: spread(0, 24), from: 22, to: 0, pct: 14, lang: "fr",
              text: "Vos heures les plus chargées sont de 22:00 à 00:00 : 14% des commandes." },
            { tag: "Arabic", hours: spread(0, 24), from: 22, to: 0, pct: 14, lang: "ar",
              text: "أكثر ساعاتك ازدحامًا من 22:00 إلى 00:00: 14% من الطلبات." }
        ]
    }

    function test_rushOnlyWhenItStandsOut(data) {
        const page = createTemporaryObject(pageComponent, root)
        const r = root.summary()
        for (const h of Object.keys(data.hours))
            r.hours[h] = { hour: Number(h), orders: data.hours[h], revenue: 0 }
        page.report = r
        I18n.setLang(data.lang)
        compare(TestSystem.plain(page.insightText({ key: "peak", vars: { from: data.from, to: data.to, pct: data.pct } })),
                data.text)
    }

    // A tile shows its caption, figure and line whole: where the page is too narrow for a row of
    // six or three such tiles, they take fewer columns.
    function test_tileTextsWhole_data() {
        const rows = []
        for (const lang of ["ar", "en", "fr"]) {
            // The page in the window's smallest and restored sizes beside the sidebar, and wide.
            for (const w of [604, 904, 1304])
                rows.push({ tag: lang + " " + w, lang: lang, pageW: w })
        }
        return rows
    }

    function test_tileTextsWhole(data) {
        I18n.setLang(data.lang)
        const host = createTemporaryObject(hostComponent, root, { width: data.pageW + 2 * Theme.pagePadding, height: 700 })
        const page = host.page
        page.report = root.summary({
            totals: { revenue: 1234567, orders: 1257, average: 982, coverage: 82.4, profit: 456789, margin: 37 },
            previous: { from: "2025-10-09", to: "2025-10-09", revenue: 1034567, orders: 1100, average: 1000,
                        cancelled: 40, coverage: 80, profit: 400000 },
            cancelled: { orders: 120, revenue: 124500 } })
        tryCompare(page, "pageW", data.pageW)
        const grid = findChild(page, "headlineTiles")
        waitForRendering(grid)
        const cut = []
        const look = item => {
            if (item.truncated === true && item.visible)
                cut.push(TestSystem.plain(item.text))
            for (let i = 0; i < item.children.length; ++i)
                look(item.children[i])
        }
        look(grid)
        compare(cut, [], "cut at " + page.tileColumns + " columns")
    }

    function test_sharedMembers() {
        const page = createTemporaryObject(pageComponent, root)
        page.report = root.summary()
        compare(page.itemRevenue, 1254000)
        compare(page.sourceRow(page.report, "phone"), { source: "phone", revenue: 0, orders: 0 })
        compare(page.sourceRow({}, "online").orders, 0)
        compare(page.seriesLabel("2025-03-09"), "09/03")
        compare(page.seriesLabel("2025-W09"), "W09")
        compare(page.categoryName("Packs"), "Packs")
        compare(page.categoryName(""), "No longer on the menu")
        compare(page.share(1, 0), 0)
        compare(TestSystem.plain(page.insightText({ key: "peak", vars: { from: 9, to: 11, pct: 41.6 } })),
                "Your rush is 09:00–11:00: 42% of orders. Have the team and the stock ready before then.")
    }

    // ---- Daily closing -----------------------------------------------------------------------

    function test_closingTicket_data() {
        return [ { tag: "en", lang: "en" }, { tag: "ar", lang: "ar" } ]
    }

    function test_closingTicket(data) {
        I18n.setLang(data.lang)
        const page = createTemporaryObject(pageComponent, root)
        const now = Date.UTC(2025, 9, 10, 21, 30)
        const html = page.closingHtml(root.summary(), now)
        const esc = s => I18n.ticketEsc(s)
        verify(html.indexOf(data.lang === "ar" ? "<div dir='rtl'>" : "<div dir='ltr'>") === 0)
        verify(html.indexOf(">Zanvo</b></p>") > 0, "no store name: Zanvo")
        verify(html.indexOf("\u200e10/10/2025\u200e") > 0)
        verify(html.indexOf(I18n.ticketRow("<b>" + esc(I18n.t("rep.revenue")) + "</b>", "<b>" + esc(I18n.money(57000)) + "</b>", "")) > 0)
        verify(html.indexOf(I18n.ticketRow(esc(I18n.t("rep.orders")), esc(I18n.number(57)), "")) > 0)
        verify(html.indexOf(I18n.ticketRow(esc(I18n.t("rep.openOrders")), "3", "")) > 0)
        verify(html.indexOf(I18n.ticketRow(esc(I18n.t("rep.cancelled") + " (3)"), esc(I18n.money(2400)), "")) > 0)
        verify(html.indexOf(I18n.ticketRow(esc(I18n.source("phone") + " (0)"), esc(I18n.money(0)), "")) > 0)
        verify(html.indexOf(I18n.ticketRow(esc(I18n.source("counter") + " (1250)"), esc(I18n.money(27000)), "")) > 0)
        verify(html.indexOf("kiosk") < 0 && html.indexOf("999") < 0)
        verify(html.indexOf(I18n.ticketItem("4", I18n.iso("Pizza &lt;Royale&gt; &amp; co"), esc(I18n.money(4000)))) > 0)
        verify(html.indexOf("<Royale>") < 0)
        verify(html.indexOf("\u206810/10/2025 22:30\u2069") > 0)
        verify(html.endsWith("</p></div>"))
        if (data.lang === "en") {
            verify(html.indexOf("<tr><td align='left'><b>Profit (on \u206885%\u2069 of sales)</b></td><td align='right'><b>"
                                + "\u200e\u206820,000 DA\u2069 · \u206835%\u2069</b></td></tr>") > 0, html)
            verify(html.indexOf("<tr><td align='left'>Orders still open</td><td align='right'>3</td></tr>") > 0)
            verify(html.indexOf("Printed at \u206810/10/2025 22:30\u2069") > 0)
        } else {
            // The value's cell comes first in Arabic.
            verify(html.indexOf("<tr><td align='left'>3</td><td align='right'>" + I18n.t("rep.openOrders") + "</td></tr>") > 0)
        }
    }

    function test_closingTicketEdges() {
        const page = createTemporaryObject(pageComponent, root)
        const now = Date.UTC(2025, 9, 10, 9, 0)
        const bare = root.summary({ totals: { revenue: 0, orders: 0, average: 0, coverage: 0, profit: 0, margin: 0 },
                                    items: undefined, byStatus: undefined, bySource: undefined })
        let html = page.closingHtml(bare, now)
        verify(html.indexOf("Profit") < 0, "no profit row at coverage 0")
        verify(html.indexOf("<tr><td align='left'>Orders still open</td><td align='right'>0</td></tr>") > 0)
        verify(html.indexOf("<tr><td align='left'>Online (0)</td><td align='right'>0 DA</td></tr>") > 0)
        verify(html.indexOf("<b>Items sold</b></p><table width='100%' cellpadding='1'></table>") > 0)
        html = page.closingHtml(root.summary({ totals: { revenue: 1, orders: 1, average: 1, coverage: 100, profit: 1, margin: 1 } }), now)
        verify(html.indexOf("<b>Profit</b>") > 0)
        html = page.closingHtml(root.summary({ totals: { revenue: 1, orders: 1, average: 1, coverage: 89.6, profit: 1, margin: 1 } }), now)
        verify(html.indexOf("<b>Profit (on \u206890%\u2069 of sales)</b>") > 0)
        // A quantity from the server is escaped like every other value.
        html = page.closingHtml(root.summary({ items: [{ name: "Tea", quantity: "<i>2</i>", revenue: 100 }] }), now)
        verify(html.indexOf("&lt;i&gt;2&lt;/i&gt;×") > 0)
    }

    function test_closingStoreName() {
        root.signIn()
        verify(TestSystem.mock("store", { name: "Chez <Amine> & fils" }))
        Session.refreshStore()
        tryVerify(() => Session.store.name === "Chez <Amine> & fils", 10000)
        const page = createTemporaryObject(pageComponent, root)
        const html = page.closingHtml(root.summary(), Date.now())
        verify(html.indexOf("<b>Chez &lt;Amine&gt; &amp; fils</b>") > 0)
    }

    function test_printClosingToPdf() {
        root.signIn()
        const page = root.openPage()
        page.applyPreset("lastMonth")
        page.pickGroup("week")
        tryCompare(page, "loading", false, 10000)
        const shown = page.report
        root.toasts = []
        const before = root.summaryRequests().length
        page.printClosing()
        verify(page.printing)
        compare(findChild(page, "printClosingButton").enabled, false)
        compare(page.loading, false)
        tryCompare(page, "printing", false, 10000)
        const path = root.pdfFolder + "closing-" + I18n.ymd(0) + ".pdf"
        compare(root.infos(), ["Saved: " + path])
        compare(root.head(path), "%PDF-")
        const asked = root.summaryRequests()
        compare(asked.length, before + 1)
        compare(asked[before].query, { from: I18n.ymd(0), to: I18n.ymd(0), group: "day" })
        compare(page.report, shown)
        compare(page.preset, "lastMonth")
        compare(page.group, "week")
        tryCompare(findChild(page, "reportContent"), "opacity", 1, 2000)
        verify(findChild(page, "printClosingButton").enabled)
    }

    function test_printClosingOutcomes_data() {
        return [
            { tag: "request fails", fail: true, printer: "pdf", error: "Connection problem, check your internet and try again" },
            { tag: "no such printer", fail: false, printer: "no-such-printer-25", error: "No printer found" }
        ]
    }

    function test_printClosingOutcomes(data) {
        root.signIn()
        const page = root.openPage()
        root.toasts = []
        Prefs.printer = data.printer
        if (data.fail)
            verify(TestSystem.mock("drop", { path: "/api/reports/summary" }))
        page.printClosing()
        tryCompare(page, "printing", false, 20000)
        compare(root.errors(), [data.error])
        compare(root.infos(), [])
    }

    // ---- Look --------------------------------------------------------------------------------

    // Not a check: with ZANVO_SHOT_DIR set, saves the page in a window of its own (the size the shell
    // leaves it in a 900 x 596 window, and a large one; "full" grabs are as tall as the whole
    // content) over the demo store: loading, today, the last 7 days, the last 30 by week, a day
    // without sales; and the closing ticket as PDF files on both paper widths.
    function test_shots_data() {
        const rows = []
        for (const lang of ["ar", "en", "fr"]) {
            for (const theme of ["light", "dark"])
                rows.push({ tag: lang + "-" + theme, lang: lang, theme: theme })
        }
        return rows
    }

    function test_shots(data) {
        if (TestSystem.shotPath("probe") === "")
            skip("ZANVO_SHOT_DIR is not set")
        root.signIn()
        I18n.setLang(data.lang)
        Theme.mode = data.theme
        const name = "reports-" + data.lang + "-" + data.theme
        const small = { w: 900 - 240, h: 596 - 36 }
        const large = { w: 1600 - 240, h: 1000 - 36 }
        verify(TestSystem.mock("delay", { path: "/api/reports/summary", ms: 2000 }))
        const host = createTemporaryObject(hostComponent, root, { width: large.w, height: large.h })
        const page = host.page
        const shot = (size, full, suffix) => {
            host.width = size.w
            host.height = size.h
            waitForRendering(page)
            if (full) {
                host.height = Math.max(size.h, root.contentHeight(page))
                waitForRendering(page)
            }
            wait(250)
            grabImage(page).save(TestSystem.shotPath(name + "-" + suffix))
        }
        wait(300)
        grabImage(page).save(TestSystem.shotPath(name + "-loading"))
        tryCompare(page, "loading", false, 10000)
        shot(large, false, "today-large")
        shot(small, false, "today-small")
        shot(large, true, "today-large-full")
        verify(TestSystem.mock("delay", { path: "/api/reports/summary", ms: 0 }))
        page.applyPreset("last7")
        tryCompare(page, "loading", false, 10000)
        shot(large, false, "last7-large")
        shot(small, false, "last7-small")
        shot(large, true, "last7-large-full")
        shot(small, true, "last7-small-full")
        // The tooltips of the first and the last revenue bars, at the chart's edges.
        const chart = findChild(page, "revenueChart")
        for (const edge of ["first", "last"]) {
            const at = edge === "first" ? 0 : chart.count - 1
            mouseMove(chart, chart.barX(at) + chart.barWidth / 2, chart.height - 40)
            wait(100)
            grabImage(page).save(TestSystem.shotPath(name + "-last7-tip-" + edge))
        }
        mouseMove(page, 1, 1)
        page.applyPreset("last30")
        page.pickGroup("week")
        tryCompare(page, "loading", false, 10000)
        shot(large, true, "last30-week-large-full")
        shot(small, true, "last30-week-small-full")
        findChild(page, "fromField").text = "2020-01-06"
        findChild(page, "toField").text = "2020-01-06"
        page.applyCustom()
        tryCompare(page, "loading", false, 10000)
        compare(page.hasSales, false)
        shot(large, true, "nosales-large-full")
        shot(small, false, "nosales-small")
        // A period that could not be read.
        verify(TestSystem.mock("fail", { path: "/api/reports/summary", status: 503 }))
        page.applyPreset("yesterday")
        tryCompare(page, "loading", false, 10000)
        verify(page.unread)
        shot(large, false, "unread-large")
        shot(small, false, "unread-small")

        // The closing ticket, as the print button makes it, saved under names of its own.
        let answer = null
        const today = I18n.ymd(0)
        page.fetch(today, today, "day", result => { answer = result })
        tryVerify(() => answer !== null, 10000)
        verify(answer.ok)
        for (const paper of [80, 58]) {
            const saved = Desktop.printReceipt(page.closingHtml(answer.data, Date.now()), "pdf",
                                               "closing-" + data.lang + "-" + paper, false, paper)
            verify(saved.ok)
            console.log("closing ticket saved:", saved.pdfPath)
        }
        Theme.mode = "system"
    }

    // The height of the page's whole content, for grabs that show everything at once.
    function contentHeight(page) {
        const content = findChild(page, "reportContent")
        return content.mapToItem(page, 0, content.height).y + Theme.pagePadding
    }

    Component {
        id: hostComponent

        Window {
            id: host

            property alias page: screen

            visible: true
            color: Theme.pageBg

            Item {
                anchors.fill: parent
                LayoutMirroring.enabled: I18n.rtl
                LayoutMirroring.childrenInherit: true

                ReportsScreen {
                    id: screen

                    anchors.fill: parent
                }
            }
        }
    }
}
