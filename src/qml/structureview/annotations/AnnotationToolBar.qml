import QtQuick
import Quelda.App

// The buttons above a gripped annotation: its properties, its stacking order and its removal.
Rectangle {
    id: root

    required property Annotation annotation

    signal resetRequest()

    width: _toolsLayout.width + 5
    height: _toolsLayout.height + 5
    color: Runtime.colors.primary.c100.background
    border.width: 1
    border.color: Runtime.colors.primary.borderColor

    Row {
        id: _toolsLayout

        anchors.centerIn: parent

        FlatToolButton {
            objectName: "editAnnotationButton"
            iconSource: Runtime.themedIcon("qrc:/icons/action/edit.png")
            toolTipText: "Edit properties of this annotation"
            down: AnnotationPropertyEditorDock.visible
            onClicked: Runtime.structureCanvasSettings.displayAnnotationProperties = !Runtime.structureCanvasSettings.displayAnnotationProperties
        }

        FlatToolButton {
            objectName: "bringToFrontButton"
            iconSource: Runtime.themedIcon("qrc:/icons/action/keyboard_arrow_up.png")
            toolTipText: "Bring this annotation to front"
            enabled: Quelda.document.structure.canBringToFront(root.annotation)
            // The structure's count change ends the grip.
            onClicked: Quelda.document.structure.bringToFront(root.annotation)
        }

        FlatToolButton {
            objectName: "sendToBackButton"
            iconSource: Runtime.themedIcon("qrc:/icons/action/keyboard_arrow_down.png")
            toolTipText: "Send this annotation to back"
            enabled: Quelda.document.structure.canSendToBack(root.annotation)
            onClicked: {
                const annotation = root.annotation
                root.resetRequest()
                Quelda.document.structure.sendToBack(annotation)
            }
        }

        FlatToolButton {
            objectName: "deleteAnnotationButton"
            iconSource: Runtime.themedIcon("qrc:/icons/action/delete.png")
            toolTipText: "Delete this annotation"
            onClicked: {
                const annotation = root.annotation
                root.resetRequest()
                Quelda.document.structure.removeAnnotation(annotation)
            }
        }
    }
}
