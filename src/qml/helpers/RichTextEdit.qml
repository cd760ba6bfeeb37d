import QtQuick
import Quelda.App

// The notebook's rich-text editor, with the outward interface of FlickableTextArea. text is a
// delta ({"ops": [...]}) or a plain string, which shows as unformatted text. This form edits
// the text of the delta's inserts and stores each change as a delta of that text.
Item {
    id: root

    property var text
    property alias font: _area.font
    property string placeholderText: "Type something here ..."
    property bool readOnly: false
    property alias readonly: root.readOnly
    readonly property Item textArea: _area.textArea
    property TabSequenceManager tabSequenceManager: null
    property int tabSequenceIndex: 0
    property bool adjustTextWidthBasedOnScrollBar: false
    property bool scrollBarRequired: false
    property bool undoRedoEnabled: true

    // Every change of text, whether typed or set from outside.
    signal textEdited()

    clip: true

    onTextChanged: {
        if (!_private.storingEdit)
            _area.text = _private.plainTextOf(root.text)
        root.textEdited()
    }

    QtObject {
        id: _private

        property bool storingEdit: false

        function plainTextOf(value: var): string {
            if (typeof value === "string")
                return value
            if (!value || !Array.isArray(value.ops))
                return ""
            const text = value.ops.map(op => typeof op.insert === "string" ? op.insert : "").join("")
            // A delta always ends with a line break of its own.
            return text.endsWith("\n") ? text.slice(0, -1) : text
        }

        // The user's change replaces the text, and with it any binding put on it.
        function storeEdit(): void {
            _private.storingEdit = true
            root.text = { "ops": [{ "insert": _area.text + "\n" }] }
            _private.storingEdit = false
        }
    }

    FlickableTextArea {
        id: _area

        anchors.fill: parent
        readOnly: root.readOnly
        placeholderText: root.placeholderText
        tabSequenceManager: root.tabSequenceManager
        tabSequenceIndex: root.tabSequenceIndex
        undoRedoEnabled: root.undoRedoEnabled
        adjustTextWidthBasedOnScrollBar: root.adjustTextWidthBasedOnScrollBar
        onTextEdited: _private.storeEdit()
        Component.onCompleted: _area.text = _private.plainTextOf(root.text)
    }
}
