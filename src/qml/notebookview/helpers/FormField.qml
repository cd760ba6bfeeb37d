import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// One question of a form with its answer. The answer shows in a light read-only preview; the
// full editor (spelling, transliteration, symbols, its own undo) is made only while the
// answer has, or is about to get, the keyboard focus. The host stores answer.
Column {
    id: root

    property string question
    property string questionNumber
    property string questionKey: root.questionNumber
    property string answer
    property string placeholderText
    property int answerLength: FormQuestion.LongParagraph
    property int indentation: 0
    property int nrQuestionDigits: 2
    property int tabSequenceIndex: 0
    property TabSequenceManager tabSequenceManager: null
    property bool enableUndoRedo: true
    readonly property bool cursorVisible: _private.editor ? _private.editor.cursorVisible : false
    readonly property bool textFieldHasActiveFocus: _private.editor ? _private.editor.activeFocus : false
    readonly property rect cursorRectangle: _private.editor ? _answerLoader.mapToItem(root, _private.editor.cursorRectangle)
                                                           : Qt.rect(0, 0, 1, 12)
    readonly property real minHeight: _questionRow.height + _answerBox.minHeight + root.spacing
    readonly property Item textFieldItem: _answerLoader.item as Item

    // Down in the last line, and Up in the first line, of the answer.
    signal focusNextRequest()
    signal focusPreviousRequest()

    // Gives the answer the focus with the cursor at position (negative: at the end).
    function assumeFocus(position: int): void {
        _answerLoader.assumeFocus(position)
    }

    spacing: 10

    QtObject {
        id: _private

        readonly property TextArea editor: _answerLoader.lod === LodLoader.LOD.High ? _answerLoader.item as TextArea : null
        readonly property real fontHeight: _fontMetrics.lineSpacing + _fontMetrics.descent + _fontMetrics.ascent
    }

    FontMetrics {
        id: _fontMetrics

        font: Runtime.idealFontMetrics.font
    }

    Row {
        id: _questionRow

        anchors.right: parent.right
        width: root.width - root.indentation
        spacing: 10

        QelLabel {
            id: _number

            width: root.nrQuestionDigits * Runtime.idealFontMetrics.averageCharacterWidth
            horizontalAlignment: Text.AlignRight
            font.bold: true
            font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
            text: root.questionNumber
        }

        QelLabel {
            id: _question

            width: _questionRow.width - _number.width - _questionRow.spacing
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.bold: true
            font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
            text: root.question
        }
    }

    Rectangle {
        id: _answerBox

        readonly property real minHeight: _private.fontHeight * (root.answerLength === FormQuestion.ShortParagraph ? 1.1 : 3)

        anchors.right: parent.right
        width: _question.width
        height: Math.max(_answerBox.minHeight, _answerLoader.height)
        color: App.Color.translucent(Runtime.colors.primary.c100.background, 0.75)
        border.width: 1
        border.color: App.Color.translucent(Runtime.colors.primary.borderColor, 0.25)

        LodLoader {
            id: _answerLoader

            readonly property real textHeight: _answerBox.minHeight - root.topPadding - root.bottomPadding

            function assumeFocus(position: int): void {
                if (_answerLoader.lod === LodLoader.LOD.Low)
                    _answerLoader.lod = LodLoader.LOD.High
                // The 6.4 linter takes the method Qt.callLater for a property.
                Qt.callLater(() => { // qmllint disable type
                    const editor = _private.editor
                    if (editor)
                        editor.assumeFocus(position)
                })
            }

            // The editor goes once it has let the focus go for good.
            function showPreview(): void {
                const editor = _private.editor
                if (editor && !editor.activeFocus && !editor.persistentSelection)
                    _answerLoader.lod = LodLoader.LOD.Low
            }

            width: parent.width
            lod: LodLoader.LOD.Low
            TabSequenceItem.manager: root.tabSequenceManager
            TabSequenceItem.sequence: root.tabSequenceIndex
            TabSequenceItem.onAboutToReceiveFocus: _answerLoader.lod = LodLoader.LOD.High

            // The 6.4 linter cannot tell the context of a component's bindings.
            // qmllint disable unqualified
            lowDetailComponent: TextArea {
                id: _preview

                objectName: "answerPreview"
                width: _answerLoader.width
                height: Math.max(_answerLoader.textHeight, _preview.contentHeight + 20)
                // The style pads a text area unevenly.
                padding: 5
                topPadding: 5
                bottomPadding: 5
                readOnly: true
                selectByMouse: false
                selectByKeyboard: false
                activeFocusOnPress: false
                wrapMode: TextArea.WrapAtWordBoundaryOrAnywhere
                verticalAlignment: Text.AlignTop
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                background: null
                opacity: root.answer === "" ? 0.5 : 1
                text: root.answer === "" ? root.placeholderText : root.answer

                SyntaxHighlighter.textDocument: _preview.textDocument
                SyntaxHighlighter.delegates: [_previewFont, _previewSpelling]

                LanguageFontSyntaxHighlighterDelegate {
                    id: _previewFont

                    enabled: Runtime.screenplayEditorSettings.useLanguageFonts
                    defaultFont: _preview.font
                }

                SpellCheckSyntaxHighlighterDelegate {
                    id: _previewSpelling

                    enabled: root.answer !== ""
                    cursorPosition: _preview.cursorPosition
                }

                MouseArea {
                    anchors.fill: parent
                    onPressed: (mouse) => _answerLoader.assumeFocus(root.answer === "" ? 0 : _preview.positionAt(mouse.x, mouse.y))
                }
            }

            highDetailComponent: TextAreaInput {
                id: _editor

                function assumeFocus(position: int): void {
                    _editor.forceActiveFocus()
                    if (position < 0)
                        _editor.cursorPosition = _editor.TextDocument.lastCursorPosition()
                    else if (position <= _editor.length)
                        _editor.cursorPosition = position
                }

                objectName: "answerEditor"
                width: _answerLoader.width
                height: Math.max(_answerLoader.textHeight, _editor.contentHeight + 20)
                focus: true
                // The style pads a text area unevenly.
                padding: 5
                topPadding: 5
                bottomPadding: 5
                wrapMode: TextArea.WrapAtWordBoundaryOrAnywhere
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                background: null
                readOnly: Quelda.document.readOnly
                undoRedoEnabled: root.enableUndoRedo
                spellCheckEnabled: Runtime.screenplayEditorSettings.enableSpellCheck
                initialText: root.answer
                text: root.answer
                TextDocument.cursorPosition: _editor.cursorPosition

                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Up && !_editor.TextDocument.canGoUp()) {
                        event.accepted = true
                        Qt.callLater(root.focusPreviousRequest) // qmllint disable type
                    } else if (event.key === Qt.Key_Down && !_editor.TextDocument.canGoDown()) {
                        event.accepted = true
                        Qt.callLater(root.focusNextRequest) // qmllint disable type
                    }
                }

                onTextEdited: root.answer = _editor.text
                onActiveFocusChanged: {
                    if (!_editor.activeFocus && !_editor.persistentSelection)
                        Qt.callLater(_answerLoader.showPreview) // qmllint disable type
                }
                Component.onCompleted: _editor.forceActiveFocus()
            }
            // qmllint enable unqualified
        }
    }
}
