import QtQuick
import QtQuick.Controls
import Quelda.App

// The plain multi-line input of short free texts (search fields, comments, loglines,
// synopses, check lists), with the editing aids every input shares: spelling marks and
// corrections, script fonts, transliteration, the F3 symbols popup, a Cut/Copy/Paste menu
// and, when asked, undo and redo of its own. Users store the text from textEdited.
TextArea {
    id: root

    required property string initialText
    property bool undoRedoEnabled: false
    property bool spellCheckEnabled: Runtime.screenplayEditorSettings.enableSpellCheck

    // A change of the text by the user (typing, pasting, a correction, undo or redo), not
    // by the program.
    signal textEdited()

    selectionColor: Runtime.colors.selection.background
    selectedTextColor: Runtime.colors.selection.text
    placeholderTextColor: Runtime.colors.placeholderText
    verticalAlignment: Text.AlignTop
    selectByMouse: true
    selectByKeyboard: true
    persistentSelection: _editing.menuShown

    SyntaxHighlighter.textDocument: root.textDocument
    SyntaxHighlighter.textDocumentUndoRedoEnabled: root.undoRedoEnabled
    SyntaxHighlighter.delegates: [_languageFont, _spellChecker]

    PlaceholderVisibility.visible: !root.activeFocus && root.text === ""

    LanguageTransliterator.popup: LanguageTransliteratorPopup {
        editorFont: root.font
    }
    LanguageTransliterator.option: Runtime.language.activeTransliterationOption
    LanguageTransliterator.enabled: !root.readOnly

    ContextMenuEvent.onPopup: (mouse) => _editing.showMenu(mouse)

    background: Rectangle {
        color: root.enabled ? Runtime.colors.primary.c10.background : Runtime.colors.primary.button.background

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.activeFocus ? 2 : 1
            visible: root.enabled
            color: Runtime.colors.accent.c700.background
        }
    }

    // The 6.4 linter takes the method Qt.callLater for a property.
    Component.onCompleted: Qt.callLater(_private.applyInitialText) // qmllint disable type

    QtObject {
        id: _private

        // Text set while the area is being created is reset shortly afterwards.
        function applyInitialText(): void {
            if (root.text === root.initialText)
                return
            _editing.changingText = true
            root.text = root.initialText
            _editing.changingText = false
        }
    }

    LanguageFontSyntaxHighlighterDelegate {
        id: _languageFont

        enabled: Runtime.screenplayEditorSettings.useLanguageFonts
        defaultFont: root.font
    }

    SpellCheckSyntaxHighlighterDelegate {
        id: _spellChecker

        enabled: root.spellCheckEnabled
        cursorPosition: root.cursorPosition
    }

    TextAreaEditingSupport {
        id: _editing

        textArea: root
        spellChecker: _spellChecker
        undoRedoEnabled: root.undoRedoEnabled
        onTextEdited: root.textEdited()
    }
}
