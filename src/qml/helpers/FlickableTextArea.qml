import QtQuick
import QtQuick.Controls
import Quelda.App

// The scrollable multi-line plain-text editor of the free-text fields (notes, logline,
// synopsis, comments, summaries): the view follows the cursor, misspelled words offer
// corrections on a right click, words are transliterated as typed, F3 inserts symbols, and
// Undo and Redo act on the text while it has the focus.
Flickable {
    id: root

    property int tabSequenceIndex: 0
    property bool undoRedoEnabled: true
    property bool spellCheckEnabled: true
    property bool scrollBarRequired: root.contentHeight > root.height
    property bool tabSequenceEnabled: true
    property bool enforceDefaultFont: true
    property bool enforceHeadingFontSize: false
    property bool adjustTextWidthBasedOnScrollBar: true
    property alias text: _textArea.text
    property alias font: _textArea.font
    property alias color: _textArea.color
    property alias readOnly: _textArea.readOnly
    property alias background: _textArea.background
    property alias textDocument: _textArea.textDocument
    property alias placeholderText: _textArea.placeholderText
    property Item tabItem: null
    property Item backTabItem: null
    readonly property alias textArea: _textArea
    readonly property SyntaxHighlighter syntaxHighlighter: _private.syntaxHighlighter
    property TabSequenceManager tabSequenceManager: null

    // A change of the text by the user, not by the program.
    signal textEdited()
    signal editingFinished()

    clip: true
    contentWidth: _textArea.width
    contentHeight: _textArea.height
    boundsBehavior: Flickable.StopAtBounds
    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
    ScrollBar.vertical: QelScrollBar {
        flickable: root
    }

    Component.onCompleted: _private.syntaxHighlighter = Object.firstChildByType(_textArea, "SyntaxHighlighter")

    QtObject {
        id: _private

        property SyntaxHighlighter syntaxHighlighter: null
        property int wordPosition: -1
        property bool changingText: false

        function ensureCursorVisible(): void {
            const r = _textArea.cursorRectangle
            const top = r.y - 4
            const bottom = r.y + r.height + 4
            const cy = root.contentY
            const ch = root.height
            if (top < cy)
                root.contentY = Math.max(0, top)
            else if (bottom > cy + ch)
                root.contentY = Math.max(0, Math.min(bottom - ch, _textArea.height - ch))
        }

        function showMenu(mouse: point): void {
            if (!_textArea.activeFocus)
                _textArea.forceActiveFocus()
            if (_textArea.selectedText === "")
                _textArea.cursorPosition = _textArea.positionAt(mouse.x, mouse.y)
            if (!_textArea.activeFocus)
                return
            if (_textArea.selectedText === "" && _spellChecker.wordUnderCursorIsMisspelled) {
                _spellingMenu.spellingSuggestions = _spellChecker.spellingSuggestionsForWordUnderCursor
                _spellingMenu.popup()
            } else {
                _contextMenu.popup(_textArea, mouse.x, mouse.y)
            }
        }

        function undoRedo(redo: bool): void {
            _private.changingText = true
            if (redo)
                _textArea.redo()
            else
                _textArea.undo()
            _private.changingText = false
            root.textEdited()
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

    TextArea {
        id: _textArea

        width: root.width - (root.scrollBarRequired && root.adjustTextWidthBasedOnScrollBar ? 20 : 0)
        height: Math.max(root.height - topPadding - bottomPadding, contentHeight + 20)
        padding: 5
        wrapMode: TextArea.WrapAtWordBoundaryOrAnywhere
        verticalAlignment: Text.AlignTop
        selectByMouse: true
        selectByKeyboard: true
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
        readOnly: Quelda.document.readOnly
        background: Item { }
        persistentSelection: _contextMenu.visible || _spellingMenu.active
        KeyNavigation.tab: root.tabItem
        KeyNavigation.backtab: root.backTabItem
        KeyNavigation.priority: KeyNavigation.AfterItem
        TabSequenceItem.manager: root.tabSequenceManager
        TabSequenceItem.enabled: root.tabSequenceEnabled
        TabSequenceItem.sequence: root.tabSequenceIndex

        PlaceholderVisibility.visible: !_textArea.activeFocus && _textArea.text === ""

        SyntaxHighlighter.textDocument: _textArea.textDocument
        SyntaxHighlighter.textDocumentUndoRedoEnabled: root.undoRedoEnabled
        SyntaxHighlighter.delegates: [
            LanguageFontSyntaxHighlighterDelegate {
                enabled: Runtime.screenplayEditorSettings.useLanguageFonts
                defaultFont: _textArea.font
                enforceDefaultFont: root.enforceDefaultFont
            },
            HeadingFontSyntaxHighlighterDelegate {
                enabled: root.enforceHeadingFontSize
                Component.onCompleted: initializeWithNormalFontAs(_textArea.font)
            },
            SpellCheckSyntaxHighlighterDelegate {
                id: _spellChecker

                enabled: root.spellCheckEnabled
                cursorPosition: _textArea.cursorPosition
            }
        ]

        LanguageTransliterator.popup: LanguageTransliteratorPopup {
            editorFont: _textArea.font
        }
        LanguageTransliterator.option: Runtime.language.activeTransliterationOption
        LanguageTransliterator.enabled: !_textArea.readOnly

        ContextMenuEvent.onPopup: (mouse) => _private.showMenu(mouse)

        onCursorRectangleChanged: _private.ensureCursorVisible()
        onTextChanged: {
            if (_textArea.activeFocus && !_private.changingText)
                root.textEdited()
        }
        onEditingFinished: root.editingFinished()

        // Text items take no right button: the click is caught here, with its position.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: (mouse) => _private.showMenu(Qt.point(mouse.x, mouse.y))
        }

        SpecialSymbolsSupport {
            anchors.top: parent.bottom
            anchors.left: parent.left
            textEditor: _textArea
            textEditorHasCursorInterface: true
            enabled: !Quelda.document.readOnly
        }

        ActionHandler {
            action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("undo") : null
            enabled: !_textArea.readOnly && _textArea.activeFocus && root.undoRedoEnabled && _textArea.canUndo
            onTriggered: _private.undoRedo(false)
        }

        ActionHandler {
            action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("redo") : null
            enabled: !_textArea.readOnly && _textArea.activeFocus && root.undoRedoEnabled && _textArea.canRedo
            onTriggered: _private.undoRedo(true)
        }
    }

    SpellingSuggestionsMenu {
        id: _spellingMenu

        objectName: "spellingMenu"
        property int cursorPosition: -1

        onMenuAboutToShow: _spellingMenu.cursorPosition = _spellChecker.cursorPosition
        onMenuAboutToHide: {
            _textArea.forceActiveFocus()
            _textArea.cursorPosition = _spellingMenu.cursorPosition
        }
        onReplaceRequest: (suggestion) => {
            if (_spellingMenu.cursorPosition < 0)
                return
            _spellChecker.replaceWordAt(_spellingMenu.cursorPosition, suggestion)
            _textArea.cursorPosition = _spellingMenu.cursorPosition
        }
        onAddToDictionaryRequest: _spellChecker.addWordAtPositionToDictionary(_spellingMenu.cursorPosition)
        onAddToIgnoreListRequest: _spellChecker.addWordAtPositionToIgnoreList(_spellingMenu.cursorPosition)
    }

    QelMenu {
        id: _contextMenu

        objectName: "editMenu"
        focus: false

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Cut\t" + _private.shortcutOf("cut")
            enabled: _textArea.selectedText !== ""
            onClicked: _textArea.cut()
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Copy\t" + _private.shortcutOf("copy")
            enabled: _textArea.selectedText !== ""
            onClicked: _textArea.copy()
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Paste\t" + _private.shortcutOf("paste")
            onClicked: _textArea.paste()
        }
    }
}
