import QtQuick
import Quelda.App

// The drop zone after the last row of the scene list, one screenplay line high; a drop here
// moves the dragged rows to the end.
Item {
    id: root

    required property string dragDropMimeType

    signal dropEntered(var drag)
    signal dropExited()
    signal dropRequest(var drop)

    height: Runtime.sceneEditorFontMetrics.lineSpacing

    DropArea {
        id: _dropArea

        anchors.fill: parent
        keys: [root.dragDropMimeType]
        onEntered: drag => {
            drag.acceptProposedAction()
            root.dropEntered(drag)
        }
        onExited: root.dropExited()
        onDropped: drop => {
            drop.acceptProposedAction()
            root.dropRequest(drop)
        }
    }

    Rectangle {
        width: root.width
        height: 2
        color: Runtime.colors.primary.borderColor
        visible: _dropArea.containsDrag
    }
}
