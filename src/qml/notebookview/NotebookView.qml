import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// The notebook: the tree of its nodes and the page of the current node. Pages ask for
// another node or a deletion through signals; the view switches 250 ms later and keeps the
// current node across rebuilds of the tree and in step with the screenplay's current element.
Item {
    id: root

    // Makes the node of item current at once: a notebook object, or a top-level node's label
    // ("Bookmarks", "Story" and "Characters" name their categories).
    function switchTo(item: var): void {
        _private.switchTo(item)
    }

    // The same 250 ms later; a request while another waits is dropped.
    function scheduleSwitchTo(item: var): void {
        _private.scheduleSwitchTo(item)
    }

    function switchToCharacterTab(name: string): void {
        const character = Quelda.document.structure.findCharacter(name)
        if (character)
            _private.switchTo(character.notes)
    }

    function switchToSceneTab(): void {
        const scene = Quelda.document.screenplay.activeScene
        if (scene)
            _private.switchTo(scene.notes)
    }

    function switchToStoryTab(): void {
        _private.switchTo(Quelda.document.structure.notes)
    }

    ObjectRegister.name: "notebookView"

    Component.onCompleted: _notesTree.activateFromCurrentScreenplayElement()

    QtObject {
        id: _private

        readonly property real maxTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 80
        readonly property real minTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 20
        readonly property Action deleteAction: ActionHub.notebookOperations.find("delete") as Action
        // The pending deferred trigger of deleteAction; it destroys itself once it fired.
        property Timer deleteTriggerTimer: null
        // The node object whose page is to ask for a deletion once it shows.
        property QtObject pendingDeleteItem: null
        readonly property QtObject currentObject: _notesTree.currentData && _notesTree.currentData.notebookItemObject
                                                  ? _notesTree.currentData.notebookItemObject : null

        function switchTo(item: var): void {
            const model = _notebookModel
            let index
            if (typeof item === "string") {
                if (item === "Bookmarks")
                    index = model.findModelIndexForCategory(NotebookModel.BookmarksCategory)
                else if (item === "Story")
                    index = model.findModelIndexForCategory(NotebookModel.ScreenplayCategory)
                else if (item === "Characters")
                    index = model.findModelIndexForCategory(NotebookModel.CharactersCategory)
                else
                    index = model.findModelIndexForTopLevelItem(item)
            } else {
                index = model.findModelIndexFor(item)
            }
            _notesTree.setCurrentIndex(index)
        }

        function scheduleSwitchTo(item: var): void {
            if (_switchTimer.running)
                return
            _switchTimer.item = item
            _switchTimer.start()
        }

        // The node is made current at once and its page asks for the deletion when it serves
        // the action: not earlier, since the page of a node that was not current only comes
        // once the content has faded in.
        function deleteSequence(item: QtObject): void {
            if (!item)
                return
            _private.switchTo(item)
            _private.pendingDeleteItem = item
            if (_private.deleteTriggerTimer)
                _private.deleteTriggerTimer.restart()
            else
                _private.deleteTriggerTimer = Runtime.execLater(_private.deleteAction, Runtime.stdAnimationDuration, _private.deleteWaitOver)
        }

        function deleteWaitOver(): void {
            _private.deleteTriggerTimer = null
            _private.triggerPendingDelete()
        }

        function triggerPendingDelete(): void {
            const item = _private.pendingDeleteItem
            if (!item || _private.deleteTriggerTimer)
                return
            const shown = _contentLoader.shownData
            if (!shown || item !== shown.notebookItemObject || item !== _private.currentObject
                    || !_contentLoader.contentActive || _contentLoader.status !== Loader.Ready)
                return
            _private.pendingDeleteItem = null
            if (_private.deleteAction && _private.deleteAction.enabled)
                _private.deleteAction.trigger()
        }

        function preferElement(element: ScreenplayElement): void {
            if (!element)
                return
            if (element.elementType === ScreenplayElement.BreakElementType)
                _notebookModel.preferredItem = element
            else if (element.scene)
                _notebookModel.preferredItem = element.scene.notes
        }

        function noteCurrentItem(): void {
            if (_notesTree.currentData)
                _notebookModel.currentItem = _notesTree.currentData.notebookItemObject
        }

        function restoreCurrentItem(): void {
            const item = _notebookModel.preferredItem ? _notebookModel.preferredItem : _notebookModel.currentItem
            if (item)
                _private.switchTo(item)
            _notebookModel.preferredItem = null
            _notebookModel.currentItem = null
        }

        function askToAddCharacter(name: string): void {
            // Nothing is added to a document that will not be saved.
            if (Quelda.document.readOnly)
                return
            const shownName = name.toUpperCase().replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            MessageBox.question("Add Character",
                                "A section for <b>" + shownName + "</b> needs to be added to Notebook. Please confirm.",
                                ["Confirm", "Cancel"], (answer) => {
                if (answer !== "Confirm" || Quelda.document.readOnly)
                    return
                const character = Quelda.document.structure.addCharacter(name)
                if (character)
                    _private.scheduleSwitchTo(character.notes)
            })
        }

        function showCharacterNotes(action: var): void {
            const name = action.characterName === undefined ? "" : "" + action.characterName
            action.characterName = ""
            if (name === "") {
                _private.scheduleSwitchTo("Characters")
                return
            }
            const character = Quelda.document.structure.findCharacter(name)
            if (character)
                _private.scheduleSwitchTo(character.notes)
            else
                _private.askToAddCharacter(name)
        }

        function pageKindOf(data: var): string {
            if (!data)
                return "GenericNotebookPage"
            const object = data.notebookItemObject
            switch (data.notebookItemType) {
            case NotebookModel.CategoryType:
                switch (data.notebookItemCategory) {
                case NotebookModel.ScreenplayCategory:
                    return "ScreenplayPage"
                case NotebookModel.UnusedScenesCategory:
                    return "UnusedScenesPage"
                case NotebookModel.CharactersCategory:
                    return "CharactersPage"
                case NotebookModel.BookmarksCategory:
                    return "BookmarksNotebookPage"
                }
                return "GenericNotebookPage"
            case NotebookModel.NotesType:
                if (!object)
                    return "GenericNotebookPage"
                switch ((object as Notes).ownerType) {
                case Notes.CharacterOwner:
                    return "CharacterPage"
                case Notes.SceneOwner:
                    return "SceneNotesPage"
                }
                return "NotesPage"
            case NotebookModel.NoteType:
                if (!object)
                    return "GenericNotebookPage"
                switch ((object as Note).type) {
                case Note.TextNoteType:
                    return "TextNotePage"
                case Note.FormNoteType:
                    return "FormNotePage"
                case Note.CheckListNoteType:
                    return "CheckListNotePage"
                }
                return "GenericNotebookPage"
            case NotebookModel.EpisodeBreakType:
            case NotebookModel.ActBreakType:
                return "BreakSummaryPage"
            }
            return "GenericNotebookPage"
        }

        // Pages not made yet show the generic page.
        function pageComponent(kind: string): Component {
            switch (kind) {
            case "TextNotePage":
                return _textNotePage
            case "FormNotePage":
                return _formNotePage
            case "CheckListNotePage":
                return _checkListNotePage
            case "UnusedScenesPage":
                return _unusedScenesPage
            case "ScreenplayPage":
                return _screenplayPage
            case "BookmarksNotebookPage":
                return _bookmarksPage
            case "NotesPage":
                return _notesPage
            case "BreakSummaryPage":
                return _breakSummaryPage
            case "SceneNotesPage":
                return _sceneNotesPage
            case "CharactersPage":
                return _charactersPage
            case "CharacterPage":
                return _characterPage
            }
            return _genericPage
        }
    }

    Timer {
        id: _switchTimer

        property var item

        interval: Runtime.stdAnimationDuration
        repeat: false
        onTriggered: {
            const item = _switchTimer.item
            _switchTimer.item = undefined
            if (item !== undefined && item !== null)
                _private.switchTo(item)
        }
    }

    NotebookModel {
        id: _notebookModel

        // The object of the node current when a rebuild was announced, and an object to
        // make current after it instead.
        property var currentItem: null
        property var preferredItem: null

        ObjectRegister.name: "notebookModel"
        document: Quelda.document.loading ? null : Quelda.document

        onAboutToRefresh: _private.noteCurrentItem()
        onAboutToReloadScenes: _private.noteCurrentItem()
        onAboutToReloadCharacters: _private.noteCurrentItem()
        onJustRefreshed: _private.restoreCurrentItem()
        onJustReloadedScenes: _private.restoreCurrentItem()
        onJustReloadedCharacters: _private.restoreCurrentItem()
    }

    Connections {
        target: Quelda.document

        function onLoadingChanged(): void {
            if (!Quelda.document.loading)
                _notesTree.activateFromCurrentScreenplayElement()
        }
    }

    Connections {
        target: Runtime.screenplayAdapter.isSourceScreenplay ? Quelda.document.screenplay : null

        function onElementInserted(element: ScreenplayElement, index: int): void {
            _private.preferElement(element)
        }

        function onElementMoved(element: ScreenplayElement, from: int, to: int): void {
            _private.preferElement(element)
        }

        function onCurrentElementIndexChanged(val: int): void {
            if (Runtime.workspaceSettings.syncCurrentSceneOnNotebook && !_notesTree.activatingScreenplayElement)
                _notesTree.activateFromCurrentScreenplayElement()
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("sync")
        checked: Runtime.workspaceSettings.syncCurrentSceneOnNotebook
        onToggled: {
            Runtime.workspaceSettings.syncCurrentSceneOnNotebook = !Runtime.workspaceSettings.syncCurrentSceneOnNotebook
            if (Runtime.workspaceSettings.syncCurrentSceneOnNotebook)
                _notesTree.activateFromCurrentScreenplayElement()
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("reload")
        onTriggered: _notebookModel.refresh()
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("report")
        priority: -1
        tooltip: "Export entire notebook as PDF or ODT."
        onTriggered: ReportConfigurationDialog.launch("Notebook Report")
    }

    ActionHandler {
        id: _bookmarkHandler

        property bool bookmarked: false

        function updateBookmarked(): void {
            _bookmarkHandler.bookmarked = _bookmarkHandler.enabled && _notebookModel.bookmarkedNotes.isBookmarked(_notesTree.currentNote)
        }

        action: ActionHub.notebookOperations.find("toggleBookmark")
        enabled: _notesTree.currentNote !== null
        iconSource: Runtime.themedIcon(_bookmarkHandler.bookmarked ? "qrc:/icons/content/bookmark.png" : "qrc:/icons/content/bookmark_outline.png")
        tooltip: _bookmarkHandler.bookmarked ? "Remove bookmark on this note" : "Bookmark this note"
        onEnabledChanged: _bookmarkHandler.updateBookmarked()
        onTriggered: {
            if (_notebookModel.bookmarkedNotes.toggleBookmark(_notesTree.currentNote))
                _bookmarkHandler.updateBookmarked()
        }

        Connections {
            target: _notesTree

            function onCurrentNoteChanged(): void {
                _bookmarkHandler.updateBookmarked()
            }
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("bookmarkedNotes")
        onTriggerCountChanged: _private.scheduleSwitchTo("Bookmarks")
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("storyNotes")
        onTriggerCountChanged: _private.scheduleSwitchTo("Story")
    }

    ActionHandler {
        id: _characterNotesHandler

        action: ActionHub.notebookOperations.find("characterNotes")
        onTriggerCountChanged: _private.showCharacterNotes(_characterNotesHandler.action)
    }

    HelpTipNotification {
        tipName: "notebook"
    }

    Rectangle {
        anchors.fill: parent
        color: Runtime.colors.primary.c100.background
    }

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal
        Material.background: Qt.darker(Runtime.colors.primary.button.background, 1.1)

        NotesTreeView {
            id: _notesTree

            objectName: "notesTree"
            SplitView.minimumWidth: 150
            SplitView.preferredWidth: Math.min(350, root.width * 0.25)
            notebookModel: _notebookModel

            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
            onDeleteNoteRequest: (note) => _private.deleteSequence(note)
            onDeleteCharacterRequest: (character) => _private.deleteSequence(character ? character.notes : null)
        }

        Loader {
            id: _contentLoader

            readonly property int currentNotebookItemId: _notesTree.currentData && _notesTree.currentData.notebookItemId !== undefined
                                                         ? _notesTree.currentData.notebookItemId : -1
            // The node whose page shows: the current node, taken once the wait after its
            // change is over. A page made earlier, while the old one fades out, would take the
            // focus marker of a new note and be gone before the note could be typed in.
            property var shownData: undefined
            readonly property string pageKind: _private.pageKindOf(_contentLoader.shownData)
            // False from a change of the current node until its page may fade in.
            readonly property bool contentActive: _contentReset.value === true

            objectName: "notebookContent"
            SplitView.fillWidth: true
            opacity: _contentLoader.contentActive ? 1 : 0
            active: _contentLoader.opacity > 0
            sourceComponent: _private.pageComponent(_contentLoader.pageKind)

            Behavior on opacity {
                NumberAnimation {
                    duration: _contentReset.delay - 50
                }
            }

            onCurrentNotebookItemIdChanged: {
                if (_private.pendingDeleteItem && _private.pendingDeleteItem !== _private.currentObject)
                    _private.pendingDeleteItem = null
            }
            onLoaded: _private.triggerPendingDelete()

            ResetOnChange {
                id: _contentReset

                trackChangesOn: _contentLoader.currentNotebookItemId
                delay: 250
                from: false
                to: true
                onJustReset: {
                    _contentLoader.shownData = _notesTree.currentData
                    _private.triggerPendingDelete()
                }
            }

            Rectangle {
                z: -1
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.05)
                visible: !_contentLoader.contentActive

                BusyIcon {
                    anchors.centerIn: parent
                    running: !_contentLoader.contentActive
                }
            }
        }
    }

    // The pages follow the tree's current node; the 6.4 linter cannot tell the context of a
    // component's bindings.
    // qmllint disable unqualified
    Component {
        id: _genericPage

        GenericNotebookPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
        }
    }

    Component {
        id: _unusedScenesPage

        UnusedScenesPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
        }
    }

    Component {
        id: _textNotePage

        TextNotePage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
        }
    }

    Component {
        id: _formNotePage

        FormNotePage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
        }
    }

    Component {
        id: _checkListNotePage

        CheckListNotePage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
        }
    }

    Component {
        id: _screenplayPage

        ScreenplayPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
            onDeleteNoteRequest: (note) => _private.deleteSequence(note)
        }
    }

    Component {
        id: _bookmarksPage

        BookmarksNotebookPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
        }
    }

    Component {
        id: _notesPage

        NotesPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
            onDeleteNoteRequest: (note) => _private.deleteSequence(note)
        }
    }

    Component {
        id: _breakSummaryPage

        BreakSummaryPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
        }
    }

    Component {
        id: _sceneNotesPage

        SceneNotesPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
            onDeleteNoteRequest: (note) => _private.deleteSequence(note)
        }
    }

    Component {
        id: _charactersPage

        CharactersPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
            onDeleteCharacterRequest: (character) => _private.deleteSequence(character ? character.notes : null)
        }
    }

    Component {
        id: _characterPage

        CharacterPage {
            pageData: _contentLoader.shownData
            notebookModel: _notebookModel
            maxTextAreaSize: _private.maxTextAreaSize
            minTextAreaSize: _private.minTextAreaSize
            onSwitchRequest: (item) => _private.scheduleSwitchTo(item)
            onDeleteNoteRequest: (note) => _private.deleteSequence(note)
        }
    }
    // qmllint enable unqualified
}
