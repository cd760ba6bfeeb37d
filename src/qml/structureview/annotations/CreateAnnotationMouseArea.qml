import QtQuick
import Quelda.App

// Click-to-place for annotations: the add-annotation icon follows the pointer, a left click
// asks for an annotation of the kind at that canvas point, and the placement ends after the
// click or on Escape. Keys are never consumed.
MouseArea {
    id: root

    // The canvas's zoom; it sizes the icon, the area itself is not scaled.
    required property real scale
    required property string annotationType

    signal done()
    signal createAnnotationRequest(real x, real y, string type)

    // Merged within one turn of the event loop, so done() comes once.
    function finishLater(): void {
        Qt.callLater(root.done) // qmllint disable
    }

    acceptedButtons: Qt.LeftButton
    hoverEnabled: true

    onClicked: mouse => {
        if (Quelda.document.readOnly)
            return
        root.createAnnotationRequest(mouse.x, mouse.y, root.annotationType)
        root.finishLater()
    }

    EventFilter.target: Quelda.app
    EventFilter.active: root.enabled
    EventFilter.events: [EventFilter.KeyPress]
    EventFilter.onFilter: (object, event, result) => {
        if (event.key === Qt.Key_Escape)
            root.finishLater()
    }

    Image {
        objectName: "placementIcon"
        x: root.mouseX - width / 2
        y: root.mouseY - width / 2
        width: 30 / root.scale
        height: width
        sourceSize.width: Math.floor(width)
        sourceSize.height: Math.floor(width)
        source: Runtime.themedIcon("qrc:/icons/action/add_annotation.png")
    }
}
