import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import HelpersTest

// The two-column report's "Layout" page at the two common window sizes, in the light and
// the dark scheme, saved for review.
TestCase {
    id: testCase

    name: "LayoutPagePictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        verify(Quelda.document.openOrImport(Helpers.screenplayPath("brick-and-steel.fountain")))
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    function test_layoutPage_data() {
        const rows = []
        for (const size of [[1366, 768], [1920, 1080]]) {
            for (const scheme of [["light", "Light", ColorScheme.Light], ["dark", "Dark", ColorScheme.Dark]])
                rows.push({ tag: size[0] + "x" + size[1] + "-" + scheme[0], width: size[0], height: size[1], mode: scheme[1], scheme: scheme[2] })
        }
        return rows
    }

    function test_layoutPage(data) {
        const window = testCase.Window.window
        window.width = data.width
        window.height = data.height
        testCase.width = data.width
        testCase.height = data.height
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        tryCompare(window, "width", data.width, 30000)

        const dialog = ReportConfigurationDialog.launch("Two Column Report", {}, { "initialPage": "Layout" })
        verify(dialog)
        tryVerify(() => dialog.opened, 30000)
        tryVerify(() => findChild(dialog.contentInstance, "percentField") !== null, 30000)
        tryCompare(findChild(dialog.contentInstance, "percentField"), "text", "50%", 30000)
        TestSupport.waitForFrame(backdrop)
        grabImage(testCase).save(TestSupport.artefactPath("report-twocolumn-layout-" + data.tag + ".png"))
        // Gone, not only closed: a dialog still fading out when the test ends is torn down
        // with the engine, and its bindings then fail.
        const gone = createTemporaryObject(destructionSpy, testCase, { target: dialog.Component })
        dialog.close()
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
        gone.wait(30000)
    }

    Component {
        id: destructionSpy

        SignalSpy {
            signalName: "destruction"
        }
    }

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor
    }
}
