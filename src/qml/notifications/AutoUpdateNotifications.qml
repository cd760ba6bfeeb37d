pragma Singleton

import QtQuick
import Quelda.App

// The notice of a newer release; shown at most once per run.
QtObject {
    id: root

    readonly property AutoUpdate autoUpdate: Quelda.app.autoUpdate

    function init(): void {
    }

    Notification.active: root.autoUpdate.updateAvailable
    Notification.title: "Update Available"
    Notification.text: root.autoUpdate.updateAvailable
                       ? "Quelda " + root.autoUpdate.updateInfo.versionString
                         + " is now available for download. <font size=\"-1\"><i>[<strong>What's new?</strong> "
                         + root.autoUpdate.updateInfo.changeLog + "]</i></font>"
                       : ""
    Notification.buttons: ["Download", "Ignore"]
    Notification.onButtonClicked: index => {
        if (root.autoUpdate.updateAvailable && index === 0)
            Quelda.openWebAddress(root.autoUpdate.updateDownloadUrl)
    }
}
