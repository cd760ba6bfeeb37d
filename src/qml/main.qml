import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

ApplicationWindow {
    id: root

    width: AppWindow.minimumWindowWidth
    height: AppWindow.minimumWindowHeight
    visible: true
    color: Runtime.colors.primary.windowColor

    Material.theme: Runtime.colors.theme
    Material.primary: Runtime.colors.primary.key
    Material.accent: Runtime.colors.accent.key

    AppWindow.onInitialize: Runtime.init(root.contentItem)
}
