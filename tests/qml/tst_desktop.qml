import QtQuick
import QtTest
import Zanvo

TestCase {
    id: root
    name: "Desktop"
    when: windowShown

    Item {
        id: stage
        width: 100
        height: 100
    }

    Component {
        id: iconImage
        Image {
            sourceSize.width: 36
            sourceSize.height: 36
        }
    }

    function test_servicesReachable() {
        compare(typeof Desktop.printers().length, "number")
        compare(typeof Desktop.defaultPrinter(), "string")
    }

    function test_printWithThreeArguments() {
        // "PDF" is a printer name, not the PDF output; none is installed here.
        const result = Desktop.printReceipt("<p>x</p>", "PDF", "receipt-1")
        compare(result.ok, false)
        compare(result.error, "No printer found")
        verify(!("pdfPath" in result))
    }

    function test_iconAddress_data() {
        return [
            { tag: "six digits", source: "image://icon/check/ff0000" },
            { tag: "eight digits", source: "image://icon/check/80ff0000" },
        ]
    }

    function test_iconAddress(data) {
        const image = createTemporaryObject(iconImage, stage, { source: data.source })
        tryCompare(image, "status", Image.Ready)
        compare(image.implicitWidth, 36)
        compare(image.implicitHeight, 36)
    }

    function test_unknownIconLoadsTransparent() {
        const image = createTemporaryObject(iconImage, stage, { source: "image://icon/no-such-icon/000000" })
        tryCompare(image, "status", Image.Ready)
        compare(image.implicitWidth, 36)
    }
}
