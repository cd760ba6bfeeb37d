import QtQuick
import QtQuick.Controls
import Quelda.App

// The menu of the empty canvas: a new scene, a scene of a chosen colour, or an annotation,
// placed where the menu was opened.
QelMenu {
    id: root

    property color coloredSceneColor: "white"
    property var availableAnnotationKeys: []
    // Where the menu opened, in canvas coordinates.
    property point position: Qt.point(0, 0)

    signal createElementRequest(real x, real y, color sceneColor)
    signal createAnnotationRequest(real x, real y, string type)

    // A card's top-left corner lies this far above and left of the pointer, so that the new
    // card comes up under it.
    function requestElement(sceneColor: color): void {
        Qt.callLater(root.close) // qmllint disable
        root.createElementRequest(root.position.x - 130, root.position.y - 22, sceneColor)
    }

    function popupAt(x: real, y: real): void {
        root.position = Qt.point(x, y)
        root.popup()
    }

    objectName: "canvasContextMenu"

    QelMenuItem {
        objectName: "newSceneItem"
        text: "New Scene"
        enabled: !Quelda.document.readOnly
        onClicked: root.requestElement(Runtime.workspaceSettings.defaultSceneColor)
    }

    ColorMenu {
        title: "Colored Scene"
        enabled: !Quelda.document.readOnly
        selectedColor: root.coloredSceneColor
        // Picking replaces the canvas's colour with the one picked here.
        onMenuItemClicked: color => {
            root.coloredSceneColor = color
            root.requestElement(root.coloredSceneColor)
        }
    }

    MenuSeparator { }

    QelMenu {
        id: annotationMenu

        title: "Annotation"

        Instantiator {
            model: root.availableAnnotationKeys

            delegate: QelMenuItem {
                id: annotationItem

                required property var modelData

                text: annotationItem.modelData.title
                enabled: !Quelda.document.readOnly && annotationItem.modelData.what !== ""
                onClicked: {
                    Qt.callLater(root.close) // qmllint disable
                    root.createAnnotationRequest(root.position.x, root.position.y, annotationItem.modelData.what)
                }
            }

            onObjectAdded: (index, object) => annotationMenu.insertItem(index, object as Item)
            onObjectRemoved: (index, object) => annotationMenu.removeItem(object as Item)
        }
    }
}
