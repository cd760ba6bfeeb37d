pragma Singleton

import QtQuick
import Quelda.App

// The language options page alone.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "LanguageOptionsDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_LanguageOptionsDialog.qml")
}
