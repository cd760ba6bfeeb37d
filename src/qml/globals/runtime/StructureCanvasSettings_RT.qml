import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Structure Tab": the structure canvas.
Settings {
    id: root

    readonly property color defaultGridColor: "#d8cce8"
    readonly property color defaultCanvasColor: "#f5f2f8"

    property bool displayAnnotationProperties: true
    property bool showGrid: true
    property bool showPreview: true
    property bool showPullHandleAnimation: true
    property bool zoomOneDuringEditFocus: false
    property real connectorLineWidth: 2
    property real overflowFactor: 0.05
    property real previewSize: 300
    property real annotationDockX: 80
    property real annotationDockY: 100
    property color gridLineColor: root.defaultGridColor
    property color canvasBackgroundColor: root.defaultCanvasColor

    function restoreDefaultGridColor(): void {
        root.gridLineColor = root.defaultGridColor
    }

    function restoreDefaultCanvasColor(): void {
        root.canvasBackgroundColor = root.defaultCanvasColor
    }

    category: "Structure Tab"
    fileName: Platform.settingsPath
}
