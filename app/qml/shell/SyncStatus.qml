import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The state of the queue of offline changes at the foot of the sidebar: offline and how many
// changes wait, the progress of the catch-up once the connection is back, and a button that opens
// the problems: the changes the server refused, and those waiting for permission (never counted as
// being sent). Takes no room while nothing is wrong.
ColumnLayout {
    id: root

    property bool compact: false
    // Whether the offline hint has its line under the state: false where the sidebar needs the
    // room for its entries; the hint is then the box's tooltip and the box keeps to one line.
    property bool hintShown: true
    // The height the hint adds to the box.
    readonly property real hintSpace: hint.implicitHeight + inner.spacing
    // The width it is laid out at, also while it is hidden (the sidebar's column).
    property real boxWidth: root.width
    // In a low sidebar: the state names no changes waiting for permission beside refused ones (the
    // problems button names the refused ones, the problems list all); the whole of it, with the
    // hint, is the box's tooltip.
    property bool terse: false
    // The height at its largest, the hint aside: the state box saying the most it can (offline, or
    // sending with its progress track under the line, with many changes waiting and some waiting
    // for permission, on as many lines as the language needs at this width) and the problems
    // button on two lines.
    readonly property real largestHeight: Math.max(offlineProbe.implicitHeight,
                                                   sendingProbe.implicitHeight + inner.spacing + 4, 15) + 20 + root.spacing
                                          + Math.max(34, 2 * Math.ceil(lineMetrics.lineSpacing) + 14)
    readonly property bool hintOnShow: hint.visible && root.visible

    property var box: Session.outbox
    readonly property bool offline: Session.offline
    readonly property int waiting: root.box.pendingCount
    readonly property int sent: root.box.sentThisRun
    readonly property int refused: root.box.failedCount
    readonly property int parked: root.box.parkedCount
    // Changes the queue file could not take (they stay in this run): why, in words ("" while none).
    readonly property string unsavedText: Orders.unsavedText(root.box.saveProblem)
    // The changes that go out as soon as the line lets them.
    readonly property int sending: Math.max(0, root.waiting - root.parked)
    // The problems button names the refused changes first, else those waiting for permission; the
    // state box says the latter when the button is taken.
    readonly property bool parkedInBox: root.parked > 0 && root.refused > 0 && !root.terse
    readonly property bool parkedAside: root.parked > 0 && root.refused > 0 && root.terse
    readonly property bool lineInBox: root.offline || root.sending > 0
    readonly property string stateText: root.stateTextOf(root.offline, root.sending, root.parkedInBox ? root.parked : 0)
    readonly property string stateIcon: root.offline ? (root.sending > 0 ? "cloud-off" : "wifi-off")
                                                     : (root.sending > 0 ? "cloud-upload" : "lock")
    readonly property color stateColor: root.offline ? Theme.dangerText : Theme.accentText
    // The changes set aside are named by who set them aside: the store, or this PC before the
    // store saw them.
    readonly property string failedText: root.refused > 0 ? Orders.setAsideText(root.box.failed)
                                                          : I18n.say("sync.parked", [root.parked], root.parked)

    // What the state box says: offline or sending, how many changes wait, and how many of them wait
    // for permission (0: not said).
    function stateTextOf(offline, sending, parked) {
        return [
            offline ? (sending > 0 ? I18n.say("sync.offlineWaiting", [sending], sending) : I18n.t("header.offline"))
                    : (sending > 0 ? I18n.say("sync.syncing", [sending], sending) : ""),
            parked > 0 ? I18n.say("sync.parked", [parked], parked) : ""
        ].filter(text => text !== "").join(I18n.glued(" \u00b7 "))
    }

    visible: root.lineInBox || root.refused > 0 || root.parked > 0 || root.unsavedText !== ""
    spacing: 6

    FontMetrics {
        id: lineMetrics

        font: problemsText.font
    }

    // The state's line at its longest, offline and while sending, at the state label's width.
    component StateProbe: Label {
        visible: false
        width: root.boxWidth - 20 - 15 - 8
        font: stateLabel.font
        wrapMode: Text.Wrap
    }

    StateProbe {
        id: offlineProbe

        text: root.stateTextOf(true, 88, 88)
    }

    StateProbe {
        id: sendingProbe

        text: root.stateTextOf(false, 88, 88)
    }

    // The problems button's sentence as each kind of change it may name says it, at a count of
    // each plural form, at the sentence's width: the button keeps the lines of the longest, so
    // that a count or a kind that changes moves neither the button nor what stands over it.
    readonly property real sentenceHeight: {
        let height = problemsText.implicitHeight
        for (let i = 0; i < sentenceProbes.count; ++i) {
            const probe = sentenceProbes.itemAt(i)
            if (probe)
                height = Math.max(height, probe.implicitHeight)
        }
        return height
    }

    Repeater {
        id: sentenceProbes

        model: {
            const texts = []
            for (const key of ["sync.failed", "sync.notSent", "sync.notMade", "sync.parked"]) {
                for (const count of [1, 2, 3, 11, 100])
                    texts.push(I18n.say(key, [count], count))
            }
            return texts
        }

        Label {
            required property string modelData

            visible: false
            width: problemsText.width
            text: modelData
            font: problemsText.font
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }

    // Changes this computer could not write to its disk: said first, and why. Not counted in the
    // largest height: room kept for a rare failure would take entries from every sidebar; while it
    // shows, the entries above keep their places and scroll.
    Rectangle {
        id: unsavedBox

        objectName: "syncUnsaved"
        Layout.fillWidth: true
        Layout.preferredHeight: unsavedLine.height + 20
        visible: root.unsavedText !== ""
        radius: Theme.radiusButton
        color: Theme.dangerBg
        border.width: 1
        border.color: Theme.danger

        HoverHandler {
            id: unsavedHover
        }

        ToolTip.visible: unsavedHover.hovered && root.compact
        ToolTip.text: root.unsavedText

        Item {
            id: unsavedLine

            x: 10
            y: 10
            width: unsavedBox.width - 20
            height: Math.max(15, unsavedLabel.visible ? unsavedLabel.implicitHeight : 0)

            // Beside the sentence's first line; alone in the middle while folded.
            Icon {
                objectName: "syncUnsavedIcon"
                y: Math.max(0, (unsavedMetrics.height - 15) / 2)
                anchors.left: root.compact ? undefined : parent.left
                anchors.horizontalCenter: root.compact ? parent.horizontalCenter : undefined
                name: "triangle-alert"
                size: 15
                color: Theme.dangerText
            }

            Label {
                id: unsavedLabel

                objectName: "syncUnsavedText"
                anchors.left: parent.left
                anchors.leftMargin: 15 + 8
                anchors.right: parent.right
                visible: !root.compact
                text: root.unsavedText
                color: Theme.dangerText
                font.pixelSize: Theme.fontSm
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            FontMetrics {
                id: unsavedMetrics

                font: unsavedLabel.font
            }
        }
    }

    Rectangle {
        id: stateBox

        objectName: "syncStateBox"
        Layout.fillWidth: true
        Layout.preferredHeight: inner.height + 20
        visible: root.lineInBox || root.parkedInBox
        radius: Theme.radiusButton
        color: root.offline ? Theme.dangerBg : Theme.accentSoft

        HoverHandler {
            id: stateHover
        }

        ToolTip.visible: stateHover.hovered && (root.compact || root.terse || (root.offline && !hint.visible))
        ToolTip.text: root.compact ? root.stateText
                      : root.terse ? I18n.line([root.stateTextOf(root.offline, root.sending, root.parkedAside ? root.parked : 0),
                                                root.offline ? I18n.t("sync.offlineHint") : ""], "\n")
                      : I18n.t("sync.offlineHint")

        // A plain column: the wrapped hint inside nested layouts would make their polish loop.
        Column {
            id: inner

            x: 10
            y: 10
            width: stateBox.width - 20
            spacing: 6

            // While folded the icon stands alone in the middle.
            Item {
                width: inner.width
                height: Math.max(stateIcon.height, stateLabel.implicitHeight)

                Icon {
                    id: stateIcon

                    objectName: "syncStateIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: root.compact ? undefined : parent.left
                    anchors.horizontalCenter: root.compact ? parent.horizontalCenter : undefined
                    name: root.stateIcon
                    size: 15
                    color: root.stateColor
                }

                Label {
                    id: stateLabel

                    objectName: "syncStateText"
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: stateIcon.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    visible: !root.compact
                    text: root.stateText
                    color: root.stateColor
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    // Wrapped, never cut, the count of waiting changes being the point of the line;
                    // the sidebar keeps the room of its longest sentence.
                    wrapMode: Text.Wrap
                }
            }

            Label {
                id: hint

                objectName: "syncHint"
                width: inner.width
                visible: root.offline && !root.compact && root.hintShown
                text: I18n.t("sync.offlineHint")
                color: Theme.textSecondary
                font.pixelSize: Theme.fontXs
                wrapMode: Text.Wrap
            }

            // Counted in the box's largest height above.
            Rectangle {
                objectName: "syncTrack"
                width: inner.width
                height: 4
                visible: !root.offline && root.sending > 0
                radius: 2
                color: Theme.cardBg

                // Grows from the start edge: from the right in Arabic.
                Rectangle {
                    objectName: "syncFill"
                    anchors.left: parent.left
                    height: parent.height
                    width: parent.width * root.sent / Math.max(1, root.sent + root.sending)
                    radius: 2
                    color: Theme.accent

                    Behavior on width {
                        NumberAnimation { duration: 200 }
                    }
                }
            }
        }
    }

    AbstractButton {
        id: problems

        objectName: "syncProblemsButton"
        Layout.fillWidth: true
        // 34 px, taller where the language's sentence at its longest takes a second line in the
        // sidebar's width.
        Layout.preferredHeight: Math.max(34, problemsText.visible ? root.sentenceHeight + 14 : 0)
        visible: root.refused > 0 || root.parked > 0
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        ToolTip.visible: root.compact && problems.hovered
        ToolTip.text: root.failedText
        onClicked: Notify.requestSyncProblems()

        background: Rectangle {
            radius: Theme.radiusButton
            color: problems.hovered ? Theme.dangerBg : "transparent"
            border.width: problems.visualFocus ? 2 : 1
            border.color: problems.visualFocus ? Theme.accent : Theme.danger
        }

        contentItem: RowLayout {
            spacing: 8

            Item {
                Layout.fillWidth: root.compact
                Layout.leftMargin: root.compact ? 0 : 10
                Layout.preferredWidth: 15
                Layout.preferredHeight: 15

                Icon {
                    anchors.centerIn: parent
                    name: "triangle-alert"
                    size: 15
                    color: Theme.dangerText
                }
            }

            // Whole, on two lines where one is too short: the count and what it counts are the point.
            Label {
                id: problemsText

                objectName: "syncProblemsText"
                Layout.fillWidth: true
                visible: !root.compact
                text: root.failedText
                color: Theme.dangerText
                font.pixelSize: Theme.fontSm
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Icon {
                Layout.rightMargin: 8
                visible: !root.compact
                name: "chevron-right"
                size: 15
                color: Theme.dangerText
            }
        }
    }
}
