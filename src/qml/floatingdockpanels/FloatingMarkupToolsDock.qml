pragma Singleton

import QtQuick
import Quelda.App

// The markup tools of the focused scene editor as a floating tool bar. The dock refers to
// no editor: its buttons are the hub's markup actions, which follow the focused binder.
FloatingDock {
    id: root

    function init(): void {
    }

    title: "Markup Tools"
    x: root.adjustedX(Runtime.markupToolsSettings.contentX)
    y: root.adjustedY(Runtime.markupToolsSettings.contentY)
    width: _private.toolbuttonSize.width * ActionHub.markupTools.count
    height: _private.toolbuttonSize.height + root.titleBarHeight
    visible: _private.dockVisibility

    content: ActionManagerToolBar {
        actionManager: ActionHub.markupTools
        enabled: !Quelda.document.readOnly
    }

    onCloseRequest: Runtime.screenplayEditorSettings.markupToolsDockVisible = false
    onXChanged: _private.saveCoordinatesLater()
    onYChanged: _private.saveCoordinatesLater()

    Component.onCompleted: {
        _private.toolbuttonSize = Runtime.estimateTypeSize("ToolButton { icon.source: \"qrc:/icons/content/blank.png\"; display: ToolButton.IconOnly }")
        Qt.callLater(() => _private.enableSaveCoordinates = true) // qmllint disable
    }

    QtObject {
        id: _private

        // Measured once, by making one hidden tool button.
        property size toolbuttonSize: Qt.size(0, 0)
        property bool enableSaveCoordinates: false
        readonly property bool dockVisibility: Runtime.screenplayEditorSettings.markupToolsDockVisible && Runtime.screenplayEditor !== null

        onDockVisibilityChanged: {
            if (_private.dockVisibility)
                root.open()
            else
                root.close()
        }

        function saveCoordinatesLater(): void {
            Qt.callLater(_private.saveCoordinates) // qmllint disable
        }

        function saveCoordinates(): void {
            if (!_private.enableSaveCoordinates)
                return
            Runtime.markupToolsSettings.contentX = Math.round(root.x)
            Runtime.markupToolsSettings.contentY = Math.round(root.y)
            // A drag assigns x and y; bind them to the stored position again, so the dock
            // comes back inside the window and onto whole pixels.
            root.x = Qt.binding(() => root.adjustedX(Runtime.markupToolsSettings.contentX))
            root.y = Qt.binding(() => root.adjustedY(Runtime.markupToolsSettings.contentY))
        }
    }
}
