import QtQuick
import QtQuick.Layouts
import Zanvo

// The input of a stock quantity. `value` is always in the base unit ("g", "ml" or "pcs") while
// weights and volumes may be typed in kg or L; switching between the two keeps the typed digits.
RowLayout {
    id: root

    property string unit: "g"
    property alias label: field.label
    property alias placeholder: field.placeholder
    property bool big: false
    readonly property string bigUnit: root.unit === "g" ? "kg" : root.unit === "ml" ? "L" : ""
    readonly property real value: {
        const m = /^\d*\.?\d*/.exec(String(field.text).replace(",", "."))
        const n = m && m[0] !== "" && m[0] !== "." ? Number(m[0]) : 0
        return root.big && root.bigUnit !== "" ? n * 1000 : n
    }
    readonly property bool empty: String(field.text).trim() === ""
    readonly property string text: field.text
    readonly property alias input: field.input

    signal accepted()

    // Shows `base` (base units), in kg or L from 1000 up.
    function setValue(base) {
        let v = Number(base)
        if (!isFinite(v))
            v = 0
        root.big = root.bigUnit !== "" && v >= 1000
        const shown = Math.round((root.big ? v / 1000 : v) * 1000) / 1000
        // With the language's decimal separator, as every quantity beside the field is written
        // (the field reads either separator back).
        field.text = v === 0 ? "" : I18n.lang === "en" ? String(shown) : String(shown).replace(".", ",")
    }

    function focusInput() {
        field.focusInput()
    }

    spacing: 8

    // A change of language rewrites the decimal separator of the amount shown; its value stays.
    Connections {
        target: I18n

        function onLangChanged() {
            const text = String(field.text)
            const wanted = I18n.lang === "en" ? text.replace(",", ".") : text.replace(".", ",")
            if (wanted !== text)
                field.text = wanted
        }
    }

    Field {
        id: field

        Layout.fillWidth: true
        latinDigits: true
        input.inputMethodHints: Qt.ImhFormattedNumbersOnly
        input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]{0,7}([.,][0-9٠-٩]{0,3})?/ }
        onAccepted: root.accepted()
    }

    Segmented {
        Layout.alignment: Qt.AlignBottom
        Layout.bottomMargin: 2
        visible: root.bigUnit !== ""
        value: root.big ? "big" : "small"
        options: [{ value: "small", text: root.unit }, { value: "big", text: root.bigUnit }]
        onPicked: value => root.big = value === "big"
    }

    Label {
        Layout.alignment: Qt.AlignBottom
        Layout.bottomMargin: 10
        visible: root.bigUnit === ""
        text: I18n.t("stock.pcs")
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSm
    }
}
