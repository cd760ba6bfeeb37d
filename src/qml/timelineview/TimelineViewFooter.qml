import QtQuick
import Quelda.App

// The drop target after the last block: a scene dropped here is appended.
Item {
    id: root

    required property bool dragDropEnabled
    required property DropArea mainDropArea
    required property ListView screenplayElementList
    required property color dropAreaHighlightColor
    // The timeline list's own members, read untyped: the list's type names this footer.
    readonly property var list: root.screenplayElementList
    readonly property bool highlightAsDropArea: _dropArea.containsDrag
                                                || (root.mainDropArea !== null && root.mainDropArea.containsDrag)

    signal dropSceneAtRequest(QtObject source, int index)

    width: 100
    height: root.screenplayElementList.height

    Rectangle {
        width: 5
        height: parent.height
        color: root.highlightAsDropArea ? root.dropAreaHighlightColor : "transparent"
    }

    Rectangle {
        objectName: "panel"
        anchors.fill: parent
        anchors.bottomMargin: root.list.scrollBarRequired ? 20 : 0
        // The panel is faint, its words are not.
        color: Color.translucent(Runtime.colors.primary.button.background, root.highlightAsDropArea ? 0.75 : 0.5)
        border.width: 1
        border.color: Color.translucent(Runtime.colors.primary.borderColor, root.highlightAsDropArea ? 0.75 : 0.5)
        visible: Quelda.document.structure.elementCount > 0 && root.dragDropEnabled

        QelLabel {
            objectName: "label"
            anchors.fill: parent
            anchors.margins: 5
            wrapMode: Text.WordWrap
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: root.screenplayElementList.count === 0 ? "Drop the first scene here." : "Drop the last scene here."
        }
    }

    DropArea {
        id: _dropArea

        objectName: "dropArea"
        anchors.fill: parent
        keys: [Runtime.timelineViewSettings.dropAreaKey]
        enabled: root.dragDropEnabled

        onEntered: (drag) => {
            root.screenplayElementList.forceActiveFocus()
            drag.acceptProposedAction()
        }
        onDropped: (drop) => {
            root.dropSceneAtRequest(drop.source, Quelda.document.screenplay.elementCount)
            drop.acceptProposedAction()
        }
    }
}
