import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The bar chart on its own: its geometry and label thinning, the scale at its edges (no points,
// zeros, negative and missing values), the colours of highlighted and hovered bars, the tooltip
// held inside the chart, and time running left to right in Arabic too.
Item {
    id: host

    width: 1200
    height: 400

    // As the main window does: everything inside mirrors while the language is Arabic.
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBg
    }

    Component {
        id: chartComponent

        BarChart {}
    }

    TestCase {
        id: test

        name: "BarChart"
        when: windowShown

        function init() {
            I18n.setLang("en")
            Theme.mode = "light"
        }

        function cleanup() {
            I18n.setLang("en")
            Theme.mode = "system"
        }

        function make(values, width, extra) {
            const points = values.map((v, i) => ({ label: "L" + i, value: v, tip: "T" + i }))
            const props = { points: points, width: width, height: 220 }
            for (const key of Object.keys(extra || {}))
                props[key] = extra[key]
            const chart = createTemporaryObject(chartComponent, host, props)
            verify(chart)
            return chart
        }

        function series(n, v) {
            const values = []
            for (let i = 0; i < n; ++i)
                values.push(v === undefined ? i + 1 : v)
            return values
        }

        function column(chart, i) {
            return findChild(chart, "bars").itemAt(i)
        }

        function label(chart, i) {
            return findChild(chart, "labels").itemAt(i)
        }

        function plot(chart) {
            return findChild(chart, "plot")
        }

        function test_geometry_data() {
            return [
                { tag: "24 on 600", n: 24, width: 600, slot: 25, bar: 23, inset: 1 },
                { tag: "7 on 500", n: 7, width: 500, slot: 500 / 7, bar: 40, inset: (500 / 7 - 40) / 2 },
                { tag: "30 on 60", n: 30, width: 60, slot: 2, bar: 1, inset: 0.5 },
                { tag: "3 px slots", n: 10, width: 30, slot: 3, bar: 1, inset: 1 },
                { tag: "42 px slots", n: 5, width: 210, slot: 42, bar: 40, inset: 1 }
            ]
        }

        function test_geometry(data) {
            const chart = make(series(data.n), data.width)
            compare(chart.count, data.n)
            fuzzyCompare(chart.slot, data.slot, 0.001)
            fuzzyCompare(chart.barWidth, data.bar, 0.001)
            fuzzyCompare(chart.barX(0), data.inset, 0.001)
            fuzzyCompare(chart.barX(data.n - 1), (data.n - 1) * data.slot + data.inset, 0.001)
            const last = column(chart, data.n - 1)
            fuzzyCompare(last.x, chart.barX(data.n - 1), 0.001)
            fuzzyCompare(last.width, data.bar, 0.001)
            // The bars stand on the plot's bottom; the highest reaches its top.
            const p = plot(chart)
            const top = last.bar
            compare(last.height, p.height)
            fuzzyCompare(top.height, p.height, 0.001)
            compare(top.y + top.height, last.height)
            // The plot fills what the top label, the label strip and their gaps leave.
            const maxLabel = findChild(chart, "maxLabel")
            fuzzyCompare(p.y, maxLabel.height + 4, 0.001)
            fuzzyCompare(p.height, 220 - maxLabel.height - 4 - 6 - 16, 0.001)
            compare(findChild(chart, "xLabels").y, 220 - 16)
        }

        function test_labels_data() {
            return [
                { tag: "24 on 453", n: 24, width: 453, every: 3 },
                { tag: "24 on 760", n: 24, width: 760, every: 2 },
                { tag: "30 on 400", n: 30, width: 400, every: 4 },
                { tag: "24 on 1056", n: 24, width: 1056, every: 1 },
                { tag: "24 on 1055", n: 24, width: 1055, every: 2 },
                { tag: "24 on 87", n: 24, width: 87, every: 24 },
                { tag: "5 on 40", n: 5, width: 40, every: 5 }
            ]
        }

        function test_labels(data) {
            const chart = make(series(data.n), data.width)
            compare(chart.labelEvery, data.every)
            const shown = []
            for (let i = 0; i < data.n; ++i) {
                const text = label(chart, i)
                compare(text.text, "L" + i)
                if (text.visible) {
                    shown.push(i)
                    // Held inside the strip whatever its bar's place.
                    verify(text.x >= 0)
                    verify(text.x + text.width <= chart.width + 0.001 || text.x === 0)
                }
            }
            compare(shown[0], 0)
            compare(shown.length, Math.ceil(data.n / data.every))
            verify(shown.every(i => i % data.every === 0))
            // A middle label is centred under its bar.
            if (shown.length > 2) {
                const mid = label(chart, shown[1])
                fuzzyCompare(mid.x + mid.width / 2, chart.barX(shown[1]) + chart.barWidth / 2, 0.001)
            }
        }

        // The first and last labels hug the chart's edges instead of hanging over them.
        function test_edgeLabels() {
            const points = []
            for (let i = 0; i < 11; ++i)
                points.push({ label: i === 0 ? "first long label" : i === 10 ? "the very last label" : "x", value: i })
            const chart = createTemporaryObject(chartComponent, host, { width: 300, height: 220, points: points })
            compare(chart.labelEvery, 2)
            verify(chart.barX(0) + chart.barWidth / 2 - label(chart, 0).width / 2 < 0)
            compare(label(chart, 0).x, 0)
            const last = label(chart, 10)
            verify(last.visible)
            fuzzyCompare(last.x + last.width, 300, 0.001)
            // A label wider than the whole strip starts at 0.
            chart.width = 40
            chart.points = [{ label: "a label far wider than the chart", value: 1 }]
            compare(label(chart, 0).x, 0)
        }

        function test_scale_data() {
            return [
                { tag: "no points", values: [], max: 1, maxText: "1", heights: [] },
                { tag: "all zero", values: [0, 0, 0], max: 1, maxText: "1", heights: [0, 0, 0] },
                { tag: "negative and missing", values: [-50, undefined, null, "x", 0.5], max: 1, maxText: "1",
                  heights: [0, 0, 0, 0, -0.5] },
                { tag: "tiny positive", values: [100000, 1, 0], max: 100000, maxText: "100,000", heights: [-1, 2, 0] },
                { tag: "grouped top", values: [1234.4, 100], max: 1234.4, maxText: "1,234", heights: [-1, -100 / 1234.4] }
            ]
        }

        // Heights: a negative number is that share of the plot's height, else exact pixels.
        function test_scale(data) {
            const chart = make(data.values, 600)
            compare(chart.maxValue, data.max)
            compare(findChild(chart, "maxLabel").text, data.maxText)
            compare(chart.count, data.values.length)
            if (data.values.length === 0)
                compare(chart.slot, 0)
            const p = plot(chart)
            for (let i = 0; i < data.heights.length; ++i) {
                const want = data.heights[i] < 0 ? -data.heights[i] * p.height : data.heights[i]
                fuzzyCompare(column(chart, i).bar.height, want, 0.001)
            }
        }

        function test_formatValue() {
            const chart = make([1500, 20], 400, { formatValue: v => I18n.qty(v, "g") })
            compare(findChild(chart, "maxLabel").text, "1.5 kg")
            I18n.setLang("fr")
            compare(findChild(chart, "maxLabel").text, "1,5 kg")
        }

        function test_colours_data() {
            return [
                { tag: "none highlighted", hl: [false, false, false], want: ["accent", "accent", "accent"] },
                { tag: "one highlighted", hl: [false, true, false], want: ["accentFaded", "accent", "accentFaded"] },
                { tag: "hl absent", hl: [undefined, true, undefined], want: ["accentFaded", "accent", "accentFaded"] }
            ]
        }

        function test_colours(data) {
            const points = data.hl.map((h, i) => {
                const p = { label: "d" + i, value: 5, tip: "t" }
                if (h !== undefined)
                    p.hl = h
                return p
            })
            const chart = createTemporaryObject(chartComponent, host, { points: points, width: 300, height: 220 })
            compare(chart.anyHl, data.hl.indexOf(true) >= 0)
            for (let i = 0; i < 3; ++i)
                compare(column(chart, i).bar.color, Theme[data.want[i]], "bar " + i)
            chart.hovered = 0
            compare(column(chart, 0).bar.color, Theme.accentHover)
            compare(column(chart, 2).bar.color, Theme[data.want[2]])
        }

        // The mouse: entering a column hovers it, the gap between bars belongs to none, and moving
        // straight from one bar to the next leaves the new one hovered.
        function test_hover() {
            const chart = make([10, 20, 30, 40], 400)
            const p = plot(chart)
            const y = p.y + p.height / 2
            mouseMove(chart, chart.barX(1) + 5, y)
            tryCompare(chart, "hovered", 1)
            const tip = findChild(chart, "tooltip")
            verify(tip.visible)
            compare(findChild(chart, "tipText").text, "T1")
            mouseMove(chart, chart.barX(2) + 5, y)
            tryCompare(chart, "hovered", 2)
            // The gap between bars 2 and 3.
            mouseMove(chart, chart.barX(3) - 2, y)
            tryCompare(chart, "hovered", -1)
            verify(!tip.visible)
            // A leave that arrives late does not take the hover from the newer bar.
            chart.hovered = 3
            const area = column(chart, 1).children[1]
            area.exited()
            compare(chart.hovered, 3)
        }

        function test_tooltip_data() {
            return [
                { tag: "first bar", index: 0 },
                { tag: "last bar", index: 59 },
                { tag: "highest bar", index: 30 }
            ]
        }

        function test_tooltip(data) {
            const values = series(60, 1)
            values[30] = 100
            const chart = make(values, 300)
            chart.points = chart.points.map((p, i) => ({ label: p.label, value: p.value, tip: "Day " + i + " · 1,000 g" }))
            chart.hovered = data.index
            const tip = findChild(chart, "tooltip")
            verify(tip.visible)
            verify(tip.x >= 0)
            verify(tip.x + tip.width <= chart.width + 0.001)
            if (data.index === 0)
                compare(tip.x, 0)
            if (data.index === 59)
                fuzzyCompare(tip.x + tip.width, chart.width, 0.001)
            const text = findChild(chart, "tipText")
            fuzzyCompare(tip.width, text.implicitWidth + 20, 0.001)
            fuzzyCompare(tip.height, text.implicitHeight + 12, 0.001)
            const p = plot(chart)
            if (data.index === 30) {
                compare(tip.y, 0)
            } else {
                // Its bottom 8 px above the value's height, the bar's 2 px minimum not counted.
                fuzzyCompare(tip.y + tip.height, p.y + p.height * (1 - 1 / 100) - 8, 0.001)
            }
        }

        function test_tooltipOverZero() {
            const chart = make([0, 0], 300)
            chart.hovered = 1
            const tip = findChild(chart, "tooltip")
            const p = plot(chart)
            verify(tip.visible)
            fuzzyCompare(tip.y + tip.height, p.y + p.height - 8, 0.001)
            chart.hovered = 2
            verify(!tip.visible)
            chart.points = []
            chart.hovered = 0
            verify(!tip.visible)
            compare(findChild(chart, "tipText").text, "")
        }

        // In Arabic the page mirrors, the chart does not: the first point stays the leftmost bar
        // and the top of the scale stays in the top left corner.
        function test_arabicLeftToRight() {
            I18n.setLang("ar")
            verify(host.LayoutMirroring.enabled)
            const values = series(10, 0)
            values[0] = 10
            const chart = make(values, 400)
            compare(findChild(chart, "maxLabel").x, 0)
            waitForRendering(chart)
            const image = grabImage(chart)
            const p = plot(chart)
            const y = Math.round(p.y + p.height / 2)
            const first = Math.round(chart.barX(0) + chart.barWidth / 2)
            const last = Math.round(chart.barX(9) + chart.barWidth / 2)
            verify(Qt.colorEqual(image.pixel(first, y), Theme.accent), "first bar at the left: " + image.pixel(first, y))
            verify(!Qt.colorEqual(image.pixel(last, y), Theme.accent), "nothing at the right")
            // The first label under the first bar, placed from the left edge.
            const first0 = label(chart, 0)
            fuzzyCompare(first0.x + first0.width / 2, chart.barX(0) + chart.barWidth / 2, 0.001)
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves a chart with a hovered bar in both themes.
        function test_shots_data() {
            return [{ tag: "light", theme: "light" }, { tag: "dark", theme: "dark" }]
        }

        function test_shots(data) {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            Theme.mode = data.theme
            I18n.setLang("ar")
            const points = []
            for (let h = 0; h < 24; ++h)
                points.push({ label: I18n.pad(h) + "h", value: h < 10 ? 0 : 300 + (h * 97) % 900, tip: I18n.pad(h) + "h · " + h,
                              hl: h === 12 || h === 13 || h === 20 })
            const chart = createTemporaryObject(chartComponent, host, { points: points, width: 600, height: 230 })
            chart.hovered = 13
            waitForRendering(chart)
            grabImage(chart).save(TestSystem.shotPath("barchart-" + data.theme))
        }
    }
}
