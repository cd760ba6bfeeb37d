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
    readonly property bool canSplitScene: _textArea.activeFocus && !_private.readOnly && _binder.currentElement !== null
                                          && _binder.currentElementCursorPosition === 0
                                          && Runtime.screenplayAdapter.isSourceScreenplay
    // Only a scene that is shown can take the paragraphs: omitted ones above do not count.
    readonly property bool canJoinToPreviousScene: _textArea.activeFocus && !_private.readOnly
                                                   && _textArea.cursorPosition === 0 && root.index > 0
                                                   && _private.scenesAboveRevision >= 0
                                                   && root.screenplayAdapter.canMergeElementWithPrevious(root.screenplayElement)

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
            // Steps in quick succession come before the cursor is put back: the place before
            // the first one is the writer's, the others are this nudge's.
            if (_private.cursorPositionBeforeZoom < 0)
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
        selectionColor: Runtime.colors.selection.background
        selectedTextColor: Runtime.colors.selection.text
        placeholderTextColor: Runtime.colors.placeholderText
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

        // A click that gives the text area the focus comes with Ctrl already held: the key's
        // press went to whatever had the focus then, so the button's press tells. A handler
        // sees the press before the text area does and leaves it to the text area.
        PointHandler {
            id: _pressWatcher

            onActiveChanged: {
                if (_pressWatcher.active)
                    _textArea.controlModifierPressed = (_pressWatcher.point.modifiers & Qt.ControlModifier) !== 0
            }
        }

        LanguageTransliterator.popup: _transliteratorPopup.item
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

        onActiveFocusChanged: {
            if (_textArea.activeFocus)
                _transliteratorPopup.active = true
            _private.onFocusChanged()
        }
        onCursorRectangleChanged: Runtime.execLater(_private, 0, _private.keepCursorVisible)
        onLinkActivated: (link) => _private.onLinkActivated(link)
    }

    // Suggestions come only while typing: a row that never had the focus, as most rows of a
    // scroll never do, needs no popup.
    // The component reads this file's ids; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Loader {
        id: _transliteratorPopup

        active: false

        sourceComponent: LanguageTransliteratorPopup {
            editorFont: _textArea.font
        }
    }
    // qmllint enable unqualified

    MouseArea {
        anchors.fill: _textArea
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        enabled: !_textArea.readOnly && _textArea.activeFocus && !_contextMenu.active && !_spellingMenu.active

        onClicked: (mouse) => _private.onRightClicked(mouse)
    }

    SceneTextEditorSpellingSuggestionsMenu {
        id: _spellingMenu

        objectName: "spellingMenu"
        sceneTextEditor: _textArea
        sceneDocumentBinder: _binder

        onAddToDictionaryRequest: _private.numberOfWordsAddedToDict += 1
        onAddToIgnoreListRequest: _private.numberOfWordsAddedToDict += 1
    }

    SceneTextEditorContextMenu {
        id: _contextMenu

        objectName: "contextMenu"
        sceneTextEditor: _textArea
        sceneDocumentBinder: _binder
        splitSceneEnabled: root.canSplitScene
        mergeWithPreviousSceneEnabled: root.canJoinToPreviousScene

        onCutRequest: {
            _textArea.forceActiveFocus()
            _private.cut()
        }
        onCopyRequest: {
            _textArea.forceActiveFocus()
            _private.copy()
        }
        onPasteRequest: {
            _textArea.forceActiveFocus()
            _private.paste()
        }
        onReloadSceneContentRequest: _binder.preserveScrollAndReload()
        onSplitSceneAtPositionRequest: (position) => {
            _textArea.forceActiveFocus()
            _private.splitSceneAt(position)
        }
        onMergeWithPreviousSceneRequest: {
            _textArea.forceActiveFocus()
            _private.mergeWithPreviousScene(0)
        }
        onTranslateSelection: {
            _textArea.forceActiveFocus()
            _private.translateToActiveLanguage.trigger()
        }
        onToggleDualDialogueRequest: (paragraph) => {
            _textArea.forceActiveFocus()
            _private.toggleDualDialogueOf(paragraph)
        }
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
        // Binding the document puts the binder's cursor at 0: reading textDocument here
        // writes the editor's value again once the document is bound. A position of the
        // document with dual dialogues side by side is no position of the one the focus
        // brings: the binder has a cursor only once that one stands.
        cursorPosition: _binder.textDocument && _private.cursorShared ? _textArea.cursorPosition : -1
        selectionStartPosition: _private.cursorShared ? _textArea.selectionStart : -1
        selectionEndPosition: _private.cursorShared ? _textArea.selectionEnd : -1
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
        id: _transliterateHandler

        property string text: "Transliterate to " + Runtime.language.active.name

        action: _private.translateToActiveLanguage
        enabled: Runtime.language.textSelectionTransliterationEnabled && _textArea.activeFocus
                 && _textArea.selectionStart >= 0 && _textArea.selectionEnd > _textArea.selectionStart
        onTriggered: _private.transliterateSelection()
    }

    // The editing commands serve only the text area that has the focus: the other rows of a
    // scroll never make them.
    // The handlers read this file's ids; the 6.4 linter follows no ids into the component.
    // qmllint disable unqualified
    Loader {
        objectName: "focusedEditingCommands"
        active: _textArea.activeFocus

        sourceComponent: Item {
            ActionHandler {
                action: ActionHub.editOptions.find("cut")
                enabled: !_private.readOnly && root.isCurrent && _textArea.hasSelection && _textArea.activeFocus
                onTriggered: _private.cut()
            }

            ActionHandler {
                action: ActionHub.editOptions.find("copy")
                enabled: !_private.readOnly && root.isCurrent && _textArea.hasSelection && _textArea.activeFocus
                onTriggered: _private.copy()
            }

            ActionHandler {
                action: ActionHub.editOptions.find("paste")
                enabled: !_private.readOnly && root.isCurrent && _textArea.activeFocus
                onTriggered: _private.paste()
            }

            ActionHandler {
                action: ActionHub.editOptions.find("splitScene")
                enabled: !_private.readOnly && root.canSplitScene
                onTriggered: {
                    const position = _textArea.cursorPosition
                    Qt.callLater(() => _private.splitSceneAt(position)) // qmllint disable type
                }
            }

            ActionHandler {
                action: ActionHub.editOptions.find("mergeScene")
                enabled: !_private.readOnly && root.canJoinToPreviousScene
                onTriggered: {
                    const position = _textArea.cursorPosition
                    Qt.callLater(() => _private.mergeWithPreviousScene(position)) // qmllint disable type
                }
            }

            ActionHandler {
                action: ActionHub.editOptions.find("pageUp")
                enabled: _textArea.activeFocus
                onTriggered: _private.pageUp()
            }

            ActionHandler {
                action: ActionHub.editOptions.find("pageDown")
                enabled: _textArea.activeFocus
                onTriggered: _private.pageDown()
            }

            ActionHandler {
                action: ActionHub.markupTools.find("link")
                enabled: _textArea.activeFocus
                onTriggered: _private.editHyperlink()
            }

            ActionHandler {
                action: ActionHub.paragraphFormats.find("toggleDualDialogue")
                enabled: !_private.readOnly && root.isCurrent && _textArea.activeFocus
                onTriggered: _private.toggleDualDialogue()
            }
        }
    }
    // qmllint enable unqualified

    TextDocumentSearch {
        id: _search

        readonly property var userData: root.screenplayElement ? root.screenplayElement.userData : undefined // qmllint disable type
        property var __searchResultSelection: ({ start: -1, end: -1 })

        textDocument: _textArea.textDocument
        searchFlags: _search.userData && _search.userData.searchFlags !== undefined ? _search.userData.searchFlags : 0
        searchString: _search.userData && _binder.documentLoadCount > 0 && _search.userData.searchString !== undefined
                      ? _search.userData.searchString : ""
        currentResultIndex: _search.userData && _search.searchResultCount > 0 && _search.userData.sceneResultIndex !== undefined
                            ? _search.userData.sceneResultIndex : -1

        onHighlightText: (start, end) => {
            _search.__searchResultSelection = { start: start, end: end }
        }
        onClearHighlight: _search.__searchResultSelection = { start: -1, end: -1 }
        on__SearchResultSelectionChanged: Qt.callLater(_private.highlightSearchResultTextSnippet) // qmllint disable type
        Component.onCompleted: Qt.callLater(_private.highlightSearchResultTextSnippet) // qmllint disable type
    }

    Connections {
        target: _binder

        function onDocumentLoadCountChanged(): void {
            Qt.callLater(_private.highlightSearchResultTextSnippet) // qmllint disable type
        }
    }

    Connections {
        target: _search.currentResultIndex >= 0 ? _private.searchBar : null

        function onReplaceCurrentRequest(replacementText: string): void {
            _private.replaceCurrentSelection(replacementText)
        }
    }

    on__SearchBarSaysReplaceCurrent: (replacementText) => _private.replaceCurrentSelection(replacementText)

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

        // An undo of one paragraph's edit resets without announcing it: nothing was captured,
        // and the binder's cursor request alone keeps the cursor in view.
        function onSceneReset(): void {
            if (_private.cursorOffsetCaptured)
                _resetRestore.restart()
        }

        function onSceneRefreshed(): void {
            _textArea.highlightCursor()
        }
    }

    // The scenes above may be omitted, included or moved while the cursor stays put.
    Connections {
        target: _textArea.activeFocus ? root.screenplayAdapter.screenplay : null

        function onElementOmitted(): void {
            _private.scenesAboveRevision++
        }

        function onElementIncluded(): void {
            _private.scenesAboveRevision++
        }

        function onElementMoved(): void {
            _private.scenesAboveRevision++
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

    // A long paste runs once its wait box is on screen; the box takes the focus meanwhile.
    Timer {
        id: _longPaste

        property var waitBox: null

        interval: Runtime.stdAnimationDuration
        repeat: false
        onTriggered: {
            const position = _private.pasteNow()
            const box = _longPaste.waitBox
            _longPaste.waitBox = null
            // A box that never opened (no window to show it in) is not destroyed by its close.
            if (box && box.visible)
                box.close()
            else if (box)
                box.destroy()
            // Once the box has gone: a closing modal box hands the focus back itself.
            Runtime.execLater(_textArea, Runtime.stdAnimationDuration, () => {
                _textArea.forceActiveFocus()
                if (position >= 0)
                    _private.placeCursorAt(position)
            })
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
        readonly property bool cursorShared: _textArea.activeFocus && !_binder.renderDualDialogues
        readonly property SceneElement currentElement: _textArea.activeFocus ? _binder.currentElement : null
        property int numberOfWordsAddedToDict: 0
        property int cursorPositionBeforeAppSwitch: -1
        property bool firstInitializationDone: false
        readonly property bool focusCursorIsOnMe: _private.focusCursorPosition
                                                  && _private.focusCursorPosition.sceneElementIndex === root.index // qmllint disable type
        property real globalCursorY: 0
        property rect localCursorRect: Qt.rect(0, 0, 0, 0)
        property bool cursorOffsetCaptured: false
        property int cursorPositionBeforeZoom: -1
        property CompletionModel completionModel: null
        // A row the list drops is deleted only later; until then its timers still fire.
        property bool dropped: false
        property int scenesAboveRevision: 0

        readonly property Action scrollNextScene: ActionHub.editOptions.find("scrollNextScene") // qmllint disable type
        readonly property Action scrollPreviousScene: ActionHub.editOptions.find("scrollPreviousScene") // qmllint disable type
        readonly property Action focusCursorPosition: ActionHub.editOptions.find("focusCursorPosition") // qmllint disable type
        readonly property Action translateToActiveLanguage: ActionHub.editOptions.find("translateToActiveLanguage") // qmllint disable type

        onFirstInitializationDoneChanged: Runtime.execLater(_private, 0, _private.placeFocusCursor)
        onFocusCursorIsOnMeChanged: {
            if (_private.firstInitializationDone)
                Runtime.execLater(_private, 0, _private.placeFocusCursor)
        }

        Component.onDestruction: _private.dropped = true

        // A dropped row must not take the request from the row made in its place.
        function placeFocusCursor(): void {
            if (_private.dropped || !_private.focusCursorPosition)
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
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                // On the empty last paragraph of a dual dialogue it ends the pair: the
                // paragraph becomes an action line after it.
                if ((event.modifiers & ~Qt.KeypadModifier) === 0 && !_private.readOnly && _binder.leaveDualDialogue()) {
                    event.accepted = true
                    return
                }
                _private.stepOverClosingBracket(event)
            }
            const shortcut = Gui.shortcut(event.modifiers + event.key)
            let action = ActionHub.editOptions.findByShortcut(shortcut) as Action
            // The actions carry the platform's first undo and redo keys only; its others
            // (Ctrl+Shift+Z beside Ctrl+Y) would reach the text area's own history, which
            // keeps nothing.
            if (!action && event.matches(StandardKey.Redo))
                action = ActionHub.editOptions.find("redo") as Action
            else if (!action && event.matches(StandardKey.Undo))
                action = ActionHub.editOptions.find("undo") as Action
            if (action && action.enabled) {
                action.trigger()
                event.accepted = true
            }
        }

        // Return just before the bracket that closes a parenthetical ends the paragraph after
        // it: the parenthetical keeps its bracket and the dialogue starts empty.
        function stepOverClosingBracket(event: KeyEvent): void {
            const paragraph = _binder.currentElement
            if ((event.modifiers & ~Qt.KeypadModifier) !== 0 || !paragraph
                    || paragraph.type !== SceneElement.Parenthetical || _textArea.hasSelection)
                return
            const cursor = _textArea.cursorPosition
            const rest = _textArea.getText(cursor, _textArea.length).split(/[\n\u2029]/)[0]
            if (rest.trim() === ")")
                _textArea.cursorPosition = cursor + rest.length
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
            _private.cursorOffsetCaptured = true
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
            _private.cursorOffsetCaptured = false
        }

        readonly property Item searchBar: Runtime.screenplayEditor ? (Runtime.screenplayEditor as ScreenplayEditor).searchBar : null

        // The menus act on the paragraph under the pointer: without a selection the cursor
        // goes there first, spell-checked or not.
        function onRightClicked(mouse: MouseEvent): void {
            mouse.accepted = true
            _textArea.persistentSelection = true
            if (!_textArea.hasSelection) {
                _textArea.cursorPosition = _textArea.positionAt(mouse.x, mouse.y)
                if (_binder.spellCheckEnabled && _binder.wordUnderCursorIsMisspelled) {
                    _spellingMenu.popup()
                    return
                }
            }
            _textArea.persistentSelection = false
            _contextMenu.popup()
        }

        function cut(): void {
            if (_private.readOnly || !_textArea.hasSelection || !_textArea.activeFocus)
                return
            _private.captureCursorOffset()
            _binder.copy(_textArea.selectionStart, _textArea.selectionEnd)
            Runtime.undoMacro("Cut Paragraphs", () => _textArea.remove(_textArea.selectionStart, _textArea.selectionEnd))
            _resetRestore.restart()
        }

        function copy(): void {
            if (_textArea.hasSelection && _textArea.activeFocus)
                _binder.copy(_textArea.selectionStart, _textArea.selectionEnd)
        }

        function paste(): void {
            if (_private.readOnly || !_textArea.canPaste || !_textArea.activeFocus || _longPaste.running)
                return
            if (!_binder.isPasteLong()) {
                _private.pasteNow()
                return
            }
            _longPaste.waitBox = WaitDialog.launch("Pasting ...", _binder.pasteProgress)
            _longPaste.start()
        }

        // The cursor position after the pasted text, or -1.
        function pasteNow(): int {
            _private.captureCursorOffset()
            let position = -1
            Runtime.undoMacro("Paste Paragraphs Macro", () => {
                // The binder replaces the selection itself, once it knows the paste fits.
                position = _textArea.hasSelection
                        ? _binder.paste(_textArea.selectionStart, _textArea.selectionEnd)
                        : _binder.paste(_textArea.cursorPosition)
                if (position < 0) {
                    _textArea.paste()
                    _private.discardCursorOffset()
                    return
                }
                _textArea.cursorPosition = 0
                _private.placeCursorAt(position)
                _resetRestore.restart()
            })
            return position
        }

        function splitSceneAt(position: int): void {
            if (!root.canSplitScene || position !== _binder.cursorPosition)
                return
            root.splitSceneRequest(_binder.currentElement, position)
        }

        function mergeWithPreviousScene(position: int): void {
            if (!root.canJoinToPreviousScene || position !== _binder.cursorPosition)
                return
            root.mergeWithPreviousSceneRequest()
        }

        function pageUp(): void {
            if (_textArea.cursorPosition > 0) {
                const pageHeight = root.listView.height * 0.85
                const rect = _textArea.cursorRectangle
                if (rect.y < pageHeight) {
                    _private.placeCursorAt(0)
                } else {
                    _private.placeCursorAt(_textArea.positionAt(rect.x, rect.y - pageHeight))
                    Qt.callLater(_private.keepCursorVisible) // qmllint disable type
                }
            } else if (_private.scrollPreviousScene && _private.scrollPreviousScene.enabled) {
                _private.scrollPreviousScene.trigger()
            }
        }

        function pageDown(): void {
            if (_textArea.cursorPosition < _textArea.length) {
                const pageHeight = root.listView.height * 0.85
                const rect = _textArea.cursorRectangle
                if (rect.y + pageHeight > _textArea.height) {
                    _private.placeCursorAt(_textArea.length)
                } else {
                    _private.placeCursorAt(_textArea.positionAt(rect.x, rect.y + pageHeight))
                    Qt.callLater(_private.keepCursorVisible) // qmllint disable type
                }
            } else if (_private.scrollNextScene && _private.scrollNextScene.enabled) {
                _private.scrollNextScene.trigger()
            }
        }

        function transliterateSelection(): void {
            if (!_transliterateHandler.enabled)
                return
            const option = Runtime.language.active.preferredTransliterationOption()
            if (!option || !option.valid || !option.inApp)
                return
            const start = _textArea.selectionStart
            const selected = _textArea.selectedText
            if (selected === "")
                return
            const result = option.transliterateParagraph(selected)
            if (result === "" || result === selected) {
                MessageBox.information("Translation Error",
                                       "Couldn't translate the selected text to " + Runtime.language.active.name + ".")
                return
            }
            Runtime.undoMacro(_transliterateHandler.text, () => {
                _textArea.remove(_textArea.selectionStart, _textArea.selectionEnd)
                _textArea.insert(start, result)
            })
        }

        function editHyperlink(): void {
            let text = _binder.selectedText
            let start = _textArea.selectionStart
            let end = _textArea.selectionEnd
            let cursorPosition = -1
            if (text === "") {
                text = _binder.wordUnderCursor
                start = _binder.hyperlinkUnderCursorStartPosition
                end = _binder.hyperlinkUnderCursorEndPosition
                cursorPosition = _textArea.cursorPosition
            }
            if (text === "") {
                MessageBox.information("Link Error", "Cannot add hyperlink to unselected text.")
                return
            }
            EditHyperlinkDialog.launch(text, _binder.textFormat.link, (newLink) => {
                _textArea.forceActiveFocus()
                // The focus going to the dialog and back may have rebuilt the document and
                // moved the cursor: the link goes where the writer asked for it.
                Qt.callLater(() => { // qmllint disable type
                    if (start >= 0 && end >= 0)
                        _textArea.select(start, end)
                    else if (cursorPosition >= 0)
                        _textArea.cursorPosition = cursorPosition
                    _binder.textFormat.link = newLink
                    _textArea.deselect()
                    if (cursorPosition >= 0)
                        _textArea.cursorPosition = cursorPosition
                })
            })
        }

        function toggleDualDialogue(): void {
            _private.reportDualDialogueRefusal(() => _binder.toggleDualDialogue())
        }

        // The context menu's toggle: the paragraph it was opened on, wherever the cursor is.
        function toggleDualDialogueOf(paragraph: SceneElement): void {
            _private.reportDualDialogueRefusal(() => _binder.toggleDualDialogueOf(paragraph))
        }

        function reportDualDialogueRefusal(toggle: var): void {
            const report = (reason) => MessageBox.information("Dual Dialogue Toggle Error", reason)
            _binder.toggleDualDialogueFailureReason.connect(report)
            try {
                toggle()
            } finally {
                _binder.toggleDualDialogueFailureReason.disconnect(report)
            }
        }

        function highlightSearchResultTextSnippet(): void {
            const range = _search.__searchResultSelection
            if (range.start >= 0 && range.end >= 0) {
                if (_textArea.selectionStart === range.start && _textArea.selectionEnd === range.end)
                    return
                _textArea.select(range.start, range.end)
                _textArea.update()
                Qt.callLater(() => { // qmllint disable type
                    const area = GMath.uniteRectangles(_textArea.positionToRectangle(range.start),
                                                       _textArea.positionToRectangle(range.end))
                    root.ensureVisible(_textArea, GMath.adjustRectangle(area, -20, -50, 20, 50))
                })
            } else {
                _textArea.deselect()
            }
        }

        function replaceCurrentSelection(replacementText: string): void {
            if (_search.currentResultIndex < 0 || !root.scene || _private.readOnly)
                return
            // The search bar may hold the focus: the scene records its change all the same.
            root.scene.undoRedoEnabled = true
            root.scene.beginUndoCapture()
            _search.replace(replacementText)
            root.scene.endUndoCapture()
        }

        function onLinkActivated(link: string): void {
            if (!_textArea.activeFocus || !_textArea.controlModifierPressed)
                return
            _textArea.controlModifierPressed = false
            const width = Math.min(500, Quelda.window.width * 0.5) - 40
            const shortLink = Runtime.idealFontMetrics.elidedText(link, Text.ElideMiddle, width)
            // Only web and mail addresses are handed to the desktop; asking about others
            // would promise what "Yes" cannot do.
            if (!Quelda.isOpenableWebAddress(link)) {
                MessageBox.information("Link clicked",
                                       "The following link cannot be opened. Only web (http, https) and e-mail (mailto) links are opened.\n\n" + shortLink)
                return
            }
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
