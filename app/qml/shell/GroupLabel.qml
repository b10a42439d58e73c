import QtQuick
import Zanvo

// The caption over a group of sidebar entries.
Label {
    // Read by the sidebar's list: a caption is not shown as the last row, apart from its entries.
    readonly property bool caption: true
    // In a low window: closer to the entry above it.
    property bool low: false
    // The room over the caption, usual and low: the sidebar counts its room with them.
    readonly property int usualTop: 14
    readonly property int lowTop: 6

    topPadding: low ? lowTop : usualTop
    bottomPadding: 2
    leftPadding: 10
    color: Theme.mutedText
    font.pixelSize: Theme.fontXs
    font.weight: Font.DemiBold
    elide: Text.ElideRight
}
