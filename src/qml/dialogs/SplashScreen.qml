pragma Singleton

import QtQuick
import Quelda.App

// The product's picture with the version, once at start-up. It closes on a click, Escape, a
// press outside or after five seconds, whichever comes first; the start-up goes on when it
// reports closed. A plain dialog: it takes no part in the dialogs' bookkeeping and ignores
// the request to close them all.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "SplashScreen"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_SplashScreen.qml")
}
