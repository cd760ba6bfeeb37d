import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Workspace": the work area, its tabs and the folders of the file dialogs.
Settings {
    id: root

    property var customColors: []
    property color defaultSceneColor: SceneColors.palette[0]
    property bool animateNotebookIcon: true
    property bool animateStructureIcon: true
    property bool autoOpenLastFile: false
    property bool mouseWheelZoomsInCharacterGraph: !Platform.isMacOSDesktop
    property bool mouseWheelZoomsInStructureCanvas: !Platform.isMacOSDesktop
    property bool vellarynIntroduced: false
    property bool showNotebookInStructure: true
    property bool showQueldadTab: false
    property bool syncCurrentSceneOnNotebook: true
    property real flickScrollSpeedFactor: 1.0
    property real screenplayEditorWidth: -1
    property real workspaceHeight: 0
    property string lastPdfSaveFolderUrl: root.folderUrl(StandardPaths.DownloadLocation)
    property string lastOpenExportFolderUrl: root.folderUrl(StandardPaths.DocumentsLocation)
    property string lastOpenFolderUrl: root.folderUrl(StandardPaths.DocumentsLocation)
    property string lastOpenImportFolderUrl: root.folderUrl(StandardPaths.DocumentsLocation)
    property string lastOpenPhotosFolderUrl: root.folderUrl(StandardPaths.PicturesLocation)
    property string lastOpenReportsFolderUrl: root.folderUrl(StandardPaths.DocumentsLocation)
    property string lastOpenQueldadFolderUrl: root.folderUrl(StandardPaths.MoviesLocation)

    // The address of one of the user's standard folders, as the file dialogs take it.
    function folderUrl(location: int): string {
        return "" + Url.fromPath(StandardPaths.writableLocation(location))
    }

    category: "Workspace"
    fileName: Platform.settingsPath

    // Earlier versions stored "file:///" glued to the path ("file:////home/...").
    Component.onCompleted: {
        for (const key of ["lastPdfSaveFolderUrl", "lastOpenExportFolderUrl", "lastOpenFolderUrl",
                           "lastOpenImportFolderUrl", "lastOpenPhotosFolderUrl", "lastOpenReportsFolderUrl",
                           "lastOpenQueldadFolderUrl"])
            root[key] = Url.repaired(root[key])
    }
}
