import QtQuick
import QtTest
import Quelda.App
import QueldaEditorTest
import "../tst_helpers/finding.js" as Find
import "../tst_helpers/pictures.js" as Pictures

// The title card above a real screenplay, and a scene being typed with its current-line
// band and the completion list open, saved for review.
TestCase {
    id: testCase

    name: "ScenePictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    readonly property string screenplay: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))

    Component {
        id: editorComponent

        ScreenplayEditor { }
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        Runtime.screenplayEditorSettings.languageInputPreferenceChecked = true
        Runtime.screenplayEditorSettings.showLoglineEditor = true
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function init() {
        verify(Quelda.document.openOrImport(screenplay))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
    }

    function cleanupTestCase() {
        Runtime.screenplayEditorSettings.showLoglineEditor = false
        Quelda.document.reset()
    }

    function makeEditor(width, height) {
        const editor = createTemporaryObject(editorComponent, testCase, { width: width, height: height })
        verify(editor)
        const list = Find.child(editor, "ScreenplayEditorListView")
        tryVerify(() => list.count > 3 && list.contentHeight > list.height, 30000)
        tryVerify(() => Runtime.paginator.pageCount > 0 && !Runtime.paginator.busy && !Runtime.paginator.syncing, 30000)
        return editor
    }

    function test_titleCard_data() {
        return [
            { tag: "1366x768", width: 1366, height: 768 },
            { tag: "1920x1080", width: 1920, height: 1080 }
        ]
    }

    function test_titleCard(data) {
        Quelda.document.screenplay.logline = "Two retired detectives, bored by the quiet life, "
                + "take one more case that nobody asked them to take."
        const editor = makeEditor(data.width, data.height)
        const list = Find.child(editor, "ScreenplayEditorListView")
        list.positionViewAtBeginning()
        tryVerify(() => Find.child(list.headerItem, "titleCard") !== null, 30000)
        compare(Find.child(list.headerItem, "title").text.length > 0, true)
        wait(Runtime.stdAnimationDuration * 2)
        waitForRendering(editor, 30000)
        grabImage(editor).save(EditorTest.artefactPath("titlecard-" + data.tag + ".png"))
    }

    function test_typingScene() {
        const editor = makeEditor(1366, 768)
        const list = Find.child(editor, "ScreenplayEditorListView")
        const index = list.screenplayAdapter.firstSceneElementIndex() + 1
        list.positionViewAtIndex(index, 0)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        const row = list.itemAtIndex(index).item
        row.scene.appendElement("", SceneElement.Character)
        row.focusIn(-1)
        const area = Find.child(row, "sceneTextArea")
        tryVerify(() => area.activeFocus, 30000)
        keyClick(Qt.Key_S)
        const model = Find.child(area, "completion").model
        tryVerify(() => model.count > 0, 30000)

        // The band spans the row at the cursor's line, 2 pixels (at zoom 1) above and below it.
        const band = Find.child(row, "currentLineBand")
        verify(Quelda.app.usingGpuAcceleratedTheme)
        tryVerify(() => band.visible, 30000)
        const zoom = list.zoomLevel
        compare(band.y, area.cursorRectangle.y - 2 * zoom)
        compare(band.height, area.cursorRectangle.height + 4 * zoom)
        compare(band.width, area.width - 1)
        compare(Find.child(band, "currentLineStrip").width, 20 * zoom)

        wait(Runtime.stdAnimationDuration * 2)
        waitForRendering(editor, 30000)
        const content = testCase.Window.window.contentItem
        const image = grabImage(content)
        image.save(EditorTest.artefactPath("scene-typing-1366x768.png"))

        // Each name offered is drawn as a line of text inside the completion box.
        const completionList = Find.child(content, "completionList")
        verify(completionList && completionList.visible)
        const box = Pictures.rectIn(completionList, content)
        verify(Pictures.inside(box, Qt.rect(0, 0, content.width, content.height)), "the box lies in the window")
        const rows = Math.min(model.count, completionList.maxVisibleItems)
        for (let i = 0; i < rows; i++) {
            const row = completionList.itemAtIndex(i)
            verify(row, "row " + i + " exists")
            const rect = Pictures.rectIn(row, content)
            verify(Pictures.inside(rect, box), "row " + i + " lies inside the box")
            compare(Pictures.inkBands(image, rect), 1, "row " + i + " (" + row.text + ") shows one line of text")
        }
    }

    // Several scene rows, each with its side panel beside the page, the current one expanded
    // on its comments.
    function test_sceneRowsWithSidePanel() {
        Runtime.screenplayEditorSettings.displaySceneComments = true
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        Runtime.screenplayEditorSettings.sceneSidePanelActiveTab = 0
        const editor = makeEditor(1366, 768)
        const list = Find.child(editor, "ScreenplayEditorListView")
        const index = list.screenplayAdapter.firstSceneElementIndex() + 1
        list.screenplayAdapter.currentIndex = index
        list.screenplayAdapter.screenplay.elementAt(index).scene.comments =
                "Keep the rain loud here: it covers the phone call."
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        const row = list.itemAtIndex(index).item
        const loader = Find.child(row, "sidePanelLoader")
        tryVerify(() => loader.item && loader.item.width > 25, 30000)
        compare(Find.child(loader.item, "commentsArea").text.indexOf("rain") >= 0, true)
        wait(Runtime.stdAnimationDuration * 2)
        waitForRendering(editor, 30000)
        grabImage(editor).save(EditorTest.artefactPath("scene-side-panel-1366x768.png"))
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = false
        Runtime.screenplayEditorSettings.displaySceneComments = false
    }

    // The text's right-click menu with its "Format" list open.
    function test_contextMenu() {
        Runtime.screenplayEditorSettings.enableSpellCheck = false
        const editor = makeEditor(1366, 768)
        const list = Find.child(editor, "ScreenplayEditorListView")
        const index = list.screenplayAdapter.firstSceneElementIndex() + 1
        list.positionViewAtIndex(index, 0)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        const row = list.itemAtIndex(index).item
        row.focusIn(0)
        const area = Find.child(row, "sceneTextArea")
        tryVerify(() => area.activeFocus, 30000)
        const loader = Find.child(row, "contextMenu")
        mouseClick(area, area.cursorRectangle.x + 40, area.cursorRectangle.y + 4, Qt.RightButton)
        tryVerify(() => loader.item && loader.item.opened, 30000)
        const menu = loader.item
        tryVerify(() => menu.enabled, 30000)
        menu.formatMenu.open()
        tryVerify(() => menu.formatMenu.opened, 30000)
        wait(Runtime.stdAnimationDuration * 2)
        waitForRendering(editor, 30000)
        grabImage(testCase.Window.window.contentItem).save(EditorTest.artefactPath("scene-contextmenu-1366x768.png"))
        loader.close()
        tryVerify(() => !loader.item, 30000)
        Runtime.screenplayEditorSettings.enableSpellCheck = true
    }
}
