pragma ComponentBehavior: Bound
import QtQuick
import Zanvo

// One series of values as vertical bars on a common scale: the top of the scale as a label, two
// light grid lines, the bars on a baseline, a thinned row of labels under them and a tooltip for
// the bar under the mouse. Points with `hl` stand out; the others are then drawn lighter.
// Time runs left to right in every language, so the chart never mirrors, not even in Arabic.
Item {
    id: root

    // One map per bar, left to right: label, value, tip, hl (optional).
    property var points: []
    // Formats the top of the scale.
    property var formatValue: function (v) { return I18n.number(v) }
    // Index of the bar under the mouse, -1 for none. Only the chart sets it.
    property int hovered: -1

    readonly property int count: root.points ? root.points.length : 0
    readonly property real maxValue: {
        let top = 1
        for (let i = 0; i < root.count; ++i) {
            const v = root.valueAt(i)
            if (v > top)
                top = v
        }
        return top
    }
    readonly property bool anyHl: {
        for (let i = 0; i < root.count; ++i) {
            if (root.points[i] && root.points[i].hl === true)
                return true
        }
        return false
    }
    readonly property real slot: root.count > 0 ? plot.width / root.count : 0
    readonly property real barWidth: Math.max(1, Math.min(40, root.slot - 2))
    readonly property int labelEvery: {
        const fit = Math.max(1, Math.floor(root.width / 44))
        return Math.max(1, Math.ceil(root.count / fit))
    }

    // Left edge of bar i within the plot: each bar is centred in its slot.
    function barX(i) {
        return i * root.slot + (root.slot - root.barWidth) / 2
    }

    // The value of point i as a number; a missing or unreadable one counts as 0.
    function valueAt(i) {
        const p = root.points[i]
        const v = p ? Number(p.value) : 0
        return isFinite(v) ? v : 0
    }

    // Height of a value on the scale; nothing for zero or below, at least 2 px for anything above.
    function barHeight(v) {
        if (!(v > 0))
            return 0
        return Math.max(2, plot.height * v / root.maxValue)
    }

    implicitHeight: 220
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Text {
        id: maxLabel

        objectName: "maxLabel"
        x: 0
        y: 0
        text: root.formatValue(root.maxValue)
        textFormat: Text.PlainText
        color: Theme.mutedText
        font.family: Theme.fontFamily
        font.pixelSize: 11
    }

    Item {
        id: plot

        objectName: "plot"
        x: 0
        y: maxLabel.height + 4
        width: root.width
        height: Math.max(0, xLabels.y - 6 - y)

        Rectangle {
            objectName: "gridTop"
            width: parent.width
            height: 1
            color: Theme.gridLine
        }

        Rectangle {
            objectName: "gridMiddle"
            y: Math.floor(parent.height / 2)
            width: parent.width
            height: 1
            color: Theme.gridLine
        }

        Repeater {
            id: bars

            objectName: "bars"
            model: root.count

            Item {
                id: column

                required property int index
                readonly property real value: root.valueAt(column.index)
                readonly property color barColor: root.hovered === column.index ? Theme.accentHover
                    : (!root.anyHl || root.points[column.index].hl === true) ? Theme.accent
                    : Theme.accentFaded
                // The bar itself, for tests and the reports page's checks.
                readonly property alias bar: bar

                x: root.barX(column.index)
                width: root.barWidth
                height: plot.height

                // The bar stands flat on the baseline with only its top corners rounded: its lower
                // corners are cut off rather than covered, so a translucent colour stays even.
                // Bars of 4 px or less are square.
                Item {
                    id: bar

                    readonly property color color: column.barColor

                    objectName: "bar"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: root.barHeight(column.value)
                    clip: true

                    Rectangle {
                        width: parent.width
                        height: parent.height + 4
                        radius: parent.height > 4 ? Math.min(4, width / 2) : 0
                        color: column.barColor
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                    onEntered: root.hovered = column.index
                    onExited: {
                        if (root.hovered === column.index)
                            root.hovered = -1
                    }
                }
            }
        }

        Rectangle {
            objectName: "baseline"
            y: parent.height - 1
            width: parent.width
            height: 1
            color: Theme.border
        }
    }

    Item {
        id: xLabels

        objectName: "xLabels"
        x: 0
        y: root.height - height
        width: root.width
        height: 16

        Repeater {
            objectName: "labels"
            model: root.count

            Text {
                id: xLabel

                required property int index

                visible: xLabel.index % root.labelEvery === 0
                x: Math.max(0, Math.min(xLabels.width - xLabel.width,
                                        root.barX(xLabel.index) + root.barWidth / 2 - xLabel.width / 2))
                y: 0
                text: String(root.points[xLabel.index] ? root.points[xLabel.index].label ?? "" : "")
                textFormat: Text.PlainText
                color: Theme.mutedText
                font.family: Theme.fontFamily
                font.pixelSize: 11
            }
        }
    }

    Rectangle {
        id: tooltip

        readonly property bool shown: root.hovered >= 0 && root.hovered < root.count
        readonly property real value: tooltip.shown ? Math.max(0, root.valueAt(root.hovered)) : 0

        objectName: "tooltip"
        z: 10
        visible: tooltip.shown
        width: tipText.implicitWidth + 20
        height: tipText.implicitHeight + 12
        radius: 8
        color: Theme.text
        x: tooltip.shown ? Math.max(0, Math.min(root.width - tooltip.width,
                                                root.barX(root.hovered) + root.barWidth / 2 - tooltip.width / 2))
                         : 0
        y: Math.max(0, plot.y + plot.height * (1 - tooltip.value / root.maxValue) - tooltip.height - 8)

        Text {
            id: tipText

            objectName: "tipText"
            anchors.centerIn: parent
            text: tooltip.shown && root.points[root.hovered] ? String(root.points[root.hovered].tip ?? "") : ""
            textFormat: Text.PlainText
            color: Theme.cardBg
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
