import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// Pictures of the application options page and the formatting rules page over a real
// screenplay, at the two common window sizes, saved for review.
TestCase {
    id: testCase

    name: "SettingsPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        // The test window plays the main window, in which dialogs open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
    }

    function test_pictures_data() {
        const rows = []
        for (const size of [[1366, 768], [1920, 1080]]) {
            const suffix = size[0] + "x" + size[1]
            rows.push({ tag: "application-options-" + suffix, width: size[0], height: size[1],
                        open: () => SettingsDialog.launch() })
            rows.push({ tag: "formatting-rules-" + suffix, width: size[0], height: size[1],
                        open: () => ScreenplayFormattingRulesDialog.launch() })
        }
        return rows
    }

    function test_pictures(data) {
        const window = testCase.Window.window
        window.width = data.width
        window.height = data.height
        testCase.width = data.width
        testCase.height = data.height
        tryCompare(window, "width", data.width, 30000)
        tryCompare(window, "height", data.height, 30000)

        const dialog = data.open()
        verify(dialog)
        tryVerify(() => dialog.opened, 30000)
        TestSupport.waitForFrame(backdrop)
        grabImage(testCase).save(TestSupport.artefactPath("settings-" + data.tag + ".png"))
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
