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
            // Known once the menu takes the item in.
            readonly property MarkSceneAsMenu host: typeItem.menu as MarkSceneAsMenu
            readonly property Scene scene: typeItem.host?.scene ?? null
            readonly property bool current: typeItem.scene !== null && typeItem.enabled && typeItem.scene.type === typeItem.enumValue

            enabled: (typeItem.host?.enableValidation ?? true) ? typeItem.scene !== null : true
            font.bold: typeItem.current
            text: typeItem.enumKey + (typeItem.current ? " ✔" : "")
            icon.source: Runtime.themedIcon(typeItem.enumIcon)
            onTriggered: {
                const type = typeItem.enumValue
                const host = typeItem.host
                Runtime.undoMacro("Change Scene Type", () => {
                    if (host.scene)
                        host.scene.type = type
                    host.triggered(type)
                })
            }
        }

        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
