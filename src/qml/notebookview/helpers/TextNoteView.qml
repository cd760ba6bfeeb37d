import QtQuick
import Quelda.App

// Edits one text note: its heading, its content (a delta in the rich editor while rich-text
// notes are enabled, else a plain string) and its attachments. Every edit goes into the note
// at once; in a read-only document nothing can be edited.
Item {
    id: root

    property Note note: null
    property real maxTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 80

    clip: true

    // Wheel events that no child took scroll the content.
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        root.EventFilter.forwardEventTo(_contentLoader.item)
        result.filter = true
        result.acceptEvent = true
    }

    onNoteChanged: _private.takeNote()
    Component.onCompleted: _private.takeNote()

    QtObject {
        id: _private

        property Note takenNote: null
        // Dropped for an instant when the note changes, so that the editor is made afresh
        // from the new note: a rich editor stops following its note once the user typed.
        property bool editorAllowed: true
        readonly property bool editable: root.note !== null && !Quelda.document.readOnly

        // Either editor offers assumeFocus().
        function focusEditor(editor: var): void {
            editor.assumeFocus()
        }

        // The marker of a freshly shown note picks where the cursor goes, once.
        function takeNote(): void {
            if (_private.takenNote === root.note)
                return
            _private.takenNote = root.note
            _private.editorAllowed = false
            _private.editorAllowed = true
            const note = root.note
            if (!note)
                return
            if (note.objectName === "_newNote")
                _heading.forceActiveFocus()
            else if (note.objectName === "_focusNote" && _contentLoader.item)
                _private.focusEditor(_contentLoader.item)
            Object.changeProperty(note, "objectName", "")
        }
    }

    TabSequenceManager {
        id: _tabSequence

        wrapAround: true
    }

    Item {
        id: _column

        readonly property real contentWidth: _column.width >= root.maxTextAreaSize + 20 ? root.maxTextAreaSize : _column.width - 20

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: _attachments.top
        anchors.topMargin: 10
        anchors.leftMargin: 10
        anchors.rightMargin: 10

        QelTextField {
            id: _heading

            objectName: "noteHeading"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: _column.contentWidth
            placeholderText: "Heading"
            wrapMode: TextInput.WordWrap
            font.bold: true
            font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
            text: root.note ? root.note.title : ""
            readOnly: !_private.editable
            TabSequenceItem.manager: _tabSequence
            TabSequenceItem.sequence: 0
            onTextEdited: {
                if (_private.editable)
                    root.note.title = _heading.text
            }
        }

        LodLoader {
            id: _contentLoader

            objectName: "noteContentLoader"
            anchors.top: _heading.bottom
            anchors.topMargin: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: _column.contentWidth
            height: _column.height - _heading.height - 10
            lod: Runtime.notebookSettings.richTextNotesEnabled ? LodLoader.LOD.High : LodLoader.LOD.Low
            sanctioned: root.note !== null && _private.editorAllowed
            resetWidthBeforeLodChange: false
            resetHeightBeforeLodChange: false

            // The 6.4 linter cannot tell the context of a component's bindings.
            // qmllint disable unqualified
            lowDetailComponent: FlickableTextArea {
                id: _plainEditor

                // The note's text as last shown; a change to anything else is the user's.
                property string shownText: ""

                function assumeFocus(): void {
                    _plainEditor.textArea.forceActiveFocus()
                }

                // Shows the note's text once it is known: a delta's text arrives after its
                // conversion and always ends with a line break of its own.
                function showNoteText(): void {
                    const text = typeof _delta.content === "object" ? _delta.plainText.replace(/\n$/, "") : _delta.plainText // qmllint disable type
                    _plainEditor.shownText = text
                    if (_plainEditor.text !== text)
                        _plainEditor.text = text
                }

                objectName: "plainContentEditor"
                placeholderText: "Content"
                tabSequenceManager: _tabSequence
                tabSequenceIndex: 1
                background: Rectangle {
                    color: Runtime.colors.primary.windowColor
                    opacity: 0.15
                }
                onTextEdited: {
                    if (_private.editable && _plainEditor.text !== _plainEditor.shownText)
                        root.note.content = _plainEditor.text
                }
                Component.onCompleted: _plainEditor.showNoteText()

                DeltaDocument {
                    id: _delta

                    content: root.note ? root.note.content : null // qmllint disable type
                    onPlainTextChanged: _plainEditor.showNoteText()
                }
            }

            highDetailComponent: RichTextEdit {
                id: _richEditor

                function assumeFocus(): void {
                    _richEditor.textArea.forceActiveFocus()
                }

                objectName: "richContentEditor"
                placeholderText: "Content"
                tabSequenceManager: _tabSequence
                tabSequenceIndex: 1
                adjustTextWidthBasedOnScrollBar: false
                readOnly: !_private.editable
                text: root.note ? root.note.content : null
                onTextEdited: {
                    if (_private.editable)
                        root.note.content = _richEditor.text
                }
            }
            // qmllint enable unqualified
        }
    }

    AttachmentsView {
        id: _attachments

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        attachments: root.note ? root.note.attachments : null
    }

    AttachmentsDropArea {
        anchors.fill: parent
        allowMultiple: true
        target: root.note ? root.note.attachments : null
    }
}
