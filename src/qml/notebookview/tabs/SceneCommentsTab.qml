import QtQuick
import QtQuick.Controls
import Quelda.App

// The scene's free-text comments in a centred column; every keystroke is stored at once.
Item {
    id: root

    required property Scene scene
    required property real maxTextAreaSize
    required property real minTextAreaSize

    // The wheel over the margins scrolls the comments too.
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        EventFilter.forwardEventTo(_commentsField)
        result.filter = true
    }

    FlickableTextArea {
        id: _commentsField

        objectName: "sceneCommentsField"
        anchors.centerIn: parent
        width: root.width >= root.maxTextAreaSize + 20 ? root.maxTextAreaSize : root.width - 20
        height: root.height - 20
        placeholderText: "Scene Comments"
        // A read-only document is not saved: comments typed there would be lost.
        readOnly: Quelda.document.readOnly
        undoRedoEnabled: true
        adjustTextWidthBasedOnScrollBar: false
        text: root.scene ? root.scene.comments : ""
        ScrollBar.vertical: _scrollBar
        background: Rectangle {
            color: Runtime.colors.primary.windowColor
            border.width: 1
            border.color: Runtime.colors.primary.borderColor
            opacity: 0.25
        }
        onTextEdited: {
            if (root.scene)
                root.scene.comments = _commentsField.text
        }
    }

    QelScrollBar {
        id: _scrollBar

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        flickable: _commentsField
    }
}
