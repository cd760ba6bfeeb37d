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

    dialogComponent: Qt.createComponent(Qt.resolvedUrl("impl_LanguageOptionsDialog.qml"), Component.PreferSynchronous, root)
}
