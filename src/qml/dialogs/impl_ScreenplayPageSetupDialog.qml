import QtQuick
import QtQuick.Controls
import Quelda.App

// The dialog that ScreenplayPageSetupDialog opens, made from this file on its first launch.
QelDialog {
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
