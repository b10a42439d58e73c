pragma Singleton
import QtQuick
import Qt.labs.settings

// Design tokens: colours of the light, dark and kitchen palettes, status colours, type scale, radii and
// the page margin. Only `mode` is written from outside; the palette follows it and the system at once.
//
// This singleton does not import its own module (two singletons of a module that both import it
// form a cycle), so it cannot name SystemScheme: the main window hands it in through `scheme`.
QtObject {
    id: root

    // The SystemScheme singleton, bound by the main window; only its `dark` is read. Until it is
    // bound, "system" reads as light.
    property var scheme: null

    // "system", "light" or "dark", kept per PC in the group "prefs".
    property alias mode: store.mode
    readonly property Settings settings: Settings {
        id: store
        category: "prefs"
        property string mode: "system"
    }
    readonly property bool dark: root.mode === "dark" || (root.mode === "system" && !!root.scheme && root.scheme.dark === true)

    // Brand
    readonly property color accent: "#f97316"
    readonly property color accentHover: "#ea580c"
    readonly property color accentPressed: "#c2410c"
    readonly property color accentText: root.dark ? "#fb923c" : "#c2410c"
    readonly property color accentSoft: root.dark ? Qt.rgba(0.976, 0.451, 0.086, 0.14) : "#fff1e6"
    readonly property color brandEnd: "#ef4444"

    // Surfaces
    readonly property color pageBg: root.dark ? "#1b1a18" : "#fbfaf8"
    readonly property color sidebarBg: root.dark ? "#151413" : "#f4f2ee"
    readonly property color cardBg: root.dark ? "#232220" : "#ffffff"
    readonly property color subtleBg: root.dark ? "#2c2a27" : "#f1efea"
    readonly property color hoverBg: root.dark ? "#302e2b" : "#ece9e3"
    readonly property color inputBg: root.dark ? "#1f1e1c" : "#ffffff"
    readonly property color overlay: root.dark ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(0.11, 0.1, 0.09, 0.35)

    // Lines
    readonly property color border: root.dark ? "#33312d" : "#e8e5df"
    readonly property color borderStrong: root.dark ? "#45423c" : "#d9d5cc"
    readonly property color gridLine: root.dark ? "#2c2a27" : "#efece7"
    // The track of a switch that is off: at least 3:1 against every surface a switch stands on
    // and against its white knob.
    readonly property color switchOff: root.dark ? "#77726b" : "#8a857c"
    readonly property color switchOffHover: root.dark ? "#8a857c" : "#77726a"

    // Text
    readonly property color text: root.dark ? "#eceae6" : "#1d1c1a"
    readonly property color textSecondary: root.dark ? "#c2bdb4" : "#57534e"
    readonly property color mutedText: root.dark ? "#8f8a81" : "#8a857c"

    // States
    readonly property color danger: root.dark ? "#f87171" : "#dc2626"
    readonly property color dangerBg: root.dark ? Qt.rgba(0.937, 0.267, 0.267, 0.14) : "#fdecec"
    readonly property color dangerText: root.dark ? "#fca5a5" : "#b91c1c"
    readonly property color warnBg: root.dark ? Qt.rgba(0.918, 0.702, 0.031, 0.12) : "#fdf6e3"
    readonly property color warnText: root.dark ? "#fcd34d" : "#92400e"
    readonly property color success: root.dark ? "#4ade80" : "#16a34a"
    readonly property color successBg: root.dark ? Qt.rgba(0.133, 0.773, 0.369, 0.14) : "#e9f9ef"
    readonly property color successText: root.dark ? "#86efac" : "#15803d"
    readonly property color accentFaded: root.dark ? Qt.rgba(0.976, 0.451, 0.086, 0.35) : "#fdd5b4"
    readonly property color open: "#22c55e"
    readonly property color closed: "#ef4444"

    // Kitchen display: always dark
    readonly property color kdsBg: "#121110"
    readonly property color kdsColumn: "#1b1a18"
    readonly property color kdsCard: "#262421"
    readonly property color kdsCardHover: "#2f2c28"
    readonly property color kdsBorder: "#34312c"
    readonly property color kdsText: "#f4f2ee"
    readonly property color kdsMuted: "#9a948a"

    // Type, radii, margins (px)
    readonly property string fontFamily: "Segoe UI"
    readonly property int fontXs: 12
    readonly property int fontSm: 13
    readonly property int fontBase: 14
    readonly property int fontMd: 15
    readonly property int fontLg: 17
    readonly property int fontXl: 22
    readonly property int fontHero: 28
    readonly property int radiusCard: 12
    readonly property int radiusButton: 8
    readonly property int radiusInput: 8
    readonly property int radiusSmall: 6
    readonly property int pagePadding: 28

    // [background, text, dot] of an order status; any status but the four live words takes the grey row.
    function statusColors(status) {
        const light = {
            "Pending": ["#fef7e0", "#854d0e", "#eab308"],
            "Preparing": ["#e8f0fe", "#1e40af", "#3b82f6"],
            "Ready": ["#e6f6ec", "#166534", "#22c55e"],
            "Cancelled": ["#fdecec", "#b91c1c", "#ef4444"]
        }
        const dark = {
            "Pending": [Qt.rgba(0.918, 0.702, 0.031, 0.14), "#fcd34d", "#eab308"],
            "Preparing": [Qt.rgba(0.231, 0.510, 0.965, 0.14), "#93c5fd", "#3b82f6"],
            "Ready": [Qt.rgba(0.133, 0.773, 0.369, 0.14), "#86efac", "#22c55e"],
            "Cancelled": [Qt.rgba(0.937, 0.267, 0.267, 0.14), "#fca5a5", "#ef4444"]
        }
        const rows = root.dark ? dark : light
        const row = (typeof status === "string" && rows.hasOwnProperty(status)) ? rows[status]
                  : root.dark ? [Qt.rgba(0.6, 0.58, 0.55, 0.14), "#c2bdb4", "#8f8a81"]
                              : ["#f1efea", "#57534e", "#a8a29e"]
        return row.map(c => typeof c === "string" ? Qt.color(c) : c)
    }
}
