pragma Singleton

import QtQuick
import Quelda.App

// The language options page alone.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "LanguageOptionsDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 830, 830)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 750, 750)
            title: "Language Settings"
            handleLanguageShortcuts: true

            content: LanguageOptionsPage { }
        }
    }
}
