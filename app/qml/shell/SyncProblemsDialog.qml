pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The changes the server refused or this PC kept back before the server saw them, those waiting
// for permission and those waiting to be sent, each with what it was, why it did not go and when
// it was made; the title says who set the changes aside. A refused change or one waiting for
// permission can be sent again (but a refused order back in the counter's ticket, which is sent
// from there) or dropped; the others go by themselves. Each kind stands under the sentence the
// sidebar says of it whenever the dialog holds more than refused changes. Closes itself once
// nothing is refused or waits for permission.
AppDialog {
    id: root

    property var box: Session.outbox
    // The changes set aside: refused by the store, or kept back here before it saw them.
    readonly property var setAside: root.box.failed
    // Those waiting for permission first: they still hold their place in the queue; those waiting
    // to be sent last, as they go out.
    readonly property var rows: {
        const pending = root.box.pending
        const mark = (list, group) => list.map(op => Object.assign({ group: group }, op))
        return mark(pending.filter(op => op.parked === true), "parked")
            .concat(mark(root.setAside, "refused"))
            .concat(mark(pending.filter(op => op.parked !== true), "waiting"))
    }
    readonly property int refused: root.box.failedCount
    readonly property int parked: root.box.parkedCount
    readonly property int waiting: root.box.pendingCount - root.box.parkedCount
    // Only refused changes: the dialog as the refused list alone, without group sentences. Once
    // grouped while open, it stays so until it closes: a sentence leaving would move the rows.
    readonly property bool grouped: root.parked > 0 || root.waiting > 0 || root.keptGrouped
    property bool keptGrouped: false

    // The sentence over one kind of change, as the sidebar says it.
    function groupText(group) {
        if (group === "refused")
            return Orders.setAsideText(root.setAside)
        if (group === "parked")
            return I18n.say("sync.parked", [root.parked], root.parked)
        return I18n.say(Session.offline ? "sync.offlineWaiting" : "sync.syncing", [root.waiting], root.waiting)
    }

    objectName: "syncProblemsDialog"
    // Says who set the changes aside, the store or this PC, as the sidebar does.
    title: root.refused > 0 ? Orders.setAsideTitle(root.setAside) : I18n.t("sync.logoutTitle")
    // What can be done about what it holds: each refused or waiting-for-permission change tried
    // again or dropped; with none, that the server refused nothing.
    message: I18n.t(root.refused > 0 || root.parked > 0 ? "sync.problemsHint" : "sync.noProblems")
    maxWidth: 560

    actions: [
        AppButton {
            objectName: "syncProblemsClose"
            text: I18n.t("common.close")
            onClicked: root.close()
        }
    ]

    // Open, it stays as it opened: rows that leave leave room at the list's foot, rows that come
    // scroll in it, and neither the dialog nor its buttons move under the pointer.
    onOpened: {
        list.hold()
        root.keptGrouped = root.grouped
    }
    onClosed: {
        list.heldHeight = -1
        root.keptGrouped = false
    }

    Connections {
        target: root.box

        function onChanged() {
            if (root.opened && root.box.failedCount === 0 && root.box.parkedCount === 0)
                root.close()
        }
    }

    ListView {
        id: list

        // Counts each row made, gone or of a new height: the height below is measured again.
        property int measured: 0
        // The height it had when the dialog opened, kept while it is open; -1 while closed.
        property real heldHeight: -1

        function measure() {
            list.measured += 1
            list.hold()
        }

        // Keeps the height the list takes in the open dialog once it has made every row: the rows
        // out of view are made a while after the dialog opens on a busy machine, and a height
        // kept before then would leave the list shorter than the rows that fit.
        function hold() {
            if (!root.opened || list.heldHeight >= 0)
                return
            for (let i = 0; i < list.count; ++i) {
                if (!list.itemAtIndex(i))
                    return
            }
            list.heldHeight = list.Layout.preferredHeight
        }

        // As high as its rows, or where they do not all fit in `room`, as the whole rows that do,
        // so that no row shows cut at its foot.
        function wholeHeight(room) {
            list.measured
            if (list.contentHeight <= room + 0.5)
                return list.contentHeight
            let height = 0
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (!row || row.y + row.height > room + 0.5)
                    break
                height = row.y + row.height
            }
            return height > 0 ? height : room
        }

        objectName: "syncProblemsList"
        Layout.fillWidth: true
        // At most 360 px and the room the window leaves the dialog's body. Open, it keeps to the
        // room it had as it opened, and what its whole rows leave of that room stays blank under
        // it (rows that leave, or rows that grow): the dialog and its buttons stay where they are.
        Layout.preferredHeight: list.wholeHeight(list.heldHeight >= 0 ? list.heldHeight : Math.min(360, root.bodyRoom))
        Layout.bottomMargin: list.heldHeight >= 0 ? Math.max(0, list.heldHeight - list.Layout.preferredHeight) : 0
        clip: true
        spacing: 0
        // Every row made, so that the height above is measured on them all.
        cacheBuffer: 100000
        // Scrolled by hand, it comes to rest with a whole row at its top.
        snapMode: ListView.SnapToItem
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        ScrollBar.vertical: ScrollBar {
            objectName: "syncProblemsScrollBar"
            policy: list.contentHeight > list.height + 0.5 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: Item {
            id: row

            required property var modelData
            required property int index
            // The first row of its kind carries the kind's sentence.
            readonly property bool heads: root.grouped
                                          && (row.index === 0 || root.rows[row.index - 1].group !== row.modelData.group)
            readonly property bool waits: row.modelData.group === "waiting"

            width: ListView.view.width
            height: content.implicitHeight + 20 + (row.heads ? groupLabel.implicitHeight + 10 : 0)
            // Counted after the layout that changed it, never while it runs.
            onHeightChanged: Qt.callLater(list.measure)
            Component.onCompleted: Qt.callLater(list.measure)

            Rectangle {
                visible: row.index > 0
                width: parent.width
                height: 1
                color: Theme.border
            }

            Label {
                id: groupLabel

                objectName: "problemGroup"
                y: row.index > 0 ? 11 : 0
                width: parent.width
                visible: row.heads
                text: root.groupText(row.modelData.group)
                color: row.modelData.group === "refused" ? Theme.dangerText
                       : row.modelData.group === "parked" ? Theme.warnText : Theme.textSecondary
                font.pixelSize: Theme.fontXs
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            RowLayout {
                id: content

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                spacing: 10

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        objectName: "problemWhat"
                        Layout.fillWidth: true
                        text: Orders.describeChange(row.modelData)
                        color: Theme.text
                        font.pixelSize: Theme.fontBase
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }

                    Label {
                        objectName: "problemWhy"
                        Layout.fillWidth: true
                        visible: !row.waits
                        text: row.modelData.parked ? I18n.t("sync.parkedWhy")
                              : row.modelData.held ? I18n.t("sync.inTicket") : Orders.refusalText(row.modelData)
                        color: row.modelData.parked || row.modelData.held ? Theme.warnText : Theme.dangerText
                        font.pixelSize: Theme.fontSm
                        wrapMode: Text.Wrap
                    }

                    Label {
                        objectName: "problemWhen"
                        Layout.fillWidth: true
                        text: I18n.dateTime(row.modelData.createdAt)
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontXs
                    }
                }

                // A refused order back in the counter's ticket is sent from there.
                AppButton {
                    objectName: "problemRetry"
                    visible: !row.modelData.held && !row.waits
                    size: "sm"
                    iconName: "refresh-cw"
                    text: I18n.t("common.retry")
                    onClicked: root.box.retry(row.modelData.id)
                }

                AppButton {
                    objectName: "problemDiscard"
                    visible: !row.waits
                    size: "sm"
                    variant: "dangerGhost"
                    iconName: "trash-2"
                    text: I18n.t("sync.discard")
                    onClicked: root.box.discard(row.modelData.id)
                }
            }
        }
    }
}
