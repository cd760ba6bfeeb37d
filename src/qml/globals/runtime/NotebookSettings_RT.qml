import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Notebook".
Settings {
    property int characterPageTab: 0
    property int charactersPageTab: 0
    property int screenplayPageTab: 0
    property int sceneNotesPageTab: 0
    property int sceneSynopsisTabIndex: 0
    property int graphLayoutMaxIterations: 50000
    property int graphLayoutMaxTime: 1000
    property bool richTextNotesEnabled: true
    property bool showAllFormQuestions: true

    category: "Notebook"
    fileName: Platform.settingsPath
}
