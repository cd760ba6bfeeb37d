import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "ScrollArea": the zoom step of zoomable scroll areas.
Settings {
    property real zoomFactor: 0.35

    category: "ScrollArea"
    fileName: Platform.settingsPath
}
