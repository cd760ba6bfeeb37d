import QtQuick
import Quelda.App

// The scene's synopsis, read-only, across the page.
AbstractScenePartEditor {
    id: root

    implicitHeight: _synopsis.height + 1.5 * root.fontMetrics.lineSpacing

    QelText {
        id: _synopsis

        objectName: "synopsis"
        x: root.pageLeftMargin
        width: root.pageWidth
        font.pointSize: Math.max(6, root.font.pointSize * root.zoomLevel)
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: root.scene ? root.scene.synopsis : ""
    }
}
