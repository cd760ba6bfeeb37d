pragma Singleton

import QtQuick
import Quelda.App

// The story beats of the open document, and the user's default for new documents.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "StructureStoryBeatsDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_StructureStoryBeatsDialog.qml")
}
