import QtQuick
import QtQuick.Shapes
import Quelda.App

// Painted behind one scene's text: a band across the cursor line, a frame around each dual
// dialogue while the scene is edited (its speeches then stand one under the other), and a
// placeholder line in an empty scene without focus.
Item {
    id: root

    required property real zoomLevel
    required property TextEdit sceneTextEditor
    required property SceneDocumentBinder sceneDocumentBinder

    // Nothing to keep yet; the editor calls it to pair with afterZoomLevelChange().
    function beforeZoomLevelChange(): void { }

    function afterZoomLevelChange(): void {
        _private.evaluateDualDialogueRects()
    }

    QtObject {
        id: _private

        readonly property Scene scene: root.sceneDocumentBinder ? root.sceneDocumentBinder.scene : null
        readonly property real bandHeight: root.sceneTextEditor.cursorRectangle.height + 4 * root.zoomLevel

        function evaluateDualDialogueRects(): void {
            for (let i = 0; i < _frames.count; i++) {
                const frame = _frames.itemAt(i)
                if (frame)
                    frame.dualDialogueRect = root.sceneDocumentBinder.evalDualDialogueRect(frame.dualDialogue)
            }
        }
    }

    Rectangle {
        id: _band

        objectName: "currentLineBand"
        x: 0
        y: root.sceneTextEditor.cursorRectangle.y - 2 * root.zoomLevel
        width: root.width - 1
        height: _private.bandHeight
        color: _private.scene ? Runtime.colors.tintTx(_private.scene.highlightColor, Runtime.colors.currentLineHightlightTint)
                              : "transparent"
        visible: root.sceneTextEditor.cursorVisible && root.sceneTextEditor.activeFocus
                 && Runtime.screenplayEditorSettings.highlightCurrentLine && Quelda.app.usingGpuAcceleratedTheme

        onYChanged: _private.evaluateDualDialogueRects()

        Rectangle {
            objectName: "currentLineStrip"
            width: 20 * root.zoomLevel
            height: _band.height
            color: _private.scene ? _private.scene.highlightColor : "transparent"
        }
    }

    // The frames read this item's ids; the 6.4 linter follows no ids into delegates.
    // qmllint disable unqualified
    Repeater {
        id: _frames

        model: _private.scene && root.sceneDocumentBinder && !root.sceneDocumentBinder.renderDualDialogues
               ? _private.scene.dualDialogues : 0 // qmllint disable type

        onCountChanged: Qt.callLater(_private.evaluateDualDialogueRects) // qmllint disable type

        delegate: Item {
            id: _frame

            required property SceneDualDialogue modelData
            readonly property SceneDualDialogue dualDialogue: _frame.modelData
            property rect dualDialogueRect: Qt.rect(0, 0, 0, 0)
            readonly property real h: _private.bandHeight

            objectName: "dualDialogueFrame"
            x: root.sceneTextEditor.leftPadding
            y: _frame.dualDialogueRect.y + root.sceneTextEditor.topPadding - 0.33 * _frame.h
            width: root.sceneTextEditor.contentWidth
            height: _frame.dualDialogueRect.height + 0.66 * _frame.h
            opacity: 0.5
            visible: _frame.dualDialogueRect.height > 1

            // Rounded at the top-left and bottom-right corners only.
            Shape {
                anchors.fill: parent

                ShapePath {
                    id: _outline

                    readonly property real r: Math.min(_frame.h, _frame.width / 2, _frame.height / 2)

                    strokeWidth: 1
                    strokeColor: Runtime.colors.primary.editor.text
                    fillColor: _frame.dualDialogue === root.sceneDocumentBinder.currentDualDialogue
                               ? Runtime.colors.tx(Runtime.colors.primary.c400.background) : "transparent"
                    startX: 0
                    startY: _outline.r

                    PathArc { x: _outline.r; y: 0; radiusX: _outline.r; radiusY: _outline.r }
                    PathLine { x: _frame.width; y: 0 }
                    PathLine { x: _frame.width; y: _frame.height - _outline.r }
                    PathArc { x: _frame.width - _outline.r; y: _frame.height; radiusX: _outline.r; radiusY: _outline.r }
                    PathLine { x: 0; y: _frame.height }
                    PathLine { x: 0; y: _outline.r }
                }
            }

            Image {
                x: _frame.width + _frame.h / 2
                y: _frame.h / 2
                width: _frame.h
                height: _frame.h
                source: Runtime.themedIcon("qrc:/icons/content/dual_dialogue.png")

                MouseArea {
                    id: _iconMouse

                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.ArrowCursor
                }

                ToolTipPopup {
                    container: _iconMouse
                    text: "This is a dual dialogue displayed sequentially while editing."
                    visible: _iconMouse.containsMouse
                }
            }
        }
    }

    // qmllint enable unqualified

    QelText {
        objectName: "emptyScenePlaceholder"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: root.sceneTextEditor.topPadding
        anchors.leftMargin: root.sceneTextEditor.leftPadding
        anchors.rightMargin: root.sceneTextEditor.rightPadding
        font: root.sceneTextEditor.font
        opacity: 0.5
        text: "Click here to type scene content ..."
        visible: root.sceneTextEditor.length === 0 && !root.sceneTextEditor.activeFocus
    }
}
