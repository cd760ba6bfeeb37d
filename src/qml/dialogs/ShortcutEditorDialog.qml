pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// The shortcuts of every action, filtered by lookup when given.
DialogLauncher {
    id: root

    function launch(lookup: var): var {
        return root.doLaunch({ lookup: lookup === undefined || lookup === null ? "" : "" + lookup })
    }

    name: "ShortcutEditorDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            id: dialog

            property string lookup: ""

            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 800, 800)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 680, 680)
            title: "Shortcuts"

            content: ApplicationShortcutsPage {
                id: dialogContent

                readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

                filterText: dialogContent.dialog.lookup
            }
        }
    }
}
