import QtQuick
import QtQuick.Controls
import Quelda.App

ApplicationWindow {
    id: root

    width: AppWindow.minimumWindowWidth
    height: AppWindow.minimumWindowHeight
    visible: true
}
