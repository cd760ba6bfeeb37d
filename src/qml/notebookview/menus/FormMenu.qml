import QtQuick
import QtQuick.Controls
import Quelda.App

// The forms a new form note can be based on: the document's forms of the types in formTypes
// (every form when it is empty), by title. With notes set a click adds the form note there,
// marked for its editor to take the focus; without, it only names the form.
QelMenu {
    id: root

    property Notes notes: null
    property var formTypes: root.notes ? [root.notes.compatibleFormType] : []

    signal formClicked(string formId)
    signal noteAdded(var note)

    function choose(formId: string): void {
        if (!root.notes) {
            root.formClicked(formId)
            return
        }
        const note = root.notes.addFormNote(formId)
        if (!note)
            return
        Object.changeProperty(note, "objectName", "_newNote")
        root.noteAdded(note)
    }

    width: 325
    enabled: _forms.objectCount > 0

    SortFilterObjectListModel {
        id: _forms

        sourceModel: Quelda.document.globalForms
        filterFunction: (form) => root.formTypes.length === 0 || root.formTypes.indexOf(form.type) >= 0
        sortByProperty: "title"
    }

    Instantiator {
        model: _forms

        QelMenuItem {
            id: _formItem

            required property var objectItem

            text: _formItem.objectItem.title
        }

        onObjectAdded: (index, object) => {
            const item = object as QelMenuItem
            const formId = object["objectItem"].id
            item.triggered.connect(() => root.choose(formId))
            root.insertItem(index, item)
        }
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
