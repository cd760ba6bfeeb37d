import QtQuick
import Quelda.App
import Quelda.App as App

// The large labelled frame round all cards of one episode, beneath the group boxes.
Rectangle {
    id: root

    required property var episodeBox
    required property int episodeBoxIndex
    required property int episodeBoxCount
    required property rect canvasScrollViewportRect
    required property Item canvasScrollViewport
    required property BoundingBoxEvaluator canvasItemsBoundingBox

    // Room above the cards for a stack's tabs.
    readonly property real stackSpace: Quelda.document.structure.elementStacks.objectCount > 0 ? 15 : 0

    x: root.episodeBox.geometry.x - 40
    y: root.episodeBox.geometry.y - 140 - root.stackSpace
    width: root.episodeBox.geometry.width + 80
    height: root.episodeBox.geometry.height + 140 + root.stackSpace + 40
    color: App.Color.translucent(Runtime.colors.accent.c100.background,
                                 Quelda.document.structure.forceBeatBoardLayout ? 0.3 : 0.1)
    border.width: 2
    border.color: Runtime.colors.accent.c600.background

    BoundingBoxItem.evaluator: root.canvasItemsBoundingBox
    BoundingBoxItem.stackOrder: 1.0 + root.episodeBoxIndex / Math.max(1, root.episodeBoxCount)
    BoundingBoxItem.livePreview: false
    BoundingBoxItem.viewportItem: root.canvasScrollViewport
    BoundingBoxItem.visibilityMode: BoundingBoxItem.VisibleUponViewportIntersection
    BoundingBoxItem.previewFillColor: Qt.rgba(0, 0, 0, 0.05)
    BoundingBoxItem.previewBorderColor: Qt.rgba(0, 0, 0, 0.5)

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.border.width
        height: _label.y + _label.height + 8 - root.border.width
        color: Runtime.colors.accent.c200.background
    }

    QelLabel {
        id: _label

        objectName: "episodeLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        textFormat: Text.RichText
        text: "<b>" + root.episodeBox.name + "</b><font size=\"-2\">: " + root.episodeBox.sceneCount
              + (root.episodeBox.sceneCount === 1 ? " Scene" : " Scenes") + "</font>"
        color: Runtime.colors.accent.c200.text
        elide: Text.ElideRight
        font.bold: true
        font.pointSize: Runtime.idealFontMetrics.font.pointSize + 8
    }
}
