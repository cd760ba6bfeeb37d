import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The structure view on a real screenplay, in the light and the dark scheme at the two
// common window sizes, saved for review.
TestCase {
    id: testCase

    name: "StructureViewPictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    function initTestCase() {
        ActionHub.init(testCase)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 10000)
        Quelda.document.structure.currentElementIndex = 4
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    function test_pictures_data() {
        return [
            { tag: "light-1366x768", mode: "Light", scheme: ColorScheme.Light, size: [1366, 768] },
            { tag: "dark-1366x768", mode: "Dark", scheme: ColorScheme.Dark, size: [1366, 768] },
            { tag: "light-1920x1080", mode: "Light", scheme: ColorScheme.Light, size: [1920, 1080] },
            { tag: "dark-1920x1080", mode: "Dark", scheme: ColorScheme.Dark, size: [1920, 1080] }
        ]
    }

    function test_pictures(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 5000)
        const view = createTemporaryObject(viewComponent, testCase, { width: data.size[0], height: data.size[1] })
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 5000)
        scroll.canvas.forceActiveFocus()
        // The preview and the pan animation settle; the thumbnail is rendered off the GUI thread.
        const preview = findChild(view, "canvasPreview")
        tryVerify(() => preview.visible && !preview.updatingThumbnail, 10000)
        wait(2 * Runtime.stdAnimationDuration)
        waitForRendering(view)
        grabImage(view).save(TestSupport.artefactPath("structureview-" + data.tag + ".png"))
    }

    Component {
        id: viewComponent

        Rectangle {
            color: Runtime.colors.primary.windowColor

            StructureView {
                anchors.fill: parent
            }
        }
    }
}
