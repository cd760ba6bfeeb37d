pragma Singleton

import QtQuick
import Quelda.App

// Renames a location in every scene heading of the open document that uses it, as one undo
// step, so that one undo never leaves the location half renamed.
DialogLauncher {
    id: root

    // An empty location lets the user type or pick the name to rename.
    function launch(location: string): var {
        return root.doLaunch({ location: location === undefined || location === null ? "" : location })
    }

    name: "RenameLocationDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_RenameLocationDialog.qml")
}
