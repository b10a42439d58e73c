import QtQuick
import Zanvo

// Asks one yes-or-no question before a step that cannot be taken back. The answer comes only
// through `onYes`, which runs after the dialog has closed.
AppDialog {
    id: root

    property string confirmText: I18n.t("common.confirm")
    property string cancelText: I18n.t("common.cancel")
    property bool danger: false
    property var onYes: null

    function ask(title, message, confirmText, danger, onYes) {
        root.title = title ?? ""
        root.message = message ?? ""
        if (typeof confirmText === "string" && confirmText !== "")
            root.confirmText = confirmText
        else
            root.confirmText = Qt.binding(() => I18n.t("common.confirm"))
        root.danger = !!danger
        root.onYes = onYes ?? null
        root.open()
    }

    actions: [
        AppButton {
            text: root.cancelText
            onClicked: root.close()
        },
        AppButton {
            variant: root.danger ? "danger" : "primary"
            text: root.confirmText
            onClicked: {
                const fn = root.onYes
                root.close()
                if (typeof fn === "function")
                    fn()
            }
        }
    ]
}
