import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Zanvo

// The owner's full-page form for one dish: photo, name, category, price, preparation cost,
// description, and the sizes, sauces and extras lists. It checks the form as the web dashboard does,
// then sends it as one multipart form with the photo; it also deletes the dish.
Column {
    id: root

    property var dish: null
    property var categories: []
    // Where the host pins the editor's foot (its Save row), or null: at the editor's end.
    property Item foot: null
    readonly property bool creating: !!root.dish && root.dish._id === undefined
    property string photoFile: ""
    property bool saving: false
    property string error: ""
    readonly property var sizePreset: ["L", "XL", "XXL", "MEGA"]
    readonly property var saucePreset: ["Algérienne", "Samouraï", "Harissa", "Mayonnaise", "Ketchup", "Blanche", "Barbecue"]
    readonly property var extraPreset: ["Fromage", "Frites", "Riz", "Légumes", "Œuf"]

    // How many times the form was filled: an answer that belongs to an earlier filling leaves the form
    // shown now alone.
    property int openings: 0

    readonly property alias sizeModel: sizeModel
    readonly property alias sauceModel: sauceModel
    readonly property alias extraModel: extraModel

    signal closed()
    // A save or delete of the dish shown now succeeded.
    signal saved()
    // A save or delete succeeded, whichever opening of the editor sent it: the menu has changed.
    signal menuChanged()

    function text(v) {
        return v === undefined || v === null ? "" : String(v)
    }

    function open(d) {
        root.openings++
        root.dish = d
        root.photoFile = ""
        root.error = ""
        const r = d || {}
        nameField.text = root.text(r.name)
        categoryField.text = root.text(r.category)
        descriptionField.text = root.text(r.description)
        priceField.text = r._id !== undefined ? String(Number(r.price) || 0) : ""
        prepField.text = r.prepCost !== undefined && Number(r.prepCost) !== 0 ? String(r.prepCost) : ""
        maxSaucesField.text = String(Number(r.maxSauces) || 0)
        sizeModel.clear()
        for (const s of (Array.isArray(r.sizes) ? r.sizes : []))
            sizeModel.append({ name: root.text(s.name), price: root.text(s.price) })
        sauceModel.clear()
        for (const s of (Array.isArray(r.sauces) ? r.sauces : []))
            sauceModel.append({ name: root.text(s), price: "" })
        extraModel.clear()
        for (const e of (Array.isArray(r.extras) ? r.extras : []))
            extraModel.append({ name: root.text(e.name), price: root.text(e.price) })
        nameField.focusInput()
    }

    function rows(model, withPrice) {
        const list = []
        for (let i = 0; i < model.count; i++) {
            const row = model.get(i)
            const name = String(row.name).trim()
            if (name === "")
                continue
            list.push(withPrice ? { name: name, price: String(row.price).trim() } : name)
        }
        return list
    }

    function priceOk(s) {
        return s !== "" && !isNaN(Number(s)) && Number(s) >= 0
    }

    function sameNames(list) {
        const seen = []
        for (const entry of list) {
            const name = String(typeof entry === "string" ? entry : entry.name).toLowerCase()
            if (seen.indexOf(name) >= 0)
                return true
            seen.push(name)
        }
        return false
    }

    // The local path of a chosen file's address: "file:///home/a.jpg" gives "/home/a.jpg" and
    // "file:///C:/a.jpg" gives "C:/a.jpg", percent escapes decoded; any other address stays whole.
    function pathOf(address) {
        const s = String(address)
        if (!s.startsWith("file:///"))
            return s
        const rest = decodeURIComponent(s.substring(8))
        return /^[A-Za-z]:/.test(rest) ? rest : "/" + rest
    }

    // The address of a local path, the way back of pathOf.
    function addressOf(path) {
        if (!path.startsWith("/") && !/^[A-Za-z]:/.test(path))
            return path
        const parts = path.split("/").map((part, i) => i === 0 && /^[A-Za-z]:$/.test(part) ? part
                                                                                          : encodeURIComponent(part))
        return path.startsWith("/") ? "file://" + parts.join("/") : "file:///" + parts.join("/")
    }

    function save() {
        const sizes = root.rows(sizeModel, true)
        const sauces = root.rows(sauceModel, false)
        const extras = root.rows(extraModel, true)
        const name = nameField.text.trim()
        const category = categoryField.text.trim()
        const price = priceField.text.trim()
        let failed = ""
        if (name === "")
            failed = I18n.t("dish.needName")
        else if (category === "")
            failed = I18n.t("dish.needCategory")
        else if (sizes.length === 0 && !root.priceOk(price))
            failed = I18n.t("dish.needPrice")
        else if (sizes.some(s => !root.priceOk(s.price)))
            failed = I18n.error("Each size needs a price")
        else if (root.sameNames(sauces))
            failed = I18n.t("dish.sauceSame")
        else if (extras.some(e => !root.priceOk(e.price)))
            failed = I18n.t("dish.extraNoPrice")
        else if (root.sameNames(extras))
            failed = I18n.t("dish.extraSame")
        if (failed !== "") {
            root.error = failed
            return
        }
        root.error = ""
        root.saving = true
        const priced = list => JSON.stringify(list.map(r => ({ name: r.name, price: Number(r.price) })))
        const maxSauces = parseInt(maxSaucesField.text, 10)
        const prepCost = Number(prepField.text.trim())
        const fields = {
            name: name,
            category: category,
            price: String(Number(sizes.length > 0 ? sizes[0].price : price)),
            description: descriptionField.text.trim(),
            maxSauces: String(isNaN(maxSauces) ? 0 : Math.max(0, maxSauces)),
            prepCost: String(prepField.text.trim() === "" || isNaN(prepCost) ? 0 : Math.max(0, prepCost)),
            sizes: priced(sizes),
            sauces: JSON.stringify(sauces),
            extras: priced(extras)
        }
        if (root.creating)
            fields.available = "true"
        const opening = root.openings
        if (root.creating)
            Session.upload("POST", "/api/store/menu", fields, root.photoFile, r => root.answered(r, opening, "dish.saved"))
        else
            Session.upload("PUT", "/api/store/menu/" + encodeURIComponent(root.dish._id), fields, root.photoFile,
                           r => root.answered(r, opening, "dish.saved"))
    }

    function remove() {
        const d = root.dish
        confirm.ask(I18n.t("dish.delete"), I18n.t("dish.deleteAsk").arg(d.name || ""), I18n.t("dish.delete"), true,
                    function () {
                        root.saving = true
                        const opening = root.openings
                        Session.request("DELETE", "/api/store/menu/" + encodeURIComponent(d._id), null,
                                        r => root.answered(r, opening, "dish.deleted"))
                    })
    }

    function answered(r, opening, doneKey) {
        root.saving = false
        if (r.ok) {
            Notify.info(I18n.t(doneKey))
            if (opening === root.openings)
                root.saved()
            root.menuChanged()
        } else if (opening === root.openings) {
            root.error = I18n.error(r.error)
        }
    }

    spacing: 18

    ListModel {
        id: sizeModel
    }

    ListModel {
        id: sauceModel
    }

    ListModel {
        id: extraModel
    }

    ConfirmDialog {
        id: confirm
    }

    FileDialog {
        id: fileDialog

        title: I18n.t("dish.choosePhoto")
        fileMode: FileDialog.OpenFile
        nameFilters: [I18n.t("dish.photoFilter") + " (*.jpg *.jpeg *.png *.webp *.gif)"]
        onAccepted: root.photoFile = root.pathOf(fileDialog.selectedFile.toString())
    }

    RowLayout {
        width: root.width
        spacing: 12

        IconButton {
            objectName: "dishBack"
            Layout.alignment: Qt.AlignTop
            iconName: "arrow-left"
            tip: I18n.t("common.cancel")
            onClicked: root.closed()
        }

        PageHeader {
            Layout.fillWidth: true
            title: root.creating ? I18n.t("dish.newTitle")
                                 : I18n.t("dish.editTitle").arg(root.dish ? root.text(root.dish.name) : "")
            subtitle: I18n.t("dish.subtitle")

            AppButton {
                objectName: "dishDelete"
                visible: !root.creating
                enabled: !root.saving && !Session.offline
                variant: "ghost"
                iconName: "trash-2"
                text: I18n.t("dish.delete")
                onClicked: root.remove()
            }
        }
    }

    Card {
        width: root.width
        height: mainColumn.implicitHeight + 36

        ColumnLayout {
            id: mainColumn

            x: 18
            y: 18
            width: parent.width - 36
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                Rectangle {
                    Layout.preferredWidth: 96
                    Layout.preferredHeight: 96
                    radius: Theme.radiusCard
                    color: Theme.subtleBg
                    border.width: 1
                    border.color: Theme.border
                    clip: true

                    Image {
                        id: preview

                        objectName: "dishPreview"
                        anchors.fill: parent
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: 192
                        sourceSize.height: 192
                        source: root.photoFile !== "" ? root.addressOf(root.photoFile)
                                                      : Session.absoluteUrl(root.dish && root.dish.imageUrl ? root.dish.imageUrl : "")
                        visible: status === Image.Ready
                    }

                    Icon {
                        anchors.centerIn: parent
                        visible: preview.status !== Image.Ready
                        name: "camera"
                        size: 26
                        color: Theme.mutedText
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    AppButton {
                        objectName: "dishPhotoButton"
                        iconName: "image"
                        text: I18n.t(preview.status === Image.Ready ? "dish.changePhoto" : "dish.choosePhoto")
                        onClicked: fileDialog.open()
                    }

                    Label {
                        Layout.fillWidth: true
                        objectName: "dishPhotoHint"
                        text: I18n.t("dish.photoHint")
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontXs
                        // Wrapped where the form is too narrow for its one line.
                        wrapMode: Text.Wrap
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                Field {
                    id: nameField

                    objectName: "dishName"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    label: I18n.t("dish.name")
                    input.maximumLength: 80
                }

                // The category with its quick picks under it.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6

                    Field {
                        id: categoryField

                        objectName: "dishCategory"
                        Layout.fillWidth: true
                        label: I18n.t("dish.category")
                        input.maximumLength: 40
                    }

                    // One line as wide as the field, cut where the chips run past it.
                    Row {
                        objectName: "categoryChips"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 32
                        visible: root.categories.length > 0
                        spacing: 6
                        clip: true

                        Repeater {
                            model: root.categories.slice(0, 12)

                            Chip {
                                required property string modelData

                                text: modelData
                                active: categoryField.text.trim().toLowerCase() === modelData.toLowerCase()
                                onClicked: categoryField.text = modelData
                            }
                        }
                    }
                }
            }

            // Two equal halves, as name and category above, so that price lines up under the name
            // and the preparation cost under the category, its hint right under it.
            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                Field {
                    id: priceField

                    objectName: "dishPrice"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    visible: sizeModel.count === 0
                    label: I18n.t("dish.price")
                    latinDigits: true
                    // Whole dinars up to 10,000,000.
                    input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]{0,7}|[1١][0٠]{7}/ }
                    input.inputMethodHints: Qt.ImhDigitsOnly
                }

                ColumnLayout {
                    objectName: "dishPrepColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 6

                    Field {
                        id: prepField

                        objectName: "dishPrepCost"
                        Layout.fillWidth: true
                        label: I18n.t("dish.prepCost")
                        placeholder: "0"
                        latinDigits: true
                        // Whole dinars up to 1,000,000.
                        input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]{0,6}|[1١][0٠]{6}/ }
                    }

                    // Wrapped: at half the form's width the hint does not fit one line.
                    Label {
                        objectName: "dishPrepHint"
                        Layout.fillWidth: true
                        text: I18n.t("dish.prepCostHint")
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontXs
                        wrapMode: Text.Wrap
                    }
                }
            }

            Field {
                id: descriptionField

                objectName: "dishDescription"
                Layout.fillWidth: true
                label: I18n.t("dish.description")
                input.maximumLength: 300
            }
        }
    }

    RowsCard {
        objectName: "sizesCard"
        width: root.width
        title: I18n.t("dish.sizes")
        hint: I18n.t("dish.sizesHint")
        model: sizeModel
        withPrice: true
        max: 8
        preset: root.sizePreset
        addText: I18n.t("dish.addSize")
        namePlaceholder: I18n.t("dish.sizeName")
    }

    RowsCard {
        objectName: "saucesCard"
        width: root.width
        title: I18n.t("dish.sauces")
        hint: I18n.t("dish.saucesHint")
        model: sauceModel
        preset: root.saucePreset
        addText: I18n.t("dish.addSauce")
        namePlaceholder: I18n.t("dish.sauceName")

        Row {
            visible: sauceModel.count > 0
            spacing: 8

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: I18n.t("dish.maxSauces")
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSm
            }

            Field {
                id: maxSaucesField

                objectName: "dishMaxSauces"
                width: 80
                latinDigits: true
                // Up to 30.
                input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]|[0-2٠-٢][0-9٠-٩]|[3٣][0٠]/ }
            }
        }
    }

    RowsCard {
        objectName: "extrasCard"
        width: root.width
        title: I18n.t("dish.extras")
        hint: I18n.t("dish.extrasHint")
        model: extraModel
        withPrice: true
        preset: root.extraPreset
        addText: I18n.t("dish.addExtra")
        namePlaceholder: I18n.t("dish.extraName")
    }

    // The line of a refused save, the Cancel / Save row and the offline note: at the editor's end,
    // or in the place its host pins them to (`foot`), where they stay in view however far the
    // editor is scrolled.
    Column {
        id: footPart

        parent: root.foot ? root.foot : root
        width: root.foot ? root.foot.width : root.width
        spacing: root.foot ? 6 : root.spacing

        // Its line's room stays while no error shows, so that the buttons under it stay where they are
        // when a save is refused or the connection fails.
        Label {
            id: dishErrorLine

            objectName: "dishError"
            width: footPart.width
            text: root.error
            color: Theme.dangerText
            font.pixelSize: Theme.fontSm
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            // As high as a line of Latin or Arabic letters, whichever is higher, with or without a text.
            height: Math.max(dishErrorLine.implicitHeight, dishErrorLineProbe.implicitHeight)

            Label {
                id: dishErrorLineProbe

                visible: false
                text: "Ag \u0639\u0631\u0628\u064a"
                font: dishErrorLine.font
            }
        }

        Item {
            width: footPart.width
            height: buttons.implicitHeight

            // Beside the buttons, so that its coming moves none of them.
            Label {
                objectName: "dishOffline"
                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: Session.offline
                text: I18n.t("dish.offline")
                color: Theme.mutedText
                font.pixelSize: Theme.fontXs
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Row {
                id: buttons

                anchors.right: parent.right
                spacing: 10

                AppButton {
                    objectName: "dishCancel"
                    text: I18n.t("common.cancel")
                    onClicked: root.closed()
                }

                AppButton {
                    objectName: "dishSave"
                    enabled: !root.saving && !Session.offline
                    variant: "primary"
                    iconName: "check"
                    text: I18n.t(root.saving ? "dish.saving" : "dish.save")
                    onClicked: root.save()
                }
            }
        }
    }

    // A card of name rows (with prices or without), preset chips and an add button.
    component RowsCard: Card {
        id: card

        property string title: ""
        property string hint: ""
        property ListModel model: null
        property bool withPrice: false
        property var preset: []
        property string addText: ""
        property string namePlaceholder: ""
        property int max: 30
        default property alias slot: slotRow.data

        // Bumped on every change of the model, so the chips follow the rows.
        property int revision: 0

        function has(name) {
            card.revision
            const wanted = String(name).toLowerCase()
            for (let i = 0; i < card.model.count; i++) {
                if (String(card.model.get(i).name).trim().toLowerCase() === wanted)
                    return true
            }
            return false
        }

        function add(name) {
            if (card.model.count >= card.max)
                return
            card.model.append({ name: name, price: "" })
        }

        height: cardColumn.implicitHeight + 36

        Connections {
            target: card.model

            function onRowsInserted() { card.revision++ }
            function onRowsRemoved() { card.revision++ }
            function onDataChanged() { card.revision++ }
            function onModelReset() { card.revision++ }
        }

        Column {
            id: cardColumn

            x: 18
            y: 18
            width: card.width - 36
            spacing: 10

            Label {
                width: parent.width
                text: card.title
                color: Theme.text
                font.pixelSize: Theme.fontMd
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Label {
                width: parent.width
                text: card.hint
                color: Theme.mutedText
                font.pixelSize: Theme.fontXs
                elide: Text.ElideRight
            }

            Row {
                objectName: "presetChips"
                width: parent.width
                height: 32
                visible: card.preset.length > 0
                spacing: 6
                clip: true

                Repeater {
                    model: card.preset

                    Chip {
                        required property string modelData

                        visible: !card.has(modelData)
                        enabled: card.model.count < card.max
                        text: "+ " + modelData
                        onClicked: card.add(modelData)
                    }
                }
            }

            Repeater {
                model: card.model

                RowLayout {
                    id: line

                    required property int index
                    required property string name
                    required property string price

                    width: cardColumn.width
                    spacing: 8

                    Field {
                        objectName: "rowName"
                        Layout.fillWidth: true
                        placeholder: card.namePlaceholder
                        input.maximumLength: 40
                        text: line.name
                        onTextChanged: if (text !== line.name) card.model.setProperty(line.index, "name", text)
                    }

                    Label {
                        visible: card.withPrice
                        text: "+"
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontMd
                    }

                    Field {
                        objectName: "rowPrice"
                        visible: card.withPrice
                        Layout.fillWidth: false
                        Layout.preferredWidth: 130
                        placeholder: I18n.t("dish.price")
                        latinDigits: true
                        input.validator: RegularExpressionValidator { regularExpression: /[0-9٠-٩]{0,7}|[1١][0٠]{7}/ }
                        input.inputMethodHints: Qt.ImhDigitsOnly
                        text: line.price
                        onTextChanged: if (text !== line.price) card.model.setProperty(line.index, "price", text)
                    }

                    IconButton {
                        iconName: "x"
                        tip: I18n.t("dish.removeRow")
                        onClicked: card.model.remove(line.index)
                    }
                }
            }

            // As wide as the card, so that the button stands on the reading start side in Arabic too.
            Row {
                width: parent.width
                spacing: 10

                AppButton {
                    objectName: "addRow"
                    size: "sm"
                    variant: "ghost"
                    iconName: "plus"
                    text: card.addText
                    enabled: card.model.count < card.max
                    onClicked: card.add("")
                }

                Row {
                    id: slotRow

                    spacing: 8
                }
            }
        }
    }
}
