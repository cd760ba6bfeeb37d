import QtQuick
import Quelda.App

// The contract between a scene card and the structure canvas: what the canvas hands every
// card, and the requests a card sends back. Concrete cards add isEditing, isBeingDragged,
// editorRequest(), requestContextMenu(element) and resetAnnotationGripRequest().
FocusScope {
    required property int elementIndex
    required property StructureElement element
    required property bool canvasScrollMoving
    required property bool canvasScrollFlicking
    required property bool canvasScaleIsLessForEdit
    required property Item canvasScrollViewport
    required property rect canvasScrollViewportRect
    required property TabSequenceManager canvasTabSequence
    required property BoundingBoxEvaluator canvasItemsBoundingBox

    signal zoomOneToItemRequest(Item item)
    signal deleteElementRequest(StructureElement element)
    signal finishEditingRequest()
    signal canvasActiveFocusRequest()
}
