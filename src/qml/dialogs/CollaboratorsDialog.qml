pragma Singleton

import QtQuick
import Quelda.App

// Restricts the document to a list of collaborators, identified by e-mail address. Only the
// primary collaborator changes the list; each change is saved on the next turn when the
// document has a file, so that the restriction never waits for a later save.
DialogLauncher {
    id: root

    // Whole-text pattern of an acceptable address: a plain or quoted local part, then a
    // bracketed IPv4 address or a dotted domain ending in two or more letters.
    readonly property var addressPattern: /(?:[^<>()\[\]\\.,;:\s@"]+(?:\.[^<>()\[\]\\.,;:\s@"]+)*|".+")@(?:\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\]|(?:[a-zA-Z0-9-]+\.)+[a-zA-Z]{2,})/

    function launch(): var {
        return root.doLaunch()
    }

    // Held here rather than in the dialog: a save queued as the dialog closes still runs.
    function saveChange(): void {
        if (Quelda.document.fileName !== "")
            Quelda.document.save()
    }

    name: "CollaboratorsDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_CollaboratorsDialog.qml")
}
