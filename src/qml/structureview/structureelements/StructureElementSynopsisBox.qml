import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// A scene as a small box of synopsis text on the canvas: a double click or F2 types in place,
// the synopsis moves the box, a right click asks for the card menu, and the handle adds the
// scene to the screenplay or drags it out. A card made on the canvas opens in edit mode.
AbstractStructureElementUI {
    id: root

    readonly property bool isEditing: _synopsisText.hasFocus
    readonly property bool isSelected: Quelda.document.structure.currentElementIndex === root.elementIndex
    readonly property alias isBeingDragged: _private.isBeingDragged

    signal editorRequest()
    signal requestContextMenu(StructureElement element)
    signal resetAnnotationGripRequest()

    function finishEditing(): void {
        _private.editMode = false
        if (root.element)
            root.element.objectName = "oldElement"
    }

    width: _synopsisText.width + 10
    // A box outside the view unloads its text; it keeps the height it had.
    height: _private.lastTextHeight + 10

    Component.onCompleted: root.element.follow = root

    onFinishEditingRequest: root.finishEditing()

    BoundingBoxItem.evaluator: root.canvasItemsBoundingBox
    BoundingBoxItem.stackOrder: 3.0 + root.elementIndex / Math.max(1, Quelda.document.structure.elementCount)
    BoundingBoxItem.livePreview: false
    BoundingBoxItem.viewportItem: root.canvasScrollViewport
    BoundingBoxItem.visibilityMode: BoundingBoxItem.VisibleUponViewportIntersection
    BoundingBoxItem.previewFillColor: root.isSelected ? Qt.darker(_private.sceneColor) : _private.sceneColor
    BoundingBoxItem.previewBorderColor: App.Color.isLight(_private.sceneColor) ? "black" : _background.color
    BoundingBoxItem.previewBorderWidth: root.isSelected ? 3 : 1.5

    Drag.active: _handleArea.drag.active
    Drag.source: _private.scene
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.LinkAction
    Drag.mimeData: _private.dragMimeData
    Drag.hotSpot.x: _private.dragImageSize.width / 2
    Drag.hotSpot.y: _private.dragImageSize.height / 2

    Keys.onPressed: event => {
        if (event.key === Qt.Key_F2) {
            event.accepted = true
            _private.makeCurrent()
            if (!Quelda.document.readOnly)
                _private.editMode = true
        } else {
            event.accepted = false
        }
    }

    QtObject {
        id: _private

        readonly property Scene scene: root.element ? root.element.scene : null
        readonly property color sceneColor: _private.scene ? _private.scene.color : "white"
        property bool editMode: root.element !== null && root.element.objectName === "newElement"
        readonly property bool editorWanted: _private.editMode && root.elementIndex === Quelda.document.structure.currentElementIndex
        property bool isBeingDragged: false
        property real lastTextHeight: 28
        readonly property size dragImageSize: {
            const s = root.width > root.height ? 36 / root.width : 36 / root.height
            return Qt.size(root.width * s, root.height * s)
        }
        readonly property var dragMimeData: {
            let data = {}
            data[Runtime.timelineViewSettings.dropAreaKey] = _private.scene ? _private.scene.id : ""
            return data
        }

        function makeCurrent(): void {
            root.canvasActiveFocusRequest()
            Quelda.document.structure.currentElementIndex = root.elementIndex
        }
    }

    // The box follows its element on the next pass of the event loop. By then get holds the
    // element's position, which the box reads as plain numbers: a point read in script is a new
    // script object, and every card of a dragged group passes here at each step of the drag.
    DelayedProperty {
        id: _positionBinder

        set: root.element ? root.element.position : Qt.point(0, 0)
        onGetChanged: root.__followElement()
        // Given once rather than bound, which would build a point at every move.
        Component.onCompleted: {
            const element = root.element
            _positionBinder.initial = element ? Qt.point(element.x, element.y) : Qt.point(0, 0)
        }
    }

    // The editor opens a pass after it is wanted, once whoever made the box current has
    // placed the focus (a card made on the canvas gives it to the canvas first); it closes at once.
    DelayedProperty {
        id: _editorOpening

        set: _private.editorWanted
        initial: false
        delay: 0
    }

    Rectangle {
        id: _background

        anchors.fill: parent
        anchors.margins: -_background.border.width
        color: Runtime.colors.tintTx(_private.sceneColor, root.isSelected ? Runtime.colors.selectedSceneControlTint
                                                                          : Runtime.colors.sceneControlTint)
        border.width: root.isSelected ? 2 : 1
        border.color: root.isSelected ? Qt.darker(Runtime.colors.tx(_private.sceneColor, undefined))
                                      : Runtime.colors.primary.editor.text

        Behavior on border.width {
            enabled: Runtime.applicationSettings.enableAnimations

            NumberAnimation {
                duration: 400
            }
        }
    }

    TextViewEdit {
        id: _synopsisText

        objectName: "synopsisText"
        anchors.centerIn: parent
        width: 250
        text: _private.scene ? _private.scene.synopsis : ""
        textColor: App.Color.textColorFor(_background.color)
        readOnly: !(_private.editorWanted && _editorOpening.get)
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        topPadding: 5
        leftPadding: 17
        rightPadding: 17
        bottomPadding: 5
        font.pointSize: 13
        undoRedoEnabled: _synopsisText.hasFocus

        onTextChangedDuringEdit: text => {
            if (_private.scene && !Quelda.document.readOnly)
                _private.scene.setSynopsisDirectly(text)
        }
        onEditingFinished: root.finishEditing()
        onHeightChanged: {
            if (_synopsisText.item)
                _private.lastTextHeight = _synopsisText.height
        }

        Keys.onReturnPressed: event => {
            event.accepted = true
            root.finishEditing()
        }
    }

    // Selects, opens the editor and moves the box by its synopsis.
    MouseArea {
        id: _synopsisArea

        objectName: "synopsisArea"
        anchors.fill: _synopsisText
        acceptedButtons: Qt.LeftButton
        enabled: _synopsisText.readOnly
        drag.target: Quelda.document.readOnly || Quelda.document.structure.forceBeatBoardLayout ? null : root
        drag.axis: Drag.XAndYAxis
        drag.minimumX: 0
        drag.minimumY: 0

        onClicked: {
            root.resetAnnotationGripRequest()
            _private.makeCurrent()
            root.editorRequest()
        }
        onDoubleClicked: {
            root.resetAnnotationGripRequest()
            _private.makeCurrent()
            if (!Quelda.document.readOnly)
                _private.editMode = true
        }
        drag.onActiveChanged: {
            _private.makeCurrent()
            if (_synopsisArea.drag.active) {
                root.element.syncWithFollow = true
            } else {
                root.x = Quelda.document.structure.snapToGrid(root.x)
                root.y = Quelda.document.structure.snapToGrid(root.y)
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: {
            _private.makeCurrent()
            root.requestContextMenu(root.element)
        }
    }

    // Made only for the few scenes of another type: the image carries a tool tip of its own,
    // which made every box noticeably slower to create.
    Loader {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 3
        width: 18
        height: 18
        active: _private.scene !== null && _private.scene.type !== Scene.Standard

        // qmllint disable unqualified
        sourceComponent: SceneTypeImage {
            opacity: 0.5
            showTooltip: false
            sceneType: _private.scene ? _private.scene.type : Scene.Standard
            lightBackground: App.Color.isLight(_background.color)
        }
        // qmllint enable unqualified
    }

    Image {
        id: _dragHandle

        objectName: "dragHandle"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 3
        anchors.bottomMargin: 1
        width: 18
        height: 18
        sourceSize.width: 36
        sourceSize.height: 36
        source: (_private.scene && _private.scene.addedToScreenplay) || _handleArea.drag.active
                ? Runtime.themedIcon("qrc:/icons/action/view_array.png")
                : Runtime.themedIcon("qrc:/icons/content/add_circle_outline.png")
        visible: !root.isEditing && !Quelda.document.readOnly
        enabled: !Quelda.document.readOnly
        opacity: root.isSelected ? 1 : 0.1
        scale: _handleArea.pressed ? 2 : 1

        Behavior on scale {
            enabled: Runtime.applicationSettings.enableAnimations

            NumberAnimation {
                duration: Runtime.stdAnimationDuration
            }
        }

        MouseArea {
            id: _handleArea

            anchors.fill: parent
            drag.target: _dragHandle

            onPressed: {
                _private.isBeingDragged = true
                root.canvasActiveFocusRequest()
                root.grabToImage(result => root.Drag.imageSource = result.url, _private.dragImageSize)
            }
            onReleased: _private.isBeingDragged = false
            onCanceled: _private.isBeingDragged = false
            drag.onActiveChanged: {
                _private.isBeingDragged = _handleArea.drag.active
                if (_handleArea.drag.active)
                    root.canvasActiveFocusRequest()
            }
            onClicked: {
                const scene = _private.scene
                if (scene && !scene.addedToScreenplay && !Quelda.document.readOnly
                        && Quelda.document.screenplay.canTakeScenes([scene]))
                    Quelda.document.screenplay.addScene(scene)
            }
        }
    }
}
