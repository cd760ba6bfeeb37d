pragma Singleton

import QtQuick
import Quelda.App

// Opens the settings dialog, on the tab named by activeTab when given. A launch while it is
// open hands the open dialog the new name, which no longer switches tabs.
DialogLauncher {
    id: root

    function launch(activeTab: var): var {
        if (typeof activeTab === "string" && activeTab !== "")
            return root.doLaunch({ activeTab: activeTab })
        return root.doLaunch()
    }

    name: "SettingsDialog"
    singleInstanceOnly: true
    dialogSource: Qt.resolvedUrl("./impl_SettingsDialog.qml")
}
