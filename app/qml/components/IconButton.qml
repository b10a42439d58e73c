import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The square, icon-only button with an optional tooltip.
AppButton {
    id: root

    property string tip: ""

    variant: "ghost"
    size: "md"

    ToolTip.visible: root.hovered && root.tip !== ""
    ToolTip.text: root.tip
    ToolTip.delay: 400
}
