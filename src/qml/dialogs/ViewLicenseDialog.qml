pragma Singleton

import QtQuick
import Quelda.App

// The program's licence, read-only.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ViewLicenseDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_ViewLicenseDialog.qml")
}
