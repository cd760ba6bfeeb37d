import QtQuick
import QtQuick.Controls
import Quelda.App

// The one application window. Its content stays unloaded until the start-up sequence has
// brought the runtime and the action hub up.
ApplicationWindow {
    id: root

    // Dialogs that must not be left by closing the window set this false while shown.
    property bool closeButtonVisible: true

    // The scheme's colours, palette and Material theme, as every window of the program wears.
    readonly property WindowTheme theme: WindowTheme {
        window: root
    }

    width: AppWindow.minimumWindowWidth
    height: AppWindow.minimumWindowHeight
    visible: true
    visibility: Window.Maximized
    AppWindow.closeButtonVisible: root.closeButtonVisible
    AppWindow.titleHeld: Runtime.coverMainUiContent
    AppWindow.onInitialize: stateMachine.start()

    // Named by address, not by type: the content's types load when it is first made, after
    // the window has shown, rather than with this file.
    Loader {
        id: contentLoader

        anchors.fill: parent
        active: false
        source: "mainwindow/QueldaMainWindowContent.qml"
    }

    Binding {
        target: contentLoader.item
        property: "enabled"
        value: !NotificationsView.visible
        when: contentLoader.item !== null
    }

    AppInitStateMachine {
        id: stateMachine

        objectName: "appInitStateMachine"

        contentLoader: contentLoader
    }

    Component.onCompleted: {
        if (Platform.isMacOSDesktop)
            Qt.createQmlObject("import \"./qml/native\"; NativeMenuBar { }", root)
    }
}
