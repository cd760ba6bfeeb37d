import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// The one application window. Its content stays unloaded until the start-up sequence has
// brought the runtime and the action hub up.
ApplicationWindow {
    id: root

    // Dialogs that must not be left by closing the window set this false while shown.
    property bool closeButtonVisible: true

    width: AppWindow.minimumWindowWidth
    height: AppWindow.minimumWindowHeight
    visible: true
    visibility: Window.Maximized
    color: Runtime.colors.primary.windowColor

    Material.theme: Runtime.colors.theme
    Material.primary: Runtime.colors.primary.key
    Material.accent: Runtime.colors.accent.key

    palette.window: Runtime.colors.palette.window
    palette.windowText: Runtime.colors.palette.windowText
    palette.base: Runtime.colors.palette.base
    palette.text: Runtime.colors.palette.text
    palette.button: Runtime.colors.palette.button
    palette.buttonText: Runtime.colors.palette.buttonText
    palette.highlight: Runtime.colors.palette.highlight
    palette.highlightedText: Runtime.colors.palette.highlightedText
    palette.light: Runtime.colors.palette.light
    palette.midlight: Runtime.colors.palette.midlight
    palette.mid: Runtime.colors.palette.mid
    palette.dark: Runtime.colors.palette.dark
    palette.shadow: Runtime.colors.palette.shadow
    palette.alternateBase: Runtime.colors.palette.alternateBase
    palette.toolTipBase: Runtime.colors.palette.toolTipBase
    palette.toolTipText: Runtime.colors.palette.toolTipText
    palette.placeholderText: Runtime.colors.palette.placeholderText
    palette.brightText: Runtime.colors.palette.brightText
    palette.link: Runtime.colors.palette.link
    palette.linkVisited: Runtime.colors.palette.linkVisited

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
