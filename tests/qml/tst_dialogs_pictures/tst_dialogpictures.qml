import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the hyperlink and shortcut dialogs at the two common window sizes, in the
// light and the dark scheme, saved for review.
TestCase {
    id: testCase

    name: "DialogPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        // The test window plays the main window, in which dialogs open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    // The row with the members of common added.
    function withCommon(common: var, row: var): var {
        for (const key in common)
            row[key] = common[key]
        return row
    }

    function test_pictures_data() {
        const rows = []
        for (const size of [[1366, 768], [1920, 1080]]) {
            for (const scheme of [["light", "Light", ColorScheme.Light], ["dark", "Dark", ColorScheme.Dark]]) {
                const suffix = size[0] + "x" + size[1] + "-" + scheme[0]
                const common = { width: size[0], height: size[1], mode: scheme[1], scheme: scheme[2] }
                rows.push(withCommon(common, { tag: "hyperlink-" + suffix,
                                          open: () => EditHyperlinkDialog.launch("the old harbour by the lighthouse",
                                                                                 "https://example.org/harbour", () => {}),
                                          settled: dialog => findChild(dialog.contentInstance, "link").activeFocus }))
                rows.push(withCommon(common, { tag: "shortcut-input-" + suffix,
                                          open: () => ShortcutInputDialog.launch("Ctrl+Shift+K", "<b>Save</b> the document", () => {}),
                                          settled: dialog => findChild(dialog.contentInstance, "keys").activeFocus }))
            }
        }
        return rows
    }

    function test_pictures(data) {
        const window = testCase.Window.window
        window.width = data.width
        window.height = data.height
        testCase.width = data.width
        testCase.height = data.height
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        tryCompare(window, "width", data.width, 30000)
        tryCompare(window, "height", data.height, 30000)

        const dialog = data.open()
        verify(dialog)
        tryVerify(() => dialog.opened, 30000)
        tryVerify(() => data.settled(dialog), 30000)
        TestSupport.waitForFrame(backdrop)
        grabImage(testCase).save(TestSupport.artefactPath("dialog-" + data.tag + ".png"))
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

        QelLabel {
            anchors.centerIn: parent
            text: "The window behind the dialog"
        }
    }
}
