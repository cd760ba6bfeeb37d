import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import "../tst_helpers/finding.js" as Find
import "../tst_helpers/pictures.js" as Pictures

// The expanded scene list panel with tracks and a page-break marker, in the light and the dark
// scheme, saved for review.
TestCase {
    id: testCase

    name: "SceneListPanelPictures"
    when: windowShown
    visible: true
    width: 500
    height: 900

    Component {
        id: panelComponent

        ScreenplayEditorSidePanel {
            height: 900
            readOnly: false
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    function initTestCase() {
        verify(Quelda.document.openOrImport(Url.toPath(Qt.resolvedUrl("../../data/screenplays/the-last-birthday-card.fountain"))))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        const screenplay = Quelda.document.screenplay
        screenplay.insertBreakElementI(Screenplay.Act, 0)
        screenplay.elementAt(2).pageBreakAfter = true
        screenplay.elementAt(3).selected = true
        screenplay.elementAt(4).selected = true
        Runtime.screenplayAdapter.currentIndex = 3
        Runtime.sceneListPanelSettings.displayTracks = true
        Runtime.screenplayTracksSettings.displayTracks = true
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
        Quelda.document.reset()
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
        const panel = createTemporaryObject(panelComponent, testCase, { maxPanelWidth: 420 })
        panel.expanded = true
        tryVerify(() => panel.sceneListRow !== null && panel.sceneListRow.tracksView.enabled, 30000)
        tryVerify(() => !Runtime.paginator.busy && !Runtime.paginator.syncing, 30000)
        wait(Runtime.stdAnimationDuration * 2)
        const image = grabImage(panel)
        image.save(TestSupport.artefactPath("scenelistpanel-" + data.tag + ".png"))

        // The screenplay's title reads on its header, and every scene row shown reads on its
        // colour.
        const title = Find.child(panel, "title")
        verify(title && title.text.length > 0)
        compare(Pictures.inkBands(image, Pictures.rectIn(title, panel)), 1, "the title shows one line")
        const labels = Find.all(panel, "label").filter(label => label.visible && label.text.length > 0)
        const whole = Qt.rect(0, 0, panel.width, panel.height)
        const shown = labels.filter(label => Pictures.inside(Pictures.rectIn(label, panel), whole))
        verify(shown.length > 5, shown.length + " scene rows show")
        for (const label of shown)
            verify(Pictures.inkBands(image, Pictures.rectIn(label, panel)) >= 1, "the row " + label.text + " shows its text")
    }
}
