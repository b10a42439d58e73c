import QtQuick
import QtQuick.Controls.Basic
import Zanvo

// The checklist with which the owner chooses what one staff account may do: preset chips to start
// from, one card of rows per permission group, and what always stays with the owner. It holds only
// the ticked list; its host reads `selected` when it saves. Every change assigns a new list (a
// normalized one, or a copy of a preset), so whatever is bound to `selected` follows.
//
// Plain positioners, not layouts: the wrapped help texts take their width from a binding.
Column {
    id: root

    property var selected: []
    readonly property string preset: Access.presetOf(root.selected)

    function has(key) {
        return Array.isArray(root.selected) && root.selected.indexOf(key) >= 0
    }

    function met(key) {
        const needs = Access.requires[key]
        return !needs || needs.some(other => root.has(other))
    }

    function toggle(key) {
        const list = Array.isArray(root.selected) ? root.selected : []
        const next = root.has(key) ? list.filter(k => k !== key) : list.concat([key])
        root.selected = Access.normalize(next)
    }

    // Replaces the selection by a copy of the preset; the shared preset lists are never handed out.
    function pick(name) {
        if (root.preset !== name)
            root.selected = Access.presets[name].slice()
    }

    // "Needs: A or B" for a key whose requirement is not ticked.
    function needsLine(key) {
        const names = (Access.requires[key] || []).map(other => I18n.t("perm." + other))
        return I18n.t("perm.needs").arg(names.join(" " + I18n.t("perm.or") + " "))
    }

    spacing: 16

    Flow {
        objectName: "presetChips"
        width: root.width
        spacing: 8

        Label {
            height: 32
            verticalAlignment: Text.AlignVCenter
            text: I18n.t("perm.startFrom")
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
        }

        Repeater {
            model: [{ name: "cashier", icon: "shopping-cart" }, { name: "kitchen", icon: "chef-hat" }]

            Chip {
                required property var modelData

                objectName: "preset-" + modelData.name
                outlined: true
                iconName: modelData.icon
                text: I18n.role(modelData.name)
                active: root.preset === modelData.name
                onClicked: root.pick(modelData.name)
            }
        }

        Chip {
            objectName: "presetCustom"
            visible: root.preset === "" && Array.isArray(root.selected) && root.selected.length > 0
            outlined: true
            active: true
            enabled: false
            focusPolicy: Qt.NoFocus
            text: I18n.t("perm.custom")
        }
    }

    Repeater {
        model: Access.groups

        Column {
            id: group

            required property var modelData

            width: root.width
            spacing: 8

            Label {
                width: group.width
                text: I18n.t("perm.group." + group.modelData.name)
                color: Theme.mutedText
                font.pixelSize: Theme.fontXs
                font.weight: Font.Bold
                elide: Text.ElideRight
            }

            Card {
                width: group.width
                height: rows.height

                Column {
                    id: rows

                    width: parent.width

                    Repeater {
                        model: group.modelData.keys

                        PermissionRow {
                            required property string modelData
                            required property int index

                            width: rows.width
                            key: modelData
                            first: index === 0
                        }
                    }
                }
            }
        }
    }

    Row {
        width: root.width
        spacing: 8

        Icon {
            y: 2
            name: "lock"
            size: 14
            color: Theme.mutedText
        }

        Label {
            width: root.width - 14 - 8
            text: I18n.t("perm.ownerOnly")
            color: Theme.mutedText
            font.pixelSize: Theme.fontSm
            wrapMode: Text.Wrap
        }
    }

    // One permission: a button that shows a check box. It never ticks itself: a click asks the
    // checklist to toggle its key, and `ticked` follows the list.
    component PermissionRow: AbstractButton {
        id: row

        property string key: ""
        property bool first: false
        readonly property bool ticked: root.has(row.key)
        readonly property bool available: root.met(row.key)
        readonly property string title: I18n.t("perm." + row.key)

        objectName: "perm-" + row.key
        enabled: row.available
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        checkable: false
        checked: row.ticked
        padding: 0
        implicitHeight: texts.height + 24
        text: row.title

        Accessible.role: Accessible.CheckBox
        Accessible.name: row.title
        Accessible.checkable: true
        Accessible.checked: row.ticked

        onClicked: root.toggle(row.key)

        background: Rectangle {
            radius: Theme.radiusCard
            color: row.hovered ? Theme.hoverBg : "transparent"

            Rectangle {
                visible: !row.first
                width: parent.width
                height: 1
                color: Theme.border
            }
        }

        contentItem: Item {
            Rectangle {
                id: box

                anchors.left: parent.left
                anchors.leftMargin: 16
                y: 13
                width: 18
                height: 18
                radius: 4
                opacity: row.available ? 1 : 0.45
                color: row.ticked ? Theme.accent : Theme.cardBg
                border.width: row.ticked ? 0 : 1.5
                border.color: row.visualFocus ? Theme.accent : Theme.borderStrong

                Icon {
                    anchors.centerIn: parent
                    visible: row.ticked
                    name: "check"
                    size: 13
                    color: "white"
                }
            }

            Column {
                id: texts

                anchors.left: box.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 16
                y: 12
                spacing: 2
                opacity: row.available ? 1 : 0.6

                Label {
                    width: texts.width
                    text: row.title
                    color: Theme.text
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                Label {
                    width: texts.width
                    text: I18n.t("perm." + row.key + ".desc")
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSm
                    wrapMode: Text.Wrap
                }

                Label {
                    objectName: "needsLine"
                    width: texts.width
                    visible: !row.available
                    text: root.needsLine(row.key)
                    color: Theme.warnText
                    font.pixelSize: Theme.fontXs
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
