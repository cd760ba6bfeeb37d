import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The editor options' commands that ask first or pick from a list.
TestCase {
    id: testCase

    name: "EditorCommands"
    when: windowShown
    width: 800
    height: 600
    visible: true

    function command(name) {
        return ActionHub.screenplayEditorOptions.find(name)
    }

    // The dialog on top, once it is listed as open.
    function topDialog() {
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
        return Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1)
    }

    function closeDialogs() {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function initTestCase() {
        // The test window plays the main window, in which dialogs open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function init() {
        Quelda.document.reset()
    }

    function cleanup() {
        closeDialogs()
    }

    function cleanupTestCase() {
        Quelda.document.reset()
        EditorActions.freshFolder("alignment")
    }

    // One scene whose action paragraph is centred by hand.
    function centredScene() {
        const scene = Quelda.document.createNewScene(false)
        const paragraph = scene.elementAt(0)
        paragraph.alignment = Qt.AlignHCenter
        return paragraph
    }

    function test_resetTextAlignment_data() {
        return [
            { tag: "cancel changes nothing", named: false, answer: "Cancel", saves: 0, reset: false },
            { tag: "proceed resets a never-saved document unsaved", named: false, answer: "Proceed", saves: 0, reset: true },
            { tag: "proceed saves a named document first", named: true, answer: "Proceed", saves: 1, reset: true },
            { tag: "cancel leaves a named document unsaved", named: true, answer: "Cancel", saves: 0, reset: false },
            { tag: "a failed save stops the reset", named: true, failSave: true, answer: "Proceed", saves: -1, reset: false }
        ]
    }

    function test_resetTextAlignment(data) {
        const paragraph = centredScene()
        if (data.named) {
            const folder = EditorActions.freshFolder("alignment")
            const path = folder + "/alignment.quelda"
            Quelda.document.saveAs(path)
            compare(Quelda.document.fileName, path)
            if (data.failSave)
                verify(EditorActions.replaceWithFile(folder))
        }
        savedSpy.clear()
        watcher.alignmentAtSave = -1
        watcher.paragraph = paragraph

        command("resetTextAlignment").trigger()
        const box = topDialog()
        compare(box.title, "Confirm Reset")
        compare(paragraph.alignment, Qt.AlignHCenter)
        box.answer(data.answer)

        if (data.saves >= 0)
            compare(savedSpy.count, data.saves)
        if (data.saves > 0 && !data.failSave)
            compare(watcher.alignmentAtSave, Qt.AlignHCenter)
        compare(paragraph.alignment, data.reset ? 0 : Qt.AlignHCenter)
        if (data.failSave) {
            verify(testCase.Aggregation.errorReport(Quelda.document).hasError)
            Quelda.document.reset()
        }
    }

    // Narrows the selection list to entry and chooses it.
    function pick(dialog: var, entry: string): void {
        findChild(dialog.contentInstance, "filter").text = entry
        dialog.acceptAction.trigger()
    }

    function test_renameLocation_data() {
        return [
            { tag: "none", locations: [], box: "No locations in the screenplay to rename." },
            { tag: "one", locations: ["PARK"], dialog: "Rename Location: PARK" },
            { tag: "several", locations: ["PARK", "BEACH"], pick: "BEACH", dialog: "Rename Location: BEACH" }
        ]
    }

    function test_renameLocation(data) {
        const structure = Quelda.document.structure
        for (let i = 0; i < data.locations.length; ++i)
            Quelda.document.createNewScene(false)
        for (let j = 0; data.locations.length > 0 && j < structure.elementCount; ++j)
            structure.elementAt(j).scene.heading.location = data.locations[j % data.locations.length]
        tryVerify(() => Quelda.document.structure.allLocations().length === data.locations.length, 30000)

        const action = command("renameLocation")
        verify(action.enabled)
        action.trigger()
        let dialog = topDialog()
        verify(!action.enabled)
        if (data.box) {
            compare(dialog.title, "Rename Location")
            compare(dialog.message, data.box)
            return
        }
        if (data.pick) {
            compare(dialog.title, "Select a location to rename")
            compare(Array.from(dialog.list).sort(), data.locations.slice().sort())
            pick(dialog, data.pick)
            tryVerify(() => Runtime.dialogs.objectCount > 0 && Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1) !== dialog, 30000)
            dialog = topDialog()
        }
        compare(dialog.title, data.dialog)
    }

    function test_renameCharacter_data() {
        return [
            { tag: "none", names: [], box: "No characters in the screenplay to rename." },
            { tag: "one", names: ["ANNA"], character: "ANNA" },
            { tag: "several", names: ["ANNA", "BORIS"], pick: "BORIS", character: "BORIS" }
        ]
    }

    function test_renameCharacter(data) {
        for (let i = 0; i < data.names.length; ++i) {
            const scene = Quelda.document.createNewScene(false)
            const paragraph = scene.elementAt(0)
            paragraph.type = SceneElement.Character
            paragraph.text = data.names[i]
        }
        tryVerify(() => Quelda.document.structure.allCharacterNames().length === data.names.length, 30000)

        command("renameCharacter").trigger()
        let dialog = topDialog()
        if (data.box) {
            compare(dialog.title, "Rename Character")
            compare(dialog.message, data.box)
            return
        }
        if (data.pick) {
            compare(dialog.title, "Select a character to rename")
            pick(dialog, data.pick)
            tryVerify(() => Runtime.dialogs.objectCount > 0 && Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1) !== dialog, 30000)
            dialog = topDialog()
        }
        compare(dialog.title, "Rename/Merge Character: " + data.character)
        compare(dialog.character.name, data.character)
        verify(Quelda.document.structure.findCharacter(data.character) === dialog.character)
    }

    function test_scanMuteCharacters() {
        const speaking = Quelda.document.createNewScene(false)
        speaking.elementAt(0).type = SceneElement.Character
        speaking.elementAt(0).text = "ANNA"
        const silent = Quelda.document.createNewScene(false)
        silent.elementAt(0).text = "Anna watches the door."
        tryVerify(() => Quelda.document.structure.allCharacterNames().length === 1, 30000)
        verify(!silent.isCharacterMute("ANNA"))

        command("scanMuteCharacters").trigger()
        verify(silent.isCharacterMute("ANNA"))
        verify(!speaking.isCharacterMute("ANNA"))
    }

    function test_renameDialogOnlyTakesCharacters() {
        compare(RenameCharacterDialog.launch("ANNA"), null)
        compare(RenameCharacterDialog.launch(null), null)
        compare(Runtime.dialogs.objectCount, 0)
    }

    SignalSpy {
        id: savedSpy

        target: Quelda.document
        signalName: "justSaved"
    }

    Connections {
        id: watcher

        property int alignmentAtSave: -1
        property var paragraph: null

        target: Quelda.document

        function onJustSaved() {
            if (watcher.paragraph)
                watcher.alignmentAtSave = watcher.paragraph.alignment
        }
    }
}
