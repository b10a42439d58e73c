import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The text-entry control: a caption over a box with an optional leading icon, the input and, for
// passwords, a show/hide button that never takes the focus. A soft ring shows while the input
// has focus.
ColumnLayout {
    id: root

    property string label: ""
    property alias text: input.text
    property alias placeholder: input.placeholderText
    readonly property alias input: input
    property string iconName: ""
    property bool password: false
    property bool revealable: root.password
    property bool revealed: false
    property bool large: false
    // A number field: Arabic-Indic digits (U+0660 to U+0669, what an Arabic keyboard types) become
    // the ASCII digits of the same value as they are typed, so the field always reads one digit
    // set. Its validator must let both sets in.
    property bool latinDigits: false

    // The width the box needs to show its whole placeholder: a caller whose field may grow where
    // the language's placeholder is longer reads it.
    readonly property real placeholderWidth: Math.ceil(placeholderMetrics.advanceWidth) + 22
                                             + (root.iconName !== "" ? 16 + 8 : 0) + (root.revealable ? 38 : 0) + 12

    signal accepted()

    function focusInput() {
        input.forceActiveFocus()
    }

    function readLatinDigits() {
        const latin = input.text.replace(/[\u0660-\u0669]/g, d => String(d.charCodeAt(0) - 0x0660))
        if (latin === input.text)
            return
        const at = input.cursorPosition
        input.text = latin
        input.cursorPosition = at
    }

    spacing: 6

    TextMetrics {
        id: placeholderMetrics

        font: input.font
        text: input.placeholderText
    }

    Label {
        Layout.fillWidth: true
        visible: root.label !== ""
        text: root.label
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSm
        font.weight: Font.DemiBold
    }

    Item {
        id: box

        Layout.fillWidth: true
        implicitWidth: 200
        implicitHeight: root.large ? 44 : 38

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            visible: input.activeFocus
            radius: Theme.radiusInput + 3
            color: "transparent"
            border.width: 3
            border.color: Theme.accentSoft
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusInput
            color: Theme.inputBg
            border.width: 1
            border.color: input.activeFocus ? Theme.accent : hover.hovered ? Theme.borderStrong : Theme.border
        }

        HoverHandler {
            id: hover

            cursorShape: Qt.IBeamCursor
        }

        // A press anywhere in the box, beside the input too (icon, insets), puts the cursor in it.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onPressed: root.focusInput()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 11
            anchors.rightMargin: root.revealable ? 3 : 11
            spacing: 8

            Icon {
                visible: root.iconName !== ""
                name: root.iconName
                size: 16
                color: Theme.mutedText
            }

            TextField {
                id: input

                Layout.fillWidth: true
                Layout.fillHeight: true
                background: null
                padding: 0
                // At the reading start, to the right in Arabic, whatever the text typed or the
                // keyboard's direction: the caret, the text and the placeholder share one side. Set
                // by the language rather than mirrored: an input whose mirroring changes keeps its
                // caret on the old side until it lays itself out again (a language switch on the
                // sign-in screen).
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                horizontalAlignment: I18n.rtl ? TextInput.AlignRight : TextInput.AlignLeft
                color: Theme.text
                placeholderTextColor: Theme.mutedText
                selectionColor: Theme.accent
                selectedTextColor: "white"
                font.family: Theme.fontFamily
                font.pixelSize: root.large ? Theme.fontMd : Theme.fontBase
                selectByMouse: true
                echoMode: root.password && !root.revealed ? TextInput.Password : TextInput.Normal
                onAccepted: root.accepted()
                onTextChanged: {
                    if (root.latinDigits)
                        root.readLatinDigits()
                }
            }

            IconButton {
                visible: root.revealable
                size: "sm"
                focusPolicy: Qt.NoFocus
                iconName: root.revealed ? "eye-off" : "eye"
                tip: I18n.t(root.revealed ? "login.hide" : "login.show")
                onClicked: root.revealed = !root.revealed
            }
        }
    }
}
