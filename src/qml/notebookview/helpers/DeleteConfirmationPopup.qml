import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// Asks before something of the notebook is deleted. It closes only through its buttons: "Yes"
// emits deletionConfirmed and closes, "No" just closes. Centre it on its parent item.
Popup {
    id: root

    property string message: "Are you sure you want to delete this?"

    signal deletionConfirmed()

    width: root.parent ? Math.min(root.parent.width * 0.75, 400) : 400
    height: _content.implicitHeight + 22
    padding: 0
    modal: true
    closePolicy: Popup.NoAutoClose
    Material.elevation: 6
    Material.theme: Runtime.colors.theme

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    // Square; the style's elevated background is drawn by a shader, which the software
    // renderer leaves out, so the shadow is drawn as an image.
    background: Item {
        BoxShadow {
            anchors.fill: parent
        }

        Rectangle {
            anchors.fill: parent
            color: root.Material.dialogColor
        }
    }

    Column {
        id: _content

        anchors.centerIn: parent
        width: parent.width - 22
        spacing: 20

        QelLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.bold: true
            text: root.message
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20

            QelButton {
                objectName: "yesButton"
                text: "Yes"
                focusPolicy: Qt.NoFocus
                onClicked: {
                    root.deletionConfirmed()
                    root.close()
                }
            }

            QelButton {
                objectName: "noButton"
                text: "No"
                focusPolicy: Qt.NoFocus
                onClicked: root.close()
            }
        }
    }
}
