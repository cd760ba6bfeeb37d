pragma Singleton

import QtQuick
import Quelda.App

// The index card fields of the open document, and the user's default for new documents.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "StructureIndexCardFieldsDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_StructureIndexCardFieldsDialog.qml")
}
