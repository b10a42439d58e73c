import QtQuick
import QtTest
import Zanvo
import ZanvoTest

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

    // While a hand-over to a new version runs, a small window of its own tells the user that an
    // update is being installed, in the chosen language, the mark on the side the language reads
    // from.
    function test_handOverNote_data() {
        return [
            { tag: "en", lang: "en", text: "Installing an update…", markFirst: true },
            { tag: "fr", lang: "fr", text: "Installation d'une mise à jour…", markFirst: true },
            { tag: "ar", lang: "ar", text: "جارٍ تثبيت تحديث…", markFirst: false }
        ]
    }

    function test_handOverNote(data) {
        const previous = I18n.lang
        I18n.setLang(data.lang)
        const window = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Zanvo/HandOver.qml"), null)
        verify(window)
        verify(window.visible)
        const text = findChild(window.contentItem, "handOverText")
        verify(text)
        waitForRendering(window.contentItem)
        compare(text.text, data.text)
        const mark = text.parent.children[0]
        compare(mark.mapToItem(null, 0, 0).x < text.mapToItem(null, 0, 0).x, data.markFirst)
        // Both inside the window.
        verify(text.mapToItem(null, text.width, 0).x <= window.width)
        verify(mark.mapToItem(null, 0, 0).x >= 0)
        if (TestSystem.shotPath("probe") !== "")
            grabImage(window.contentItem).save(TestSystem.shotPath("handover-" + data.tag))
        I18n.setLang(previous)
    }
}
