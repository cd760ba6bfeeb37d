import QtQuick
import Quelda.App

// The row of a scene: its number and heading over the scene's text editor. The editor serves
// the list's focus, zoom and scroll requests; splits and merges travel up to the list.
AbstractScreenplayElementSceneDelegate {
    id: root

    // The content is a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Column {
        id: _content

        Item {
            id: _heading

            width: _content.width
            height: _headingText.height
            visible: root.scene !== null && root.scene.heading.enabled

            QelText {
                objectName: "sceneNumber"
                width: root.pageLeftMargin
                anchors.baseline: _headingText.baseline
                rightPadding: 20
                horizontalAlignment: Text.AlignRight
                font: _headingText.font
                color: root.screenplayElement.hasUserSceneNumber ? Runtime.colors.primary.editor.text
                                                                  : Runtime.colors.primary.c500.background
                text: root.screenplayElement.resolvedSceneNumber
            }

            QelText {
                id: _headingText

                objectName: "sceneHeading"
                x: root.pageLeftMargin
                width: root.pageWidth
                topPadding: 0.5 * root.fontMetrics.lineSpacing
                font: root.format.elementFormat(SceneElement.Heading).font2
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: _heading.visible ? root.scene.heading.text : ""
            }
        }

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
