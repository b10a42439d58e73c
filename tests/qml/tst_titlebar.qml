import QtQuick
import QtTest
import Zanvo

// The title bar and the resize frame against a stand-in window that records what it is asked.
Item {
    id: host

    width: 800
    height: 400

    QtObject {
        id: fakeWindow

        property int visibility: Window.Maximized
        property string title: "Zanvo"
        property Item contentItem: content
        property var calls: []

        function showNormal() { fakeWindow.calls.push("normal"); fakeWindow.visibility = Window.Windowed }
        function showMaximized() { fakeWindow.calls.push("maximized"); fakeWindow.visibility = Window.Maximized }
        function showMinimized() { fakeWindow.calls.push("minimized") }
        function close() { fakeWindow.calls.push("close") }
        function startSystemMove() { fakeWindow.calls.push("move") }
        function startSystemResize(edges) { fakeWindow.calls.push("resize " + edges) }
    }

    TitleBar {
        id: bar

        width: host.width
        window: fakeWindow
    }

    Item {
        id: content

        y: bar.height
        width: host.width
        height: host.height - bar.height
    }

    ResizeFrame {
        id: frame

        window: fakeWindow
    }

    TestCase {
        id: test

        name: "TitleBar"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function button(name) {
            return find(bar, name)
        }

        function initTestCase() {
            I18n.setLang("en")
        }

        function init() {
            fakeWindow.visibility = Window.Maximized
            fakeWindow.title = "Zanvo"
            fakeWindow.calls = []
            mouseMove(host, host.width / 2, host.height / 2) // away from every button
        }

        function test_maximizedState() {
            verify(bar.maximized)
            verify(!frame.active)
            compare(button("maximizeButton").tip, "Restore")
            verify(find(bar, "restoreBack").visible)
            const front = find(bar, "restoreFront")
            compare([front.width, front.height], [8, 8])
            // The back square lies 3 px left of and 6 px above the centre; the front 2 px left of and
            // 3 px below the back one.
            const back = find(bar, "restoreBack")
            compare([back.x, back.y], [23 - 3, 18 - 6])
            compare([front.x - back.x, front.y - back.y], [-2, 3])
            const grips = []
            for (let i = 0; i < frame.children.length; ++i) {
                if (frame.children[i].edges !== undefined)
                    grips.push(frame.children[i])
            }
            compare(grips.length, 8)
            for (const grip of grips)
                verify(!grip.visible && !grip.enabled, grip.edges)
        }

        function test_doubleClickToggles_data() {
            return [
                { tag: "on the title", target: () => find(bar, "windowTitle"), x: 5, y: 5 },
                { tag: "on the logo", target: () => find(bar, "titleLogo"), x: 5, y: 5 },
                // Away from the resize grips of the windowed state.
                { tag: "on the empty bar", target: () => bar, x: 300, y: 20 }
            ]
        }

        function test_doubleClickToggles(data) {
            const target = data.target()
            mouseDoubleClickSequence(target, data.x, data.y)
            compare(fakeWindow.calls, ["normal"])
            verify(!bar.maximized)
            verify(frame.active)
            compare(button("maximizeButton").tip, "Maximize")
            verify(!find(bar, "restoreBack").visible)
            const front = find(bar, "restoreFront")
            compare([front.x, front.y, front.width, front.height], [18, 13, 10, 10])
            compare(front.color, Qt.rgba(0, 0, 0, 0))
            mouseDoubleClickSequence(target, data.x, data.y)
            compare(fakeWindow.calls, ["normal", "maximized"])
        }

        function test_dragMovesOnce_data() {
            return [
                { tag: "from the title", target: () => find(bar, "windowTitle"), moves: ["move"] },
                { tag: "from the bar", target: () => bar, moves: ["move"] },
                { tag: "from a button", target: () => button("maximizeButton"), moves: [] },
                { tag: "from the close button", target: () => button("closeButton"), moves: [] }
            ]
        }

        function test_dragMovesOnce(data) {
            const target = data.target()
            const start = target.mapToItem(bar, 10, 10)
            mousePress(bar, start.x, start.y)
            mouseMove(bar, start.x + 1, start.y) // within the drag distance: nothing yet
            compare(fakeWindow.calls, [])
            mouseMove(bar, start.x + 30, start.y + 4)
            mouseMove(bar, start.x + 60, start.y + 8)
            mouseRelease(bar, start.x + 60, start.y + 8)
            compare(fakeWindow.calls, data.moves)
        }

        function test_buttons_data() {
            return [
                { tag: "minimise", name: "minimizeButton", calls: ["minimized"] },
                { tag: "restore", name: "maximizeButton", calls: ["normal"] },
                { tag: "close", name: "closeButton", calls: ["close"] }
            ]
        }

        function test_buttons(data) {
            mouseClick(button(data.name))
            compare(fakeWindow.calls, data.calls)
        }

        function test_buttonColours() {
            const close = button("closeButton")
            compare(close.background.color, Qt.rgba(0, 0, 0, 0))
            mouseMove(close, 20, 18)
            tryCompare(close, "hovered", true)
            compare(close.background.color, Qt.color("#e81123"))
            const glyph = close.children[close.children.length - 1]
            mousePress(close, 20, 18)
            compare(close.background.color, Qt.color("#f1707a"))
            mouseMove(close, 20, 60) // off the button while pressed
            tryCompare(close, "hovered", false)
            compare(close.background.color, Qt.rgba(0, 0, 0, 0))
            mouseRelease(close, 20, 60)
            compare(fakeWindow.calls, [])

            const minimize = button("minimizeButton")
            mouseMove(minimize, 20, 18)
            tryCompare(minimize, "hovered", true)
            compare(minimize.background.color, Theme.hoverBg)
            mousePress(minimize, 20, 18)
            compare(minimize.background.color, Theme.borderStrong)
            mouseRelease(minimize, 20, 18)

            // The restore glyph's front square takes the hovered button's colour.
            const maximize = button("maximizeButton")
            compare(find(bar, "restoreFront").color, bar.color)
            mouseMove(maximize, 20, 18)
            tryCompare(maximize, "hovered", true)
            compare(find(bar, "restoreFront").color, Theme.hoverBg)
        }

        function test_longTitleIsElided() {
            fakeWindow.title = "A very long store name ".repeat(20) + "· Zanvo"
            const title = find(bar, "windowTitle")
            verify(title.truncated)
            compare(title.width, bar.width - 3 * 46 - 60)
            verify(title.mapToItem(bar, title.width, 0).x < button("minimizeButton").mapToItem(bar, 0, 0).x)
        }

        function test_buttonsStayRightWhenMirrored() {
            host.LayoutMirroring.enabled = true
            host.LayoutMirroring.childrenInherit = true
            verify(find(bar, "windowTitle").mapToItem(bar, 0, 0).x < bar.width / 2)
            const close = button("closeButton").mapToItem(bar, 0, 0).x
            verify(close > button("maximizeButton").mapToItem(bar, 0, 0).x)
            verify(button("maximizeButton").mapToItem(bar, 0, 0).x > button("minimizeButton").mapToItem(bar, 0, 0).x)
            compare(close, bar.width - 46)
            host.LayoutMirroring.enabled = false
        }

        function test_gripsWhileWindowed_data() {
            return [
                { tag: "left", x: 2, y: 200, edges: Qt.LeftEdge },
                { tag: "right", x: 797, y: 200, edges: Qt.RightEdge },
                { tag: "top over the title", x: 300, y: 2, edges: Qt.TopEdge },
                { tag: "bottom", x: 300, y: 398, edges: Qt.BottomEdge },
                { tag: "top-left", x: 12, y: 12, edges: Qt.TopEdge | Qt.LeftEdge },
                { tag: "top-right over close", x: 790, y: 12, edges: Qt.TopEdge | Qt.RightEdge },
                { tag: "bottom-right", x: 790, y: 390, edges: Qt.BottomEdge | Qt.RightEdge },
                { tag: "bottom-left", x: 12, y: 390, edges: Qt.BottomEdge | Qt.LeftEdge },
                { tag: "right edge of the close button", x: 798, y: 20, edges: Qt.RightEdge },
                { tag: "inside: no grip", x: 400, y: 200, edges: -1 }
            ]
        }

        function test_gripsWhileWindowed(data) {
            fakeWindow.visibility = Window.Windowed
            verify(frame.active)
            compare(frame.parent, host)
            compare([frame.width, frame.height], [host.width, host.height])
            mousePress(host, data.x, data.y)
            mouseRelease(host, data.x, data.y)
            compare(fakeWindow.calls, data.edges < 0 ? [] : ["resize " + data.edges])
        }

        function test_noGripsUnlessWindowed_data() {
            return [
                { tag: "maximised", visibility: Window.Maximized },
                { tag: "full screen", visibility: Window.FullScreen },
                { tag: "minimised", visibility: Window.Minimized }
            ]
        }

        function test_noGripsUnlessWindowed(data) {
            fakeWindow.visibility = data.visibility
            verify(!frame.active)
            // The close button's corner then closes instead of resizing.
            mousePress(host, 790, 12)
            mouseRelease(host, 790, 12)
            compare(fakeWindow.calls, ["close"])
        }
    }
}
