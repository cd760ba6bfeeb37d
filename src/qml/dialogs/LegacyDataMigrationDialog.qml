pragma Singleton

import QtQuick
import Quelda.App

// The one-time notice that the settings, recent files and vault of an earlier installation
// were copied to the current data folder. Only "OK" closes it: it removes the marker, and the
// start-up then goes on. It stays through the request to close all dialogs, which nobody
// could answer for it at start-up.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "LegacyDataMigrationDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_LegacyDataMigrationDialog.qml")
}
