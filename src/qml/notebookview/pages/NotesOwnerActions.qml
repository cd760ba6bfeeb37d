import QtQuick
import Quelda.App

// The "Add Note" and "Note Color" handlers of a page that stands for the owner of a notes
// list (a scene or a character). Each keeps the one menu it opened and pops that up again
// while it exists. Both are off in a read-only document, whose save skips it.
Item {
    id: root

    property Notes notes: null
    property color ownerColor: "white"
    // Off while another handler serves "Add Note" (the notes tab).
    property bool addNoteEnabled: true

    signal switchRequest(var item)
    signal colorChosen(color chosen)

    QtObject {
        id: _private

        readonly property bool editable: root.notes !== null && !Quelda.document.readOnly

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

        function chooseColor(chosen: color): void {
            if (_private.editable)
                root.colorChosen(chosen)
        }
    }

    ActionHandler {
        id: _addNoteHandler

        property QelMenu newNoteMenu: null

        action: ActionHub.notebookOperations.find("addNote")
        enabled: _private.editable && root.addNoteEnabled
        down: _addNoteHandler.newNoteMenu !== null
        onTriggered: (source) => { // qmllint disable signal
            if (_addNoteHandler.newNoteMenu) {
                _addNoteHandler.newNoteMenu.popup()
                return
            }
            const menu = _private.popupMenu(_newNoteMenuComponent, source, { notes: root.notes })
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
        iconSource: "image://color/" + root.ownerColor + "/1"
        onTriggered: (source) => { // qmllint disable signal
            if (_noteColorHandler.colorMenu) {
                _noteColorHandler.colorMenu.popup()
                return
            }
            const menu = _private.popupMenu(_colorMenuComponent, source, { selectedColor: root.ownerColor })
            if (menu)
                menu.menuItemClicked.connect(_private.chooseColor)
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
