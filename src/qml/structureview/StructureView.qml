import QtQuick
import Quelda.App
import Quelda.App as App

// The canvas pane of the Structure tab: the canvas in its scroll area, the thumbnail preview,
// the status bar, the handlers of the canvas commands and a drop target that turns a photo
// into an image annotation. Each new view opens at 100 % on the current card.
Item {
    id: root

    signal editorRequest()
    signal releaseEditorRequest()

    BasicAttachmentsDropArea {
        id: photoDropArea

        anchors.fill: canvasScroll
        z: -10
        allowedType: Attachments.PhotosOnly

        onDropped: {
            const point = canvasScroll.canvas.mapFromItem(photoDropArea, photoDropArea.mouse.x, photoDropArea.mouse.y)
            canvasScroll.canvas.annotationLayer.dropImageAnnotation(point.x, point.y, photoDropArea.attachment.filePath)
        }
    }

    Rectangle {
        anchors.fill: canvasScroll
        color: Runtime.colors.tx(Runtime.structureCanvasSettings.canvasBackgroundColor)
        opacity: Runtime.applicationSettings.colorIntensity
        visible: Runtime.structureCanvasSettings.showGrid
    }

    StructureCanvasScrollArea {
        id: canvasScroll

        objectName: "canvasScroll"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: statusBar.top
        canvasPreviewInteracting: canvasPreview.interacting
        canvasPreviewUpdatingThumbnail: canvasPreview.updatingThumbnail
        newSceneColor: actionHandlers.newSceneColor

        onEditorRequest: root.editorRequest()
        onReleaseEditorRequest: root.releaseEditorRequest()
        onSelectionModeOffRequest: actionHandlers.selectionMode = false
        onDenyCanvasPreviewRequest: canvasPreview.allowed = false
        onAllowCanvasPreviewRequest: canvasPreview.allowed = true
    }

    // In front of the canvas: a zoom step, which moves every card in view, repaints the view
    // as one rectangle. A pan repaints only where cards were and are, which costs less in a
    // sparse view.
    RepaintArea {
        anchors.fill: canvasScroll
        watch: canvasScroll.canvasScale
    }

    // While the canvas pans or zooms under a resting pointer, the window would send hover
    // to every card in view at each frame; the cards get it again once the canvas rests.
    HoverShield {
        anchors.fill: canvasScroll
        active: canvasScroll.changing
    }

    // Likewise the window would look for every card under the pointer before each wheel
    // step of a zoom: while the canvas moves the wheel goes straight to the scroll area.
    // A card being edited or a locked canvas takes the wheel as usual.
    WheelShield {
        anchors.fill: canvasScroll
        target: canvasScroll
        active: canvasScroll.changing && canvasScroll.interactive
    }

    StructureCanvasPreview {
        id: canvasPreview

        objectName: "canvasPreview"
        anchors.right: canvasScroll.right
        anchors.bottom: canvasScroll.bottom
        anchors.rightMargin: 30
        anchors.bottomMargin: 30
        canvasScroll: canvasScroll
        // Hidden for 50 ms after the view is made and after each change of colour scheme.
        visible: Runtime.colors.scheme === canvasPreview.DelayedProperty.value && canvasPreview.allowed
                 && Runtime.structureCanvasSettings.showPreview && root.width > 400 && canvasPreview.isContentOverflowing

        DelayedProperty.watch: Runtime.colors.scheme
        DelayedProperty.delay: 50
    }

    StructureViewStatusBar {
        id: statusBar

        objectName: "statusBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        canvasScale: canvasScroll.canvasScale
        canvasPreviewVisible: Runtime.structureCanvasSettings.showPreview
        canvasEpisodeBoxCount: canvasScroll.canvasEpisodeBoxCount
        canvasItemsBoundingBox: canvasScroll.itemsBoundingBox
        canvasScrollInteractive: canvasScroll.interactive
        canvasScrollLockedBy: canvasScroll.lockedBy
        canvasScrollMinimumScale: canvasScroll.minimumScale
        canvasScrollMaximumScale: canvasScroll.maximumScale

        onZoomInRequest: canvasScroll.zoomIn()
        onZoomOutRequest: canvasScroll.zoomOut()
        onZoomToRequest: zoomValue => canvasScroll.zoomTo(zoomValue)
        onZoomFitRequest: canvasScroll.zoomFitItems()
        onZoomOneRequest: {
            if (canvasScroll.currentElementItem)
                canvasScroll.zoomOneToItem(canvasScroll.currentElementItem)
            else
                canvasScroll.zoomOne()
        }
    }

    Rectangle {
        id: dropNotice

        anchors.fill: parent
        color: App.Color.translucent(Runtime.colors.primary.c500.background, 0.5)
        visible: photoDropArea.active

        Rectangle {
            anchors.fill: noticeLabel
            anchors.margins: -30
            radius: 4
            color: Runtime.colors.primary.c700.background
        }

        QelLabel {
            id: noticeLabel

            anchors.centerIn: parent
            width: parent.width / 2
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Runtime.colors.primary.c700.text
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            text: photoDropArea.active ? "<b>" + photoDropArea.attachment.title + "</b><br/><br/>Drop here as an annotation." : ""
        }
    }

    StructureViewActionHandlers {
        id: actionHandlers

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: statusBar.top
        canvasScroll: canvasScroll
        canvasPreview: canvasPreview

        onZoomOneRequest: canvasScroll.zoomOne()
        onNewSceneRequest: canvasScroll.createNewScene(Runtime.workspaceSettings.defaultSceneColor)
        onNewColoredSceneRequest: sceneColor => canvasScroll.createNewScene(sceneColor)
        onNewAnnotationRequest: annotationType => canvasScroll.createNewAnnotation(annotationType)
        onSelectAllRequest: canvasScroll.canvas.selectAllElements()
        onGroupCategoryRequest: groupCategory => Quelda.document.structure.preferredGroupCategory = groupCategory
        onSelectionLayoutRequest: layout => canvasScroll.selection.layout(layout)
        onSelectionModeChanged: canvasScroll.canvas.rubberbandSelectionMode = actionHandlers.selectionMode
        onDeleteSelectionRequest: canvasScroll.selection.confirmDelete()
        onDeleteElementRequest: element => canvasScroll.confirmAndDeleteElement(element)
    }

    // The first position at 100 %, before the scroll area settles it on the current card.
    // Timers rather than an animation: they keep their order with the scroll area's own
    // settling timer however slowly frames come. A canvas still at its small starting size
    // would clamp the position: then it is taken once the canvas has grown, a turn before
    // the scroll area settles its own.
    function takeFirstPosition(): void {
        if (!canvasScroll.canvasSized) {
            _private.firstPositionPending = true
            return
        }
        _private.firstPositionPending = false
        // On a busy machine the scroll area may not have taken over its current card yet:
        // then ask the layer directly.
        const item = canvasScroll.currentElementItem
                     ?? canvasScroll.elementLayer.elementItemAt(Quelda.document.structure.currentElementIndex)
        canvasScroll.contentX = item ? item.x - 50 : 4950
        canvasScroll.contentY = item ? item.y - 100 : 4950
    }

    QtObject {
        id: _private

        property bool firstPositionPending: false
    }

    Connections {
        target: canvasScroll

        function onCanvasSizedChanged(): void {
            if (canvasScroll.canvasSized && _private.firstPositionPending)
                root.takeFirstPosition()
        }
    }

    // The view in sight is the structure view; a hidden one (kept between visits of its tab)
    // holds no grip and no placement, whose keys would still reach it.
    function registerWhileVisible(): void {
        if (root.visible) {
            Runtime.structureView = root
            return
        }
        canvasScroll.annotationLayer.resetGrip()
        canvasScroll.canvas.createItemMode = ""
        if (Runtime.structureView === root)
            Runtime.structureView = null
    }

    onVisibleChanged: root.registerWhileVisible()

    Component.onCompleted: {
        if (root.visible)
            Runtime.structureView = root
        Runtime.execLater(root, 50, () => canvasScroll.zoomOne())
        Runtime.execLater(root, 60, () => root.takeFirstPosition())
    }
    Component.onDestruction: {
        if (Runtime.structureView === root)
            Runtime.structureView = null
    }
}
