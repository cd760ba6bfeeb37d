pragma Singleton

import QtQuick
import Quelda.App

// The screenplay editor's options page alone.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayEditorOptionsDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_ScreenplayEditorOptionsDialog.qml")
}
