import QtQuick
import QtTest
import Zanvo

// What the screens read of the offline queue while no session is open.
TestCase {
    name: "Outbox"

    function test_closedQueue() {
        const outbox = Session.outbox
        compare(outbox.pendingCount, 0)
        compare(outbox.failedCount, 0)
        compare(outbox.syncing, false)
        compare(outbox.sentThisRun, 0)
        compare(outbox.pending.length, 0)
        compare(outbox.failed.length, 0)
        const changed = signalSpy.createObject(this, { target: outbox, signalName: "changed" })
        compare(outbox.add("storeOpen", "PATCH", "/api/store/open", { isOpen: false }), "")
        compare(outbox.add("orderStatus", "PATCH", "/api/orders/o-1/status"), "")
        outbox.retry("none")
        outbox.discard("none")
        compare(outbox.pendingCount, 0)
        compare(changed.count, 0)
        changed.destroy()
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
