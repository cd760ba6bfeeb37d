import QtQuick
import Quelda.App

// The scene's number in the left margin beside its heading line, read-only.
AbstractScenePartEditor {
    id: root

    implicitHeight: _headingText.height

    QelText {
        objectName: "sceneNumber"
        width: root.pageLeftMargin
        anchors.baseline: _headingText.baseline
        rightPadding: 20
        horizontalAlignment: Text.AlignRight
        font: _headingText.font
        color: root.screenplayElement && root.screenplayElement.hasUserSceneNumber
               ? Runtime.colors.primary.editor.text : Runtime.colors.primary.c500.background
        text: root.screenplayElement ? root.screenplayElement.resolvedSceneNumber : ""
    }

    QelText {
        id: _headingText

        objectName: "sceneHeading"
        x: root.pageLeftMargin
        width: root.pageWidth
        topPadding: 0.5 * root.fontMetrics.lineSpacing
        bottomPadding: 0.5 * root.fontMetrics.lineSpacing
        font: Quelda.document.displayFormat.elementFormat(SceneElement.Heading).font2
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: root.scene && root.scene.heading.enabled ? root.scene.heading.text : ""
    }
}
