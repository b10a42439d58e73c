import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The settings of this PC (language, theme, sounds, printing, the customer display), the signed-in
// account with the owner's password change, and the program's version. Every control shows the
// stored value and writes a change straight back; only the password goes to the server.
Rectangle {
    id: root

    property string passwordError: ""
    property bool savingPassword: false
    // Printers are read from the system when the page is made and again on a language change
    // (the first entries are translated); nothing else refreshes them.
    readonly property var printerModel: root.printerEntries(Desktop.printers(), Desktop.defaultPrinter(),
                                                            I18n.t("settings.defaultPrinter"), I18n.t("settings.pdf"))
    readonly property var kitchenPrinterModel: root.kitchenEntries(root.printerModel, I18n.t("settings.sameAsReceipt"))
    property int saved: 0

    readonly property int columnWidth: Math.min(flick.width - 2 * Theme.pagePadding, 820)
    readonly property string roleText: I18n.role(Session.role)
    readonly property var store: Session.store || ({})

    // The receipt and closing ticket printers: the system default, a PDF file, then each printer.
    function printerEntries(printers, defaultName, defaultText, pdfText) {
        const entries = [{ value: "", text: defaultName ? defaultText + " (" + defaultName + ")" : defaultText },
                         { value: "pdf", text: pdfText }]
        for (const name of printers || [])
            entries.push({ value: name, text: name })
        return entries
    }

    // The kitchen printer: the receipt printer, or any entry of the receipt list but the default.
    function kitchenEntries(entries, sameText) {
        return [{ value: "", text: sameText }].concat(entries.filter(entry => entry.value !== ""))
    }

    function testPrint() {
        const result = Orders.printTest()
        if (result && result.ok)
            Notify.info(I18n.t("rep.printed"))
    }

    function changePassword() {
        root.passwordError = ""
        if (newPassword.text.length < 6) {
            root.passwordError = I18n.error("Password must be at least 6 characters")
            return
        }
        root.savingPassword = true
        Session.request("PUT", "/api/auth/password",
                        { currentPassword: currentPassword.text, newPassword: newPassword.text },
                        function(result) {
                            root.savingPassword = false
                            if (result.ok) {
                                currentPassword.text = ""
                                newPassword.text = ""
                                Notify.info(I18n.t("settings.passwordChanged"))
                            } else {
                                root.passwordError = I18n.error(result.error)
                            }
                        })
    }

    function forgetSaved() {
        Session.forgetSavedSignIns()
        root.saved = Session.savedSignInCount()
        Notify.info(I18n.t("settings.offlineForgotten"))
    }

    color: Theme.pageBg
    Component.onCompleted: root.saved = Session.savedSignInCount()

    component GroupTitle: Label {
        topPadding: 6
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSm
        font.weight: Font.DemiBold
    }

    component SettingRow: Column {
        id: row

        property string iconName: ""
        property string title: ""
        property string description: ""
        property bool first: false
        default property alias control: controls.data

        width: parent ? parent.width : 0

        Rectangle {
            width: row.width
            height: 1
            color: Theme.border
            visible: !row.first
        }

        Item {
            // Controls too wide to leave the texts a readable width go on a line of their own below them.
            readonly property bool stacked: row.width - 18 - 18 - 14 - 14 - 16 - controls.width < 200

            width: row.width
            height: (stacked ? texts.height + 10 + controls.height : Math.max(texts.height, controls.height, 18)) + 32

            Icon {
                id: icon

                anchors.left: parent.left
                anchors.leftMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                name: row.iconName
                size: 18
                color: Theme.textSecondary
            }

            Column {
                id: texts

                anchors.left: icon.right
                anchors.leftMargin: 14
                anchors.top: parent.top
                anchors.topMargin: parent.stacked ? 16 : (parent.height - texts.height) / 2
                width: Math.max(0, row.width - 18 - icon.width - 14 - 16 - (parent.stacked ? 0 : controls.width + 14))
                spacing: 1

                Label {
                    objectName: "rowTitle"
                    width: texts.width
                    text: row.title
                    color: Theme.text
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                Label {
                    objectName: "rowDescription"
                    width: texts.width
                    text: row.description
                    visible: row.description !== ""
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSm
                    wrapMode: Text.Wrap
                }
            }

            Row {
                id: controls

                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.top: parent.top
                anchors.topMargin: parent.stacked ? 16 + texts.height + 10 : (parent.height - controls.height) / 2
                spacing: 8
            }
        }
    }

    // A printer list tied to one stored value; it follows the value again whenever its list is rebuilt.
    component PrinterCombo: AppCombo {
        id: combo

        property string stored: ""
        signal chosen(string value)

        // The first entry holding the stored value, else the first entry: a printer since removed
        // keeps its stored name while the list shows the default.
        function storedIndex() {
            const entries = combo.model || []
            for (let i = 0; i < entries.length; ++i) {
                if (entries[i].value === combo.stored)
                    return i
            }
            return 0
        }

        width: 220
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        currentIndex: combo.storedIndex()
        onModelChanged: Qt.callLater(combo.follow)
        onActivated: index => combo.chosen(combo.model[index].value)

        function follow() { combo.currentIndex = Qt.binding(() => combo.storedIndex()) }
    }

    component PaperPicker: Segmented {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        options: [{ value: 80, text: "80 mm" }, { value: 58, text: "58 mm" }]
    }

    EndHold {
        id: endHold

        flickable: flick
        content: column.height
    }

    // The floating bars at the window's foot (the undo bar, a message) cover their own band of the
    // page and no more: the page keeps its height and its place as they come and go, draws its bar
    // and gets room past its end as high as the band, so that what lies under them can be scrolled
    // up above them.
    Flickable {
        id: flick

        objectName: "settingsScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + endHold.extra
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: Notify.barsBand > 0 && flick.contentHeight > flick.height + 1 ? ScrollBar.AlwaysOn
                                                                                  : ScrollBar.AsNeeded
        }

        Column {
            id: column

            objectName: "settingsColumn"
            width: root.columnWidth
            x: I18n.rtl ? flick.width - root.columnWidth - Theme.pagePadding : Theme.pagePadding
            spacing: 12

            Item {
                width: 1
                height: Theme.pagePadding - 12
            }

            Item {
                width: column.width
                height: header.implicitHeight + 6

                PageHeader {
                    id: header

                    width: parent.width
                    title: I18n.t("nav.settings")
                    subtitle: I18n.t("settings.subtitle")
                }
            }

            // Appearance

            GroupTitle {
                text: I18n.t("settings.appearance")
            }

            Card {
                width: column.width
                height: appearance.height

                Column {
                    id: appearance

                    width: parent.width

                    SettingRow {
                        objectName: "languageRow"
                        first: true
                        iconName: "languages"
                        title: I18n.t("settings.language")
                        description: I18n.t("settings.languageHint")

                        Segmented {
                            objectName: "languagePicker"
                            anchors.verticalCenter: parent.verticalCenter
                            options: [{ value: "ar", text: "العربية" }, { value: "en", text: "English" },
                                      { value: "fr", text: "Français" }]
                            value: I18n.lang
                            onPicked: value => I18n.setLang(value)
                        }
                    }

                    SettingRow {
                        objectName: "themeRow"
                        iconName: Theme.dark ? "moon" : "sun"
                        title: I18n.t("settings.theme")
                        description: I18n.t("settings.themeHint")

                        Segmented {
                            objectName: "themePicker"
                            anchors.verticalCenter: parent.verticalCenter
                            options: [{ value: "system", text: I18n.t("settings.system"), icon: "monitor" },
                                      { value: "light", text: I18n.t("settings.light"), icon: "sun" },
                                      { value: "dark", text: I18n.t("settings.dark"), icon: "moon" }]
                            value: Theme.mode
                            onPicked: value => Theme.mode = value
                        }
                    }
                }
            }

            // Alerts and printing

            GroupTitle {
                text: I18n.t("settings.alerts")
            }

            Card {
                width: column.width
                height: alerts.height

                Column {
                    id: alerts

                    width: parent.width

                    SettingRow {
                        objectName: "soundRow"
                        first: true
                        iconName: Prefs.sound ? "volume-2" : "volume-x"
                        title: I18n.t("settings.sound")
                        description: I18n.t("settings.soundHint")

                        AppButton {
                            objectName: "testSound"
                            anchors.verticalCenter: parent.verticalCenter
                            size: "sm"
                            variant: "ghost"
                            iconName: "volume-2"
                            text: I18n.t("settings.testSound")
                            onClicked: Desktop.chime()
                        }

                        Toggle {
                            objectName: "soundToggle"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: Prefs.sound
                            onToggled: Prefs.sound = checked
                        }
                    }

                    SettingRow {
                        objectName: "autoPrintRow"
                        iconName: "receipt-text"
                        title: I18n.t("settings.autoPrint")
                        description: I18n.t("settings.autoPrintHint")

                        Toggle {
                            objectName: "autoPrintToggle"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: Prefs.autoPrint
                            onToggled: Prefs.autoPrint = checked
                        }
                    }

                    SettingRow {
                        objectName: "autoPrintOnlineRow"
                        visible: Prefs.autoPrint
                        iconName: "globe"
                        title: I18n.t("settings.autoPrintOnline")
                        description: I18n.t("settings.autoPrintOnlineHint")

                        Toggle {
                            objectName: "autoPrintOnlineToggle"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: Prefs.autoPrintOnline
                            onToggled: Prefs.autoPrintOnline = checked
                        }
                    }

                    SettingRow {
                        objectName: "kitchenTicketRow"
                        visible: Prefs.autoPrint
                        iconName: "chef-hat"
                        title: I18n.t("settings.kitchenTicket")
                        description: I18n.t("settings.kitchenTicketHint")

                        Toggle {
                            objectName: "kitchenTicketToggle"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: Prefs.kitchenTicket
                            onToggled: Prefs.kitchenTicket = checked
                        }
                    }

                    SettingRow {
                        objectName: "kitchenPrinterRow"
                        visible: Prefs.autoPrint && Prefs.kitchenTicket
                        iconName: "printer"
                        title: I18n.t("settings.kitchenPrinter")
                        description: I18n.t("settings.kitchenPrinterHint")

                        PrinterCombo {
                            objectName: "kitchenPrinterCombo"
                            model: root.kitchenPrinterModel
                            stored: Prefs.kitchenPrinter
                            onChosen: value => Prefs.kitchenPrinter = value
                        }
                    }

                    SettingRow {
                        objectName: "receiptPrinterRow"
                        iconName: "printer"
                        title: I18n.t("settings.receiptPrinter")
                        description: I18n.t("settings.receiptPrinterHint")

                        AppButton {
                            objectName: "testPrint"
                            anchors.verticalCenter: parent.verticalCenter
                            size: "sm"
                            variant: "ghost"
                            iconName: "printer"
                            text: I18n.t("settings.testPrint")
                            onClicked: root.testPrint()
                        }

                        PaperPicker {
                            objectName: "receiptPaperPicker"
                            value: String(Prefs.receiptPaper)
                            onPicked: value => Prefs.receiptPaper = parseInt(value, 10)
                        }

                        PrinterCombo {
                            objectName: "receiptPrinterCombo"
                            model: root.printerModel
                            stored: Prefs.receiptPrinter
                            onChosen: value => Prefs.receiptPrinter = value
                        }
                    }

                    SettingRow {
                        objectName: "printerRow"
                        iconName: "printer"
                        title: I18n.t("settings.printer")
                        description: I18n.t("settings.printerHint")

                        PaperPicker {
                            objectName: "ticketPaperPicker"
                            value: String(Prefs.ticketPaper)
                            onPicked: value => Prefs.ticketPaper = parseInt(value, 10)
                        }

                        PrinterCombo {
                            objectName: "printerCombo"
                            model: root.printerModel
                            stored: Prefs.printer
                            onChosen: value => Prefs.printer = value
                        }
                    }
                }
            }

            // Customer display

            GroupTitle {
                text: I18n.t("settings.display")
            }

            Card {
                width: column.width
                height: display.height

                Column {
                    id: display

                    width: parent.width

                    SettingRow {
                        objectName: "displayNamesRow"
                        first: true
                        iconName: "user"
                        title: I18n.t("settings.displayNames")
                        description: I18n.t("settings.displayNamesHint")

                        Toggle {
                            objectName: "displayNamesToggle"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: Prefs.displayNames
                            onToggled: Prefs.displayNames = checked
                        }
                    }

                    SettingRow {
                        objectName: "displaySoundRow"
                        iconName: Prefs.displaySound ? "volume-2" : "volume-x"
                        title: I18n.t("settings.displaySound")
                        description: I18n.t("settings.displaySoundHint")

                        Toggle {
                            objectName: "displaySoundToggle"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: Prefs.displaySound
                            onToggled: Prefs.displaySound = checked
                        }
                    }
                }
            }

            // Account

            GroupTitle {
                text: I18n.t("settings.account")
            }

            Card {
                width: column.width
                height: account.height

                Column {
                    id: account

                    width: parent.width

                    SettingRow {
                        objectName: "accountRow"
                        first: true
                        iconName: "user"
                        title: Session.name || root.store.ownerName || root.roleText
                        description: root.store.name ? root.roleText + I18n.glued(" · ") + root.store.name : root.roleText

                        AppButton {
                            objectName: "logoutButton"
                            anchors.verticalCenter: parent.verticalCenter
                            variant: "dangerGhost"
                            iconName: "log-out"
                            text: I18n.t("common.logout")
                            onClicked: Notify.requestLogout()
                        }
                    }

                    SettingRow {
                        objectName: "offlineRow"
                        iconName: "wifi-off"
                        title: I18n.t("settings.offlineSignIn")
                        description: I18n.say("settings.offlineSignInHint", [root.saved], root.saved)

                        AppButton {
                            objectName: "forgetButton"
                            anchors.verticalCenter: parent.verticalCenter
                            variant: "ghost"
                            text: I18n.t("settings.offlineForget")
                            enabled: root.saved > 0
                            onClicked: root.forgetSaved()
                        }
                    }

                    Column {
                        id: passwordBlock

                        objectName: "passwordBlock"
                        width: parent.width
                        visible: Session.role === "owner"

                        Rectangle {
                            width: passwordBlock.width
                            height: 1
                            color: Theme.border
                        }

                        Column {
                            id: passwordColumn

                            // Anchored, not placed by x: the start margin goes to the right in Arabic.
                            anchors.left: parent.left
                            anchors.leftMargin: 18
                            width: passwordBlock.width - 36
                            topPadding: 18
                            bottomPadding: 18
                            spacing: 12

                            // Anchored like every other row, so that it mirrors in Arabic.
                            Item {
                                objectName: "passwordHeading"
                                width: passwordColumn.width
                                height: passwordTexts.height

                                Icon {
                                    id: passwordIcon

                                    objectName: "passwordIcon"
                                    anchors.left: parent.left
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "key-round"
                                    size: 18
                                    color: Theme.textSecondary
                                }

                                Column {
                                    id: passwordTexts

                                    anchors.left: passwordIcon.right
                                    anchors.leftMargin: 14
                                    anchors.right: parent.right

                                    Label {
                                        objectName: "passwordTitle"
                                        width: parent.width
                                        text: I18n.t("settings.password")
                                        color: Theme.text
                                        font.pixelSize: Theme.fontBase
                                        font.weight: Font.DemiBold
                                        wrapMode: Text.Wrap
                                    }

                                    Label {
                                        width: parent.width
                                        text: I18n.t("settings.passwordHint")
                                        color: Theme.mutedText
                                        font.pixelSize: Theme.fontSm
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }

                            Item {
                                width: passwordColumn.width
                                height: inputs.implicitHeight

                                RowLayout {
                                    id: inputs

                                    anchors.left: parent.left
                                    anchors.leftMargin: 32
                                    anchors.right: parent.right
                                    spacing: 12

                                    Field {
                                        id: currentPassword

                                        objectName: "currentPassword"
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        label: I18n.t("settings.currentPassword")
                                        password: true
                                    }

                                    Field {
                                        id: newPassword

                                        objectName: "newPassword"
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        label: I18n.t("settings.newPassword")
                                        password: true
                                        // One change at a time: a second one sent while the first is on its
                                        // way would be refused by the password the first has just replaced.
                                        onAccepted: {
                                            if (!root.savingPassword)
                                                root.changePassword()
                                        }
                                    }

                                    AppButton {
                                        objectName: "savePassword"
                                        Layout.alignment: Qt.AlignBottom
                                        variant: "primary"
                                        text: I18n.t("common.save")
                                        enabled: !root.savingPassword && !Session.offline
                                                 && currentPassword.text !== "" && newPassword.text !== ""
                                        onClicked: root.changePassword()
                                    }
                                }
                            }

                            Item {
                                width: passwordColumn.width
                                height: errorLabel.height
                                visible: root.passwordError !== ""

                                Label {
                                    id: errorLabel

                                    objectName: "passwordError"
                                    anchors.left: parent.left
                                    anchors.leftMargin: 32
                                    anchors.right: parent.right
                                    text: root.passwordError
                                    color: Theme.dangerText
                                    font.pixelSize: Theme.fontSm
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }

            // About

            GroupTitle {
                text: I18n.t("settings.about")
            }

            Card {
                width: column.width
                height: about.height

                Column {
                    id: about

                    width: parent.width

                    SettingRow {
                        objectName: "aboutRow"
                        first: true
                        iconName: Updater.status === "ready" ? "circle-check"
                                                             : Updater.status === "downloading" ? "refresh-cw" : "package"
                        title: I18n.t("update.version").arg(Updater.version)
                        description: Updater.pendingVersion !== ""
                                     ? I18n.t("update." + Updater.status).arg(Updater.pendingVersion)
                                     : I18n.t("update." + Updater.status)
                    }
                }
            }

            Item {
                width: 1
                height: Theme.pagePadding
            }
        }
    }
}
