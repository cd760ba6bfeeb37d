import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// A real screenplay opened as the document and given notes: two text notes in the story,
// a text note and a check list in the first scene, and a character with a note.
TestCase {
    id: testCase

    when: windowShown
    visible: true
    width: 1200
    height: 800

    property Scene firstScene: null
    property Scene secondScene: null
    property Note storyNote: null
    property Note otherStoryNote: null
    property Note sceneNote: null
    property Note checkListNote: null
    property Character character: null
    property Note characterNote: null

    Component {
        id: spyComponent

        SignalSpy { }
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function openDocumentWithNotes() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
        const screenplay = Quelda.document.screenplay
        firstScene = screenplay.elementAt(0).scene
        secondScene = screenplay.elementAt(1).scene
        verify(firstScene && secondScene)
        const story = Quelda.document.structure.notes
        storyNote = story.addTextNote()
        storyNote.title = "Themes"
        storyNote.content = "Loyalty against the law."
        otherStoryNote = story.addTextNote()
        otherStoryNote.title = "Research"
        sceneNote = firstScene.notes.addTextNote()
        sceneNote.title = "Light"
        checkListNote = firstScene.notes.addCheckListNote()
        checkListNote.title = "Props"
        checkListNote.content = [{ "_checked": true, "_text": "Wrench" }, { "_checked": false, "_text": "Tarpaulin" }]
        character = Quelda.document.structure.addCharacter("Mira Vance")
        characterNote = character.notes.addTextNote()
        characterNote.title = "Backstory"
        screenplay.currentElementIndex = 0
    }

    function findChild(item, predicate) {
        if (!item)
            return null
        if (predicate(item))
            return item
        const children = item.children === undefined ? [] : item.children
        for (let i = 0; i < children.length; i++) {
            const found = findChild(children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    function findNamed(item, name) {
        return findChild(item, child => child.objectName === name)
    }

    // A button of the open delete question, found by its objectName ("yesButton", "noButton").
    function confirmationButton(name) {
        const button = findNamed(testCase.Overlay.overlay, name)
        return button && button.visible ? button : null
    }

    // Whether an open popup of the window shows text.
    function overlayShows(text) {
        return findChild(testCase.Overlay.overlay, child => child.text === text && child.visible) !== null
    }

    function dialogTitled(title) {
        for (let i = 0; i < Runtime.dialogs.objectCount; i++) {
            const dialog = Runtime.dialogs.objectAt(i)
            if (dialog.title === title)
                return dialog
        }
        return null
    }

    function closeDialogs() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function waitForPopupsToLeave() {
        tryVerify(() => testCase.Overlay.overlay.children.length === 0, 30000, "closed popups leave the window")
    }

    Component.onCompleted: {
        ActionHub.init(testCase)
        MessageBox.parent = testCase
        // The rich editor needs a web engine with a screen.
        Runtime.notebookSettings.richTextNotesEnabled = false
    }
}
