import QtQuick
import Quelda.App

// The dialog that ScreenplayEditorOptionsDialog opens, made from this file on its first launch.
QelDialog {
    width: Math.min(Quelda.window ? Quelda.window.width - 80 : 800, 800)
    height: Math.min(Quelda.window ? Quelda.window.height - 80 : 720, 720)
    title: "Screenplay Editor Options"

    content: ScreenplayEditorOptionsPage { }
}
