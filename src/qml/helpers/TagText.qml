import QtQuick
import Quelda.App

// One chip: a short text in a pill-shaped outline, with an optional round close button.
// Reports clicks and close requests; its owner decides what they do.
Item {
    id: root

    property alias topPadding: textItem.topPadding
    property alias leftPadding: textItem.leftPadding
    property alias rightPadding: textItem.rightPadding
    property alias bottomPadding: textItem.bottomPadding
    property alias text: textItem.text
    property alias font: textItem.font
    property alias color: pill.color
    property alias border: pill.border
    property alias closable: closeLoader.active
    property alias textColor: textItem.color
    property alias hoverEnabled: textArea.hoverEnabled
    // A disabled item may still be told about hovering; it must not show it.
    readonly property bool containsMouse: textArea.containsMouse && root.enabled

    signal clicked()
    signal closeRequest()

    implicitWidth: contentRow.width
    implicitHeight: contentRow.height

    Rectangle {
        id: pill

        x: contentRow.x
        y: contentRow.y
        width: contentRow.width
        height: contentRow.height
        radius: pill.height / 2
        color: Runtime.colors.primary.c10.background
        border.width: 1
        border.color: textItem.color
    }

    Row {
        id: contentRow

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter

        Text {
            id: textItem

            anchors.verticalCenter: parent.verticalCenter
            padding: 4
            font.pointSize: Runtime.idealFontMetrics.font.pointSize

            MouseArea {
                id: textArea

                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.clicked()
            }
        }

        Loader {
            id: closeLoader

            objectName: "closeButton"
            anchors.verticalCenter: parent.verticalCenter
            width: active ? textItem.contentHeight * 1.25 : 0
            height: active ? textItem.contentHeight : 0
            active: false
            visible: active

            sourceComponent: Item {
                id: closeFace

                // The loader places the button in the chip's row: loader, row, chip.
                readonly property TagText chip: (closeFace.parent?.parent?.parent ?? null) as TagText

                Rectangle {
                    id: circle

                    width: parent.height
                    height: parent.height
                    radius: circle.height / 2
                    color: closeArea.pressed ? Runtime.colors.accent.c600.background
                                             : Runtime.colors.accent.c100.background

                    Image {
                        anchors.centerIn: parent
                        width: circle.width * 0.8
                        height: width
                        smooth: true
                        source: closeArea.pressed ? "image://icon/dark/qrc:/icons/navigation/close.png"
                                                  : Runtime.themedIcon("qrc:/icons/navigation/close.png")
                    }

                    MouseArea {
                        id: closeArea

                        anchors.fill: parent
                        onClicked: closeFace.chip.closeRequest()
                    }
                }
            }
        }
    }
}
