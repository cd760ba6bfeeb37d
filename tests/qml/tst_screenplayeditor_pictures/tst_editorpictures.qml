import QtQuick
import QtTest
import Quelda.App
import QueldaEditorTest
import "../tst_helpers/finding.js" as Find
import "../tst_helpers/pictures.js" as Pictures

// The screenplay editor with a real screenplay, its ruler, the search strip in the middle of
// a search and the status bar, at the two common window sizes in the light and the dark
// scheme, saved for review.
TestCase {
    id: testCase

    name: "ScreenplayEditorPictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    readonly property string screenplay: Url.toPath(Qt.resolvedUrl("../../data/screenplays/the-last-birthday-card.fountain"))

    Component {
        id: editorComponent

        ScreenplayEditor { }
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        Runtime.screenplayEditorSettings.displayRuler = true
        Runtime.screenplayEditorSettings.languageInputPreferenceChecked = true
        verify(Quelda.document.openOrImport(screenplay))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
        Runtime.screenplayEditorSettings.displayRuler = false
        Quelda.document.reset()
    }

    function test_pictures_data() {
        const rows = []
        for (const size of [[1366, 768], [1920, 1080]]) {
            for (const scheme of [["light", "Light", ColorScheme.Light], ["dark", "Dark", ColorScheme.Dark]])
                rows.push({ tag: size[0] + "x" + size[1] + "-" + scheme[0], width: size[0], height: size[1],
                            mode: scheme[1], scheme: scheme[2] })
        }
        return rows
    }

    function test_pictures(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        const editor = createTemporaryObject(editorComponent, testCase, { width: data.width, height: data.height })
        verify(editor)
        const list = Find.child(editor, "ScreenplayEditorListView")
        tryVerify(() => list.count > 20 && list.contentHeight > list.height, 30000)
        tryVerify(() => Runtime.paginator.pageCount > 0 && !Runtime.paginator.busy && !Runtime.paginator.syncing, 30000)

        ActionHub.editOptions.find("find").trigger()
        verify(editor.searchBarVisible)
        const engine = editor.searchBar.searchEngine
        Find.child(editor.searchBar, "searchField").text = "Baxter"
        engine.searchString = "Baxter"
        tryVerify(() => engine.searchResultCount > 3, 30000)
        engine.nextSearchResult()
        engine.nextSearchResult()
        list.forceActiveFocus()

        wait(Runtime.stdAnimationDuration * 2)
        waitForRendering(editor, 30000)
        const image = grabImage(editor)
        image.save(EditorTest.artefactPath("screenplayeditor-" + data.tag + ".png"))
        engine.clearSearch()

        // The pages show text that stands out from their paper.
        const page = Pictures.rectIn(list, editor)
        const seen = Pictures.look(image, page)
        verify(seen.ink > 0.01, "the pages show " + seen.ink + " ink on paper of brightness " + seen.paper)

        // A page's tag is drawn inside the list, its number readable on the tag.
        const tags = Find.all(list, "pageNumberLabel").filter(label => label.visible && label.text.startsWith("Pg ")
                                                                  && Pictures.inside(Pictures.rectIn(label.parent, editor), page))
        verify(tags.length > 0, "a page tag shows inside the list")
        const tag = Pictures.rectIn(tags[0].parent, editor)
        verify(Pictures.inkBands(image, tag, 0.3) >= 1, "the tag " + tags[0].text + " shows its text")
    }
}
