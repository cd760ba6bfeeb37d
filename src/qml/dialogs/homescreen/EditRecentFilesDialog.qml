pragma Singleton

import QtQuick
import Quelda.App

// Tidies the recent-files list: removes entries, clears it, shows a document in the file
// manager and chooses how the home screen names recent files. It edits the one list the
// program keeps, so every change shows at once elsewhere and is stored without a further step.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "EditRecentFilesDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_EditRecentFilesDialog.qml")
}
