import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The changes the server refused, and those waiting for permission, each with what it was, why it
// did not go and when it was made; each can be sent again (but a refused order back in the
// counter's ticket, which is sent from there) or dropped. Closes itself once the list is empty.
AppDialog {
    id: root

    readonly property var box: Session.outbox
    // Those waiting for permission first: they still hold their place in the queue.
    readonly property var rows: root.box.pending.filter(op => op.parked === true).concat(root.box.failed)

    objectName: "syncProblemsDialog"
    title: I18n.t("sync.problemsTitle")
    // Opened with nothing refused (the list emptied elsewhere first), it says so.
    message: I18n.t(root.box && root.box.failedCount > 0 ? "sync.problemsHint" : "sync.noProblems")
    maxWidth: 560

    actions: [
        AppButton {
            objectName: "syncProblemsClose"
            text: I18n.t("common.close")
            onClicked: root.close()
        }
    ]

    Connections {
        target: root.box

        function onChanged() {
            if (root.opened && root.box.failedCount === 0 && root.box.parkedCount === 0)
                root.close()
        }
    }

    ListView {
        id: list

        objectName: "syncProblemsList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(list.contentHeight, 360)
        clip: true
        spacing: 0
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

            width: ListView.view.width
            height: content.implicitHeight + 20

            Rectangle {
                visible: row.index > 0
                width: parent.width
                height: 1
                color: Theme.border
            }

            RowLayout {
                id: content

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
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
                        text: row.modelData.parked ? I18n.t("sync.parkedWhy")
                              : row.modelData.held ? I18n.t("sync.inTicket") : I18n.error(row.modelData.error)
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
                    visible: !row.modelData.held
                    size: "sm"
                    iconName: "refresh-cw"
                    text: I18n.t("common.retry")
                    onClicked: root.box.retry(row.modelData.id)
                }

                AppButton {
                    objectName: "problemDiscard"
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
