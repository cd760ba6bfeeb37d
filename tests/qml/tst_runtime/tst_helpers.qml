import QtQuick
import QtTest
import Quelda.App

TestCase {
    name: "RuntimeHelpers"

    function test_helpers_data() {
        return [
            { tag: "bounded: below the range", value: () => Runtime.bounded(50, 10, 1000), expected: 50 },
            { tag: "bounded: above the range", value: () => Runtime.bounded(50, 5000, 1000), expected: 1000 },
            { tag: "bounded: min above max", value: () => Runtime.bounded(5, 3, 1), expected: 1 },
            { tag: "tooltipText: no shortcut", value: () => Runtime.tooltipText("Zoom In", ""), expected: "Zoom In" },
            { tag: "tooltipText: shortcut text", value: () => Runtime.tooltipText("Zoom In", "Ctrl+="), expected: "Zoom In (Ctrl+=)" },
            { tag: "margins", value: () => JSON.stringify(Runtime.margins(1, 2, 3, 4)),
              expected: JSON.stringify({ "top": 2, "left": 1, "right": 3, "bottom": 4 }) },
            { tag: "placeholderInterval bounded", value: () => Runtime.placeholderInterval, expected: 250 }
        ]
    }

    function test_helpers(data) {
        compare(data.value(), data.expected)
    }

    function test_undoMacroClosesWhenItsStepThrows() {
        let thrown = ""
        try {
            Runtime.undoMacro("Failing step", () => { throw new Error("step failed") })
        } catch (error) {
            thrown = error.message
        }
        compare(thrown, "step failed")
        // An open macro hides every step from undo; a closed one is the step to undo.
        verify(UndoHub.active !== null)
        verify(UndoHub.canUndo)
        compare(UndoHub.active.undoText, "Failing step")
        UndoHub.active.undo()
    }

    UndoStack {
        isActive: true
    }
}
