import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Scene List Panel": the scene list beside the screenplay editor.
Settings {
    property bool showTooltip: true
    property bool displayTracks: true
    property string displaySceneLength: "TIME"
    property string sceneTextMode: "HEADING"

    category: "Scene List Panel"
    fileName: Platform.settingsPath
}
