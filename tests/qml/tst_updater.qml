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

    // A start whose running program does not answer says so in a small window of its own, in the
    // chosen language, the mark at the side the language reads from, every line and the button
    // to close it inside the window; the button closes it.
    function test_notAnsweringNote_data() {
        return [
            { tag: "en", lang: "en", start: "Zanvo is already open on this PC but is not responding", close: "Close", markFirst: true },
            { tag: "fr", lang: "fr", start: "Zanvo est déjà ouvert sur ce PC mais ne répond pas", close: "Fermer", markFirst: true },
            { tag: "ar", lang: "ar", start: "تطبيق Zanvo مفتوح بالفعل على هذا الجهاز لكنه لا يستجيب", close: "إغلاق", markFirst: false }
        ]
    }

    function test_notAnsweringNote(data) {
        const previous = I18n.lang
        I18n.setLang(data.lang)
        const window = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Zanvo/NotAnswering.qml"), null)
        verify(window)
        verify(window.visible)
        const text = findChild(window.contentItem, "notAnsweringText")
        const button = findChild(window.contentItem, "notAnsweringClose")
        verify(text && button)
        waitForRendering(window.contentItem)
        verify(text.text.startsWith(data.start), text.text)
        compare(button.text, data.close)
        const mark = text.parent.children[0]
        compare(mark.mapToItem(null, 0, 0).x < text.mapToItem(null, 0, 0).x, data.markFirst)
        // Wrapped inside the window, the whole text shown above the button.
        verify(text.lineCount > 1)
        verify(text.mapToItem(null, 0, 0).x >= 0 && text.mapToItem(null, text.width, 0).x <= window.width)
        verify(text.mapToItem(null, 0, text.height).y <= button.mapToItem(null, 0, 0).y)
        verify(button.mapToItem(null, 0, button.height).y <= window.height)
        verify(button.mapToItem(null, 0, 0).x >= 0 && button.mapToItem(null, button.width, 0).x <= window.width)
        // The button stands at the reading end.
        compare(button.mapToItem(null, 0, 0).x > window.width / 2, data.markFirst)
        if (TestSystem.shotPath("probe") !== "")
            grabImage(window.contentItem).save(TestSystem.shotPath("not-answering-" + data.tag))
        mouseClick(button)
        tryVerify(() => !window.visible)
        I18n.setLang(previous)
    }
}
