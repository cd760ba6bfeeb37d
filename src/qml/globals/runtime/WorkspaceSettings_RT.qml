import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Workspace": the work area, its tabs and the folders of the file dialogs.
Settings {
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
    property string lastPdfSaveFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.DownloadLocation)
    property string lastOpenExportFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
    property string lastOpenFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
    property string lastOpenImportFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
    property string lastOpenPhotosFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.PicturesLocation)
    property string lastOpenReportsFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
    property string lastOpenQueldadFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.MoviesLocation)

    category: "Workspace"
    fileName: Platform.settingsPath
}
