pragma Singleton

import QtQuick
import Quelda.App

// The home screen: start a new document, open a file, a recent file, a template, a screenplay
// of the online library, an import or a document kept in the vault. Every choice first
// settles the open document's changes; the home screen closes once the new document is in.
DialogLauncher {
    id: root

    // mode "Vellaryn", "Import" or "Recover" opens on that page; anything else on the main page.
    // Launching while the home screen is open switches it to the new mode.
    function launch(mode: var): var {
        return root.doLaunch({ "mode": typeof mode === "string" ? mode : "" })
    }

    name: "HomeScreen"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_HomeScreen.qml")
}
