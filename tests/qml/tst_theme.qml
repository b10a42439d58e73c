import QtQuick
import QtTest
import Zanvo
import ZanvoTest

TestCase {
    id: testCase

    name: "Theme"

    // Taken before any test changes the mode.
    property string firstMode

    Rectangle {
        id: badge

        readonly property var colors: Theme.statusColors("Ready")

        color: badge.colors[0]
        border.color: Theme.border
    }

    SignalSpy {
        id: darkSpy

        target: Theme
        signalName: "darkChanged"
    }

    function initTestCase() {
        firstMode = Theme.mode
        // As the main window does.
        Theme.scheme = SystemScheme
    }

    function init() {
        TestSystem.setDarkScheme(false)
        Theme.mode = "system"
        darkSpy.clear()
    }

    function cleanupTestCase() {
        TestSystem.setDarkScheme(false)
        Theme.mode = "system"
    }

    // Equal to 8 bits a channel: the translucent tokens are given as fractions, their 8-bit forms rounded.
    function same(actual, expected, what) {
        const e = Qt.color(expected)
        const close = (a, b) => Math.abs(a - b) < 0.6 / 255
        verify(close(actual.r, e.r) && close(actual.g, e.g) && close(actual.b, e.b) && close(actual.a, e.a),
               (what || "") + ": " + actual + " is not " + expected)
    }

    function test_nothingStoredFollowsTheSystem() {
        compare(firstMode, "system")
    }

    function test_dark_data() {
        return [
            { tag: "system, light system", mode: "system", systemDark: false, dark: false },
            { tag: "system, dark system", mode: "system", systemDark: true, dark: true },
            { tag: "light, light system", mode: "light", systemDark: false, dark: false },
            { tag: "light, dark system", mode: "light", systemDark: true, dark: false },
            { tag: "dark, light system", mode: "dark", systemDark: false, dark: true },
            { tag: "dark, dark system", mode: "dark", systemDark: true, dark: true },
            { tag: "unknown, dark system", mode: "purple", systemDark: true, dark: false },
            { tag: "upper case, dark system", mode: "Dark", systemDark: true, dark: false },
            { tag: "empty, dark system", mode: "", systemDark: true, dark: false }
        ]
    }

    function test_dark(data) {
        TestSystem.setDarkScheme(data.systemDark)
        Theme.mode = data.mode
        compare(Theme.mode, data.mode, "stored without validation")
        compare(Theme.dark, data.dark)
        same(Theme.pageBg, data.dark ? "#1b1a18" : "#fbfaf8", "pageBg")
    }

    function test_systemSwitchIsFollowedLive() {
        compare(Theme.dark, false)
        TestSystem.setDarkScheme(true)
        compare(Theme.dark, true)
        compare(darkSpy.count, 1)
        same(Theme.text, "#eceae6", "text")
        TestSystem.setDarkScheme(false)
        compare(Theme.dark, false)
        compare(darkSpy.count, 2)
    }

    function test_systemReadsLightUntilTheSchemeIsHandedIn() {
        TestSystem.setDarkScheme(true)
        compare(Theme.dark, true)
        Theme.scheme = null
        compare(Theme.dark, false)
        Theme.scheme = SystemScheme
        compare(Theme.dark, true)
    }

    function test_systemSwitchIsIgnoredOutsideSystemMode() {
        Theme.mode = "light"
        TestSystem.setDarkScheme(true)
        compare(Theme.dark, false)
        compare(darkSpy.count, 0)
        Theme.mode = "system"
        compare(Theme.dark, true)
    }

    function test_tokens_data() {
        return [
            { tag: "accent", token: "accent", light: "#f97316", dark: "#f97316" },
            { tag: "accentHover", token: "accentHover", light: "#ea580c", dark: "#ea580c" },
            { tag: "accentPressed", token: "accentPressed", light: "#c2410c", dark: "#c2410c" },
            { tag: "accentText", token: "accentText", light: "#c2410c", dark: "#fb923c" },
            { tag: "accentSoft", token: "accentSoft", light: "#fff1e6", dark: "#24f97316" },
            { tag: "brandEnd", token: "brandEnd", light: "#ef4444", dark: "#ef4444" },
            { tag: "sidebarBg", token: "sidebarBg", light: "#f4f2ee", dark: "#151413" },
            { tag: "cardBg", token: "cardBg", light: "#ffffff", dark: "#232220" },
            { tag: "subtleBg", token: "subtleBg", light: "#f1efea", dark: "#2c2a27" },
            { tag: "hoverBg", token: "hoverBg", light: "#ece9e3", dark: "#302e2b" },
            { tag: "inputBg", token: "inputBg", light: "#ffffff", dark: "#1f1e1c" },
            { tag: "overlay", token: "overlay", light: "#591c1a17", dark: "#99000000" },
            { tag: "border", token: "border", light: "#e8e5df", dark: "#33312d" },
            { tag: "borderStrong", token: "borderStrong", light: "#d9d5cc", dark: "#45423c" },
            { tag: "gridLine", token: "gridLine", light: "#efece7", dark: "#2c2a27" },
            { tag: "textSecondary", token: "textSecondary", light: "#57534e", dark: "#c2bdb4" },
            { tag: "mutedText", token: "mutedText", light: "#8a857c", dark: "#8f8a81" },
            { tag: "danger", token: "danger", light: "#dc2626", dark: "#f87171" },
            { tag: "dangerBg", token: "dangerBg", light: "#fdecec", dark: "#24ef4444" },
            { tag: "dangerText", token: "dangerText", light: "#b91c1c", dark: "#fca5a5" },
            { tag: "warnBg", token: "warnBg", light: "#fdf6e3", dark: "#1feab308" },
            { tag: "warnText", token: "warnText", light: "#92400e", dark: "#fcd34d" },
            { tag: "success", token: "success", light: "#16a34a", dark: "#4ade80" },
            { tag: "successBg", token: "successBg", light: "#e9f9ef", dark: "#2422c55e" },
            { tag: "successText", token: "successText", light: "#15803d", dark: "#86efac" },
            { tag: "accentFaded", token: "accentFaded", light: "#fdd5b4", dark: "#59f97316" },
            { tag: "open", token: "open", light: "#22c55e", dark: "#22c55e" },
            { tag: "closed", token: "closed", light: "#ef4444", dark: "#ef4444" },
            { tag: "kdsBg", token: "kdsBg", light: "#121110", dark: "#121110" },
            { tag: "kdsColumn", token: "kdsColumn", light: "#1b1a18", dark: "#1b1a18" },
            { tag: "kdsCard", token: "kdsCard", light: "#262421", dark: "#262421" },
            { tag: "kdsCardHover", token: "kdsCardHover", light: "#2f2c28", dark: "#2f2c28" },
            { tag: "kdsBorder", token: "kdsBorder", light: "#34312c", dark: "#34312c" },
            { tag: "kdsText", token: "kdsText", light: "#f4f2ee", dark: "#f4f2ee" },
            { tag: "kdsMuted", token: "kdsMuted", light: "#9a948a", dark: "#9a948a" }
        ]
    }

    function test_tokens(data) {
        Theme.mode = "light"
        same(Theme[data.token], data.light, "light")
        Theme.mode = "dark"
        same(Theme[data.token], data.dark, "dark")
    }

    function test_tokensAreColours() {
        // Screens read the components (a translucent border from kdsMuted's red, green and blue).
        Theme.mode = "dark"
        fuzzyCompare(Theme.kdsMuted.r, 0x9a / 255, 0.002)
        fuzzyCompare(Theme.accentSoft.a, 0.14, 0.002)
    }

    function test_sizes() {
        compare(Theme.fontFamily, "Segoe UI")
        compare([Theme.fontXs, Theme.fontSm, Theme.fontBase, Theme.fontMd, Theme.fontLg, Theme.fontXl, Theme.fontHero],
                [12, 13, 14, 15, 17, 22, 28])
        compare([Theme.radiusCard, Theme.radiusButton, Theme.radiusInput, Theme.radiusSmall], [12, 8, 8, 6])
        compare(Theme.pagePadding, 28)
    }

    function test_statusColors_data() {
        return [
            { tag: "Pending", status: "Pending", light: ["#fef7e0", "#854d0e", "#eab308"],
              dark: ["#24eab308", "#fcd34d", "#eab308"] },
            { tag: "Preparing", status: "Preparing", light: ["#e8f0fe", "#1e40af", "#3b82f6"],
              dark: ["#243b82f6", "#93c5fd", "#3b82f6"] },
            { tag: "Ready", status: "Ready", light: ["#e6f6ec", "#166534", "#22c55e"],
              dark: ["#2422c55e", "#86efac", "#22c55e"] },
            { tag: "Cancelled", status: "Cancelled", light: ["#fdecec", "#b91c1c", "#ef4444"],
              dark: ["#24ef4444", "#fca5a5", "#ef4444"] },
            { tag: "Completed is grey", status: "Completed", light: ["#f1efea", "#57534e", "#a8a29e"],
              dark: ["#2499948c", "#c2bdb4", "#8f8a81"] },
            { tag: "lower case is grey", status: "pending", light: ["#f1efea", "#57534e", "#a8a29e"],
              dark: ["#2499948c", "#c2bdb4", "#8f8a81"] },
            { tag: "empty is grey", status: "", light: ["#f1efea", "#57534e", "#a8a29e"],
              dark: ["#2499948c", "#c2bdb4", "#8f8a81"] },
            { tag: "missing is grey", status: undefined, light: ["#f1efea", "#57534e", "#a8a29e"],
              dark: ["#2499948c", "#c2bdb4", "#8f8a81"] },
            { tag: "prototype name is grey", status: "toString", light: ["#f1efea", "#57534e", "#a8a29e"],
              dark: ["#2499948c", "#c2bdb4", "#8f8a81"] }
        ]
    }

    function test_statusColors(data) {
        for (const mode of ["light", "dark"]) {
            Theme.mode = mode
            const colors = Theme.statusColors(data.status)
            compare(colors.length, 3)
            for (let i = 0; i < 3; ++i)
                same(colors[i], data[mode][i], mode + " " + i)
        }
    }

    function test_boundBadgeFollowsTheMode() {
        Theme.mode = "light"
        same(badge.color, "#e6f6ec", "light badge")
        Theme.mode = "dark"
        same(badge.color, "#2422c55e", "dark badge")
        same(badge.border.color, "#33312d", "dark border")
    }
}
