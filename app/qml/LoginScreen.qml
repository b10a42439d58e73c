import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The sign-in screen: the owner signs in with a phone number and a password, a member of the
// staff with the restaurant code, a username and a password. The screen checks its fields and
// hands them to Session, which signs in (online, or offline from an account saved on this PC),
// runs the retry countdown and sets the messages. Success has no path here: the main window
// replaces the screen when the session is signed in.
Rectangle {
    id: root

    property string mode: Session.loginMode === "staff" ? "staff" : "owner"
    // An I18n key from the screen's own checks, or "".
    property string localError: ""

    readonly property string errorText: root.localError !== "" ? I18n.t(root.localError)
                                        : Session.error !== "" ? I18n.error(Session.error) : ""
    readonly property bool canSubmit: !Session.busy && Session.retryAfter === 0
    readonly property bool wide: root.width >= 960
    // Whether each mode's fields were made (they are kept once made).
    property bool ownerMade: false
    property bool staffMade: false
    // A short window tightens the form's spacing; when even that does not fit, the form scrolls.
    readonly property bool compact: root.height < 720

    function setMode(value) {
        root.mode = value
        root.localError = ""
        Session.clearError()
        // After the fields of the new mode have become visible.
        Qt.callLater(root.focusFirstEmpty)
    }

    function focusFirstEmpty() {
        const staff = staffLoader.item
        const owner = ownerLoader.item
        const fields = root.mode === "staff" ? [staff.store, staff.username, staff.password]
                                             : [owner.phone, owner.password]
        for (const field of fields) {
            if (field.text === "") {
                field.focusInput()
                return
            }
        }
        fields[fields.length - 1].focusInput()
    }

    function submit() {
        if (!root.canSubmit)
            return
        root.localError = ""
        Session.clearError()
        if (root.mode === "owner") {
            const owner = ownerLoader.item
            const phone = owner.phone.text.replace(/\s/g, "")
            if (phone === "" || owner.password.text === "") {
                root.localError = "login.required"
                return
            }
            if (!/^0[567][0-9]{8}$/.test(phone)) {
                root.localError = "login.badPhone"
                return
            }
            Session.loginOwner(phone, owner.password.text)
        } else {
            // The password is never trimmed: a password of spaces is filled.
            const staff = staffLoader.item
            if (staff.store.text.trim() === "" || staff.username.text.trim() === "" || staff.password.text === "") {
                root.localError = "login.required"
                return
            }
            Session.loginStaff(staff.store.text, staff.username.text, staff.password.text)
        }
    }

    // Scrolls the form so that the item with the keyboard focus is in view.
    function reveal(item) {
        if (!item || !scroller.interactive)
            return
        const at = item.mapToItem(content, 0, 0)
        if (at.y < scroller.contentY)
            scroller.contentY = Math.max(0, at.y - 8)
        else if (at.y + item.height > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height, at.y + item.height - scroller.height + 8)
    }

    objectName: "loginScreen"
    color: Theme.pageBg

    Component.onCompleted: root.focusFirstEmpty()

    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            const item = root.Window.window.activeFocusItem
            if (item && content.contains(content.mapFromItem(item, 0, 0)))
                root.reveal(item)
        }
    }

    component Feature: RowLayout {
        id: feature

        required property string iconName
        required property string text
        // The width of the text beside the icon tile, from the panel that holds the row.
        required property real textWidth

        Layout.fillWidth: true
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            radius: 9
            color: Qt.rgba(0.976, 0.451, 0.086, 0.16)

            Icon {
                anchors.centerIn: parent
                name: feature.iconName
                size: 18
                color: "#fb923c"
            }
        }

        Label {
            Layout.preferredWidth: feature.textWidth
            text: feature.text
            color: "#c9c4bb"
            font.pixelSize: Theme.fontMd
            wrapMode: Text.Wrap
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Made only while the screen is wide enough to show it.
        Loader {
            Layout.preferredWidth: Math.round(root.width * 0.42)
            Layout.fillHeight: true
            active: root.wide
            visible: root.wide

            sourceComponent: Rectangle {
                id: brand

                objectName: "brandPanel"
                color: "#1d1c1a"

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 48
                    spacing: 0

                    RowLayout {
                        spacing: 12

                        LogoMark {
                            size: 36
                        }

                        Label {
                            text: "Zanvo"
                            color: "#f4f2ee"
                            font.pixelSize: 20
                            font.bold: true
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                    }

                    Label {
                        Layout.preferredWidth: brand.width - 96
                        text: I18n.t("app.tagline")
                        color: "#f4f2ee"
                        font.pixelSize: 34
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        lineHeight: 1.1
                    }

                    ColumnLayout {
                        Layout.topMargin: 28
                        Layout.preferredWidth: brand.width - 96
                        spacing: 16

                        Feature {
                            iconName: "shopping-bag"
                            text: I18n.t("login.feature1")
                            textWidth: brand.width - 96 - 46
                        }

                        Feature {
                            iconName: "chef-hat"
                            text: I18n.t("login.feature2")
                            textWidth: brand.width - 96 - 46
                        }

                        Feature {
                            iconName: "chart-column"
                            text: I18n.t("login.feature3")
                            textWidth: brand.width - 96 - 46
                        }
                    }

                    Item {
                        Layout.preferredHeight: 48
                    }
                }
            }
        }

        Item {
            id: formArea

            Layout.fillWidth: true
            Layout.fillHeight: true

            // A scroll bar only while the form scrolls.
            Loader {
                active: scroller.interactive
                sourceComponent: ScrollBar {}
                onLoaded: scroller.ScrollBar.vertical = item
            }

            // The form stays centred while it fits between the language picker (when they share
            // columns) and the server line; a window too short for it scrolls.
            Flickable {
                id: scroller

                objectName: "loginScroller"
                anchors.fill: parent
                contentWidth: scroller.width
                contentHeight: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: scroller.contentHeight > scroller.height


                Item {
                    id: content

                    // Room kept free above the form (below the picker when the two share columns)
                    // and below it (the server line).
                    readonly property real gap: root.compact ? 8 : 16
                    readonly property real roomAbove:
                        picker.x < formBox.x + form.width && formBox.x < picker.x + picker.width
                        ? picker.y + picker.height + content.gap : content.gap
                    readonly property real roomBelow: serverLine.height + serverLine.anchors.bottomMargin + content.gap
                    // The form takes its place by its height in the staff mode (three fields and the
                    // hint) without an error line, whichever mode shows: switching the mode moves
                    // nothing above the fields, and an error line pushes only what follows it down,
                    // unless the window is too short to keep the form clear of the server line.
                    readonly property real steadyHeight: form.height
                        - (errorLine.visible ? errorLine.height + form.spacing : 0)
                        + (root.mode === "owner" && ownerLoader.item
                           ? ownerLoader.item.phone.height + ownerLoader.item.spacing + form.spacing + hintProbe.height : 0)
                    readonly property real formY: Math.max(content.roomAbove,
                        Math.min(Math.round((scroller.height - content.steadyHeight) / 2),
                                 scroller.height - content.roomBelow - Math.max(content.steadyHeight, form.height)))

                    width: scroller.width
                    height: Math.max(scroller.height, content.formY + form.height + content.roomBelow)

                    Segmented {
                        id: picker

                        objectName: "languagePicker"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 20
                        options: [
                            { value: "ar", text: "العربية" },
                            { value: "en", text: "English" },
                            { value: "fr", text: "Français" }
                        ]
                        value: I18n.lang
                        onPicked: value => I18n.setLang(value)
                    }

                    // The form moves inside a plain item: a layout lays its rows out again whenever
                    // it is moved, and its rows' heights decide where it stands.
                    Item {
                        id: formBox

                        x: Math.round((content.width - form.width) / 2)
                        y: content.formY
                        width: form.width
                        height: form.height

                        ColumnLayout {
                            id: form

                            objectName: "loginForm"
                            width: Math.min(380, formArea.width - 48)
                            spacing: root.compact ? 12 : 20

                            LogoMark {
                                objectName: "formLogo"
                                visible: !root.wide
                                size: 44
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 6

                                Label {
                                    Layout.preferredWidth: form.width
                                    text: I18n.t("login.welcome")
                                    color: Theme.text
                                    font.pixelSize: Theme.fontHero
                                    font.weight: Font.DemiBold
                                    wrapMode: Text.Wrap
                                }

                                Label {
                                    Layout.preferredWidth: form.width
                                    text: I18n.t("login.welcomeSub")
                                    color: Theme.mutedText
                                    font.pixelSize: Theme.fontMd
                                    wrapMode: Text.Wrap
                                }
                            }

                            Segmented {
                                objectName: "modeSwitch"
                                Layout.fillWidth: true
                                stretch: true
                                large: true
                                options: [
                                    { value: "owner", text: I18n.t("login.owner"), icon: "store" },
                                    { value: "staff", text: I18n.t("login.staff"), icon: "users" }
                                ]
                                value: root.mode
                                onPicked: value => root.setMode(value)
                            }

                            // Each mode's fields are made when the mode is first shown, then kept.
                            Loader {
                                id: ownerLoader

                                Layout.fillWidth: true
                                visible: root.mode === "owner"
                                active: root.mode === "owner" || root.ownerMade
                                onLoaded: root.ownerMade = true

                                sourceComponent: ColumnLayout {
                                    readonly property alias phone: phoneField
                                    readonly property alias password: ownerPassword

                                    spacing: root.compact ? 10 : 14

                                    Field {
                                        id: phoneField

                                        objectName: "phoneField"
                                        Layout.fillWidth: true
                                        large: true
                                        label: I18n.t("login.phone")
                                        placeholder: "05XXXXXXXX"
                                        iconName: "phone"
                                        input.inputMethodHints: Qt.ImhDialableCharactersOnly
                                        input.maximumLength: 14
                                        onAccepted: {
                                            if (ownerPassword.text === "")
                                                ownerPassword.focusInput()
                                            else
                                                root.submit()
                                        }
                                    }

                                    Field {
                                        id: ownerPassword

                                        objectName: "ownerPassword"
                                        Layout.fillWidth: true
                                        large: true
                                        label: I18n.t("login.password")
                                        iconName: "lock"
                                        password: true
                                        onAccepted: root.submit()
                                    }
                                }
                            }

                            Loader {
                                id: staffLoader

                                Layout.fillWidth: true
                                visible: root.mode === "staff"
                                active: root.mode === "staff" || root.staffMade
                                onLoaded: root.staffMade = true

                                sourceComponent: ColumnLayout {
                                    readonly property alias store: storeField
                                    readonly property alias username: usernameField
                                    readonly property alias password: staffPassword

                                    spacing: root.compact ? 10 : 14

                                    Field {
                                        id: storeField

                                        objectName: "storeField"
                                        Layout.fillWidth: true
                                        large: true
                                        label: I18n.t("login.storeCode")
                                        placeholder: I18n.t("login.storeCodeHint")
                                        iconName: "store"
                                        text: Session.lastStore
                                        input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhLatinOnly
                                        onAccepted: usernameField.focusInput()
                                    }

                                    Field {
                                        id: usernameField

                                        objectName: "usernameField"
                                        Layout.fillWidth: true
                                        large: true
                                        label: I18n.t("login.username")
                                        iconName: "user"
                                        text: Session.lastUsername
                                        input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhLatinOnly
                                        onAccepted: staffPassword.focusInput()
                                    }

                                    Field {
                                        id: staffPassword

                                        objectName: "staffPassword"
                                        Layout.fillWidth: true
                                        large: true
                                        label: I18n.t("login.password")
                                        iconName: "lock"
                                        password: true
                                        onAccepted: root.submit()
                                    }
                                }
                            }

                            Rectangle {
                                id: errorLine

                                objectName: "errorLine"
                                Layout.fillWidth: true
                                Layout.preferredHeight: errorRow.implicitHeight + 20
                                visible: root.errorText !== ""
                                radius: Theme.radiusInput
                                color: Theme.dangerBg

                                RowLayout {
                                    id: errorRow

                                    anchors.fill: parent
                                    anchors.margins: 10
                                    spacing: 8

                                    Icon {
                                        Layout.alignment: Qt.AlignTop
                                        name: "triangle-alert"
                                        size: 16
                                        color: Theme.dangerText
                                    }

                                    Label {
                                        objectName: "errorText"
                                        Layout.preferredWidth: form.width - 20 - 16 - 8
                                        text: root.errorText
                                        color: Theme.dangerText
                                        font.pixelSize: Theme.fontSm
                                        font.weight: Font.Medium
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }

                            AppButton {
                                objectName: "submitButton"
                                Layout.fillWidth: true
                                variant: "primary"
                                size: "lg"
                                enabled: root.canSubmit
                                text: Session.busy ? I18n.t("login.submitting")
                                      : Session.retryAfter > 0 ? I18n.say("login.retryIn", [Session.retryAfter], Session.retryAfter)
                                      : I18n.t("login.submit")
                                iconName: root.canSubmit ? "arrow-right" : ""
                                onClicked: root.submit()
                            }

                            Label {
                                objectName: "staffHint"
                                Layout.preferredWidth: form.width
                                visible: root.mode === "staff"
                                text: I18n.t("login.staffHint")
                                color: Theme.mutedText
                                font.pixelSize: Theme.fontSm
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    // The staff hint as it wraps at the form's width, never shown: its height in the
                    // owner mode too.
                    Label {
                        id: hintProbe

                        visible: false
                        width: form.width
                        text: I18n.t("login.staffHint")
                        font.pixelSize: Theme.fontSm
                        wrapMode: Text.Wrap
                    }

                    Label {
                        id: serverLine

                        objectName: "serverLine"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 16
                        text: I18n.t("login.server").arg(Session.baseUrl)
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontXs
                    }
                }
            }
        }
    }
}
