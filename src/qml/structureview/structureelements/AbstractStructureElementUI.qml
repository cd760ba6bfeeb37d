import QtQuick
import Quelda.App

// A scene card as the structure canvas's repeater shows it: the row the repeater hands it, the
// canvas state the element layer binds once the card is added, and the requests a card sends
// back. Concrete cards add isEditing, isBeingDragged, editorRequest(),
// requestContextMenu(element) and resetAnnotationGripRequest().
FocusScope {
    id: root

    // The repeater's row. A card it lets go first loses its row (index -1, no element); the card
    // keeps the last real one, so that it does not rebuild its content on its way out.
    required property int index
    required property StructureElement modelData
    readonly property int elementIndex: root.index >= 0 ? root.index : _kept.index
    readonly property StructureElement element: root.modelData ?? _kept.element

    property bool canvasScrollMoving: false
    property bool canvasScrollFlicking: false
    property bool canvasScaleIsLessForEdit: false
    property Item canvasScrollViewport: null
    property TabSequenceManager canvasTabSequence: null
    property BoundingBoxEvaluator canvasItemsBoundingBox: null
    // Set by the layer once the canvas state above is bound: the card then knows whether it is
    // in view, and builds its text only if it is.
    property bool placedOnCanvas: false
    // Set by the layer, a few cards at a time after the first frame, to have a card out of view
    // build its text ahead of a zoom out or a pan that shows it.
    property bool fillIn: false

    signal zoomOneToItemRequest(Item item)
    signal deleteElementRequest(StructureElement element)
    signal finishEditingRequest()
    signal canvasActiveFocusRequest()

    // Takes the element's place; each card calls it when its element has moved. Both coordinates
    // are read first: the element copies the card's position at each step, so moving x alone
    // writes the card's old y back into the element (and drags the element's stack along).
    function __followElement(): void {
        const element = root.element
        if (element) {
            const x = element.x
            const y = element.y
            root.x = x
            root.y = y
        }
    }

    onIndexChanged: {
        if (root.index >= 0)
            _kept.index = root.index
    }
    onModelDataChanged: {
        if (root.modelData)
            _kept.element = root.modelData
    }
    Component.onCompleted: {
        _kept.index = root.index
        _kept.element = root.modelData
    }

    QtObject {
        id: _kept

        property int index: -1
        property StructureElement element: null
    }
}
