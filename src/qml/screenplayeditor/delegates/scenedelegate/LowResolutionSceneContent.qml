import QtQuick
import Quelda.App

// The light stand-in of a scene row while the list scrolls: the scene's number and heading
// over a blurred page, already as tall as the full content will be. The height comes from the
// element's height hint when one is known; only without one is the scene laid out, and then
// without drawing a preview.
Rectangle {
    id: root

    required property bool showSceneComments
    required property AbstractScreenplayElementSceneDelegate sceneDelegate

    readonly property ScreenplayElement element: root.sceneDelegate.screenplayElement
    readonly property Scene scene: root.sceneDelegate.scene
    readonly property real lineSpacing: root.sceneDelegate.fontMetrics.lineSpacing
    readonly property bool isBreak: root.element !== null && root.element.elementType === ScreenplayElement.BreakElementType
    // The heading's colour as the full row draws it, and a muted one for what the full row
    // shows as a hint (an automatic scene number, a break's title).
    readonly property color headingColor: Runtime.colors.tx("black")
    readonly property color mutedColor: Color.translucent(root.headingColor, 0.6)

    height: root.implicitHeight
    implicitHeight: {
        const hint = root.element ? root.element.heightHint : 0
        const contentHeight = hint === 0 ? _header.height + _sizeHint.height + _bottomSpacer.height
                                         : hint * root.sceneDelegate.zoomLevel
        // The side panel that the full content shows beside the scene is this tall, open; a
        // collapsed one adds nothing to the row's height.
        const panelHeight = root.showSceneComments && Runtime.screenplayEditorSettings.sceneSidePanelOpen
                            && root.sceneDelegate.spaceAvailableForScenePanel >= Runtime.minSceneSidePanelWidth ? 300 : 0
        return Math.max(contentHeight, panelHeight)
    }
    color: root.scene ? Runtime.colors.tintTx(root.scene.color, Runtime.colors.sceneHeadingTint)
                      : Runtime.colors.primary.c300.background

    Column {
        id: _header

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right

        Item {
            width: _header.width
            height: root.element && root.element.pageBreakBefore ? 0.7 * root.lineSpacing : 1
        }

        Row {
            width: _header.width

            QelLabel {
                objectName: "placeholderSceneNumber"
                width: root.sceneDelegate.pageLeftMargin
                topPadding: 0.5 * root.lineSpacing
                bottomPadding: 0.5 * root.lineSpacing
                rightPadding: 20
                horizontalAlignment: Text.AlignRight
                font: root.sceneDelegate.font
                color: root.element && root.element.hasUserSceneNumber ? root.headingColor : root.mutedColor
                text: root.element ? root.element.resolvedSceneNumber : ""
            }

            QelLabel {
                objectName: "placeholderSceneHeading"
                width: _header.width - root.sceneDelegate.pageLeftMargin - root.sceneDelegate.pageRightMargin
                topPadding: 0.5 * root.lineSpacing
                bottomPadding: 0.5 * root.lineSpacing
                elide: Text.ElideMiddle
                font: root.sceneDelegate.font
                color: root.isBreak ? root.mutedColor : root.headingColor
                text: {
                    if (root.isBreak)
                        return root.element.breakTitle
                    if (root.element && root.element.omitted)
                        return "[OMITTED]"
                    if (root.scene && root.scene.heading.enabled)
                        return root.scene.heading.text
                    return "NO SCENE HEADING"
                }
            }
        }
    }

    Item {
        anchors.top: _header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: _bottomSpacer.top
        clip: true

        Image {
            objectName: "placeholderPage"
            anchors.fill: parent
            source: "qrc:/images/sample_scene.png"
            fillMode: Image.TileVertically
            opacity: Runtime.colors.scheme === ColorScheme.Dark ? 0.25 : 0.5
        }

        SceneSizeHintItem {
            id: _sizeHint

            objectName: "placeholderSizeHint"
            visible: false
            asynchronous: false
            active: root.element !== null && root.element.heightHint === 0
            scene: root.scene
            format: Quelda.document.printFormat
            width: _sizeHint.contentWidth * root.sceneDelegate.zoomLevel
            height: _sizeHint.contentHeight * root.sceneDelegate.zoomLevel
        }
    }

    Item {
        id: _bottomSpacer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.element && root.element.pageBreakAfter ? 0.7 * root.lineSpacing : 1
    }
}
