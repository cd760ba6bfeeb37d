import QtQuick
import QtQuick.Controls
import Quelda.App

// The text area in which one scene's paragraphs are typed, bound to the scene by its own
// SceneDocumentBinder. Beyond what the binder does, it hands the binder to the action hub
// while it has the focus, moves the writer across the scene's edges, places the cursor where
// the list asks, keeps the cursor on screen through resets, zooms and application switches,
// and opens links only when the writer agrees.
AbstractScenePartEditor {
    id: root

    required property Action ensureCursorCenteredAction
    required property ListView listView

    readonly property Item editor: _textArea
    readonly property int currentParagraphType: _textArea.activeFocus
                                                ? (_binder.currentElement ? _binder.currentElement.type : SceneElement.Action)
                                                : -1
    readonly property int cursorPosition: _textArea.cursorPosition

    signal splitSceneRequest(SceneElement paragraph, int cursorPosition)
    signal mergeWithPreviousSceneRequest()
    signal ensureCentered(Item item, rect area)

    function assumeFocus(): void {
        if (_textArea.activeFocus)
            _textArea.highlightCursor()
        else
            _textArea.forceActiveFocus()
    }

    function assumeFocusAt(cursorPosition: var): void {
        if (!_textArea.activeFocus)
            _textArea.forceActiveFocus()
        _textArea.cursorPosition = cursorPosition === undefined || cursorPosition === null || cursorPosition < 0
                ? _textArea.length : cursorPosition
        _textArea.highlightCursor()
    }

    function beforeZoomLevelChange(): void {
        if (_textArea.activeFocus) {
            _private.cursorPositionBeforeZoom = _textArea.cursorPosition
            // The font change resets the cursor; a move makes its rectangle change afterwards.
            if (_textArea.cursorPosition >= _textArea.length - 1)
                _textArea.cursorPosition = _textArea.cursorPosition - 1
            else
                _textArea.cursorPosition = _textArea.cursorPosition + 1
        }
        _background.beforeZoomLevelChange()
    }

    function afterZoomLevelChange(): void {
        _zoomRestore.restart()
    }

    height: _textArea.height

    TextArea {
        id: _textArea

        readonly property bool hasSelection: _textArea.selectionStart >= 0 && _textArea.selectionEnd >= 0
                                             && _textArea.selectionEnd > _textArea.selectionStart
        property bool controlModifierPressed: false

        signal highlightCursor()

        objectName: "sceneTextArea"
        width: root.width
        verticalAlignment: TextEdit.AlignTop
        clip: false
        topPadding: Runtime.sceneEditorFontMetrics.height
        leftPadding: root.pageLeftMargin
        rightPadding: root.pageRightMargin
        bottomPadding: 0
        font: Quelda.document.displayFormat.defaultFont2
        wrapMode: TextArea.WrapAtWordBoundaryOrAnywhere
        focus: true
        readOnly: _private.readOnly
        selectByMouse: true
        selectByKeyboard: true
        persistentSelection: true

        background: _background

        // The cursor is a component; the 6.4 linter follows no ids into it.
        // qmllint disable unqualified
        cursorDelegate: TextEditCursorDelegate {
            id: _cursor

            textEdit: _textArea

            Connections {
                target: _textArea

                function onHighlightCursor(): void {
                    _cursor.highlight()
                }
            }

            ActionHandler {
                action: ActionHub.editOptions.find("showCursor")
                enabled: _textArea.activeFocus
                onTriggered: _cursor.highlight()
            }

            ActionHandler {
                action: root.ensureCursorCenteredAction
                enabled: _textArea.activeFocus
                onTriggered: root.ensureCentered(_textArea, _textArea.cursorRectangle)
            }

            SpecialSymbolsSupport {
                anchors.top: parent.bottom
                anchors.left: parent.left
                enabled: !_private.readOnly
                textEditor: _textArea
                includeEmojis: true
                textEditorHasCursorInterface: true
            }

            SceneTextEditorCompletionPopup {
                id: _completion

                objectName: "completion"
                anchors.top: parent.bottom
                anchors.left: parent.left
                fontMetrics: Runtime.sceneEditorFontMetrics
                sceneTextEditor: _textArea
                sceneDocumentBinder: _binder

                onCompletionRequest: (suggestion) => _private.acceptCompletionSuggestion(suggestion)
                Component.onCompleted: _private.completionModel = _completion.model
            }

            // Tab does the work in the key handler; this only keeps the shortcut from
            // reaching the hub while this editor serves it.
            ActionHandler {
                action: ActionHub.paragraphFormats.find("nextFormat")
                enabled: _textArea.activeFocus && !_private.readOnly
                         && !(_private.completionModel && _private.completionModel.hasSuggestion)
            }
        }

        // qmllint enable unqualified

        EventFilter.events: [EventFilter.KeyPress, EventFilter.KeyRelease, EventFilter.FocusOut]
        EventFilter.onFilter: (object, event, result) => {
            if (event.type === EventFilter.FocusOut)
                _textArea.controlModifierPressed = false
            else
                // The press of the Ctrl key itself may come without the modifier it sets.
                _textArea.controlModifierPressed = event.type === EventFilter.KeyPress
                        && ((event.modifiers & Qt.ControlModifier) !== 0 || event.key === Qt.Key_Control)
        }

        LanguageTransliterator.popup: LanguageTransliteratorPopup {
            editorFont: _textArea.font
        }
        LanguageTransliterator.option: Runtime.language.activeTransliterationOption
        LanguageTransliterator.enabled: !_textArea.readOnly

        Keys.onTabPressed: (event) => {
            event.accepted = true
            if (!_private.readOnly)
                _binder.tab()
        }
        Keys.onUpPressed: (event) => _private.onUpPressed(event)
        Keys.onDownPressed: (event) => _private.onDownPressed(event)
        Keys.onPressed: (event) => _private.onKeyPressed(event)

        onActiveFocusChanged: _private.onFocusChanged()
        onCursorRectangleChanged: Runtime.execLater(_private, 0, _private.keepCursorVisible)
        onLinkActivated: (link) => _private.onLinkActivated(link)
    }

    // The text area takes it as its background.
    SceneTextEditorBackground {
        id: _background

        zoomLevel: root.zoomLevel
        sceneTextEditor: _textArea
        sceneDocumentBinder: _binder
    }

    SceneDocumentBinder {
        id: _binder

        // Read by the action hub to restore a selection after a case change.
        readonly property Item textArea: _textArea

        function preserveScrollAndReload(): void {
            const contentY = root.listView.contentY
            _binder.reload()
            root.listView.contentY = contentY
        }

        scene: root.scene
        screenplayElement: root.screenplayElement
        screenplayFormat: Quelda.document.displayFormat
        textDocument: _textArea.textDocument
        characterNames: Quelda.document.structure.characterNames
        transitions: Quelda.document.structure.transitions
        shots: Quelda.document.structure.shots
        bottomMargin: Runtime.sceneEditorFontMetrics.lineSpacing
        cursorPosition: _textArea.activeFocus ? _textArea.cursorPosition : -1
        selectionStartPosition: _textArea.activeFocus ? _textArea.selectionStart : -1
        selectionEndPosition: _textArea.activeFocus ? _textArea.selectionEnd : -1
        applyTextFormat: true
        renderDualDialogues: !_textArea.activeFocus
        forceSyncDocument: !_textArea.activeFocus
        liveSpellCheckEnabled: _textArea.activeFocus
        spellCheckEnabled: !_private.readOnly && _spellCheckFlag.value === true
        applyLanguageFonts: Runtime.screenplayEditorSettings.useLanguageFonts
        autoPolishParagraphs: !_private.readOnly && Runtime.screenplayEditorSettings.enableAutoPolishParagraphs
        autoCapitalizeSentences: !_private.readOnly && Runtime.screenplayEditorSettings.enableAutoCapitalizeSentences
                                 && Runtime.language.active.charScript() === Qt.Script_Latin // qmllint disable type
        autoCapitalizeExceptions: Runtime.screenplayEditorSettings.autoCapitalizeExceptions

        onDocumentInitialized: {
            if (_private.firstInitializationDone)
                return
            _textArea.cursorPosition = 0
            _private.firstInitializationDone = true
        }
        onRequestCursorPosition: (position) => {
            _textArea.cursorPosition = position < 0 ? _textArea.length : position
        }
        onRequestSelection: (start, end) => {
            _textArea.deselect()
            _textArea.select(start, end)
        }
        onRenderDualDialoguesChanged: {
            Runtime.paginator.pause()
            Qt.callLater(() => Runtime.paginator.resume()) // qmllint disable type
        }
    }

    ActionHandler {
        action: ActionHub.editOptions.find("editSceneContent")
        enabled: !_private.readOnly && root.isCurrent && !_textArea.activeFocus
        onTriggered: _textArea.forceActiveFocus()
    }

    ResetOnChange {
        id: _spellCheckFlag

        to: Runtime.screenplayEditorSettings.enableSpellCheck
        from: false
        delay: 100
        trackChangesOn: _private.numberOfWordsAddedToDict
    }

    Connections {
        target: _textArea.activeFocus && !_private.readOnly ? root.scene : null
        ignoreUnknownSignals: true

        function onSceneAboutToReset(): void {
            _private.captureCursorOffset()
        }

        function onSceneReset(): void {
            _resetRestore.restart()
        }

        function onSceneRefreshed(): void {
            _textArea.highlightCursor()
        }
    }

    Connections {
        target: Quelda.app

        function onApplicationStateChanged(state: int): void {
            if (state !== Qt.ApplicationActive)
                return
            const position = _private.cursorPositionBeforeAppSwitch
            _private.cursorPositionBeforeAppSwitch = -1
            if (position >= 0)
                _private.placeCursorAt(position)
        }
    }

    DelayedProperty {
        id: _cursorFollower

        set: _binder.cursorPosition
        delay: 50
        initial: -1

        onGetChanged: {
            if (Quelda.app.appState === Qt.ApplicationActive)
                _private.cursorPositionBeforeAppSwitch = Number(_cursorFollower.get)
        }
    }

    Timer {
        id: _zoomRestore

        interval: 100
        repeat: false
        onTriggered: {
            if (_private.cursorPositionBeforeZoom >= 0) {
                _textArea.forceActiveFocus()
                _textArea.cursorPosition = _private.cursorPositionBeforeZoom
                _private.cursorPositionBeforeZoom = -1
            }
            _background.afterZoomLevelChange()
        }
    }

    Timer {
        id: _resetRestore

        interval: Runtime.stdAnimationDuration
        repeat: false
        onTriggered: _private.restoreCursorOffset()
    }

    QtObject {
        id: _private

        readonly property bool readOnly: root.readOnly
        readonly property SceneElement currentElement: _textArea.activeFocus ? _binder.currentElement : null
        property int numberOfWordsAddedToDict: 0
        property int cursorPositionBeforeAppSwitch: -1
        property bool firstInitializationDone: false
        readonly property bool focusCursorIsOnMe: _private.focusCursorPosition
                                                  && _private.focusCursorPosition.sceneElementIndex === root.index // qmllint disable type
        property real globalCursorY: 0
        property rect localCursorRect: Qt.rect(0, 0, 0, 0)
        property int cursorPositionBeforeZoom: -1
        property CompletionModel completionModel: null

        readonly property Action scrollNextScene: ActionHub.editOptions.find("scrollNextScene") // qmllint disable type
        readonly property Action scrollPreviousScene: ActionHub.editOptions.find("scrollPreviousScene") // qmllint disable type
        readonly property Action focusCursorPosition: ActionHub.editOptions.find("focusCursorPosition") // qmllint disable type
        readonly property Action translateToActiveLanguage: ActionHub.editOptions.find("translateToActiveLanguage") // qmllint disable type

        onFirstInitializationDoneChanged: Runtime.execLater(_private, 0, _private.placeFocusCursor)
        onFocusCursorIsOnMeChanged: {
            if (_private.firstInitializationDone)
                Runtime.execLater(_private, 0, _private.placeFocusCursor)
        }

        function placeFocusCursor(): void {
            if (!_private.focusCursorPosition)
                return
            const position = _private.focusCursorPosition.get(root.index) // qmllint disable type
            if (position >= -1)
                root.assumeFocusAt(position)
        }

        function onUpPressed(event: KeyEvent): void {
            if (_textArea.hasSelection) {
                event.accepted = _textArea.cursorPosition === 0
                return
            }
            event.accepted = !_binder.canGoUp() || (event.modifiers & Qt.ControlModifier) !== 0
            if (!event.accepted)
                return
            if (_textArea.cursorPosition > 0) {
                _textArea.cursorPosition = 0
            } else if (_private.scrollPreviousScene && _private.scrollPreviousScene.enabled) {
                _textArea.focus = false
                _private.scrollPreviousScene.trigger()
            }
        }

        function onDownPressed(event: KeyEvent): void {
            if (_textArea.hasSelection) {
                event.accepted = _textArea.cursorPosition >= _textArea.length - 1
                return
            }
            event.accepted = !_binder.canGoDown() || (event.modifiers & Qt.ControlModifier) !== 0
            if (!event.accepted)
                return
            const last = _binder.lastCursorPosition()
            if (_textArea.cursorPosition < last) {
                _textArea.cursorPosition = last
            } else if (_private.scrollNextScene && _private.scrollNextScene.enabled) {
                _textArea.focus = false
                _private.scrollNextScene.trigger()
            }
        }

        // The edit group's commands run through their actions, so undo and redo reach the
        // application's undo stacks instead of the text area's own history.
        function onKeyPressed(event: KeyEvent): void {
            event.accepted = false
            const shortcut = Gui.shortcut(event.modifiers + event.key)
            const action = ActionHub.editOptions.findByShortcut(shortcut) as Action
            if (action && action.enabled) {
                action.trigger()
                event.accepted = true
            }
        }

        function onFocusChanged(): void {
            if (_textArea.activeFocus && root.scene)
                root.scene.undoRedoEnabled = !_private.readOnly
            Runtime.execLater(_private, 0, _private.afterFocusChanged)
        }

        function afterFocusChanged(): void {
            if (!Quelda.window.active)
                return
            if (_textArea.activeFocus) {
                root.ensureVisible(_textArea, _textArea.cursorRectangle)
                ActionHub.setBinder(_binder)
                _textArea.highlightCursor()
                Runtime.shoutout(Runtime.announcementIds.sceneTextEditorReceivedFocus, _textArea, undefined)
            } else {
                ActionHub.resetBinder(_binder)
            }
        }

        function keepCursorVisible(): void {
            if (_textArea.activeFocus)
                root.ensureVisible(_textArea, _textArea.cursorRectangle)
        }

        function ensureSceneTextEditorCursorIsCentered(): void {
            if (!_textArea.activeFocus)
                return
            root.ensureCentered(_textArea, _textArea.cursorRectangle)
            _textArea.highlightCursor()
        }

        function placeCursorAt(position: int): void {
            if (!_textArea.activeFocus)
                return
            // A jump first, so that the cursor rectangle changes even on the same line.
            _textArea.cursorPosition = position > 0 ? 0 : _textArea.length
            Qt.callLater(() => { // qmllint disable type
                _textArea.cursorPosition = position
                _textArea.highlightCursor()
            })
        }

        function captureCursorOffset(): void {
            const rect = _textArea.cursorRectangle
            _private.globalCursorY = _textArea.mapToItem(root.listView, rect.x, rect.y).y
            _private.localCursorRect = rect
        }

        function restoreCursorOffset(): void {
            const rect = _textArea.cursorRectangle
            const expectedY = _private.globalCursorY + (rect.y - _private.localCursorRect.y)
            const actualY = _textArea.mapToItem(root.listView, rect.x, rect.y).y
            const lineSpacing = Runtime.idealFontMetrics.lineSpacing
            _private.discardCursorOffset()
            if (Math.abs(actualY - expectedY) < lineSpacing / 2) {
                if (expectedY < lineSpacing || expectedY > root.listView.height - lineSpacing)
                    _private.ensureSceneTextEditorCursorIsCentered()
            } else {
                _private.ensureSceneTextEditorCursorIsCentered()
            }
        }

        function discardCursorOffset(): void {
            _private.globalCursorY = 0
            _private.localCursorRect = Qt.rect(0, 0, 0, 0)
        }

        function onLinkActivated(link: string): void {
            if (!_textArea.activeFocus || !_textArea.controlModifierPressed)
                return
            _textArea.controlModifierPressed = false
            const width = Math.min(500, Quelda.window.width * 0.5) - 40
            const shortLink = Runtime.idealFontMetrics.elidedText(link, Text.ElideMiddle, width)
            MessageBox.question("Link clicked",
                                "The following link was activated. Do you want to open it?\n\n" + shortLink,
                                ["Yes", "No"], (answer) => {
                if (answer === "Yes")
                    Quelda.openWebAddress(link)
            })
        }

        // Replaces what was typed of the word with the chosen suggestion.
        function acceptCompletionSuggestion(suggestion: string): bool {
            if (suggestion === "" || _private.readOnly)
                return false
            if (_binder.hasCompletionPrefixBoundary)
                _textArea.remove(_binder.completionPrefixStart, _binder.completionPrefixEnd)
            else
                _textArea.remove(_binder.currentBlockPosition(), _textArea.cursorPosition)
            _textArea.insert(_textArea.cursorPosition, suggestion)
            return true
        }
    }

    onIsCurrentChanged: {
        if (!root.isCurrent)
            _textArea.deselect()
    }
}
