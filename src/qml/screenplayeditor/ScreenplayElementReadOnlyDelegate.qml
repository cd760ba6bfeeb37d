import QtQuick
import QtQuick.Controls
import Quelda.App

// A plain row of the screenplay editor's list for one element of any kind: a scene's heading
// and paragraphs set in the display format, or a bar for an omitted scene or a break. The
// text cannot be edited; a click takes the focus, which makes the row current. It offers the
// interface that the list gives and asks of its rows (roles, margins, zoom, focus, the zoom
// hooks and the scene requests), so the list can show, navigate and measure a screenplay.
FocusScope {
    id: root

    required property int index
    required property int screenplayElementType
    required property int breakType
    required property string sceneID
    required property ScreenplayElement screenplayElement
    required property var pageMargins
    required property real zoomLevel
    required property bool isCurrent
    required property ScreenplayAdapter screenplayAdapter

    // The adapter's delegateKind of the row: "scene", "omittedScene" or a break kind.
    property string kind: "scene"
    property bool readOnly: Quelda.document.readOnly
    property bool usePlaceholder: false
    // Given to scene rows only.
    property ListView listView: null
    property bool showSceneComments: false
    property real spaceAvailableForScenePanel: 0
    property Action ensureCursorCenteredAction: null

    readonly property Scene scene: root.screenplayElement ? root.screenplayElement.scene : null
    readonly property bool hasFocus: _private.hasFocus
    readonly property int currentParagraphType: -1
    readonly property real pageLeftMargin: root.pageMargins.left
    readonly property real pageRightMargin: root.pageMargins.right
    readonly property real pageWidth: root.width - root.pageLeftMargin - root.pageRightMargin
    readonly property ScreenplayFormat format: Quelda.document.displayFormat

    signal ensureVisible(Item item, rect area)
    signal ensureCentered(Item item, rect area)
    signal splitSceneRequest(SceneElement paragraph, int cursorPosition)
    signal mergeWithPreviousSceneRequest()

    // An omitted scene is not worked on here, so it takes no focus.
    function focusIn(cursorPosition: var): void {
        if (root.kind !== "omittedScene")
            _content.forceActiveFocus()
    }

    function focusInFromTop(): void {
        root.focusIn(0)
    }

    function focusInFromBottom(): void {
        root.focusIn(-1)
    }

    function focusOut(): void {
        if (root.hasFocus)
            _content.focus = false
    }

    function beforeZoomLevelChange(): void { }

    function afterZoomLevelChange(): void { }

    height: _column.height

    QtObject {
        id: _private

        property bool hasFocus: false
        readonly property real lineSpacing: Runtime.sceneEditorFontMetrics.lineSpacing
        readonly property real spaceAbove: Runtime.screenplayEditorSettings.spaceBetweenScenes * root.zoomLevel
        readonly property color textColor: Runtime.colors.primary.editor.text
        readonly property SceneElementFormat headingFormat: root.format.elementFormat(SceneElement.Heading)
        readonly property bool headingShown: root.scene !== null && root.scene.heading.enabled
    }

    Column {
        id: _column

        width: root.width

        Rectangle {
            width: _column.width
            height: _private.spaceAbove
            visible: height > 0
            color: Runtime.colors.primary.windowColor
        }

        Item {
            id: _content

            objectName: "content"
            width: _column.width
            height: _body.height
            focus: true

            FocusTracker.window: Quelda.window
            FocusTracker.indicator.target: _private
            FocusTracker.indicator.property: "hasFocus"

            Rectangle {
                anchors.fill: parent
                anchors.margins: -1
                color: Qt.rgba(0, 0, 0, 0)
                border.width: 1
                border.color: Runtime.colors.primary.c400.background
                visible: _private.spaceAbove > 0
            }

            Loader {
                id: _body

                width: _content.width
                sourceComponent: root.kind === "scene" ? _sceneBody
                               : (root.kind === "omittedScene" ? _omittedBody : _breakBody)
            }

            Rectangle {
                objectName: "currentBar"
                width: 10 * root.zoomLevel
                height: _content.height
                z: 1
                visible: root.isCurrent
                opacity: root.hasFocus ? 1 : 0.5
                color: root.scene ? root.scene.highlightColor : Runtime.colors.primary.highlight.background
            }

            MouseArea {
                anchors.fill: parent
                enabled: root.kind !== "omittedScene"
                onClicked: _content.forceActiveFocus()
            }
        }
    }

    // The bodies read this item's ids; the 6.4 linter follows no ids into components.
    // qmllint disable unqualified
    Component {
        id: _sceneBody

        Column {
            topPadding: 0.5 * _private.lineSpacing
            bottomPadding: 0.5 * _private.lineSpacing

            Item {
                width: root.width
                height: _heading.height
                visible: _private.headingShown

                QelText {
                    width: root.pageLeftMargin
                    anchors.baseline: _heading.baseline
                    rightPadding: 20
                    horizontalAlignment: Text.AlignRight
                    font: _heading.font
                    color: root.screenplayElement.hasUserSceneNumber ? _private.textColor : Runtime.colors.primary.c500.background
                    text: root.screenplayElement.resolvedSceneNumber
                }

                QelText {
                    id: _heading

                    x: root.pageLeftMargin
                    width: root.pageWidth
                    font: _private.headingFormat.font2
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: _private.headingShown ? root.scene.heading.text : ""
                }
            }

            Repeater {
                model: root.scene ? root.scene.elements : []

                delegate: QelText {
                    id: _paragraph

                    required property SceneElement modelData
                    readonly property SceneElementFormat paragraphFormat: root.format.elementFormat(_paragraph.modelData.type)

                    x: root.pageLeftMargin + root.pageWidth * _paragraph.paragraphFormat.leftMargin
                    width: root.pageWidth * (1 - _paragraph.paragraphFormat.leftMargin - _paragraph.paragraphFormat.rightMargin)
                    topPadding: _private.lineSpacing * _paragraph.paragraphFormat.lineSpacingBefore * _paragraph.paragraphFormat.lineHeight
                    lineHeight: _paragraph.paragraphFormat.lineHeight
                    font: _paragraph.paragraphFormat.font2
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    horizontalAlignment: (_paragraph.modelData.type === SceneElement.Action && _paragraph.modelData.alignment !== 0
                                          ? _paragraph.modelData.alignment & Qt.AlignHorizontal_Mask
                                          : _paragraph.paragraphFormat.textAlignment & Qt.AlignHorizontal_Mask) || Text.AlignLeft
                    text: _paragraph.modelData.text
                }
            }
        }
    }

    Component {
        id: _omittedBody

        Rectangle {
            height: _omittedText.height
            color: Runtime.colors.primary.c200.background

            QelText {
                id: _omittedText

                x: root.pageLeftMargin
                width: root.pageWidth
                topPadding: 0.25 * _private.lineSpacing
                bottomPadding: 0.25 * _private.lineSpacing
                font: root.format.defaultFont2
                elide: Text.ElideRight
                color: Runtime.colors.primary.c200.text
                text: "[OMITTED]" + (_private.headingShown
                                     ? " " + root.screenplayElement.resolvedSceneNumber + ": " + root.scene.heading.displayText
                                     : "")
            }
        }
    }

    Component {
        id: _breakBody

        Item {
            height: 1.2 * _breakTitle.height

            QelText {
                width: root.pageLeftMargin
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: 10
                horizontalAlignment: Text.AlignRight
                font: root.format.defaultFont2
                visible: root.screenplayElement.breakSubtitle !== ""
                text: root.screenplayElement.breakType === Screenplay.Episode
                      ? "Ep " + (root.screenplayElement.episodeIndex + 1) : root.screenplayElement.breakTitle
            }

            QelText {
                id: _breakTitle

                x: root.pageLeftMargin
                width: root.pageWidth
                anchors.verticalCenter: parent.verticalCenter
                font: root.format.defaultFont2
                elide: Text.ElideRight
                opacity: root.screenplayElement.breakSubtitle === "" ? 0.5 : 1
                text: root.screenplayElement.breakSubtitle === "" ? root.screenplayElement.breakTitle
                                                                   : root.screenplayElement.breakSubtitle
            }
        }
    // qmllint enable unqualified
    }
}
