import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// A scene's index card on the canvas: heading, synopsis with the index card fields (or the
// featured photo), and a footer with the scene type, groups, characters and a drag handle.
// Editors exist only on the current card at a readable zoom; other cards show light views.
// The card moves by its background, drags its scene out by the handle, and stacks a scene
// dropped onto it with its own.
AbstractStructureElementUI {
    id: root

    readonly property alias isEditing: _private.isEditing
    readonly property alias isSelected: _private.isSelected
    readonly property alias isBeingDragged: _private.isBeingDragged
    readonly property alias elementStack: _private.elementStack
    readonly property alias isStackedOnTop: _private.isStackedOnTop
    // Written by the canvas's evaluator: whether the card meets the visible part of the canvas.
    property bool isVisibleInViewport: true

    signal editorRequest()
    signal requestContextMenu(StructureElement element)
    signal resetAnnotationGripRequest()

    function select(): void {
        Quelda.document.structure.currentElementIndex = root.elementIndex
    }

    function activate(): void {
        root.canvasTabSequence.releaseFocus()
        root.select()
        root.resetAnnotationGripRequest()
        root.editorRequest()
    }

    function finishEditing(): void {
        root.canvasTabSequence.releaseFocus()
    }

    function zoomOneForFocus(): void {
        if (root.canvasScaleIsLessForEdit)
            root.zoomOneToItemRequest(root)
    }

    function determineElementStack(): void {
        const id = root.element ? root.element.stackId : ""
        if (id === "") {
            _private.elementStack = null
            return
        }
        if (_private.elementStack === null || _private.elementStack.stackId !== id)
            _private.elementStack = Quelda.document.structure.elementStacks.findStackById(id)
    }

    function confirmAndDeleteSelf(): void {
        MessageBox.question("Delete Confirmation", "Are you sure you want to delete the selected index card?",
                            ["Yes", "No"], answer => {
            if (answer === "Yes")
                root.deleteElementRequest(root.element)
        })
    }

    width: 350
    height: 300 + 50 * Quelda.document.structure.indexCardFields.length // qmllint disable type
    z: _private.isSelected ? 1 : 0
    visible: root.isVisibleInViewport && _private.isStackedOnTop

    Component.onCompleted: {
        root.determineElementStack()
        root.element.follow = root
    }

    onFinishEditingRequest: root.finishEditing()
    onPlacedOnCanvasChanged: _private.shown = _private.shown || root.visible

    BoundingBoxItem.evaluator: root.canvasItemsBoundingBox
    BoundingBoxItem.stackOrder: 3.0 + root.elementIndex / Math.max(1, Quelda.document.structure.elementCount)
    BoundingBoxItem.livePreview: false
    BoundingBoxItem.viewportItem: root.canvasScrollViewport
    BoundingBoxItem.visibilityMode: _private.isStackedOnTop ? BoundingBoxItem.VisibleUponViewportIntersection
                                                            : BoundingBoxItem.IgnoreVisibility
    BoundingBoxItem.visibilityProperty: "isVisibleInViewport"
    BoundingBoxItem.previewFillColor: App.Color.translucent(_private.sceneColor, _private.isSelected ? 0.75 : 0.1)
    BoundingBoxItem.previewBorderColor: App.Color.isLight(_private.sceneColor) ? "black" : _private.sceneColor
    BoundingBoxItem.previewBorderWidth: _private.isSelected ? 3 : 1.5

    FocusTracker.window: Quelda.window
    FocusTracker.objectName: "StructureElementIndexCard"
    FocusTracker.evaluationMethod: FocusTracker.StandardFocusEvaluation

    Drag.active: _private.handleDragActive
    Drag.source: _private.scene
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.LinkAction
    Drag.mimeData: _private.dragMimeData
    Drag.hotSpot.x: _private.dragImageSize.width / 2
    Drag.hotSpot.y: _private.dragImageSize.height / 2

    QtObject {
        id: _private

        readonly property Scene scene: root.element ? root.element.scene : null
        readonly property color sceneColor: _private.scene ? _private.scene.color : "white"
        readonly property bool isEditing: root.FocusTracker.hasFocus
        readonly property bool isSelected: Quelda.document.structure.currentElementIndex === root.elementIndex
        property bool isBeingDragged: false
        // Whether the footer's handle drags the scene out.
        property bool handleDragActive: false
        // Whether the card has been in view: its text is built then, and kept afterwards.
        property bool shown: false
        // The text is built for a card in view, the current card, or one filled in ahead.
        readonly property bool built: _private.shown || _private.isSelected || root.fillIn
        property StructureElementStack elementStack: null
        readonly property bool isStackedOnTop: _private.elementStack === null
                                               || _private.elementStack.topmostElement === root.element
        readonly property size dragImageSize: {
            const s = root.width > root.height ? 36 / root.width : 36 / root.height
            return Qt.size(root.width * s, root.height * s)
        }
        readonly property bool synopsisMode: Quelda.document.structure.indexCardContent === Structure.Synopsis
        readonly property int nrFocusFieldCount: _private.synopsisMode
                                                 ? 2 + Quelda.document.structure.indexCardFields.length : 1 // qmllint disable type
        readonly property int lod: _private.isSelected && !root.canvasScaleIsLessForEdit ? LodLoader.LOD.High
                                                                                          : LodLoader.LOD.Low
        // Scenes outside the screenplay first, in structure order; then screenplay order.
        readonly property int tabSequenceBase: {
            const rows = _private.scene ? _private.scene.screenplayElementIndexList : []
            const order = rows.length > 0 ? rows[0] + Quelda.document.structure.elementCount : root.elementIndex
            return order * _private.nrFocusFieldCount
        }
        readonly property TabSequenceManager tabSequence: _private.isStackedOnTop ? root.canvasTabSequence : null
        readonly property color fillColor: Runtime.colors.tintTx(_private.sceneColor, _private.isSelected
                                                                 ? Runtime.colors.selectedSceneControlTint
                                                                 : Runtime.colors.sceneControlTint)
        readonly property color borderBaseColor: App.Color.isLight(_private.sceneColor) ? Qt.rgba(0.75, 0.75, 0.75, 1)
                                                                                        : _private.sceneColor
        readonly property color textColor: App.Color.textColorFor(_private.fillColor)
        // The software renderer keeps the region that opaque items hide, and with every card of
        // a zoomed-out canvas in it that region costs far more at each zoom step than the
        // overdraw it saves: there the fills are painted one step short of opaque, which no eye
        // tells apart. The GPU renderers gain from opaque fills and keep them.
        readonly property real fillOpacity: root.GraphicsInfo.api === GraphicsInfo.Software ? 254 / 255 : 1
        readonly property color paintedFillColor: App.Color.translucent(_private.fillColor, _private.fillOpacity)
        readonly property var dragMimeData: {
            let data = {}
            data[Runtime.timelineViewSettings.dropAreaKey] = _private.scene ? _private.scene.id : ""
            return data
        }

        // Hands the keyboard to a loader's editor once it is loaded, if the loader holds it.
        // A pass later the loader hands its focus to the editor it holds by then. The deferred
        // part looks nothing up by id: the card may be on its way out when it runs.
        function passFocusLater(loader: LodLoader): void {
            const high = LodLoader.LOD.High
            Qt.callLater(() => { // qmllint disable type
                if (loader && loader.activeFocus && loader.lod === high && loader.item)
                    loader.item.assumeFocus()
            })
        }

        function dropScene(drop: var): void {
            const structure = Quelda.document.structure
            const screenplay = Quelda.document.screenplay
            const source = drop.source
            const otherScene = Object.typeOf(source) === "ScreenplayElement" ? source.scene : source
            const ignore = message => {
                if (message !== "")
                    MessageBox.information("", message, null)
                drop.accept(Qt.IgnoreAction)
            }
            const notOnTimeline = "Scenes must be added to the timeline before they can be stacked."
            // A read-only document is never saved: a stack made here would be lost.
            if (Quelda.document.readOnly || !otherScene || !_private.scene)
                return ignore("")
            if (screenplay.firstIndexOfScene(otherScene) < 0)
                return ignore(notOnTimeline)
            if (otherScene.id === _private.scene.id)
                return ignore("")
            const otherElement = structure.findElementBySceneID(otherScene.id)
            if (!otherElement)
                return ignore("")
            if (_private.scene.actIndex < 0 || otherScene.actIndex < 0)
                return ignore(notOnTimeline)
            if (_private.scene.actIndex !== otherScene.actIndex)
                return ignore("Scenes must belong to the same act for them to be stacked.")

            const otherIndex = structure.indexOfElement(otherElement)
            Qt.callLater(() => structure.currentElementIndex = otherIndex) // qmllint disable type
            drop.acceptProposedAction()
            const element = root.element
            if (element.stackId === "") {
                const id = SMath.createUniqueId()
                element.stackId = id
                otherElement.stackId = id
            } else {
                otherElement.stackId = element.stackId
            }
            Qt.callLater(() => element.stackLeader = true) // qmllint disable type
        }
    }

    TrackerPack {
        delay: 250

        TrackSignal {
            target: root.element
            signal: "stackIdChanged()"
        }

        TrackSignal {
            target: Quelda.document.structure.elementStacks
            signal: "objectCountChanged()"
        }

        TrackSignal {
            target: _private.elementStack
            signal: "objectCountChanged()"
        }

        TrackSignal {
            target: _private.elementStack
            signal: "stackLeaderChanged()"
        }

        TrackSignal {
            target: _private.elementStack
            signal: "topmostElementChanged()"
        }

        onTracked: root.determineElementStack()
    }

    Connections {
        target: _private

        function onIsSelectedChanged(): void {
            const structure = Quelda.document.structure
            if (_private.isSelected && (FocusInspector.hasFocus(Runtime.structureView) || structure.elementCount === 1))
                _synopsisLoader.forceActiveFocus()
            else
                root.canvasTabSequence.releaseFocus()
        }
    }

    // A card hidden under its stack or outside the view gives up a field that holds the keyboard.
    onVisibleChanged: {
        if (root.visible && root.placedOnCanvas)
            _private.shown = true
        else if (Quelda.app.hasActiveFocus(Quelda.window, _content))
            root.canvasTabSequence.releaseFocus()
    }

    // The card follows its element on the next pass of the event loop. By then get holds the
    // element's position, which the card reads as plain numbers: a point read in script is a new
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

    Rectangle {
        id: _background

        anchors.fill: parent
        color: _private.paintedFillColor
        border.width: _private.isSelected ? 2 : 1
        border.color: _private.isSelected ? _private.borderBaseColor : Qt.lighter(_private.borderBaseColor)

        // Selects and moves the card; every move made with the button held can be undone.
        MouseArea {
            id: _moveArea

            objectName: "moveArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            drag.target: Quelda.document.readOnly || Quelda.document.structure.forceBeatBoardLayout ? null : root
            drag.axis: Drag.XAndYAxis
            drag.minimumX: 0
            drag.minimumY: 0

            function snap(): void {
                const structure = Quelda.document.structure
                root.x = structure.snapToGrid(root.x)
                root.y = structure.snapToGrid(root.y)
            }

            onPressed: {
                root.element.undoRedoEnabled = true
                root.select()
                root.canvasActiveFocusRequest()
            }
            // The snap lands while the move is still recorded, so undo and redo include it.
            onReleased: {
                if (_moveArea.drag.active)
                    _moveArea.snap()
                root.element.undoRedoEnabled = false
            }
            onCanceled: root.element.undoRedoEnabled = false
            drag.onActiveChanged: {
                root.canvasActiveFocusRequest()
                root.select()
                if (_moveArea.drag.active)
                    root.element.syncWithFollow = true
                else
                    _moveArea.snap()
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: {
                root.canvasTabSequence.releaseFocus()
                root.canvasActiveFocusRequest()
                root.select()
                root.requestContextMenu(root.element)
            }
        }
    }

    ColumnLayout {
        id: _content

        anchors.fill: parent
        anchors.margins: 7
        spacing: 10

        LodLoader {
            id: _headingLoader

            objectName: "headingLoader"
            Layout.fillWidth: true
            focus: false
            lod: _private.lod
            sanctioned: _private.built
            lowDetailComponent: _headingViewer
            highDetailComponent: _headingEditor

            TabSequenceItem.manager: _private.tabSequence
            TabSequenceItem.sequence: _private.tabSequenceBase
            TabSequenceItem.onAboutToReceiveFocus: {
                root.select()
                _private.passFocusLater(_headingLoader)
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: _private.synopsisMode ? 0 : 1

            ColumnLayout {
                spacing: 10

                LodLoader {
                    id: _synopsisLoader

                    objectName: "synopsisLoader"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    focus: true
                    lod: _private.lod
                    // Built when the card first comes into view (or is filled in ahead), and
                    // kept: a card scrolled into view again keeps its text instead of building it anew.
                    sanctioned: _private.synopsisMode && _private.built
                    resetHeightBeforeLodChange: false
                    lowDetailComponent: _synopsisViewer
                    highDetailComponent: _synopsisEditor

                    TabSequenceItem.manager: _private.synopsisMode ? _private.tabSequence : null
                    TabSequenceItem.sequence: _private.tabSequenceBase + 1
                    TabSequenceItem.onAboutToReceiveFocus: root.select()

                    onActiveFocusChanged: _private.passFocusLater(_synopsisLoader)
                    onItemChanged: {
                        if (_synopsisLoader.activeFocus)
                            _private.passFocusLater(_synopsisLoader)
                    }
                }

                // Made only when the document has index card fields: most have none, and
                // every card would otherwise carry an empty form.
                Loader {
                    id: _fieldsLoader

                    Layout.fillWidth: true
                    Layout.preferredHeight: _fieldsLoader.implicitHeight
                    active: Quelda.document.structure.indexCardFields.length > 0 // qmllint disable type
                    visible: _fieldsLoader.active

                    // qmllint disable unqualified
                    sourceComponent: IndexCardFields {
                        objectName: "indexCardFields"
                        sanctioned: _private.synopsisMode && _private.built
                        structureElement: root.element
                        lod: _synopsisLoader.lod
                        tabSequenceEnabled: true
                        tabSequenceManager: _private.synopsisMode ? _private.tabSequence : null
                        startTabSequence: _private.tabSequenceBase + 2
                        onFieldAboutToReceiveFocus: root.select()
                    }
                    // qmllint enable unqualified
                }
            }

            LodLoader {
                id: _photoLoader

                objectName: "photoLoader"
                focus: false
                lod: _synopsisLoader.lod
                sanctioned: !_private.synopsisMode
                visible: !_private.synopsisMode
                resetHeightBeforeLodChange: false
                lowDetailComponent: _photoViewer
                highDetailComponent: _photoEditor
            }
        }

        // Made with the card's text: a card out of view needs no footer until it is filled in.
        Loader {
            objectName: "footerLoader"
            Layout.fillWidth: true
            active: _private.built

            // qmllint disable unqualified
            sourceComponent: Item {
                id: _footer

                readonly property color fillColor: Runtime.colors.tintTx(_background.border.color, _private.isSelected
                                                                         ? Runtime.colors.selectedSceneControlTint
                                                                         : Runtime.colors.currentNoteTint)
                readonly property bool isLight: App.Color.isLight(_footer.fillColor)

                implicitHeight: _footerRow.height

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -5
                    color: App.Color.translucent(_footer.fillColor, _private.fillOpacity)
                }

                RowLayout {
                    id: _footerRow

                    width: parent.width
                    spacing: 5

                    // Made only for the few scenes of another type: the image carries a tool tip
                    // of its own, which made every card noticeably slower to create.
                    Loader {
                        objectName: "sceneTypeImageLoader"
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        Layout.alignment: Qt.AlignBottom
                        active: _private.scene !== null && _private.scene.type !== Scene.Standard
                        visible: active

                        sourceComponent: SceneTypeImage {
                            objectName: "sceneTypeImage"
                            opacity: 0.5
                            showTooltip: false
                            lightBackground: _footer.isLight
                            sceneType: _private.scene ? _private.scene.type : Scene.Standard
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 5

                        QelLabel {
                            objectName: "groupsLabel"
                            Layout.fillWidth: true
                            text: _private.scene ? Quelda.document.structure.presentableGroupNames(_private.scene.groups) : ""
                            visible: _private.scene !== null && (_private.scene.groups.length > 0 || !_private.scene.hasCharacters)
                            color: _footer.isLight ? "black" : "white"
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize - 2
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        }

                        QelLabel {
                            objectName: "charactersLabel"
                            Layout.fillWidth: true
                            // Styled text draws the bold word as rich text does, without a text
                            // document per card.
                            textFormat: Text.StyledText
                            text: _private.scene ? "<b>Characters</b>: " + _private.scene.characterNames.join(", ") : "" // qmllint disable type
                            visible: _private.scene !== null && _private.scene.hasCharacters
                            color: _footer.isLight ? "black" : "white"
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize - 2
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        }
                    }

                    Image {
                        id: _dragHandle

                        readonly property string resource: (_private.scene && _private.scene.addedToScreenplay)
                                                           || _dragHandleArea.drag.active
                                                           ? "qrc:/icons/action/view_array.png"
                                                           : "qrc:/icons/content/add_circle_outline.png"

                        objectName: "dragHandle"
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        Layout.alignment: Qt.AlignBottom
                        sourceSize.width: 48
                        sourceSize.height: 48
                        source: _footer.isLight ? Runtime.themedIcon(_dragHandle.resource) : "image://icon/dark/" + _dragHandle.resource
                        opacity: _private.isSelected ? 1 : 0.1
                        scale: _dragHandleArea.pressed ? 2 : 1

                        Behavior on scale {
                            enabled: Runtime.applicationSettings.enableAnimations

                            NumberAnimation {
                                duration: Runtime.stdAnimationDuration
                            }
                        }

                        MouseArea {
                            id: _dragHandleArea

                            objectName: "dragHandleArea"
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
                                _private.isBeingDragged = _dragHandleArea.drag.active
                                _private.handleDragActive = _dragHandleArea.drag.active
                                if (_dragHandleArea.drag.active)
                                    root.canvasActiveFocusRequest()
                            }
                            // Adding to the screenplay changes the document: not on a read-only one.
                            onClicked: {
                                const scene = _private.scene
                                if (scene && !scene.addedToScreenplay && !Quelda.document.readOnly
                                        && Quelda.document.screenplay.canTakeScenes([scene]))
                                    Quelda.document.screenplay.addScene(scene)
                            }
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    // Takes a scene dropped onto the card into the card's stack.
    DropArea {
        id: _stackDropArea

        objectName: "stackDropArea"
        anchors.fill: parent
        anchors.margins: -10
        keys: [Runtime.timelineViewSettings.dropAreaKey]
        enabled: !_private.isBeingDragged && _private.scene !== null && _private.scene.addedToScreenplay

        onDropped: drop => _private.dropScene(drop)

        Rectangle {
            anchors.fill: parent
            radius: 6
            border.width: 2
            border.color: App.Color.translucent("black", _stackDropArea.containsDrag ? 0.5 : 0)
            color: App.Color.translucent("#cfd8dc", _stackDropArea.containsDrag ? 0.5 : 0)
        }
    }

    // The detail views read the card's own ids; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified
    // The text takes its final width from the start, and the loader reads the size of the item
    // around it, which asks the text for no unwrapped width: the text is laid out the fewest times.
    Component {
        id: _headingViewer

        Item {
            implicitHeight: _headingText.height

            TextEdit {
                id: _headingText

                width: _content.width
                readOnly: true
                enabled: false
                selectByMouse: false
                selectByKeyboard: false
                text: root.element && root.element.hasTitle ? root.element.title : "Index Card Title"
                opacity: root.element && root.element.hasTitle ? 1 : 0.5
                color: _private.textColor
                font.bold: true
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                padding: 4
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere

                SyntaxHighlighter.textDocument: _headingText.textDocument
                SyntaxHighlighter.delegates: [_headingLanguageFont]

                LanguageFontSyntaxHighlighterDelegate {
                    id: _headingLanguageFont

                    enabled: Runtime.screenplayEditorSettings.useLanguageFonts
                    defaultFont: _headingText.font
                }
            }
        }
    }

    Component {
        id: _headingEditor

        QelTextField {
            id: _titleField

            property bool committed: false

            function assumeFocus(): void {
                _titleField.selectAll()
                _titleField.forceActiveFocus()
            }

            function commit(): void {
                if (root.element && !Quelda.document.readOnly && root.element.title !== _titleField.text)
                    root.element.title = _titleField.text
            }

            // Gives the element's title back and ends the editing, as Escape on the canvas does.
            // The binding is made anew: an assignment would cut the field off from undo and redo.
            function discard(): void {
                _titleText.release()
                _titleField.text = Qt.binding(() => _titleText.shown)
                root.focus = false
            }

            objectName: "titleField"
            text: _titleText.shown
            label: ""
            labelAlwaysVisible: true
            placeholderText: "Scene Heading / Name"
            maximumLength: 140
            enableTransliteration: true
            readOnly: Quelda.document.readOnly
            enabled: !Quelda.document.readOnly
            // The card's own pair: the style's colours, faint when disabled, suit no scene colour.
            color: _private.textColor
            wrapMode: TextInput.WrapAtWordBoundaryOrAnywhere
            font.bold: true
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            padding: 4

            // Escape belongs to the field while it edits: the canvas's own Escape would keep
            // what was typed.
            Keys.onShortcutOverride: (event) => {
                if (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier)
                    event.accepted = true
            }
            Keys.onEscapePressed: (event) => {
                event.accepted = true
                _titleField.discard()
            }
            onActiveFocusChanged: {
                if (_titleField.activeFocus)
                    root.select()
            }
            Component.onDestruction: {
                if (_titleField.activeFocus)
                    _titleField.commit()
            }

            WriteBackText {
                id: _titleText

                field: _titleField
                stored: root.element ? root.element.title : ""
                write: _titleField.commit
            }
        }
    }

    Component {
        id: _synopsisViewer

        Rectangle {
            id: _synopsisFrame

            readonly property bool truncated: _synopsisText.contentHeight > _synopsisText.height

            objectName: "synopsisViewer"
            clip: true
            color: _synopsisFrame.truncated ? App.Color.translucent("white", 0.1) : "transparent"
            border.width: _synopsisFrame.truncated ? 1 : 0
            border.color: Runtime.colors.primary.borderColor

            // As wide as the card from the start, so that the text is not laid out at no width first.
            TextEdit {
                id: _synopsisText

                width: _content.width
                height: _synopsisFrame.height
                readOnly: true
                enabled: false
                selectByMouse: false
                selectByKeyboard: false
                text: _private.scene && _private.scene.hasSynopsis ? _private.scene.synopsis
                                                                   : "Describe what happens in this scene."
                opacity: _private.scene && _private.scene.hasSynopsis ? 1 : 0.5
                color: _private.textColor
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                padding: 4
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere

                SyntaxHighlighter.textDocument: _synopsisText.textDocument
                SyntaxHighlighter.delegates: [_synopsisLanguageFont, _synopsisSpelling]

                LanguageFontSyntaxHighlighterDelegate {
                    id: _synopsisLanguageFont

                    enabled: Runtime.screenplayEditorSettings.useLanguageFonts
                    defaultFont: _synopsisText.font
                }

                SpellCheckSyntaxHighlighterDelegate {
                    id: _synopsisSpelling

                    enabled: Runtime.screenplayEditorSettings.enableSpellCheck && _private.scene !== null
                             && _private.scene.hasSynopsis
                    cursorPosition: _synopsisText.cursorPosition
                }
            }
        }
    }

    Component {
        id: _synopsisEditor

        // The synopsis typed in place: every keystroke reaches the scene without an undo step
        // of the document; the text's own undo works while it has the focus.
        Item {
            id: _synopsisEditorItem

            function assumeFocus(): void {
                _synopsisArea.forceActiveFocus()
                _synopsisArea.cursorPosition = _synopsisArea.length
            }

            objectName: "synopsisEditor"

            Flickable {
                id: _synopsisFlick

                readonly property bool scrollBarVisible: _synopsisFlick.contentHeight > _synopsisFlick.height

                width: parent.width
                height: parent.height - 5
                clip: true
                contentWidth: _synopsisArea.width
                contentHeight: _synopsisArea.height
                flickableDirection: Flickable.VerticalFlick
                interactive: _synopsisArea.activeFocus && _synopsisFlick.scrollBarVisible
                FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                ScrollBar.vertical: QelScrollBar {
                    flickable: _synopsisFlick
                }

                TextArea {
                    id: _synopsisArea

                    objectName: "synopsisArea"
                    width: _synopsisFlick.width - (_synopsisFlick.scrollBarVisible ? 20 : 0)
                    height: Math.max(250, _synopsisArea.contentHeight + 100)
                    background: Item { }
                    padding: 4
                    verticalAlignment: Text.AlignTop
                    wrapMode: TextArea.WrapAtWordBoundaryOrAnywhere
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    color: _private.textColor
                    selectByMouse: true
                    selectByKeyboard: true
                    text: _private.scene ? _private.scene.synopsis : ""
                    readOnly: Quelda.document.readOnly
                    persistentSelection: _synopsisEditing.menuShown
                    cursorDelegate: TextEditCursorDelegate {
                        textEdit: _synopsisArea
                    }

                    SyntaxHighlighter.textDocument: _synopsisArea.textDocument
                    SyntaxHighlighter.textDocumentUndoRedoEnabled: _synopsisArea.activeFocus
                    SyntaxHighlighter.delegates: [_editorLanguageFont, _editorSpelling]

                    LanguageTransliterator.popup: LanguageTransliteratorPopup {
                        editorFont: _synopsisArea.font
                    }
                    LanguageTransliterator.option: Runtime.language.activeTransliterationOption
                    LanguageTransliterator.enabled: !_synopsisArea.readOnly

                    ContextMenuEvent.onPopup: (mouse) => _synopsisEditing.showMenu(mouse)

                    // Trimming changes the document: not on a read-only one, which is never saved.
                    onActiveFocusChanged: {
                        if (_synopsisArea.activeFocus)
                            root.select()
                        else if (_private.scene && !Quelda.document.readOnly)
                            _private.scene.trimSynopsis()
                    }
                    onCursorRectangleChanged: {
                        const top = _synopsisArea.cursorRectangle.y
                        const bottom = top + _synopsisArea.cursorRectangle.height
                        if (top < _synopsisFlick.contentY)
                            _synopsisFlick.contentY = Math.max(top - 10, 0)
                        else if (bottom > _synopsisFlick.contentY + _synopsisFlick.height)
                            _synopsisFlick.contentY = bottom + 10 - _synopsisFlick.height
                    }

                    LanguageFontSyntaxHighlighterDelegate {
                        id: _editorLanguageFont

                        enabled: Runtime.screenplayEditorSettings.useLanguageFonts
                        defaultFont: _synopsisArea.font
                    }

                    SpellCheckSyntaxHighlighterDelegate {
                        id: _editorSpelling

                        enabled: Runtime.screenplayEditorSettings.enableSpellCheck
                        cursorPosition: _synopsisArea.cursorPosition
                    }

                    TextAreaEditingSupport {
                        id: _synopsisEditing

                        textArea: _synopsisArea
                        spellChecker: _editorSpelling
                        undoRedoEnabled: true
                        onTextEdited: {
                            if (_private.scene && !Quelda.document.readOnly)
                                _private.scene.setSynopsisDirectly(_synopsisArea.text)
                        }
                    }
                }
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: _synopsisArea.hovered || _synopsisArea.activeFocus ? 2 : 1
                color: Runtime.colors.primary.c500.background
            }
        }
    }

    Component {
        id: _photoViewer

        Image {
            id: _photo

            readonly property Attachments attachments: _private.scene ? _private.scene.attachments : null
            readonly property Attachment featured: _photo.attachments ? _photo.attachments.featuredAttachment : null
            readonly property Attachment featuredPhoto: _photo.featured && _photo.featured.type === Attachment.Photo
                                                        ? _photo.featured : null

            objectName: "photoViewer"
            source: _photo.featuredPhoto ? _photo.featuredPhoto.fileSource : ""
            fillMode: _photo.featuredPhoto && _photo.featuredPhoto.userData["indexCardFillMode"] === "fit" // qmllint disable type
                      ? Image.PreserveAspectFit : Image.PreserveAspectCrop
            mipmap: !root.canvasScrollMoving && !root.canvasScrollFlicking
            asynchronous: true

            AttachmentsDropArea {
                id: _photoDropArea

                objectName: "photoDropArea"
                anchors.fill: parent
                visible: _photo.featured === null
                target: _photo.featured === null ? _photo.attachments : null
                allowedType: Attachments.PhotosOnly
                attachmentNoticeSuffix: "Drop this photo to tag it as featured image for this scene."
                onDropped: {
                    if (_photoDropArea.attachment)
                        _photoDropArea.attachment.featured = true
                    _photoDropArea.allowDrop()
                }

                QelLabel {
                    anchors.centerIn: parent
                    width: parent.width - 20
                    text: "Drag & Drop a Photo"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    color: _private.textColor
                    visible: !_photoDropArea.active
                }
            }
        }
    }

    Component {
        id: _photoEditor

        SceneFeaturedImage {
            objectName: "photoEditor"
            scene: _private.scene
            fillModeAttrib: "indexCardFillMode"
            defaultFillMode: Image.PreserveAspectCrop
            mipmap: !root.canvasScrollMoving && !root.canvasScrollFlicking
        }
    }
    // qmllint enable unqualified
}
