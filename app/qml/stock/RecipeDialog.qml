pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zanvo

// The recipe of one dish, pack, sauce or extra: the ingredients and quantities of one portion.
// Every opening rebuilds the lines from the stock's recipes; Save sends them all as they stand,
// and no lines at all remove the recipe.
AppDialog {
    id: root

    // The stock page: `items`, `byId`, `ingredientModel`, `recipeMap`, `canEdit` and `saved`.
    required property var page

    property string key: ""
    property bool busy: false
    readonly property SaveKey saveKey: SaveKey {}
    readonly property ListModel lines: ListModel {}

    function openFor(key, name) {
        root.key = key
        root.title = I18n.say("stock.recipeTitle", [name])
        root.lines.clear()
        const stored = root.page.recipeMap[key]
        for (const line of Array.isArray(stored) ? stored : [])
            root.lines.append({ ingredientId: String(line.ingredientId), quantity: Number(line.quantity) || 0 })
        if (root.lines.count === 0)
            root.addLine()
        root.saveKey.reset()
        root.open()
    }

    function addLine() {
        const first = root.page.items[0]
        if (first)
            root.lines.append({ ingredientId: String(first.id), quantity: 0 })
    }

    function save() {
        const list = []
        for (let i = 0; i < root.lines.count; ++i) {
            const line = root.lines.get(i)
            list.push({ ingredientId: line.ingredientId, quantity: line.quantity })
        }
        root.busy = true
        Stock.setRecipe(root.key, list, root.page.saved(root), root.saveKey)
    }

    objectName: "recipeDialog"
    maxWidth: 560
    message: I18n.t("stock.recipeHint")

    Repeater {
        model: root.lines

        delegate: RowLayout {
            id: line

            required property int index
            required property string ingredientId
            required property real quantity
            property bool loaded: false
            readonly property var ingredient: root.page.byId[line.ingredientId]

            Layout.fillWidth: true
            spacing: 8

            AppCombo {
                objectName: "recipeIngredient"
                Layout.preferredWidth: 190
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 1
                model: root.page.ingredientModel
                currentIndex: Math.max(0, root.page.ingredientModel.findIndex(e => e.value === line.ingredientId))
                onActivated: at => root.lines.setProperty(line.index, "ingredientId",
                                                          String(root.page.ingredientModel[at].value))
            }

            QtyField {
                id: amount

                objectName: "recipeQty"
                Layout.fillWidth: true
                unit: line.ingredient ? line.ingredient.unit : "g"
                onValueChanged: {
                    if (line.loaded)
                        root.lines.setProperty(line.index, "quantity", amount.value)
                }
                Component.onCompleted: {
                    amount.setValue(line.quantity)
                    root.lines.setProperty(line.index, "quantity", amount.value)
                    line.loaded = true
                }
            }

            IconButton {
                objectName: "recipeRemove"
                Layout.alignment: Qt.AlignBottom
                iconName: "x"
                tip: I18n.t("common.delete")
                onClicked: root.lines.remove(line.index)
            }
        }
    }

    AppButton {
        objectName: "recipeAddLine"
        visible: root.page.items.length > 0
        variant: "ghost"
        iconName: "plus"
        text: I18n.t("stock.addLine")
        onClicked: root.addLine()
    }

    actions: [
        AppButton {
            text: I18n.t("common.cancel")
            onClicked: root.close()
        },
        AppButton {
            objectName: "recipeSave"
            variant: "primary"
            text: I18n.t("common.save")
            enabled: root.page.canEdit && !root.busy
            onClicked: root.save()
        }
    ]
}
