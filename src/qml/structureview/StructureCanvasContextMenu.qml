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

    function popupAt(x: real, y: real): void {
        root.position = Qt.point(x, y)
        root.popup()
    }

    QelMenuItem {
        text: "New Scene"
        enabled: !Quelda.document.readOnly
        onClicked: root.createElementRequest(root.position.x, root.position.y,
                                             Runtime.workspaceSettings.defaultSceneColor)
    }

    ColorMenu {
        title: "Colored Scene"
        enabled: !Quelda.document.readOnly
        selectedColor: root.coloredSceneColor
        onMenuItemClicked: color => root.createElementRequest(root.position.x, root.position.y, color)
    }

    MenuSeparator { }

    QelMenu {
        id: annotationMenu

        title: "Annotation"
        enabled: !Quelda.document.readOnly

        Instantiator {
            model: root.availableAnnotationKeys

            delegate: QelMenuItem {
                required property var modelData

                text: modelData.title
                onClicked: root.createAnnotationRequest(root.position.x, root.position.y, modelData.what) // qmllint disable unqualified
            }

            onObjectAdded: (index, object) => annotationMenu.insertItem(index, object as Item)
            onObjectRemoved: (index, object) => annotationMenu.removeItem(object as Item)
        }
    }
}
