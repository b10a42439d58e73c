import QtQuick
import QtTest
import Zanvo

// The keyed list as views use it: delegates of unchanged rows survive a new list, and a changed
// record reaches its delegate in place.
Item {
    id: root

    width: 400
    height: 400

    KeyedListModel {
        id: rows
    }

    Column {
        Repeater {
            id: repeater

            model: rows

            delegate: Text {
                required property var item
                required property string key
                property string typed: ""

                text: item.name
            }
        }
    }

    TestCase {
        name: "KeyedListModelInViews"
        when: windowShown

        function test_delegatesSurvive() {
            rows.values = [{ _id: "a", name: "A" }, { _id: "b", name: "B" }]
            const a = repeater.itemAt(0)
            const b = repeater.itemAt(1)
            b.typed = "half-typed"
            rows.values = [{ _id: "n", name: "N" }, { _id: "a", name: "A" }, { _id: "b", name: "B2" }]
            compare(repeater.count, 3)
            verify(repeater.itemAt(1) === a)
            verify(repeater.itemAt(2) === b)
            compare(b.text, "B2")
            compare(b.typed, "half-typed")
            rows.values = [{ _id: "b", name: "B2" }, { _id: "a", name: "A" }]
            verify(repeater.itemAt(0) === b)
            verify(repeater.itemAt(1) === a)
            compare(rows.count, 2)
        }
    }
}
