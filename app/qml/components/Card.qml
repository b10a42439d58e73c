import QtQuick
import Zanvo

// The standard bordered surface; callers give it its size and content.
Rectangle {
    id: root

    radius: Theme.radiusCard
    color: Theme.cardBg
    border.width: 1
    border.color: Theme.border
}
