import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the dialog that names a new screenplay and of the dialog that opens one, at the
// two common window sizes, in the light and the dark scheme, saved for review.
TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)

    name: "FileDialogPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        // The test window plays the main window, in which dialogs open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        for (const singleton of [SaveFileTask, MessageBox])
            singleton.parent = testCase
        for (const title of ["Night Shift", "Pilot", "The Long Way Home - Second Draft"]) {
            Quelda.document.reset()
            Quelda.document.screenplay.title = title
            Quelda.document.createNewScene()
            Quelda.document.saveAs(testCase.folder + "/" + title + ".quelda")
            wait(0)
        }
        Quelda.document.reset()
        Quelda.document.createNewScene()
        Runtime.workspaceSettings.lastOpenFolderUrl = Url.fromPath(testCase.folder)
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    function test_pictures_data() {
        const rows = []
        for (const size of [[1366, 768], [1920, 1080]]) {
            for (const scheme of [["light", "Light", ColorScheme.Light], ["dark", "Dark", ColorScheme.Dark]]) {
                for (const kind of ["save", "open"]) {
                    rows.push({ tag: kind + "-" + size[0] + "x" + size[1] + "-" + scheme[0], kind: kind,
                                width: size[0], height: size[1], mode: scheme[1], scheme: scheme[2] })
                }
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

        let dialog = null
        if (data.kind === "save") {
            dialog = SaveFileTask.saveAs(() => {}).fileDialog
        } else {
            dialog = openDialogComponent.createObject(testCase, { currentFolder: Url.fromPath(testCase.folder) })
            dialog.open()
        }
        tryVerify(() => dialog.opened && dialog.contentInstance !== null, 30000)
        const list = findChild(dialog.contentInstance, "fileList")
        tryVerify(() => list.count >= 3, 30000)
        if (data.kind === "save") {
            const name = findChild(dialog.contentInstance, "nameField")
            tryVerify(() => name.activeFocus, 30000)
            for (const character of "Night Shift - Rev")
                keyClick(character)
        } else {
            tryVerify(() => list.activeFocus, 30000)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
        }
        TestSupport.waitForFrame(backdrop)
        grabImage(testCase).save(TestSupport.artefactPath("filedialog-" + data.tag + ".png"))
        // Gone, not only closed: a dialog still fading out when the test ends is torn down
        // with the engine, and its bindings then fail.
        const gone = createTemporaryObject(destructionSpy, testCase, { target: dialog.Component })
        dialog.reject()
        if (data.kind === "open")
            dialog.destroy()
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
        gone.wait(30000)
    }

    Component {
        id: destructionSpy

        SignalSpy {
            signalName: "destruction"
        }
    }

    Component {
        id: openDialogComponent

        QelFileDialog {
            title: "Open Quelda Document"
            nameFilters: ["Quelda Documents (*.quelda)"]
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
