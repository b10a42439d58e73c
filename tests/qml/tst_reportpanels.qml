import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The reports page's findings, breakdown panels and charts, given fixture summaries as `report`
// (no server: the page's own first load is not sent while nobody is signed in).
Item {
    id: stage

    width: 1400
    height: 900

    TestCase {
        id: root
        name: "ReportPanels"
        when: windowShown

        Component {
            id: pageComponent

            ReportsScreen {
                width: 1400
                height: 900
            }
        }

        // A summary with sales on seven days, changed by `over` (a map of top-level fields).
        function summary(over) {
            const hours = []
            for (let h = 0; h < 24; ++h)
                hours.push({ hour: h, orders: h === 12 || h === 13 ? 5 : 0, revenue: h === 12 || h === 13 ? 5000 : 0 })
            const series = []
            for (let d = 1; d <= 7; ++d)
                series.push({ key: "2025-10-0" + d, revenue: 1000 * d, orders: d })
            const r = {
                from: "2025-10-01", to: "2025-10-07", group: "day",
                totals: { revenue: 28000, orders: 28, average: 1000, coverage: 85, profit: 9000, margin: 32 },
                previous: { from: "2025-09-24", to: "2025-09-30", revenue: 20000, orders: 20, average: 1000, cancelled: 1,
                            coverage: 80, profit: 6000 },
                customers: { total: 10, new: 6, returning: 4 },
                cancelled: { orders: 1, revenue: 900 },
                insights: [{ key: "revenueUp", tone: "good", vars: { pct: 40, money: 20000 } },
                           { key: "peak", tone: "info", vars: { from: 12, to: 14, pct: 36 } }],
                series: series, hours: hours,
                weekdays: [1, 2, 3, 4, 5, 6, 7].map(w => ({ weekday: w, revenue: 1000 * w, days: 1 })),
                items: [{ name: "Tacos poulet", quantity: 12, revenue: 9600, previousQuantity: 10, margin: 40 },
                        { name: "Pizza <b>Royale</b>", quantity: 5, revenue: 6000, previousQuantity: 0, margin: null }],
                categories: [{ name: "Tacos", revenue: 9600, quantity: 12 }, { name: "Packs", revenue: 6000, quantity: 5 },
                             { name: "", revenue: 400, quantity: 1 }],
                bySource: [{ source: "online", revenue: 14000, orders: 14 }, { source: "counter", revenue: 10000, orders: 10 },
                           { source: "phone", revenue: 4000, orders: 4 }],
                byType: [{ type: "pickup", orders: 21, revenue: 20000, fees: 0 },
                         { type: "delivery", orders: 7, revenue: 8000, fees: 1400 }],
                prep: { orders: 20, minutes: 14.5 },
                byStaff: [{ name: "Amina <i>H</i>", revenue: 6000, orders: 6 }, { name: "Yacine", revenue: 4000, orders: 4 }],
                byStatus: [{ status: "Completed", orders: 28 }]
            }
            for (const key of Object.keys(over || {}))
                r[key] = over[key]
            return r
        }

        // A page at page width `pageW` showing summary `r`.
        function open(r, pageW) {
            const page = createTemporaryObject(pageComponent, stage)
            verify(page)
            if (pageW) {
                page.width = pageW + 2 * Theme.pagePadding
                tryCompare(page, "pageW", pageW)
            }
            page.report = r
            waitForRendering(page)
            return page
        }

        function find(item, objectName) {
            return root.findAll(item, objectName)[0] || null
        }

        // Every visible item called `objectName` under `item`, in the order of their parents' children.
        function findAll(item, objectName) {
            const found = []
            const walk = node => {
                if (!node || node.visible === false)
                    return
                if (node.objectName === objectName)
                    found.push(node)
                const kids = node.children || []
                for (let i = 0; i < kids.length; ++i)
                    walk(kids[i])
            }
            walk(item)
            return found
        }

        function texts(items) { return items.map(i => i.text) }

        function init() {
            I18n.setLang("en")
            Theme.mode = "light"
        }

        function cleanupTestCase() {
            I18n.setLang("ar")
            Theme.mode = "system"
        }

        // ---- Findings ----------------------------------------------------------------------------

        function test_insightText_data() {
            return [
                { tag: "peak", lang: "en", f: { key: "peak", vars: { from: 9, to: 11, pct: 38.4 } },
                  starts: "Your rush is 09:00–11:00: 38% of orders" },
                { tag: "topCategory Packs en", lang: "en", f: { key: "topCategory", vars: { name: "Packs", pct: 30 } },
                  starts: "Packs brings 30%" },
                { tag: "topCategory Packs ar", lang: "ar", f: { key: "topCategory", vars: { name: "Packs", pct: 30 } },
                  starts: "فئة العروض تجلب" },
                { tag: "topCategory nameless", lang: "en", f: { key: "topCategory", vars: { name: "", pct: 30 } },
                  starts: "No longer on the menu brings" },
                { tag: "expenseUp", lang: "en", f: { key: "expenseUp", vars: { name: "staff_fees", pct: 12, money: 30000, money2: 26000 } },
                  starts: "Staff charges (social security, bonuses…) went up by 12%: 30,000 DA against 26,000 DA" },
                { tag: "unknown expense code", lang: "en", f: { key: "expenseHeavy", vars: { name: "yachts", pct: 9 } },
                  starts: "exp.cat.yachts takes 9%" },
                { tag: "topItem named Packs", lang: "ar", f: { key: "topItem", vars: { name: "Packs", n: 1250, pct: 20 } },
                  starts: "Packs هو الأكثر مبيعًا: 1.250 مباع" },
                { tag: "bestDay", lang: "en", f: { key: "bestDay", vars: { date: "2025-10-10", money: 12500 } },
                  starts: "Best day: Friday 10/10, with 12,500 DA." },
                { tag: "pct rounds halves up", lang: "en", f: { key: "online", vars: { pct: 12.5 } },
                  starts: "Your website brings 13% of revenue." },
                { tag: "money in French", lang: "fr", f: { key: "revenueFlat", vars: { money: 1234567 } },
                  starts: "Chiffre stable, à peu près comme la période précédente (1\u202f234\u202f567 DA)." },
                { tag: "weekday", lang: "en", f: { key: "bestWeekday", vars: { weekday: 5, pct: 22 } },
                  starts: "Friday is your strongest day, 22% above" },
                { tag: "netLoss without money3", lang: "en", f: { key: "netLoss", vars: { money: 5000, money2: 65000 } },
                  starts: "You lost 5,000 DA this period: your costs and expenses (65,000 DA) were more than your sales ({money3})." },
                { tag: "no vars", lang: "en", f: { key: "empty", tone: "info" }, starts: "No sales in this period yet." },
                { tag: "unknown key", lang: "en", f: { key: "weather", vars: { n: 3 } }, starts: "ins.weather" },
                { tag: "a value without placeholder is ignored", lang: "en", f: { key: "prep", vars: { n: 14.4, extra: 1 } },
                  starts: "Orders are ready in 14 min on average." }
            ]
        }

        function test_insightText(data) {
            I18n.setLang(data.lang)
            const page = createTemporaryObject(pageComponent, stage)
            const text = TestSystem.plain(page.insightText(data.f))
            verify(text.indexOf(data.starts) === 0, text)
        }

        function test_findingLook_data() {
            return [
                { tag: "good", tone: "good", border: "success", width: 1.5, icon: "circle-check", color: "success" },
                { tag: "bad", tone: "bad", border: "danger", width: 1.5, icon: "triangle-alert", color: "danger" },
                { tag: "info", tone: "info", border: "border", width: 1, icon: "sparkles", color: "accentText" },
                { tag: "another word", tone: "tip", border: "border", width: 1.5, icon: "sparkles", color: "accentText" },
                { tag: "none", tone: undefined, border: "border", width: 1.5, icon: "sparkles", color: "accentText" }
            ]
        }

        // The boxes as drawn: border, width, icon and the sentence's width, in the order received.
        function test_findingLook(data) {
            const finding = { key: "empty", vars: {} }
            if (data.tone !== undefined)
                finding.tone = data.tone
            const page = root.open(root.summary({ insights: [{ key: "prep", tone: "good", vars: { n: 3 } }, finding] }), 1000)
            const boxes = root.findAll(page, "finding")
            compare(boxes.length, 2)
            const box = boxes[1]
            verify(Qt.colorEqual(box.border.color, Theme[data.border]))
            compare(box.border.width, data.width)
            const icon = root.find(box, "findingIcon")
            compare(icon.name, data.icon)
            verify(Qt.colorEqual(icon.color, Theme[data.color]))
            const sentence = root.find(box, "findingText")
            compare(TestSystem.plain(sentence.text), "No sales in this period yet.")
            compare(sentence.width, 1000 - 91)
            compare(box.height, sentence.implicitHeight + 20)
            compare(TestSystem.plain(root.find(boxes[0], "findingText").text), "Orders are ready in 3 min on average.")
        }

        // A long sentence wraps inside its box, and a period without findings keeps the card's title.
        function test_findingsWrapAndEmpty() {
            const lengthy = { key: "expenseHeavy", tone: "bad", vars: { name: "staff_fees", pct: 40 } }
            const page = root.open(root.summary({ insights: [lengthy] }), 400)
            const sentence = root.find(page, "findingText")
            verify(sentence.lineCount > 1)
            compare(sentence.width, 400 - 91)
            page.report = root.summary({ insights: [], totals: { revenue: 0, orders: 0 } })
            waitForRendering(page)
            compare(root.findAll(page, "finding").length, 0)
            verify(root.find(page, "findingsCard").visible)
        }

        // ---- Breakdowns --------------------------------------------------------------------------

        function test_trend_data() {
            return [
                { tag: "21/20", q: 21, p: 20, text: "▲5%", tone: "up" },
                { tag: "19/20", q: 19, p: 20, text: "▼5%", tone: "down" },
                { tag: "20/20", q: 20, p: 20, text: "=", tone: "same" },
                { tag: "209/200", q: 209, p: 200, text: "▲5%", tone: "up" },
                { tag: "191/200", q: 191, p: 200, text: "=", tone: "same" },
                { tag: "no previous", q: 7, p: undefined, text: "new", tone: "new" },
                { tag: "previous 0", q: 7, p: 0, text: "new", tone: "new" },
                { tag: "tenfold", q: 2100, p: 20, text: "▲10,400%", tone: "up" }
            ]
        }

        function test_trend(data) {
            const page = createTemporaryObject(pageComponent, stage)
            const item = { name: "x", quantity: data.q, revenue: 100 }
            if (data.p !== undefined)
                item.previousQuantity = data.p
            const t = page.trend(item)
            compare(TestSystem.plain(t.text), data.text)
            compare(t.tone, data.tone)
        }

        // The rows as drawn: badges, bars against the first row, details with and without a margin,
        // and the trend's colour.
        function test_bestSellerRows() {
            const items = []
            for (let i = 0; i < 25; ++i)
                items.push({ name: "Dish " + i, quantity: 10, revenue: 1000 - i * 10, previousQuantity: i === 1 ? 11 : 10,
                             margin: i === 0 ? 0 : i === 2 ? null : 35 })
            const page = root.open(root.summary({ items: items }), 1000)
            const rows = root.findAll(page, "sellerRow")
            compare(rows.length, 10)
            const all = items.reduce((sum, i) => sum + i.revenue, 0)
            compare(page.itemRevenue, all)
            const details = root.texts(root.findAll(page, "sellerDetail")).map(t => TestSystem.plain(t))
            compare(details[0], "10 sold · " + I18n.percent(1000 / all * 100) + " · margin 0%")
            compare(details[2], "10 sold · " + I18n.percent(980 / all * 100))
            compare(details[3], "10 sold · " + I18n.percent(970 / all * 100) + " · margin 35%")
            const badges = root.findAll(page, "rankBadge")
            verify(Qt.colorEqual(badges[2].color, Theme.accent))
            verify(Qt.colorEqual(badges[3].color, Theme.subtleBg))
            verify(Qt.colorEqual(badges[0].children[0].color, "white"))
            const tracks = root.findAll(page, "sellerTrack")
            const bars = root.findAll(page, "sellerBar")
            compare(bars[0].width, tracks[0].width)
            fuzzyCompare(bars[9].width, tracks[9].width * 910 / 1000, 0.01)
            // One scale for all: every track is as long, whatever detail and trend stand beside it
            // (row 2 has no margin in its detail, row 1 a longer trend than row 0).
            for (let i = 1; i < tracks.length; ++i)
                compare(tracks[i].width, tracks[0].width, "track " + i)
            fuzzyCompare(bars[2].width, bars[0].width * 980 / 1000, 0.01)
            const trends = root.findAll(page, "sellerTrend")
            compare(trends[1].text, "▼9%")
            verify(Qt.colorEqual(trends[1].color, Theme.danger))
            compare(trends[0].text, "=")
            verify(Qt.colorEqual(trends[0].color, Theme.mutedText))
            // A dish name is shown as text, never as markup.
            page.report = root.summary()
            waitForRendering(page)
            compare(root.findAll(page, "sellerName")[1].text, "Pizza <b>Royale</b>")
            compare(root.findAll(page, "sellerName")[1].textFormat, Text.PlainText)
            verify(Qt.colorEqual(root.findAll(page, "sellerTrend")[1].color, Theme.accentText))
        }

        // Shares of a store whose revenue passes what a 32-bit number holds (2,147,483,647 DA).
        function test_sharesPastTwoBillion_data() {
            return [
                { tag: "2.6 billion", first: 1950000000, second: 650000000 },
                { tag: "9 billion", first: 6000000000, second: 3000000000 }
            ]
        }

        function test_sharesPastTwoBillion(data) {
            const whole = data.first + data.second
            const page = root.open(root.summary({
                totals: { revenue: whole, orders: 28, average: 1000, coverage: 85, profit: 9000, margin: 32 },
                items: [{ name: "Tacos poulet", quantity: 12, revenue: data.first, previousQuantity: 10, margin: 40 },
                        { name: "Chawarma", quantity: 5, revenue: data.second, previousQuantity: 5, margin: null }],
                categories: [{ name: "Tacos", revenue: data.first, quantity: 12 },
                             { name: "Sandwichs", revenue: data.second, quantity: 5 }],
                byStaff: [{ name: "Amina", revenue: data.first, orders: 6 }, { name: "Yacine", revenue: data.second, orders: 4 }]
            }), 1000)
            compare(page.itemRevenue, whole)
            compare(page.staffRevenue, whole)
            const pct = [Math.round(data.first / whole * 100), Math.round(data.second / whole * 100)]
            compare(root.texts(root.findAll(page, "sellerDetail")).map(t => TestSystem.plain(t)),
                    ["12 sold · " + pct[0] + "% · margin 40%", "5 sold · " + pct[1] + "%"])
            compare(root.findAll(page, "categoryRow").map(r => Math.round(r.pct)), pct)
            compare(root.findAll(page, "staffRow").map(r => Math.round(r.pct)), pct)
        }

        function test_firstRevenueZeroEmptiesBars() {
            const page = root.open(root.summary({ items: [{ name: "Free", quantity: 3, revenue: 0, previousQuantity: 3, margin: null },
                                                          { name: "Water", quantity: 2, revenue: 0 }] }), 1000)
            const bars = root.findAll(page, "sellerBar")
            compare(bars.length, 2)
            compare(bars[0].width, 0)
            compare(bars[1].width, 0)
        }

        // Categories, sources, types and staff: row counts, labels, capped bars and the optional lines.
        function test_panels() {
            const categories = []
            for (let i = 0; i < 12; ++i)
                categories.push({ name: i === 0 ? "Packs" : i === 1 ? "" : "Cat " + i, revenue: 100, quantity: 1 })
            const page = root.open(root.summary({
                categories: categories,
                totals: { revenue: 1000, orders: 10, average: 100, coverage: 0, profit: 0, margin: 0 },
                bySource: [{ source: "online", revenue: 1500, orders: 12 }],
                byType: [{ type: "pickup", orders: 4, revenue: 300, fees: 0 }, { type: "delivery", orders: 6, revenue: 700, fees: 0 }],
                prep: { orders: 0, minutes: 12 },
                byStaff: []
            }), 1000)
            const categoryRows = root.findAll(page, "categoryRow")
            compare(categoryRows.map(r => r.label), ["Packs", "No longer on the menu", "Cat 2", "Cat 3", "Cat 4", "Cat 5", "Cat 6", "Cat 7"])
            const sourceRows = root.findAll(page, "sourceRow")
            compare(sourceRows.map(r => r.label), ["Online", "Counter", "Phone"])
            compare(sourceRows.map(r => TestSystem.plain(r.sub)), ["12 orders", "0 orders", "0 orders"])
            compare(sourceRows[1].value, "0 DA")
            // A share above 100 fills the track and prints the real percent.
            compare(TestSystem.plain(root.find(sourceRows[0], "sharePercent").text), "150%")
            compare(root.find(sourceRows[0], "shareBar").width, root.find(sourceRows[0], "shareTrack").width)
            compare(root.find(sourceRows[1], "shareBar").width, 0)
            // Pickup and delivery count orders: each type's orders, their share of all orders, and
            // the money they brought under them.
            const typeRows = root.findAll(page, "typeRow")
            compare(typeRows.map(r => [r.label, r.value, Math.round(r.pct), TestSystem.plain(r.sub)]),
                    [["Pickup", "4", 40, "300 DA"], ["Delivery", "6", 60, "700 DA"]])
            verify(!root.find(page, "feesLine"))
            verify(!root.find(page, "prepLine"))
            compare(TestSystem.plain(root.find(page, "staffNone").text), "No counter orders in this period.")
            compare(root.findAll(page, "staffRow").length, 0)

            page.report = root.summary()
            waitForRendering(page)
            compare(TestSystem.plain(root.find(page, "feesLine").text), "Delivery fees: 1,400 DA")
            compare(TestSystem.plain(root.find(page, "prepText").text), "Average preparation time: 14.5 min")
            verify(!root.find(page, "staffNone"))
            const staff = root.findAll(page, "staffRow")
            compare(staff.map(r => [r.label, Math.round(r.pct), TestSystem.plain(r.sub)]), [["Amina <i>H</i>", 60, "6 orders"], ["Yacine", 40, "4 orders"]])
            compare(root.findAll(page, "categoryRow")[1].label, "Packs")
        }

        function test_panelsArabic() {
            I18n.setLang("ar")
            const page = root.open(root.summary(), 1000)
            compare(root.findAll(page, "categoryRow")[1].label, "العروض")
            compare(root.findAll(page, "categoryRow")[2].label, "لم يعد في القائمة")
            compare(TestSystem.plain(root.findAll(page, "sourceRow")[0].sub), "14 طلبًا")
            // A sentence that opens with a dish name still reads right to left.
            compare(root.find(page, "findingText").text.charAt(0), "\u200F")
        }

        // A figure the server's findings state and a panel or tile shows again reads the same in
        // both: the top category's share of the revenue, the best seller's share of dish sales, the
        // website's share of the revenue, the cancelled orders' share of the orders placed. The findings carry the server's figures as it computes them.
        function test_sharesAgreeWithTheFindings_data() {
            return [
                { tag: "top category", key: "topCategory", vars: { name: "Tacos", pct: 9600 / 28000 * 100 },
                  shown: page => root.find(root.findAll(page, "categoryRow")[0], "sharePercent").text },
                { tag: "best seller", key: "topItem", vars: { name: "Tacos poulet", n: 12, pct: 9600 / 15600 * 100 },
                  shown: page => root.findAll(page, "sellerDetail")[0].text },
                { tag: "website", key: "online", vars: { pct: 14000 / 28000 * 100 },
                  shown: page => root.find(root.findAll(page, "sourceRow")[0], "sharePercent").text },
                // The delivered orders' share of all orders: 7 of 28.
                { tag: "delivered", key: "delivery", vars: { pct: 7 / 28 * 100, money: 1400 },
                  shown: page => root.find(root.findAll(page, "typeRow")[1], "sharePercent").text },
                // Both count the cancelled orders among all placed: 28 served and 1 cancelled.
                { tag: "cancellations", key: "cancelHigh", vars: { n: 1, pct: 1 / 29 * 100, money: 900 },
                  shown: page => page.tiles[4].sub }
            ]
        }

        function test_sharesAgreeWithTheFindings(data) {
            const page = root.open(root.summary({ insights: [{ key: data.key, tone: "info", vars: data.vars }] }), 1000)
            const stated = I18n.percent(data.vars.pct)
            compare(TestSystem.plain(root.find(page, "findingText").text).indexOf(stated) >= 0, true)
            const shown = TestSystem.plain(data.shown(page))
            verify(shown.indexOf(stated) >= 0, "the panel shows \"" + shown + "\", the finding " + stated)
        }

        // The preparation line starts where the other lines of its panel start: at the right in Arabic.
        function test_prepLineOnTheReadingSide_data() {
            return [{ tag: "en", lang: "en" }, { tag: "ar", lang: "ar" }]
        }

        function test_prepLineOnTheReadingSide(data) {
            I18n.setLang(data.lang)
            const host = createTemporaryObject(mirroredComponent, stage)
            verify(host)
            host.page.report = root.summary()
            waitForRendering(host.page)
            const line = root.find(host.page, "prepLine")
            const text = root.find(host.page, "prepText")
            const row = root.findAll(host.page, "typeRow")[0]
            verify(line && text && row)
            const rowAt = row.mapToItem(host, 0, 0)
            const textAt = text.mapToItem(host, 0, 0)
            if (data.lang === "ar") {
                verify(Math.abs(line.mapToItem(host, line.width, 0).x - (rowAt.x + row.width)) <= 1,
                       "the line ends at " + line.mapToItem(host, line.width, 0).x + ", the rows at " + (rowAt.x + row.width))
                verify(textAt.x + text.width < rowAt.x + row.width - 15, "the clock stands before the text")
                verify(textAt.x + text.width > rowAt.x + row.width - 40, "the text follows the clock at "
                       + (textAt.x + text.width) + ", the rows end at " + (rowAt.x + row.width))
            } else {
                verify(Math.abs(line.mapToItem(host, 0, 0).x - rowAt.x) <= 1)
                verify(textAt.x > rowAt.x + 15 && textAt.x < rowAt.x + 40)
            }
        }

        Component {
            id: mirroredComponent

            Item {
                property alias page: screen

                width: 1400
                height: 900
                LayoutMirroring.enabled: I18n.rtl
                LayoutMirroring.childrenInherit: true

                ReportsScreen {
                    id: screen

                    anchors.fill: parent
                }
            }
        }

        // Without sales both breakdown grids hide; before the first summary too.
        function test_hiddenWithoutSales() {
            const page = root.open(null, 1000)
            verify(!root.find(page, "salesGrid"))
            verify(!root.find(page, "channelsGrid"))
            page.report = root.summary({ totals: { revenue: 0, orders: 0, average: 0, coverage: 0, profit: 0, margin: 0 },
                                         items: [], categories: [], byStaff: [] })
            waitForRendering(page)
            verify(!root.find(page, "salesGrid"))
            verify(!root.find(page, "channelsGrid"))
            verify(root.find(page, "findingsCard"))
        }

        function test_columns_data() {
            return [
                { tag: "950", pageW: 950, first: 2, second: 2 },
                { tag: "1000", pageW: 1000, first: 2, second: 3 },
                { tag: "899", pageW: 899, first: 1, second: 2 },
                { tag: "639", pageW: 639, first: 1, second: 1 }
            ]
        }

        // Columns, cell widths and where the panels stand, also in Arabic.
        function test_columns(data) {
            for (const lang of ["en", "ar"]) {
                I18n.setLang(lang)
                const page = root.open(root.summary(), data.pageW)
                page.LayoutMirroring.enabled = I18n.rtl
                page.LayoutMirroring.childrenInherit = true
                const first = root.find(page, "salesGrid")
                const second = root.find(page, "channelsGrid")
                compare(first.columns, data.first)
                compare(second.columns, data.second)
                const sources = root.find(page, "sourcesPanel")
                const staff = root.find(page, "staffPanel")
                fuzzyCompare(sources.width, (data.pageW - 14 * (data.second - 1)) / data.second, 0.01)
                if (data.second === 2) {
                    // The staff panel sits alone on the second row, in the first column.
                    verify(staff.y > sources.y)
                    fuzzyCompare(staff.x, sources.x, 0.5)
                    verify(lang === "ar" ? sources.x > 0 : sources.x === 0)
                }
            }
        }

        // A full summary laid out at several widths, in both directions, never loops the polish.
        function test_noPolishLoop() {
            failOnWarning(/possible QQuickItem::polish\(\) loop/)
            const items = []
            for (let i = 0; i < 30; ++i)
                items.push({ name: "Dish " + i, quantity: 30 - i, revenue: 3000 - i * 50, previousQuantity: 20, margin: 30 })
            const insights = []
            for (let i = 0; i < 12; ++i)
                insights.push({ key: i % 2 ? "expenseHeavy" : "peak", tone: ["good", "bad", "info", "tip"][i % 4],
                                vars: { name: "staff_fees", from: 12, to: 14, pct: 33 } })
            const page = root.open(root.summary({ items: items, insights: insights }), 1300)
            for (const lang of ["en", "ar"]) {
                I18n.setLang(lang)
                page.LayoutMirroring.enabled = I18n.rtl
                page.LayoutMirroring.childrenInherit = true
                for (const w of [1300, 1000, 950, 899, 639, 320, 1250]) {
                    page.width = w + 2 * Theme.pagePadding
                    waitForRendering(page)
                    compare(page.pageW, w)
                }
            }
            compare(root.findAll(page, "finding").length, 12)
        }

        // ---- Charts ------------------------------------------------------------------------------

        function test_charts_data() {
            const days = n => {
                const list = []
                for (let d = 1; d <= n; ++d)
                    list.push({ key: "2025-10-0" + d, revenue: 1000 * d, orders: d })
                return list
            }
            return [
                { tag: "one day", over: { series: days(1), from: "2025-10-01", to: "2025-10-01" }, pageW: 1000,
                  revenue: false, weekdays: false, columns: 1 },
                { tag: "seven days, wide", over: { series: days(7) }, pageW: 900, revenue: true, weekdays: true, columns: 2 },
                { tag: "seven days, narrow", over: { series: days(7) }, pageW: 899, revenue: true, weekdays: true, columns: 1 },
                { tag: "six days", over: { series: days(6) }, pageW: 1000, revenue: true, weekdays: false, columns: 1 },
                { tag: "weekly", over: { group: "week", series: [{ key: "2025-W07", revenue: 10, orders: 1 },
                                                                 { key: "2025-W08", revenue: 20, orders: 2 },
                                                                 { key: "2025-W09", revenue: 30, orders: 2 },
                                                                 { key: "2025-W10", revenue: 40, orders: 2 },
                                                                 { key: "2025-W11", revenue: 50, orders: 2 },
                                                                 { key: "2025-W12", revenue: 60, orders: 2 },
                                                                 { key: "2025-W13", revenue: 70, orders: 2 }] },
                  pageW: 1000, revenue: true, weekdays: false, columns: 1, firstLabel: "W07" }
            ]
        }

        // Which chart panels show, side by side or not, and what their charts are given.
        function test_charts(data) {
            const page = root.open(root.summary(data.over), data.pageW)
            const revenue = root.find(page, "revenuePanel")
            compare(!!revenue, data.revenue)
            compare(!!root.find(page, "weekdaysPanel"), data.weekdays)
            const grid = root.find(page, "timesGrid")
            compare(grid.columns, data.columns)
            const hours = root.find(page, "hoursPanel")
            fuzzyCompare(hours.width, (data.pageW - 14 * (data.columns - 1)) / data.columns, 0.01)
            const hoursChart = root.find(page, "hoursChart")
            compare(hoursChart.points.length, 24)
            compare(hoursChart.height, 210)
            compare(hoursChart.points.filter(p => p.hl).map(p => p.label), ["12h", "13h"])
            if (data.revenue) {
                const chart = root.find(page, "revenueChart")
                compare(chart.height, 230)
                compare(chart.width, data.pageW - 40)
                compare(chart.points.length, data.over.series.length)
                compare(chart.points.filter(p => p.hl).length, 1)
                compare(chart.formatValue(1500), "1,500 DA")
                if (data.firstLabel)
                    compare(chart.points[0].label, data.firstLabel)
            }
            if (data.weekdays) {
                const weekdays = root.find(page, "weekdaysPanel")
                const chart = root.find(page, "weekdaysChart")
                compare(chart.points.length, 7)
                compare(chart.formatValue(1500), "1,500 DA")
                if (data.columns === 2) {
                    compare(weekdays.y, hours.y)
                    verify(weekdays.x > hours.x)
                } else {
                    compare(weekdays.y, hours.y + hours.height + 14)
                }
            }
        }

        // Without sales no chart shows; a report on screen keeps its charts while the next one loads.
        function test_chartsWithoutSales() {
            const page = root.open(root.summary({ totals: { revenue: 0, orders: 0, average: 0, coverage: 0, profit: 0, margin: 0 } }), 1000)
            verify(!root.find(page, "revenuePanel"))
            verify(!root.find(page, "timesGrid"))
            page.report = root.summary()
            waitForRendering(page)
            verify(root.find(page, "revenuePanel"))
            compare(TestSystem.plain(root.find(page, "revenuePanel").title), "Revenue over time  ·  Average: 4,000 DA a day")
        }

        function test_revenuePoints() {
            const page = createTemporaryObject(pageComponent, stage)
            const r = root.summary({ series: [{ key: "2024-03-09", revenue: 12500, orders: 37 },
                                              { key: "2024-03-10", revenue: 9000, orders: 20 },
                                              { key: "2024-03-11", revenue: 12500, orders: 30 }] })
            const points = page.revenuePoints(r)
            compare(points.map(p => p.label), ["09/03", "10/03", "11/03"])
            compare(points.map(p => p.hl), [true, false, true])
            compare(TestSystem.plain(points[0].tip), "09/03 · 12,500 DA · 37 orders")
            compare(points[1].value, 9000)
            const weeks = page.revenuePoints(root.summary({ group: "week", series: [{ key: "2024-W07", revenue: 1, orders: 1 },
                                                                                     { key: "2024-W08", revenue: 2, orders: 1 }] }))
            compare(weeks.map(p => p.label), ["W07", "W08"])
        }

        function test_revenueTitle_data() {
            return [
                { tag: "10,001 over 2 days", r: { group: "day", from: "2025-10-01", to: "2025-10-02", totals: { revenue: 10001 },
                                                  series: [{ key: "2025-10-01" }, { key: "2025-10-02" }] },
                  title: "Revenue over time  ·  Average: 5,001 DA a day" },
                { tag: "weekly by calendar days", r: { group: "week", from: "2025-03-01", to: "2025-03-31", totals: { revenue: 31000 },
                                                        series: [{ key: "2025-W09" }, { key: "2025-W10" }, { key: "2025-W11" },
                                                                 { key: "2025-W12" }, { key: "2025-W13" }, { key: "2025-W14" }] },
                  title: "Revenue over time  ·  Average: 1,000 DA a day" }
            ]
        }

        function test_revenueTitle(data) {
            const page = createTemporaryObject(pageComponent, stage)
            compare(TestSystem.plain(page.revenueTitle(data.r)), data.title)
        }

        function test_hourPoints_data() {
            return [
                { tag: "12h+13h", orders: { 12: 5, 13: 5, 19: 5, 20: 5 }, hl: [12, 13] },
                { tag: "23h+00h", orders: { 23: 4, 0: 4 }, hl: [0, 23] },
                { tag: "13h+14h", orders: { 14: 6 }, hl: [13, 14] },
                { tag: "all 0", orders: {}, hl: [] }
            ]
        }

        function test_hourPoints(data) {
            const page = createTemporaryObject(pageComponent, stage)
            const hours = []
            for (let h = 0; h < 24; ++h)
                hours.push({ hour: h, orders: data.orders[h] || 0, revenue: (data.orders[h] || 0) * 100 })
            const r = root.summary({ hours: hours })
            const points = page.hourPoints(r, page.busiestHours(r))
            compare(points.length, 24)
            compare(points.map((p, i) => p.hl ? i : -1).filter(i => i >= 0), data.hl)
            compare(points[0].label, "00h")
            compare(points[23].label, "23h")
            compare(TestSystem.plain(points[9].tip), "09:00 · " + (data.orders[9] || 0) + " orders · 0 DA")
        }

        function test_weekdayPoints() {
            const page = createTemporaryObject(pageComponent, stage)
            const points = page.weekdayPoints(root.summary({ weekdays: [
                { weekday: 1, revenue: 10001, days: 2 }, { weekday: 5, revenue: 46800, days: 2 },
                { weekday: 6, revenue: 46800, days: 2 }, { weekday: 7, revenue: 500, days: 0 }] }))
            compare(points.map(p => p.label), ["Mon", "Fri", "Sat", "Sun"])
            compare(points.map(p => p.value), [5001, 23400, 23400, 0])
            compare(points.map(p => p.hl), [false, true, true, false])
            compare(TestSystem.plain(points[1].tip), "Friday · average 23,400 DA")
            const quiet = page.weekdayPoints(root.summary({ weekdays: [{ weekday: 1, revenue: 0, days: 1 },
                                                                         { weekday: 2, revenue: 900, days: 0 }] }))
            compare(quiet.map(p => p.hl), [false, false])
            compare(page.weekdayPoints(root.summary({ weekdays: [] })), [])
        }
    }
}
