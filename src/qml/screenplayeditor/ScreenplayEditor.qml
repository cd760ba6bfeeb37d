import QtQuick
import Quelda.App

// The screenplay editor view. While it exists it is the runtime's screenplay editor, which
// the markup tools dock and the native menus follow.
Rectangle {
    id: root

    readonly property bool hasFocus: false

    color: Runtime.colors.primary.c10.background

    Component.onCompleted: Runtime.screenplayEditor = root
    Component.onDestruction: {
        if (Runtime.screenplayEditor === root)
            Runtime.screenplayEditor = null
    }
}
