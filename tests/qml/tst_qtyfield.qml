import QtQuick
import QtTest
import Zanvo

// The quantity field: what a typed text is worth in base units, how a stored quantity shows, the
// unit switch, and the characters that cannot be typed.
Item {
    id: host

    width: 600
    height: 300

    Component {
        id: fieldComponent

        QtyField {
            width: 400
        }
    }

    TestCase {
        id: test

        name: "QtyField"
        when: windowShown

        function make(unit) {
            const field = createTemporaryObject(fieldComponent, host, { unit: unit })
            verify(field)
            return field
        }

        function switchOf(field) {
            for (let i = 0; i < field.children.length; ++i)
                if (field.children[i].options !== undefined)
                    return field.children[i]
            return null
        }

        // Types `text` key by key into the focused input, as a person would.
        function type(field, text) {
            field.focusInput()
            for (const ch of text)
                keyClick(ch)
        }

        function test_value_data() {
            return [
                { tag: "1,5 kg", unit: "g", big: true, text: "1,5", value: 1500, empty: false },
                { tag: "250 g", unit: "g", big: false, text: "250", value: 250, empty: false },
                { tag: "lone comma", unit: "g", big: false, text: ",", value: 0, empty: false },
                { tag: "empty", unit: "g", big: true, text: "", value: 0, empty: true },
                { tag: "0,75 L", unit: "ml", big: true, text: "0,75", value: 750, empty: false },
                { tag: "12 pcs, big ignored", unit: "pcs", big: true, text: "12", value: 12, empty: false },
                { tag: "trailing separator", unit: "g", big: false, text: "12.", value: 12, empty: false },
                { tag: "no rounding", unit: "g", big: true, text: "0.001", value: 1, empty: false },
                { tag: "leading separator", unit: "ml", big: false, text: ".5", value: 0.5, empty: false }
            ]
        }

        function test_value(data) {
            const field = make(data.unit)
            field.big = data.big
            type(field, data.text)
            compare(field.text, data.text)
            compare(field.value, data.value)
            compare(field.empty, data.empty)
            compare(switchOf(field).visible, data.unit !== "pcs")
        }

        function test_setValue_data() {
            return [
                { tag: "0", base: 0, text: "", big: false },
                { tag: "999.9999 g", base: 999.9999, text: "1000", big: false },
                { tag: "1000 g", base: 1000, text: "1", big: true },
                { tag: "1234.5678 g", base: 1234.5678, text: "1.235", big: true },
                { tag: "not a number", base: "x", text: "", big: false },
                { tag: "rounds to 0", base: 0.0001, text: "0", big: false },
                { tag: "1250 g", base: 1250, text: "1.25", big: true },
                { tag: "a number as text", base: "2500", text: "2.5", big: true },
                { tag: "1500 pcs", unit: "pcs", base: 1500, text: "1500", big: false },
                // The decimal separator of the language, as the quantities written beside the field.
                { tag: "1234.5678 g in Arabic", lang: "ar", base: 1234.5678, text: "1,235", big: true },
                { tag: "1425 g in French", lang: "fr", base: 1425, text: "1,425", big: true },
                { tag: "3060 g in Arabic", lang: "ar", base: 3060, text: "3,06", big: true },
                { tag: "2000 g in Arabic", lang: "ar", base: 2000, text: "2", big: true }
            ]
        }

        function test_setValue(data) {
            I18n.setLang(data.lang || "en")
            const field = make(data.unit || "g")
            field.big = true
            field.setValue(data.base)
            compare(field.text, data.text)
            compare(field.big, data.big)
            compare(switchOf(field).value, data.big ? "big" : "small")
            // What it shows reads back as the same amount.
            if (data.text !== "")
                fuzzyCompare(field.value, Math.round(Number(data.base) * 1000) / 1000, 0.5)
            I18n.setLang("en")
        }

        // A change of language rewrites the separator of the amount shown, never its value.
        function test_languageChangeKeepsTheAmount() {
            I18n.setLang("en")
            const field = make("g")
            field.setValue(1234.5678)
            compare(field.text, "1.235")
            I18n.setLang("fr")
            compare(field.text, "1,235")
            compare(field.value, 1235)
            I18n.setLang("ar")
            compare(field.text, "1,235")
            I18n.setLang("en")
            compare(field.text, "1.235")
            compare(field.value, 1235)
        }

        // Picking the other unit keeps the digits and moves the value by 1000.
        function test_switchKeepsText() {
            const field = make("g")
            type(field, "500")
            compare(field.value, 500)
            const segments = switchOf(field)
            segments.picked("big")
            compare(field.big, true)
            compare(field.text, "500")
            compare(field.value, 500000)
            segments.picked("small")
            compare(field.value, 500)
            // pcs hides the switch and ignores big; back to g the earlier choice holds again.
            segments.picked("big")
            field.unit = "pcs"
            compare(field.value, 500)
            compare(field.big, true)
            field.unit = "g"
            compare(field.value, 500000)
        }

        function test_refused_data() {
            return [
                { tag: "minus", keys: "-5", text: "5" },
                { tag: "blank", keys: "1 2", text: "12" },
                { tag: "letter", keys: "1a", text: "1" },
                { tag: "second separator", keys: "1.5,2", text: "1.52" },
                { tag: "eighth digit", keys: "123456789", text: "1234567" },
                { tag: "fourth decimal", keys: "1,2345", text: "1,234" }
            ]
        }

        function test_refused(data) {
            const field = make("g")
            type(field, data.keys)
            compare(field.text, data.text)
        }

        function test_accepted() {
            const field = make("g")
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"accepted\" }", host)
            spy.target = field
            type(field, "3")
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
        }
    }
}
