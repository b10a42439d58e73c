import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The menu page and its dish editor against the local store server: groups and search, the rows of
// packs and sold-out dishes, the switches offline, the editor's checks and the form it sends, and
// answers that arrive late.
Item {
    id: host

    width: 1100
    height: 760

    LayoutMirroring.enabled: I18n.rtl
    LayoutMirroring.childrenInherit: true

    Component {
        id: pageComponent

        MenuScreen {
            anchors.fill: parent
        }
    }

    TestCase {
        id: test

        name: "MenuScreen"
        when: windowShown

        property var baseSeed: null

        function find(item, name) {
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

        function findAll(item, name, list) {
            list = list || []
            if (item.objectName === name)
                list.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                test.findAll(children[i], name, list)
            return list
        }

        function dish(id, name, category, fields) {
            const d = { _id: id, name: name, category: category, price: 500, available: true, sizes: [], sauces: [],
                        extras: [], imageUrl: "", description: "", maxSauces: 0, prepCost: 0 }
            for (const key of Object.keys(fields || {})) {
                if (fields[key] === undefined)
                    delete d[key]
                else
                    d[key] = fields[key]
            }
            return d
        }

        function seed(menu) {
            if (test.baseSeed === null) {
                verify(TestSystem.mock("reset"))
                test.baseSeed = TestSystem.serverState()
            }
            const data = JSON.parse(JSON.stringify(test.baseSeed))
            if (menu !== undefined)
                data.menu = menu
            verify(TestSystem.mock("reset", { seed: data }))
        }

        function signIn(staff) {
            if (staff)
                Session.loginStaff("petit-tlemcen", "amina", "caisse123")
            else
                Session.loginOwner("0550123456", "demo1234")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
            Access.session = Session
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, host)
            verify(page)
            tryCompare(page, "loading", false, 10000)
            return page
        }

        function rowOf(page, id) {
            return test.find(page, "menuRow-" + id)
        }

        function editor(page) {
            return test.find(page, "dishEditor")
        }

        function init() {
            verify(TestSystem.mock("online"))
            TestSystem.clearLinks()
        }

        function cleanup() {
            I18n.setLang("en")
            Theme.mode = "light"
            host.width = 1100
            host.height = 760
            Session.logout()
            Access.session = null
        }

        function test_groups_data() {
            const menu = [test.dish("a", "Burger classique", "Burgers"), test.dish("b", "Pizza reine", "Pizzas"),
                          test.dish("c", "Pizza bur", "pizzas"), test.dish("d", "Eau", undefined, { category: undefined }),
                          test.dish("e", "Jus", ""), test.dish("f", "Frites", "Burgers", { available: false })]
            return [
                // The server sorts by category, then name, letter case aside; the page keeps its order.
                { tag: "all", menu: menu, query: "", cats: [undefined, "", "Burgers", "pizzas", "Pizzas"], counts: [1, 1, 2, 1, 1] },
                { tag: "name only", menu: menu, query: "  BUR ", cats: ["Burgers", "pizzas"], counts: [1, 1] },
                { tag: "no match", menu: menu, query: "zzz", cats: [], counts: [] },
                { tag: "empty menu", menu: [], query: "", cats: [], counts: [] }
            ]
        }

        // Groups in first-seen order, exact categories, search by name only; the subtitle counts the
        // whole menu whatever the search.
        function test_groups(data) {
            test.seed(data.menu)
            test.signIn(false)
            const page = test.makePage()
            page.query = data.query
            compare(page.groups.map(g => g.category), data.cats)
            compare(page.groups.map(g => g.items.length), data.counts)
            const sold = data.menu.filter(d => !d.available).length
            compare(TestSystem.plain(page.subtitle), I18n.t("menu.subtitle")
                    + (sold > 0 ? "  ·  " + TestSystem.plain(I18n.say("menu.soldOutCount", [sold], sold)) : ""))
            // The empty state is always there; it shows exactly when no group does.
            const empty = test.findAll(page, "").filter(i => i.title === I18n.t("menu.empty"))
            compare(empty.length, 1)
            compare(empty[0].visible, data.cats.length === 0)
        }

        // A pack has its pill and the package icon but no pencil; a dish without `available` is sold
        // out and its switch turns it on; staff see their subtitle and neither add nor pencil.
        function test_rows() {
            test.seed([test.dish("p", "Menu midi", "Menus", { packItems: [{ menuItemId: "d", quantity: 1 }] }),
                       test.dish("d", "Dessert", "Menus", { available: undefined })])
            test.signIn(false)
            let page = test.makePage()
            const pack = test.rowOf(page, "p")
            verify(test.find(pack, "packPill").visible)
            verify(!test.find(pack, "editButton").visible)
            const plain = test.rowOf(page, "d")
            verify(test.find(plain, "editButton").visible)
            verify(test.find(plain, "soldOutPill").visible)
            const sw = test.find(plain, "availableSwitch")
            verify(!sw.checked)
            mouseClick(sw)
            tryCompare(sw, "checked", true)
            tryVerify(() => TestSystem.serverState().menu.filter(d => d._id === "d")[0].available === true, 10000)
            verify(test.find(page, "menuAddButton").visible)
            test.find(page, "menuDashboardButton").clicked()
            compare(TestSystem.openedLinks(), [Session.baseUrl + "/dashboard.html"])
            page.destroy()
            Session.logout()

            test.signIn(true)
            page = test.makePage()
            compare(page.subtitle, I18n.t("menu.subtitleStaff"))
            verify(!test.find(page, "menuAddButton").visible)
            verify(!test.find(page, "menuDashboardButton").visible)
            verify(!test.find(test.rowOf(page, "d"), "editButton").visible)
        }

        // A row shows the dish's photo, or the placeholder: without a photo, and when the photo's
        // address gives no picture.
        function test_photos() {
            test.seed([test.dish("a", "With photo", "Plats", { imageUrl: "/uploads/dish-tacos-poulet.png" }),
                       test.dish("b", "Lost photo", "Plats", { imageUrl: "/uploads/no-such-photo.png" }),
                       test.dish("c", "No photo", "Plats")])
            test.signIn(false)
            const page = test.makePage()
            const shown = test.find(test.rowOf(page, "a"), "menuRowPhoto")
            tryVerify(() => shown.status === Image.Ready, 10000)
            verify(shown.visible)
            verify(!test.find(test.rowOf(page, "a"), "menuRowPlaceholder").visible)
            const lost = test.find(test.rowOf(page, "b"), "menuRowPhoto")
            tryVerify(() => lost.status === Image.Error, 10000)
            verify(!lost.visible)
            verify(test.find(test.rowOf(page, "b"), "menuRowPlaceholder").visible)
            verify(test.find(test.rowOf(page, "c"), "menuRowPlaceholder").visible)
        }

        // Offline, a switch changes the row at once; a second one restores it and leaves nothing queued.
        function test_offlineToggle() {
            test.seed([test.dish("a", "Burger", "Burgers"), test.dish("b", "Frites", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            verify(TestSystem.mock("offline"))
            page.load()
            tryCompare(Session, "offline", true, 10000)
            const row = test.rowOf(page, "a")
            page.toggle(page.menu[0])
            compare(test.find(row, "availableSwitch").checked, false)
            verify(test.find(row, "soldOutPill").visible)
            compare(test.find(row, "rowName").color, Theme.mutedText)
            compare(page.soldOutCount, 1)
            page.toggle(page.menu[0])
            compare(test.find(row, "availableSwitch").checked, true)
            compare(page.soldOutCount, 0)
            compare(Session.outbox.pending.filter(op => op.kind === "menuToggle").length, 0)

            // The editor offline: saving and deleting both need the server, and say so.
            page.edit(page.menu[1])
            const ed = test.editor(page)
            verify(test.find(page, "dishOffline").visible)
            verify(!test.find(ed, "dishDelete").enabled)
            verify(TestSystem.mock("online"))
            tryVerify(() => {
                page.load()
                wait(100)
                return !Session.offline
            }, 10000)
            verify(test.find(ed, "dishDelete").enabled)
        }

        // Online: the answer replaces the record; one for a dish not in the list changes nothing.
        function test_doneReplaces() {
            test.seed([test.dish("a", "Burger", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            page.toggle(page.menu[0])
            tryVerify(() => page.menu[0].available === false, 10000)
            const before = JSON.stringify(page.menu)
            Session.outbox.done("x", "menuToggle", { _id: "zz", name: "Ghost", available: true })
            compare(JSON.stringify(page.menu), before)
        }

        // The store took the switch and answered with JSON that is not the dish's record: the row keeps
        // what the switch set, as the point of sale's tile does, until the menu is read again.
        function test_switchTakenWithoutTheRecord_data() {
            return [
                { tag: "an object", body: { ok: true } },
                { tag: "a single value", body: true },
            ]
        }

        function test_switchTakenWithoutTheRecord(data) {
            test.seed([test.dish("a", "Burger", "Burgers"), test.dish("b", "Frites", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            verify(TestSystem.mock("fail", { path: "/api/store/menu/a/toggle", method: "PATCH", status: 200,
                                             body: data.body }))
            let settled = 0
            const done = (id, kind) => { if (kind === "menuToggle") ++settled }
            Session.outbox.done.connect(done)
            page.toggle(page.menu[0])
            tryVerify(() => settled === 1, 10000)
            Session.outbox.done.disconnect(done)
            compare(Session.outbox.pendingCount, 0)
            const row = test.rowOf(page, "a")
            compare(test.find(row, "availableSwitch").checked, false)
            verify(test.find(row, "soldOutPill").visible)
            compare(page.soldOutCount, 1)
            compare(page.menu[0].available, false)
            compare(page.menu[0].name, "Burger")
            compare(page.menu[1].available, true)
        }

        // A switch the store does not hold (refused, or set aside by a look after another PC switched the
        // dish back): the row shows the dish as the store holds it, read again, not the page's old copy.
        function test_switchNotHeldFollowsTheStore() {
            test.seed([test.dish("a", "Burger", "Burgers"), test.dish("b", "Frites", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            const row = test.rowOf(page, "a")
            compare(test.find(row, "availableSwitch").checked, true)
            // Another PC switches the dish off; the page's copy still has it on.
            let answered = false
            Session.request("PATCH", "/api/store/menu/a/toggle", { available: false }, () => { answered = true })
            tryVerify(() => answered, 10000)
            compare(page.menu[0].available, true)
            // The cashier switches it the other way too; the store refuses that switch.
            verify(TestSystem.mock("fail", { path: "/api/store/menu/a/toggle", method: "PATCH", status: 409,
                                             body: { message: "Busy" } }))
            let failed = 0
            const counted = (id, kind) => { if (kind === "menuToggle") ++failed }
            Session.outbox.opFailed.connect(counted)
            page.toggle(page.menu[1])
            page.toggle({ _id: "a", available: true })
            tryVerify(() => failed === 1, 10000)
            Session.outbox.opFailed.disconnect(counted)
            tryVerify(() => page.menu[0].available === false, 10000)
            const shown = test.rowOf(page, "a")
            compare(test.find(shown, "availableSwitch").checked, false)
            verify(test.find(shown, "soldOutPill").visible)
            compare(page.menu[0].name, "Burger")
            compare(page.menu[1].available, false) // (its own switch, made)
        }

        // A switch the store does not hold, whose read of the menu then gets no answer: the page keeps
        // the dish as it had it until a read reaches the store, and never takes the copy of the menu
        // the session kept from an older read, which has the dish the other way. Here the store made
        // the cashier's first switch (the dish off) and refuses the second (back on); the session's
        // copy is the page's first read (on).
        function test_switchNotHeldWhoseReadFails() {
            test.seed([test.dish("a", "Burger", "Burgers"), test.dish("b", "Frites", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            let made = 0
            let failed = 0
            let lost = 0
            const countLost = () => ++lost
            const countMade = (id, kind) => { if (kind === "menuToggle") ++made }
            const countFailed = (id, kind) => { if (kind === "menuToggle") ++failed }
            Session.outbox.done.connect(countMade)
            Session.outbox.opFailed.connect(countFailed)
            Session.offlineChanged.connect(countLost)
            try {
                page.toggle(page.menu[0])
                tryVerify(() => made === 1, 10000)
                compare(page.menu[0].available, false)

                verify(TestSystem.mock("fail", { path: "/api/store/menu/a/toggle", method: "PATCH", status: 409,
                                                 body: { message: "Busy" } }))
                verify(TestSystem.mock("drop", { path: "/api/store/menu", method: "GET" }))
                page.toggle(page.menu[0])
                compare(test.find(test.rowOf(page, "a"), "availableSwitch").checked, true) // (queued)
                tryVerify(() => failed === 1, 10000)
                // The read went out and got no answer (the session answered it from its copy).
                tryVerify(() => lost > 0, 10000)
                verify(TestSystem.requestLog().some(r => r.method === "GET" && r.path === "/api/store/menu"))
                compare(page.menu[0].available, false)
                const row = test.rowOf(page, "a")
                compare(test.find(row, "availableSwitch").checked, false)
                verify(test.find(row, "soldOutPill").visible)
                compare(page.soldOutCount, 1)
                // The next read that reaches the store shows the dish as the store holds it: off.
                verify(TestSystem.mock("drop", { clear: true }))
                page.load()
                tryCompare(page, "loading", false, 10000)
                compare(page.menu[0].available, false)
            } finally {
                Session.outbox.done.disconnect(countMade)
                Session.outbox.opFailed.disconnect(countFailed)
                Session.offlineChanged.disconnect(countLost)
            }
        }

        function test_checks_data() {
            return [
                { tag: "nothing", name: "", category: "", price: "", sizes: [], sauces: [], extras: [], error: "dish.needName" },
                { tag: "no category", name: "Tacos", category: " ", price: "5", sizes: [], sauces: [], extras: [], error: "dish.needCategory" },
                { tag: "no price", name: "Tacos", category: "T", price: "", sizes: [], sauces: [], extras: [], error: "dish.needPrice" },
                { tag: "unnamed size only", name: "Tacos", category: "T", price: "", sizes: [{ name: " ", price: "4" }], sauces: [], extras: [], error: "dish.needPrice" },
                { tag: "chip size", name: "Tacos", category: "T", price: "", sizes: [{ name: "XL", price: "" }], sauces: [], extras: [], error: "Each size needs a price" },
                { tag: "same sauces", name: "Tacos", category: "T", price: "5", sizes: [], sauces: ["Ketchup", "ketchup "], extras: [], error: "dish.sauceSame" },
                { tag: "extra no price", name: "Tacos", category: "T", price: "5", sizes: [], sauces: [], extras: [{ name: "Riz", price: "" }], error: "dish.extraNoPrice" },
                { tag: "same extras", name: "Tacos", category: "T", price: "5", sizes: [], sauces: [], extras: [{ name: "Riz", price: "0" }, { name: "riz", price: "1" }], error: "dish.extraSame" },
                { tag: "passes", name: "Tacos", category: "T", price: "", sizes: [{ name: "L", price: "1" }, { name: "L", price: "2" }], sauces: [], extras: [{ name: "Riz", price: "0" }], error: "" }
            ]
        }

        function fill(ed, data) {
            test.find(ed, "dishName").text = data.name
            test.find(ed, "dishCategory").text = data.category
            test.find(ed, "dishPrice").text = data.price
            for (const s of data.sizes)
                ed.sizeModel.append({ name: s.name, price: s.price })
            for (const s of data.sauces)
                ed.sauceModel.append({ name: s, price: "" })
            for (const e of data.extras)
                ed.extraModel.append({ name: e.name, price: e.price })
        }

        // The checks in their order: the first failure's message, nothing sent.
        function test_checks(data) {
            test.seed([test.dish("a", "Burger", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            page.edit({})
            const ed = test.editor(page)
            verify(ed.visible)
            test.fill(ed, data)
            TestSystem.mock("log/clear")
            ed.save()
            const expected = data.error === "" ? "" : data.error.startsWith("dish.") ? I18n.t(data.error) : I18n.error(data.error)
            compare(ed.error, expected)
            if (data.error !== "") {
                compare(ed.saving, false)
                compare(TestSystem.requestLog().filter(r => r.path.startsWith("/api/store/menu") && r.method !== "GET").length, 0)
            } else {
                tryCompare(ed, "saving", false, 10000)
                tryCompare(page, "editing", null, 10000)
            }
        }

        // The form as sent: the first size's price, lists as compact JSON, the hidden most-sauces
        // value, `available` for a new dish only, and the photo as a JPEG named "dish.jpg".
        function test_formSent() {
            test.seed([test.dish("a", "Burger", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            page.edit({})
            const ed = test.editor(page)
            test.fill(ed, { name: " Tacos géant ", category: "Tacos", price: "500", sizes: [{ name: "L", price: "900" }, { name: "XL", price: "1200" }],
                            sauces: [], extras: [] })
            test.find(ed, "dishMaxSauces").text = "3"
            ed.photoFile = ed.pathOf(Qt.resolvedUrl("../../tools/testserver/fixtures/uploads/dish-tacos-poulet.png"))
            TestSystem.mock("log/clear")
            ed.save()
            tryCompare(page, "editing", null, 20000)
            const request = TestSystem.requestLog().filter(r => r.method === "POST" && r.path === "/api/store/menu")[0]
            const form = {}
            for (const f of request.form)
                form[f.name] = f.value
            compare(form.price, "900")
            compare(form.name, "Tacos géant")
            compare(form.sizes, '[{"name":"L","price":900},{"name":"XL","price":1200}]')
            compare(form.sauces, "[]")
            compare(form.maxSauces, "3")
            compare(form.available, "true")
            compare(request.files.length, 1)
            compare(request.files[0].filename, "dish.jpg")
            compare(request.files[0].contentType, "image/jpeg")
            tryVerify(() => page.menu.some(d => d.name === "Tacos géant" && d.imageUrl !== ""), 10000)

            // An existing dish sends no `available`; a file that is no image sends nothing.
            page.edit(page.menu.filter(d => d.name === "Tacos géant")[0])
            compare(test.find(ed, "dishPrice").visible, false)
            ed.photoFile = ed.pathOf(Qt.resolvedUrl("tst_menuscreen.qml"))
            TestSystem.mock("log/clear")
            ed.save()
            compare(ed.error, I18n.error("Only image files (jpg, png, webp, gif) are allowed"))
            compare(TestSystem.requestLog().filter(r => r.method === "PUT").length, 0)
            ed.photoFile = ""
            ed.save()
            tryCompare(page, "editing", null, 20000)
            const put = TestSystem.requestLog().filter(r => r.method === "PUT")[0]
            verify(!put.form.some(f => f.name === "available"))
            compare(put.files.length, 0)
        }

        // Chips: 8 sizes disable adding; a typed "xl" hides the XL chip; 13 categories give 12 chips.
        function test_chips() {
            const menu = []
            for (let i = 0; i < 13; i++)
                menu.push(test.dish("c" + i, "Dish " + i, "Cat " + String(i).padStart(2, "0")))
            test.seed(menu)
            test.signIn(false)
            const page = test.makePage()
            page.edit({})
            const ed = test.editor(page)
            const chips = test.find(ed, "categoryChips")
            let count = 0
            for (let i = 0; i < chips.children.length; ++i)
                count += chips.children[i].text !== undefined ? 1 : 0
            compare(count, 12)
            const sizes = test.find(ed, "sizesCard")
            const xl = test.findAll(sizes, "").filter(c => c.text === "+ XL")[0]
            verify(xl.visible)
            ed.sizeModel.append({ name: "xl ", price: "" })
            verify(!xl.visible)
            ed.sizeModel.setProperty(0, "name", "")
            verify(xl.visible)
            for (let i = 1; i < 8; i++)
                ed.sizeModel.append({ name: "S" + i, price: "1" })
            verify(!test.find(sizes, "addRow").enabled)
            verify(!xl.enabled)
            ed.sizeModel.remove(7)
            verify(test.find(sizes, "addRow").enabled)
        }

        // The form's grid: the category's quick picks under the category, price under name,
        // preparation cost under category with its hint right under it, and the numbers typed at
        // the start edge (the right in Arabic).
        function test_editorGrid_data() {
            return [{ tag: "English", lang: "en" }, { tag: "Arabic", lang: "ar" }]
        }

        function test_editorGrid(data) {
            I18n.setLang(data.lang)
            test.seed()
            test.signIn(false)
            const page = test.makePage()
            page.edit(page.menu.filter(d => d._id === "m-06")[0] || {})
            const ed = test.editor(page)
            const box = item => item.mapToItem(ed, 0, 0)
            const name = test.find(ed, "dishName"), category = test.find(ed, "dishCategory")
            const price = test.find(ed, "dishPrice"), prep = test.find(ed, "dishPrepCost")
            const hint = test.find(ed, "dishPrepHint"), chips = test.find(ed, "categoryChips")
            verify(price.visible)
            verify(chips.visible)
            // Once the form is laid out.
            tryCompare(chips, "width", category.width)
            compare(box(chips).x, box(category).x)
            verify(box(chips).y >= box(category).y + category.height)
            verify(box(price).y >= box(chips).y + chips.height)
            compare(box(price).x, box(name).x)
            compare(price.width, name.width)
            compare(box(prep).x, box(category).x)
            compare(prep.width, category.width)
            compare(box(hint).x, box(prep).x)
            compare(hint.width, prep.width)
            verify(box(hint).y >= box(prep).y + prep.height)
            price.text = "700"
            const input = price.input
            const rtl = data.lang === "ar"
            const textLeft = input.mapToItem(ed, input.positionToRectangle(0).x, 0).x
            const textRight = input.mapToItem(ed, input.positionToRectangle(input.text.length).x, 0).x
            // Within a cursor's width of the start edge.
            if (rtl)
                verify(Math.abs(textRight - box(input).x - input.width) <= 6, "right-aligned in Arabic")
            else
                verify(Math.abs(textLeft - box(input).x) <= 6, "left-aligned in English")
        }

        // File addresses to paths and back, on both kinds of system.
        function test_paths_data() {
            return [
                { tag: "linux", address: "file:///home/a%25b.jpg", path: "/home/a%b.jpg" },
                { tag: "windows", address: "file:///C:/Photos/a%20b.jpg", path: "C:/Photos/a b.jpg" },
                { tag: "other scheme", address: "http://x/a%20b.jpg", path: "http://x/a%20b.jpg" }
            ]
        }

        function test_paths(data) {
            test.seed([])
            test.signIn(false)
            const page = test.makePage()
            const ed = test.editor(page)
            compare(ed.pathOf(data.address), data.path)
            compare(ed.addressOf(data.path), data.address)
        }

        // A save answered late, after the editor was opened on another dish, leaves that one open; a
        // load answered after a newer one does not overwrite it.
        function test_lateAnswers() {
            test.seed([test.dish("a", "Burger", "Burgers"), test.dish("b", "Frites", "Burgers")])
            test.signIn(false)
            const page = test.makePage()
            const ed = test.editor(page)
            page.edit(page.menu[0])
            verify(TestSystem.mock("delay", { path: "/api/store/menu/a", ms: 1500 }))
            ed.save()
            verify(ed.saving)
            page.edit(page.menu[1])
            tryVerify(() => TestSystem.requestLog().some(r => r.method === "PUT" && r.path === "/api/store/menu/a"), 10000)
            wait(300)
            tryCompare(ed, "saving", false, 10000)
            compare(page.editing._id, "b")
            compare(ed.dish._id, "b")
            page.editing = null

            // The older load is answered last, after a dish was deleted: its shorter list is dropped.
            verify(TestSystem.mock("delay", { path: "/api/store/menu", method: "GET", ms: 2500 }))
            page.load()
            wait(200)
            page.load()
            tryCompare(page, "loading", false, 10000)
            compare(page.menu.length, 2)
            let deleted = false
            Session.request("DELETE", "/api/store/menu/b", null, r => deleted = r.ok)
            tryVerify(() => deleted, 10000)
            wait(3000)
            compare(page.menu.length, 2)
        }

        // The page's head beside the sidebar of a 900 x 596 and a 1200 x 716 window: every action of
        // the owner lies wholly inside the page and the subtitle keeps a readable width.
        function test_headerFits_data() {
            const rows = []
            for (const size of [[660, 596], [960, 716]]) {
                for (const lang of ["ar", "en", "fr"])
                    rows.push({ tag: size[0] + " " + lang, width: size[0], height: size[1], lang: lang })
            }
            return rows
        }

        function test_headerFits(data) {
            I18n.setLang(data.lang)
            host.width = data.width
            host.height = data.height
            test.seed()
            test.signIn(false)
            const page = test.makePage()
            waitForRendering(page)
            for (const name of ["menuSearch", "menuDashboardButton", "menuAddButton"]) {
                const item = test.find(page, name)
                verify(item && item.visible, name)
                const at = item.mapToItem(page, 0, 0)
                verify(at.x >= 0 && at.x + item.width <= page.width + 0.5,
                       name + " spans " + at.x + ".." + (at.x + item.width) + " in a page " + page.width + " px wide")
                verify(at.y >= 0, name + " below the page's top")
            }
            // The list's head; the editor's has its own.
            const subtitle = test.findAll(page, "pageSubtitle").find(s => s.visible)
            verify(subtitle)
            verify(subtitle.width >= Math.min(subtitle.implicitWidth, 200),
                   "the subtitle gets " + subtitle.width + " px")
        }

        // Pictures for a look (ZANVO_SHOT_DIR): the list as the owner and as amina, the editor of an old
        // and a new dish with a failed check, offline; Arabic and English, light and dark.
        function test_shots() {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            for (const who of ["owner", "amina"]) {
                test.seed()
                test.signIn(who === "amina")
                const page = test.makePage()
                for (const lang of ["en", "ar"]) {
                    for (const mode of ["light", "dark"]) {
                        I18n.setLang(lang)
                        Theme.mode = mode
                        const tag = lang + "-" + mode
                        for (const size of [[900, 596], [1280, 800]]) {
                            host.width = size[0]
                            host.height = size[1]
                            page.editing = null
                            page.contentY = 0
                            wait(400)
                            grabImage(page).save(TestSystem.shotPath("menu-" + who + "-" + size[0] + "-" + tag))
                        }
                        if (who !== "owner")
                            continue
                        page.edit(page.menu.filter(d => d._id === "m-01")[0])
                        wait(400)
                        grabImage(page).save(TestSystem.shotPath("dish-old-" + tag))
                        page.edit({})
                        test.editor(page).sauceModel.append({ name: "Harissa", price: "" })
                        test.editor(page).save()
                        wait(200)
                        grabImage(page).save(TestSystem.shotPath("dish-new-" + tag))
                        page.contentY = Math.max(0, page.contentHeight - page.height)
                        wait(200)
                        grabImage(page).save(TestSystem.shotPath("dish-new-bottom-" + tag))
                        page.editing = null
                    }
                }
                if (who === "owner") {
                    I18n.setLang("en")
                    verify(TestSystem.mock("offline"))
                    page.load()
                    tryCompare(Session, "offline", true, 10000)
                    page.toggle(page.menu[1])
                    wait(300)
                    grabImage(page).save(TestSystem.shotPath("menu-offline-en"))
                    page.edit(page.menu[2])
                    page.contentY = Math.max(0, page.contentHeight - page.height)
                    wait(300)
                    grabImage(page).save(TestSystem.shotPath("dish-offline-en"))
                    verify(TestSystem.mock("online"))
                }
                page.destroy()
                Session.logout()
            }
        }
    }
}
