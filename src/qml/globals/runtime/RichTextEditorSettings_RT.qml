import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Rich Text Editor".
Settings {
    property bool languageNoteShown: false

    category: "Rich Text Editor"
    fileName: Platform.settingsPath
}
