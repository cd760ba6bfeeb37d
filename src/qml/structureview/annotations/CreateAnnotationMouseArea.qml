import QtQuick
import Quelda.App

// Click-to-place for annotations: a left click asks for an annotation of the kind at that
// canvas point, and the mode ends after the click or on Escape.
MouseArea {
    id: root

    // The canvas's zoom; the area itself is not scaled.
    required property real scale
    required property string annotationType

    signal done()
    signal createAnnotationRequest(real x, real y, string type)

    acceptedButtons: Qt.LeftButton
    hoverEnabled: true
    cursorShape: Qt.CrossCursor

    onClicked: mouse => {
        if (Quelda.document.readOnly)
            return
        root.createAnnotationRequest(mouse.x, mouse.y, root.annotationType)
        Runtime.execLater(root, 0, () => root.done())
    }

    EventFilter.target: Quelda.app
    EventFilter.active: root.enabled
    EventFilter.events: [EventFilter.KeyPress]
    EventFilter.onFilter: (object, event, result) => {
        if (event.key === Qt.Key_Escape)
            Runtime.execLater(root, 0, () => root.done())
    }
}
