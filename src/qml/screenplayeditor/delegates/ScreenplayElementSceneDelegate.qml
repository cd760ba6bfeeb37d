import QtQuick
import Quelda.App

// The row of a scene: its heading row over the scene's text editor, with page tags in the
// margin beside the text. The editor serves the list's focus, zoom and scroll requests;
// splits and merges travel up to the list.
AbstractScreenplayElementSceneDelegate {
    id: root

    // The content is a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Column {
        id: _content

        Item {
            id: _heading

            width: _content.width
            height: _headingEditor.height

            Rectangle {
                anchors.fill: parent
                color: root.scene ? Runtime.colors.tintTx(root.scene.color, Runtime.colors.sceneHeadingTint)
                                  : Runtime.colors.primary.c10.background
            }

            SceneHeadingPartEditor {
                id: _headingEditor

                width: _heading.width
                height: _headingEditor.implicitHeight
                index: root.index
                screenplayElementDelegateHasFocus: root.hasFocus
                sceneID: root.sceneID
                screenplayElement: root.screenplayElement
                pageMargins: root.pageMargins
                isCurrent: root.isCurrent
                zoomLevel: root.zoomLevel
                partName: "SceneHeading"
                fontMetrics: root.fontMetrics
                screenplayAdapter: root.screenplayAdapter

                onEnsureVisible: (item, area) => root.ensureVisible(item, area)
            }
        }

        Item {
            width: _content.width
            height: _editor.height

            SceneContentEditor {
                id: _editor

                width: _content.width
                focus: true
                index: root.index
                screenplayElementDelegateHasFocus: root.hasFocus
                sceneID: root.sceneID
                screenplayElement: root.screenplayElement
                pageMargins: root.pageMargins
                isCurrent: root.isCurrent
                zoomLevel: root.zoomLevel
                partName: "SceneContent"
                fontMetrics: root.fontMetrics
                screenplayAdapter: root.screenplayAdapter
                readOnly: root.readOnly
                listView: root.listView
                ensureCursorCenteredAction: root.ensureCursorCenteredAction

                onEnsureVisible: (item, area) => root.ensureVisible(item, area)
                onEnsureCentered: (item, area) => root.ensureCentered(item, area)
                onSplitSceneRequest: (paragraph, cursorPosition) => root.splitSceneRequest(paragraph, cursorPosition)
                onMergeWithPreviousSceneRequest: root.mergeWithPreviousSceneRequest()
                onCurrentParagraphTypeChanged: root.currentParagraphType = _editor.currentParagraphType
            }

            // The page tags stand in the left margin, beside the lines where pages begin.
            SceneTextEditorPageNumbers {
                anchors.fill: parent
                isCurrent: root.isCurrent
                zoomLevel: root.zoomLevel
                sceneTextEditor: _editor.editor as TextEdit
                fontMetrics: Runtime.idealFontMetrics
                screenplayElement: root.screenplayElement
                zeroPositionOffset: _heading.height
            }
        }

        Connections {
            target: root

            function on__FocusIn(cursorPosition: int): void {
                _editor.assumeFocusAt(cursorPosition)
            }

            function on__FocusOut(): void {
                _editor.focus = false
            }

            function on__ZoomLevelAboutToChange(): void {
                _editor.beforeZoomLevelChange()
            }

            function on__ZoomLevelJustChanged(): void {
                _editor.afterZoomLevelChange()
            }

            function on__SearchBarSaysReplaceCurrent(replacementText: string, agent: SearchAgent): void {
                _editor.__searchBarSaysReplaceCurrent(replacementText, agent)
            }
        }
    }
    // qmllint enable unqualified
}
