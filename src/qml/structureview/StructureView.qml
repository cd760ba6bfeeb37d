import QtQuick
import Quelda.App

// The structure canvas view.
Rectangle {
    id: root

    signal editorRequest()
    signal releaseEditorRequest()

    color: Runtime.colors.primary.c10.background
}
