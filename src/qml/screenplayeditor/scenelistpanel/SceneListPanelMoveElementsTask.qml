import QtQuick
import Quelda.App

// Carries out a drop in the scene list: moves the selected elements before the target row (or
// to the end), lays the list out again and gives it the focus back. Writing a target of 0 or
// more starts it; it is idle again once the target reads -1.
SequentialAnimation {
    id: root

    required property ListView sceneListView
    property int targetIndex: -1
    property ScreenplayElement draggedElement: null

    signal currentIndexRequest(int index)

    onTargetIndexChanged: {
        if (root.targetIndex >= 0)
            root.start()
    }

    PauseAnimation {
        duration: 50
    }

    ScriptAction {
        script: Quelda.document.screenplay.moveSelectedElements(root.targetIndex)
    }

    PauseAnimation {
        duration: 50
    }

    ScriptAction {
        script: root.sceneListView.forceLayout()
    }

    PauseAnimation {
        duration: 50
    }

    ScriptAction {
        script: {
            const index = root.draggedElement ? Quelda.document.screenplay.indexOfElement(root.draggedElement) : root.targetIndex
            root.targetIndex = -1
            root.draggedElement = null
            root.currentIndexRequest(index)
            root.sceneListView.forceActiveFocus()
        }
    }
}
