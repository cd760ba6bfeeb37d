import QtQuick
import QtQuick.Controls
import Quelda.App

// Tags the scenes of a scene group with the structure's story-beat groups. A group is marked
// when all the scenes carry it, faintly when some do; choosing it toggles it for all of them
// as one undo step.
QelMenu {
    id: root

    property SceneGroup sceneGroup: null

    signal toggled(int row, string name)

    title: "Tag Groups"
    enabled: !Quelda.document.readOnly

    Instantiator {
        model: root.sceneGroup

        delegate: QelMenuItem {
            id: groupItem

            required property int index
            required property string name
            required property string label
            required property string category
            required property string checked

            text: groupItem.category + ": " + (groupItem.label !== "" ? groupItem.label : groupItem.name)
            checkable: true
            checked: groupItem.checked !== "no"
            opacity: groupItem.checked === "partial" ? 0.6 : 1
            onTriggered: {
                const row = groupItem.index
                const name = groupItem.name
                Runtime.undoMacro("Tag Story Beat", () => root.sceneGroup.toggle(row))
                root.toggled(row, name)
            }
        }

        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
