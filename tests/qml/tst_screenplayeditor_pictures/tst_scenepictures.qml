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

    // The colour drawn at (x, y) stands out from background: text ink, not the surface.
    function isInk(image, x, y, background) {
        const c = image.pixel(x, y)
        const luma = (color) => 0.299 * color.r + 0.587 * color.g + 0.114 * color.b
        return Math.abs(luma(c) - luma(background)) > 0.25
    }

    function test_completionRowsDrawn_data() {
        return [
            { tag: "light", mode: "Light", scheme: ColorScheme.Light, atFoot: false },
            { tag: "dark", mode: "Dark", scheme: ColorScheme.Dark, atFoot: false },
            { tag: "line at the window's foot", mode: "Light", scheme: ColorScheme.Light, atFoot: true }
        ]
    }

    // What the window shows of the completion list, not what its model holds: every listed
    // name is drawn in ink over the list's surface and the current one over the highlight.
    function test_completionRowsDrawn(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        // At the foot, the editor reaches the window's lower edge, as in the program.
        const window = testCase.Window.window
        const editor = data.atFoot ? makeEditor(window.width, window.height) : makeEditor(1366, 768)
        const list = Find.child(editor, "ScreenplayEditorListView")
        const index = list.screenplayAdapter.firstSceneElementIndex() + 1
        list.positionViewAtIndex(index, 0)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        const row = list.itemAtIndex(index).item
        row.scene.appendElement("", SceneElement.Character)
        const area = Find.child(row, "sceneTextArea")
        if (data.atFoot) {
            // The new paragraph's line a little above the window's lower edge.
            tryVerify(() => area.length > 0, 30000)
            const line = area.mapToItem(null, area.positionToRectangle(area.length))
            list.contentY += line.y + line.height + 40 - window.height
        }
        row.focusIn(-1)
        tryVerify(() => area.activeFocus, 30000)
        const completion = Find.child(area, "completion")
        const model = completion.model
        tryVerify(() => model.count > 1 && model.rowsShown, 30000)
        keyClick(Qt.Key_Down)
        compare(model.currentRow, 0)
        const popup = Find.member(completion, "completionPopup")
        tryCompare(popup, "opened", true, 30000)
        waitForRendering(editor, 30000)

        const image = grabImage(testCase.Window.window.contentItem)
        image.save(EditorTest.artefactPath("scene-completion-" + data.tag + ".png"))
        const surface = popup.background.mapToItem(null, 0, 0, popup.background.width, popup.background.height)
        const surfaceColor = Runtime.colors.primary.editor.background
        // Within the window, and off the line being typed.
        const cursor = area.mapToItem(null, area.cursorRectangle)
        verify(surface.y >= 0 && surface.y + surface.height <= window.height,
               "list at " + surface.y + ".." + (surface.y + surface.height))
        verify(surface.y >= cursor.y + cursor.height || surface.y + surface.height <= cursor.y,
               "list over the cursor's line at " + cursor.y)
        verify(Qt.colorEqual(image.pixel(surface.x + surface.width - 3, surface.y + 3), surfaceColor))
        const view = popup.contentItem
        const viewport = view.mapToItem(null, 0, 0, view.width, view.height)
        let rowsChecked = 0
        for (let i = 0; i < model.count; ++i) {
            const item = view.itemAtIndex(i)
            if (!item)
                continue
            const r = item.mapToItem(null, 0, 0, item.width, item.height)
            if (r.y < viewport.y || r.y + r.height > viewport.y + viewport.height)
                continue
            verify(r.x >= surface.x && r.x + r.width <= surface.x + surface.width
                   && r.y >= surface.y && r.y + r.height <= surface.y + surface.height,
                   "row " + i + " lies on the list's surface")
            const back = image.pixel(r.x + 2, r.y + 2)
            if (i === model.currentRow)
                verify(Qt.colorEqual(back, Runtime.colors.primary.highlight.background),
                       "current row " + i + " drawn over " + back)
            else
                verify(Qt.colorEqual(back, surfaceColor), "row " + i + " drawn over " + back)
            let ink = 0
            for (let y = Math.ceil(r.y); y < r.y + r.height; ++y)
                for (let x = Math.ceil(r.x); x < r.x + r.width; ++x)
                    ink += isInk(image, x, y, back) ? 1 : 0
            verify(ink > 20, "row " + i + " (" + model.data(model.index(i, 0)) + ") shows " + ink + " pixels of ink")
            ++rowsChecked
        }
        verify(rowsChecked > 1)
        Runtime.applicationSettings.colorMode = "System"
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
        // At the foot, the editor reaches the window's lower edge, as in the program.
        const window = testCase.Window.window
        const editor = data.atFoot ? makeEditor(window.width, window.height) : makeEditor(1366, 768)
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
