import QtQuick
import Quelda.App

// A tab view for small panels: overlapping trapezium tabs along the top, an optional corner
// item beside them and one content component below, every colour derived from tabColor.
// The owner picks currentTabContent for currentTabIndex.
Item {
    id: root

    readonly property real tabShapeRadius: 8
    readonly property real tabShapeOffset: 18

    property var tabNames: ["Default"]
    property color tabColor: Runtime.colors.primary.windowColor
    property alias currentTabIndex: tabStrip.currentIndex
    property alias currentTabContent: contentLoader.sourceComponent
    readonly property alias currentTabItem: contentLoader.item
    property alias tabBarVisible: tabStrip.visible
    property alias cornerItem: cornerLoader.sourceComponent
    property real cornerItemSpace: cornerLoader.width
    property alias tabContentBorderVisible: contentBorder.visible

    Row {
        id: tabStrip

        property int currentIndex: 0

        objectName: "tabStrip"
        x: 20
        y: 0
        spacing: -0.4 * tabStrip.height

        Repeater {
            model: tabStrip.visible ? root.tabNames : 0

            delegate: TrapeziumTab {
                id: stripTab

                required property int index
                required property string modelData

                tabIndex: stripTab.index
                currentTabIndex: stripTab.view.currentTabIndex
                text: stripTab.modelData
                tabCount: 2
                tabBorderWidth: 1
                tabBorderColor: Color.isVeryLight(stripTab.view.tabColor) ? Runtime.colors.primary.borderColor : stripTab.view.tabColor
                tabFillColor: stripTab.active ? stripTab.view.tabColor
                                              : Runtime.colors.tintTx(stripTab.view.tabColor, Runtime.colors.sceneControlTint)
                textColor: stripTab.active ? Runtime.colors.textOn(stripTab.view.tabColor) : Runtime.colors.primary.editor.text
                onRequestActivation: stripTab.view.currentTabIndex = stripTab.index
            }
        }
    }

    Loader {
        id: cornerLoader

        anchors.left: tabStrip.right
        anchors.right: parent.right
        anchors.top: parent.top
        height: tabStrip.height
        active: tabStrip.visible
        visible: tabStrip.visible
    }

    Rectangle {
        id: contentArea

        anchors.top: tabStrip.visible ? tabStrip.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: contentBorder.visible ? Qt.rgba(1, 1, 1, 0.25) : "transparent"
        border.width: 0

        Loader {
            id: contentLoader

            anchors.fill: parent
        }

        Rectangle {
            id: contentBorder

            width: contentLoader.width
            height: contentLoader.height
            color: "transparent"
            border.width: 1
            border.color: Color.isVeryLight(root.tabColor) ? Runtime.colors.primary.windowColor : root.tabColor
        }
    }

    component TrapeziumTab: Item {
        id: tab

        property int tabIndex: 0
        property int currentTabIndex: -1
        property int tabCount: 1
        property bool active: tab.currentTabIndex === tab.tabIndex
        property string text
        property color tabFillColor
        property color tabBorderColor
        property real tabBorderWidth: 0
        property color textColor: Runtime.colors.primary.editor.text
        // Tabs live only in this view's strip: the repeater parents them to the strip.
        readonly property TrapeziumTabView view: (tab.parent?.parent ?? null) as TrapeziumTabView
        readonly property real tabTextWidth: label.width
        readonly property real implicitTabSize: tab.tabTextWidth * 1.1 + 2 * tab.view.tabShapeOffset
        readonly property alias painterPath: shapePath

        signal requestActivation()

        width: tab.implicitTabSize
        height: Runtime.idealFontMetrics.font.pointSize + 16
        z: tab.active ? tab.tabCount + 1 : (tab.currentTabIndex < tab.tabIndex ? tab.tabCount - tab.tabIndex - 1 : tab.tabIndex)

        PainterPathItem {
            id: shape

            anchors.fill: parent
            anchors.topMargin: tab.active ? 0 : tab.height * 0.1
            backgroundColor: tab.tabFillColor
            outlineColor: tab.tabBorderColor
            outlineWidth: tab.tabBorderWidth
            renderingMechanism: PainterPathItem.UseAntialiasedQPainter
            painterPath: PainterPath {
                id: shapePath

                readonly property point c1: Qt.point(tab.view.tabShapeOffset, 1)
                // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
                readonly property point c2: Qt.point(shapePath.itemRect.right - 1 - tab.view.tabShapeOffset, 1) // qmllint disable type
                // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
                readonly property point p1: Qt.point(0, shapePath.itemRect.bottom) // qmllint disable type
                readonly property point p2: shapePath.pointInLine(shapePath.c1, shapePath.p1, tab.view.tabShapeRadius, true)
                readonly property point p3: shapePath.pointInLine(shapePath.c1, shapePath.c2, tab.view.tabShapeRadius, true)
                readonly property point p4: shapePath.pointInLine(shapePath.c2, shapePath.c1, tab.view.tabShapeRadius, true)
                readonly property point p5: shapePath.pointInLine(shapePath.c2, shapePath.p6, tab.view.tabShapeRadius, true)
                // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
                readonly property point p6: Qt.point(shapePath.itemRect.right - 1, shapePath.itemRect.bottom) // qmllint disable type

                MoveTo { x: shapePath.p1.x; y: shapePath.p1.y }
                LineTo { x: shapePath.p2.x; y: shapePath.p2.y }
                QuadTo { controlPoint: shapePath.c1; endPoint: shapePath.p3 }
                LineTo { x: shapePath.p4.x; y: shapePath.p4.y }
                QuadTo { controlPoint: shapePath.c2; endPoint: shapePath.p5 }
                LineTo { x: shapePath.p6.x; y: shapePath.p6.y }
                CloseSubpath { }
            }

            Text {
                id: label

                anchors.centerIn: parent
                text: tab.text
                color: tab.textColor
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                font.bold: tab.active

                Behavior on color {
                    enabled: Runtime.applicationSettings.enableAnimations

                    ColorAnimation {
                        duration: 125
                    }
                }
            }

            Rectangle {
                x: 0.15 * tab.view.tabShapeOffset
                y: shape.height - shape.outlineWidth
                width: shape.width - 2 * x
                height: shape.outlineWidth
                color: tab.tabFillColor
                visible: tab.active && shape.outlineWidth > 0
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: false
            onClicked: tab.requestActivation()
        }
    }
}
