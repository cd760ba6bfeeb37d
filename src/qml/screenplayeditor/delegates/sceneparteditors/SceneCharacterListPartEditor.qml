import QtQuick
import Quelda.App

// The names of the scene's characters as one read-only line across the page.
AbstractScenePartEditor {
    id: root

    signal newCharacterAdded(string characterName)

    implicitHeight: _characters.height

    QelText {
        id: _characters

        objectName: "characterList"
        x: root.pageLeftMargin
        width: root.pageWidth
        font.pointSize: Math.max(6, root.font.pointSize * root.zoomLevel)
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: {
            const names = []
            if (root.scene) {
                for (const name of root.scene.characterNames)
                    names.push(name)
            }
            return "Characters: " + names.join(", ")
        }
    }
}
