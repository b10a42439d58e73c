import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// One page holding every shared component, for looking at them in both palettes and layouts.
// `scene` picks what floats above the page: "page" (toast and undo bar), "dialog" or "combo".
ApplicationWindow {
    id: root

    property string scene: "page"
    property string customerName: "Karim <b>B.</b>"
    property int paperWidth: 58

    function setLook(mode, lang) {
        Theme.mode = mode
        I18n.setLang(lang)
    }

    function showScene() {
        if (root.scene === "dialog") {
            confirm.ask(I18n.t("orders.cancel"), I18n.t("orders.cancelConfirm").arg("L-4F2A"), I18n.t("orders.cancel"),
                        true, null)
        } else if (root.scene === "combo") {
            combo.popup.open()
        } else {
            Notify.undo(I18n.t("undo.moved").arg("27").arg(I18n.status("Ready")), () => {})
            Notify.info(I18n.t("orders.confirmedToast").arg("27"))
        }
    }

    width: 1180
    height: 900
    visible: true
    color: Theme.pageBg
    font.family: Theme.fontFamily

    Item {
        id: content

        anchors.fill: parent
        LayoutMirroring.enabled: I18n.rtl
        LayoutMirroring.childrenInherit: true

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.pagePadding
            spacing: 18

            PageHeader {
                Layout.fillWidth: true
                title: I18n.t("nav.orders")
                subtitle: I18n.t("orders.subtitle").arg(12)

                Field {
                    Layout.preferredWidth: 240
                    iconName: "search"
                    placeholder: I18n.t("orders.searchHint")
                }
                IconButton {
                    iconName: "refresh-cw"
                    tip: I18n.t("common.refresh")
                }
                AppButton {
                    variant: "primary"
                    iconName: "plus"
                    text: I18n.t("common.add")
                }
            }

            RowLayout {
                spacing: 8

                Chip { text: I18n.t("filter.Active"); active: true; count: 12 }
                Chip { text: I18n.status("Pending"); count: 3 }
                Chip { text: I18n.status("Preparing"); count: 0 }
                Chip { text: I18n.t("filter.All"); count: 1284 }
                Chip { text: I18n.t("type.delivery"); iconName: "bike" }
                Item { Layout.preferredWidth: 16 }
                Chip { text: "Algérienne"; outlined: true; active: true }
                Chip { text: "Harissa"; outlined: true }
                Chip { text: I18n.t("pos.extras"); outlined: true; iconName: "plus" }
            }

            RowLayout {
                spacing: 8

                AppButton { variant: "primary"; text: I18n.t("common.save"); iconName: "check" }
                AppButton { variant: "primary"; text: I18n.t("common.save"); enabled: false }
                AppButton { variant: "secondary"; text: I18n.t("common.cancel") }
                AppButton { variant: "ghost"; text: I18n.t("orders.loadMore"); iconName: "chevron-down" }
                AppButton { variant: "danger"; text: I18n.t("common.delete"); iconName: "trash-2" }
                AppButton { variant: "dangerGhost"; text: I18n.t("common.logout"); iconName: "log-out" }
                AppButton { size: "sm"; text: I18n.t("orders.call"); iconName: "phone" }
                AppButton { size: "lg"; variant: "primary"; text: I18n.t("orders.next.Pending"); iconName: "arrow-right" }
                IconButton { size: "sm"; iconName: "x" }
                IconButton { variant: "secondary"; iconName: "printer" }
            }

            RowLayout {
                spacing: 20
                Layout.fillWidth: true

                Field {
                    Layout.preferredWidth: 250
                    label: I18n.t("pos.customerName")
                    text: root.customerName
                    iconName: "user"
                }
                Field {
                    Layout.preferredWidth: 250
                    label: I18n.t("login.password")
                    password: true
                    text: "demo1234"
                }
                Field {
                    id: focusedField

                    Layout.preferredWidth: 250
                    label: I18n.t("login.phone")
                    large: true
                    iconName: "phone"
                    text: "0550 12 34 56"
                }
            }

            RowLayout {
                spacing: 20

                Segmented {
                    options: [{ value: "ar", text: "العربية" }, { value: "en", text: "English" },
                              { value: "fr", text: "Français" }]
                    value: I18n.lang
                }
                Segmented {
                    options: [{ value: "system", text: I18n.t("settings.system"), icon: "monitor" },
                              { value: "light", text: I18n.t("settings.light"), icon: "sun" },
                              { value: "dark", text: I18n.t("settings.dark"), icon: "moon" }]
                    value: Theme.mode
                }
                Segmented {
                    options: [{ value: 80, text: "80 mm" }, { value: 58, text: "58 mm" }]
                    value: root.paperWidth
                    large: true
                }
                AppCombo {
                    id: combo

                    model: [{ value: "pdf", text: "PDF" }, { value: "ep", text: "Counter printer" },
                            { value: "xp", text: "XP-80C (" + I18n.t("nav.kitchen") + ")" },
                            { value: "n", text: I18n.t("common.optional") }]
                    currentIndex: model.length > 1 ? 1 : 0
                }
            }

            RowLayout {
                spacing: 24

                Toggle { checked: true }
                Toggle { checked: false }
                Toggle { checked: true; text: I18n.t("settings.sound") }
                Toggle { checked: false; text: I18n.t("settings.autoPrint") }
                Toggle { checked: true; enabled: false; text: I18n.t("stock.low") }
            }

            RowLayout {
                spacing: 20
                Layout.fillWidth: true
                Layout.fillHeight: true

                Card {
                    Layout.preferredWidth: 520
                    Layout.fillHeight: true

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 18
                        spacing: 12

                        SectionTitle {
                            Layout.fillWidth: true
                            text: I18n.t("nav.orders") + " · " + I18n.t("type.pickup")
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8

                            StatusBadge { status: "Pending" }
                            StatusBadge { status: "Preparing" }
                            StatusBadge { status: "Ready" }
                            StatusBadge { status: "Completed" }
                            StatusBadge { status: "Cancelled" }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: root.customerName + " — Rue Larbi Ben M'hidi, Oran"
                            color: Theme.text
                            font.pixelSize: Theme.fontBase
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "كسكسي باللحم · Pizza 4 fromages"
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSm
                        }
                        Item {
                            Layout.fillHeight: true
                        }
                        RowLayout {
                            spacing: 12

                            LogoMark { size: 18 }
                            LogoMark { size: 34 }
                            LogoMark { size: 48 }
                            Repeater {
                                model: ["arrow-left", "arrow-right", "chevron-left", "chevron-right", "log-out",
                                        "undo-2", "chevron-down", "external-link"]

                                Icon {
                                    required property string modelData

                                    name: modelData
                                    size: 20
                                    color: Theme.textSecondary
                                }
                            }
                        }
                    }
                }

                Card {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    EmptyState {
                        anchors.centerIn: parent
                        iconName: "inbox"
                        title: I18n.t("orders.empty")
                        subtitle: I18n.t("settings.autoPrintHint")
                    }
                }
            }
        }

        Toast {}
        UndoToast {}
    }

    ConfirmDialog {
        id: confirm

        cancelText: I18n.t("orders.keep")
    }

    Component.onCompleted: focusedField.focusInput()
}
