import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtTest
import Zanvo

Item {
    id: host

    width: 800
    height: 600

    property int yes: 0

    ConfirmDialog {
        id: confirm
    }

    AppDialog {
        id: other

        title: "Second"
    }

    AppDialog {
        id: plain

        message: "No title here"

        Label {
            text: "Body"
        }

        actions: [
            AppButton {
                text: "Done"
                onClicked: plain.close()
            }
        ]
    }

    // A window with its own title bar, as the main window, holding a dialog taller than it.
    Component {
        id: framedWindow

        ApplicationWindow {
            property alias tall: tallDialog
            property alias small: shortDialog
            property alias toast: windowToast
            property alias undoBar: windowUndo

            width: 900
            height: 596
            visible: true
            header: Rectangle {
                implicitHeight: 36
                color: "grey"
            }

            AppDialog {
                id: tallDialog

                title: "Receive the delivery"
                message: "Tick what came"

                Repeater {
                    model: 12

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 56
                        color: "lightgrey"
                    }
                }

                actions: [
                    AppButton {
                        text: "Add to the stock"
                    }
                ]
            }

            AppDialog {
                id: shortDialog

                title: "Short"
            }

            // The message and the undo bar over the window's content, as the main window has them.
            Toast {
                id: windowToast
            }

            UndoToast {
                id: windowUndo
            }
        }
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function findItem(item, match) {
            if (item.visible !== false && match(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findItem(item.children[i], match)
                if (found)
                    return found
            }
            return null
        }

        function closeButton(dialog) {
            return findItem(dialog.contentItem, it => it.iconName === "x")
        }

        function cancelButton() {
            return confirm.actions[0]
        }

        function confirmButton() {
            return confirm.actions[1]
        }

        function askAndWait(...args) {
            confirm.ask(...args)
            tryCompare(confirm, "opened", true)
        }

        function initTestCase() {
            I18n.setLang("en")
        }

        function init() {
            host.yes = 0
        }

        function cleanup() {
            for (const d of [confirm, other, plain]) {
                d.close()
                tryCompare(d, "visible", false)
            }
            I18n.setLang("en")
        }

        function test_askDefaults_data() {
            return [
                { tag: "given text, danger", confirmText: "Delete", danger: true, text: "Delete", variant: "danger" },
                { tag: "empty text", confirmText: "", danger: false, text: "Confirm", variant: "primary" },
                { tag: "absent text and danger", confirmText: undefined, danger: undefined, text: "Confirm", variant: "primary" },
                { tag: "truthy danger", confirmText: null, danger: 1, text: "Confirm", variant: "danger" },
            ]
        }

        function test_askDefaults(data) {
            askAndWait("Delete dish?", "This cannot be undone.", data.confirmText, data.danger, () => ++host.yes)
            compare(confirm.title, "Delete dish?")
            compare(confirm.message, "This cannot be undone.")
            compare(confirmButton().text, data.text)
            compare(confirmButton().variant, data.variant)
            compare(cancelButton().text, "Cancel")
            compare(cancelButton().variant, "secondary")
            verify(confirm.activeFocus || confirm.contentItem.activeFocus, "takes the focus")
        }

        function test_closePathsNeverRunOnYes_data() {
            return [
                { tag: "Escape", close: () => keyClick(Qt.Key_Escape) },
                { tag: "press outside", close: () => mouseClick(host, 5, 5) },
                { tag: "close button", close: () => mouseClick(closeButton(confirm)) },
                { tag: "Cancel", close: () => mouseClick(cancelButton()) },
            ]
        }

        function test_closePathsNeverRunOnYes(data) {
            askAndWait("Cancel order?", "", "Cancel order", true, () => ++host.yes)
            data.close()
            tryCompare(confirm, "visible", false)
            compare(host.yes, 0)
        }

        function test_enterDoesNotConfirm() {
            askAndWait("Log out?", "", "", true, () => ++host.yes)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            keyClick(Qt.Key_Space)
            compare(confirm.opened, true)
            compare(host.yes, 0)
        }

        function test_confirmClosesBeforeOnYes() {
            let openedAtCall = true
            askAndWait("Delete staff?", "", "Delete", true, () => {
                ++host.yes
                openedAtCall = confirm.opened
                other.open()
            })
            mouseClick(confirmButton())
            compare(host.yes, 1)
            compare(openedAtCall, false)
            tryCompare(confirm, "visible", false)
            // The dialog opened from onYes shows.
            tryCompare(other, "opened", true)
        }

        function test_askWhileOpenReplaces() {
            let first = 0
            askAndWait("First?", "one", "One", false, () => ++first)
            confirm.ask("Second?", "two", "Two", true, () => ++host.yes)
            compare(confirm.opened, true)
            compare(confirm.title, "Second?")
            compare(confirmButton().text, "Two")
            compare(confirmButton().variant, "danger")
            mouseClick(confirmButton())
            compare(host.yes, 1)
            compare(first, 0)
        }

        function test_absentOnYesOnlyCloses() {
            askAndWait("Sure?", "", "", false)
            compare(confirm.onYes, null)
            mouseClick(confirmButton())
            tryCompare(confirm, "visible", false)
        }

        function test_dialogWithoutTitle() {
            plain.open()
            tryCompare(plain, "opened", true)
            compare(closeButton(plain), null)
            // Its own action closes it.
            mouseClick(plain.actions[0])
            tryCompare(plain, "visible", false)
        }

        function test_placement() {
            const overlay = confirm.parent
            askAndWait("Title", "", "", false)
            compare(confirm.width, 460)
            compare(confirm.x, (overlay.width - 460) / 2)
            compare(confirm.y, Math.round((overlay.height - confirm.height) / 2))
            compare(confirm.padding, 24)
            // A window narrower than the card and its margins leaves 16 px each side.
            confirm.maxWidth = overlay.width + 100
            compare(confirm.width, overlay.width - 32)
            compare(confirm.x, 16)
            confirm.maxWidth = 460
        }

        // However tall, a dialog leaves the window's title bar in view, 6 px from it and from the
        // window's foot, and its body scrolls between its title and its actions; a short one stays
        // centred over the whole window.
        function test_tallDialogBelowTheTitleBar() {
            const window = createTemporaryObject(framedWindow, host)
            tryCompare(window, "visible", true)
            const tall = window.tall
            tall.open()
            tryCompare(tall, "opened", true)
            verify(tall.y >= 36 + 6 - 0.5, "below the title bar: " + tall.y)
            verify(tall.y + tall.height <= window.height - 6 + 0.5, "above the foot: " + (tall.y + tall.height))
            const body = findItem(tall.contentItem, it => it.objectName === "dialogBody")
            verify(body.contentHeight > body.height, "the body scrolls")
            const action = tall.actions[0]
            const bottom = action.mapToItem(tall.contentItem, 0, 0).y + action.height
            verify(bottom <= tall.contentItem.height + 0.5, "the actions show whole")
            tall.close()
            tryCompare(tall, "visible", false)
            window.small.open()
            tryCompare(window.small, "opened", true)
            compare(window.small.y, Math.round((window.small.parent.height - window.small.height) / 2))
            window.small.close()
        }

        // An open dialog never moves: a message coming or going, of one line or two, with the undo
        // bar up or not, or the bar ending, leaves its actions where they are, and the message shows
        // whole under it.
        function test_stillWhileTheBarsComeAndGo_data() {
            return [
                { tag: "undo bar up", undo: true, lang: "en" },
                { tag: "undo bar up ar", undo: true, lang: "ar" },
                { tag: "no undo bar", undo: false, lang: "en" }
            ]
        }

        function test_stillWhileTheBarsComeAndGo(data) {
            I18n.setLang(data.lang)
            const window = createTemporaryObject(framedWindow, host)
            tryCompare(window, "visible", true)
            const toast = window.toast
            if (data.undo) {
                Notify.undo("Order 12: Preparing", function () {})
                tryCompare(window.undoBar, "shown", 1)
            }
            const tall = window.tall
            tall.open()
            tryCompare(tall, "opened", true)
            const action = tall.actions[0]
            const place = () => action.mapToItem(null, 0, 0)
            const before = place()
            const still = what => {
                const now = place()
                compare(now.y, before.y, what + ": the action moved")
                compare(now.x, before.x, what + ": the action moved")
            }
            const whole = what => {
                const bottom = tall.parent.mapToItem(null, 0, tall.y + tall.height).y
                const top = toast.mapToItem(null, 0, 0).y
                verify(top >= bottom - 0.5, what + ": the dialog stands over the message (" + (bottom - top) + " px)")
                // The undo bar, whose presses the dialog's dim layer takes, is not drawn under it.
                const bar = window.undoBar
                if (bar.visible) {
                    const b = bar.mapToItem(null, 0, 0, bar.width, bar.height)
                    const t = toast.mapToItem(null, 0, 0, toast.width, toast.height)
                    verify(b.y >= t.y + t.height - 0.5 || b.y + b.height <= t.y + 0.5, what + ": the message stands over the undo bar")
                }
            }
            const longText = "The change was refused by the store, which says the dish no longer exists on its menu, "
                         + "so it is set aside with the others"
            const steps = [
                ["a message comes", () => toast.show("Saved", false, 60000), () => toast.shown === 1],
                ["a longer one follows", () => toast.show(longText, true, 60000), () => toast.shown === 1],
                ["the message goes", () => { toast.shown = 0 }, () => !toast.visible],
                ["another comes", () => toast.show(longText, false, 60000), () => toast.shown === 1],
                ["the undo bar ends", () => Notify.clearUndo(), () => !window.undoBar.visible],
                ["the message goes again", () => { toast.shown = 0 }, () => !toast.visible],
                ["the undo bar comes while it is open", () => Notify.undo("Order 13: Ready", function () {}),
                 () => window.undoBar.shown === 1],
                ["a message comes beside it", () => toast.show(longText, false, 60000), () => toast.shown === 1],
                ["both go", () => { Notify.clearUndo(); toast.shown = 0 }, () => !toast.visible && !window.undoBar.visible]
            ]
            for (const [what, act, done] of steps) {
                act()
                // Every frame until it is done.
                do {
                    still(what)
                    waitForRendering(window.contentItem)
                } while (!done())
                still(what)
                if (toast.visible)
                    whole(what)
            }
            tall.close()
            tryCompare(tall, "visible", false)
        }

        // A dialog keeps under it the room a message takes beside it, whatever shows as it opens:
        // not the place over the undo bar that the message takes while no dialog is open.
        function test_roomKeptIsWhatAMessageTakes_data() {
            return [{ tag: "a message over the undo bar", undo: true }, { tag: "a message alone", undo: false }]
        }

        function test_roomKeptIsWhatAMessageTakes(data) {
            const window = createTemporaryObject(framedWindow, host)
            tryCompare(window, "visible", true)
            const toast = window.toast
            Notify.clearUndo()
            // Four lines of a message, as no message shows yet.
            const room = Notify.toastRoom
            if (data.undo) {
                Notify.undo("Order 12: Preparing", function () {})
                tryCompare(window.undoBar, "shown", 1)
            }
            toast.show("Saved", false, 60000)
            tryCompare(toast, "shown", 1)
            const tall = window.tall
            tall.open()
            tryCompare(tall, "opened", true)
            const kept = tall.parent.height - (tall.y + tall.height) - 6
            verify(kept <= Math.max(room, toast.height + 24) + 0.5,
                   kept + " px kept under the dialog, a message takes " + Math.max(room, toast.height + 24))
            tall.close()
            tryCompare(tall, "visible", false)
            Notify.clearUndo()
            toast.shown = 0
        }

        // A message of four lines coming while a dialog is open: the dialog stays where it is and
        // never stands over it, and the message reads whole under it, beside a tall dialog too.
        function test_longMessageBesideAnOpenDialog_data() {
            return [{ tag: "tall dialog", tall: true }, { tag: "short dialog", tall: false }]
        }

        function test_longMessageBesideAnOpenDialog(data) {
            const window = createTemporaryObject(framedWindow, host)
            tryCompare(window, "visible", true)
            const toast = window.toast
            const dialog = data.tall ? window.tall : window.small
            dialog.open()
            tryCompare(dialog, "opened", true)
            const edge = () => dialog.parent.mapToItem(null, 0, dialog.y + dialog.height).y
            const before = edge()
            const line = "Keep working; changes are sent when the connection returns"
            toast.show([line, line, line, line].join("\n"), false, 60000)
            tryCompare(toast, "shown", 1)
            waitForRendering(window.contentItem)
            compare(edge(), before, "the dialog moved")
            const top = toast.mapToItem(null, 0, 0).y
            verify(top >= edge() - 0.5, "the dialog stands over the message (" + (edge() - top) + " px)")
            verify(!toast.truncated, "the message ends in \"...\" beside the dialog")
            compare(toast.pages.length, 1, "the message shows a page at a time beside the dialog")
            dialog.close()
            tryCompare(dialog, "visible", false)
            tryCompare(toast, "truncated", false)
            toast.shown = 0
            tryCompare(toast, "visible", false)
        }

        function test_mirroredInArabic() {
            askAndWait("Delete dish?", "Gone for good", "Delete", true, () => ++host.yes)
            const x = closeButton(confirm)
            const title = findItem(confirm.contentItem, it => it.text === "Delete dish?")
            verify(x.mapToItem(null, 0, 0).x > title.mapToItem(null, 0, 0).x, "close button at the right end")
            verify(confirmButton().mapToItem(null, 0, 0).x > cancelButton().mapToItem(null, 0, 0).x)
            // Switching the language mirrors the open dialog at once; the asked texts stay.
            I18n.setLang("ar")
            waitForRendering(confirm.contentItem)
            verify(x.mapToItem(null, 0, 0).x < title.mapToItem(null, 0, 0).x, "close button at the left end")
            verify(confirmButton().mapToItem(null, 0, 0).x < cancelButton().mapToItem(null, 0, 0).x,
                   "the last action sits at the outer corner")
            compare(confirmButton().text, "Delete")
            compare(cancelButton().text, I18n.t("common.cancel"))
            compare(title.effectiveHorizontalAlignment, Text.AlignRight)
            compare(confirm.opened, true)
        }
    }
}
