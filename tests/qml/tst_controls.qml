import QtQuick
import QtQuick.Controls.Basic as Basic
import QtTest
import Zanvo

Item {
    id: host

    width: 800
    height: 600

    Column {
        id: column

        x: 20
        y: 20
        spacing: 12
    }

    Component {
        id: fieldComponent

        Field {
            width: 300
        }
    }

    Component {
        id: buttonComponent

        AppButton {}
    }

    Component {
        id: iconButtonComponent

        IconButton {}
    }

    Component {
        id: chipComponent

        Chip {}
    }

    Component {
        id: segmentedComponent

        Segmented {}
    }

    Component {
        id: toggleComponent

        Toggle {}
    }

    // A control on a surface of the theme, for reading the colours it is drawn in.
    Component {
        id: surfaceComponent

        Rectangle {
            width: 120
            height: 60

            Item {
                id: holder

                anchors.centerIn: parent
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }

    Component {
        id: comboComponent

        AppCombo {}
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    TestCase {
        id: test

        name: "Controls"
        when: windowShown

        function make(component, props) {
            const item = createTemporaryObject(component, column, props || {})
            tryVerify(() => !isPolishScheduled(column))
            return item
        }

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, test, { target: target, signalName: signalName })
        }

        function findItem(item, match) {
            if (match(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findItem(item.children[i], match)
                if (found)
                    return found
            }
            return null
        }

        function segments(control) {
            const list = []
            const collect = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.selected !== undefined && child.optionValue !== undefined)
                        list.push(child)
                    else
                        collect(child)
                }
            }
            collect(control)
            return list
        }

        function items(list) {
            const result = []
            for (let i = 0; i < list.length; ++i)
                result.push(list[i])
            return result
        }

        function revealButton(field) {
            return findItem(field, it => it.iconName === "eye" || it.iconName === "eye-off")
        }

        function initTestCase() {
            I18n.setLang("en")
        }

        function cleanup() {
            host.LayoutMirroring.enabled = false
        }

        // ---- Focus: a click leaves it where it was, Tab shows the accent border ----

        function test_focusByTabOnly_data() {
            return [
                { tag: "button", component: buttonComponent, props: { text: "Save" },
                  target: c => c, ring: c => c.background, width: 2 },
                { tag: "icon button", component: iconButtonComponent, props: { iconName: "printer" },
                  target: c => c, ring: c => c.background, width: 2 },
                { tag: "filter chip", component: chipComponent, props: { text: "Ready", count: 3 },
                  target: c => c, ring: c => c.background, width: 2 },
                { tag: "outlined chip", component: chipComponent, props: { text: "Large", outlined: true },
                  target: c => c, ring: c => c.background, width: 1 },
                { tag: "segment", component: segmentedComponent,
                  props: { options: [{ value: "a", text: "Alpha" }, { value: "b", text: "Beta" }], value: "b" },
                  target: c => segments(c)[0], ring: c => segments(c)[0].background, width: 2 },
                { tag: "selected segment", component: segmentedComponent,
                  props: { options: [{ value: "a", text: "Alpha" }], value: "a" },
                  target: c => segments(c)[0], ring: c => segments(c)[0].background, width: 1 },
            ]
        }

        function test_focusByTabOnly(data) {
            const field = make(fieldComponent, { label: "Name" })
            const control = make(data.component, data.props)
            const target = data.target(control)
            const ring = data.ring(control)
            field.focusInput()
            field.input.cursorPosition = 0
            field.text = "Karim"
            field.input.cursorPosition = 3

            mouseClick(target)
            verify(field.input.activeFocus, "a click leaves the focus in the field")
            compare(field.input.cursorPosition, 3)
            verify(!target.visualFocus)
            verify(ring.border.width < data.width || !Qt.colorEqual(ring.border.color, Theme.accent))

            keyClick(Qt.Key_Tab)
            verify(target.activeFocus, "Tab reaches the control")
            verify(target.visualFocus)
            compare(ring.border.width, data.width)
            verify(Qt.colorEqual(ring.border.color, Theme.accent))

            keyClick(Qt.Key_Backtab)
            verify(field.input.activeFocus)
            verify(ring.border.width < data.width || !Qt.colorEqual(ring.border.color, Theme.accent))
        }

        function test_fieldTakesFocusOnAClick() {
            const other = make(buttonComponent, { text: "Other" })
            const field = make(fieldComponent, { iconName: "search" })
            other.forceActiveFocus(Qt.TabFocusReason)
            const ring = findItem(field, it => it.border !== undefined && it.border.width === 3)
            const frame = findItem(field, it => it.border !== undefined && it.border.width === 1)
            verify(!ring.visible)
            verify(Qt.colorEqual(frame.border.color, Theme.border))
            // On the leading icon, beside the input itself.
            mouseClick(field, 14, field.height / 2)
            verify(field.input.activeFocus)
            verify(ring.visible)
            verify(Qt.colorEqual(ring.border.color, Theme.accentSoft))
            verify(Qt.colorEqual(frame.border.color, Theme.accent))
            other.forceActiveFocus(Qt.TabFocusReason)
            mouseClick(field.input)
            verify(field.input.activeFocus)
        }

        function test_fieldHeights_data() {
            return [
                { tag: "plain", props: {}, height: 38, font: 14 },
                { tag: "large", props: { large: true }, height: 44, font: 15 },
                { tag: "caption", props: { label: "Phone" }, height: -1, font: 14 },
            ]
        }

        function test_fieldHeights(data) {
            const field = make(fieldComponent, data.props)
            if (data.height > 0)
                compare(field.height, data.height)
            else
                verify(field.height > 38 + 6 + 10)
            compare(field.input.font.pixelSize, data.font)
        }

        function test_passwordRevealKeepsFocus() {
            const field = make(fieldComponent, { password: true })
            const next = make(buttonComponent, { text: "Sign in" })
            field.text = "secret"
            field.focusInput()
            const button = revealButton(field)
            verify(button && button.visible)
            compare(field.input.echoMode, TextInput.Password)
            compare(button.tip, "Show")

            mouseClick(button)
            compare(field.revealed, true)
            compare(field.input.echoMode, TextInput.Normal)
            compare(button.iconName, "eye-off")
            compare(button.tip, "Hide")
            verify(field.input.activeFocus, "the input keeps the focus")

            // Tab goes past the button to the next control.
            keyClick(Qt.Key_Tab)
            verify(next.activeFocus)
            verify(!button.activeFocus)
            // Losing focus and editing keep it shown.
            field.text = "secret2"
            compare(field.revealed, true)

            mouseClick(button)
            compare(field.input.echoMode, TextInput.Password)
            compare(button.iconName, "eye")
        }

        function test_revealableOff() {
            const field = make(fieldComponent, { password: true, revealable: false })
            compare(revealButton(field).visible, false)
            compare(field.input.echoMode, TextInput.Password)
        }

        function test_fieldSignals() {
            const field = make(fieldComponent)
            const accepted = spy(field, "accepted")
            const changed = spy(field, "textChanged")
            field.text = "12"
            compare(changed.count, 1)
            field.focusInput()
            keyClick(Qt.Key_3)
            compare(field.text, "123")
            compare(changed.count, 2)
            keyClick(Qt.Key_Return)
            compare(accepted.count, 1)
        }

        // ---- Controls never change their own selected state ----

        function test_chipStaysUntilTheOwnerChangesIt() {
            const chip = make(chipComponent, { text: "Ready" })
            const clicked = spy(chip, "clicked")
            mouseClick(chip)
            compare(clicked.count, 1)
            compare(chip.active, false)
            compare(chip.checkable, false)
            chip.active = true
            mouseClick(chip)
            compare(clicked.count, 2)
            compare(chip.active, true)
        }

        function test_segmentedStaysUntilTheOwnerChangesIt() {
            const control = make(segmentedComponent, {
                options: [{ value: "today", text: "Today" }, { value: "week", text: "Week" }], value: "today" })
            const picked = spy(control, "picked")
            const [today, week] = segments(control)
            mouseClick(week)
            compare(picked.count, 1)
            compare(picked.signalArguments[0][0], "week")
            compare(control.value, "today")
            verify(today.selected && !week.selected)
            // The selected segment signals again.
            mouseClick(today)
            compare(picked.count, 2)
            compare(picked.signalArguments[1][0], "today")
        }

        QtObject {
            id: paper

            property int width: 58
        }

        function test_segmentedMatchesNumbersByText() {
            const control = make(segmentedComponent, { options: [{ value: 80, text: "80 mm" }, { value: 58, text: "58 mm" }] })
            control.value = Qt.binding(() => paper.width)
            const picked = spy(control, "picked")
            let [wide, narrow] = segments(control)
            verify(narrow.selected && !wide.selected)
            control.picked.connect(v => paper.width = Number(v))
            mouseClick(wide)
            compare(picked.signalArguments[0][0], "80")
            compare(typeof picked.signalArguments[0][0], "string")
            compare(paper.width, 80)
            verify(wide.selected && !narrow.selected)
            paper.width = 58
        }

        function test_segmentedSelection_data() {
            return [
                { tag: "unknown value selects nothing", value: "custom", selected: [false, false, false] },
                { tag: "empty value selects the empty option", value: "", selected: [true, false, false] },
                { tag: "case-sensitive", value: "Restock", selected: [false, false, false] },
                { tag: "exact", value: "restock", selected: [false, true, false] },
            ]
        }

        function test_segmentedSelection(data) {
            const control = make(segmentedComponent, {
                options: [{ value: "", text: "All" }, { value: "restock", text: "Restock", icon: "package" },
                          { value: "waste", text: "Waste", icon: "" }], value: data.value })
            compare(segments(control).map(s => s.selected), data.selected)
        }

        function test_segmentedGeometry() {
            const control = make(segmentedComponent, {
                options: [{ value: "a", text: "Alpha", icon: "store" }, { value: "b", text: "B" }], value: "a" })
            const [a, b] = segments(control)
            compare(control.height, 34)
            compare(a.height, 28)
            compare(control.width, a.width + b.width + 2 + 6)
            compare(b.width, Math.ceil(b.contentItem.children[0].implicitWidth) + 24)
            // An option without an icon has no 6 px gap.
            const bRow = b.contentItem.children[0]
            compare(bRow.implicitWidth, bRow.children[1].implicitWidth)
            // In Arabic the first option is the rightmost segment.
            host.LayoutMirroring.enabled = true
            host.LayoutMirroring.childrenInherit = true
            waitForRendering(control)
            verify(a.x > b.x)
            control.large = true
            control.stretch = true
            control.width = 400
            compare(control.height, 40)
            waitForRendering(control)
            compare(a.width + b.width + 2 + 6, 400)
        }

        function test_toggleOwnerBindsTheState() {
            const owner = Qt.createQmlObject("import QtQuick; QtObject { property bool on: false; property bool asked: false }", test)
            const toggle = make(toggleComponent, { text: "Open" })
            toggle.checked = Qt.binding(() => owner.on)
            const toggled = spy(toggle, "toggled")
            // The owner keeps what was asked and puts its binding back.
            toggle.toggled.connect(() => { owner.asked = toggle.checked; toggle.checked = Qt.binding(() => owner.on) })
            mouseClick(toggle)
            compare(toggled.count, 1)
            compare(owner.asked, true)
            compare(toggle.checked, false)
            owner.on = true
            compare(toggle.checked, true)
            owner.destroy()
        }

        function test_toggleKnobAtTheEndSide_data() {
            return [
                { tag: "on, left to right", checked: true, mirrored: false, knobRight: true },
                { tag: "off, left to right", checked: false, mirrored: false, knobRight: false },
                { tag: "on, mirrored", checked: true, mirrored: true, knobRight: false },
                { tag: "off, mirrored", checked: false, mirrored: true, knobRight: true },
            ]
        }

        function test_toggleKnobAtTheEndSide(data) {
            host.LayoutMirroring.enabled = data.mirrored
            host.LayoutMirroring.childrenInherit = true
            const toggle = make(toggleComponent, { checked: data.checked, text: "Active" })
            const track = toggle.indicator
            const knob = track.children[1]
            tryCompare(knob, "x", data.knobRight ? 18 : 2)
            // With a label the track stands at the start side, the label after it.
            compare(track.x, data.mirrored ? toggle.width - 36 - 2 : 2)
            compare(track.width, 36)
            const label = toggle.contentItem
            if (data.mirrored)
                compare(label.rightPadding, 46)
            else
                compare(label.leftPadding, 46)
        }

        function test_toggleWithoutLabelIsCentred() {
            const toggle = make(toggleComponent, { width: 80 })
            compare(toggle.indicator.x, 2 + (76 - 36) / 2)
            compare(toggle.implicitWidth, 40)
            toggle.enabled = false
            compare(toggle.indicator.opacity, 0.5)
        }

        // Relative luminance and contrast ratio of rendered colours.
        function luminance(c) {
            const lin = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
        }

        function contrast(a, b) {
            const la = luminance(a)
            const lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }

        // Draws `component` on `surface` in `mode` and returns the grab of the whole window (the
        // grab of an item off the window's corner is taken from the corner), with the surface
        // and the control.
        function drawn(mode, surface, component, props) {
            Theme.mode = mode
            const box = createTemporaryObject(surfaceComponent, column, { color: surface() })
            const control = createTemporaryObject(component, box.children[0], props)
            tryVerify(() => !isPolishScheduled(column))
            // The grab renders the scene as it stands.
            return { box: box, control: control, image: grabImage(host) }
        }

        // A switch that is off must be seen: its track against every surface it stands on and its
        // knob against its track, at least 3:1, in both themes.
        function test_switchOffIsSeen_data() {
            const rows = []
            for (const mode of ["light", "dark"]) {
                rows.push({ tag: mode + ", card", mode: mode, surface: () => Theme.cardBg })
                rows.push({ tag: mode + ", page", mode: mode, surface: () => Theme.pageBg })
                rows.push({ tag: mode + ", sidebar", mode: mode, surface: () => Theme.sidebarBg })
            }
            return rows
        }

        function test_switchOffIsSeen(data) {
            const before = Theme.mode
            const d = drawn(data.mode, data.surface, toggleComponent, { checked: false })
            const track = d.control.indicator
            const at = track.mapToItem(host, 0, 0)
            const y = Math.round(at.y + track.height / 2)
            const corner = d.box.mapToItem(host, 2, 2)
            const surface = d.image.pixel(corner.x, corner.y)
            const trackColor = d.image.pixel(Math.round(at.x + track.width - 8), y)
            const knobColor = d.image.pixel(Math.round(at.x + 10), y)
            Theme.mode = before
            verify(contrast(trackColor, surface) >= 3, "track " + trackColor + " on " + surface + ": "
                   + contrast(trackColor, surface).toFixed(2))
            verify(contrast(knobColor, trackColor) >= 3, "knob " + knobColor + " on " + trackColor + ": "
                   + contrast(knobColor, trackColor).toFixed(2))
        }

        // A disabled button reads as disabled in both themes: a filled one's label stands out from
        // its fill far less than an enabled one's (as the light theme's faded fill gives), and its
        // fill from the surface little (a faded orange that still stands out 2:1 from a dark card
        // reads as a deep orange button, enabled); a button without a fill shows its label below
        // 3:1 and at most half as strong as when enabled.
        function test_disabledLooksDisabled_data() {
            const rows = []
            for (const mode of ["light", "dark"]) {
                for (const variant of ["primary", "secondary", "ghost", "dangerGhost"])
                    rows.push({ tag: mode + ", " + variant, mode: mode, variant: variant })
            }
            return rows
        }

        function test_disabledLooksDisabled(data) {
            const before = Theme.mode
            const ratios = []
            let fillOnSurface = 1
            for (const enabled of [true, false]) {
                const d = drawn(data.mode, () => Theme.cardBg, buttonComponent,
                                { variant: data.variant, text: "HHHH", enabled: enabled })
                const label = d.control.contentItem.children[0].children[1]
                const at = label.mapToItem(host, 0, 0)
                const fill = d.image.pixel(Math.round(d.control.mapToItem(host, 3, 0).x),
                                           Math.round(at.y + label.height / 2))
                const surface = d.image.pixel(Math.round(d.control.mapToItem(host, -6, 0).x),
                                              Math.round(at.y + label.height / 2))
                if (!enabled)
                    fillOnSurface = contrast(fill, surface)
                // The label's strongest pixel against the fill, along the bars of its letters.
                let best = 1
                const middle = Math.round(at.y + label.height / 2)
                for (let x = Math.ceil(at.x); x < at.x + label.width - 1; ++x)
                    best = Math.max(best, contrast(d.image.pixel(x, middle), fill))
                ratios.push(best)
            }
            Theme.mode = before
            const message = "label on fill: enabled " + ratios[0].toFixed(2) + ", disabled " + ratios[1].toFixed(2)
            if (data.variant === "primary") {
                verify(fillOnSurface < 1.75, "disabled fill on its surface " + fillOnSurface.toFixed(2))
                verify(ratios[1] < 2 && ratios[1] < ratios[0], message)
            } else
                verify(ratios[1] < 3 && ratios[1] <= ratios[0] / 2, message)
        }

        function test_comboActivatesAndListsOnlyWhileOpen() {
            const entries = []
            for (let i = 0; i < 12; ++i)
                entries.push({ value: "p" + i, text: "Printer " + i })
            const combo = make(comboComponent, { model: entries, currentIndex: 0 })
            const activated = spy(combo, "activated")
            const list = combo.popup.contentItem
            compare(list.count, 0, "no rows while closed")
            compare(combo.width, 200)
            compare(combo.height, 36)

            mouseClick(combo)
            tryCompare(combo.popup, "opened", true)
            verify(list.count > 0)
            compare(combo.popup.height, 320, "twelve rows of 34 scroll inside 320")
            compare(combo.popup.y, 36 + 4)
            tryVerify(() => list.itemAtIndex(2) !== null)
            const row = list.itemAtIndex(2)
            compare(row.height, 34)
            compare(list.itemAtIndex(0).contentItem.font.weight, Font.DemiBold)
            mouseClick(row)
            compare(activated.count, 1)
            compare(activated.signalArguments[0][0], 2)
            compare(combo.currentValue, "p2")
            tryCompare(combo.popup, "visible", false)
            compare(list.count, 0)
        }

        function test_comboArrowFollowsTheLayout() {
            const combo = make(comboComponent, { model: [{ value: 1, text: "One" }] })
            compare(combo.indicator.x, 200 - 16 - 10)
            compare(combo.indicator.name, "chevron-down")
            host.LayoutMirroring.enabled = true
            host.LayoutMirroring.childrenInherit = true
            compare(combo.indicator.x, 10)
            compare(combo.indicator.mirror, false)
            compare(combo.contentItem.leftPadding, 32)
            compare(combo.contentItem.rightPadding, 12)
        }

        // ---- Buttons ----

        function test_buttonMetrics_data() {
            return [
                { tag: "sm icon only", props: { size: "sm", iconName: "x" }, w: 30, h: 30, icon: 14, pad: 0 },
                { tag: "lg icon only", props: { size: "lg", iconName: "x" }, w: 44, h: 44, icon: 16, pad: 0 },
                { tag: "nothing", props: {}, w: 36, h: 36, icon: 16, pad: 0 },
                { tag: "md label", props: { text: "Save", iconName: "check" }, w: -1, h: 36, icon: 16, pad: 14, font: 14 },
                { tag: "lg label", props: { text: "Save", size: "lg" }, w: -1, h: 44, icon: 16, pad: 14, font: 15 },
                { tag: "sm label", props: { text: "Save", size: "sm" }, w: -1, h: 30, icon: 14, pad: 10, font: 13 },
                { tag: "unknown size", props: { text: "Save", size: "xl" }, w: -1, h: 36, icon: 16, pad: 14, font: 14 },
                { tag: "empty size", props: { text: "Save", size: "" }, w: -1, h: 36, icon: 16, pad: 14, font: 14 },
            ]
        }

        function test_buttonMetrics(data) {
            const button = make(buttonComponent, data.props)
            compare(button.height, data.h)
            compare(button.leftPadding, data.pad)
            compare(button.rightPadding, data.pad)
            const row = button.contentItem.children[0]
            const icon = row.children[0]
            const label = row.children[1]
            compare(icon.size, data.icon)
            if (data.w > 0) {
                compare(button.width, data.w)
            } else {
                compare(label.font.pixelSize, data.font)
                compare(button.width, Math.max(data.h, row.implicitWidth + 2 * data.pad))
                const expectedRow = (icon.visible ? icon.width + 6 : 0) + label.implicitWidth
                compare(row.implicitWidth, expectedRow)
            }
        }

        function test_buttonLooks_data() {
            return [
                { tag: "primary", variant: "primary", bg: () => Theme.accent, fg: "#ffffff" },
                { tag: "danger", variant: "danger", bg: () => "#dc2626", fg: "#ffffff" },
                { tag: "secondary", variant: "secondary", bg: () => Theme.subtleBg, fg: () => Theme.text },
                { tag: "ghost", variant: "ghost", bg: () => "transparent", fg: () => Theme.text },
                { tag: "dangerGhost", variant: "dangerGhost", bg: () => "transparent", fg: () => Theme.danger },
                { tag: "unknown", variant: "loud", bg: () => "transparent", fg: () => Theme.text },
                { tag: "empty", variant: "", bg: () => "transparent", fg: () => Theme.text },
            ]
        }

        function test_buttonLooks(data) {
            const button = make(buttonComponent, { text: "Go", iconName: "check", variant: data.variant })
            const fg = typeof data.fg === "function" ? data.fg() : data.fg
            verify(Qt.colorEqual(button.background.color, data.bg()), String(button.background.color))
            verify(Qt.colorEqual(button.foreground, fg))
            const row = button.contentItem.children[0]
            verify(Qt.colorEqual(row.children[0].color, fg))
            verify(Qt.colorEqual(row.children[1].color, fg))
        }

        function test_buttonPressAndHover() {
            const button = make(buttonComponent, { text: "Go", variant: "primary" })
            mouseMove(button, 5, 5)
            tryVerify(() => Qt.colorEqual(button.background.color, Theme.accentHover))
            mousePress(button)
            verify(Qt.colorEqual(button.background.color, Theme.accentPressed))
            mouseRelease(button)
            // Held with Space (keyboard focus by Tab) it shows the pressed colour.
            mouseMove(host, 790, 590)
            button.forceActiveFocus(Qt.TabFocusReason)
            keyPress(Qt.Key_Space)
            verify(Qt.colorEqual(button.background.color, Theme.accentPressed))
            keyRelease(Qt.Key_Space)
            // A dangerGhost held with Space while the pointer is elsewhere stays transparent.
            button.variant = "dangerGhost"
            keyPress(Qt.Key_Space)
            verify(button.down)
            verify(Qt.colorEqual(button.background.color, "transparent"))
            keyRelease(Qt.Key_Space)
        }

        function test_buttonMirroredIconOnTheRight() {
            host.LayoutMirroring.enabled = true
            host.LayoutMirroring.childrenInherit = true
            const button = make(buttonComponent, { text: "Print", iconName: "printer" })
            waitForRendering(button)
            const row = button.contentItem.children[0]
            verify(row.children[0].x > row.children[1].x)
        }

        function test_iconButtonTip() {
            const withTip = make(iconButtonComponent, { iconName: "printer", tip: "Print" })
            const noTip = make(iconButtonComponent, { iconName: "x" })
            compare(withTip.variant, "ghost")
            compare(withTip.width, 36)
            mouseMove(noTip, 10, 10)
            wait(600)
            compare(noTip.Basic.ToolTip.visible, false)
            mouseMove(withTip, 10, 10)
            const shown = Date.now()
            tryVerify(() => withTip.Basic.ToolTip.toolTip.opened, 2000)
            verify(Date.now() - shown >= 380, "after the 400 ms delay")
            compare(withTip.Basic.ToolTip.toolTip.text, "Print")
            mouseMove(host, 790, 590)
            tryVerify(() => !withTip.Basic.ToolTip.toolTip.visible)
        }

        // ---- Chips ----

        function test_chipLooks_data() {
            return [
                { tag: "tab", props: {}, bg: () => "transparent", label: () => Theme.textSecondary, border: 0 },
                { tag: "tab active", props: { active: true }, bg: () => Theme.subtleBg, label: () => Theme.text, border: 0 },
                { tag: "outlined", props: { outlined: true }, bg: () => "transparent", label: () => Theme.text,
                  border: 1, borderColor: () => Theme.borderStrong },
                { tag: "outlined active", props: { outlined: true, active: true }, bg: () => Theme.accentSoft,
                  label: () => Theme.accentText, border: 1, borderColor: () => Theme.accent, check: true },
            ]
        }

        function test_chipLooks(data) {
            const chip = make(chipComponent, Object.assign({ text: "Large", iconName: "store" }, data.props))
            const row = chip.contentItem.children[0]
            const [check, icon, label, badge] = items(row.children)
            verify(Qt.colorEqual(chip.background.color, data.bg()))
            verify(Qt.colorEqual(label.color, data.label()))
            compare(chip.background.border.width, data.border)
            if (data.borderColor)
                verify(Qt.colorEqual(chip.background.border.color, data.borderColor()))
            compare(check.visible, !!data.check)
            compare(label.font.weight, data.props.active ? Font.DemiBold : Font.Medium)
            compare(chip.height, 32)
            compare(chip.width, row.implicitWidth + (data.props.outlined ? 24 : 20))
            compare(chip.background.radius, data.props.outlined ? 16 : 8)
            verify(Qt.colorEqual(icon.color, data.props.active ? Theme.text : Theme.mutedText))
        }

        function test_chipHover() {
            const tab = make(chipComponent, { text: "Ready" })
            const pill = make(chipComponent, { text: "Large", outlined: true })
            mouseMove(tab, 5, 5)
            tryVerify(() => tab.hovered)
            const c = tab.background.color
            verify(Math.abs(c.a - 0.6) < 0.01)
            verify(Qt.colorEqual(Qt.rgba(c.r, c.g, c.b, 1), Theme.subtleBg))
            verify(Qt.colorEqual(tab.contentItem.children[0].children[2].color, Theme.text))
            mouseMove(pill, 5, 5)
            tryVerify(() => pill.hovered)
            verify(Qt.colorEqual(pill.background.color, Theme.subtleBg))
            verify(Qt.colorEqual(pill.contentItem.children[0].children[2].color, Theme.text))
            pill.active = true
            verify(Qt.colorEqual(pill.background.color, Theme.accentSoft))
        }

        function test_chipBadge_data() {
            return [
                { tag: "none", count: -1, shown: false },
                { tag: "zero", count: 0, shown: true },
                { tag: "four digits", count: 1234, shown: true },
            ]
        }

        function test_chipBadge(data) {
            const chip = make(chipComponent, { text: "Ready", count: data.count })
            const badge = chip.contentItem.children[0].children[3]
            compare(badge.visible, data.shown)
            if (!data.shown)
                return
            const digits = badge.children[0]
            compare(digits.text, String(data.count))
            compare(badge.width, Math.max(20, digits.implicitWidth + 10))
            compare(badge.height, 18)
            if (data.count > 999)
                verify(badge.width > 20)
        }

        function test_tallOutlinedChipStaysAPill() {
            const chip = make(chipComponent, { text: "Sauce", outlined: true, height: 44 })
            compare(chip.background.radius, 22)
        }
    }
}
