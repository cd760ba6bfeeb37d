import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "ScreenplayTracks": the tracks of tags and stacks beside the screenplay.
Settings {
    property bool displayTracks: true
    property bool displayStacks: true
    property bool displayKeywordsTracks: true
    property bool displayStructureTracks: true

    category: "ScreenplayTracks"
    fileName: Platform.settingsPath
}
