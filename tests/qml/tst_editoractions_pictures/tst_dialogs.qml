import QtQuick
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the dialogs the editor and structure commands open, saved for review.
TestCase {
    id: testCase

    name: "EditorDialogs"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        // The test window plays the main window, in which dialogs open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        Quelda.document.reset()
        const scene = Quelda.document.createNewScene(false)
        scene.heading.location = "PARK"
        Quelda.document.screenplay.title = "Brick and Steel"
    }

    function test_dialogs_data() {
        return [
            { tag: "title-page", open: () => TitlePageDialog.launch() },
            { tag: "page-setup", open: () => ScreenplayPageSetupDialog.launch() },
            { tag: "rename-location", open: () => RenameLocationDialog.launch("PARK") },
            { tag: "rename-character", open: () => RenameCharacterDialog.launch(Quelda.document.structure.addCharacter("ANNA")) },
            { tag: "selection-list", open: () => SelectionListDialog.launch("Select a location to rename", ["PARK", "BEACH", "OFFICE"], () => {}) },
            { tag: "story-beats", open: () => StructureStoryBeatsDialog.launch() },
            { tag: "index-card-fields", open: () => StructureIndexCardFieldsDialog.launch() }
        ]
    }

    function test_dialogs(data) {
        const dialog = data.open()
        verify(dialog)
        tryVerify(() => dialog.opened, 30000)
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
    }
}
