import QtQuick
import Quelda.App

// The base of the pages that show one note: the note of the node, its tinted colour behind
// the page, and the notebook's report, delete, new-note and colour actions for that note.
// Nothing that changes the note is offered in a read-only document, whose save skips it.
AbstractNotebookPage {
    id: root

    readonly property Note note: {
        const object = root.pageData ? root.pageData.notebookItemObject : null
        return object && Object.typeOf(object) === "Note" ? object : null
    }

    // Asks the notebook view to make the node of item (a notebook object or a category's
    // label) current.
    signal switchRequest(var item)

    backgroundColor: root.note ? Runtime.colors.tintTx(root.note.color, Runtime.colors.sceneHeadingTint)
                               : Runtime.colors.primary.c100.background

    QtObject {
        id: _private

        readonly property bool editable: root.note !== null && !Quelda.document.readOnly

        function changeColor(chosen: color): void {
            if (_private.editable)
                root.note.color = chosen
        }

        // Menus exist only while they show; source is what triggered the action.
        function popupMenu(component: Component, source: var, properties: var): var {
            const parentItem = source instanceof Item ? source : root
            const menu = component.createObject(parentItem, properties)
            if (!menu)
                return null
            const shown = menu as QelMenu
            shown.aboutToHide.connect(shown.destroy)
            shown.popup()
            return menu
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("report")
        tooltip: "Export current text note as a PDF or ODT."
        onTriggered: {
            const generator = Quelda.document.createReportGenerator("Notebook Report")
            if (!generator)
                return
            generator.section = root.note
            ReportConfigurationDialog.launch(generator)
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("delete")
        enabled: _private.editable
        tooltip: "Delete current text note."
        onTriggered: {
            const note = root.note
            // The note goes once the question has closed.
            root.askDeleteConfirmation("Are you sure you want to delete this text note?", () => {
                Qt.callLater(() => { // qmllint disable type
                    if (note && note.notes)
                        note.notes.removeNote(note)
                })
            })
        }
    }

    ActionHandler {
        id: _addNoteHandler

        property QelMenu newNoteMenu: null

        action: ActionHub.notebookOperations.find("addNote")
        enabled: _private.editable
        down: _addNoteHandler.newNoteMenu !== null
        onTriggered: (source) => { // qmllint disable signal
            if (_addNoteHandler.newNoteMenu) {
                _addNoteHandler.newNoteMenu.popup()
                return
            }
            const menu = _private.popupMenu(_newNoteMenuComponent, source, { notes: root.note.notes })
            if (menu)
                menu.switchRequest.connect(root.switchRequest)
            _addNoteHandler.newNoteMenu = menu
        }
    }

    ActionHandler {
        id: _noteColorHandler

        property QelMenu colorMenu: null

        action: ActionHub.notebookOperations.find("noteColor")
        enabled: _private.editable
        down: _noteColorHandler.colorMenu !== null
        iconSource: root.note ? "image://color/" + root.note.color + "/1" : "image://color/#ffffff/1"
        onTriggered: (source) => { // qmllint disable signal
            if (_noteColorHandler.colorMenu) {
                _noteColorHandler.colorMenu.popup()
                return
            }
            const menu = _private.popupMenu(_colorMenuComponent, source, { selectedColor: root.note.color })
            if (menu)
                menu.menuItemClicked.connect(_private.changeColor)
            _noteColorHandler.colorMenu = menu
        }
    }

    Component {
        id: _newNoteMenuComponent

        NewNoteMenu { }
    }

    Component {
        id: _colorMenuComponent

        ColorMenu { }
    }
}
