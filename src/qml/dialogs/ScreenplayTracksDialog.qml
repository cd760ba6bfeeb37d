pragma Singleton

import QtQuick
import Quelda.App

// The screenplay tracks page alone.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayTracksDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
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
    }
}
