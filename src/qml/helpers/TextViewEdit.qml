import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// Shows a text read-only and, while readOnly is false, an in-place editor with completion,
// language fonts, transliteration and its own undo. An ending edit writes the text back and
// emits editingFinished(). The viewer takes part in the searches of searchEngine.
Loader {
    id: root

    property string text
    property bool readOnly: true
    property var completionStrings: []
    property int elide: Text.ElideNone
    property int wrapMode: Text.WordWrap
    property int verticalAlignment: Text.AlignTop
    property int horizontalAlignment: Text.AlignHCenter
    property real topPadding: 0
    property real leftPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 0
    property color textColor: "black"
    property alias font: fontMetrics.font
    readonly property alias fontHeight: fontMetrics.height
    readonly property alias fontAscent: fontMetrics.ascent
    readonly property alias fontDescent: fontMetrics.descent
    property bool frameVisible: false
    property bool undoRedoEnabled: true
    property SearchEngine searchEngine: null
    property int searchSequenceNumber: -1
    property bool hasFocus: root.item ? (root.item as Item).activeFocus : false
    // The viewer is a Text, the editor a TextEdit.
    property real contentWidth: {
        const viewer = root.item as Text
        if (viewer)
            return viewer.contentWidth
        const editor = root.item as TextEdit
        return editor ? editor.contentWidth : fontMetrics.advanceWidth(root.text)
    }

    signal textChangedDuringEdit(string text)
    signal editingFinished()
    signal highlightRequest()

    // Plain text as rich text: what the user typed shows as typed.
    function escapedText(plain: string): string {
        return plain.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                    .replace(/\r\n|\r|\n|\u2028|\u2029/g, "<br>")
    }

    sourceComponent: root.visible ? (root.readOnly ? viewerComponent : editorComponent) : null

    FontMetrics {
        id: fontMetrics
    }

    Component {
        id: viewerComponent

        QelLabel {
            id: viewer

            readonly property TextViewEdit host: viewer.parent as TextViewEdit

            readonly property bool editorKind: false
            property var searchResults: []
            property string markupText

            text: viewer.markupText !== "" ? viewer.markupText : viewer.host.text
            textFormat: viewer.markupText !== "" ? Text.RichText : Text.PlainText
            font: viewer.host.font
            elide: viewer.host.elide
            wrapMode: viewer.host.wrapMode
            verticalAlignment: viewer.host.verticalAlignment
            horizontalAlignment: viewer.host.horizontalAlignment
            topPadding: viewer.host.topPadding
            leftPadding: viewer.host.leftPadding
            rightPadding: viewer.host.rightPadding
            bottomPadding: viewer.host.bottomPadding
            color: viewer.host.textColor

            SearchAgent.engine: viewer.host.searchEngine
            SearchAgent.sequenceNumber: viewer.host.searchSequenceNumber
            SearchAgent.searchResultCount: viewer.searchResults.length
            SearchAgent.onSearchRequest: (string) => {
                viewer.searchResults = viewer.SearchAgent.indexesOf(string, viewer.host.text)
            }
            SearchAgent.onClearSearchRequest: viewer.searchResults = []
            SearchAgent.onClearHighlight: viewer.markupText = ""
            SearchAgent.onCurrentSearchResultIndexChanged: {
                const index = viewer.SearchAgent.currentSearchResultIndex
                if (index < 0 || index >= viewer.searchResults.length)
                    return
                const range = viewer.searchResults[index]
                // The range counts characters of the plain text; escape each part apart.
                const before = viewer.host.escapedText(viewer.host.text.substring(0, range.from))
                const match = viewer.host.escapedText(viewer.host.text.substring(range.from, range.to + 1))
                const after = viewer.host.escapedText(viewer.host.text.substring(range.to + 1))
                viewer.markupText = SearchAgent.createMarkupText(before + match + after, before.length,
                                                                 before.length + match.length - 1,
                                                                 Runtime.colors.palette.highlight,
                                                                 Runtime.colors.palette.highlightedText)
                viewer.host.highlightRequest()
            }
        }
    }

    Component {
        id: editorComponent

        TextArea {
            id: editor

            // Null once the loader has taken the editor out of the view.
            readonly property TextViewEdit host: editor.parent as TextViewEdit

            readonly property bool editorKind: true
            // Set while the component itself changes the text, which is no user edit.
            property bool changingText: false
            property bool finishing: false

            function finishEdit(): void {
                if (editor.finishing || !editor.host)
                    return
                editor.finishing = true
                editor.host.text = editor.text
                editor.host.editingFinished()
                editor.finishing = false
            }

            function setTextQuietly(value: string): void {
                editor.changingText = true
                editor.text = value
                editor.changingText = false
            }

            function takeCompletion(value: string): void {
                editor.setTextQuietly(value)
                editor.cursorPosition = editor.length
                completionModel.allowEnable = false
            }

            selectionColor: Runtime.colors.selection.background
            selectedTextColor: Runtime.colors.selection.text
            placeholderTextColor: Runtime.colors.placeholderText
            text: editor.host.text
            font: editor.host.font
            wrapMode: editor.host.wrapMode
            verticalAlignment: editor.host.verticalAlignment
            horizontalAlignment: editor.host.horizontalAlignment
            topPadding: editor.host.topPadding
            leftPadding: editor.host.leftPadding
            rightPadding: editor.host.rightPadding
            bottomPadding: editor.host.bottomPadding
            selectByMouse: true
            selectByKeyboard: true
            opacity: editor.activeFocus ? 1 : 0.5
            background: Rectangle {
                visible: editor.host.frameVisible
                border.width: 1
                border.color: Runtime.colors.primary.borderColor
            }

            Component.onCompleted: {
                editor.selectAll()
                editor.forceActiveFocus()
            }
            Component.onDestruction: editor.finishEdit()

            onEditingFinished: editor.finishEdit()
            onTextChanged: {
                if (!editor.host || editor.changingText || editor.text === editor.host.text)
                    return
                editor.host.textChangedDuringEdit(editor.text)
                completionModel.allowEnable = true
            }
            onFocusChanged: completionModel.allowEnable = true

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Escape) {
                    event.accepted = true
                    editor.finishEdit()
                } else if (event.key === Qt.Key_Return) {
                    event.accepted = true
                    if (completionModel.hasItems) {
                        editor.takeCompletion(completionModel.suggestion)
                    } else if (event.modifiers !== Qt.NoModifier) {
                        editor.changingText = true
                        editor.append("\n")
                        editor.changingText = false
                    } else {
                        editor.finishEdit()
                    }
                }
            }

            SyntaxHighlighter.textDocument: editor.textDocument
            SyntaxHighlighter.textDocumentUndoRedoEnabled: editor.host.undoRedoEnabled
            SyntaxHighlighter.delegates: [languageFont]

            LanguageTransliterator.enabled: !editor.readOnly
            LanguageTransliterator.popup: LanguageTransliteratorPopup {
                editorFont: editor.font
            }

            LanguageFontSyntaxHighlighterDelegate {
                id: languageFont

                enabled: Runtime.screenplayEditorSettings.useLanguageFonts
                defaultFont: editor.font
            }

            Binding {
                target: editor.LanguageTransliterator
                property: "option"
                value: Runtime.language.activeTransliterationOption
                when: Runtime.language.activeTransliterationOption !== undefined
            }

            ActionHandler {
                action: ActionHub.editOptions.find("undo")
                enabled: !editor.readOnly && editor.activeFocus && editor.host.undoRedoEnabled && editor.canUndo
                onTriggered: editor.undo()
            }

            ActionHandler {
                action: ActionHub.editOptions.find("redo")
                enabled: !editor.readOnly && editor.activeFocus && editor.host.undoRedoEnabled && editor.canRedo
                onTriggered: editor.redo()
            }

            CompletionModel {
                id: completionModel

                property bool hasItems: completionModel.count > 0
                property bool hasSuggestion: completionModel.count > 0
                property string suggestion: completionModel.currentCompletion
                property bool allowEnable: true

                view: suggestionList
                strings: editor.host.completionStrings
                sortStrings: false
                completionPrefix: editor.text
                enabled: completionModel.allowEnable && editor.activeFocus
                filterKeyStrokes: editor.activeFocus
                onRequestCompletion: (string) => editor.takeCompletion(string)
                onHasItemsChanged: {
                    if (completionModel.hasItems)
                        suggestionPopup.open()
                    else
                        suggestionPopup.close()
                }
            }

            Popup {
                id: suggestionPopup

                objectName: "suggestionPopup"
                x: editor.cursorRectangle.x - GMath.boundingRect(editor.text, editor.font).width
                y: editor.cursorRectangle.y + editor.cursorRectangle.height
                width: GMath.largestBoundingRect(editor.host.completionStrings, editor.font).width
                       + suggestionPopup.leftInset + suggestionPopup.rightInset
                       + suggestionPopup.leftPadding + suggestionPopup.rightPadding + 20
                height: suggestionList.contentHeight + suggestionPopup.topInset + suggestionPopup.bottomInset
                        + suggestionPopup.topPadding + suggestionPopup.bottomPadding
                focus: false
                closePolicy: Popup.NoAutoClose
                // The suggestions inherit the editor's font through the popup.
                font: editor.font
                Material.elevation: 6

                contentItem: suggestionPopup._contentArea

                // Held outside the deferred contentItem: it names children that are referred to.
                readonly property ListView _contentArea: ListView {
                    id: suggestionList

                    objectName: "suggestionList"
                    model: completionModel
                    height: suggestionList.contentHeight
                    currentIndex: completionModel.currentRow
                    keyNavigationEnabled: false
                    interactive: false
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor

                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }

                    delegate: Label {
                        id: suggestionLabel

                        required property int index
                        required property string completionString

                        width: suggestionLabel.ListView.view.width - 1
                        text: suggestionLabel.completionString
                        padding: 5
                        color: suggestionLabel.index === suggestionLabel.ListView.view.currentIndex
                               ? Runtime.colors.primary.highlight.text : Runtime.colors.primary.c10.text
                    }
                }
            }
        }
    }
}
