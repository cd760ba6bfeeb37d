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
    property alias placeholderTextColor: _textArea.placeholderTextColor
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
    }

    TextArea {
        id: _textArea

        selectionColor: Runtime.colors.selection.background
        selectedTextColor: Runtime.colors.selection.text
        placeholderTextColor: Runtime.colors.placeholderText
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
        persistentSelection: _editing.menuShown
        KeyNavigation.tab: root.tabItem
        KeyNavigation.backtab: root.backTabItem
        KeyNavigation.priority: KeyNavigation.AfterItem
        TabSequenceItem.manager: root.tabSequenceManager
        TabSequenceItem.enabled: root.tabSequenceEnabled
        TabSequenceItem.sequence: root.tabSequenceIndex

        PlaceholderVisibility.visible: !_textArea.activeFocus && _textArea.text === ""

        SyntaxHighlighter.textDocument: _textArea.textDocument
        SyntaxHighlighter.textDocumentUndoRedoEnabled: root.undoRedoEnabled
        SyntaxHighlighter.delegates: [_languageFont, _headingFont, _spellChecker]

        LanguageTransliterator.popup: LanguageTransliteratorPopup {
            editorFont: _textArea.font
        }
        LanguageTransliterator.option: Runtime.language.activeTransliterationOption
        LanguageTransliterator.enabled: !_textArea.readOnly

        ContextMenuEvent.onPopup: (mouse) => _editing.showMenu(mouse)

        onCursorRectangleChanged: _private.ensureCursorVisible()
        onEditingFinished: root.editingFinished()

        LanguageFontSyntaxHighlighterDelegate {
            id: _languageFont

            enabled: Runtime.screenplayEditorSettings.useLanguageFonts
            defaultFont: _textArea.font
            enforceDefaultFont: root.enforceDefaultFont
        }

        HeadingFontSyntaxHighlighterDelegate {
            id: _headingFont

            enabled: root.enforceHeadingFontSize
            Component.onCompleted: _headingFont.initializeWithNormalFontAs(_textArea.font)
        }

        SpellCheckSyntaxHighlighterDelegate {
            id: _spellChecker

            enabled: root.spellCheckEnabled
            cursorPosition: _textArea.cursorPosition
        }

        TextAreaEditingSupport {
            id: _editing

            textArea: _textArea
            spellChecker: _spellChecker
            undoRedoEnabled: root.undoRedoEnabled
            onTextEdited: root.textEdited()
        }
    }
}
