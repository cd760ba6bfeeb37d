import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Markup Tools": where the floating markup tools dock stands.
Settings {
    property real contentX: 20
    property real contentY: 20

    category: "Markup Tools"
    fileName: Platform.settingsPath
}
