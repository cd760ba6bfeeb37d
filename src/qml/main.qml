import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root

    width: 1366
    height: 768
    visible: true
    title: "Quelda"
}
