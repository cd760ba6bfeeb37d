import QtQuick
import QtQuick.Controls.Material
import Quelda.App

// The light stand-in of a scene row while the list scrolls: the scene's number and heading
// over a blurred page, already as tall as the full content will be. The height comes from the
// element's height hint when one is known; only without one is the scene measured, term by
// term as the full content stacks it, and then without drawing a preview.
Rectangle {
    id: root

    required property bool showSceneComments
    required property AbstractScreenplayElementSceneDelegate sceneDelegate

    readonly property ScreenplayElement element: root.sceneDelegate.screenplayElement
    readonly property Scene scene: root.sceneDelegate.scene
    readonly property real lineSpacing: root.sceneDelegate.fontMetrics.lineSpacing
    readonly property bool isBreak: root.element !== null && root.element.elementType === ScreenplayElement.BreakElementType
    readonly property bool measuring: root.element !== null && root.element.heightHint === 0
    // The heading area, as tall as the heading field it holds.
    readonly property real headingHeight: _headingMeasure.item ? (_headingMeasure.item as Item).implicitHeight : 0
    // The heading's colour as the full row draws it, and a muted one for what the full row
    // shows as a hint (an automatic scene number, a break's title).
    readonly property color headingColor: Runtime.colors.tx("black")
    readonly property color mutedColor: Color.translucent(root.headingColor, 0.6)

    height: root.implicitHeight
    implicitHeight: {
        // The heading area, the text area's top padding, the paragraphs with the document's
        // bottom margin, and the line under the text, as the full content has them.
        const contentHeight = root.measuring
                ? root.headingHeight + Runtime.sceneEditorFontMetrics.height + _sizeHint.contentHeight + root.lineSpacing
                : root.element ? root.element.heightHint * root.sceneDelegate.zoomLevel : 0
        // The side panel that the full content shows beside the scene is this tall, open; a
        // collapsed one adds nothing to the row's height.
        const panelHeight = root.showSceneComments && Runtime.screenplayEditorSettings.sceneSidePanelOpen
                            && root.sceneDelegate.spaceAvailableForScenePanel >= Runtime.minSceneSidePanelWidth ? 300 : 0
        return Math.max(contentHeight, panelHeight)
    }
    color: root.scene ? Runtime.colors.band(root.scene.color, Runtime.colors.sceneHeadingTint)
                      : Runtime.colors.primary.c300.background

    Column {
        id: _header

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right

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
        anchors.bottom: parent.bottom
        clip: true

        Image {
            objectName: "placeholderPage"
            anchors.fill: parent
            source: "qrc:/images/sample_scene.png"
            fillMode: Image.TileVertically
            opacity: Runtime.colors.scheme === ColorScheme.Dark ? 0.25 : 0.5
        }

        // The scene's paragraphs as its text area lays them out.
        SceneSizeHintItem {
            id: _sizeHint

            objectName: "placeholderSizeHint"
            visible: false
            asynchronous: false
            active: root.measuring
            scene: root.scene
            format: Quelda.document.displayFormat
            textWidth: root.sceneDelegate.pageWidth
            bottomMargin: Runtime.sceneEditorFontMetrics.lineSpacing
            width: _sizeHint.contentWidth
            height: _sizeHint.contentHeight
        }

        // A field like the row's heading field: its height is the heading area's.
        Loader {
            id: _headingMeasure

            active: root.measuring
            visible: false

            // The field is a component; the 6.4 linter follows no ids into it.
            // qmllint disable unqualified
            sourceComponent: TextField {
                id: _headingField

                readonly property SceneElementFormat headingFormat: Quelda.document.displayFormat.elementFormat(SceneElement.Heading)

                width: root.sceneDelegate.pageWidth
                leftPadding: 0
                background: Item { }
                wrapMode: TextInput.WrapAtWordBoundaryOrAnywhere
                text: root.scene && root.scene.heading.enabled ? root.scene.heading.displayText : ""
                placeholderText: root.scene && root.scene.heading.enabled ? "INT. SOMEPLACE - DAY" : "NO SCENE HEADING"
                font.family: _headingField.headingFormat ? _headingField.headingFormat.font2.family : Runtime.idealFontMetrics.font.family
                font.bold: _headingField.headingFormat ? _headingField.headingFormat.font2.bold : false
                font.italic: _headingField.headingFormat ? _headingField.headingFormat.font2.italic : false
                font.underline: _headingField.headingFormat ? _headingField.headingFormat.font2.underline : false
                font.pointSize: _headingField.headingFormat ? _headingField.headingFormat.font2.pointSize : Runtime.idealFontMetrics.font.pointSize
                font.letterSpacing: _headingField.headingFormat ? _headingField.headingFormat.font2.letterSpacing : 0
                font.capitalization: Font.AllUppercase
            }
            // qmllint enable unqualified
        }
    }
}
