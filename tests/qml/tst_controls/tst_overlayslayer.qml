import QtQuick
import QtQuick.Window
import QtTest
import Quelda.App

// The overlays layer before and after it is made.
TestCase {
    id: testCase

    name: "OverlaysLayer"
    when: windowShown
    visible: true

    function test_layer() {
        // Before the layer exists nothing can be flashed.
        compare(OverlaysLayer.valid, false)
        compare(OverlaysLayer.item, null)
        ignoreWarning("Overlays layer not initialized. Cannot create AnimatedTextOverlay for 'Scene Copied'")
        compare(AnimatedTextOverlay.show("Scene Copied"), null)

        // A parent that is no item gives way to the window's content.
        OverlaysLayer.init(testCase.notAnItem)
        verify(OverlaysLayer.valid)
        compare(OverlaysLayer.item.parent, mainWindow.contentItem)
        compare(OverlaysLayer.item.width, mainWindow.contentItem.width)
        compare(OverlaysLayer.item.height, mainWindow.contentItem.height)
        verify(AnimatedTextOverlay.show("Scene Copied") !== null)
    }

    readonly property QtObject notAnItem: QtObject { }

    // The program's main window.
    Window {
        id: mainWindow

        width: 640
        height: 480
        visible: true

        AppWindow.closeButtonVisible: true
    }
}
