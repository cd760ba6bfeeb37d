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

    dialogSource: Qt.resolvedUrl("impl_ScreenplayFormattingRulesDialog.qml")
}
