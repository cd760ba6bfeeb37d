import QtQuick
import Quelda.App

// The dialog that ScreenplayFormattingRulesDialog opens, made from this file on its first launch.
QelDialog {
    width: Math.min(Quelda.window ? Quelda.window.width - 80 : 850, 850)
    height: Math.min(Quelda.window ? Quelda.window.height - 80 : 750, 750)
    title: "Screenplay Formatting Options"

    content: Item {
        readonly property alias page: rulesPage

        ScreenplayFormattingRulesPage {
            id: rulesPage

            anchors.fill: parent
            anchors.margins: 10
            anchors.leftMargin: 20
        }
    }
}
