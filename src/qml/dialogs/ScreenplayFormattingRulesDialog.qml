pragma Singleton

import QtQuick
import Quelda.App

// The formatting rules page alone; closing the dialog ends the page's formatting transaction.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayFormattingRulesDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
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
    }
}
