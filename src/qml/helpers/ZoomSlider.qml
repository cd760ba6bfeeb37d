import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Zoom out, the level as a percentage and zoom in; the percentage opens a slider. With a
// step of 0 the buttons only ask the owner to zoom and the owner feeds the level back.
Item {
    id: root

    property alias from: slider.from
    property alias to: slider.to
    property alias value: slider.value
    property alias stepSize: slider.stepSize
    property alias zoomLevel: slider.zoomLevel
    readonly property alias pressed: slider.pressed
    property string zoomInTooltip: "Zoom In"
    property string zoomOutTooltip: "Zoom Out"

    signal sliderMoved()
    signal zoomInRequest()
    signal zoomOutRequest()

    function zoomIn(): void {
        if (slider.stepSize > 0)
            slider.value = slider.value + slider.stepSize
        else
            root.zoomInRequest()
    }

    function zoomOut(): void {
        if (slider.stepSize > 0)
            slider.value = slider.value - slider.stepSize
        else
            root.zoomOutRequest()
    }

    implicitWidth: row.implicitWidth
    implicitHeight: Runtime.idealFontMetrics.height + 8

    RowLayout {
        id: row

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        ZoomIconButton {
            objectName: "zoomOutButton"
            source: Runtime.themedIcon("qrc:/icons/navigation/zoom_out.png")
            tooltipText: root.zoomOutTooltip
            enabled: slider.value > slider.from
            onClicked: root.zoomOut()
        }

        QelLabel {
            id: percentage

            objectName: "percentage"
            text: Math.round(slider.zoomLevel * 100) + "%"
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
            horizontalAlignment: Text.AlignRight
            leftPadding: 5
            rightPadding: 5
            Layout.preferredWidth: Runtime.minimumFontMetrics.advanceWidth("999%") + 10

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: sliderMenu.popup(percentage, 0, 0)
            }

            QelMenu {
                id: sliderMenu

                QelMenuItem {
                    id: sliderItem

                    implicitHeight: 40
                    background: Item { }
                    contentItem: sliderItem._contentArea

                    // Held outside the deferred contentItem: it names children that are referred to.
                    readonly property Slider _contentArea: Slider {
                        id: slider

                        property real zoomLevel: slider.value

                        from: 0.4
                        to: 2
                        value: 1
                        stepSize: 0.1
                        padding: 0
                        orientation: Qt.Horizontal
                        snapMode: Slider.SnapAlways
                        onMoved: root.sliderMoved()
                    }
                }
            }
        }

        ZoomIconButton {
            objectName: "zoomInButton"
            source: Runtime.themedIcon("qrc:/icons/navigation/zoom_in.png")
            tooltipText: root.zoomInTooltip
            enabled: slider.value < slider.to
            Layout.rightMargin: 10
            onClicked: root.zoomIn()
        }
    }

    component ZoomIconButton: Image {
        id: button

        property string tooltipText

        signal clicked()

        Layout.preferredWidth: Runtime.idealFontMetrics.height
        Layout.preferredHeight: Runtime.idealFontMetrics.height
        mipmap: true
        scale: buttonArea.containsMouse && !buttonArea.pressed ? 1.5 : 1

        Behavior on scale {
            NumberAnimation {
                duration: Runtime.stdAnimationDuration
            }
        }

        MouseArea {
            id: buttonArea

            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()

            ToolTipPopup {
                container: buttonArea
                text: button.tooltipText
                visible: button.tooltipText !== "" && buttonArea.containsMouse
            }
        }
    }
}
