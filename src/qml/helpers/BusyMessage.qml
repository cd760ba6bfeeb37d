import QtQuick
import Quelda.App

// Shows message on the modal busy overlay while visible is true. Several may be visible at
// once; the overlay shows the one made visible last.
QtObject {
    id: root

    property bool visible: false
    property string message: "Busy Doing Something..."

    // Whether this object has an entry on the overlay.
    property bool __listed: false

    function __update(): void {
        if (root.visible) {
            BusyOverlay.ref(root.message, root)
            root.__listed = true
        } else if (root.__listed) {
            BusyOverlay.deref(root)
            root.__listed = false
        }
    }

    onVisibleChanged: root.__update()
    onMessageChanged: {
        if (root.visible)
            root.__update()
    }
    Component.onCompleted: root.__update()
    Component.onDestruction: {
        if (root.__listed)
            BusyOverlay.deref(root)
    }
}
