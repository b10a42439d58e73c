import QtQuick
import QtQuick.Layouts
import Zanvo

// Records a restock, a waste or a count of one ingredient, as the ingredient was when the dialog
// opened. The quantity is never below zero: a count records what is there, the server the gap.
AppDialog {
    id: root

    property var page: null
    property string mode: "restock"
    property var ing: ({})
    property bool busy: false
    readonly property SaveKey saveKey: SaveKey {}

    readonly property bool canSave: !moveQty.empty && (root.mode === "count" || moveQty.value > 0)
                                    && !!root.page && root.page.canEdit && !root.busy

    objectName: "moveDialog"

    function openFor(mode, ing) {
        root.mode = mode
        root.ing = ing
        const name = String(ing.name === undefined || ing.name === null ? "" : ing.name)
        root.title = I18n.say("stock." + mode + "Title", [name])
        root.message = mode === "count" ? I18n.say("stock.countHint", [I18n.amount(ing.quantity, ing.unit)]) : ""
        moveQty.setValue(mode === "count" ? Math.max(0, Number(ing.quantity) || 0) : 0)
        moveNote.text = ""
        movePrice.text = ""
        root.saveKey.reset()
        root.open()
        moveQty.focusInput()
    }

    function save() {
        if (!root.canSave)
            return
        root.busy = true
        Stock.move(root.ing.id, root.mode, moveQty.value, moveNote.text.trim(), root.page.saved(root),
                   root.mode === "restock" ? root.page.parsePrice(movePrice.text) : undefined, root.saveKey)
    }

    QtyField {
        id: moveQty

        objectName: "moveQty"
        Layout.fillWidth: true
        unit: root.ing && root.ing.unit ? String(root.ing.unit) : "g"
        label: I18n.t(root.mode === "count" ? "stock.counted" : "stock.amount")
        onAccepted: root.save()
    }

    Field {
        id: movePrice

        objectName: "movePrice"
        Layout.fillWidth: true
        visible: root.mode === "restock"
        label: I18n.t("stock.pricePaid")
        latinDigits: true
        input.inputMethodHints: Qt.ImhFormattedNumbersOnly
        input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]{0,8}([.,][0-9٠-٩]{0,2})?/ }
    }

    Field {
        id: moveNote

        objectName: "moveNote"
        Layout.fillWidth: true
        label: I18n.t("stock.note")
        input.maximumLength: 120
    }

    actions: [
        AppButton {
            objectName: "moveCancel"
            text: I18n.t("common.cancel")
            onClicked: root.close()
        },
        AppButton {
            objectName: "saveMove"
            variant: root.mode === "waste" ? "danger" : "primary"
            enabled: root.canSave
            text: I18n.t("common.save")
            onClicked: root.save()
        }
    ]
}
