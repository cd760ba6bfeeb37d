import QtQuick
import Quelda.App

// The scene's featured photo. The side panel keeps its own fit-or-crop choice per photo, apart
// from the index card's and the notebook's.
AbstractScenePartEditor {
    id: root

    property alias mipmap: _featuredImage.mipmap

    SceneFeaturedImage {
        id: _featuredImage

        objectName: "featuredImage"
        anchors.fill: parent
        scene: root.scene
        enabled: !root.readOnly
        fillModeAttrib: "commentsPanelFillMode"
        defaultFillMode: Image.PreserveAspectCrop
    }
}
