import QtQuick
import QtTest
import Zanvo

Item {
    id: host

    width: 800
    height: 600

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: "#000000"
    }

    Item {
        id: stage

        anchors.fill: parent
    }

    Component {
        id: iconComponent

        Icon {}
    }

    // Rows of icons, as a board of cards holds them, counted as they go.
    Component {
        id: iconRowsComponent

        Column {
            id: rowsHost

            property int gone: 0
            property alias rows: rows

            Repeater {
                id: rows

                delegate: Row {
                    id: row

                    required property int index

                    Component.onDestruction: ++rowsHost.gone

                    // As many icons as an order card has.
                    Repeater {
                        model: ["user", "phone", "globe", "clock", "map-pin", "check", "cloud-off", "arrow-right"]

                        delegate: Icon {
                            required property string modelData

                            name: modelData
                            size: 14
                        }
                    }
                }
            }
        }
    }

    Component {
        id: labelComponent

        Label {}
    }

    Component {
        id: richTextComponent

        Text {
            textFormat: Text.RichText
        }
    }

    Component {
        id: logoComponent

        LogoMark {}
    }

    Component {
        id: surfaceComponent

        Rectangle {
            width: 100
            height: 40

            property alias shadow: shadow

            Elevation {
                id: shadow
            }
        }
    }

    Component {
        id: buttonComponent

        AppButton {}
    }

    Component {
        id: headerComponent

        PageHeader {
            width: 600
        }
    }

    Component {
        id: emptyComponent

        EmptyState {}
    }

    Component {
        id: badgeComponent

        StatusBadge {}
    }

    TextMetrics {
        id: metrics
    }

    TestCase {
        id: test

        name: "Surfaces"
        when: windowShown

        function make(component, props) {
            return createTemporaryObject(component, stage, props || {})
        }

        function items(list) {
            const result = []
            for (let i = 0; i < list.length; ++i)
                result.push(list[i])
            return result
        }

        function mirror(on) {
            stage.LayoutMirroring.enabled = on
            stage.LayoutMirroring.childrenInherit = true
        }

        // Channel-by-channel distance, 0 to 255.
        function distance(a, b) {
            return Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b)) * 255
        }

        function near(actual, expected, tolerance, what) {
            const e = Qt.color(expected)
            verify(distance(actual, e) <= (tolerance || 3), (what || "colour") + ": " + actual + " vs " + e)
        }

        function inkIn(image, x0, x1, y0, y1) {
            let ink = 0
            for (let y = y0; y < y1; ++y)
                for (let x = x0; x < x1; ++x)
                    if (image.pixel(x, y).g > 0.5)
                        ++ink
            return ink
        }

        function initTestCase() {
            I18n.setLang("en")
            Theme.mode = "light"
        }

        function cleanup() {
            mirror(false)
            Theme.mode = "light"
        }

        // ---- Icon ----

        function test_iconAddress_data() {
            return [
                { tag: "opaque", name: "chevron-right", color: "#8a857c", source: "image://icon/chevron-right/8a857c" },
                { tag: "white", name: "check", color: "white", source: "image://icon/check/ffffff" },
                { tag: "half white", name: "check", color: "#80ffffff", source: "image://icon/check/80ffffff" },
                { tag: "empty name", name: "", color: "white", source: "" },
            ]
        }

        function test_iconAddress(data) {
            const icon = make(iconComponent, { name: data.name, color: data.color })
            compare(String(icon.source), data.source)
            compare(icon.width, 18)
            compare(icon.height, 18)
            compare(icon.sourceSize.width, 18)
            if (data.name === "")
                compare(icon.status, Image.Null)
            else
                tryCompare(icon, "status", Image.Ready)
        }

        // Icons hold no connection of their own to the screen, so removing many of them costs each
        // one the same: 1,000 rows go well within a second (with one such connection per icon each
        // removal searched all the others, and 1,000 rows took several seconds).
        function test_iconRowsGoQuickly() {
            const host = make(iconRowsComponent)
            host.rows.model = 1000
            compare(host.rows.count, 1000)
            waitForRendering(host)
            let gone = 0
            host.goneChanged.connect(() => gone = host.gone)
            const start = Date.now()
            host.rows.model = 0
            tryVerify(() => gone === 1000, 120000)
            const elapsed = Date.now() - start
            verify(elapsed < 1000, "1,000 rows of icons took " + elapsed + " ms to go")
        }

        function test_iconDefaultTintFollowsThePalette() {
            const icon = make(iconComponent, { name: "store" })
            verify(Qt.colorEqual(icon.color, Theme.text))
            const light = String(icon.source)
            Theme.mode = "dark"
            verify(Qt.colorEqual(icon.color, Theme.text))
            verify(String(icon.source) !== light)
        }

        function test_iconFlipsInTheMirroredLayout_data() {
            return [
                { tag: "arrow-left", name: "arrow-left", flips: true },
                { tag: "arrow-right", name: "arrow-right", flips: true },
                { tag: "chevron-left", name: "chevron-left", flips: true },
                { tag: "chevron-right", name: "chevron-right", flips: true },
                { tag: "log-out", name: "log-out", flips: true },
                { tag: "chevron-down", name: "chevron-down", flips: false },
                { tag: "undo-2", name: "undo-2", flips: false },
                { tag: "a-arrow-down", name: "a-arrow-down", flips: false },
                { tag: "panel-left-close", name: "panel-left-close", flips: false },
                { tag: "external-link", name: "external-link", flips: false },
            ]
        }

        function test_iconFlipsInTheMirroredLayout(data) {
            const icon = make(iconComponent, { name: data.name })
            compare(icon.mirror, false)
            mirror(true)
            compare(icon.mirror, data.flips)
            mirror(false)
            compare(icon.mirror, false)
        }

        // The arrowhead of arrow-left is drawn in the left half; in Arabic it points the other way.
        function test_arrowPixelsFlipInArabic() {
            backdrop.color = "#000000"
            const icon = make(iconComponent, { name: "arrow-left", color: "#00ff00", size: 48, x: 10, y: 10 })
            tryCompare(icon, "status", Image.Ready)
            let image = grabImage(icon)
            const leftInk = inkIn(image, 0, 24, 0, 18)
            const rightInk = inkIn(image, 24, 48, 0, 18)
            verify(leftInk > 3 * rightInk, "head on the left: " + leftInk + "/" + rightInk)

            mirror(true)
            waitForRendering(icon)
            image = grabImage(icon)
            compare(inkIn(image, 0, 24, 0, 18), rightInk)
            compare(inkIn(image, 24, 48, 0, 18), leftInk)
        }

        function test_tintedIconPixels() {
            backdrop.color = "#000000"
            const icon = make(iconComponent, { name: "minus", color: "#2563eb", size: 48 })
            tryCompare(icon, "status", Image.Ready)
            // The 1.75-unit stroke covers rows 23 and 24 of 48 fully.
            near(grabImage(icon).pixel(24, 23), "#2563eb", 4, "tint")
            near(grabImage(icon).pixel(24, 5), "#000000", 0, "outside the stroke")
            icon.color = "#80ffffff"
            tryCompare(icon, "status", Image.Ready)
            waitForRendering(icon)
            near(grabImage(icon).pixel(24, 23), "#808080", 4, "white at half opacity")
        }

        // ---- Buttons: colour is the behaviour ----

        function test_disabledPrimaryButtonPixels() {
            backdrop.color = "#000000"
            const button = make(buttonComponent, { text: "WWWW", variant: "primary", enabled: false })
            waitForRendering(button)
            const image = grabImage(button)
            const accent = Theme.accent
            // The background at 45 % over black, the label still fully white.
            near(image.pixel(3, button.height / 2), Qt.rgba(accent.r * 0.45, accent.g * 0.45, accent.b * 0.45, 1), 3,
                 "dimmed background")
            let whitest = 0
            for (let x = 0; x < image.width; ++x)
                for (let y = 0; y < image.height; ++y)
                    whitest = Math.max(whitest, Math.min(image.pixel(x, y).r, image.pixel(x, y).g, image.pixel(x, y).b))
            verify(whitest > 0.97, "label at full strength: " + whitest)

            button.enabled = true
            waitForRendering(button)
            near(grabImage(button).pixel(3, button.height / 2), accent, 3, "enabled background")
        }

        function test_dangerButtonPixels() {
            const button = make(buttonComponent, { text: "Delete", variant: "danger" })
            waitForRendering(button)
            near(grabImage(button).pixel(3, button.height / 2), "#dc2626", 2, "danger fill")
            Theme.mode = "dark"
            waitForRendering(button)
            near(grabImage(button).pixel(3, button.height / 2), "#dc2626", 2, "same in the dark palette")
        }

        // ---- Label ----

        function test_labelShowsMarkupAsTextAndFetchesNothing() {
            const markup = '<b>x</b><img src="http://127.0.0.1:9/x.png">'
            ignoreWarning(/Connection refused/)
            const label = make(labelComponent, { text: markup })
            // The same markup as rich text does ask for its image: the log sees requests.
            const control = make(richTextComponent, { text: '<img src="http://127.0.0.1:9/control.png">', y: 100 })
            tryVerify(() => networkLog.urls().some(u => u.indexOf("control.png") >= 0), 5000,
                      "rich text fetches its image: " + networkLog.urls())
            wait(200)
            compare(label.textFormat, Text.PlainText)
            compare(label.text, markup)
            verify(!networkLog.urls().some(u => u.indexOf("x.png") >= 0), networkLog.urls().join(" "))
            // Every character shows: as wide as the whole string on one line.
            metrics.font = label.font
            metrics.text = markup
            compare(label.lineCount, 1)
            verify(Math.abs(label.contentWidth - metrics.advanceWidth) < 2, label.contentWidth + " vs " + metrics.advanceWidth)
        }

        function test_labelAlignsWithTheLayout() {
            const latin = make(labelComponent, { text: "Karim", width: 300 })
            const centred = make(labelComponent, { text: "Karim", width: 300, horizontalAlignment: Text.AlignHCenter })
            const arabic = make(labelComponent, { text: "كريم", width: 300 })
            compare(latin.effectiveHorizontalAlignment, Text.AlignLeft)
            compare(arabic.effectiveHorizontalAlignment, Text.AlignLeft)
            mirror(true)
            compare(latin.effectiveHorizontalAlignment, Text.AlignRight)
            compare(arabic.effectiveHorizontalAlignment, Text.AlignRight)
            compare(centred.effectiveHorizontalAlignment, Text.AlignHCenter)
        }

        // ---- LogoMark ----

        function test_logoMetrics_data() {
            return [
                { tag: "18", size: 18, radius: 5, letter: 9 },
                { tag: "34", size: 34, radius: 9, letter: 17 },
                { tag: "35", size: 35, radius: 9, letter: 18 },
                { tag: "36", size: 36, radius: 9, letter: 18 },
                { tag: "40", size: 40, radius: 10, letter: 20 },
                { tag: "44", size: 44, radius: 11, letter: 22 },
                { tag: "48", size: 48, radius: 12, letter: 24 },
            ]
        }

        function test_logoMetrics(data) {
            const logo = make(logoComponent, { size: data.size })
            compare(logo.width, data.size)
            compare(logo.height, data.size)
            compare(logo.radius, data.radius)
            compare(logo.children[0].font.pixelSize, data.letter)
            compare(logo.children[0].text, "Z")
        }

        function test_logoGradientNotMirrored() {
            mirror(true)
            const logo = make(logoComponent, { size: 48, x: 20, y: 20 })
            waitForRendering(logo)
            const image = grabImage(logo)
            near(image.pixel(1, 24), Theme.accent, 8, "orange on the left")
            near(image.pixel(46, 24), Theme.brandEnd, 8, "red on the right")
        }

        // ---- Elevation ----

        function test_elevationLayers() {
            const surface = make(surfaceComponent, { x: 100, y: 100 })
            const layers = items(surface.shadow.children).filter(c => c.radius !== undefined)
            compare(layers.length, 3)
            const outer = layers[2]
            compare(outer.x, -4.5)
            compare(outer.y, 4.5)
            compare(outer.x + outer.width, 104.5)
            compare(outer.y + outer.height, 53.5)
            compare(outer.radius, 16.5)
            compare(surface.shadow.z, -1)
            const opacities = expected => {
                for (let i = 0; i < 3; ++i)
                    fuzzyCompare(layers[i].color.a, expected[i], 0.004)
            }
            opacities([0.06, 0.03, 0.02])
            Theme.mode = "dark"
            opacities([0.22, 0.11, 0.0733])
            surface.shadow.depth = 0
            compare(items(surface.shadow.children).filter(c => c.radius !== undefined).length, 0)
        }

        // The shadow falls below the surface, never above it, with the software renderer.
        function test_elevationPixels() {
            backdrop.color = "#ffffff"
            const surface = make(surfaceComponent, { x: 100, y: 100 })
            surface.shadow.strength = 0.5
            waitForRendering(surface)
            const image = grabImage(stage)
            verify(image.pixel(150, 141).r < 0.8, "shade under the bottom edge: " + image.pixel(150, 141))
            near(image.pixel(150, 98), "#ffffff", 0, "nothing above")
        }

        // ---- Page furniture ----

        Component {
            id: actionComponent

            AppButton {
                text: "Add"
            }
        }

        function test_pageHeader() {
            const header = make(headerComponent, { title: "Orders" })
            const titleLabel = header.children[0].children[0]
            const subtitleLabel = header.children[0].children[1]
            compare(subtitleLabel.visible, false)
            compare(header.height, titleLabel.height)
            compare(titleLabel.width, 600)
            header.subtitle = "3 active"
            verify(subtitleLabel.visible)
            tryVerify(() => header.height > titleLabel.height)

            const headerWithAction = make(headerComponent, { title: "Stock" })
            const button = createTemporaryObject(actionComponent, headerWithAction.children[1])
            waitForRendering(headerWithAction)
            verify(button.x >= 0)
            const title = headerWithAction.children[0].children[0]
            verify(title.mapToItem(null, 0, 0).x < button.mapToItem(null, 0, 0).x)
            mirror(true)
            waitForRendering(headerWithAction)
            verify(title.mapToItem(null, 0, 0).x > button.mapToItem(null, 0, 0).x, "actions on the left in Arabic")
            compare(title.effectiveHorizontalAlignment, Text.AlignRight)

            header.title = "A very long page title that cannot fit in six hundred pixels at this size at all"
            waitForRendering(header)
            verify(titleLabel.truncated)
            compare(titleLabel.lineCount, 1)
        }

        function test_emptyState() {
            const brief = make(emptyComponent, { title: "No orders", subtitle: "New orders show here." })
            const subtitle = brief.children[2]
            compare(brief.children[1].visible, true)
            verify(subtitle.width < 360)
            compare(subtitle.lineCount, 1)
            compare(brief.children[0].children[0].name, "inbox")

            const lengthy = make(emptyComponent, { title: "Nothing", subtitle: "A longer explanation ".repeat(10) })
            const wrapped = lengthy.children[2]
            compare(wrapped.width, 360)
            verify(wrapped.lineCount > 1)
            compare(wrapped.horizontalAlignment, Text.AlignHCenter)

            const bare = make(emptyComponent, { title: "Nothing" })
            compare(bare.children[2].visible, false)
        }

        function test_statusBadge_data() {
            return [
                { tag: "Pending", status: "Pending", text: () => I18n.status("Pending") },
                { tag: "Completed", status: "Completed", text: () => I18n.status("Completed") },
                { tag: "unknown", status: "Lost", text: () => "status.Lost" },
            ]
        }

        function test_statusBadge(data) {
            const badge = make(badgeComponent, { status: data.status })
            const row = badge.children[0]
            const [dot, label] = items(row.children)
            compare(label.text, data.text())
            compare(label.textFormat, Text.PlainText)
            const colors = Theme.statusColors(data.status)
            verify(Qt.colorEqual(badge.color, colors[0]))
            verify(Qt.colorEqual(label.color, colors[1]))
            verify(Qt.colorEqual(dot.color, colors[2]))
            compare(badge.height, 22)
            compare(badge.width, 6 + 5 + label.implicitWidth + 18)
            // The palette switches a badge already on screen.
            Theme.mode = "dark"
            verify(Qt.colorEqual(badge.color, Theme.statusColors(data.status)[0]))
        }
    }
}
