import QtQuick
import QtQuick.Controls
import Quelda.App

// The scene's comments, written to the scene at each edit. The placeholder is drawn by the
// background, so that it stays while the area has the keyboard focus.
AbstractScenePartEditor {
    id: root

    implicitHeight: _commentsArea.contentHeight + 1.5 * root.fontMetrics.lineSpacing

    TextAreaInput {
        id: _commentsArea

        objectName: "commentsArea"
        anchors.fill: parent
        initialText: root.scene ? root.scene.comments : ""
        placeholderText: "Comments"
        PlaceholderVisibility.visible: false
        wrapMode: Text.WordWrap
        topPadding: 10
        leftPadding: 10
        rightPadding: 10
        bottomPadding: 10
        font: root.font
        readOnly: Quelda.document.readOnly

        background: Rectangle {
            color: root.scene ? Runtime.colors.tintTx(root.scene.color, Runtime.colors.sceneHeadingTint)
                              : Runtime.colors.primary.c10.background

            QelText {
                objectName: "commentsPlaceholder"
                anchors.fill: parent
                anchors.margins: 2 * root.fontMetrics.averageCharacterWidth
                font: _commentsArea.font
                wrapMode: Text.WordWrap
                opacity: 0.5
                text: _commentsArea.placeholderText
                visible: _commentsArea.text === ""
            }
        }

        onTextEdited: {
            if (root.scene && root.scene.comments !== _commentsArea.text)
                root.scene.comments = _commentsArea.text
        }
    }

    // Comments changed elsewhere while the tab is shown (an undo, the notebook) replace the
    // text here, so that the next edit does not write the older text back over them.
    Connections {
        target: root.scene

        function onCommentsChanged(): void {
            const comments = root.scene.comments
            if (_commentsArea.text === comments)
                return
            const position = _commentsArea.cursorPosition
            _commentsArea.text = comments
            _commentsArea.cursorPosition = Math.min(position, comments.length)
        }
    }
}
