import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanvo

// The owner's staff accounts: the restaurant code staff sign in with, and one row per account with
// its permissions, an on/off switch, a new password and delete. Adding an account or changing what
// one may do shows an editor with the permission checklist in place of the list. Everything goes
// straight to the server, so every write is disabled while offline.
Item {
    id: root

    objectName: "staffScreen"

    property var staff: []
    property bool loading: false
    // The last read of the list found no answer of the store (no connection, a page, a server
    // error): while the list is empty the page says so, never that there are no accounts.
    property bool unread: false
    // Why, as the session said it: shown in the language on show.
    property string loadError: ""
    // The account of the row action started last; `waiting` holds every account whose row action
    // has not been answered yet, and its row stays disabled until then.
    property string busyId: ""
    property var waiting: ({})
    // Account id to the position its switch was flipped to, until the list is read again after the answer.
    property var flipped: ({})
    // null (or any value that is not an object): the list; {}: a new account; a record: its permissions.
    property var editing: null
    readonly property bool editorOpen: root.editing !== null && typeof root.editing === "object"
    readonly property bool creating: root.editorOpen
                                     && !(typeof root.editing._id === "string" && root.editing._id !== "")
    property bool saving: false
    property string error: ""

    // Each list load gets a number; only the newest one's answer counts, so an answer that left
    // before a write never shows the account in its old state.
    property int loadSerial: 0
    // Each opening of the editor gets a number; a save's answer closes only the editor it came from.
    property int openings: 0

    // "Consolas", or where it is missing the system's fixed-width face.
    readonly property string codeFont: Qt.fontFamilies().indexOf("Consolas") >= 0 ? "Consolas" : Desktop.fixedFamily
    readonly property string slug: Session.store && typeof Session.store.slug === "string" ? Session.store.slug : ""

    function load() {
        const serial = ++root.loadSerial
        root.loading = true
        Session.request("GET", "/api/staff", null, function (r) {
            if (serial !== root.loadSerial)
                return
            root.loading = false
            root.unread = !r.ok
            if (r.ok) {
                root.staff = Array.isArray(r.data) ? r.data : []
            } else {
                root.loadError = r.error
                Notify.error(I18n.error(r.error))
            }
            // Switches whose answer came show the record again.
            const flipped = {}
            for (const id in root.flipped) {
                if (root.isBusy(id))
                    flipped[id] = root.flipped[id]
            }
            root.flipped = flipped
        })
    }

    function flip(member, on) {
        const flipped = Object.assign({}, root.flipped)
        flipped[String(member._id)] = on
        root.flipped = flipped
        root.update(member, { active: on })
    }

    function isBusy(id) {
        return (root.waiting[id] || 0) > 0
    }

    function markBusy(id, busy) {
        const next = Object.assign({}, root.waiting)
        const count = (next[id] || 0) + (busy ? 1 : -1)
        if (count > 0)
            next[id] = count
        else
            delete next[id]
        root.waiting = next
        if (busy)
            root.busyId = id
        else if (root.busyId === id && count <= 0)
            root.busyId = ""
    }

    function staffPath(member) {
        return "/api/staff/" + encodeURIComponent(String(member._id))
    }

    function update(member, changes, message) {
        const id = String(member._id)
        root.markBusy(id, true)
        Session.request("PUT", root.staffPath(member), changes, function (r) {
            root.markBusy(id, false)
            if (r.ok)
                Notify.info(message || I18n.t("staff.saved"))
            else
                Notify.error(I18n.error(r.error))
            root.load()
        })
    }

    function remove(member) {
        const name = String(member.name || "")
        deleteQuestion.ask(I18n.t("common.delete"), I18n.t("staff.deleteConfirm").arg(name), I18n.t("common.delete"),
                           true, function () {
            const id = String(member._id)
            root.markBusy(id, true)
            Session.request("DELETE", root.staffPath(member), null, function (r) {
                root.markBusy(id, false)
                if (r.ok)
                    Notify.info(I18n.t("staff.deleted"))
                else
                    Notify.error(I18n.error(r.error))
                root.load()
            })
        })
    }

    function copy(text) {
        clipboardEditor.text = String(text)
        clipboardEditor.selectAll()
        clipboardEditor.copy()
        clipboardEditor.text = ""
        Notify.info(String(text))
    }

    function permissionsOf(member) {
        return Access.normalize(member && Array.isArray(member.permissions) ? member.permissions : [])
    }

    function summary(member) {
        return root.permissionsOf(member).map(key => I18n.t("perm." + key)).join(I18n.glued("  \u00b7  "))
    }

    function openNew() {
        nameField.text = ""
        usernameField.text = ""
        passwordField.text = ""
        permList.selected = Access.presets.cashier.slice()
        root.error = ""
        root.openings++
        root.editing = {}
        root.contentY = 0
        nameField.focusInput()
    }

    function openPermissions(member) {
        permList.selected = root.permissionsOf(member)
        root.error = ""
        root.openings++
        root.editing = member
        root.contentY = 0
    }

    function save() {
        const creating = root.creating
        if (creating && passwordField.text.length < 6) {
            root.error = I18n.error("Password must be at least 6 characters")
            return
        }
        root.saving = true
        root.error = ""
        const opening = root.openings
        const permissions = Array.from(permList.selected)
        const done = function (r) {
            root.saving = false
            const same = opening === root.openings && root.editorOpen
            if (r.ok) {
                if (same)
                    root.editing = null
                Notify.info(I18n.t("staff.saved"))
                root.load()
            } else if (same) {
                root.error = I18n.error(r.error)
            } else {
                Notify.error(I18n.error(r.error))
            }
        }
        if (creating) {
            Session.request("POST", "/api/staff", {
                name: nameField.text.trim(),
                username: usernameField.text.trim().toLowerCase(),
                password: passwordField.text,
                permissions: permissions
            }, done)
        } else {
            Session.request("PUT", root.staffPath(root.editing), { permissions: permissions }, done)
        }
    }

    // The page scrolls as a whole: the floating bars at the window's foot cover their own band of
    // it and no more; it keeps its height and its place as they come and go, draws its bar, and
    // gets room past its end as high as the band, so that what lies under them can be scrolled up
    // above them. The editor keeps its Cancel / Save row pinned to its foot, in view however far
    // it is scrolled, and has the bars stand above that row: nothing of the row moves or goes
    // under a bar.
    // Where the floating bars stand while the editor shows: above its pinned row.
    readonly property Item barsArea: root.editorOpen ? editorBars : null
    readonly property Item toastArea: root.barsArea
    property alias contentY: scroll.contentY
    readonly property alias contentHeight: scroll.contentHeight

    Component.onCompleted: root.load()
    // Back from the editor, the list shows from its top.
    onEditorOpenChanged: {
        if (!root.editorOpen)
            root.contentY = 0
    }

    Rectangle {
        z: -1
        anchors.fill: parent
        color: Theme.pageBg
    }

    // The way to the clipboard: set its text, select it all, copy.
    TextEdit {
        id: clipboardEditor

        visible: false
        textFormat: TextEdit.PlainText
    }

    Flickable {
        id: scroll

        objectName: "staffScroll"
        anchors.fill: parent
        anchors.bottomMargin: editorFoot.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: column.height + endHold.extra
        ScrollBar.vertical: ScrollBar {
            // Drawn while the bars or the editor's foot stand over the page's foot with more under it.
            policy: (Notify.barsBand > 0 || root.editorOpen) && scroll.contentHeight > scroll.height + 1
                    ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
    }

    EndHold {
        id: endHold

        flickable: scroll
        content: column.height
    }

    Column {
        id: column

        parent: scroll.contentItem

        x: Theme.pagePadding
        width: root.width - 2 * Theme.pagePadding
        spacing: 18

        Item {
            width: 1
            height: Theme.pagePadding - column.spacing
        }

        // List mode.

        PageHeader {
            width: column.width
            visible: !root.editorOpen
            title: I18n.t("staff.title")
            subtitle: I18n.t(Session.offline ? "common.needsConnection" : "staff.subtitle")

            AppButton {
                objectName: "staffAddButton"
                enabled: !Session.offline
                variant: "primary"
                iconName: "plus"
                text: I18n.t("staff.add")
                onClicked: root.openNew()
            }
        }

        Card {
            width: column.width
            height: 72
            visible: !root.editorOpen

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 18
                anchors.rightMargin: 12
                spacing: 14

                Rectangle {
                    Layout.preferredWidth: 38
                    Layout.preferredHeight: 38
                    radius: 10
                    color: Theme.accentSoft

                    Icon {
                        anchors.centerIn: parent
                        name: "store"
                        size: 19
                        color: Theme.accentText
                    }
                }

                Column {
                    Layout.fillWidth: true
                    spacing: 1

                    Label {
                        width: parent.width
                        text: I18n.t("staff.storeCode")
                        color: Theme.text
                        font.pixelSize: Theme.fontBase
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }

                    Label {
                        width: parent.width
                        text: I18n.t("staff.storeCodeHint")
                        color: Theme.mutedText
                        font.pixelSize: Theme.fontSm
                        elide: Text.ElideRight
                    }
                }

                // Shown only with a code: an empty pill would look broken.
                Rectangle {
                    visible: root.slug !== ""
                    Layout.preferredWidth: codeRow.implicitWidth + 10
                    Layout.preferredHeight: 34
                    radius: Theme.radiusButton
                    color: Theme.subtleBg

                    Row {
                        id: codeRow

                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left
                        anchors.leftMargin: 10

                        Label {
                            objectName: "staffStoreCode"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.slug
                            color: Theme.text
                            font.pixelSize: Theme.fontMd
                            font.weight: Font.DemiBold
                            font.family: root.codeFont
                        }

                        IconButton {
                            objectName: "copyCodeButton"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.slug !== ""
                            size: "sm"
                            iconName: "copy"
                            // This English word in every language.
                            tip: "Copy"
                            onClicked: root.copy(root.slug)
                        }
                    }
                }
            }
        }

        Item {
            width: column.width
            height: empty.height + 30
            visible: !root.editorOpen && root.staff.length === 0

            EmptyState {
                id: empty

                objectName: "staffEmpty"
                y: 30
                width: parent.width
                iconName: root.loading ? "clock" : !root.unread ? "users" : Session.offline ? "wifi-off" : "triangle-alert"
                title: I18n.t(root.loading ? "common.loading" : root.unread ? "staff.unread" : "staff.empty")
                subtitle: !root.loading && root.unread ? I18n.error(root.loadError) : ""

                AppButton {
                    objectName: "staffRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !root.loading && root.unread
                    size: "sm"
                    iconName: "refresh-cw"
                    text: I18n.t("common.retry")
                    onClicked: root.load()
                }
            }
        }

        Card {
            width: column.width
            height: rows.height
            visible: !root.editorOpen && root.staff.length > 0

            Column {
                id: rows

                width: parent.width

                Repeater {
                    model: root.staff

                    StaffRow {
                        required property var modelData
                        required property int index

                        width: rows.width
                        member: modelData
                        first: index === 0
                    }
                }
            }
        }

        // Editor mode.

        RowLayout {
            width: column.width
            visible: root.editorOpen
            spacing: 12

            IconButton {
                objectName: "staffBackButton"
                iconName: "arrow-left"
                tip: I18n.t("common.cancel")
                onClicked: root.editing = null
            }

            PageHeader {
                Layout.fillWidth: true
                title: !root.editorOpen ? "" : root.creating ? I18n.t("staff.add")
                                                           : I18n.t("perm.editTitle").arg(String(root.editing.name || ""))
                subtitle: root.editorOpen && !root.creating ? "@" + String(root.editing.username || "") : ""
            }
        }

        Card {
            width: column.width
            height: who.height + 36
            visible: root.creating

            Column {
                id: who

                x: 18
                y: 18
                width: parent.width - 36
                spacing: 14

                Field {
                    id: nameField

                    objectName: "staffNameField"
                    width: who.width
                    label: I18n.t("staff.name")
                    iconName: "user"
                    input.maximumLength: 60
                }

                Row {
                    width: who.width
                    spacing: 14

                    Field {
                        id: usernameField

                        objectName: "staffUsernameField"
                        width: (who.width - 14) / 2
                        label: I18n.t("staff.username")
                        placeholder: I18n.t("staff.usernameHint")
                        iconName: "key-round"
                        input.maximumLength: 30
                        input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhPreferLatin
                        input.validator: RegularExpressionValidator {
                            regularExpression: /[a-zA-Z0-9._-]*/
                        }
                    }

                    Field {
                        id: passwordField

                        objectName: "staffPasswordField"
                        width: (who.width - 14) / 2
                        label: I18n.t("staff.password")
                        iconName: "lock"
                        password: true
                    }
                }
            }
        }

        Column {
            width: column.width
            visible: root.editorOpen
            spacing: 4

            SectionTitle {
                width: parent.width
                text: I18n.t("perm.title")
            }

            Label {
                width: parent.width
                text: I18n.t("perm.hint")
                color: Theme.mutedText
                font.pixelSize: Theme.fontSm
                wrapMode: Text.Wrap
            }
        }

        PermissionList {
            id: permList

            objectName: "permissionList"
            width: column.width
            visible: root.editorOpen
        }

        Item {
            width: 1
            height: Theme.pagePadding - column.spacing
        }
    }

    // The editor's foot, pinned under its fields: the line of a refused save and the Cancel / Save
    // row, always in view.
    Item {
        id: editorFoot

        objectName: "staffEditorFoot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.editorOpen
        height: root.editorOpen ? footColumn.height + 12 + 14 : 0

        Column {
            id: footColumn

            x: Theme.pagePadding
            y: 12
            width: parent.width - 2 * Theme.pagePadding
            spacing: 6

            // Its line's room stays while the editor shows no error, so that the buttons under it stay
            // where they are when a save is refused or the connection fails.
            Label {
                id: staffErrorLine

                objectName: "staffError"
                width: footColumn.width
                text: root.error
                color: Theme.dangerText
                font.pixelSize: Theme.fontSm
                elide: Text.ElideRight
                // As high as a line of Latin or Arabic letters, whichever is higher, with or without a text.
                height: Math.max(staffErrorLine.implicitHeight, staffErrorLineProbe.implicitHeight)

                Label {
                    id: staffErrorLineProbe

                    visible: false
                    text: "Ag \u0639\u0631\u0628\u064a"
                    font: staffErrorLine.font
                }
            }

            RowLayout {
                width: footColumn.width
                spacing: 8

                Label {
                    Layout.fillWidth: true
                    visible: !root.creating
                    text: I18n.t("perm.applyNext")
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSm
                    // Beside the buttons in view at every size: on two lines where one is too short.
                    wrapMode: Text.Wrap
                }

                Item {
                    Layout.fillWidth: true
                    visible: root.creating
                }

                AppButton {
                    objectName: "staffCancelButton"
                    text: I18n.t("common.cancel")
                    onClicked: root.editing = null
                }

                AppButton {
                    objectName: "staffSaveButton"
                    variant: "primary"
                    iconName: root.creating ? "plus" : "check"
                    text: I18n.t(root.creating ? "common.add" : "perm.save")
                    enabled: !root.saving && !Session.offline && permList.selected.length > 0
                             && (!root.creating || (nameField.text.trim() !== "" && usernameField.text.trim() !== ""))
                    onClicked: root.save()
                }
            }
        }
    }

    // The room of the floating bars while the editor shows: above its foot.
    Item {
        id: editorBars

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: editorFoot.top
    }

    AppDialog {
        id: resetDialog

        objectName: "resetDialog"

        property var member: null
        property string error: ""

        function openFor(member) {
            resetDialog.member = member
            newPassword.text = ""
            resetDialog.error = ""
            resetDialog.open()
            newPassword.focusInput()
        }

        // Closes before the answer, so one opening sends once; the answer shows as a toast.
        function submit() {
            if (newPassword.text.length < 6) {
                resetDialog.error = I18n.error("Password must be at least 6 characters")
                return
            }
            const member = resetDialog.member
            const password = newPassword.text
            resetDialog.close()
            root.update(member, { password: password })
        }

        title: I18n.t("staff.resetPassword")
        message: I18n.t("staff.resetHint").arg(resetDialog.member ? String(resetDialog.member.name || "") : "")

        Field {
            id: newPassword

            objectName: "resetPasswordField"
            Layout.fillWidth: true
            label: I18n.t("staff.newPassword")
            iconName: "lock"
            password: true
            onAccepted: resetDialog.submit()
        }

        Label {
            objectName: "resetError"
            Layout.fillWidth: true
            visible: resetDialog.error !== ""
            text: resetDialog.error
            color: Theme.dangerText
            font.pixelSize: Theme.fontSm
            wrapMode: Text.Wrap
        }

        actions: [
            AppButton {
                text: I18n.t("common.cancel")
                onClicked: resetDialog.close()
            },
            AppButton {
                objectName: "resetSaveButton"
                variant: "primary"
                text: I18n.t("common.save")
                onClicked: resetDialog.submit()
            }
        ]
    }

    ConfirmDialog {
        id: deleteQuestion

        objectName: "deleteQuestion"
    }

    // One account: avatar, name and role, user name, summary, then its permissions button, its
    // switch, a new password and delete.
    component StaffRow: Item {
        id: row

        property var member: ({})
        property bool first: false
        readonly property string memberId: String(row.member._id || "")
        readonly property bool active: row.member.active === true
        readonly property bool usable: !root.isBusy(row.memberId) && !Session.offline
        readonly property bool switchedOn: root.flipped.hasOwnProperty(row.memberId) ? root.flipped[row.memberId]
                                                                                     : row.active

        objectName: "staffRow-" + row.memberId
        height: line.implicitHeight + 28
        opacity: row.active ? 1 : 0.6

        Rectangle {
            visible: !row.first
            width: parent.width
            height: 1
            color: Theme.border
        }

        RowLayout {
            id: line

            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 14
            anchors.topMargin: 14
            anchors.bottomMargin: 14
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 18
                color: row.member.role === "kitchen" ? Theme.subtleBg : Theme.accentSoft

                Label {
                    objectName: "avatarLetter"
                    anchors.centerIn: parent
                    text: {
                        const name = String(row.member.name || "").trim()
                        return name === "" ? "?" : name.charAt(0).toUpperCase()
                    }
                    color: row.member.role === "kitchen" ? Theme.textSecondary : Theme.accentText
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.Bold
                }
            }

            Column {
                Layout.fillWidth: true
                spacing: 1

                Label {
                    id: title

                    readonly property string role: typeof row.member.role === "string" && row.member.role !== ""
                                                   ? I18n.role(row.member.role) : ""
                    readonly property string name: String(row.member.name || "")
                    readonly property string oneLine: title.role === "" ? title.name
                                                                        : title.name + I18n.glued("  \u00b7  ") + title.role

                    objectName: "staffTitle"
                    width: parent.width
                    // Where name and role do not fit on one line, the role goes whole on a line of
                    // its own under the name, never broken inside.
                    text: title.role === "" || titleMetrics.advanceWidth <= title.width
                          ? title.oneLine : title.name + "\n" + title.role
                    color: Theme.text
                    font.pixelSize: Theme.fontBase
                    font.weight: Font.DemiBold
                    // A name too long for its line wraps rather than losing the role.
                    wrapMode: Text.Wrap

                    TextMetrics {
                        id: titleMetrics

                        font: title.font
                        text: title.oneLine
                    }
                }

                Label {
                    width: parent.width
                    text: "@" + String(row.member.username || "")
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSm
                    elide: Text.ElideRight
                }

                Label {
                    objectName: "staffSummary"
                    width: parent.width
                    text: root.summary(row.member)
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontXs
                    elide: Text.ElideRight
                }
            }

            AppButton {
                objectName: "countButton"
                size: "sm"
                iconName: "key-round"
                text: I18n.say("perm.count", [root.permissionsOf(row.member).length], root.permissionsOf(row.member).length)
                enabled: row.usable
                onClicked: root.openPermissions(row.member)
            }

            Toggle {
                id: toggle

                objectName: "activeSwitch"
                Layout.preferredWidth: 110
                checked: row.switchedOn
                text: I18n.t(row.active ? "staff.active" : "staff.disabled")
                enabled: row.usable
                onToggled: {
                    const on = toggle.checked
                    toggle.checked = Qt.binding(() => row.switchedOn)
                    root.flip(row.member, on)
                }
            }

            IconButton {
                objectName: "resetButton"
                iconName: "lock"
                tip: I18n.t("staff.resetPassword")
                enabled: row.usable
                onClicked: resetDialog.openFor(row.member)
            }

            IconButton {
                objectName: "deleteButton"
                variant: "dangerGhost"
                iconName: "trash-2"
                tip: I18n.t("common.delete")
                enabled: row.usable
                onClicked: root.remove(row.member)
            }
        }
    }
}
