import QtQuick
import Quelda.App

// The base of every editor stacked inside a scene row (heading, text, synopsis, side panel
// and the like): the same inputs for all of them, one way to ask for scrolling, and a flag
// telling whether the keyboard focus is inside the part. It draws nothing.
FocusScope {
    id: root

    required property int index
    // The enclosing delegate's (or part editor's) hasFocus; not read here.
    required property bool screenplayElementDelegateHasFocus
    required property string sceneID
    required property ScreenplayElement screenplayElement
    // Made with Runtime.margins(); only left and right are read here.
    required property var pageMargins
    required property bool isCurrent
    required property real zoomLevel
    required property string partName
    required property FontMetrics fontMetrics
    required property ScreenplayAdapter screenplayAdapter

    property bool readOnly: Quelda.document.readOnly

    readonly property font font: root.fontMetrics.font
    readonly property Scene scene: root.screenplayElement ? root.screenplayElement.scene : null
    readonly property bool hasFocus: _partPrivate.hasFocus
    readonly property real pageWidth: root.width - root.pageLeftMargin - root.pageRightMargin
    readonly property real pageLeftMargin: root.pageMargins.left
    readonly property real pageRightMargin: root.pageMargins.right

    signal ensureVisible(Item item, rect area)
    signal __searchBarSaysReplaceCurrent(string replacementText, SearchAgent agent)

    FocusTracker.window: Quelda.window
    FocusTracker.objectName: "SceneDelegate-" + root.index + ", Part-" + root.partName
    FocusTracker.evaluationMethod: FocusTracker.StandardFocusEvaluation
    FocusTracker.indicator.target: _partPrivate
    FocusTracker.indicator.property: "hasFocus"

    QtObject {
        id: _partPrivate

        property bool hasFocus: false
    }
}
