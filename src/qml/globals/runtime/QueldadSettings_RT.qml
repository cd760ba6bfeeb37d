import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Queldad": the timed view.
Settings {
    property bool codecsNoticeDisplayed: false
    property bool experimentalFeatureNoticeDisplayed: false
    property bool videoPlayerVisible: true
    property real playerAreaRatio: 0.5
    property string lastOpenQueldadFolderUrl: "file:///" + StandardPaths.writableLocation(StandardPaths.MoviesLocation)

    category: "Queldad"
    fileName: Platform.settingsPath
}
