import QtQuick
import Zanvo

// A kitchen text that wraps only between words: a word wider than its line sets the whole text
// smaller, at the size where it fits (never under 14 px), rather than being broken inside.
Text {
    id: words

    property real size: 16
    property int weight: Font.Normal
    // From the size and weight it is given, never from the font it sets.
    readonly property real widest: WordWidth.widest(words.text, Theme.fontFamily, words.size, words.weight)

    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.weight: words.weight
    font.pixelSize: words.width > 0 && words.widest > words.width
                    ? Math.max(Math.min(14, words.size), Math.floor(words.size * words.width / (words.widest + 1)))
                    : words.size
}
