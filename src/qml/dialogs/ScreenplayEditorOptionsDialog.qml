pragma Singleton

import QtQuick
import Quelda.App

// The screenplay editor's options page alone.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayEditorOptionsDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 800, 800)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 720, 720)
            title: "Screenplay Editor Options"

            content: ScreenplayEditorOptionsPage { }
        }
    }
}
