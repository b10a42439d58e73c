import QtQuick
import QtTest
import Zanvo

// The updater as the UI sees it: three read-only properties and nothing to call. The test
// runner's folder holds no installed update list, so updates are off.
TestCase {
    name: "Updater"

    function test_singletonWithoutInstalledList() {
        compare(Updater.version, "0.1.3")
        compare(Updater.status, "off")
        compare(Updater.pendingVersion, "")
    }

    function test_nothingToCall() {
        compare(typeof Updater.check, "undefined")
        compare(typeof Updater.onList, "undefined")
        compare(typeof Updater.downloadNext, "undefined")
        compare(typeof Updater.setStatus, "undefined")
        compare(typeof Updater.applyStaged, "undefined")
    }
}
