import QtQuick
import Quelda.App

// The screenplay editor tab. A pane dragged almost shut holds no editor.
Item {
    id: root

    readonly property bool hasFocus: editorLoader.active && editorLoader.item !== null && (editorLoader.item as ScreenplayEditor).hasFocus

    Loader {
        id: editorLoader

        anchors.fill: parent
        active: root.width > 100

        sourceComponent: ScreenplayEditor { }
    }
}
