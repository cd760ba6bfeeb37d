pragma Singleton

import QtQuick
import Quelda.App

// Lists the backup copies of the open document and opens the chosen one without a file
// name, so that the copy itself is never written to.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    // "1023 B", "1.5 KB", "1 MB".
    function fileSizeText(bytes: real): string {
        if (bytes < 1024)
            return bytes + " B"
        if (bytes < 1024 * 1024)
            return (Math.round(bytes / 1024 * 100) / 100) + " KB"
        return (Math.round(bytes / (1024 * 1024) * 100) / 100) + " MB"
    }

    function sceneCountText(metaData: var): string {
        if (!metaData || !metaData.loaded)
            return "Loading metadata ..."
        const count = metaData.sceneCount === undefined ? 0 : metaData.sceneCount
        return count + (count === 1 ? " Scene" : " Scenes")
    }

    // A line, then a smaller second line.
    function twoLines(first: string, second: string): string {
        return first + "<br/><font size=\"-2\">" + second + "</font>"
    }

    name: "BackupsDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_BackupsDialog.qml")
}
