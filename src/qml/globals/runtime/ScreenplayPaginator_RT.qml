import QtQuick
import Quelda.App

// The one background paginator of the user interface: the screenplay that the editors
// show, laid out in the print format, paused while editing asks for it and while a document
// loads.
ScreenplayPaginator {
    id: root

    required property ScreenplayElement currentElement
    property bool paused: false

    function pause(): void { root.paused = true }
    function resume(): void { root.paused = false }
    function toggle(): void { root.paused = !root.paused }

    enabled: !root.paused && !Quelda.document.loading
    format: Quelda.document.printFormat
    cursorPosition: root.currentElement === null ? -1
                    : (root.currentElement.scene === null ? 0 : Math.max(0, root.currentElement.scene.cursorPosition))
}
