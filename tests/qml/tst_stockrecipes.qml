import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The stock page's recipes tab and recipe dialog: the names, costs and margins it shows (from a
// stock given to the model directly), then the dialog against the local store server's stocked
// demo (the recipes it sends, read back from the server's request log).
Item {
    id: host

    width: 1280
    height: 800
    // As the main window does in Arabic.
    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    Component {
        id: pageComponent

        StockScreen {
            anchors.fill: parent
        }
    }

    SignalSpy {
        id: toasts

        target: Notify
        signalName: "message"
    }

    TestCase {
        id: test

        name: "StockRecipes"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = test.find(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function findAll(item, name, into) {
            const list = into || []
            if (item.objectName === name)
                list.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                test.findAll(children[i], name, list)
            return list
        }

        function tab(page) {
            return test.find(page, "stockRecipesTab")
        }

        function row(page, title) {
            return test.findAll(test.tab(page), "recipeRow").filter(r => r.title === title)[0]
        }

        function dialogItems(dialog, name) {
            return test.findAll(dialog.contentItem, name).filter(i => i.visible)
        }

        function ingredient(id, name, unit, cost, fields) {
            const record = { id: id, name: name, unit: unit, quantity: 1000, minQuantity: 0, coverDays: 7,
                             avgDaily: 0, daysLeft: -1, toBuy: 0, status: "ok" }
            if (cost !== undefined)
                record.cost = cost
            return Object.assign(record, fields || {})
        }

        // A page without a session, given `menu` and a stock summary straight to the model.
        function offlinePage(menu, ingredients, recipes) {
            const page = createTemporaryObject(pageComponent, host)
            verify(page)
            page.menu = menu
            Stock.apply({ ingredients: ingredients, recipes: recipes })
            page.tab = "recipes"
            return page
        }

        function signIn(staff) {
            if (staff)
                Session.loginStaff("petit-tlemcen", "amina", "caisse123")
            else
                Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            Access.session = Session
            Stock.legacy = StockLegacy
            Stock.session = Session
        }

        // The stocked demo, signed in, its page with the menu and the stock loaded.
        function stockedPage(staff) {
            verify(TestSystem.mock("stock", { stocked: true }))
            test.signIn(staff)
            const page = createTemporaryObject(pageComponent, host)
            verify(page)
            tryVerify(() => Stock.ready && page.menu.length > 0, 10000)
            page.tab = "recipes"
            return page
        }

        function recipeBodies() {
            return TestSystem.requestLog().filter(e => e.method === "PUT" && e.path === "/api/stock/recipes")
                                          .map(e => e.json)
        }

        function init() {
            verify(TestSystem.mock("online"))
            verify(TestSystem.mock("reset"))
            I18n.setLang("en")
            toasts.clear()
        }

        function cleanup() {
            I18n.setLang("en")
            Theme.mode = "light"
            host.width = 1280
            host.height = 800
            if (Session.state === Session.LoggedIn)
                Session.logout()
            Stock.session = null
            Stock.legacy = null
            Access.session = null
            Stock.clear()
        }

        // ---- Names, costs and margins ---------------------------------------------------------

        function test_costLine_data() {
            const beef = [{ ingredientId: "beef", quantity: 100 }]
            return [
                { tag: "450 DA at 157.3 a portion", cost: 1.573, lines: beef, price: 450,
                  expected: "   ·   ≈ 157 DA a portion · margin 65%" },
                { tag: "price 0 shows no margin", cost: 1.573, lines: beef, price: 0,
                  expected: "   ·   ≈ 157 DA a portion" },
                { tag: "a portion above the price", cost: 1.573, lines: beef, price: 140,
                  expected: "   ·   ≈ 157 DA a portion · margin -12%" },
                { tag: "a half rounds toward the larger number", cost: 2.25, lines: beef, price: 200,
                  expected: "   ·   ≈ 225 DA a portion · margin -12%" },
                { tag: "an ingredient without price", cost: undefined, lines: beef, price: 450, expected: "" },
                { tag: "an ingredient gone from the stock", cost: 1.573,
                  lines: [{ ingredientId: "beef", quantity: 100 }, { ingredientId: "gone", quantity: 5 }], price: 450,
                  expected: "" },
                { tag: "no recipe", cost: 1.573, lines: [], price: 450, expected: "" }
            ]
        }

        function test_costLine(data) {
            const page = test.offlinePage([], [test.ingredient("beef", "Beef", "g", data.cost)], { "item:X": data.lines })
            compare(TestSystem.plain(test.tab(page).costLine("item:X", data.price)), data.expected)
        }

        function test_summaryAndNames() {
            const menu = [
                { name: "Pizza", category: "Pizzas", price: 700, sauces: ["Samouraï", "Harissa", ""],
                  extras: [{ name: "Fromage", price: 100 }, { name: "", price: 5 }] },
                { name: "Burger", category: "Burgers", price: 650, sauces: ["Harissa", "Algérienne"],
                  extras: [{ name: "Fromage", price: 150 }, { name: "Oignons" }, null] },
                { name: "Menu", category: "Menus", price: 900, packItems: [{ menuItemId: "x", quantity: 1 }],
                  extras: [{ name: "Fromage", price: 200 }] },
                { name: "Soupe", category: "Pizzas", price: 300 }
            ]
            const page = test.offlinePage(menu, [test.ingredient("flour", "Farine", "g", 0.1),
                                                 test.ingredient("oil", "Huile", "ml", 0.3)], {
                "item:Pizza": [{ ingredientId: "flour", quantity: 1500 }, { ingredientId: "gone", quantity: 3 },
                               { ingredientId: "oil", quantity: 20 }]
            })
            const tab = test.tab(page)
            compare(TestSystem.plain(tab.summary("item:Pizza")), "Farine 1.5 kg  ·  Huile 20 ml")
            compare(TestSystem.plain(tab.summary("item:Soupe")), "")
            compare(tab.sauceNames, ["Algérienne", "Harissa", "Samouraï"])
            compare(tab.extraNames, ["Fromage", "Oignons"])
            compare(tab.extraPrices["Fromage"], 100)
            compare(tab.extraPrices["Oignons"], 0)
            compare(Object.keys(tab.extraPrices).sort(), ["Fromage", "Oignons"])
            compare(tab.categories, ["Pizzas", "Burgers"])
            compare(tab.packs.map(p => p.name), ["Menu"])
            compare(tab.unique(["b", "", null, "a", "b"]), ["a", "b"])
            // The pack reads as using its dishes' recipes and is no dish without a recipe.
            compare(TestSystem.plain(test.row(page, "Menu").detail), "Uses its dishes' recipes")
            compare(page.missing.map(d => d.name), ["Burger", "Soupe"])
            verify(test.row(page, "Soupe").missing)
            verify(!test.row(page, "Pizza").missing)
            compare(TestSystem.plain(test.row(page, "Harissa").detail), "No recipe")
        }

        function test_noIngredients_data() {
            return [
                { tag: "no ingredient", ingredients: [], empty: true, rows: 0 },
                { tag: "one ingredient", ingredients: [test.ingredient("flour", "Farine", "g", 0.1)], empty: false, rows: 1 }
            ]
        }

        // Without any ingredient: the hint, and once the stock is loaded, the empty state; no rows.
        // With one, the dishes' rows and no empty state.
        function test_noIngredients(data) {
            const page = test.offlinePage([{ name: "Pizza", category: "Pizzas", price: 700 }], data.ingredients, {})
            verify(Stock.ready)
            const tab = test.tab(page)
            verify(tab.visible)
            compare(test.findAll(tab, "recipeRow").filter(r => r.visible).length, data.rows)
            const hints = test.findAll(tab, "").filter(i => i.text === I18n.t("stock.recipesHint"))
            compare(hints.length, 1)
            verify(hints[0].visible)
            const empty = test.findAll(tab, "").filter(i => i.title === I18n.t("stock.needIngredients"))
            compare(empty.length, 1)
            compare(empty[0].visible, data.empty)
        }

        // ---- The recipe dialog against the stocked demo ----------------------------------------

        function test_dishWithoutRecipeOpensOneEmptyLine() {
            const page = test.stockedPage()
            // The rows may still move while the menu and the stock arrive: click once they rest.
            waitForRendering(page)
            wait(200)
            const dishRow = test.row(page, "Pizza Thon")
            verify(dishRow.missing)
            mouseClick(dishRow)
            const dialog = test.tab(page).recipeDialog
            tryCompare(dialog, "opened", true)
            compare(TestSystem.plain(dialog.title), "Recipe · Pizza Thon")
            compare(dialog.lines.count, 1)
            compare(dialog.lines.get(0).ingredientId, Stock.items[0].id)
            const fields = test.dialogItems(dialog, "recipeQty")
            compare(fields.length, 1)
            verify(fields[0].empty)
            compare(test.dialogItems(dialog, "recipeIngredient")[0].currentText, Stock.items[0].name)
        }

        function test_removingEveryLineRemovesTheRecipe() {
            const page = test.stockedPage()
            const dialog = test.tab(page).recipeDialog
            dialog.openFor("item:Tacos poulet", "Tacos poulet")
            tryCompare(dialog, "opened", true)
            compare(dialog.lines.count, 3)
            for (let n = 0; n < 3; ++n)
                mouseClick(test.dialogItems(dialog, "recipeRemove")[0])
            compare(dialog.lines.count, 0)
            verify(TestSystem.mock("log/clear"))
            mouseClick(test.dialogItems(dialog, "recipeSave")[0])
            tryCompare(dialog, "opened", false, 10000)
            compare(test.recipeBodies(), [{ key: "item:Tacos poulet", lines: [] }])
            verify(test.row(page, "Tacos poulet").missing)
            compare(toasts.signalArguments[toasts.count - 1][0], "Saved")
        }

        // A line at 0 and a quantity with more decimals than the field shows go out as the field reads them.
        function test_linesGoOutAsTheyStand() {
            const page = test.stockedPage()
            let done = false
            Stock.setRecipe("item:Pizza Thon", [{ ingredientId: "ing-cheese", quantity: 12.3456 },
                                                { ingredientId: "ing-oil", quantity: 0 }], res => done = res.ok)
            tryVerify(() => done, 10000)
            const dialog = test.tab(page).recipeDialog
            dialog.openFor("item:Pizza Thon", "Pizza Thon")
            tryCompare(dialog, "opened", true)
            const fields = test.dialogItems(dialog, "recipeQty")
            compare(fields.length, 2)
            compare(fields[0].text, "12.346")
            verify(fields[1].empty)
            verify(TestSystem.mock("log/clear"))
            dialog.save()
            tryCompare(dialog, "opened", false, 10000)
            compare(test.recipeBodies(), [{ key: "item:Pizza Thon", lines: [{ ingredientId: "ing-cheese", quantity: 12.346 },
                                                                           { ingredientId: "ing-oil", quantity: 0 }] }])
            // The seed's own line at 0 goes out at 0 too.
            dialog.openFor("item:Burger classique", "Burger classique")
            tryCompare(dialog, "opened", true)
            verify(TestSystem.mock("log/clear"))
            dialog.save()
            tryCompare(dialog, "opened", false, 10000)
            compare(test.recipeBodies()[0].lines, [{ ingredientId: "ing-bread", quantity: 1 },
                                                   { ingredientId: "ing-harissa", quantity: 0 }])
        }

        // A poll that brings the ingredients in another order keeps every combo on its line's ingredient.
        function test_combosFollowANewIngredientOrder() {
            const page = test.stockedPage()
            const dialog = test.tab(page).recipeDialog
            dialog.openFor("item:Pizza Margherita", "Pizza Margherita")
            tryCompare(dialog, "opened", true)
            const names = () => test.dialogItems(dialog, "recipeIngredient").map(c => c.currentText)
            compare(names(), ["Farine", "Mozzarella", "Sauce tomate"])
            const reversed = Stock.items.slice().reverse()
            Stock.apply({ ingredients: reversed, recipes: Stock.recipeMap, trackingSince: Stock.trackingSince }, true)
            compare(page.ingredientModel[0].text, reversed[0].name)
            compare(names(), ["Farine", "Mozzarella", "Sauce tomate"])
            // Picking another ingredient writes its id into the line.
            const combo = test.dialogItems(dialog, "recipeIngredient")[0]
            combo.activated(0)
            compare(dialog.lines.get(0).ingredientId, reversed[0].id)
            compare(combo.currentText, reversed[0].name)
        }

        function test_failedSaveKeepsTheLines() {
            const page = test.stockedPage()
            const dialog = test.tab(page).recipeDialog
            dialog.openFor("item:Pizza Margherita", "Pizza Margherita")
            tryCompare(dialog, "opened", true)
            verify(TestSystem.mock("fail", { path: "/api/stock/recipes", status: 404, message: "Ingredient not found" }))
            dialog.save()
            verify(dialog.busy)
            tryCompare(dialog, "busy", false, 10000)
            verify(dialog.opened)
            compare(dialog.lines.count, 3)
            compare(toasts.signalArguments[toasts.count - 1][0], "Ingredient not found")
            verify(toasts.signalArguments[toasts.count - 1][1])
        }

        // An account that may see the stock but not change it sees every row and cost, and opens nothing.
        function test_viewOnlyAccountOpensNothing() {
            verify(TestSystem.mock("staff", { username: "amina", permissions: ["stock.view"] }))
            const page = test.stockedPage(true)
            verify(!page.canManage)
            const dishRow = test.row(page, "Pizza Margherita")
            verify(!dishRow.enabled)
            verify(dishRow.detail.indexOf("≈") > 0)
            mouseClick(dishRow)
            wait(50)
            verify(!test.tab(page).recipeDialog.opened)
        }

        // The stocked demo's special cases as the tab shows them.
        function test_stockedDemoRows() {
            const page = test.stockedPage()
            const tab = test.tab(page)
            compare(tab.sauceNames.filter(n => n === "Harissa").length, 1)
            compare(tab.extraPrices["Fromage"], 100)
            compare(TestSystem.plain(test.row(page, "Fromage").detail), "Mozzarella 40 g   ·   ≈ 48 DA a portion · margin 52%")
            compare(TestSystem.plain(test.row(page, "Harissa").detail), "Harissa 15 g   ·   ≈ 8 DA a portion")
            compare(TestSystem.plain(test.row(page, "Menu couscous").detail), "Uses its dishes' recipes")
            verify(page.missing.every(d => d.name !== "Menu couscous"))
        }

        // Pictures for a look (ZANVO_SHOT_DIR): the tab and the dialog, Arabic and English, light and dark.
        function test_shots() {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            const page = test.stockedPage()
            const window = host.Window.window
            for (const lang of ["en", "ar"]) {
                for (const mode of ["light", "dark"]) {
                    I18n.setLang(lang)
                    Theme.mode = mode
                    const tag = lang + "-" + mode
                    for (const size of [[900, 596], [1280, 800]]) {
                        host.width = size[0]
                        host.height = size[1]
                        wait(300)
                        grabImage(window.contentItem).save(TestSystem.shotPath("recipes-" + size[0] + "-" + tag))
                    }
                    test.tab(page).recipeDialog.openFor("item:Pizza Margherita", "Pizza Margherita")
                    wait(300)
                    grabImage(window.contentItem).save(TestSystem.shotPath("recipe-dialog-" + tag))
                    test.tab(page).recipeDialog.close()
                    wait(150)
                }
            }
        }
    }
}
