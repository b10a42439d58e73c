import QtQuick
import Zanvo

// A kitchen text that wraps only between words: a word wider than its line sets the whole text
// smaller, at the size where it fits (never under 14 px), rather than being broken inside. The
// size is WordWidth's, which measures the text the same way before the item is made.
Text {
    id: words

    property real size: 16
    property int weight: Font.Normal

    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.weight: words.weight
    // From the size and weight it is given, never from the font it sets.
    font.pixelSize: WordWidth.setSize(words.text, Theme.fontFamily, words.size, words.weight, words.width)
}
