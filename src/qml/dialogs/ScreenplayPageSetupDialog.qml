pragma Singleton

import QtQuick
import Quelda.App

// The page setup page alone, scrolling when it is taller than the dialog.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayPageSetupDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_ScreenplayPageSetupDialog.qml")
}
