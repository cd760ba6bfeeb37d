import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The timeline strip on a real screenplay with an episode, acts, an interval, an omitted
// scene and a selection of two scenes, in the light and the dark scheme, saved for review.
TestCase {
    id: testCase

    name: "TimelineViewPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 160

    function initTestCase() {
        ActionHub.init(testCase)
        Runtime.applicationSettings.enableAnimations = false
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        const screenplay = Quelda.document.screenplay
        screenplay.insertBreakElement(Screenplay.Episode, 0)
        screenplay.insertBreakElement(Screenplay.Act, 1)
        screenplay.insertBreakElement(Screenplay.Act, 5)
        screenplay.insertBreakElement(Screenplay.Interval, 8)
        screenplay.elementAt(10).omitted = true
        screenplay.currentElementIndex = 3
        screenplay.elementAt(6).selected = true
        screenplay.elementAt(7).selected = true
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    function test_pictures_data() {
        return [
            { tag: "light", mode: "Light", scheme: ColorScheme.Light },
            { tag: "dark", mode: "Dark", scheme: ColorScheme.Dark }
        ]
    }

    function test_pictures(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        const view = createTemporaryObject(viewComponent, testCase)
        const list = findChild(view, "timelineList")
        tryVerify(() => list.count > 0, 30000)
        list.positionViewAtBeginning()
        TestSupport.waitForFrame(view)
        grabImage(view).save(TestSupport.artefactPath("timelineview-" + data.tag + ".png"))
    }

    Component {
        id: viewComponent

        TimelineView {
            width: testCase.width
            height: testCase.height
        }
    }
}
