import QtQuick
import Quelda.App

// The scene cards picked on the canvas. It lays them out (all cards when none is picked),
// deletes them once the user agrees and offers their menu. A read-only document or a forced
// beat board refuses every layout.
AbstractSelection {
    id: root

    signal zoomOneRequest()
    signal deleteElementsRequest(var elementList)
    signal denyCanvasPreviewRequest()
    signal allowCanvasPreviewRequest()
    signal ensureItemVisibleRequest(Item item)
    signal rectangleAnnotationRequest(real x, real y, real w, real h)
    signal initiateSelectionInBoundaryRequest(var boundary)

    function layout(type: int): void {
        const structure = Quelda.document.structure
        if (Quelda.document.readOnly || structure.forceBeatBoardLayout)
            return
        if (!root.hasItems) {
            root.denyCanvasPreviewRequest()
            structure.layoutElements(type)
            Runtime.execLater(root, 1000, () => {
                root.zoomOneRequest()
                root.allowCanvasPreviewRequest()
            })
            return
        }
        if (root.canLayout)
            _layoutTask.run(root.items, type)
    }

    function confirmDelete(): void {
        if (!root.hasItems)
            return
        const kind = Quelda.document.structure.canvasUIMode === Structure.IndexCardUI ? " index cards" : " scenes"
        MessageBox.question("Delete Confirmation",
                            "Are you sure you want to delete the selected " + root.items.length + kind,
                            ["Yes", "No"], answer => {
            if (answer !== "Yes")
                return
            const elements = root.items.map(item => item.element)
            root.clear()
            root.deleteElementsRequest(elements)
        })
    }

    interactive: false
    // A fresh menu for each pop-up; the 6.4 linter follows no id into the implicit component.
    contextMenu: SelectionContextMenu {
        selection: root // qmllint disable unqualified
        onDeleteSelectionRequest: root.confirmDelete() // qmllint disable unqualified
        onEnsureItemVisibleRequest: item => root.ensureItemVisibleRequest(item)
        onRectangleAnnotationRequest: (x, y, w, h) => root.rectangleAnnotationRequest(x, y, w, h)
    }

    onMoveItem: (item, dx, dy) => {
        item.x += dx
        item.y += dy
    }
    onPlaceItem: item => {
        const structure = Quelda.document.structure
        item.x = structure.snapToGrid(item.x)
        item.y = structure.snapToGrid(item.y)
    }

    StructureElementsLayoutTask {
        id: _layoutTask

        onClearSelectionRequest: root.clear()
        onDenyCanvasPreviewRequest: root.denyCanvasPreviewRequest()
        onAllowCanvasPreviewRequest: root.allowCanvasPreviewRequest()
        onSelectItemsInBoundaryRequest: boundary => {
            root.initiateSelectionInBoundaryRequest(boundary)
            // The boundary finds visible cards only, and a card laid out beyond the view is
            // hidden; yet every laid-out card was meant.
            const missed = _layoutTask.laidOutItems.filter(item => !root.items.includes(item))
            if (missed.length > 0)
                root.set(root.items.concat(missed))
        }
    }
}
