import QtQuick
import Quelda.App

// A collapsible panel that opens to the right of its button. Collapsed it is a 25 px strip;
// expanded it takes maxPanelWidth and shows its title and content. The content item exists
// only while the panel is at least partly open.
Item {
    id: root

    property bool expanded: false
    property real buttonY: 0
    property real borderWidth: 1
    property real maxPanelWidth: 450
    property real buttonSize: Math.min(100, root.height)
    property color borderColor: Runtime.colors.primary.borderColor
    property string label: ""
    property alias content: contentLoader.sourceComponent
    property alias buttonColor: button.color
    property alias contentData: contentLoader.contentData
    property alias backgroundColor: background.color
    property alias cornerComponent: cornerLoader.sourceComponent
    readonly property alias cornerInstance: cornerLoader.item
    readonly property alias contentInstance: contentLoader.item
    readonly property real minPanelWidth: 25

    signal expandedEdited()

    width: root.expanded ? root.maxPanelWidth : root.minPanelWidth

    BorderImage {
        anchors.fill: background
        anchors.leftMargin: -11
        anchors.topMargin: -11
        anchors.rightMargin: -10
        anchors.bottomMargin: -10
        source: Runtime.themedIcon("qrc:/icons/content/shadow.png")
        border { left: 21; top: 21; right: 21; bottom: 21 }
        horizontalTileMode: BorderImage.Stretch
        verticalTileMode: BorderImage.Stretch
        opacity: 0.25
        visible: contentLoader.visible
    }

    Rectangle {
        id: background

        anchors.fill: parent
        color: Runtime.colors.primary.c50.background
        border.width: root.borderWidth
        border.color: root.borderColor
        visible: contentLoader.visible
        opacity: contentLoader.opacity
    }

    Item {
        id: contentArea

        anchors.left: button.right
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.topMargin: 4
        anchors.rightMargin: 4
        anchors.bottomMargin: 4
        clip: true

        Rectangle {
            x: title.x
            y: title.y
            width: title.width
            height: title.height
            color: Qt.darker(button.color)
            visible: title.visible
            opacity: title.opacity
        }

        QelText {
            id: title

            objectName: "sidePanelTitle"
            anchors.top: parent.top
            width: parent.width
            text: root.label
            font.bold: true
            font.pixelSize: Math.floor(button.width * 0.45)
            font.capitalization: Font.AllUppercase
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            topPadding: 8
            leftPadding: 5
            rightPadding: 5
            bottomPadding: 8
            color: Color.isLight(Qt.darker(button.color)) ? "black" : "white"
            opacity: contentLoader.opacity
            visible: contentLoader.visible && root.label !== ""
        }

        Loader {
            id: contentLoader

            property var contentData

            anchors.top: title.visible ? title.bottom : parent.top
            anchors.topMargin: title.visible ? 2 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            opacity: root.expanded ? 1 : 0
            active: opacity > 0
            visible: opacity > 0

            Behavior on opacity {
                enabled: Runtime.applicationSettings.enableAnimations

                NumberAnimation {
                    duration: 50
                }
            }
        }
    }

    Rectangle {
        id: button

        objectName: "sidePanelButton"
        x: root.expanded ? 4 : -button.radius
        y: root.expanded ? 4 : root.buttonY
        width: root.minPanelWidth
        height: root.expanded ? root.height - 8 : root.buttonSize
        color: Runtime.colors.primary.button.background
        radius: (1 - contentLoader.opacity) * 6
        border.width: contentLoader.visible ? 0 : 1
        border.color: root.expanded ? Runtime.colors.primary.windowColor : root.borderColor

        Behavior on height {
            enabled: Runtime.applicationSettings.enableAnimations

            NumberAnimation {
                duration: 50
            }
        }

        Item {
            id: innerFrame

            width: button.width
            height: button.height
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: root.expanded ? 0 : button.radius / 2

            Image {
                id: arrow

                width: 25
                height: 25
                anchors.centerIn: parent
                fillMode: Image.PreserveAspectFit
                source: root.expanded ? Runtime.themedIcon("qrc:/icons/navigation/arrow_left.png")
                                      : Runtime.themedIcon("qrc:/icons/navigation/arrow_right.png")
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    root.expanded = !root.expanded
                    root.expandedEdited()
                }
            }

            Loader {
                id: cornerLoader

                x: -2
                y: 0
                width: innerFrame.width + 2
                height: Math.max(0, arrow.y - 2)
            }
        }

        Rectangle {
            objectName: "sidePanelEdgeLine"
            x: Math.abs(button.x)
            width: 1
            height: button.height
            color: root.borderColor
            visible: button.x < 0
        }
    }
}
