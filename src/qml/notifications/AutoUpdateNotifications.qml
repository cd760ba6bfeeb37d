pragma Singleton

import QtQuick
import Quelda.App

// The notice of a newer release; shown at most once per run.
QtObject {
    id: root

    readonly property AutoUpdate autoUpdate: Quelda.app.autoUpdate

    function init(): void {
    }

    Notification.active: root.autoUpdate.updateAvailable && !_private.answered
    Notification.title: "Update Available"
    Notification.text: root.autoUpdate.updateAvailable
                       ? "Quelda " + _private.release.versionString
                         + " is now available for download. <font size=\"-1\"><i>[<strong>What's new?</strong> "
                         + _private.release.changeLog + "]</i></font>"
                       : ""
    Notification.buttons: ["Download", "Ignore"]
    Notification.onButtonClicked: index => {
        if (!root.autoUpdate.updateAvailable)
            return
        _private.answered = true
        if (index === 0)
            Quelda.openWebAddress(root.autoUpdate.updateDownloadUrl)
    }

    // Once answered, the notice stays away for the rest of the run, even if a later answer
    // of the service names a release again.
    readonly property QtObject _internals: QtObject {
        id: _private

        property bool answered: false
        // The 6.4 linter knows no declarative QJsonObject.
        readonly property var release: root.autoUpdate.updateInfo // qmllint disable
    }
}
