import QtQuick
import QtTest
import Quelda.App

// Renaming a location changes every heading that uses it, as one undo step, and says how
// many it changed.
DialogTestCase {
    id: testCase

    name: "RenameLocation"

    property var undoStack: null

    // Three scenes in the park, one in the garden.
    function init() {
        Quelda.document.reset()
        testCase.undoStack = createTemporaryObject(undoStackComponent, testCase)
        // The new document's own scene is the first.
        Quelda.document.structure.elementAt(0).scene.heading.location = "PARK"
        for (const location of ["GARDEN", "PARK", "PARK"])
            Quelda.document.createNewScene().heading.location = location
        tryVerify(() => Quelda.document.structure.allLocations().length === 2, 30000)
    }

    function locations(): var {
        const structure = Quelda.document.structure
        const found = []
        for (let i = 0; i < structure.elementCount; ++i)
            found.push(structure.elementAt(i).scene.heading.location)
        return found
    }

    function test_launchedWithALocation() {
        const dialog = opened(RenameLocationDialog.launch("PARK"))
        compare(dialog.title, "Rename Location: PARK")
        compare([dialog.width, dialog.height], [680, 380])
        const location = named(dialog, "locationName")
        compare(location.text, "PARK")
        verify(location.readOnly)
        tryVerify(() => named(dialog, "newName").activeFocus, 30000)
    }

    // Without a location the user types or picks it; Tab goes round the two fields.
    function test_launchedWithoutALocation() {
        const dialog = opened(RenameLocationDialog.launch(""))
        compare(dialog.title, "Rename Location")
        const location = named(dialog, "locationName")
        const newName = named(dialog, "newName")
        verify(!location.readOnly)
        tryVerify(() => location.activeFocus, 30000)
        // Every known location is offered before anything is typed.
        tryVerify(() => location.completionHasSuggestions, 30000)
        keyClick(Qt.Key_Tab)
        tryVerify(() => newName.activeFocus, 30000)
        keyClick(Qt.Key_Tab)
        tryVerify(() => location.activeFocus, 30000)
    }

    function test_enabling_data() {
        return [
            { tag: "known location, new name", location: "PARK", newName: "GARDEN", enabled: true },
            { tag: "no new name", location: "PARK", newName: "", enabled: false },
            { tag: "same name with blanks", location: "PARK", newName: "  PARK ", enabled: false },
            { tag: "same name in other letter case", location: "PARK", newName: "park", enabled: true },
            { tag: "location not as it stands", location: "Park", newName: "GARDEN", enabled: false },
            { tag: "unknown location", location: "BEACH", newName: "GARDEN", enabled: false },
            { tag: "new name still being completed", location: "PARK", newName: "GA", enabled: false }
        ]
    }

    function test_enabling(data) {
        const dialog = opened(RenameLocationDialog.launch(""))
        const location = named(dialog, "locationName")
        const newName = named(dialog, "newName")
        location.text = data.location
        newName.forceActiveFocus()
        newName.text = data.newName
        compare(newName.completionHasSuggestions, data.newName === "GA")
        compare(dialog.acceptAction.enabled, data.enabled)
        compare(named(dialog, "rename").enabled, data.enabled)
    }

    function test_renameReportsAndUndoesInOneStep() {
        const dialog = opened(RenameLocationDialog.launch("PARK"))
        const newName = named(dialog, "newName")
        tryVerify(() => newName.activeFocus, 30000)
        typeText("lake")
        keyClick(Qt.Key_Return)
        compare(locations(), ["LAKE", "GARDEN", "LAKE", "LAKE"])

        const message = topDialog(dialog)
        compare(message.title, "Rename Successful")
        compare(message.message, "PARK was changed to LAKE in 3 scene heading(s).")
        verify(dialog.visible)
        message.answer("Ok")
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)

        compare(testCase.undoStack.undoText, "Rename Location")
        testCase.undoStack.undo()
        compare(locations(), ["PARK", "GARDEN", "PARK", "PARK"])
        compare(testCase.undoStack.redoText, "Rename Location")
        testCase.undoStack.redo()
        compare(locations(), ["LAKE", "GARDEN", "LAKE", "LAKE"])
    }

    function test_renameToAnotherLocationMerges() {
        const dialog = opened(RenameLocationDialog.launch("PARK"))
        named(dialog, "newName").text = "GARDEN"
        dialog.acceptAction.trigger()
        compare(topDialog(dialog).message, "PARK was changed to GARDEN in 3 scene heading(s).")
        compare(locations(), ["GARDEN", "GARDEN", "GARDEN", "GARDEN"])
        tryVerify(() => Quelda.document.structure.allLocations().length === 1, 30000)
    }

    // A location no heading uses any more renames nothing and keeps the dialog open.
    function test_nothingToRename() {
        const dialog = opened(RenameLocationDialog.launch("PARK"))
        for (let i = 0; i < Quelda.document.structure.elementCount; ++i)
            Quelda.document.structure.elementAt(i).scene.heading.location = "GARDEN"
        named(dialog, "newName").text = "LAKE"
        dialog.acceptAction.trigger()
        wait(0)
        compare(Runtime.dialogs.objectCount, 1)
        verify(dialog.visible)
    }

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }
}
