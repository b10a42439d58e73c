import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The permission checklist: what a click on a row or a preset chip makes of the ticked list, which
// rows are greyed, the chips shown, the keyboard and what assistive technology is told.
Item {
    id: host

    width: 720
    height: 1400

    QtObject {
        id: fakeSession

        property string role: "owner"
        property var permissions: []
    }

    Column {
        id: column

        width: host.width

        // Where the focus starts, before the checklist in the tab chain.
        Field {
            id: before

            width: 200
        }

        PermissionList {
            id: list

            width: column.width
        }
    }

    TestCase {
        id: test

        name: "PermissionList"
        when: windowShown

        readonly property var cashier: ["orders", "orders.history", "orders.update", "orders.cancel", "kitchen", "pos"]
        readonly property var everyGreyable: ["orders.history", "orders.update", "orders.cancel", "stock.manage"]

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function row(key) {
            return find(list, "perm-" + key)
        }

        function chip(name) {
            return find(list, name === "custom" ? "presetCustom" : "preset-" + name)
        }

        function greyed() {
            return Access.all.filter(key => !row(key).enabled)
        }

        function activeChip() {
            const active = ["cashier", "kitchen"].filter(name => chip(name).active)
            return active.length === 1 ? active[0] : active.length === 0 ? "" : "several"
        }

        function initTestCase() {
            Access.session = fakeSession
        }

        function init() {
            I18n.setLang("en")
            host.LayoutMirroring.enabled = false
            host.LayoutMirroring.childrenInherit = true
            list.width = column.width
            list.selected = []
        }

        function cleanupTestCase() {
            Access.session = null
            I18n.setLang("ar")
        }

        // Each action is a click: { row: key } or { chip: name }.
        function test_ticking_data() {
            return [
                { tag: "empty", start: [], actions: [], selected: [], chip: "", custom: false,
                  greyed: test.everyGreyable },
                { tag: "the cashier preset", start: [], actions: [{ chip: "cashier" }], selected: test.cashier,
                  chip: "cashier", custom: false, greyed: ["stock.manage"] },
                { tag: "orders unticked from the cashier preset", start: test.cashier, actions: [{ row: "orders" }],
                  selected: ["orders.update", "kitchen", "pos"], chip: "", custom: true,
                  greyed: ["orders.history", "orders.cancel", "stock.manage"] },
                { tag: "then the counter", start: test.cashier, actions: [{ row: "orders" }, { row: "pos" }],
                  selected: ["orders.update", "kitchen"], chip: "kitchen", custom: false,
                  greyed: ["orders.history", "orders.cancel", "stock.manage"] },
                { tag: "kitchen unticked from the kitchen preset", start: ["orders.update", "kitchen"],
                  actions: [{ row: "kitchen" }], selected: [], chip: "", custom: false, greyed: test.everyGreyable },
                { tag: "counter then orders ticked", start: [], actions: [{ row: "pos" }, { row: "orders" }],
                  selected: ["orders", "pos"], chip: "", custom: true, greyed: ["stock.manage"] },
                { tag: "a greyed row ignores a click", start: [], actions: [{ row: "orders.cancel" }],
                  selected: [], chip: "", custom: false, greyed: test.everyGreyable },
                { tag: "the cashier list shuffled with a repeat",
                  start: ["pos", "orders.cancel", "kitchen", "orders", "orders.update", "orders.history", "pos"],
                  actions: [], selected: ["pos", "orders.cancel", "kitchen", "orders", "orders.update",
                                          "orders.history", "pos"],
                  chip: "cashier", custom: false, greyed: ["stock.manage"] },
                { tag: "change stock alone", start: ["stock.manage"], actions: [], selected: ["stock.manage"],
                  chip: "", custom: true, greyed: test.everyGreyable },
                { tag: "change stock alone, then see stock ticked", start: ["stock.manage"],
                  actions: [{ row: "stock.view" }], selected: ["stock.view", "stock.manage"], chip: "", custom: true,
                  greyed: ["orders.history", "orders.update", "orders.cancel"] },
                { tag: "change stock alone, then another row ticked", start: ["stock.manage"],
                  actions: [{ row: "reports" }], selected: ["reports"], chip: "", custom: true,
                  greyed: test.everyGreyable },
                { tag: "a preset chip while reports is ticked", start: ["reports"], actions: [{ chip: "kitchen" }],
                  selected: ["orders.update", "kitchen"], chip: "kitchen", custom: false,
                  greyed: ["orders.history", "orders.cancel", "stock.manage"] },
            ]
        }

        function test_ticking(data) {
            list.selected = data.start.slice()
            for (const action of data.actions)
                mouseClick(action.row ? row(action.row) : chip(action.chip))
            compare(list.selected, data.selected)
            compare(list.preset, data.chip)
            compare(activeChip(), data.chip)
            compare(chip("custom").visible, data.custom)
            compare(greyed(), data.greyed)
            for (const key of Access.all) {
                const ticked = data.selected.indexOf(key) >= 0
                compare(row(key).checked, ticked, key)
                compare(row(key).Accessible.checked, ticked, key)
                compare(find(row(key), "needsLine").visible, data.greyed.indexOf(key) >= 0, key)
            }
        }

        function test_needsLines_data() {
            return [
                { tag: "English", lang: "en", lines: { "orders.history": "Needs: Orders board",
                                                       "orders.update": "Needs: Orders board or Kitchen screen",
                                                       "orders.cancel": "Needs: Orders board",
                                                       "stock.manage": "Needs: See stock" } },
                { tag: "Arabic", lang: "ar", lines: { "orders.update": "يتطلب: لوحة الطلبات أو شاشة المطبخ",
                                                      "stock.manage": "يتطلب: رؤية المخزون" } },
            ]
        }

        function test_needsLines(data) {
            I18n.setLang(data.lang)
            for (const key in data.lines)
                compare(find(row(key), "needsLine").text, data.lines[key], key)
        }

        // Mirrored with the window in Arabic: the box on the right edge, the chips from the right.
        function test_mirrored() {
            I18n.setLang("ar")
            host.LayoutMirroring.enabled = true
            const r = row("orders")
            const box = r.contentItem.children[0]
            compare(box.mapToItem(r, 0, 0).x, r.width - 16 - 18)
            const first = chip("cashier")
            verify(first.mapToItem(list, 0, 0).x > list.width / 2)
            compare(r.Accessible.name, "لوحة الطلبات")
        }

        // The preset lists are handed out as copies; a click on the chip already active changes nothing.
        function test_presetsStayShared() {
            mouseClick(chip("cashier"))
            const picked = list.selected
            verify(picked !== Access.presets.cashier)
            mouseClick(chip("cashier"))
            verify(list.selected === picked)
            picked.push("reports")
            mouseClick(row("orders"))
            compare(Access.presets.cashier, test.cashier)
            compare(Access.presets.kitchen, ["orders.update", "kitchen"])
        }

        // Clicks leave the focus where it was; Tab visits the chips and the rows that can be ticked,
        // passing over greyed rows and the "Custom" chip; Space toggles the focused row.
        function test_keyboard() {
            list.selected = ["stock.manage"]
            before.focusInput()
            mouseClick(row("pos"))
            verify(before.input.activeFocus, "a click moves no focus")
            compare(list.selected, ["pos"])
            list.selected = ["stock.manage"]

            const visited = []
            for (let i = 0; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                const item = host.Window.activeFocusItem
                if (!item || item === before.input)
                    break
                visited.push(item.objectName)
            }
            compare(visited, ["preset-cashier", "preset-kitchen", "perm-orders", "perm-kitchen", "perm-pos",
                              "perm-menu.availability", "perm-store.open", "perm-reports", "perm-stock.view"])

            row("stock.view").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(list.selected, ["stock.view", "stock.manage"])
            verify(row("stock.manage").enabled)
            compare(row("stock.view").Accessible.role, Accessible.CheckBox)
        }

        // Narrow, the chips wrap and the rows grow with their wrapped texts.
        function test_narrow() {
            list.selected = ["orders", "reports"]
            list.width = 280
            const custom = chip("custom")
            verify(custom.visible)
            tryVerify(() => find(list, "presetChips").height >= 2 * 32 + 8, 1000, "the chips wrap")
            const r = row("orders")
            verify(r.height > 80)
            const shot = TestSystem.shotPath("permissions-narrow-en")
            if (shot !== "")
                grabImage(list).save(shot)
        }
    }
}
