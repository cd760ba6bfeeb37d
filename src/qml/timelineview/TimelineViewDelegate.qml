import QtQuick
import Quelda.App

// One block of the timeline: a screenplay element as wide as its scene is long. It turns
// clicks into selection and current-element changes, is dragged by its handle and takes drops
// that land before it.
Item {
    id: root

    required property real zoomLevel
    required property ListView screenplayElementList
    required property int index
    required property string sceneID
    required property ScreenplayElement screenplayElement
    required property int screenplayElementType
    required property int breakType
    required property Scene scene
    property bool showCursor: Runtime.timelineViewSettings.showCursor
    // The timeline list's own members, read untyped: the list's type names this delegate.
    readonly property var list: root.screenplayElementList

    readonly property bool isBreakElement: root.screenplayElementType === ScreenplayElement.BreakElementType
    readonly property bool isEpisodeBreak: root.isBreakElement && root.breakType === Screenplay.Episode
    readonly property bool omitted: root.screenplayElement ? root.screenplayElement.omitted : false
    readonly property bool selected: root.screenplayElement ? root.screenplayElement.selected : false
    readonly property int sceneLength: root.list.sceneLengthFor(root.scene !== null, _watcher.hasValidRecord, _watcher.pageLength,
                                                                root.scene ? root.scene.elementCount : 0)
    readonly property bool active: {
        const screenplay = Quelda.document.screenplay
        if (root.scene)
            return screenplay.activeScene === root.scene
        return root.selected || screenplay.currentElementIndex === root.index
    }
    readonly property string sceneTitle: {
        if (root.scene) {
            const heading = root.scene.heading
            let title = heading.enabled ? "[" + root.screenplayElement.resolvedSceneNumber + "]. " : ""
            if (Runtime.timelineViewSettings.textMode === "HeadingOrTitle") {
                const card = root.scene.structureElement
                const cardTitle = card ? card.nativeTitle : ""
                if (cardTitle !== "")
                    title += cardTitle
                else
                    title += heading.enabled ? heading.text : "-"
            } else {
                title += root.scene.synopsis
            }
            return title
        }
        if (!root.screenplayElement)
            return ""
        if (root.isEpisodeBreak)
            return "EP " + (root.screenplayElement.episodeIndex + 1)
        return root.screenplayElement.breakTitle
    }
    readonly property color delegateColor: {
        if (root.scene)
            return root.scene.color
        return root.breakType === Screenplay.Episode ? Runtime.colors.accent.c800.background
                                                     : Runtime.colors.accent.c500.background
    }
    // A break that is not current takes a paler shade of its accent, never white.
    readonly property color fillColor: {
        if (root.isBreakElement) {
            if (root.active)
                return root.delegateColor
            return root.breakType === Screenplay.Episode ? Runtime.colors.accent.c600.background
                                                         : Runtime.colors.accent.c300.background
        }
        return Runtime.colors.band(root.delegateColor, root.active ? Runtime.colors.selectedSceneHeadingTint
                                                                   : Runtime.colors.sceneHeadingTint)
    }
    readonly property color textColor: Runtime.colors.textOn(root.fillColor)
    readonly property bool lightFill: Qt.colorEqual(root.textColor, "black")
    readonly property bool longScene: root.scene !== null && Runtime.screenplayEditorSettings.longSceneWarningEnabled
                                      && root.scene.wordCount > Runtime.screenplayEditorSettings.longSceneWordTreshold
    readonly property bool showNotesMarker: root.list.showNotesIcon && root.scene !== null
                                            && root.scene.notes.noteCount >= 1
    readonly property bool showsText: root.isBreakElement
                                      || _boxArea.width > root.list.minimumDelegateWidthForTextVisibility
    readonly property bool showHandle: !Quelda.document.readOnly && root.list.dragDropEnabled
    readonly property real normalizedRelativeCursorPosition: root.list.normalizedCursorPosition(
                                                                 _watcher.hasCursor, _watcher.relativeCursorPixel, _watcher.pixelLength)
    readonly property alias cursorVisible: _cursor.visible
    readonly property alias cursorX: _cursor.x

    signal editorRequest()
    signal dropSceneAtRequest(QtObject source, int index)

    function evalToolTipText(): string {
        const element = root.screenplayElement
        if (!element)
            return ""
        if (root.isBreakElement && root.breakType === Screenplay.Interval)
            return "Interval Break"

        let fields = []
        const recordFields = () => {
            if (!_watcher.hasValidRecord)
                return
            fields.push("<b>Starts</b> " + TMath.timeLengthString(_watcher.timeOffset) + " on Pg. "
                        + (1 + Math.floor(_watcher.pageOffset)))
            fields.push("<b>Duration</b> " + TMath.timeLengthString(_watcher.timeLength) + ", "
                        + _watcher.pageLength.toFixed(2) + " or " + _watcher.pageLength1_8 + " pages")
        }

        if (root.isBreakElement) {
            const rows = Quelda.document.screenplay.sceneElementsInBreak(element)
            if (rows.length === 0)
                return "No Scenes"
            fields.push(rows.length === 1 ? "Has 1 scene" : "Has " + rows.length + " scenes")
            recordFields()
        } else if (root.omitted) {
            return "Omitted Scene"
        } else {
            recordFields()
        }

        let title = root.sceneTitle
        if (title.length > 140)
            title = title.substring(0, 130) + "..."
        let text = title === "" ? "" : "<p>" + title + "</p>"
        text += SMath.formatAsBulletPoints(fields)
        return text === "" ? "" : "&nbsp;" + text
    }

    // The icon drawn dark on a light fill and light on a dark one, whatever the scheme.
    function darkOrLightIcon(source: string): string {
        return Gui.themedIcon(source, root.lightFill ? ColorScheme.Light : ColorScheme.Dark)
    }

    function followDraggedElement(): void {
        if (!root.isBreakElement)
            Quelda.document.screenplay.currentElementIndex = root.index
    }

    width: {
        const list = root.list
        if (root.isBreakElement)
            return list.breakDelegateWidth
        if (root.omitted)
            return list.omittedDelegateWidth
        return list.sceneBlockWidth(root.sceneLength, root.zoomLevel, list.minimumDelegateWidth)
    }
    height: root.screenplayElementList.height

    ScreenplayPaginatorWatcher {
        id: _watcher

        paginator: Runtime.paginator
        element: root.screenplayElement
    }

    Item {
        id: _boxArea

        readonly property real margin: root.selected ? 5 : 0

        anchors.fill: parent
        anchors.leftMargin: _boxArea.margin
        anchors.rightMargin: _boxArea.margin
        anchors.topMargin: _boxArea.margin
        anchors.bottomMargin: _boxArea.margin + (root.list.scrollBarRequired
                                                 ? root.list.scrollBarHeight : 0)
        enabled: !_dropArea.containsDrag

        Rectangle {
            anchors.fill: parent
            anchors.margins: -5
            visible: root.selected
            color: Runtime.colors.accent.a700.background
        }

        // Drawn by the GPU renderers; the software renderer draws the same pixels through
        // the SegmentedRectangle below, in pieces it fills faster.
        Rectangle {
            id: _box

            objectName: "box"
            anchors.fill: parent
            visible: !root.list.softwareRendering
            color: root.fillColor
            border.color: root.lightFill ? Qt.rgba(0, 0, 0, 0.25) : Qt.rgba(1, 1, 1, 0.25)
            border.width: root.active ? 2 : 1

            Behavior on border.width {
                enabled: Runtime.applicationSettings.enableAnimations

                NumberAnimation { duration: 400 }
            }
        }

        SegmentedRectangle {
            anchors.fill: parent
            visible: root.list.softwareRendering
            color: _box.color
            borderColor: _box.border.color
            borderWidth: _box.border.width
        }

        // The marks read the block by its id; the 6.4 linter follows no ids into components.
        // qmllint disable unqualified
        Loader {
            anchors.top: parent.top
            anchors.topMargin: 10
            anchors.horizontalCenter: parent.horizontalCenter
            active: root.isBreakElement

            sourceComponent: Image {
                width: 24
                height: 24
                source: root.darkOrLightIcon(root.isEpisodeBreak ? "qrc:/icons/content/episode.png"
                                                                 : "qrc:/icons/content/act.png")
            }
        }

        Loader {
            objectName: "titleLoader"
            anchors.fill: parent
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            anchors.topMargin: root.isBreakElement ? 0 : (root.showNotesMarker ? 30 : 5)
            anchors.bottomMargin: root.isBreakElement ? 0 : 29
            active: root.showsText

            sourceComponent: QelLabel {
                objectName: "title"
                text: root.isBreakElement ? root.sceneTitle.toUpperCase() : root.sceneTitle
                color: root.textColor
                elide: Text.ElideRight
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                lineHeight: 1.25
                maximumLineCount: root.isBreakElement ? 2 : 5
                font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                font.bold: root.isBreakElement || root.active
                horizontalAlignment: root.isBreakElement ? Text.AlignHCenter : Text.AlignLeft
                verticalAlignment: root.isBreakElement ? Text.AlignVCenter : Text.AlignTop
            }
        }

        MouseArea {
            id: _mouseArea

            objectName: "mouseArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton

            onPressed: root.screenplayElementList.forceActiveFocus()
            onClicked: (mouse) => {
                const screenplay = Quelda.document.screenplay
                root.screenplayElementList.forceActiveFocus()
                if (mouse.button === Qt.RightButton) {
                    const menu = root.isBreakElement ? root.list.breakElementContextMenu
                                                     : root.list.sceneElementsContextMenu
                    if (menu) {
                        menu.element = root.screenplayElement
                        menu.popup(root)
                    }
                } else if (mouse.modifiers & Qt.ControlModifier) {
                    root.screenplayElement.toggleSelection()
                } else if (mouse.modifiers & Qt.ShiftModifier) {
                    const from = Math.min(screenplay.currentElementIndex, root.index)
                    const to = Math.max(screenplay.currentElementIndex, root.index)
                    for (let row = from; from !== to && row <= to; ++row) {
                        const element = screenplay.elementAt(row)
                        if (element && element.elementType === ScreenplayElement.SceneElementType)
                            element.selected = true
                    }
                } else {
                    screenplay.clearSelection()
                }
                screenplay.currentElementIndex = root.index
                root.editorRequest()
            }

            // Made on hover only: a tip in every block would slow down scrolling.
            Loader {
                active: _mouseArea.containsMouse

                sourceComponent: ToolTipPopup {
                    id: _blockTip

                    objectName: "toolTip"
                    parent: _mouseArea
                    // Shown once made, so that the tip's hover delay still applies.
                    Component.onCompleted: _blockTip.visible = _blockTip.text !== ""
                    container: _boxArea
                    parseShortcutInText: false
                    y: -height - 15
                    text: root.evalToolTipText()
                }
            }
        }

        Loader {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 5
            active: root.showNotesMarker

            sourceComponent: Image {
                width: 24
                height: 24
                opacity: 0.4
                source: Runtime.themedIcon("qrc:/icons/content/bookmark_outline.png")
            }
        }

        Loader {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 5
            active: root.scene !== null && _boxArea.width > 50
                    && (root.longScene || root.scene.type !== Scene.Standard)

            sourceComponent: Row {
                Loader {
                    objectName: "longSceneWarning"
                    active: root.longScene

                    sourceComponent: Image {
                        width: 24
                        height: 24
                        smooth: true
                        fillMode: Image.PreserveAspectFit
                        source: root.darkOrLightIcon("qrc:/icons/content/warning.png")

                        MouseArea {
                            id: _warningArea

                            anchors.fill: parent
                            hoverEnabled: true
                        }

                        Loader {
                            active: _warningArea.containsMouse

                            sourceComponent: ToolTipPopup {
                                id: _warningTip

                                parent: _warningArea
                                Component.onCompleted: _warningTip.visible = true
                                text: root.scene.wordCount + " words (limit: " + Runtime.screenplayEditorSettings.longSceneWordTreshold
                                      + ").\nRefer Settings > Screenplay > Options tab."
                            }
                        }
                    }
                }

                Loader {
                    active: root.scene.type !== Scene.Standard

                    sourceComponent: SceneTypeImage {
                        width: 24
                        height: 24
                        sceneType: root.scene.type
                        showTooltip: false
                        lightBackground: root.lightFill
                    }
                }
            }
        }

        Loader {
            objectName: "dragHandle"
            width: 24
            height: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            x: _boxArea.width > 34 ? _boxArea.width - width - 5 : (_boxArea.width - width) / 2
            active: root.showHandle

            sourceComponent: Image {
                id: _handle

                source: Runtime.themedIcon("qrc:/icons/action/view_array.png")
                opacity: _handleArea.containsMouse ? 1 : 0.1
                scale: _handleArea.containsMouse ? 2 : 1

                Behavior on scale {
                    enabled: Runtime.applicationSettings.enableAnimations

                    NumberAnimation { duration: Runtime.stdAnimationDuration }
                }

                Drag.active: _handleArea.drag.active
                Drag.dragType: Drag.Automatic
                Drag.supportedActions: Qt.MoveAction
                Drag.source: root.screenplayElement
                Drag.hotSpot: Qt.point(_boxArea.width / 2, _boxArea.height / 2)
                Drag.mimeData: {
                    let data = {}
                    data[Runtime.timelineViewSettings.dropAreaKey] = root.sceneID
                    return data
                }
                Drag.onDragStarted: root.followDraggedElement()
                Drag.onDragFinished: root.followDraggedElement()

                MouseArea {
                    id: _handleArea

                    objectName: "handleArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.SizeAllCursor
                    drag.target: _handle

                    onPressed: {
                        if (!root.screenplayElement.selected)
                            Quelda.document.screenplay.clearSelection()
                        root.screenplayElement.selected = true
                        root.screenplayElementList.forceActiveFocus()
                        root.grabToImage(result => _handle.Drag.imageSource = result.url)
                    }
                    // The handle only carries the drag; it stays where it is drawn.
                    onReleased: {
                        _handle.x = 0
                        _handle.y = 0
                    }
                }
            }
        }

        Loader {
            anchors.fill: parent
            anchors.margins: _boxArea.width / 4
            active: root.omitted

            sourceComponent: Image {
                fillMode: Image.PreserveAspectFit
                source: Runtime.themedIcon("qrc:/icons/content/omitted_scene.png")
            }
        }
        // qmllint enable unqualified
    }

    TimelineCursorItem {
        id: _cursor

        y: _boxArea.y
        width: 8
        height: _boxArea.height
        lineWidth: 2
        color: root.textColor
        opacity: 0.5
        visible: root.showCursor && !root.isBreakElement && _watcher.hasCursor
        x: visible ? root.normalizedRelativeCursorPosition * _boxArea.width - 4 + _boxArea.x : 0
    }

    DropArea {
        id: _dropArea

        objectName: "dropArea"
        anchors.fill: parent
        keys: [Runtime.timelineViewSettings.dropAreaKey]
        enabled: root.list.dragDropEnabled && !root.selected

        onEntered: (drag) => {
            root.screenplayElementList.forceActiveFocus()
            drag.acceptProposedAction()
        }
        onDropped: (drop) => {
            root.dropSceneAtRequest(drop.source, root.index)
            drop.acceptProposedAction()
        }
    }

    Rectangle {
        width: 5
        height: parent.height
        color: _dropArea.containsDrag ? root.list.dropAreaHighlightColor : "transparent"
    }
}
