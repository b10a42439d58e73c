import QtQuick
import QtTest
import Zanvo
import ZanvoTest

// The settings page against the local store server: the column's place, the rows that come and go,
// the printer lists and paper widths, the test print, the owner's password change, the account
// rows and the version row.
Item {
    id: host

    width: 1200
    height: 1800

    property var toasts: []

    // As the main window holds its screens: mirrored in Arabic.
    Component {
        id: pageComponent

        Item {
            property alias page: framed

            LayoutMirroring.enabled: I18n.rtl
            LayoutMirroring.childrenInherit: true

            SettingsScreen {
                id: framed

                anchors.fill: parent
            }
        }
    }

    Connections {
        target: Notify
        function onMessage(text, isError) { host.toasts = host.toasts.concat([text]) }
    }

    TestCase {
        id: test

        name: "SettingsPage"
        when: windowShown

        // The item of that name, shown or hidden.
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

        function makePage(w, h) {
            const frame = createTemporaryObject(pageComponent, host, { width: w || 1200, height: h || 1800 })
            verify(frame)
            return frame.page
        }

        function signInOwner() {
            if (Session.state === Session.LoggedIn && Session.role !== "owner")
                Session.logout()
            if (Session.state !== Session.LoggedIn) {
                Session.loginOwner("0550123456", "demo1234")
                tryCompare(Session, "state", Session.LoggedIn, 10000)
            }
        }

        function signInStaff(name) {
            verify(TestSystem.mock("reset"))
            const data = TestSystem.serverState()
            data.staff = [{ _id: "s-test-1", username: "tester", role: "cashier", password: "essai123",
                            name: name, active: true, permissions: [] }]
            verify(TestSystem.mock("reset", { seed: data }))
            if (Session.state === Session.LoggedIn)
                Session.logout()
            Session.loginStaff("petit-tlemcen", "tester", "essai123")
            tryCompare(Session, "state", Session.LoggedIn, 10000)
        }

        function passwordPuts() {
            return TestSystem.requestLog().filter(r => r.method === "PUT" && r.path === "/api/auth/password")
        }

        function header(entry, name) {
            for (const pair of entry.headers) {
                if (pair[0].toLowerCase() === name)
                    return pair[1]
            }
            return ""
        }

        function initTestCase() {
            verify(TestSystem.mock("reset"))
            test.signInOwner()
        }

        function init() {
            I18n.setLang("en")
            Theme.mode = "light"
            Prefs.sound = true
            Prefs.autoPrint = true
            Prefs.autoPrintOnline = true
            Prefs.kitchenTicket = false
            Prefs.kitchenPrinter = ""
            Prefs.receiptPrinter = ""
            Prefs.printer = ""
            Prefs.receiptPaper = 80
            Prefs.ticketPaper = 80
            host.toasts = []
            TestSystem.clearLinks()
        }

        // A test that fails half-way must not leave the server away for the next one.
        function cleanup() {
            verify(TestSystem.mock("online"))
            if (Session.offline) {
                Session.refreshStore()
                tryCompare(Session, "offline", false, 10000)
            }
        }

        // The owner signed in afresh on the demo store, its password the demo one.
        function freshOwner() {
            if (Session.state === Session.LoggedIn)
                Session.logout()
            verify(TestSystem.mock("reset"))
            test.signInOwner()
        }

        function cleanupTestCase() {
            I18n.setLang("ar")
            Prefs.receiptPrinter = ""
            Prefs.kitchenTicket = false
            TestSystem.setUpdaterStatus("off", "")
            if (Session.state === Session.LoggedIn)
                Session.logout()
            verify(TestSystem.mock("reset"))
        }

        function test_column_data() {
            return [
                { tag: "600 px in English", lang: "en", width: 600, column: 544, x: 28 },
                { tag: "1200 px in English", lang: "en", width: 1200, column: 820, x: 28 },
                { tag: "600 px in Arabic", lang: "ar", width: 600, column: 544, x: 28 },
                { tag: "1200 px in Arabic ends by the sidebar", lang: "ar", width: 1200, column: 820, x: 352 }
            ]
        }

        function test_column(data) {
            I18n.setLang(data.lang)
            const page = test.makePage(data.width, 900)
            const column = test.find(page, "settingsColumn")
            compare(column.width, data.column)
            compare(column.x, data.x)
            if (data.lang === "ar")
                compare(data.width - column.x - column.width, 28)
        }

        // The password block mirrors like every other row: its icon and title at the start edge, on
        // the right in Arabic.
        function test_passwordHeadingMirrors_data() {
            return [{ tag: "English", lang: "en", iconRight: false }, { tag: "Arabic", lang: "ar", iconRight: true }]
        }

        function test_passwordHeadingMirrors(data) {
            I18n.setLang(data.lang)
            const page = test.makePage(1200, 900)
            const column = test.find(page, "settingsColumn")
            const icon = test.find(page, "passwordIcon")
            const title = test.find(page, "passwordTitle")
            verify(icon.visible)
            const middle = column.mapToItem(page, column.width / 2, 0).x
            const iconX = icon.mapToItem(page, icon.width / 2, 0).x
            compare(iconX > middle, data.iconRight, "icon at " + iconX + ", middle " + middle)
            const titleStart = data.iconRight ? title.mapToItem(page, title.width, 0).x : title.mapToItem(page, 0, 0).x
            const iconEnd = data.iconRight ? icon.mapToItem(page, 0, 0).x : icon.mapToItem(page, icon.width, 0).x
            compare(Math.abs(titleStart - iconEnd), 14)
            const textStart = data.iconRight ? title.mapToItem(page, title.width - title.contentWidth, 0).x
                                             : title.mapToItem(page, title.contentWidth, 0).x
            compare(textStart > middle, data.iconRight, "title text at " + textStart)
        }

        function test_pickingEnglishTurnsThePage() {
            I18n.setLang("ar")
            const page = test.makePage(1200, 900)
            const column = test.find(page, "settingsColumn")
            const title = test.find(page, "soundRow")
            compare(column.x, 352)
            compare(TestSystem.plain(title.title), "صوت الطلب الجديد")
            const picker = test.find(page, "languagePicker")
            compare(picker.value, "ar")
            compare(picker.options.map(o => o.text), ["العربية", "English", "Français"])
            picker.picked("en")
            compare(I18n.lang, "en")
            compare(picker.value, "en")
            compare(TestSystem.plain(title.title), "New order sound")
            compare(column.x, 28)
            compare(picker.options.map(o => o.text), ["العربية", "English", "Français"])
        }

        function test_rows_data() {
            return [
                { tag: "both on", autoPrint: true, kitchen: true, online: true, ticket: true, printer: true },
                { tag: "kitchen ticket off", autoPrint: true, kitchen: false, online: true, ticket: true, printer: false },
                { tag: "automatic printing off", autoPrint: false, kitchen: true, online: false, ticket: false, printer: false },
                { tag: "both off", autoPrint: false, kitchen: false, online: false, ticket: false, printer: false }
            ]
        }

        function test_rows(data) {
            Prefs.kitchenPrinter = "pdf"
            Prefs.autoPrintOnline = false
            const page = test.makePage()
            Prefs.autoPrint = data.autoPrint
            Prefs.kitchenTicket = data.kitchen
            compare(test.find(page, "autoPrintOnlineRow").visible, data.online)
            compare(test.find(page, "kitchenTicketRow").visible, data.ticket)
            compare(test.find(page, "kitchenPrinterRow").visible, data.printer)
            for (const name of ["autoPrintRow", "receiptPrinterRow", "printerRow", "soundRow"])
                verify(test.find(page, name).visible, name)
            // Hidden rows keep their values and show them again.
            compare(Prefs.kitchenPrinter, "pdf")
            compare(Prefs.autoPrintOnline, false)
            Prefs.autoPrint = true
            Prefs.kitchenTicket = true
            compare(test.find(page, "kitchenPrinterRow").visible, true)
            compare(test.find(page, "kitchenPrinterCombo").currentIndex, 1)
            compare(test.find(page, "autoPrintOnlineToggle").checked, false)
        }

        function test_switchesWriteBack() {
            const page = test.makePage()
            const toggle = test.find(page, "autoPrintToggle")
            mouseClick(toggle)
            compare(Prefs.autoPrint, false)
            compare(test.find(page, "kitchenTicketRow").visible, false)
            Prefs.autoPrint = true
            compare(toggle.checked, true)
            mouseClick(test.find(page, "displayNamesToggle"))
            compare(Prefs.displayNames, true)
            Prefs.displayNames = false
        }

        function test_printerLists_data() {
            return [
                { tag: "no default printer", printers: ["Kitchen-80", "Bar"], def: "",
                  texts: ["Default printer", "Save as PDF", "Kitchen-80", "Bar"],
                  kitchen: ["Same as the receipts", "Save as PDF", "Kitchen-80", "Bar"] },
                { tag: "default Kitchen-80", printers: ["Kitchen-80", "Bar"], def: "Kitchen-80",
                  texts: ["Default printer (Kitchen-80)", "Save as PDF", "Kitchen-80", "Bar"],
                  kitchen: ["Same as the receipts", "Save as PDF", "Kitchen-80", "Bar"] },
                { tag: "no printer installed", printers: [], def: "",
                  texts: ["Default printer", "Save as PDF"], kitchen: ["Same as the receipts", "Save as PDF"] }
            ]
        }

        function test_printerLists(data) {
            const page = test.makePage()
            const entries = page.printerEntries(data.printers, data.def, "Default printer", "Save as PDF")
            compare(entries.map(e => e.text), data.texts)
            compare(entries.map(e => e.value), ["", "pdf"].concat(data.printers))
            const kitchen = page.kitchenEntries(entries, "Same as the receipts")
            compare(kitchen.map(e => e.text), data.kitchen)
            compare(kitchen.map(e => e.value), ["", "pdf"].concat(data.printers))
            // The page's own lists follow the same rules with this PC's printers.
            compare(page.printerModel.length, Desktop.printers().length + 2)
            compare(page.kitchenPrinterModel[0].text, "Same as the receipts")
            verify(page.kitchenPrinterModel.every(e => e.value !== "" || e.text === "Same as the receipts"))
        }

        function test_storedPrinterGone() {
            Prefs.receiptPrinter = "Printer-Since-Removed"
            Prefs.printer = "Another-Gone"
            const page = test.makePage()
            compare(test.find(page, "receiptPrinterCombo").currentIndex, 0)
            compare(test.find(page, "printerCombo").currentIndex, 0)
            compare(Prefs.receiptPrinter, "Printer-Since-Removed")
            compare(Prefs.printer, "Another-Gone")
        }

        function test_listsFollowTheLanguage() {
            Prefs.receiptPrinter = "pdf"
            Prefs.kitchenTicket = true
            Prefs.kitchenPrinter = "pdf"
            const page = test.makePage()
            const receipt = test.find(page, "receiptPrinterCombo")
            const kitchen = test.find(page, "kitchenPrinterCombo")
            compare(receipt.currentIndex, 1)
            compare(kitchen.currentIndex, 1)
            compare(receipt.displayText, "Save as PDF")
            I18n.setLang("ar")
            tryCompare(receipt, "displayText", "حفظ كملف PDF")
            tryCompare(kitchen, "displayText", "حفظ كملف PDF")
            compare(receipt.currentIndex, 1)
            compare(page.printerModel[0].text.indexOf("الطابعة الافتراضية"), 0)
            // Choosing an entry stores its value.
            receipt.currentIndex = 0
            receipt.activated(0)
            compare(Prefs.receiptPrinter, "")
            kitchen.currentIndex = 0
            kitchen.activated(0)
            compare(Prefs.kitchenPrinter, "")
        }

        function test_paper_data() {
            return [
                { tag: "receipts", picker: "receiptPaperPicker", key: "receiptPaper" },
                { tag: "closing ticket", picker: "ticketPaperPicker", key: "ticketPaper" }
            ]
        }

        function test_paper(data) {
            Prefs[data.key] = 58
            const page = test.makePage()
            const picker = test.find(page, data.picker)
            compare(picker.options.map(o => o.text), ["80 mm", "58 mm"])
            compare(picker.value, "58")
            picker.picked("80")
            compare(Prefs[data.key], 80)
            compare(typeof Prefs[data.key], "number")
            compare(picker.value, "80")
            I18n.setLang("ar")
            compare(picker.options.map(o => o.text), ["80 mm", "58 mm"])
        }

        function test_testPrint_data() {
            return [
                { tag: "receipt only", autoPrint: true, kitchen: false, files: ["receipt-TEST"] },
                { tag: "kitchen ticket first, automatic printing off", autoPrint: false, kitchen: true,
                  files: ["kitchen-TEST", "receipt-TEST"] }
            ]
        }

        function test_testPrint(data) {
            Prefs.receiptPrinter = "pdf"
            Prefs.autoPrint = data.autoPrint
            Prefs.kitchenTicket = data.kitchen
            Orders.printWarned = false
            const page = test.makePage()
            mouseClick(test.find(page, "testPrint"))
            const links = TestSystem.openedLinks()
            compare(links.length, data.files.length)
            for (let i = 0; i < links.length; ++i) {
                verify(links[i].startsWith("file:///"), links[i])
                verify(links[i].indexOf("/Documents/Zanvo%20PDF/") > 0, links[i])
                const file = decodeURIComponent(links[i].substring(links[i].lastIndexOf("/") + 1))
                verify(file.startsWith(data.files[i]) && file.endsWith(".pdf"), file)
                const request = new XMLHttpRequest()
                request.open("GET", links[i], false)
                request.send()
                compare(request.responseText.substring(0, 5), "%PDF-")
            }
            compare(host.toasts, ["Printed"])
        }

        function test_saveEnabled_data() {
            return [
                { tag: "both filled", current: "demo1234", fresh: "newpass1", offline: false, enabled: true },
                { tag: "current empty", current: "", fresh: "newpass1", offline: false, enabled: false },
                { tag: "new empty", current: "demo1234", fresh: "", offline: false, enabled: false },
                { tag: "offline", current: "demo1234", fresh: "newpass1", offline: true, enabled: false }
            ]
        }

        function test_saveEnabled(data) {
            const page = test.makePage()
            test.find(page, "currentPassword").text = data.current
            test.find(page, "newPassword").text = data.fresh
            if (data.offline) {
                verify(TestSystem.mock("offline"))
                Session.refreshStore()
                tryCompare(Session, "offline", true, 15000)
            }
            compare(test.find(page, "savePassword").enabled, data.enabled)
            if (data.offline) {
                verify(TestSystem.mock("online"))
                Session.refreshStore()
                tryCompare(Session, "offline", false, 15000)
            }
            page.savingPassword = true
            compare(test.find(page, "savePassword").enabled, false)
        }

        function test_shortPasswordSendsNothing() {
            test.freshOwner()
            const page = test.makePage()
            verify(TestSystem.mock("log/clear"))
            test.find(page, "currentPassword").text = "demo1234"
            test.find(page, "newPassword").text = "12345"
            mouseClick(test.find(page, "savePassword"))
            compare(page.passwordError, "Password must be at least 6 characters")
            verify(test.find(page, "passwordError").visible)
            compare(page.savingPassword, false)
            compare(TestSystem.plain(test.find(page, "newPassword").text), "12345")
            wait(200)
            compare(test.passwordPuts().length, 0)
        }

        function test_wrongCurrentPassword() {
            test.freshOwner()
            I18n.setLang("ar")
            const page = test.makePage()
            test.find(page, "currentPassword").text = "not-the-password"
            test.find(page, "newPassword").text = "newpass1"
            mouseClick(test.find(page, "savePassword"))
            verify(page.savingPassword)
            tryCompare(page, "savingPassword", false, 10000)
            compare(page.passwordError, I18n.error("Current password is incorrect"))
            verify(page.passwordError !== "Current password is incorrect")
            compare(Session.state, Session.LoggedIn)
            compare(TestSystem.plain(test.find(page, "currentPassword").text), "not-the-password")
            compare(TestSystem.plain(test.find(page, "newPassword").text), "newpass1")
            verify(test.find(page, "savePassword").enabled)
        }

        function test_twoQuickEntersSendOne() {
            test.freshOwner()
            const page = test.makePage()
            verify(TestSystem.mock("log/clear"))
            const current = test.find(page, "currentPassword")
            const fresh = test.find(page, "newPassword")
            current.text = "demo1234"
            fresh.text = "demo5678"
            fresh.input.forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            tryCompare(page, "savingPassword", false, 10000)
            wait(300)
            compare(test.passwordPuts().length, 1)
            compare(page.passwordError, "")
            compare(host.toasts, ["Password changed"])
            test.freshOwner()
        }

        function test_passwordChange() {
            test.freshOwner()
            const page = test.makePage()
            verify(TestSystem.mock("log/clear"))
            const current = test.find(page, "currentPassword")
            const fresh = test.find(page, "newPassword")
            current.text = "demo1234"
            fresh.text = "  new pass 7 "
            mouseClick(test.find(page, "savePassword"))
            tryCompare(page, "savingPassword", false, 10000)
            compare(page.passwordError, "")
            compare(TestSystem.plain(current.text), "")
            compare(TestSystem.plain(fresh.text), "")
            compare(host.toasts, ["Password changed"])
            compare(Session.state, Session.LoggedIn)
            const put = test.passwordPuts()
            compare(put.length, 1)
            compare(JSON.parse(put[0].body).newPassword, "  new pass 7 ")
            // Later requests carry the token of the answer.
            Session.refreshStore()
            tryVerify(() => TestSystem.requestLog().length > 1, 5000)
            const later = TestSystem.requestLog()[TestSystem.requestLog().length - 1]
            verify(test.header(later, "authorization") !== "", "a token")
            verify(test.header(later, "authorization") !== test.header(put[0], "authorization"), "a new token")
            // Without the server the account signs in with the new password, not the old one.
            verify(TestSystem.mock("offline"))
            Session.logout()
            Session.loginOwner("0550123456", "demo1234")
            tryVerify(() => !Session.busy && Session.error !== "", 30000)
            compare(Session.state, Session.LoggedOut)
            Session.clearError()
            Session.loginOwner("0550123456", "  new pass 7 ")
            tryVerify(() => !Session.busy, 30000)
            compare(Session.error, "")
            compare(Session.state, Session.LoggedIn)
            verify(Session.offline)
            verify(TestSystem.mock("online"))
            test.freshOwner()
        }

        function test_account() {
            const page = test.makePage()
            const row = test.find(page, "accountRow")
            compare(TestSystem.plain(row.title), Session.name || Session.store.ownerName)
            compare(TestSystem.plain(row.description), "Owner · " + Session.store.name)
            verify(test.find(page, "passwordBlock").visible)
            compare(TestSystem.plain(test.find(page, "logoutButton").text), "Log out")
        }

        function test_staffAccount_data() {
            return [
                { tag: "cashier with a name", name: "Amina", ownerName: true, title: "Amina" },
                { tag: "no name, no owner name", name: "", ownerName: false, title: "Cashier" }
            ]
        }

        function test_staffAccount(data) {
            test.signInStaff(data.name)
            if (!data.ownerName) {
                verify(TestSystem.mock("store", { ownerName: "" }))
                Session.refreshStore()
                tryVerify(() => !Session.store.ownerName, 5000)
            }
            const page = test.makePage()
            compare(test.find(page, "passwordBlock").visible, false)
            compare(TestSystem.plain(test.find(page, "accountRow").title), data.title)
            verify(test.find(page, "accountRow").description.startsWith("Cashier"))
            Session.logout()
            verify(TestSystem.mock("reset"))
            test.signInOwner()
        }

        function test_forgetSavedAccounts() {
            Session.logout()
            Session.forgetSavedSignIns()
            test.signInOwner()
            compare(Session.savedSignInCount(), 1)
            const page = test.makePage()
            const row = test.find(page, "offlineRow")
            const forget = test.find(page, "forgetButton")
            verify(TestSystem.plain(row.description).indexOf("(1 saved)") > 0, row.description)
            verify(forget.enabled)
            mouseClick(forget)
            compare(Session.savedSignInCount(), 0)
            verify(TestSystem.plain(row.description).indexOf("(0 saved)") > 0, row.description)
            compare(forget.enabled, false)
            compare(host.toasts, ["Offline sign-in is off until the next online sign-in."])
        }

        function test_about_data() {
            return [
                { tag: "downloading", status: "downloading", pending: "1.2.0",
                  text: "Downloading version 1.2.0 in the background…", icon: "refresh-cw" },
                { tag: "ready", status: "ready", pending: "1.2.0",
                  text: "Version 1.2.0 is ready: it installs the next time the app starts.", icon: "circle-check" },
                { tag: "off", status: "off", pending: "", text: "Automatic updates are off in this copy.", icon: "package" },
                { tag: "idle", status: "idle", pending: "", text: "Up to date. Updates install by themselves.", icon: "package" },
                { tag: "not checked yet", status: "scheduled", pending: "",
                  text: "Updates install by themselves. The app looks for one shortly after it starts.", icon: "package" },
                { tag: "taken back", status: "takenBack", pending: "1.2.0",
                  text: "Version 1.2.0 could not start on this PC, so the previous version was put back. The next version installs by itself.",
                  icon: "package" }
            ]
        }

        function test_about(data) {
            TestSystem.setUpdaterStatus("checking", "")
            const page = test.makePage()
            const row = test.find(page, "aboutRow")
            compare(row.description, "Checking for updates…")
            TestSystem.setUpdaterStatus(data.status, data.pending)
            compare(row.description, data.text)
            compare(row.iconName, data.icon)
            compare(TestSystem.plain(row.title), "Zanvo Desktop, version " + Updater.version)
            TestSystem.setUpdaterStatus("off", "")
        }

        function test_changesMadeElsewhereShow() {
            const page = test.makePage()
            const toggle = test.find(page, "soundToggle")
            const row = test.find(page, "soundRow")
            Prefs.sound = false
            compare(toggle.checked, false)
            compare(row.iconName, "volume-x")
            mouseClick(toggle)
            compare(Prefs.sound, true)
            compare(row.iconName, "volume-2")
            Theme.mode = "dark"
            compare(TestSystem.plain(test.find(page, "themePicker").value), "dark")
            compare(test.find(page, "themeRow").iconName, "moon")
            test.find(page, "themePicker").picked("light")
            compare(Theme.mode, "light")
            compare(test.find(page, "themeRow").iconName, "sun")
        }

        function test_openingWritesNothing() {
            Prefs.receiptPrinter = "Printer-Since-Removed"
            Prefs.receiptPaper = 58
            const page = test.makePage()
            I18n.setLang("ar")
            wait(50)
            compare(Prefs.receiptPrinter, "Printer-Since-Removed")
            compare(Prefs.receiptPaper, 58)
            compare(Prefs.kitchenPrinter, "")
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves the update line in each language, narrow and wide.
        function test_updateLineShots() {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            host.width = 1500
            host.height = 3000
            for (const status of [["scheduled", ""], ["takenBack", "1.2.0"]]) {
                for (const lang of ["ar", "en", "fr"]) {
                    for (const w of [600, 1000]) {
                        TestSystem.setUpdaterStatus(status[0], status[1])
                        I18n.setLang(lang)
                        const page = test.makePage(w, 3000)
                        wait(100)
                        grabImage(page).save(TestSystem.shotPath(["update", status[0], lang, w].join("-")))
                    }
                }
            }
            I18n.setLang("en")
        }

        // Not a check: with ZANVO_SHOT_DIR set, saves the whole page for a look.
        function test_screenshots() {
            if (TestSystem.shotPath("probe") === "")
                skip("ZANVO_SHOT_DIR is not set")
            host.width = 1500
            host.height = 1800
            for (const who of ["owner", "cashier"]) {
                if (who === "cashier")
                    test.signInStaff("Amina")
                for (const lang of ["en", "ar"]) {
                    for (const mode of ["light", "dark"]) {
                        for (const w of [600, 1400]) {
                            for (const auto of [true, false]) {
                                if (!auto && (mode === "dark" || w === 1400))
                                    continue
                                I18n.setLang(lang)
                                Theme.mode = mode
                                Prefs.autoPrint = auto
                                Prefs.kitchenTicket = auto
                                const page = test.makePage(w, 1500)
                                wait(200)
                                const name = ["settings", who, lang, mode, w, auto ? "auto" : "manual"].join("-")
                                grabImage(page).save(TestSystem.shotPath(name))
                            }
                        }
                    }
                }
            }
            Session.logout()
            verify(TestSystem.mock("reset"))
            test.signInOwner()
        }
    }
}
