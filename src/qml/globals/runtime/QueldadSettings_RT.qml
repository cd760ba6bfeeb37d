import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Queldad": the timed view.
Settings {
    id: root

    property bool codecsNoticeDisplayed: false
    property bool experimentalFeatureNoticeDisplayed: false
    property bool videoPlayerVisible: true
    property real playerAreaRatio: 0.5
    property string lastOpenQueldadFolderUrl: "" + Url.fromPath(StandardPaths.writableLocation(StandardPaths.MoviesLocation))

    category: "Queldad"
    fileName: Platform.settingsPath

    // Earlier versions stored "file:///" glued to the path ("file:////home/...").
    Component.onCompleted: root.lastOpenQueldadFolderUrl = Url.repaired(root.lastOpenQueldadFolderUrl)
}
