import QtQuick
import Zanvo

// The caption over a group of sidebar entries.
Label {
    topPadding: 14
    bottomPadding: 2
    leftPadding: 10
    color: Theme.mutedText
    font.pixelSize: Theme.fontXs
    font.weight: Font.DemiBold
    elide: Text.ElideRight
}
