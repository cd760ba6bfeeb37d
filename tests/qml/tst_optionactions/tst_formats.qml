import QtQuick
import QtTest
import Quelda.App

// Paragraph formats and markup tools on a real binder over a scene in a text area.
EditorTestCase {
    name: "Formats"

    function cleanup() {
        closeEditor()
    }

    function test_formatActions_data() {
        return [
            { tag: "heading", name: "headingParagraph", text: "Heading", shortcut: "Ctrl+0", icon: "qrc:/icons/screenplay/heading.png" },
            { tag: "action", name: "actionParagraph", text: "Action", shortcut: "Ctrl+1", icon: "qrc:/icons/screenplay/action.png" },
            { tag: "character", name: "characterParagraph", text: "Character", shortcut: "Ctrl+2", icon: "qrc:/icons/screenplay/character.png" },
            { tag: "dialogue", name: "dialogueParagraph", text: "Dialogue", shortcut: "Ctrl+3", icon: "qrc:/icons/screenplay/dialogue.png" },
            { tag: "parenthetical", name: "parentheticalParagraph", text: "Parenthetical", shortcut: "Ctrl+4", icon: "qrc:/icons/screenplay/parenthetical.png" },
            { tag: "shot", name: "shotParagraph", text: "Shot", shortcut: "Ctrl+5", icon: "qrc:/icons/screenplay/shot.png" },
            { tag: "transition", name: "transitionParagraph", text: "Transition", shortcut: "Ctrl+6", icon: "qrc:/icons/screenplay/transition.png" }
        ]
    }

    function test_formatActions(data) {
        const group = ActionHub.paragraphFormats
        const expectedOrder = ["nextFormat", "toggleDualDialogue", "headingParagraph", "actionParagraph",
                               "characterParagraph", "dialogueParagraph", "parentheticalParagraph",
                               "shotParagraph", "transitionParagraph"]
        tryVerify(() => {
            let names = []
            for (let i = 0; i < group.count; ++i)
                names.push(group.at(i).objectName)
            return JSON.stringify(names) === JSON.stringify(expectedOrder)
        }, 30000, "the group orders the fixed actions, the heading, then the body types")
        const a = action(group, data.name)
        compare(a.text, data.text)
        compare(a.shortcut, data.shortcut)
        compare(a.icon.source.toString(), data.icon)
        verify(a.checkable)
        compare(a.defaultShortcut, data.shortcut)
        // Without a binder the types are disabled and unchecked; the heading needs its editor.
        verify(!a.enabled)
        verify(!a.checked)
    }

    function test_fixedFormatActions() {
        const next = action(ActionHub.paragraphFormats, "nextFormat")
        compare(next.shortcut, "Tab")
        compare(next.text, "Next Format")
        compare(next.visible, false)
        compare(next.nativeVisible, true)
        verify(!next.enabled, "no editor serves it")
        const dual = action(ActionHub.paragraphFormats, "toggleDualDialogue")
        compare(dual.shortcut, "Ctrl+Alt+D")
        compare(dual.defaultShortcut, "Ctrl+Alt+D")
        verify(!dual.enabled)
    }

    function test_checkedFollowsParagraph() {
        openScene(plainScene)
        const group = ActionHub.paragraphFormats
        placeCursor(0, 2)
        verify(action(group, "actionParagraph").enabled)
        verify(action(group, "actionParagraph").checked)
        verify(!action(group, "characterParagraph").checked)
        placeCursor(1, 1)
        verify(action(group, "characterParagraph").checked)
        verify(!action(group, "actionParagraph").checked)
        verify(!action(group, "headingParagraph").enabled, "no heading editor serves it")

        ActionHub.resetBinder(editor.binder)
        for (const name of ["actionParagraph", "characterParagraph", "dialogueParagraph"]) {
            verify(!action(group, name).enabled, name)
            verify(!action(group, name).checked, name)
        }
        keySequence("Ctrl+1")
        compare(types(), [SceneElement.Action, SceneElement.Character, SceneElement.Dialogue, SceneElement.Action])
    }

    function test_shortcutChangesTypeAtCursor() {
        openScene(plainScene)
        placeCursor(3, 3)
        keySequence("Ctrl+5")
        tryCompare(scene.elementAt(3), "type", SceneElement.Shot, 30000)
        verify(action(ActionHub.paragraphFormats, "shotParagraph").checked)
        compare(types().slice(0, 3), [SceneElement.Action, SceneElement.Character, SceneElement.Dialogue])
    }

    function test_selectionOfThreeParagraphsChangesAndStaysSelected() {
        openScene(plainScene)
        selectParagraphs(1, 3)
        const start = editor.selectionStart
        const end = editor.selectionEnd
        action(ActionHub.paragraphFormats, "dialogueParagraph").trigger()
        tryVerify(() => scene.elementAt(1).type === SceneElement.Dialogue
                  && scene.elementAt(3).type === SceneElement.Dialogue, 30000)
        compare(types(), [SceneElement.Action, SceneElement.Dialogue, SceneElement.Dialogue, SceneElement.Dialogue])
        tryVerify(() => editor.selectionStart === start && editor.selectionEnd === end, 30000,
                  "the selection returns after the change")
    }

    readonly property var dualScene: [
        [SceneElement.Action, "They face off."],
        [SceneElement.Character, "ANN"],
        [SceneElement.Dialogue, "Hi."],
        [SceneElement.Character, "BOB"],
        [SceneElement.Dialogue, "Yo."],
        [SceneElement.Action, "Silence."]
    ]

    function test_refusedWithinDualDialogue_data() {
        return [
            { tag: "cursor inside", first: 2, last: 2 },
            { tag: "selection reaching in", first: 0, last: 1 },
            { tag: "selection reaching out", first: 4, last: 5 }
        ]
    }

    function test_refusedWithinDualDialogue(data) {
        openScene(dualScene)
        placeCursor(1, 1)
        verify(editor.binder.toggleDualDialogue())
        tryVerify(() => scene.hasDualDialogues, 30000)
        const before = types()
        if (data.first === data.last) {
            placeCursor(data.first, 1)
            tryVerify(() => editor.binder.currentDualDialogue !== null, 30000)
        } else {
            selectParagraphs(data.first, data.last)
        }
        const transition = action(ActionHub.paragraphFormats, "transitionParagraph")
        transition.trigger()
        compare(types(), before, "no paragraph changes type")
        verify(!transition.checked, "the check mark shows the paragraph's type again")
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "Error")
        compare(box.message, "Cannot change paragraph format within a dual dialogue.")
        box.close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }
}
