import QtQuick
import QtTest
import Quelda.App

// The page-break marker: its band on the side away from the element, its two forms and the
// caption's least size.
TestCase {
    id: testCase

    name: "PageBreakItem"
    when: windowShown
    width: 400
    height: 200

    Component {
        id: markerComponent

        PageBreakItem {
            width: 300
        }
    }

    function test_formsAndPlacement_data() {
        return [
            { tag: "full size before", fullSize: true, placement: Qt.TopEdge, factor: 1.2, pinnedToBottom: true },
            { tag: "mini after", fullSize: false, placement: Qt.BottomEdge, factor: 1.1, pinnedToBottom: false },
            { tag: "left edge lays out as after", fullSize: false, placement: Qt.LeftEdge, factor: 1.1, pinnedToBottom: false }
        ]
    }

    function test_formsAndPlacement(data) {
        const marker = createTemporaryObject(markerComponent, testCase,
                                             { fullSize: data.fullSize, placement: data.placement })
        verify(marker)
        const content = marker.children[0]
        tryVerify(() => content.height > 0, 30000)
        if (!data.fullSize)
            compare(content.height, 8)
        fuzzyCompare(marker.implicitHeight, content.height * data.factor, 0.01)
        compare(marker.color, data.fullSize ? Runtime.colors.primary.c100.background : Runtime.colors.primary.c50.background)

        // Stretched taller, the content stays on the element's side.
        marker.height = 100
        compare(content.y, data.pinnedToBottom ? 100 - content.height : 0)
    }

    function test_switchingFormAtRunTime() {
        const marker = createTemporaryObject(markerComponent, testCase)
        const content = marker.children[0]
        tryVerify(() => content.height > 0, 30000)
        const fullHeight = marker.implicitHeight
        marker.fullSize = false
        fuzzyCompare(marker.implicitHeight, 8.8, 0.01)
        verify(marker.implicitHeight !== fullHeight)
        compare(marker.color, Runtime.colors.primary.c50.background)
    }

    function test_captionNeverBelowSixPoints() {
        const marker = createTemporaryObject(markerComponent, testCase)
        verify(marker.textFontSize >= 6)
        fuzzyCompare(marker.textFontSize, Math.max(0.7 * Runtime.sceneEditorFontMetrics.font.pointSize, 6), 0.001)
    }
}
