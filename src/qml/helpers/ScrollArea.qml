import QtQuick
import QtQuick.Controls
import Quelda.App

// The viewport of a canvas far larger than the window, with a zoom factor of its own. The
// owner scales its canvas by suggestedScale and binds contentWidth/contentHeight to it; the
// area changes zoomScale and the scroll position, and zooms about the pointer.
Flickable {
    id: root

    property real zoomScale: 1
    readonly property alias suggestedScale: root.zoomScale
    property real initialContentWidth: 100
    property real initialContentHeight: 100
    property alias minimumScale: pinchHandler.minimumScale
    property alias maximumScale: pinchHandler.maximumScale
    property bool zoomOnScroll: Platform.isWindowsDesktop || Platform.isLinuxDesktop
    property bool showScrollBars: true
    property bool animatePanAndZoom: true
    readonly property bool animatingPanOrZoom: contentXAnimation.running || contentYAnimation.running
                                               || zoomScaleAnimation.running
    property bool changing: false

    signal zoomScaleChangedInteractively()

    function zoomIn(): void {
        root.zoomTo(root.zoomScale * (1 + Runtime.scrollAreaSettings.zoomFactor))
    }

    function zoomOut(): void {
        root.zoomTo(root.zoomScale * (1 - Runtime.scrollAreaSettings.zoomFactor))
    }

    function zoomOne(): void {
        root.zoomScale = 1
    }

    function zoomTo(val: real): void {
        root.zoomScale = isNaN(val) ? 1 : Runtime.bounded(root.minimumScale, val, root.maximumScale)
    }

    function zoomFit(area: rect): void {
        if (!area || area.width <= 0 || area.height <= 0)
            return
        zoomBehavior.allow = false
        root.zoomTo(Math.min(root.width / area.width, root.height / area.height))
        root.contentWidth = root.initialContentWidth * root.zoomScale
        root.contentHeight = root.initialContentHeight * root.zoomScale
        root.panTo(area.x * root.zoomScale - (root.width - area.width * root.zoomScale) / 2,
                   area.y * root.zoomScale - (root.height - area.height * root.zoomScale) / 2)
        zoomBehavior.allow = true
    }

    function ensureItemVisible(item: Item): void {
        if (!item)
            return
        const s = root.zoomScale
        if (item.width * s + 40 > root.width || item.height * s + 40 > root.height) {
            const fitting = Math.min(root.width / (item.width + 40), root.height / (item.height + 40))
            if (fitting !== s)
                root.zoomTo(Math.max(root.minimumScale, fitting))
        }
        const left = item.x * s
        const top = item.y * s
        const right = left + item.width * s
        const bottom = top + item.height * s
        let cx = root.contentX
        if (left < root.contentX + 20)
            cx = left - 20
        else if (right > root.contentX + root.width - 20)
            cx = right - root.width + 20
        let cy = root.contentY
        if (top < root.contentY + 20)
            cy = top - 20
        else if (bottom > root.contentY + root.height - 20)
            cy = bottom - root.height + 20
        root.panTo(cx, cy)
    }

    function ensureAreaVisible(area: rect, scaling: var, leaveMargin: var): void {
        if (!area || area.width <= 0 || area.height <= 0)
            return
        const s = scaling === undefined || scaling === null ? root.zoomScale : scaling
        const m = leaveMargin === undefined || leaveMargin === null ? 20 : leaveMargin
        const vx = root.contentX / s
        const vy = root.contentY / s
        const vw = root.width / s
        const vh = root.height / s
        if (area.x >= vx + m && area.y >= vy + m && area.x + area.width <= vx + vw - m
                && area.y + area.height <= vy + vh - m)
            return
        root.panTo((area.x + area.width / 2) * s - root.width / 2,
                   (area.y + area.height / 2) * s - root.height / 2)
    }

    // Content narrower than the view sits at 0: the lower bound wins.
    function panTo(x: real, y: real): void {
        root.contentX = Math.max(0, Math.min(x, root.contentWidth - root.width))
        root.contentY = Math.max(0, Math.min(y, root.contentHeight - root.height))
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor

    // In front of anything an owner hangs on the area itself beside the content item.
    ScrollBar.horizontal: QelScrollBar {
        z: 1
        flickable: root
        orientation: Qt.Horizontal
        visible: root.showScrollBars
    }
    ScrollBar.vertical: QelScrollBar {
        z: 1
        flickable: root
        orientation: Qt.Vertical
        visible: root.showScrollBars
    }

    EventFilter.active: root.zoomOnScroll
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        if (event.type !== EventFilter.Wheel)
            return
        if (event.delta < 0)
            root.zoomOut()
        else
            root.zoomIn()
        root.zoomScaleChangedInteractively()
        result.acceptEvent = true
        result.filter = true
    }

    Behavior on contentX {
        enabled: Runtime.applicationSettings.enableAnimations && root.animatePanAndZoom

        NumberAnimation {
            id: contentXAnimation

            duration: Runtime.stdAnimationDuration
        }
    }

    Behavior on contentY {
        enabled: Runtime.applicationSettings.enableAnimations && root.animatePanAndZoom

        NumberAnimation {
            id: contentYAnimation

            duration: Runtime.stdAnimationDuration
        }
    }

    Behavior on zoomScale {
        id: zoomBehavior

        property bool allow: true

        enabled: Runtime.applicationSettings.enableAnimations && root.animatePanAndZoom && zoomBehavior.allow

        NumberAnimation {
            id: zoomScaleAnimation

            duration: Runtime.stdAnimationDuration
        }
    }

    onZoomScaleChanged: {
        if (!zoomBehavior.allow || pinchHandler.active)
            return
        const cursor = MouseCursor.itemPosition(root)
        const inside = cursor.x >= 0 && cursor.x <= root.width && cursor.y >= 0 && cursor.y <= root.height
        const fixed = inside ? root.mapToItem(root.contentItem, cursor.x, cursor.y)
                             : Qt.point(root.contentX + root.width / 2, root.contentY + root.height / 2)
        root.resizeContent(root.initialContentWidth * root.zoomScale,
                           root.initialContentHeight * root.zoomScale, fixed)
        returnToBoundsTimer.restart()
    }

    onContentXChanged: root.markChanging()
    onContentYChanged: root.markChanging()
    onMovingChanged: root.markChanging()
    onFlickingChanged: root.markChanging()

    function markChanging(): void {
        root.changing = true
        changingTimer.restart()
    }

    Timer {
        id: returnToBoundsTimer

        interval: Runtime.stdAnimationDuration
        repeat: false
        onTriggered: root.returnToBounds()
    }

    Timer {
        id: changingTimer

        interval: Runtime.stdAnimationDuration
        repeat: false
        onTriggered: root.changing = false
    }

    PinchHandler {
        id: pinchHandler

        property real pinchStartScale: 1.0

        target: null
        minimumScale: Math.min(0.25, pinchHandler.parent.scale)
        maximumScale: Math.max(4, pinchHandler.parent.scale)
        minimumRotation: 0
        maximumRotation: 0
        minimumPointCount: 2

        onTargetChanged: {
            if (pinchHandler.target !== null)
                pinchHandler.target = null
        }
        onActiveChanged: {
            if (pinchHandler.active)
                pinchHandler.pinchStartScale = root.zoomScale
        }
        onActiveScaleChanged: {
            if (Math.abs(pinchHandler.activeScale - 1) < 0.01)
                return
            zoomBehavior.allow = false
            const newScale = Runtime.bounded(root.minimumScale, pinchHandler.pinchStartScale * pinchHandler.activeScale,
                                             root.maximumScale)
            if (newScale !== root.zoomScale) {
                root.resizeContent(root.initialContentWidth * newScale, root.initialContentHeight * newScale,
                                   pinchHandler.parent.mapToItem(root.contentItem, pinchHandler.centroid.position))
                root.zoomScale = newScale
                root.zoomScaleChangedInteractively()
            }
            zoomBehavior.allow = true
        }
    }
}
