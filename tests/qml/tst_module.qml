import QtQuick
import QtTest
import Zanvo

TestCase {
    name: "Module"

    function test_outboxComesFromTheSession() {
        verify(Session.outbox !== null)
        compare(Session.state, Session.LoggedOut)
    }

    function test_outboxCannotBeCreated() {
        let failed = ""
        try {
            Qt.createQmlObject("import Zanvo; Outbox {}", this)
        } catch (e) {
            failed = e.qmlErrors.map(err => err.message).join("\n")
        }
        verify(failed.indexOf("Use Session.outbox") >= 0, failed)
    }
}
