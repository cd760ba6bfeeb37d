import QtQuick
import QtQuick.Controls
import QtQml.Models
import Quelda.App

// The notebook's tree: bookmarks, story notes, the screenplay's episodes, acts and scenes,
// unused scenes and characters, each with its notes. It keeps the current node and hands its
// data to the view; a click makes the node's scene or break current in the screenplay.
TreeView {
    id: root

    required property NotebookModel notebookModel
    // The data map of the current node; undefined while none is current.
    property var currentData: undefined
    property bool activatingScreenplayElement: false
    readonly property Note currentNote: _private.currentType === NotebookModel.NoteType ? _private.currentObject as Note : null
    readonly property Notes currentNotes: {
        if (_private.currentType === NotebookModel.NotesType)
            return _private.currentObject as Notes
        if (root.currentNote)
            return root.currentNote.notes
        if (_private.currentType === NotebookModel.CategoryType && root.currentData.notebookItemCategory === NotebookModel.ScreenplayCategory)
            return Quelda.document.structure.notes
        return null
    }
    readonly property Character currentCharacter: root.currentNotes && root.currentNotes.ownerType === Notes.CharacterOwner ? root.currentNotes.character : null

    signal switchRequest(var item)
    signal deleteNoteRequest(Note note)
    signal deleteCharacterRequest(Character character)

    // Makes the node at modelIndex current, with its ancestors expanded and its row in view.
    function setCurrentIndex(modelIndex: var): void {
        if (!modelIndex || !modelIndex.valid)
            return
        const ancestors = []
        for (let parent = modelIndex.parent; parent.valid; parent = parent.parent)
            ancestors.unshift(parent)
        for (const ancestor of ancestors) {
            const row = root.rowAtIndex(ancestor)
            if (row >= 0)
                root.expand(row)
        }
        if (_private.makeCurrent(modelIndex))
            return
        // Rows of freshly expanded nodes may only exist a moment later; by then the index is
        // worth reading only when no rows came or went.
        const serial = _private.structureSerial
        Qt.callLater(() => { // qmllint disable type
            if (serial === _private.structureSerial)
                _private.makeCurrent(modelIndex)
        })
    }

    // Asks for the node of the screenplay's current element.
    function activateFromCurrentScreenplayElement(): void {
        const screenplay = Quelda.document.screenplay
        const element = screenplay.elementAt(screenplay.currentElementIndex)
        if (!element)
            return
        if (element.elementType === ScreenplayElement.BreakElementType)
            root.switchRequest(element)
        else if (element.scene)
            root.switchRequest(element.scene.notes)
    }

    // Makes the screenplay element of a node current in the screenplay.
    function activateScreenplayElement(modelData: var): void {
        if (!modelData)
            return
        root.activatingScreenplayElement = true
        Qt.callLater(() => root.activatingScreenplayElement = false) // qmllint disable type

        const screenplay = Quelda.document.screenplay
        const type = modelData.notebookItemType
        const object = modelData.notebookItemObject
        if (type === NotebookModel.EpisodeBreakType || type === NotebookModel.ActBreakType) {
            if (object)
                screenplay.currentElementIndex = screenplay.indexOfElement(object)
            return
        }
        let notes = null
        if (type === NotebookModel.NotesType)
            notes = object as Notes
        else if (type === NotebookModel.NoteType && object)
            notes = (object as Note).notes
        if (!notes || notes.ownerType !== Notes.SceneOwner || !notes.owner)
            return
        const indexes = (notes.owner as Scene).screenplayElementIndexList
        if (indexes.length > 0)
            screenplay.currentElementIndex = indexes[0]
    }

    function handleClick(modelIndex: var): void {
        if (!modelIndex || !modelIndex.valid)
            return
        if (Runtime.mainWindowTab !== Runtime.StructureTab || Runtime.workspaceSettings.syncCurrentSceneOnNotebook)
            root.activateScreenplayElement(root.notebookModel.modelIndexData(modelIndex))
    }

    function handleDoubleClick(modelIndex: var): void {
        if (!modelIndex || !modelIndex.valid)
            return
        root.activateScreenplayElement(root.notebookModel.modelIndexData(modelIndex))
        const row = root.rowAtIndex(modelIndex)
        if (row < 0)
            return
        if (root.isExpanded(row))
            root.collapse(row)
        else
            root.expand(row)
    }

    model: root.notebookModel
    clip: true
    columnWidthProvider: () => root.width
    selectionModel: ItemSelectionModel {
        model: root.notebookModel
        onCurrentChanged: (current) => _private.setCurrentModelIndex(current.valid ? current : undefined)
    }
    ScrollBar.horizontal: QelScrollBar {
        flickable: root
        orientation: Qt.Horizontal
        policy: ScrollBar.AlwaysOff
    }
    ScrollBar.vertical: QelScrollBar {
        flickable: root
        orientation: Qt.Vertical
    }

    // Nothing to scroll sideways: the one column is as wide as the tree.
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        if (event.orientation === Qt.Horizontal) {
            result.filter = true
            result.acceptEvent = true
        }
    }

    onWidthChanged: root.forceLayout()
    onCurrentRowChanged: {
        if (root.currentRow < 0)
            return
        const index = root.modelIndex(0, root.currentRow)
        if (index.valid)
            _private.setCurrentModelIndex(index)
    }

    QtObject {
        id: _private

        // The ids of the current node and its ancestors: a model index is not kept, as a
        // rebuild of the tree would leave it pointing nowhere.
        property var currentIds: []
        // Counts the changes of the tree's rows.
        property int structureSerial: 0
        readonly property int currentType: root.currentData ? root.currentData.notebookItemType : -1
        readonly property QtObject currentObject: root.currentData && root.currentData.notebookItemObject ? root.currentData.notebookItemObject : null

        // The data map is replaced only when another node becomes current: rows move when
        // nodes open and close, the current node stays.
        function setCurrentModelIndex(index: var): void {
            const ids = []
            for (let node = index; node !== undefined && node.valid; node = node.parent)
                ids.push(root.notebookModel.modelIndexData(node).notebookItemId)
            _private.currentIds = ids
            if (index === undefined) {
                root.currentData = undefined
                return
            }
            const data = root.notebookModel.modelIndexData(index)
            if (!root.currentData || root.currentData.notebookItemId !== data.notebookItemId)
                root.currentData = data
        }

        function makeCurrent(modelIndex: var): bool {
            if (!modelIndex.valid)
                return false
            const row = root.rowAtIndex(modelIndex)
            if (row < 0)
                return false
            root.selectionModel.setCurrentIndex(modelIndex, ItemSelectionModel.ClearAndSelect | ItemSelectionModel.Rows)
            // Rows of nodes just opened are not laid out yet, and a row the view does not
            // know yet cannot be scrolled to.
            root.forceLayout()
            root.positionViewAtRow(row, TableView.Contain)
            _private.setCurrentModelIndex(modelIndex)
            return true
        }

        function popupMenu(component: Component, parentItem: Item, properties: var): var {
            const menu = component.createObject(parentItem, properties)
            if (!menu)
                return null
            const shown = menu as QelMenu
            shown.aboutToHide.connect(shown.destroy)
            shown.popup()
            return menu
        }
    }

    Connections {
        target: root.notebookModel

        function onModelAboutToBeReset(): void {
            ++_private.structureSerial
            _private.setCurrentModelIndex(undefined)
        }

        function onRowsAboutToBeInserted(): void {
            ++_private.structureSerial
        }

        function onRowsAboutToBeMoved(): void {
            ++_private.structureSerial
        }

        function onLayoutAboutToBeChanged(): void {
            ++_private.structureSerial
        }

        function onRowsAboutToBeRemoved(parent: var, first: int, last: int): void {
            ++_private.structureSerial
            const ids = _private.currentIds
            if (ids.length === 0)
                return
            for (let row = first; row <= last; ++row) {
                const removed = root.notebookModel.index(row, 0, parent)
                if (ids.includes(root.notebookModel.modelIndexData(removed).notebookItemId)) {
                    _private.setCurrentModelIndex(undefined)
                    return
                }
            }
        }
    }

    // The rows reach the tree's functions; the 6.4 linter cannot tell a delegate's context.
    // qmllint disable unqualified
    delegate: NotesTreeViewDelegate {
        id: _delegate

        required property var notebookItemData
        required property var notebookModelIndex

        itemData: ({
            "selected": _delegate.current,
            "value": _delegate.notebookItemData,
            "isExpanded": _delegate.expanded,
            "hasChildren": _delegate.hasChildren,
            "index": _delegate.notebookModelIndex
        })
        modelIndex: _delegate.notebookModelIndex
        treeViewWidth: root.width

        onMakeCurrentRequest: {
            root.forceActiveFocus()
            root.setCurrentIndex(_delegate.notebookModelIndex)
        }
        onModelIndexClicked: (index) => root.handleClick(index)
        onModelIndexDoubleClicked: (index) => root.handleDoubleClick(index)
        onNoteMenuRequest: (note) => {
            const menu = _private.popupMenu(_noteMenuComponent, _delegate, { note: note })
            if (menu)
                menu.deleteNoteRequest.connect(() => root.deleteNoteRequest(menu.note))
        }
        onCharacterMenuRequest: (character) => {
            const menu = _private.popupMenu(_characterMenuComponent, _delegate, { character: character })
            if (menu)
                menu.deleteCharacterRequest.connect(() => root.deleteCharacterRequest(menu.character))
        }
    }

    // qmllint enable unqualified

    Component {
        id: _noteMenuComponent

        NoteMenu { }
    }

    Component {
        id: _characterMenuComponent

        CharacterMenu { }
    }
}
