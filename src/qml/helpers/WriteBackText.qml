import QtQuick
import Quelda.App

// Ties a one-line field to the text the document holds for it: the field's text binds to
// shown, and the field writes its text into the document through write() when an edit ends,
// and also when the document's changes are read while the writer is still in it
// (PendingEdit). The document's answer to such an early write-back, its own form of the text
// (trimmed, turned into a scene heading), shows only once the edit ends: it would replace what
// was typed under the cursor. Any other change of stored, an undo among them, shows at once.
QtObject {
    id: root

    required property QelTextField field
    // The document's text for the field.
    required property string stored
    // Writes the field's text into the document.
    required property var write
    // Only what the evaluation reads is watched: while nothing is held, typing and holding
    // leave the field's text alone.
    readonly property string shown: root._writing || (root._held && root.stored === root._answer)
                                    ? root._typed : root.stored

    property bool _writing: false
    property bool _held: false
    property string _typed: ""
    property string _answer: ""

    // The edit ends without a write: the field shows the document's text again.
    function release(): void {
        root.field.PendingEdit.pending = false
        root._held = false
    }

    function writeBack(): void {
        root.field.PendingEdit.pending = false
        root._typed = root.field.text
        root._writing = true
        try {
            // A function the user gives; the 6.4 linter cannot tell.
            root.write() // qmllint disable type
        } finally {
            root._answer = root.stored
            root._held = true
            root._writing = false
        }
    }

    readonly property Connections _edits: Connections {
        target: root.field

        function onTextEdited(): void {
            root.field.PendingEdit.edited()
        }

        function onEditingComplete(): void {
            root.field.PendingEdit.pending = false
            root.write() // qmllint disable type
            root._held = false
        }
    }

    readonly property Connections _writeBacks: Connections {
        target: root.field.PendingEdit

        function onWriteBackRequested(): void {
            root.writeBack()
        }
    }
}
