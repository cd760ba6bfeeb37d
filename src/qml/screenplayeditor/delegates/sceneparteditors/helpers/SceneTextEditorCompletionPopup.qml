import QtQuick
import QtQuick.Controls
import Quelda.App

// Completions under the cursor of a scene's text: character names, their extensions, shots
// and transitions, as the binder offers them for the paragraph under the cursor. The model
// filters and takes the keys; the chosen text goes back through completionRequest().
Item {
    id: root

    required property TextEdit sceneTextEditor
    required property FontMetrics fontMetrics
    required property SceneDocumentBinder sceneDocumentBinder

    readonly property CompletionModel model: _model

    signal completionRequest(string suggestion)

    width: 0
    height: 0

    CompletionModel {
        id: _model

        property bool completable: false
        readonly property bool hasSuggestion: _model.count > 0
        readonly property string suggestion: _model.currentCompletion
        readonly property bool editable: root.sceneTextEditor.activeFocus && !root.sceneTextEditor.readOnly
        readonly property int binderCompletionMode: root.sceneDocumentBinder ? root.sceneDocumentBinder.completionMode
                                                                            : SceneDocumentBinder.NoCompletionMode

        function updateModel(): void {
            _model.strings = root.sceneDocumentBinder.autoCompleteHints
            _model.priorityStrings = root.sceneDocumentBinder.priorityAutoCompleteHints
            _model.completable = root.sceneDocumentBinder.completionMode !== SceneDocumentBinder.NoCompletionMode
        }

        view: _popup.list
        // Nothing can be completed in text that cannot change.
        enabled: _model.editable && _lineGuard.value === true && _model.completable
        completionPrefix: root.sceneDocumentBinder ? root.sceneDocumentBinder.completionPrefix : ""
        sortStrings: false
        maxVisibleItems: -1
        minimumCompletionPrefixLength: 0
        acceptEnglishStringsOnly: false
        filterKeyStrokes: _model.editable

        onBinderCompletionModeChanged: {
            _model.completable = false
            Runtime.execLater(_private, Runtime.stdAnimationDuration, _model.updateModel)
        }
        onRequestCompletion: root.completionRequest(_model.suggestion)
        onHasSuggestionChanged: {
            if (_model.hasSuggestion && !_popup.opened)
                _popup.open()
            else if (!_model.hasSuggestion && _popup.visible)
                _popup.close()
        }
    }

    // Closed while the cursor changes line, until it has stayed on one line for 250 ms.
    ResetOnChange {
        id: _lineGuard

        to: true
        from: false
        delay: 250
        trackChangesOn: root.sceneTextEditor.cursorRectangle.y
    }

    QtObject {
        id: _private

        property bool above: false

        // Below the cursor's line, unless the window's foot would cut the list short there and
        // the window has more room above the line.
        function placeList(): void {
            const window = root.Window.window
            if (!window) {
                _private.above = false
                return
            }
            const top = root.mapToItem(null, 0, 0).y
            const roomBelow = window.height - top
            const roomAbove = top - root.sceneTextEditor.cursorRectangle.height
            _private.above = _popup.height > roomBelow && roomAbove > roomBelow
        }
    }

    Popup {
        id: _popup

        // The list is the popup's own: declared as a child of the item it stayed there,
        // under the popup's background, which covered it in every window that draws one.
        readonly property ListView list: ListView {
            id: _list

            readonly property int maxVisibleItems: 7

            objectName: "completionList"
            implicitHeight: (1 + Math.min(_list.maxVisibleItems, _model.count)) * root.fontMetrics.lineSpacing
            clip: true
            interactive: true
            model: _model
            currentIndex: _model.currentRow
            highlightMoveDuration: 0
            highlightResizeDuration: 0
            highlight: Rectangle {
                objectName: "completionHighlight"
                color: Runtime.colors.primary.highlight.background
            }

            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor

            // qmllint disable unqualified
            delegate: QelLabel {
                id: _row

                required property int index
                required property string completionString

                width: _list.width
                padding: 5
                text: _row.completionString
                font: root.fontMetrics.font
                color: _row.index === _list.currentIndex ? Runtime.colors.primary.highlight.text
                                                        : Runtime.colors.primary.editor.text

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onContainsMouseChanged: {
                        if (containsMouse)
                            _model.currentRow = _row.index
                    }
                    onClicked: {
                        if (_model.currentRow === _row.index)
                            _model.complete(_model.currentCompletion)
                        else
                            _model.currentRow = _row.index
                    }
                    onDoubleClicked: _model.complete(_model.currentCompletion)
                }
            }
            // qmllint enable unqualified
        }

        objectName: "completionPopup"
        x: -GMath.boundingRect(_model.completionPrefix, root.fontMetrics.font).width
        y: _private.above ? -root.sceneTextEditor.cursorRectangle.height - _popup.height : 0
        width: root.fontMetrics.averageCharacterWidth
               + GMath.largestBoundingRect(_model.strings, root.fontMetrics.font).width
               + leftMargin + rightMargin + leftPadding + rightPadding
        height: _model.count === 0 ? 0 : _list.implicitHeight + topMargin + bottomMargin + topPadding + bottomPadding
        focus: false
        closePolicy: Popup.NoAutoClose

        contentItem: _popup.list

        onAboutToShow: _private.placeList()
        onHeightChanged: _private.placeList()

        // Drawn by every renderer: the style's own surface needs a layer effect, which the
        // software renderer leaves out, and the rows' colours are the editor's pair.
        background: Rectangle {
            color: Runtime.colors.primary.editor.background
            border.width: 1
            border.color: Runtime.colors.primary.borderColor
        }
    }
}
