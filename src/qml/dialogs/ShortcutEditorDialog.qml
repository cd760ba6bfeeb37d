pragma Singleton

import QtQuick
import Quelda.App

// The shortcuts of every action, filtered by lookup when given. Shortcuts are typed in
// English, so English is the active language while the dialog shows.
DialogLauncher {
    id: root

    function launch(lookup: var): var {
        return root.doLaunch({ lookup: lookup === undefined || lookup === null ? "" : "" + lookup })
    }

    name: "ShortcutEditorDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_ShortcutEditorDialog.qml")
}
