import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import HelpersTest

// The PDF view two pages across and the scene heading field with its completion list, in
// the light and the dark scheme, saved for review.
TestCase {
    id: testCase

    name: "HelpersPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function test_pictures_data() {
        return [
            { tag: "light", mode: "Light", scheme: ColorScheme.Light },
            { tag: "dark", mode: "Dark", scheme: ColorScheme.Dark }
        ]
    }

    function test_pictures(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)

        const folder = Helpers.freshFolder("pictures")
        verify(Helpers.writePdf(folder + "/five.pdf", 5))
        const pdf = pdfComponent.createObject(board, { source: Url.fromPath(folder + "/five.pdf") })
        tryVerify(() => pageImagesReady(pdf) >= 2 && pageImagesReady(pdf) === pageImageCount(pdf), 30000)
        TestSupport.waitForFrame(board)
        grabImage(pdf).save(TestSupport.artefactPath("pdfview-" + data.tag + ".png"))
        pdf.destroy()

        Quelda.document.reset()
        const park = Quelda.document.createNewScene(false)
        park.heading.parseFrom("EXT. PARK - DAY")
        const parlour = Quelda.document.createNewScene(false)
        parlour.heading.parseFrom("INT. PARLOUR - NIGHT")
        const scene = Quelda.document.createNewScene(false)
        scene.heading.parseFrom("INT. HOUSE - DAY")
        tryVerify(() => Quelda.document.structure.allLocations().indexOf("PARLOUR") >= 0, 30000)
        const field = fieldComponent.createObject(board, { sceneHeading: scene.heading })
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus, 30000)
        field.selectAll()
        for (const character of "ext. pa")
            keyClick(character)
        tryVerify(() => field.completionHasSuggestions, 30000)
        wait(Runtime.stdAnimationDuration)
        TestSupport.waitForFrame(board)
        grabImage(testCase.Window.window.contentItem).save(TestSupport.artefactPath("sceneheadingfield-" + data.tag + ".png"))
        field.destroy()
        Quelda.document.reset()
    }

    function pageImagesReady(item) {
        let count = 0
        if (item.objectName === "pageImage" && item.status === Image.Ready)
            count++
        for (let i = 0; i < item.children.length; i++)
            count += pageImagesReady(item.children[i])
        return count
    }

    function pageImageCount(item) {
        let count = item.objectName === "pageImage" ? 1 : 0
        for (let i = 0; i < item.children.length; i++)
            count += pageImageCount(item.children[i])
        return count
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    Component {
        id: pdfComponent

        PdfView {
            width: 900
            height: 700
            pagesPerRow: 2
            allowFileReveal: true
            displayRefreshButton: true
        }
    }

    Component {
        id: fieldComponent

        SceneHeadingTextField {
            x: 940
            y: 40
            width: 380
            sceneOmitted: false
        }
    }

    Rectangle {
        id: board

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor
    }
}
