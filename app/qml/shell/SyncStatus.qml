import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The state of the queue of offline changes at the foot of the sidebar: offline and how many
// changes wait, the progress of the catch-up once the connection is back, and a button with the
// number of changes the server refused. Takes no room while nothing is wrong.
ColumnLayout {
    id: root

    property bool compact: false

    readonly property var box: Session.outbox
    readonly property bool offline: Session.offline
    readonly property int waiting: root.box.pendingCount
    readonly property int sent: root.box.sentThisRun
    readonly property int refused: root.box.failedCount
    readonly property string stateText: root.offline
                                        ? (root.waiting > 0 ? I18n.say("sync.offlineWaiting", [root.waiting], root.waiting)
                                                            : I18n.t("header.offline"))
                                        : I18n.say("sync.syncing", [root.waiting], root.waiting)
    readonly property string stateIcon: root.offline ? (root.waiting > 0 ? "cloud-off" : "wifi-off") : "cloud-upload"
    readonly property color stateColor: root.offline ? Theme.dangerText : Theme.accentText
    readonly property string failedText: I18n.say("sync.failed", [root.refused], root.refused)

    visible: root.offline || root.waiting > 0 || root.refused > 0
    spacing: 6

    Rectangle {
        id: stateBox

        objectName: "syncStateBox"
        Layout.fillWidth: true
        Layout.preferredHeight: inner.height + 20
        visible: root.offline || root.waiting > 0
        radius: Theme.radiusButton
        color: root.offline ? Theme.dangerBg : Theme.accentSoft

        HoverHandler {
            id: stateHover
        }

        ToolTip.visible: root.compact && stateHover.hovered
        ToolTip.text: root.stateText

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
                    // Wrapped, never cut: the count of waiting changes is the point of the line.
                    wrapMode: Text.Wrap
                }
            }

            Label {
                objectName: "syncHint"
                width: inner.width
                visible: root.offline && !root.compact
                text: I18n.t("sync.offlineHint")
                color: Theme.textSecondary
                font.pixelSize: Theme.fontXs
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "syncTrack"
                width: inner.width
                height: 4
                visible: !root.offline && root.waiting > 0
                radius: 2
                color: Theme.cardBg

                // Grows from the start edge: from the right in Arabic.
                Rectangle {
                    objectName: "syncFill"
                    anchors.left: parent.left
                    height: parent.height
                    width: parent.width * root.sent / Math.max(1, root.sent + root.waiting)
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
        Layout.preferredHeight: 34
        visible: root.refused > 0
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

            Label {
                objectName: "syncProblemsText"
                Layout.fillWidth: true
                visible: !root.compact
                text: root.failedText
                color: Theme.dangerText
                font.pixelSize: Theme.fontSm
                font.weight: Font.DemiBold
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
