import QtQuick
import Zanvo

// The heading of a block inside a page.
Label {
    id: root

    color: Theme.text
    font.pixelSize: Theme.fontMd
    font.weight: Font.DemiBold
    elide: Text.ElideRight
}
