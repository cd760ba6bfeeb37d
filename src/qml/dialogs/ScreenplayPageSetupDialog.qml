pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// The page setup page alone, scrolling when it is taller than the dialog.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayPageSetupDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        title: "Page Setup"
        width: Math.min((Quelda.window ? Quelda.window.width : 880) - 80, 800)
        height: Math.min((Quelda.window ? Quelda.window.height : 830) - 80, 750)

        content: Flickable {
            id: scroller

            readonly property alias page: setupPage

            clip: true
            contentWidth: scroller.width
            contentHeight: setupPage.height
            flickableDirection: Flickable.VerticalFlick
            ScrollBar.vertical: QelScrollBar { }

            ScreenplayPageSetupPage {
                id: setupPage

                x: 20
                width: scroller.width - 20
            }
        }
    }
}
