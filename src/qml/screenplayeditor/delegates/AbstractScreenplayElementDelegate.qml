import QtQuick
import Quelda.App

// The base of every row of the screenplay editor's element list. It stacks the spacing
// above the row, the page-break markers and the implementation's content, marks the current
// row with a bar, tracks whether the keyboard focus is inside the content, and turns the
// list's focus and zoom calls into hook signals for the implementation.
FocusScope {
    id: root

    required property int index
    required property int screenplayElementType
    required property int breakType
    required property string sceneID
    required property ScreenplayElement screenplayElement
    // Made with Runtime.margins(); only left and right are read here.
    required property var pageMargins
    required property real zoomLevel
    required property bool isCurrent
    required property ScreenplayAdapter screenplayAdapter

    default property Component content

    // Written by implementations only: the SceneElement.Type under the cursor, or -1.
    property int currentParagraphType: -1
    property bool canFocus: true
    property bool readOnly: Quelda.document.readOnly
    property bool usePlaceholder: false
    property Screenplay screenplay: Quelda.document.screenplay
    property FontMetrics fontMetrics: Runtime.sceneEditorFontMetrics
    property ScreenplayFormat format: Quelda.document.displayFormat

    readonly property font font: root.fontMetrics.font
    readonly property Scene scene: root.screenplayElement ? root.screenplayElement.scene : null
    readonly property bool hasFocus: _private.hasFocus
    readonly property real pageWidth: root.width - root.pageLeftMargin - root.pageRightMargin
    readonly property real pageLeftMargin: root.pageMargins.left
    readonly property real pageRightMargin: root.pageMargins.right
    readonly property Component contentItem: root.content

    signal ensureVisible(Item item, rect area)
    signal __focusIn(int cursorPosition)
    signal __focusOut()
    signal __zoomLevelAboutToChange()
    signal __zoomLevelJustChanged()
    signal __searchBarSaysReplaceCurrent(string replacementText, SearchAgent agent)

    function focusIn(cursorPosition: var): void {
        if (root.canFocus)
            root.__focusIn(cursorPosition === undefined || cursorPosition === null ? 0 : cursorPosition)
    }

    function focusOut(): void {
        if (root.hasFocus)
            root.__focusOut()
    }

    function focusInFromTop(): void {
        if (root.canFocus)
            root.__focusIn(0)
    }

    function focusInFromBottom(): void {
        if (root.canFocus)
            root.__focusIn(-1)
    }

    function afterZoomLevelChange(): void {
        root.__zoomLevelJustChanged()
    }

    function beforeZoomLevelChange(): void {
        root.__zoomLevelAboutToChange()
    }

    height: _column.height

    QtObject {
        id: _private

        property bool hasFocus: false
        readonly property real spacing: Runtime.screenplayEditorSettings.spaceBetweenScenes * root.zoomLevel
    }

    // A plain positioner: a layout would cost one more hint object per child of every row.
    Column {
        id: _column

        width: root.width

        Rectangle {
            objectName: "spaceAbove"
            width: _column.width
            height: _private.spacing
            visible: height > 0
            color: Runtime.colors.primary.windowColor
        }

        Loader {
            objectName: "pageBreakBefore"
            width: _column.width
            active: root.screenplayElement !== null && root.screenplayElement.pageBreakBefore
            visible: active

            sourceComponent: PageBreakItem {
                placement: Qt.TopEdge
            }
        }

        Item {
            width: _column.width
            height: _contentLoader.height

            Rectangle {
                objectName: "frame"
                anchors.fill: parent
                anchors.margins: -1
                color: Qt.rgba(0, 0, 0, 0)
                border.width: 1
                border.color: Runtime.colors.primary.c400.background
                visible: Runtime.screenplayEditorSettings.spaceBetweenScenes > 0
            }

            Loader {
                id: _contentLoader

                objectName: "contentLoader"
                width: parent.width
                asynchronous: false
                sourceComponent: root.content

                FocusTracker.window: Quelda.window
                FocusTracker.objectName: "SceneDelegate-" + root.index
                FocusTracker.evaluationMethod: FocusTracker.StandardFocusEvaluation
                FocusTracker.indicator.target: _private
                FocusTracker.indicator.property: "hasFocus"

                onItemChanged: {
                    const item = _contentLoader.item
                    if (item && typeof item.__searchBarSaysReplaceCurrent === "function")
                        root.__searchBarSaysReplaceCurrent.connect(item.__searchBarSaysReplaceCurrent)
                }

                Rectangle {
                    objectName: "currentBar"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    width: 10 * root.zoomLevel
                    z: 1
                    visible: root.isCurrent
                    opacity: root.hasFocus ? 1 : 0.5
                    color: root.scene ? root.scene.highlightColor : Runtime.colors.primary.highlight.background
                }
            }
        }

        Loader {
            objectName: "pageBreakAfter"
            width: _column.width
            active: root.screenplayElement !== null && root.screenplayElement.pageBreakAfter
            visible: active

            sourceComponent: PageBreakItem {
                placement: Qt.BottomEdge
            }
        }
    }
}
