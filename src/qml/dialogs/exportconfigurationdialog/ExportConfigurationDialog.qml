pragma Singleton

import QtQuick
import Quelda.App

// Configures one exporter and runs it. One dialog at a time: launching for the exporter
// that is shown keeps the dialog; another exporter replaces it.
DialogLauncher {
    id: root

    // exporter: a format key ("Screenplay/PDF") or an exporter object. Returns the dialog,
    // false when the document's lock refuses exporting, or null when nothing can be shown.
    function launch(exporter: var): var {
        if (!root.readyComponent())
            return null
        if (exporter === undefined || exporter === null) {
            console.warn("No exporter supplied.")
            return null
        }
        if (!ActionHub.isOperationAllowedByUser("Exporting to another format"))
            return false

        const open = root.openInstance()
        let instance = null
        if (typeof exporter === "string") {
            if (open && open.exporter && open.exporter.format === exporter)
                return open
            root.closeSingleInstance()
            // An unknown key gives no exporter: the dialog then shows without one.
            instance = Quelda.document.createExporter(exporter)
        } else if (Object.isOfType(exporter, "AbstractExporter")) {
            if (open && open.exporter === exporter)
                return open
            root.closeSingleInstance()
            instance = exporter
        } else {
            root.closeSingleInstance()
            console.warn("No exporter supplied.")
            return null
        }

        if (instance)
            Object.load(instance)
        const dialog = root.doLaunch({ "exporter": instance })
        if (!dialog && instance)
            instance.discard()
        return dialog
    }

    name: "ExportConfigurationDialog"
    singleInstanceOnly: true

    // The dialog's body is a file beside the launcher, found by name.
    dialogSource: Qt.resolvedUrl("impl_ExportConfigurationDialog.qml")
}
