import QtQuick
import QtQuick.Layouts
import Zanvo

// Adds an ingredient, edits one, and starts its deletion. The unit is fixed once the ingredient
// exists; prices are typed per kg, per L or per piece and stored per base unit.
AppDialog {
    id: root

    property var page: null
    property var confirmDialog: null
    property string editId: ""
    property string unit: "g"
    property bool busy: false
    readonly property SaveKey saveKey: SaveKey {}

    readonly property bool editing: root.editId !== ""
    readonly property bool canEdit: !!root.page && root.page.canEdit
    readonly property bool canSave: nameField.text.trim() !== "" && root.canEdit && !root.busy

    objectName: "ingDialog"

    // The caption of the cover-days field, measured as the field draws it.
    readonly property real coverWidth: Math.max(150, Math.ceil(coverCaption.advanceWidth) + 2)

    TextMetrics {
        id: coverCaption

        font: nameField.children[0].font
        text: I18n.t("stock.coverDays")
    }

    function openNew() {
        root.editId = ""
        root.unit = "g"
        root.title = I18n.t("stock.add")
        nameField.text = ""
        startQty.setValue(0)
        minQty.setValue(0)
        coverField.text = "7"
        costField.text = ""
        root.saveKey.reset()
        root.open()
        nameField.focusInput()
    }

    function openEdit(i) {
        root.editId = String(i.id)
        root.unit = String(i.unit)
        root.title = I18n.t("stock.edit")
        nameField.text = String(i.name === undefined || i.name === null ? "" : i.name)
        startQty.setValue(0)
        minQty.setValue(i.minQuantity)
        coverField.text = i.coverDays === undefined || i.coverDays === null ? "7" : String(i.coverDays)
        const cost = Number(i.cost)
        costField.text = cost > 0 ? String(Math.round(cost * Stock.priceFactor(i.unit) * 100) / 100) : ""
        // No field takes the focus, also when the name had it at the last opening.
        nameField.input.focus = false
        root.saveKey.reset()
        root.open()
    }

    function save() {
        if (!root.canSave)
            return
        const cover = parseInt(coverField.text, 10)
        const body = {
            "name": nameField.text.trim(),
            "minQuantity": minQty.value,
            "coverDays": isNaN(cover) || cover === 0 ? 7 : cover
        }
        const price = root.page.parsePrice(costField.text)
        if (price !== null && price >= 0)
            body.cost = price / Stock.priceFactor(root.unit)
        root.busy = true
        if (root.editing) {
            Stock.updateIngredient(root.editId, body, root.page.saved(root), root.saveKey)
        } else {
            body.unit = root.unit
            body.quantity = startQty.value
            Stock.addIngredient(body, root.page.saved(root), root.saveKey)
        }
    }

    // Closes the editor and asks before the ingredient and its history go.
    function remove() {
        const id = root.editId
        const name = nameField.text
        root.close()
        root.confirmDialog.ask(I18n.t("common.delete"), I18n.say("stock.deleteConfirm", [name]),
                               I18n.t("common.delete"), true, () => {
            Stock.removeIngredient(id, res => {
                if (!res.ok)
                    Notify.error(I18n.error(res.error))
            })
        })
    }

    Field {
        id: nameField

        objectName: "ingName"
        Layout.fillWidth: true
        label: I18n.t("stock.name")
        input.maximumLength: 60
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Label {
            Layout.fillWidth: true
            text: I18n.t("stock.unit")
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            font.weight: Font.DemiBold
        }

        Segmented {
            objectName: "ingUnit"
            Layout.fillWidth: true
            stretch: true
            enabled: !root.editing
            opacity: root.editing ? 0.6 : 1
            value: root.unit
            options: [
                { value: "g", text: I18n.t("stock.unitWeight") + " (g, kg)" },
                { value: "ml", text: I18n.t("stock.unitVolume") + " (ml, L)" },
                { value: "pcs", text: I18n.t("stock.unitPieces") }
            ]
            onPicked: value => root.unit = value
        }

        Label {
            objectName: "ingUnitLocked"
            Layout.fillWidth: true
            visible: root.editing
            text: I18n.t("stock.unitLocked")
            color: Theme.mutedText
            font.pixelSize: Theme.fontXs
            wrapMode: Text.Wrap
        }
    }

    QtyField {
        id: startQty

        objectName: "ingStartQty"
        Layout.fillWidth: true
        visible: !root.editing
        unit: root.unit
        label: I18n.t("stock.startQty")
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        QtyField {
            id: minQty

            objectName: "ingMinQty"
            Layout.fillWidth: true
            unit: root.unit
            label: I18n.t("stock.minQty")
        }

        Field {
            id: coverField

            objectName: "ingCover"
            // 150 px, or as wide as its caption where the language's caption is longer.
            Layout.preferredWidth: root.coverWidth
            Layout.minimumWidth: root.coverWidth
            Layout.alignment: Qt.AlignBottom
            label: I18n.t("stock.coverDays")
            latinDigits: true
            input.inputMethodHints: Qt.ImhDigitsOnly
            // Up to 60 days.
            input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]?|[0-5٠-٥][0-9٠-٩]|[6٦][0٠]/ }
        }
    }

    Field {
        id: costField

        objectName: "ingCost"
        Layout.fillWidth: true
        label: I18n.t("stock.purchasePrice").replace("%1", root.page ? root.page.priceUnit(root.unit) : "")
        placeholder: I18n.t("stock.purchasePriceHint")
        latinDigits: true
        input.inputMethodHints: Qt.ImhFormattedNumbersOnly
        input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]{0,7}([.,][0-9٠-٩]{0,2})?/ }
    }

    actions: [
        AppButton {
            objectName: "ingDelete"
            Layout.rightMargin: 4
            visible: root.editing
            enabled: root.canEdit && !root.busy
            variant: "dangerGhost"
            iconName: "trash-2"
            text: I18n.t("common.delete")
            onClicked: root.remove()
        },
        AppButton {
            objectName: "ingCancel"
            text: I18n.t("common.cancel")
            onClicked: root.close()
        },
        AppButton {
            objectName: "ingSave"
            variant: "primary"
            enabled: root.canSave
            text: I18n.t("common.save")
            onClicked: root.save()
        }
    ]
}
