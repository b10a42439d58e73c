import QtQuick
import Zanvo

// The short message at the foot of the screen, driven by Notify.message. An information gives way
// to the next message at once; a failure stays its whole time, and the messages that come while it
// shows wait behind it and follow in their order, each for its own time.
//
// The host puts it into the part of the window that the screen on show gives to messages (its
// parent): it stands at that part's bottom centre, never wider, and takes the light look on a
// surface that says it is dark. Where that part keeps room for fewer lines than the message
// takes (its `messageLines`), the message shows a page of those lines at a time, each page for the
// message's whole time: it never grows out of its room over what lies above.
//
// It takes the presses on it while it shows: a press there meant for the message never reaches a
// control it covers.
Item {
    id: root

    objectName: "toast"

    property bool isError: false
    property real shown: 0
    // The whole message on show; the label shows the page of it that is up.
    property string message: ""
    readonly property string text: root.message
    property int page: 0
    // It shows its first lines only, ending in "...": beside a dialog, where a message longer than
    // the room the dialog keeps under it (four lines) comes while it is open.
    readonly property alias truncated: label.truncated
    // The part of the window it stands in beside a dialog (the page's part, never the sidebar),
    // given by the host; its width is followed as the host's is.
    property Item besideHost: null
    property real besideWidth: 0
    // The messages waiting behind a failure, oldest first: { text, isError, duration }.
    property var waiting: []
    // Light on dark: in the dark theme, or over a surface that is dark in every theme.
    readonly property bool light: Theme.dark || (root.parent !== null && root.parent.darkSurface === true)

    // The host's width, followed through its change signal rather than read in a binding: the
    // host is made anew whenever its screen opens (the kitchen display's band), and Qt 6.4 keeps
    // a binding that once read the width of an item since freed from seeing the width of another
    // item made later at the same address; the message then kept a width wider than its room.
    property real hostWidth: 0
    // The lines the host has room for (0: as many as the message takes).
    readonly property int lineLimit: root.parent && root.parent.messageLines > 0 ? root.parent.messageLines : 0
    // Width from the single-line advance, never from the wrapping label's own implicit width,
    // which would make the row lay itself out again without end on long messages.
    readonly property real lineWidth: Math.min(Math.ceil(metrics.advanceWidth) + 2, Math.max(120, root.hostWidth - 92))
    // The width of a line beside a dialog: across the part it stands in then.
    readonly property real besideLineWidth: Math.min(Math.ceil(metrics.advanceWidth) + 2,
                                                     Math.max(120, (root.besideHost ? root.besideWidth
                                                                                    : root.Window.width) - 92))
    // The message cut into pages of at most `lineLimit` lines at the label's width, at word ends.
    readonly property var pages: root.lineLimit > 0 ? root.pagesOf(root.message, root.lineWidth, root.lineLimit)
                                                    : [root.message]
    // Over the undo bar while that shows, unless a dialog is open: the bar then lies under the
    // dialog's dim layer and takes no press, and the message keeps to the room the dialog left it.
    // A part that keeps a band of its own for messages (it says how many lines they take there)
    // keeps the message in it: lifted, it would stand over what lies above the band.
    readonly property bool lifted: Notify.undoShown && Notify.dialogsOpen === 0 && root.lineLimit === 0
    // The lines it may take beside the dialogs open, in the room under the lowest of them: at least
    // the room they keep for a message (two lines, or the message on show as they opened). A dialog
    // cannot give more while it is open without moving its buttons, so a longer message that comes
    // meanwhile shows its first lines and, once the dialogs close, the whole of it.
    readonly property int besideLines: {
        if (Notify.dialogsOpen === 0)
            return 100000
        let foot = 0
        for (const dialog of Notify.openDialogs)
            foot = Math.max(foot, dialog.foot)
        const room = (root.Window.window ? root.Window.window.height : 0) - foot - 6 - 24 - 20
        // A line of the message as it lies beside the dialogs.
        const line = besideProbe.implicitHeight / Math.max(1, besideProbe.lineCount)
        return Math.max(1, Math.floor((room + 0.5) / Math.max(1, line)))
    }

    function followHost() {
        root.hostWidth = root.parent ? root.parent.width : 0
    }

    function followBesideHost() {
        root.besideWidth = root.besideHost ? root.besideHost.width : 0
    }

    onParentChanged: root.followHost()
    onBesideHostChanged: root.followBesideHost()
    Component.onCompleted: {
        root.followHost()
        root.followBesideHost()
    }

    Connections {
        target: root.besideHost

        function onWidthChanged() {
            root.followBesideHost()
        }
    }

    Connections {
        target: root.parent

        function onWidthChanged() {
            root.followHost()
        }
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24 - (1 - root.shown) * 12 + (root.lifted ? 56 : 0)
    width: Math.min(row.width + 32, root.hostWidth - 32)
    height: row.height + 20
    opacity: root.shown
    visible: root.shown > 0
    z: 1000

    // Both bars stand outside the screens' mirroring: icon left of the text in every language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Behavior on shown {
        NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
    }

    Binding {
        target: Notify
        property: "toastSpace"
        value: root.visible ? root.height + 24 + (root.lifted ? 56 : 0) : 0
    }

    // The room a message takes beside a dialog, where it stands at the window's foot and never over
    // the undo bar: four lines, so that a message of up to four lines that comes while the dialog
    // is open reads whole, measured on lines that hold each script they are written in; more only
    // where the message on show takes more lines there.
    Binding {
        target: Notify
        property: "toastRoom"
        value: Math.ceil(Math.max(besideRoomProbe.implicitHeight, root.visible ? besideProbe.implicitHeight : 0)) + 20 + 24
    }

    Binding {
        target: Notify
        property: "toastLeastRoom"
        value: Math.ceil(roomProbe.implicitHeight) + 20 + 24
    }

    // Gone while it shows, it keeps no room: the screens take theirs back.
    Component.onDestruction: {
        if (root.visible)
            Notify.toastSpace = 0
    }

    Connections {
        target: Notify

        function onMessage(text, isError, duration) {
            if (root.waiting.length > 0 || (root.isError && hideTimer.running))
                root.waiting = root.waiting.concat([{ text: text, isError: isError, duration: duration }])
            else
                root.show(text, isError, duration)
        }
    }

    // A failure is read, understood and acted on: it stays as long as the longest message the
    // program gives a time of its own, unless it brings its own.
    function show(text, isError, duration) {
        root.message = text
        root.page = 0
        root.isError = isError
        root.shown = 1
        hideTimer.interval = duration > 0 ? duration : isError ? 8000 : 3500
        hideTimer.restart()
    }

    // The lines a text takes at `width`, wrapped at word ends as the label wraps it (a word wider
    // than the line is broken anywhere), kept together `lines` at a time. A page the next one goes
    // on from ends in an ellipsis, which each line keeps room for.
    function pagesOf(text, width, lines) {
        if (pageMetrics.advanceWidth(text) <= width - 4 && text.indexOf("\n") < 0)
            return [text]
        const more = " \u2026"
        width -= pageMetrics.advanceWidth(more)
        const rows = []
        for (const part of text.split("\n")) {
            let row = ""
            for (const word of part.split(" ")) {
                const joined = row === "" ? word : row + " " + word
                if (row !== "" && pageMetrics.advanceWidth(joined) > width - 4) {
                    rows.push(row)
                    row = word
                } else {
                    row = joined
                }
            }
            rows.push(row)
        }
        const pages = []
        let page = []
        let taken = 0
        for (const row of rows) {
            const need = Math.max(1, Math.ceil(pageMetrics.advanceWidth(row) / Math.max(1, width - 4)))
            if (page.length > 0 && taken + need > lines) {
                pages.push(page.join("\n") + more)
                page = []
                taken = 0
            }
            page.push(row)
            taken += need
        }
        pages.push(page.join("\n"))
        return pages.length === 1 ? [text] : pages
    }

    // A message is worded in the language it was raised in: a change of language puts it away
    // rather than leave it over pages that now speak another one.
    Connections {
        target: I18n

        function onLangChanged() {
            hideTimer.stop()
            root.waiting = []
            root.shown = 0
        }
    }

    Timer {
        id: hideTimer

        interval: 3500
        onTriggered: {
            if (root.page < root.pages.length - 1) {
                root.page += 1
                hideTimer.restart()
            } else if (root.waiting.length > 0) {
                const next = root.waiting[0]
                root.waiting = root.waiting.slice(1)
                root.show(next.text, next.isError, next.duration)
            } else {
                root.shown = 0
            }
        }
    }

    // The wheel goes on to the page under it.
    MouseArea {
        objectName: "toastPresses"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.light ? "#eceae6" : "#1d1c1a"

        Elevation {
            radius: 10
            depth: 2
            strength: 0.12
        }
    }

    TextMetrics {
        id: metrics

        font: label.font
        text: root.message
    }

    FontMetrics {
        id: pageMetrics

        font: label.font
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 10

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            name: root.isError ? "triangle-alert" : "circle-check"
            color: root.isError ? "#f87171" : "#4ade80"
        }

        Label {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: root.pages[Math.min(root.page, root.pages.length - 1)]
            width: root.lineWidth
            color: root.light ? "#1d1c1a" : "#f4f2ee"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBase
            font.weight: Font.Medium
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: root.besideLines
            elide: Text.ElideRight
        }
    }

    // The message on show as it lies beside a dialog.
    Label {
        id: besideProbe

        visible: false
        width: root.besideLineWidth
        text: root.message
        font: label.font
        wrapMode: label.wrapMode
    }

    // Four lines of a message, in each script the messages are written in: the room kept beside a
    // dialog.
    Label {
        id: besideRoomProbe

        visible: false
        textFormat: Text.PlainText
        text: [roomProbe.text, roomProbe.text].join("\n")
        font: label.font
    }

    // Two lines of a message, in each script the messages are written in: the room a screen keeps
    // at its foot for messages it shows two lines at a time.
    Label {
        id: roomProbe

        visible: false
        textFormat: Text.PlainText
        text: "Ag \u0639\u0631\u0628\u064a \u00e9\nAg \u0639\u0631\u0628\u064a \u00e9"
        font: label.font
    }
}
