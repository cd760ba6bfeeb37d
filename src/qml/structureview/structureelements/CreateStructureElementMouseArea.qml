import QtQuick
import Quelda.App

// Click-to-create for scenes: an add-scene image follows the pointer, a left click asks for a
// card there, and the mode ends after the click or on Escape.
MouseArea {
    id: root

    // The canvas's zoom; the area itself is not scaled.
    required property real scale
    required property color sceneColor

    signal done()
    // (x, y) is where the new card's top-left corner should go, in canvas coordinates.
    signal createElementRequest(real x, real y, color sceneColor)

    acceptedButtons: Qt.LeftButton
    hoverEnabled: true

    onClicked: mouse => {
        // The mode stays on: Escape still ends it.
        if (Quelda.document.readOnly)
            return
        root.createElementRequest(mouse.x - 130, mouse.y - 22, root.sceneColor)
        Runtime.execLater(root, 0, () => root.done())
    }

    Image {
        objectName: "pointerImage"
        x: root.mouseX - width / 2
        y: root.mouseY - height / 2
        width: 30 / root.scale
        height: width
        sourceSize.width: width
        sourceSize.height: height
        source: Runtime.themedIcon("qrc:/icons/action/add_scene.png")
        visible: root.containsMouse
    }

    // Escape ends the mode wherever the focus is, and still reaches the focused item.
    EventFilter.target: Quelda.app
    EventFilter.active: root.enabled
    EventFilter.events: [EventFilter.KeyPress]
    EventFilter.onFilter: (object, event, result) => {
        if (event.key === Qt.Key_Escape)
            Runtime.execLater(root, 0, () => root.done())
    }
}
