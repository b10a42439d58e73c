import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// One page holding every shared component, for looking at them in both palettes and layouts.
// `scene` picks what floats above the page: "page" (toast and undo bar), "dialog" or "combo";
// "cards" covers it with one order card of each kind.
ApplicationWindow {
    id: root

    property string scene: "page"
    property string customerName: "Karim <b>B.</b>"
    property int paperWidth: 58
    // One order of each kind the order card knows, for the "cards" scene.
    readonly property var sampleOrders: [
        { _id: "665f1a2b3c4d5e6f7a8b9c01", status: "Pending", type: "delivery", dailyNo: 23,
          customerName: root.customerName, customerPhone: "0661 21 00 00",
          address: "12 Rue Larbi Ben M'hidi, 3rd floor, Oran", location: { lat: 35.6971, lng: -0.6308 },
          createdAt: "2026-03-04T11:42:00.000Z", deliveryFee: 200, totalPrice: 2150,
          items: [{ itemName: "Pizza 4 fromages", price: 900, quantity: 2, customNotes: "Sans olives | Bien cuite" },
                  { itemName: "كسكسي باللحم", price: 150, quantity: 1, customNotes: "" }] },
        { _id: "665f1a2b3c4d5e6f7a8b9c02", source: "online", status: "Preparing", type: "pickup", dailyNo: 24,
          customerName: "Yasmine", customerPhone: "0770 45 12 98", confirmedAt: "2026-03-04T11:40:00.000Z",
          confirmedBy: "Amina", pickupTime: "12:30", createdAt: "2026-03-04T11:35:00.000Z", totalPrice: 1200,
          items: [{ itemName: "Tacos poulet XL", price: 600, quantity: 2, customNotes: "" }] },
        { _id: "665f1a2b3c4d5e6f7a8b9c03", source: "counter", status: "Ready", table: "4", type: "delivery",
          address: "Cité 200 logements, bloc B", createdBy: "Sofiane Benali", dailyNo: 25,
          createdAt: "2026-03-04T11:20:00.000Z", totalPrice: 1350,
          items: [{ itemName: "Chawarma", price: 450, quantity: 3, customNotes: " | Harissa" }] },
        { _id: "665f1a2b3c4d5e6f7a8b9c04", source: "phone", status: "Pending", type: "delivery",
          customerName: "Karim", customerPhone: "0550 12 34 56", address: "Hai Es Salam, près de la poste",
          location: { lat: 0, lng: 3.05 }, createdAt: "2026-03-04T11:10:00.000Z", deliveryFee: 150,
          totalPrice: 850, items: [{ itemName: "Burger maison", price: 700, quantity: 1, customNotes: "" }] },
        { _id: "665f1a2b3c4d5e6f7a8b9c05", source: "counter", status: "Preparing", type: "pickup",
          address: "Never shown for a pickup", createdBy: "Amina", createdAt: "2026-03-04T11:05:00.000Z",
          totalPrice: 300, unsynced: true, items: [{ itemName: "Thé à la menthe", price: 100, quantity: 3 }] },
        { _id: "local-0a1b2c3d4e5f4a3f", source: "counter", status: "Pending", type: "pickup", local: true,
          customerName: "Nadia", createdBy: "Amina", createdAt: "2026-03-04T11:01:00.000Z", totalPrice: 500,
          items: [{ itemName: "Crêpe nutella", price: 250, quantity: 2, customNotes: "" }] },
        { _id: "665f1a2b3c4d5e6f7a8b9c07", source: "online", status: "Completed", type: "pickup", dailyNo: 12,
          customerName: "Walid", customerPhone: "0661 00 11 22", confirmedAt: "2026-03-03T19:02:00.000Z",
          createdAt: "2026-03-03T19:00:00.000Z", totalPrice: 1800,
          items: [{ itemName: "Pizza margherita", price: 900, quantity: 2, customNotes: "" }] },
        { _id: "665f1a2b3c4d5e6f7a8b9c08", source: "kiosk", status: "Cancelled", type: "pickup",
          createdAt: "2026-03-03T18:30:00.000Z", totalPrice: 450,
          items: [{ itemName: "Salade césar", price: 450, quantity: 1, customNotes: "" }] },
        { _id: "665f1a2b3c4d5e6f7a8b9c09", status: "Pending", type: "pickup", dailyNo: 26,
          customerName: "Client sans téléphone", createdAt: "2026-03-04T11:50:00.000Z", totalPrice: 0, items: [] }
    ]

    function setLook(mode, lang) {
        Theme.mode = mode
        I18n.setLang(lang)
    }

    function showScene() {
        if (root.scene === "dialog") {
            confirm.ask(I18n.t("orders.cancel"), I18n.t("orders.cancelConfirm").arg("L-4F2A"), I18n.t("orders.cancel"),
                        true, null)
        } else if (root.scene === "options") {
            options.openFor({ _id: "g1", name: "Burger classique au cheddar fondu et oignons caramélisés", price: 650,
                              available: true, maxSauces: 2,
                              sizes: [{ name: "Normal", price: 650 }, { name: "Double", price: 900 }],
                              sauces: ["Ketchup", "Mayonnaise", "Harissa", "Algérienne"],
                              extras: [{ name: "Cheddar", price: 100 }, { name: "Oignons", price: 0 }] })
            options.sauces = ["Harissa", "Ketchup"]
            options.extras = ["Cheddar"]
            options.quantity = 2
        } else if (root.scene === "combo") {
            combo.popup.open()
        } else if (root.scene === "page") {
            Notify.undo(I18n.t("undo.moved").arg("27").arg(I18n.status("Ready")), () => {})
            Notify.info(I18n.t("orders.confirmedToast").arg("27"))
        }
    }

    width: 1180
    height: root.scene === "cards" ? 1500 : 900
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
                spacing: 14

                StatTile {
                    Layout.preferredWidth: 200
                    label: I18n.t("rep.revenue"); iconName: "chart-column"; value: I18n.money(57000)
                    delta: "▲ " + I18n.percent(14); deltaTone: "good"; sub: I18n.fill("rep.before", { v: I18n.money(50000) })
                }
                StatTile {
                    Layout.preferredWidth: 200
                    label: I18n.t("rep.cancelled"); iconName: "circle-x"; value: I18n.number(4)
                    delta: "▲ " + I18n.percent(100); deltaTone: "bad"
                }
                StatTile {
                    Layout.preferredWidth: 200
                    label: I18n.t("rep.average"); value: I18n.money(1000)
                    delta: "= " + I18n.t("rep.same"); sub: I18n.fill("rep.before", { v: I18n.money(1004) })
                }
                StatTile {
                    Layout.preferredWidth: 200
                    label: I18n.t("rep.profit"); iconName: "trending-up"; value: "—"; sub: I18n.t("rep.profitHint")
                }
                StatTile {
                    Layout.preferredWidth: 140
                    label: I18n.t("rep.customers") + " " + I18n.t("rep.customersHint"); value: I18n.money(123456789)
                }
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
                Layout.fillWidth: true

                QtyField {
                    Layout.preferredWidth: 250
                    label: I18n.t("stock.startQty")
                    Component.onCompleted: setValue(2500)
                }
                QtyField {
                    Layout.preferredWidth: 250
                    unit: "ml"
                    label: I18n.t("stock.minQty")
                    placeholder: "0"
                }
                QtyField {
                    Layout.preferredWidth: 250
                    unit: "pcs"
                    label: I18n.t("stock.amount")
                    Component.onCompleted: setValue(12)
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
                    Layout.preferredWidth: 340
                    Layout.fillHeight: true

                    // Orders by hour with the rush hours standing out, one bar hovered.
                    BarChart {
                        anchors.fill: parent
                        anchors.margins: 18
                        points: {
                            const counts = [0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 5, 9, 21, 26, 12, 6, 4, 5, 9, 17, 22, 14, 6, 0.2]
                            return counts.map((n, h) => ({ label: I18n.pad(h) + "h", value: n, tip: I18n.pad(h) + "h · " + n,
                                                            hl: n >= 17 }))
                        }
                        hovered: 13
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

    // Every kind of order card, three columns wide, over the page.
    Rectangle {
        anchors.fill: parent
        visible: root.scene === "cards"
        color: Theme.pageBg
        LayoutMirroring.enabled: I18n.rtl
        LayoutMirroring.childrenInherit: true

        Row {
            x: Theme.pagePadding
            y: Theme.pagePadding
            spacing: 16

            Repeater {
                model: 3

                Column {
                    id: cardColumn

                    required property int index

                    spacing: 16

                    Repeater {
                        model: root.sampleOrders.filter((order, i) => i % 3 === cardColumn.index)

                        OrderCard {
                            required property var modelData
                            required property int index

                            width: 360
                            order: modelData
                            canAdvance: !(cardColumn.index === 2 && index === 2)
                            busy: cardColumn.index === 1 && index === 0
                        }
                    }
                }
            }
        }
    }

    ItemOptionsDialog {
        id: options
    }

    ConfirmDialog {
        id: confirm

        cancelText: I18n.t("orders.keep")
    }

    Component.onCompleted: focusedField.focusInput()
}
