import QtQuick
import Quelda.App

// The small icon of a song, action or montage scene; a standard scene shows nothing. On a
// dark ground the light glyph is named directly, whatever the scheme.
Image {
    id: root

    property int sceneType: Scene.Standard
    property bool showTooltip: true
    property bool lightBackground: true

    signal clicked()

    width: 32
    height: 32
    mipmap: true
    fillMode: Image.PreserveAspectFit
    source: _private.iconSource

    QtObject {
        id: _private

        readonly property string resource: {
            switch (root.sceneType) {
            case Scene.Song: return "qrc:/icons/content/music.png"
            case Scene.Action: return "qrc:/icons/content/fight.png"
            case Scene.Montage: return "qrc:/icons/content/montage.png"
            }
            return ""
        }
        readonly property string iconSource: resource === "" ? ""
                                             : (root.lightBackground ? Runtime.themedIcon(resource)
                                                                     : "image://icon/dark/" + resource)
        readonly property string tooltipText: {
            switch (root.sceneType) {
            case Scene.Song: return "This is a Song scene."
            case Scene.Action: return "This is an Action scene."
            case Scene.Montage: return "This is a Montage scene."
            }
            return ""
        }
    }

    ToolTipPopup {
        objectName: "toolTip"
        text: _private.tooltipText
        visible: _mouseArea.containsMouse && root.showTooltip
    }

    MouseArea {
        id: _mouseArea

        objectName: "mouseArea"
        anchors.fill: parent
        enabled: root.sceneType !== Scene.Standard
        hoverEnabled: root.showTooltip
        propagateComposedEvents: true
        onClicked: (mouse) => {
            mouse.accepted = true
            root.clicked()
        }
    }
}
