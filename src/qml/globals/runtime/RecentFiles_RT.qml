import QtQuick
import Qt.labs.settings
import Quelda.App

// The recently used document files, most recent first, kept in the group "RecentFiles"
// together with the files found missing.
QueldaFileListModel {
    id: root

    required property ApplicationSettings_RT applicationSettings

    // Files that were listed but no longer exist, for the home screen's report.
    property alias missingFiles: recentFilesSettings.missingFiles
    property alias preferTitleVersionText: recentFilesSettings.preferTitleVersionText

    readonly property Settings recentFilesSettings: Settings {
        id: recentFilesSettings

        property var files: []
        property var missingFiles: []
        property bool preferTitleVersionText: true

        category: "RecentFiles"
        fileName: Platform.settingsPath
    }

    function addDocumentFile(): void {
        const fileName = Quelda.document.fileName
        if (fileName === "")
            return
        root.add(fileName)
        const missing = root.missingFiles === undefined ? [] : Array.from(root.missingFiles)
        const kept = missing.filter(path => path !== fileName)
        if (kept.length !== missing.length)
            root.missingFiles = kept
    }

    function captureChangeInFiles(): void {
        recentFilesSettings.files = root.files
    }

    source: QueldaFileListModel.RecentFiles
    notifyMissingFiles: root.applicationSettings.notifyMissingRecentFiles

    onFilesChanged: root.captureChangeInFiles()
    onNotifyMissingFilesChanged: {
        if (!root.notifyMissingFiles)
            root.missingFiles = []
    }
    onFilesMissing: (files) => {
        if (files === undefined || files === null || files.length === 0)
            return
        const missing = root.missingFiles === undefined ? [] : Array.from(root.missingFiles)
        root.missingFiles = missing.concat(Array.from(files))
    }

    readonly property Connections documentConnections: Connections {
        target: Quelda.document

        // A load and a save in one event-loop turn add the file once.
        function onJustLoaded() { Qt.callLater(root.addDocumentFile) } // qmllint disable
        function onJustSaved() { Qt.callLater(root.addDocumentFile) } // qmllint disable
    }
}
