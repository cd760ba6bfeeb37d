import QtQuick
import QtQuick.Controls
import Quelda.App

// A square button that drops down a palette of document colours and reports the choice.
// Its face is whatever the user places in it.
Item {
    id: root

    property color selectedColor: Runtime.colors.transparent
    property alias hoverEnabled: buttonArea.hoverEnabled
    readonly property alias containsMouse: buttonArea.containsMouse
    readonly property bool colorsMenuVisible: popupLoader.active

    signal colorPicked(color newColor)

    implicitWidth: 36
    implicitHeight: 36
    width: implicitWidth
    height: implicitHeight
    opacity: root.enabled ? 1 : 0.5

    MouseArea {
        id: buttonArea

        anchors.fill: parent
        hoverEnabled: false
        onClicked: popupLoader.active = true
    }

    Loader {
        id: popupLoader

        active: false

        sourceComponent: Popup {
            id: popup

            // The popup's parent is the loader, known only once the popup is complete.
            readonly property ColorToolButton host: (popup.parent?.parent ?? null) as ColorToolButton

            objectName: "colorsPopup"
            x: 0
            y: popup.host?.height ?? 0
            width: 280
            height: 200
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            Component.onCompleted: popup.open()
            // The 6.4 linter takes the method Qt.callLater for a property.
            onClosed: Qt.callLater(() => popupLoader.active = false) // qmllint disable type

            contentItem: popup._contentArea

            // Held outside the deferred contentItem: it names children that are referred to.
            readonly property ColorPalette _contentArea: ColorPalette {
                id: availableColorsPalette

                objectName: "AvailableColorsPalette"
                cellSize: Math.floor(availableColorsPalette.width / 7)
                selectedColor: popup.host?.selectedColor ?? "transparent"
                onColorPicked: (newColor) => {
                    popup.host.colorPicked(newColor)
                    popup.close()
                }
            }
        }
    }
}
