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

    dialogComponent: Qt.createComponent(Qt.resolvedUrl("impl_ScreenplayTracksDialog.qml"), Component.PreferSynchronous, root)
}
