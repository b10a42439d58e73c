pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// The options of one dish before it goes on the ticket: size, sauces up to the dish's limit,
// extras, a note and the quantity. The add button shows the whole line's price; only it emits
// `added`.
AppDialog {
    id: root

    property var item: null
    property string size: ""
    property var sauces: []
    property var extras: []
    property int quantity: 1

    readonly property var sizes: root.item && root.item.sizes ? root.item.sizes : []
    readonly property var sauceNames: root.item && root.item.sauces ? root.item.sauces : []
    readonly property var extraRows: root.item && root.item.extras ? root.item.extras : []
    readonly property int basePrice: {
        if (!root.item)
            return 0
        for (let i = 0; i < root.sizes.length; ++i) {
            if (root.sizes[i].name === root.size)
                return Number(root.sizes[i].price) || 0
        }
        return Number(root.item.price) || 0
    }
    readonly property int maxSauces: root.item ? (Number(root.item.maxSauces) || 0) : 0
    readonly property int extrasTotal: {
        let sum = 0
        for (let i = 0; i < root.extraRows.length; ++i) {
            if (root.extras.indexOf(root.extraRows[i].name) >= 0)
                sum += Number(root.extraRows[i].price) || 0
        }
        return sum
    }
    readonly property string addText: I18n.line([I18n.t("pos.addToOrder"),
                                                 I18n.money((root.basePrice + root.extrasTotal) * root.quantity)], "  ·  ")

    signal added(var item, int quantity, string size, var sauces, var extras, string notes)

    function openFor(menuItem) {
        root.item = menuItem
        const sizes = menuItem && menuItem.sizes ? menuItem.sizes : []
        root.size = sizes.length > 0 ? String(sizes[0].name) : ""
        root.sauces = []
        root.extras = []
        root.quantity = 1
        noteField.text = ""
        root.title = menuItem ? String(menuItem.name || "") : ""
        root.message = I18n.money(menuItem ? Number(menuItem.price) || 0 : 0)
        root.open()
    }

    function toggle(list, name, limit) {
        const at = list.indexOf(name)
        if (at >= 0)
            return list.filter((entry, i) => i !== at)
        if (limit > 0 && list.length >= limit)
            return list
        return list.concat([name])
    }

    function confirm() {
        root.added(root.item, root.quantity, root.size, root.sauces.slice(), root.extras.slice(),
                   noteField.text.trim())
        root.close()
    }

    objectName: "itemOptionsDialog"

    RowLayout {
        Layout.fillWidth: true
        visible: root.sizes.length > 0

        Label {
            Layout.fillWidth: true
            text: I18n.t("pos.size")
            color: Theme.text
            font.pixelSize: Theme.fontBase
            font.weight: Font.DemiBold
        }
    }

    Flow {
        Layout.fillWidth: true
        visible: root.sizes.length > 0
        spacing: 6

        Repeater {
            model: root.sizes

            Chip {
                required property var modelData

                objectName: "sizeChip"
                outlined: true
                active: root.size === String(modelData.name)
                text: I18n.line([modelData.name, I18n.money(Number(modelData.price) || 0)], "  ")
                onClicked: root.size = String(modelData.name)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: root.sauceNames.length > 0

        Label {
            Layout.fillWidth: true
            text: I18n.t("pos.sauces")
            color: Theme.text
            font.pixelSize: Theme.fontBase
            font.weight: Font.DemiBold
        }

        Label {
            objectName: "sauceHint"
            visible: root.maxSauces > 0
            text: root.sauces.length + " / " + root.maxSauces
            color: Theme.mutedText
            font.pixelSize: Theme.fontXs
        }
    }

    Flow {
        Layout.fillWidth: true
        visible: root.sauceNames.length > 0
        spacing: 6

        Repeater {
            model: root.sauceNames

            Chip {
                required property var modelData
                readonly property bool chosen: root.sauces.indexOf(String(modelData)) >= 0

                objectName: "sauceChip"
                outlined: true
                active: chosen
                enabled: chosen || root.maxSauces === 0 || root.sauces.length < root.maxSauces
                opacity: enabled ? 1 : 0.45
                text: String(modelData)
                onClicked: root.sauces = root.toggle(root.sauces, String(modelData), root.maxSauces)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: root.extraRows.length > 0

        Label {
            Layout.fillWidth: true
            text: I18n.t("pos.extras")
            color: Theme.text
            font.pixelSize: Theme.fontBase
            font.weight: Font.DemiBold
        }
    }

    Flow {
        Layout.fillWidth: true
        visible: root.extraRows.length > 0
        spacing: 6

        Repeater {
            model: root.extraRows

            Chip {
                required property var modelData
                readonly property int price: Number(modelData.price) || 0

                objectName: "extraChip"
                outlined: true
                active: root.extras.indexOf(String(modelData.name)) >= 0
                text: price !== 0 ? I18n.line([modelData.name, I18n.moneyPart(price, true)], "  ") : String(modelData.name)
                onClicked: root.extras = root.toggle(root.extras, String(modelData.name), 0)
            }
        }
    }

    Field {
        id: noteField

        objectName: "optionsNoteField"
        Layout.fillWidth: true
        label: I18n.t("pos.notes")
        placeholder: I18n.t("common.optional")
        iconName: "pencil"
        input.maximumLength: 200
    }

    actions: [
        Rectangle {
            implicitHeight: 36
            implicitWidth: stepper.implicitWidth + 6
            radius: Theme.radiusButton
            color: Theme.subtleBg

            RowLayout {
                id: stepper

                anchors.centerIn: parent
                spacing: 0

                IconButton {
                    objectName: "optionsMinus"
                    size: "sm"
                    variant: "ghost"
                    iconName: "minus"
                    onClicked: root.quantity = Math.max(1, root.quantity - 1)
                }

                Text {
                    Layout.minimumWidth: 28
                    horizontalAlignment: Text.AlignHCenter
                    text: root.quantity
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontMd
                    font.weight: Font.Bold
                }

                IconButton {
                    objectName: "optionsPlus"
                    size: "sm"
                    variant: "ghost"
                    iconName: "plus"
                    onClicked: root.quantity = Math.min(50, root.quantity + 1)
                }
            }
        },
        AppButton {
            objectName: "optionsAdd"
            variant: "primary"
            iconName: "plus"
            text: root.addText
            onClicked: root.confirm()
        }
    ]
}
