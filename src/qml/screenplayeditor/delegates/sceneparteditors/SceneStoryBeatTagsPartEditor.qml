import QtQuick
import Quelda.App

// The scene's story beats and keywords as one read-only line across the page.
AbstractScenePartEditor {
    id: root

    signal sceneTagAdded(string tagName)
    signal sceneTagClicked(string tagName)

    implicitHeight: _tags.height

    QelText {
        id: _tags

        objectName: "storyBeats"
        x: root.pageLeftMargin
        width: root.pageWidth
        font.pointSize: Math.max(6, root.font.pointSize * root.zoomLevel)
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: {
            const names = []
            if (root.scene) {
                for (const group of root.scene.groups)
                    names.push(group)
                for (const tag of root.scene.tags)
                    names.push(tag)
            }
            return names.join(", ")
        }
        visible: _tags.text !== ""
    }
}
