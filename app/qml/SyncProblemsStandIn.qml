import QtQuick
import Zanvo

// STAND-IN for the sync problems dialog until it is built: the main window opens it on
// Notify.requestSyncProblems. It only tells how many changes wait and how many the server
// refused. Replace it with SyncProblemsDialog and delete this file.
AppDialog {
    id: root

    objectName: "syncProblemsStandIn"
    title: I18n.t("sync.problemsTitle")
    message: "Stand-in for the sync problems dialog. Waiting: " + Session.outbox.pendingCount
             + ", refused: " + Session.outbox.failedCount + "."

    actions: [
        AppButton {
            text: I18n.t("common.close")
            onClicked: root.close()
        }
    ]
}
