import QtQuick
import QtQuick.Controls
import Quelda.App

// Lists the scene types and marks a scene as one of them, as one undo step. Receivers of
// triggered change further scenes inside the same step.
QelMenu {
    id: root

    property Scene scene: null
    property bool enableValidation: true

    signal triggered(int type)

    title: "Mark Scene As"

    Instantiator {
        model: EnumerationModel {
            className: "Scene"
            enumeration: "Type"
        }

        delegate: QelMenuItem {
            id: typeItem

            required property string enumKey
            required property int enumValue
            required property string enumIcon
            readonly property bool current: root.scene !== null && typeItem.enabled && root.scene.type === typeItem.enumValue

            enabled: root.enableValidation ? root.scene !== null : true
            font.bold: typeItem.current
            text: typeItem.enumKey + (typeItem.current ? " ✔" : "")
            icon.source: Runtime.themedIcon(typeItem.enumIcon)
            onTriggered: {
                const type = typeItem.enumValue
                Runtime.undoMacro("Change Scene Type", () => {
                    if (root.scene)
                        root.scene.type = type
                    root.triggered(type)
                })
            }
        }

        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
