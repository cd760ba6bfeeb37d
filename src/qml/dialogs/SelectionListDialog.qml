pragma Singleton

import QtQuick
import Quelda.App

// Picks one text of a list, narrowed to the entries that begin with what the user types.
// Only Return or "Select" chooses; closing without a choice calls nothing.
DialogLauncher {
    id: root

    // Calls callback with the chosen entry.
    function launch(title: string, list: var, callback: var): var {
        const dialog = root.doLaunch({
            title: title,
            list: list ? Array.from(list, entry => "" + entry) : []
        })
        if (dialog && typeof callback === "function")
            dialog.itemSelected.connect(callback)
        return dialog
    }

    name: "SelectionListDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_SelectionListDialog.qml")
}
