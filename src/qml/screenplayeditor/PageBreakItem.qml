import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Quelda.App

// Marks a forced page break before (placement Qt.TopEdge) or after an element: a tinted band
// with a dashed rule, captioned "Page Break" in its full size. The spare height lies on the
// side away from the element. Only draws: its users create it while the break is there.
Rectangle {
    id: root

    property int placement: Qt.TopEdge
    property bool fullSize: true
    property color foreground: root.defaultForeground
    property real textFontSize: Math.max(0.7 * Runtime.sceneEditorFontMetrics.font.pointSize, 6)

    readonly property color defaultForeground: Runtime.colors.primary.c600.background
    readonly property color defaultColor: root.fullSize ? Runtime.colors.primary.c100.background : Runtime.colors.primary.c50.background

    component DashedLine: Shape {
        id: line

        property color foreground

        implicitHeight: 2

        ShapePath {
            strokeColor: line.foreground
            strokeWidth: 1
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 5]
            fillColor: "transparent"
            startX: 0
            startY: line.height / 2

            PathLine {
                x: line.width
                y: line.height / 2
            }
        }
    }

    implicitWidth: 100
    implicitHeight: contentLoader.height * (root.fullSize ? 1.2 : 1.1)
    color: root.defaultColor

    Loader {
        id: contentLoader

        width: root.width
        y: root.placement === Qt.TopEdge ? root.height - contentLoader.height : 0
        sourceComponent: root.fullSize ? fullSizeContent : miniContent
    }

    Component {
        id: fullSizeContent

        RowLayout {
            id: fullRow

            readonly property PageBreakItem host: fullRow.parent?.parent as PageBreakItem

            spacing: 0

            DashedLine {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                foreground: fullRow.host?.foreground ?? "black"
            }

            QelLabel {
                padding: 5
                text: "Page Break"
                color: fullRow.host?.foreground ?? "black"
                font.pointSize: fullRow.host?.textFontSize ?? 6
            }

            DashedLine {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                foreground: fullRow.host?.foreground ?? "black"
            }
        }
    }

    Component {
        id: miniContent

        DashedLine {
            id: miniLine

            height: 8
            foreground: (miniLine.parent?.parent as PageBreakItem)?.foreground ?? "black"
        }
    }
}
