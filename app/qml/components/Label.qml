import QtQuick
import QtQuick.Controls.Basic as Basic

// The label of the whole interface. The explicit left alignment mirrors to the right in the
// Arabic layout, so a Latin name lines up with the Arabic texts around it. Plain text only:
// labels show names and notes that come from outside, and rich text would render their markup
// and fetch the address of any <img> in it. A caller that needs styled text sets the format.
Basic.Label {
    id: root

    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
}
