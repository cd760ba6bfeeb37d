import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "StartUp"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Loader {
        id: contentLoader

        anchors.fill: parent
        active: false

        sourceComponent: Item {
            objectName: "content"
        }
    }

    AppInitStateMachine {
        id: stateMachine

        contentLoader: contentLoader
    }

    SignalSpy {
        id: runningSpy

        target: stateMachine
        signalName: "runningChanged"
    }

    SignalSpy {
        id: mainUiSpy

        target: Runtime
        signalName: "loadMainUiContentChanged"
    }

    // With no document named, start-up brings everything up in order and ends on the home
    // screen; the interface's font size is measured and stored once.
    function initTestCase() {
        // Makes the test's window the program's main window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function test_startsIntoTheHomeScreen() {
        // The test program sized the text as the program would; start-up measures it anew.
        Quelda.app.customFontPointSize = 0
        compare(Quelda.app.customFontPointSize, 0)
        stateMachine.start()
        // Started, then stopped in its final state.
        tryCompare(runningSpy, "count", 2, 30000)
        verify(!stateMachine.running)

        compare(Runtime.parent, contentLoader)
        compare(ActionHub.parent, contentLoader)
        verify(contentLoader.active)
        verify(BusyOverlay !== null)
        verify(OverlaysLayer.valid)
        verify(FloatingDockLayer.valid)
        verify(NotificationsLayer.valid)
        // The content comes first and the layers lie over it in the order they were made:
        // docks, overlays, then the notifications topmost.
        const children = contentLoader.children
        const content = contentLoader.item
        verify(content !== null)
        const order = [content, FloatingDockLayer.item, OverlaysLayer.item, NotificationsLayer.item]
                      .map(item => Array.prototype.indexOf.call(children, item))
        for (let i = 0; i < order.length; ++i)
            verify(order[i] >= 0 && (i === 0 || order[i] > order[i - 1]), "order " + order)
        compare(children[children.length - 1], NotificationsLayer.item)

        verify(Quelda.app.customFontPointSize > 0)
        tryVerify(() => TestSupport.settingsValue("Application/customFontPointSize") > 0, 30000)
        // A document named on the command line is opened without the home screen.
        if (Quelda.fileNameToOpen === "")
            tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
        else
            compare(Runtime.dialogs.objectCount, 0)
        // The tabs are held back only while a named file waits to replace the empty document;
        // without one, nothing ever holds them back.
        verify(Runtime.loadMainUiContent)
        if (Quelda.fileNameToOpen === "")
            compare(mainUiSpy.count, 0)
    }
}
