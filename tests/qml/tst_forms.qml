import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// One rule for the fields of every form: text and numbers start at the reading start (the right in
// Arabic), the caret stands where the placeholder begins, and rows of controls mirror with the
// language. Amounts in a form read as the list beside it shows them.
Item {
    id: host

    width: 1200
    height: 900
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    QtObject {
        id: stockPage

        property bool canManage: true
        property bool canEdit: true
        property var items: Stock.items
        property var recipeMap: Stock.recipeMap
        property var byId: {
            const map = {}
            for (const item of Stock.items)
                map[item.id] = item
            return map
        }
        property var ingredientModel: Stock.items.map(i => ({ value: i.id, text: i.name }))

        function priceUnit(unit) { return unit === "g" ? "kg" : unit === "ml" ? "L" : I18n.t("stock.pcs") }
        function saved() { return () => {} }
        function parsePrice(text) { return null }
    }

    Component {
        id: dishComponent

        DishEditor {
            width: 900
        }
    }

    Component {
        id: ingredientComponent

        StockIngredientDialog {
            page: stockPage
        }
    }

    Component {
        id: receiveComponent

        ReceiveDialog {
            page: stockPage
        }
    }

    Component {
        id: recipeComponent

        RecipeDialog {
            page: stockPage
        }
    }

    Component {
        id: fieldComponent

        Field {
            width: 300
        }
    }

    TestCase {
        id: test

        name: "Forms"
        when: windowShown

        function cleanupTestCase() {
            I18n.setLang("ar")
            Stock.apply({ ingredients: [], recipes: {} }, true)
        }

        function fieldsIn(item, into) {
            const list = into || []
            if (!item)
                return list
            if (item.input !== undefined && item.revealable !== undefined && item.visible)
                list.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                test.fieldsIn(children[i], list)
            return list
        }

        function placeholderOf(input) {
            for (let i = 0; i < input.children.length; ++i) {
                const child = input.children[i]
                if (child.text !== undefined && child.text === input.placeholderText)
                    return child
            }
            return null
        }

        // Every field of `form`: the text, the placeholder and the caret on the reading start side.
        function checkFields(form, what) {
            const fields = test.fieldsIn(form)
            verify(fields.length > 0, what + ": no field")
            const start = I18n.rtl ? Text.AlignRight : Text.AlignLeft
            for (const field of fields) {
                const name = what + " " + (field.objectName || field.label || field.placeholder)
                compare(field.input.effectiveHorizontalAlignment, start, name + ": text")
                const placeholder = test.placeholderOf(field.input)
                if (field.placeholder !== "" && placeholder)
                    compare(placeholder.effectiveHorizontalAlignment, start, name + ": placeholder")
                if (field.text === "") {
                    const caret = field.input.cursorRectangle.x
                    verify(I18n.rtl ? caret > field.input.width * 0.75 : caret < field.input.width * 0.25,
                           name + ": caret at " + caret + " of " + field.input.width)
                }
            }
        }

        function stock() {
            Stock.apply({
                ingredients: [
                    { id: "i1", name: "Tomates", unit: "g", quantity: 1200, cost: 0.1, daysLeft: 2, toBuy: 1425 },
                    { id: "i2", name: "Pain", unit: "pcs", quantity: 5, cost: 5, daysLeft: 3, toBuy: 20 }
                ],
                recipes: { "Burger": [{ ingredientId: "i1", quantity: 200 }] }
            }, true)
        }

        function test_fields_data() {
            return [ { tag: "ar", lang: "ar" }, { tag: "en", lang: "en" }, { tag: "fr", lang: "fr" } ]
        }

        function test_fields(data) {
            I18n.setLang(data.lang)
            test.stock()
            const editor = createTemporaryObject(dishComponent, host)
            editor.open(null)
            waitForRendering(editor)
            test.checkFields(editor, "dish editor")

            const ingredient = createTemporaryObject(ingredientComponent, host)
            ingredient.openNew()
            tryCompare(ingredient, "opened", true)
            test.checkFields(ingredient.contentItem, "ingredient")
            ingredient.close()

            const receive = createTemporaryObject(receiveComponent, host)
            receive.openFor(Stock.items)
            tryCompare(receive, "opened", true)
            test.checkFields(receive.contentItem, "receipt")
            receive.close()

            const recipe = createTemporaryObject(recipeComponent, host)
            recipe.openFor("Burger", "Burger")
            tryCompare(recipe, "opened", true)
            test.checkFields(recipe.contentItem, "recipe")
            recipe.close()
        }

        // The staff sign-in's fields: an Arabic placeholder, a Latin one, and a password.
        function test_signInFields_data() {
            return [ { tag: "ar", lang: "ar" }, { tag: "en", lang: "en" },
                     // The sign-in screen's own language switch, with the fields on show.
                     { tag: "en then ar", first: "en", lang: "ar" }, { tag: "ar then fr", first: "ar", lang: "fr" } ]
        }

        function test_signInFields(data) {
            I18n.setLang(data.first || data.lang)
            const code = createTemporaryObject(fieldComponent, host, { placeholder: I18n.t("login.storeCodeHint"), large: true })
            const user = createTemporaryObject(fieldComponent, host, { label: I18n.t("login.username"), large: true })
            const password = createTemporaryObject(fieldComponent, host, { password: true, large: true })
            code.focusInput()
            waitForRendering(code)
            I18n.setLang(data.lang)
            waitForRendering(code)
            for (const field of [code, user, password])
                test.checkFields(field, "sign-in")
        }

        // The add buttons of the dish editor's cards stand on the reading start side.
        function test_addRowsMirror_data() {
            return [ { tag: "ar", lang: "ar" }, { tag: "en", lang: "en" } ]
        }

        function test_addRowsMirror(data) {
            I18n.setLang(data.lang)
            const editor = createTemporaryObject(dishComponent, host)
            editor.open(null)
            waitForRendering(editor)
            const buttons = []
            const collect = item => {
                if (item.objectName === "addRow")
                    buttons.push(item)
                const children = item.children || []
                for (let i = 0; i < children.length; ++i)
                    collect(children[i])
            }
            collect(editor)
            compare(buttons.length, 3)
            for (const button of buttons) {
                const left = button.mapToItem(editor, 0, 0).x
                const right = left + button.width
                verify(I18n.rtl ? right > editor.width * 0.75 : left < editor.width * 0.25,
                       button.text + " at " + left + ".." + right + " of " + editor.width)
            }
        }

        // The receipt's amount reads as the shopping list shows it: 1425 g is "1.43 kg" there.
        function test_receiptAmountAsListed_data() {
            return [ { tag: "en", lang: "en", shown: "1.43" }, { tag: "fr", lang: "fr", shown: "1,43" } ]
        }

        function test_receiptAmountAsListed(data) {
            I18n.setLang(data.lang)
            test.stock()
            const receive = createTemporaryObject(receiveComponent, host)
            receive.openFor(Stock.items)
            tryCompare(receive, "opened", true)
            const qty = []
            const collect = item => {
                if (item.objectName === "receiveQty")
                    qty.push(item)
                const children = item.children || []
                for (let i = 0; i < children.length; ++i)
                    collect(children[i])
            }
            collect(receive.contentItem)
            verify(qty.length >= 1)
            compare(qty[0].text, data.shown)
            compare(TestSystem.plain(I18n.amount(1425, "g")), data.shown + " kg")
            compare(receive.entries[0].qty, 1430)
            // The price column's title is its only caption: the field under it says it is optional.
            const prices = test.fieldsIn(receive.contentItem).filter(f => f.objectName === "receivePrice")
            verify(prices.length >= 1)
            verify(prices[0].placeholder !== I18n.t("stock.pricePaidShort"), prices[0].placeholder)
            receive.close()
        }
    }
}
