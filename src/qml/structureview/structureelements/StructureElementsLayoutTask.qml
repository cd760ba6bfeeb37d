import QtQuick
import Quelda.App

// Lays out some cards while the canvas preview is held back, then selects the cards where
// they landed. Only the cards' elements marked selected take part in the structure's layout,
// and only for the length of that one call.
SequentialAnimation {
    id: root

    // The layout under way; -1 while idle.
    readonly property int layoutType: root.__type
    // The cards of the layout under way, until it selects them again.
    readonly property var laidOutItems: root.__laidOut

    property int __type: -1
    property var __items: []
    property var __area: null
    property var __laidOut: []

    signal clearSelectionRequest()
    signal denyCanvasPreviewRequest()
    signal allowCanvasPreviewRequest()
    signal selectItemsInBoundaryRequest(var boundary)

    // A request that arrives while one runs is dropped.
    function run(items: var, type: int): void {
        if (root.running)
            return
        root.__items = Array.from(items)
        root.__type = type
        root.start()
    }

    function __layout(): void {
        const structure = Quelda.document.structure
        root.__laidOut = root.__items.filter(item => item && item.element)
        const elements = root.__laidOut.map(item => item.element)
        root.__items = []
        for (const element of elements)
            element.selected = true
        root.__area = structure.layoutElements(root.__type)
        root.__type = -1
        for (const element of elements)
            element.selected = false
        structure.forceBeatBoardLayout = false
    }

    function __select(): void {
        const area = root.__area
        root.__area = null
        root.__items = []
        root.__type = -1
        if (area) {
            root.selectItemsInBoundaryRequest({
                left: area.x,
                top: area.y,
                right: area.x + area.width - 1,
                bottom: area.y + area.height - 1
            })
        }
        root.__laidOut = []
        root.allowCanvasPreviewRequest()
    }

    running: false

    ScriptAction {
        script: {
            root.denyCanvasPreviewRequest()
            root.clearSelectionRequest()
        }
    }
    PauseAnimation {
        duration: 50
    }
    ScriptAction {
        script: root.__layout()
    }
    PauseAnimation {
        duration: 50
    }
    ScriptAction {
        script: root.__select()
    }
}
