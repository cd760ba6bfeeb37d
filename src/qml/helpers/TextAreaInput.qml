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

    verticalAlignment: Text.AlignTop
    selectByMouse: true
    selectByKeyboard: true
    persistentSelection: _contextMenu.visible || _spellingMenu.active

    SyntaxHighlighter.textDocument: root.textDocument
    SyntaxHighlighter.textDocumentUndoRedoEnabled: root.undoRedoEnabled
    SyntaxHighlighter.delegates: [
        LanguageFontSyntaxHighlighterDelegate {
            enabled: Runtime.screenplayEditorSettings.useLanguageFonts
            defaultFont: root.font
        },
        SpellCheckSyntaxHighlighterDelegate {
            id: _spellChecker

            enabled: root.spellCheckEnabled
            cursorPosition: root.cursorPosition
        }
    ]

    PlaceholderVisibility.visible: !root.activeFocus && root.text === ""

    LanguageTransliterator.popup: LanguageTransliteratorPopup {
        editorFont: root.font
    }
    LanguageTransliterator.option: Runtime.language.activeTransliterationOption
    LanguageTransliterator.enabled: !root.readOnly

    ContextMenuEvent.onPopup: (mouse) => _private.showMenu(mouse)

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

    onTextChanged: {
        if (root.activeFocus && !_private.changingText)
            root.textEdited()
    }

    Component.onCompleted: Qt.callLater(_private.applyInitialText)

    QtObject {
        id: _private

        property int wordPosition: -1
        property bool changingText: false

        // Text set while the area is being created is reset shortly afterwards.
        function applyInitialText(): void {
            if (root.text === root.initialText)
                return
            _private.changingText = true
            root.text = root.initialText
            _private.changingText = false
        }

        // Undo and redo report their change once, after it is complete.
        function undoRedo(redo: bool): void {
            _private.changingText = true
            if (redo)
                root.redo()
            else
                root.undo()
            _private.changingText = false
            root.textEdited()
        }

        function showMenu(mouse: point): void {
            if (!root.activeFocus)
                root.forceActiveFocus()
            if (root.selectedText === "")
                root.cursorPosition = root.positionAt(mouse.x, mouse.y)
            if (!root.activeFocus)
                return
            if (root.selectedText === "" && _spellChecker.wordUnderCursorIsMisspelled) {
                _spellingMenu.spellingSuggestions = _spellChecker.spellingSuggestionsForWordUnderCursor
                _spellingMenu.popup()
            } else {
                _contextMenu.popup(root, mouse.x, mouse.y)
            }
        }

        function shortcutOf(name: string): string {
            if (ActionHub.editOptions.count === 0)
                return ""
            const action = ActionHub.editOptions.find(name)
            if (!action || action.shortcut === undefined)
                return ""
            return Gui.portableShortcut(action.shortcut)
        }
    }

    // Text items take no right button: the click is caught here, with its position.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => _private.showMenu(Qt.point(mouse.x, mouse.y))
    }

    SpecialSymbolsSupport {
        anchors.top: parent.bottom
        anchors.left: parent.left
        textEditor: root
        textEditorHasCursorInterface: true
        enabled: !Quelda.document.readOnly
    }

    SpellingSuggestionsMenu {
        id: _spellingMenu

        objectName: "spellingMenu"
        onMenuAboutToShow: _private.wordPosition = _spellChecker.cursorPosition
        onMenuAboutToHide: {
            root.forceActiveFocus()
            root.cursorPosition = _private.wordPosition
        }
        onReplaceRequest: (suggestion) => {
            if (_private.wordPosition < 0)
                return
            _spellChecker.replaceWordAt(_private.wordPosition, suggestion)
            root.cursorPosition = _private.wordPosition
        }
        onAddToDictionaryRequest: _spellChecker.addWordAtPositionToDictionary(_private.wordPosition)
        onAddToIgnoreListRequest: _spellChecker.addWordAtPositionToIgnoreList(_private.wordPosition)
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("undo") : null
        enabled: !root.readOnly && root.activeFocus && root.undoRedoEnabled && root.canUndo
        onTriggered: _private.undoRedo(false)
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("redo") : null
        enabled: !root.readOnly && root.activeFocus && root.undoRedoEnabled && root.canRedo
        onTriggered: _private.undoRedo(true)
    }

    QelMenu {
        id: _contextMenu

        objectName: "editMenu"
        focus: false

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Cut\t" + _private.shortcutOf("cut")
            enabled: root.selectedText !== ""
            onClicked: root.cut()
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Copy\t" + _private.shortcutOf("copy")
            enabled: root.selectedText !== ""
            onClicked: root.copy()
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Paste\t" + _private.shortcutOf("paste")
            onClicked: root.paste()
        }
    }
}
