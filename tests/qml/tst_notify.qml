import QtQuick
import QtTest
import Zanvo

// The message hub and the two bars it drives, hosted the way the main window hosts them.
Item {
    id: host

    width: 800
    height: 600

    property int runs: 0

    TextInput {
        id: editor

        width: 200
        height: 30
        text: "typing"
    }

    MouseArea {
        id: beneath

        anchors.fill: parent
    }

    Toast {
        id: toast
    }

    Component {
        id: toastComponent

        Toast {}
    }

    // A page that ends above the floating bars while they show, as the shell ends the menu and
    // staff pages, in a room `roomHeight` high.
    Component {
        id: pageComponent

        Item {
            property alias page: page
            property real roomHeight: 500

            width: 300
            height: roomHeight

            Flickable {
                id: page

                width: parent.width
                height: parent.height
                contentHeight: 1200 + hold.extra
                boundsBehavior: Flickable.StopAtBounds

                EndHold {
                    id: hold

                    flickable: page
                    content: 1200
                }
            }
        }
    }

    Component {
        id: areaComponent

        Item {
            readonly property bool darkSurface: true

            height: 500
        }
    }

    // A part of the window given to messages, as the kitchen display gives its dark surface.
    Item {
        id: darkArea

        readonly property bool darkSurface: true

        x: 300
        width: 400
        height: 500
    }

    UndoToast {
        id: undoBar
    }

    SignalSpy {
        id: messageSpy

        target: Notify
        signalName: "message"
    }

    SignalSpy {
        id: beneathSpy

        target: beneath
        signalName: "clicked"
    }

    TestCase {
        id: test

        name: "Notify"
        when: windowShown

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

        function timerOf(bar) {
            for (let i = 0; i < bar.data.length; ++i) {
                const o = bar.data[i]
                if (o.interval !== undefined && o.running !== undefined)
                    return o
            }
            return null
        }

        function toastLabel() {
            return findItem(toast, it => it.wrapMode !== undefined && it.text !== undefined)
        }

        function toastIcon() {
            return findItem(toast, it => it.sourceSize !== undefined && it.name !== undefined)
        }

        function undoLabel() {
            return findItem(undoBar, it => it.elide === Text.ElideRight)
        }

        function bottomGap(bar) {
            return host.height - (bar.y + bar.height)
        }

        function initTestCase() {
            I18n.setLang("en")
        }

        function cleanup() {
            I18n.setLang("en")
        }

        function init() {
            // No message of an earlier test on show or waiting.
            timerOf(toast).stop()
            if ("waiting" in toast)
                toast.waiting = []
            toast.shown = 0
            toast.parent = host
            Notify.clearUndo()
            host.runs = 0
            messageSpy.clear()
            beneathSpy.clear()
            tryCompare(undoBar, "visible", false)
        }

        function test_functionsEmitOneSignal_data() {
            return [
                { tag: "info", call: () => Notify.info("Saved"), args: ["Saved", false, 0] },
                { tag: "info 8000", call: () => Notify.info("Total", 8000), args: ["Total", false, 8000] },
                { tag: "info null", call: () => Notify.info("x", null), args: ["x", false, 0] },
                { tag: "info false", call: () => Notify.info("x", false), args: ["x", false, 0] },
                { tag: "error", call: () => Notify.error("Bad"), args: ["Bad", true, 0] },
                { tag: "error negative", call: () => Notify.error("Bad", -5), args: ["Bad", true, -5] },
            ]
        }

        function test_functionsEmitOneSignal(data) {
            data.call()
            compare(messageSpy.count, 1)
            compare(messageSpy.signalArguments[0][0], data.args[0])
            compare(messageSpy.signalArguments[0][1], data.args[1])
            compare(messageSpy.signalArguments[0][2], data.args[2])
        }

        function test_requestsEmit() {
            const sync = createTemporaryObject(signalSpy, test, { target: Notify, signalName: "syncProblemsRequested" })
            const logout = createTemporaryObject(signalSpy, test, { target: Notify, signalName: "logoutRequested" })
            Notify.requestSyncProblems()
            Notify.requestLogout()
            compare(sync.count, 1)
            compare(logout.count, 1)
        }

        Component {
            id: signalSpy

            SignalSpy {}
        }

        // The hide timer of the toast: 3500 ms for an information and 8000 ms for a failure, unless
        // the message brings a positive duration.
        function test_toastDuration_data() {
            return [
                { tag: "absent", duration: undefined, interval: 3500 },
                { tag: "zero", duration: 0, interval: 3500 },
                { tag: "negative", duration: -1, interval: 3500 },
                { tag: "8 s", duration: 8000, interval: 8000 },
                { tag: "failure, absent", error: true, duration: undefined, interval: 8000 },
                { tag: "failure, zero", error: true, duration: 0, interval: 8000 },
                { tag: "failure, negative", error: true, duration: -1, interval: 8000 },
                { tag: "failure, 5 s", error: true, duration: 5000, interval: 5000 },
            ]
        }

        function test_toastDuration(data) {
            if (data.error)
                Notify.error("Not sent", data.duration)
            else
                Notify.info("Saved", data.duration)
            const timer = timerOf(toast)
            compare(timer.interval, data.interval)
            verify(timer.running)
        }

        // A failure stays its whole time: what comes while it shows, a failure or not, waits behind
        // it and follows in its order, each message for its own time; none is dropped.
        function test_messagesWaitBehindAFailure() {
            // Each text with the moment it came.
            const seen = []
            const note = () => {
                if (seen.length === 0 || seen[seen.length - 1].text !== toast.text)
                    seen.push({ text: toast.text, at: Date.now() })
            }
            toast.textChanged.connect(note)
            const start = Date.now()
            Notify.error("First failure", 1200)
            note()
            Notify.info("Saved meanwhile", 800)
            Notify.error("Second failure", 1000)
            Notify.info("Saved last", 600)
            compare(toast.text, "First failure")
            compare(toast.isError, true)
            tryCompare(toast, "text", "Saved last", 20000)
            tryCompare(toast, "shown", 0, 20000)
            toast.textChanged.disconnect(note)
            compare(seen.map(m => m.text), ["First failure", "Saved meanwhile", "Second failure", "Saved last"])
            // Each failure kept its whole time before the next message came (the clock read
            // before the first was asked for, so a slow start counts against no one).
            verify(seen[1].at - start >= 1200, "the first failure went after " + (seen[1].at - start) + " ms")
            verify(seen[3].at - seen[2].at >= 1000, "the second failure went after " + (seen[3].at - seen[2].at) + " ms")
        }

        function test_toastReplacedAndFailureHiddenAfter8s() {
            Notify.info("Saved")
            compare(toastLabel().text, "Saved")
            compare(toast.isError, false)
            compare(toastIcon().name, "circle-check")
            wait(1000)
            const second = Date.now()
            Notify.error("Printing failed")
            // One toast: the second text and the alert icon, at once.
            compare(toastLabel().text, "Printing failed")
            compare(toast.isError, true)
            compare(toastIcon().name, "triangle-alert")
            compare(String(toastIcon().color), "#f87171")
            // Counted from the second call, not the first, and long enough to read a failure. A
            // message that comes the moment it begins to fade brings it back from where it is, never
            // through hidden. The fade begins when the toast's own timer runs out: its first frame
            // may come only after the fade's 160 ms on a busy machine, already at its end.
            const life = timerOf(toast)
            verify(life && life.running)
            let fadeAt = 0
            let fadeFrom = -1
            let lowest = 1
            const watch = () => {
                lowest = Math.min(lowest, toast.shown)
            }
            const fadeBegins = () => {
                if (fadeAt !== 0)
                    return
                fadeAt = Date.now()
                fadeFrom = toast.shown
                Notify.info("Again")
            }
            toast.shownChanged.connect(watch)
            life.triggered.connect(fadeBegins)
            tryVerify(() => fadeAt > 0, 30000)
            tryCompare(toast, "text", "Again")
            tryCompare(toast, "shown", 1)
            toast.shownChanged.disconnect(watch)
            life.triggered.disconnect(fadeBegins)
            verify(fadeAt - second >= 8000, "it began to fade " + (fadeAt - second) + " ms after the failure")
            verify(fadeFrom > 0, "it was hidden before the next message came")
            verify(lowest > 0, "it went through hidden on its way back")
            verify(toast.visible)
        }

        // A toast gone while it shows (the screen that held it closed) keeps no room at the foot
        // of the screens.
        // A message comes over a page scrolled to its end, which keeps its place and height;
        // scrolled to its new end while the message shows, the page keeps its place as it goes,
        // the room under its end blank until it is scrolled back up; a taller room alone puts it
        // back within its content.
        function test_pageKeepsItsPlaceAsTheBarsGo() {
            const room = createTemporaryObject(pageComponent, host)
            const page = room.page
            page.contentY = 1200 - page.height
            toast.show("Saved", false, 3600000)
            tryCompare(toast, "shown", 1)
            verify(Notify.barsBand > 0)
            // The message covers its band: the page keeps its height and its place, and its end
            // can be scrolled up above the band.
            compare(page.height, 500, "the page's height followed the message")
            compare(page.contentY, 1200 - page.height, "the page moved as the message came")
            compare(page.contentHeight, 1200 + Notify.barsBand, "no room past the end to scroll it above the message")
            page.contentY = page.contentHeight - page.height
            const end = page.contentY
            toast.shown = 0
            tryCompare(toast, "visible", false)
            compare(Notify.barsBand, 0)
            compare(page.contentY, end, "the page moved as the message went")
            page.contentY = end - 200
            compare(page.contentHeight, 1200, "the room past the end given back")
            page.contentY = page.contentHeight - page.height
            room.roomHeight = 560
            compare(page.contentY, 1200 - page.height, "a taller room kept the room past the end")
        }

        function test_toastGoneKeepsNoRoom() {
            tryCompare(toast, "visible", false)
            const other = createTemporaryObject(toastComponent, darkArea)
            other.show("Saved", false, 3600000)
            tryCompare(other, "shown", 1)
            verify(Notify.toastSpace > 0)
            other.destroy()
            tryVerify(() => Notify.toastSpace === 0, 5000, "the room of a toast gone is kept")
        }

        // The toast stands at the foot of the part of the window it is given, centred in it and
        // never wider than it less 32 px; on a surface that is dark in every theme it takes the
        // light look of the dark theme, so it never reads dark on dark.
        function test_toastInItsArea() {
            compare(Theme.dark, false)
            const face = () => String(findItem(toast, it => it.radius === 10 && it.color !== undefined).color)
            compare(face(), "#1d1c1a")
            toast.parent = darkArea
            Notify.info("A long message that goes on and on ".repeat(6))
            tryCompare(toast, "shown", 1)
            compare(toast.width, darkArea.width - 32)
            compare(toast.x, 16)
            tryVerify(() => Math.abs(darkArea.height - (toast.y + toast.height) - 24) < 0.01)
            compare(face(), "#eceae6")
            compare(String(toastLabel().color), "#1d1c1a")
            toast.parent = host
            compare(face(), "#1d1c1a")
        }

        // The part of the window given to messages is made anew each time its screen opens (the
        // kitchen display's band): a part made where one that hosted the toast was freed is a host
        // like any other, and the toast follows its width. The check makes such a part (or fails
        // saying it could not) and narrows it under a long message.
        function test_toastFollowsAHostMadeWhereOneWasFreed() {
            let area = areaComponent.createObject(host, { width: 600 })
            toast.parent = area
            Notify.info("A long message that goes on and on ".repeat(6), 3600000)
            tryCompare(toast, "shown", 1)
            compare(toast.width, 600 - 32)
            let freed = String(area)
            let madeThere = false
            for (let i = 0; i < 50 && !madeThere; ++i) {
                toast.parent = host
                area.destroy()
                wait(0)
                area = areaComponent.createObject(host, { width: 600 })
                madeThere = String(area) === freed
                if (!madeThere) {
                    toast.parent = area
                    freed = String(area)
                }
            }
            verify(madeThere, "no part of the window was made where a freed one stood")
            toast.parent = area
            compare(toast.width, 600 - 32)
            area.width = 400
            compare(toast.width, 400 - 32, "the toast kept the width of the part freed before")
            verify(toastLabel().width <= 400 - 92, "its text is " + toastLabel().width + " px wide")
            toast.parent = host
            area.destroy()
        }

        // A click on a message or on the undo bar beside its button acts on nothing under them: it
        // is never meant for a control they cover. The wheel still scrolls what lies under them.
        function test_barsTakeTheirClicks() {
            Notify.info("Saved")
            tryCompare(toast, "shown", 1)
            mouseClick(toast, toast.width / 2, toast.height / 2)
            compare(beneathSpy.count, 0)
            compare(toast.shown, 1)
            Notify.undo("Order 41: Preparing", () => {})
            tryCompare(undoBar, "shown", 1)
            mouseClick(undoBar, 8, undoBar.height / 2)
            compare(beneathSpy.count, 0)
            compare(undoBar.shown, 1)
            const wheels = signalSpy.createObject(test, { target: beneath, signalName: "wheel" })
            mouseWheel(toast, toast.width / 2, toast.height / 2, 0, -120)
            mouseWheel(undoBar, 8, undoBar.height / 2, 0, -120)
            compare(wheels.count, 2)
            // Gone, they take nothing.
            Notify.clearUndo()
            tryCompare(undoBar, "visible", false)
            mouseClick(beneath, undoBar.x + 8, undoBar.y + undoBar.height / 2)
            compare(beneathSpy.count, 1)
        }

        // A toast worded in one language goes away when the language changes; choosing the same
        // language again keeps it, and the next message shows as usual.
        function test_toastPutAwayOnLanguageChange() {
            Notify.info("Saved")
            tryCompare(toast, "shown", 1)
            I18n.setLang("en")
            compare(toast.shown, 1)
            I18n.setLang("ar")
            tryCompare(toast, "shown", 0)
            verify(!timerOf(toast).running)
            Notify.info("تم الحفظ")
            tryCompare(toast, "shown", 1)
            verify(timerOf(toast).running)
            I18n.setLang("en")
            tryCompare(toast, "visible", false)
        }

        // The path of a saved PDF reads left to right inside the Arabic sentence; the English one
        // holds it as it stands.
        function test_savedPdfPathKeepsItsDirection() {
            I18n.setLang("ar")
            const arabic = I18n.printOutcome({ ok: true, pdfPath: "/home/a/closing.pdf" }).text
            I18n.setLang("en")
            verify(arabic.indexOf("\u200e/home/a/closing.pdf\u200e") > 0, arabic)
            compare(I18n.printOutcome({ ok: true, pdfPath: "/home/a/closing.pdf" }).text, "Saved: /home/a/closing.pdf")
        }

        function test_toastSize() {
            Notify.info("")
            tryCompare(toast, "shown", 1)
            // An empty text leaves the icon alone: 18 px plus the 16 px margins.
            tryCompare(toast, "width", 18 + 32)
            compare(toast.visible, true)

            Notify.info("Saved")
            tryVerify(() => toast.width > 50)
            const singleLine = toast.height
            const shortWidth = toast.width
            verify(shortWidth > 50 && shortWidth < 200)

            const longText = "A long message that goes on and on ".repeat(12)
            Notify.info(longText)
            tryCompare(toast, "width", host.width - 32)
            verify(toast.height > singleLine * 2, "wraps and grows: " + toast.height)
            compare(toastLabel().width, host.width - 92)
        }

        function test_toastLiftsOverTheUndoBar() {
            Notify.info("Saved")
            tryCompare(toast, "shown", 1)
            // Its own slide-in may still be settling.
            tryVerify(() => Math.abs(bottomGap(toast) - 24) < 0.01)
            // Placed to within a hundredth of a pixel: the slide-in ends on a fraction.
            Notify.undo("Order 12: Ready", null)
            fuzzyCompare(bottomGap(toast), 80, 0.01)
            tryCompare(undoBar, "shown", 1)
            fuzzyCompare(bottomGap(undoBar), 24, 0.01)
            compare(undoBar.height, 48)
            // The lift follows the bar at once, without animation.
            Notify.clearUndo()
            compare(Notify.undoShown, false)
            fuzzyCompare(bottomGap(toast), 24, 0.01)
        }

        function test_undoReplacedAndHiddenAfter10s() {
            let first = 0, second = 0
            Notify.undo("Order 1: Ready", () => ++first)
            compare(Notify.undoShown, true)
            compare(undoLabel().text, "Order 1: Ready")
            wait(1000)
            // The moment the bar goes, noted as it happens: counted from the second request, not
            // the first, it stays its 10 s.
            let goneAt = 0
            const watch = () => { if (!Notify.undoShown && goneAt === 0) goneAt = Date.now() }
            Notify.undoShownChanged.connect(watch)
            const t = Date.now()
            Notify.undo("Order 2: Ready", () => ++second)
            compare(undoLabel().text, "Order 2: Ready")
            tryCompare(Notify, "undoShown", false, 30000)
            Notify.undoShownChanged.disconnect(watch)
            verify(goneAt - t >= 10000, "the bar went " + (goneAt - t) + " ms after the second request")
            compare(undoBar.action, null)
            tryCompare(undoBar, "visible", false)
            compare(first, 0)
            compare(second, 0)
        }

        function test_undoButtonRunsTheActionOnce() {
            Notify.undo("Order 3: Ready", () => ++host.runs)
            const button = findChild(undoBar, "undoButton")
            verify(button)
            tryCompare(undoBar, "shown", 1)
            mouseClick(button)
            compare(host.runs, 1)
            compare(Notify.undoShown, false)
            compare(undoBar.action, null)
            // A second click while it fades does nothing: the press reaches the button's own
            // handler, whether the fade is still under way or a busy machine has ended it.
            if (undoBar.visible)
                mouseClick(button)
            button.clicked()
            compare(host.runs, 1)
        }

        function test_undoButtonSignalActsLikeAClick() {
            Notify.undo("Order 4: Ready", () => ++host.runs)
            findChild(undoBar, "undoButton").clicked()
            compare(host.runs, 1)
            compare(Notify.undoShown, false)
        }

        function test_undoButtonLeavesTheFocus() {
            editor.forceActiveFocus()
            Notify.undo("Order 5: Ready", null)
            tryCompare(undoBar, "shown", 1)
            const button = findChild(undoBar, "undoButton")
            compare(button.focusPolicy, Qt.NoFocus)
            mouseClick(button)
            verify(editor.activeFocus)
            compare(Notify.undoShown, false)
        }

        function test_actionMayAskForANewBar() {
            Notify.undo("Order 6: Ready", () => Notify.undo("Order 6: Preparing", null))
            findChild(undoBar, "undoButton").clicked()
            compare(Notify.undoShown, true)
            compare(undoLabel().text, "Order 6: Preparing")
            tryCompare(undoBar, "shown", 1)
        }

        function test_clearUndo() {
            // Nothing shown: nothing changes.
            Notify.clearUndo()
            compare(Notify.undoShown, false)
            compare(undoBar.visible, false)

            Notify.undo("Order 7: Ready", () => ++host.runs)
            Notify.clearUndo()
            compare(Notify.undoShown, false)
            compare(undoBar.action, null)
            tryCompare(undoBar, "visible", false)
            compare(host.runs, 0)
        }

        function test_longUndoTextStaysOnOneLine() {
            Notify.undo("Order 8: " + "a very long description ".repeat(20), null)
            tryCompare(undoBar, "shown", 1)
            compare(undoBar.height, 48)
            const label = undoLabel()
            compare(label.width, host.width - 200)
            compare(label.lineCount, 1)
            verify(label.truncated)
            verify(undoBar.width <= host.width - 32)
        }

        // A text given as a function follows the language while the bar shows, and the bar keeps
        // its action; a plain text stays as it was given.
        function test_undoTextFollowsTheLanguage_data() {
            const moved = () => I18n.t("undo.moved").arg("\u200e19\u200e").arg(I18n.status("Completed"))
            return [
                { tag: "built", text: moved, expected: moved, follows: true },
                { tag: "plain", text: "Order 19: Picked up", expected: () => "Order 19: Picked up", follows: false }
            ]
        }

        function test_undoTextFollowsTheLanguage(data) {
            const spy = createTemporaryObject(signalSpy, test, { target: Notify, signalName: "undoRequested" })
            Notify.undo(data.text, () => ++host.runs)
            const english = data.expected()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], english)
            compare(undoLabel().text, english)
            tryCompare(undoBar, "shown", 1)
            for (const lang of ["ar", "fr", "ar"]) {
                I18n.setLang(lang)
                compare(undoLabel().text, data.expected(), lang)
                compare(undoLabel().text !== english, data.follows, lang)
                compare(Notify.undoShown, true)
                compare(undoBar.shown, 1)
                verify(timerOf(undoBar).running)
            }
            compare(spy.count, 1)
            findChild(undoBar, "undoButton").clicked()
            compare(host.runs, 1)
            compare(Notify.undoShown, false)
        }

        function test_barsAreNotMirrored() {
            host.LayoutMirroring.enabled = true
            host.LayoutMirroring.childrenInherit = true
            Notify.info("مرحبا")
            Notify.undo("الطلب 9: جاهز", null)
            tryCompare(toast, "shown", 1)
            const icon = toastIcon()
            verify(icon.x < toastLabel().x, "icon left of the text")
            const button = findChild(undoBar, "undoButton")
            verify(undoLabel().x < button.x, "text left of the Undo button")
            compare(button.text, "Undo")
            host.LayoutMirroring.enabled = false
        }
    }
}
