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

    dialogSource: Qt.resolvedUrl("impl_ScreenplayTracksDialog.qml")
}
