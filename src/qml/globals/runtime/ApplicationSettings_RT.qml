import QtQuick
import Qt.labs.settings
import Quelda.App
import QtQuick.Controls.Material

// The group "Application": colours, animations and what the native start-up reads.
Settings {
    id: root

    property int accentColor: Quelda.app.fossBuild ? Material.BlueGrey : Material.DeepPurple
    property int primaryColor: Material.Grey
    property int joinDiscordPromptCounter: 0
    property bool useCustomPdfPageColor: true
    property color darkModePdfPageColor: "lightgray"
    property color lightModePdfPageColor: "white"
    property string colorMode: "System"
    property real colorIntensity: 0.5
    property bool enableAnimations: true
    property bool notifyMissingRecentFiles: true
    property bool reloadPrompt: true
    property bool useNativeTextRendering: false
    property bool useSoftwareRenderer: false
    property bool showColorThemeIconOnToolbar: true
    property string uiTheme: Quelda.app.availableThemes[0]

    function updateColorScheme(): void {
        let scheme = ColorScheme.Unknown
        if (root.colorMode === "Light")
            scheme = ColorScheme.Light
        else if (root.colorMode === "Dark")
            scheme = ColorScheme.Dark
        Quelda.app.styleHints.colorScheme = scheme
    }

    category: "Application"
    fileName: Platform.settingsPath

    onColorModeChanged: Qt.callLater(root.updateColorScheme) // qmllint disable

    Component.onCompleted: {
        root.colorIntensity = Math.min(Math.max(0, root.colorIntensity), 1)
        root.updateColorScheme()
    }
}
