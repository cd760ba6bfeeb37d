import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Timeline View".
Settings {
    // The drag-and-drop key under which a scene id travels between views.
    readonly property string dropAreaKey: "quelda/sceneID"

    property bool showCursor: true
    property string textMode: "HeadingOrTitle"

    category: "Timeline View"
    fileName: Platform.settingsPath
}
