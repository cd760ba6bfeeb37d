import QtQuick
import Quelda.App

// The dialog that ScreenplayTracksDialog opens, made from this file on its first launch.
QelDialog {
    width: Math.min(Quelda.window ? Quelda.window.width - 80 : 640, 640)
    height: Math.min(Quelda.window ? Quelda.window.height - 80 : 480, 480)
    title: "Screenplay Tracks Configuration"

    content: Item {
        ScreenplayTracksPage {
            anchors.fill: parent
            anchors.leftMargin: 10
        }
    }
}
