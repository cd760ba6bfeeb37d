import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import "../tst_helpers/finding.js" as Find

// A real screenplay in the editor with a heading row's scene menu open and the page tags in
// the margin, and a scene's character and keyword chips, saved for review.
TestCase {
    id: testCase

    name: "ScenePartPictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    readonly property string screenplay: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))

    Component {
        id: editorComponent

        ScreenplayEditor { }
    }

    Component {
        id: watcherComponent

        ScreenplayPaginatorWatcher {
            paginator: Runtime.paginator
        }
    }

    Component {
        id: chipsComponent

        Rectangle {
            id: chips

            required property ScreenplayElement screenplayElement

            width: 900
            height: _column.height + 20
            color: Runtime.colors.tintTx(chips.screenplayElement.scene.color, Runtime.colors.sceneHeadingTint)

            Column {
                id: _column

                y: 10
                width: chips.width
                spacing: 10

                SceneStoryBeatTagsPartEditor {
                    width: _column.width
                    index: 1
                    screenplayElementDelegateHasFocus: false
                    sceneID: chips.screenplayElement.sceneID
                    screenplayElement: chips.screenplayElement
                    pageMargins: Runtime.margins(150, 0, 80, 0)
                    isCurrent: true
                    zoomLevel: 1
                    partName: "StoryBeats"
                    fontMetrics: Runtime.partFontMetrics
                    screenplayAdapter: Runtime.screenplayAdapter
                }

                SceneCharacterListPartEditor {
                    width: _column.width
                    index: 1
                    screenplayElementDelegateHasFocus: false
                    sceneID: chips.screenplayElement.sceneID
                    screenplayElement: chips.screenplayElement
                    pageMargins: Runtime.margins(150, 0, 80, 0)
                    isCurrent: true
                    zoomLevel: 1
                    partName: "CharacterList"
                    fontMetrics: Runtime.partFontMetrics
                    screenplayAdapter: Runtime.screenplayAdapter
                }
            }
        }
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function init() {
        verify(Quelda.document.openOrImport(screenplay))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
    }

    function cleanup() {
        Runtime.applicationSettings.colorMode = "System"
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function makeEditor(width, height) {
        const editor = createTemporaryObject(editorComponent, testCase, { width: width, height: height })
        verify(editor)
        const list = Find.child(editor, "ScreenplayEditorListView")
        tryVerify(() => list.count > 3 && list.contentHeight > list.height, 30000)
        tryVerify(() => Runtime.paginator.pageCount > 1 && !Runtime.paginator.busy && !Runtime.paginator.syncing, 30000)
        return editor
    }

    function rowOf(list, index) {
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        return list.itemAtIndex(index).item
    }

    function save(item, name) {
        wait(Runtime.stdAnimationDuration * 2)
        TestSupport.waitForFrame(item)
        grabImage(item).save(TestSupport.artefactPath(name))
    }

    function test_sceneMenu_data() {
        return [
            { tag: "1366x768", width: 1366, height: 768 },
            { tag: "1920x1080", width: 1920, height: 1080 }
        ]
    }

    function test_sceneMenu(data) {
        const editor = makeEditor(data.width, data.height)
        const list = Find.child(editor, "ScreenplayEditorListView")
        const row = rowOf(list, 1)
        const button = Find.child(row, "sceneMenuButton")
        const loader = Find.child(row, "sceneMenuLoader")
        mouseClick(button)
        tryVerify(() => loader.item && loader.item.opened, 30000)
        save(testCase.Window.window.contentItem, "scenemenu-" + data.tag + ".png")
        loader.dismiss()
        tryVerify(() => !loader.item, 30000)
    }

    function test_pageTags_data() {
        return [
            { tag: "1366x768", width: 1366, height: 768 },
            { tag: "1920x1080", width: 1920, height: 1080 },
            { tag: "1366x768-dark", width: 1366, height: 768, dark: true },
            { tag: "1920x1080-dark", width: 1920, height: 1080, dark: true }
        ]
    }

    function test_pageTags(data) {
        Runtime.applicationSettings.colorMode = data.dark ? "Dark" : "Light"
        tryCompare(Runtime.colors, "scheme", data.dark ? ColorScheme.Dark : ColorScheme.Light, 30000)
        const editor = makeEditor(data.width, data.height)
        const list = Find.child(editor, "ScreenplayEditorListView")
        const index = firstInnerPageBreak()
        verify(index >= 0, "a page begins inside some scene's text")
        // The current scene's tags take the scene colour.
        list.screenplayAdapter.currentIndex = index
        const row = rowOf(list, index)
        tryVerify(() => Find.all(row, "pageBreakTag").some(tag => tag.cursorPosition >= 0), 30000)
        const tag = Find.all(row, "pageBreakTag").filter(tag => tag.cursorPosition >= 0)[0]
        list.contentY = Math.max(0, tag.mapToItem(list.contentItem, 0, 0).y - list.height / 2)
        // With the default settings the list clips what lies beside the page: the tag lies
        // inside it, where the writer sees it.
        verify(list.clip)
        const shape = Find.child(tag, "pageTag")
        const at = shape.mapToItem(list, 0, 0)
        verify(at.x >= 0 && at.x + shape.width <= list.width, "tag at " + at.x)
        verify(at.y >= 0 && at.y + shape.height <= list.height, "tag at " + at.y)
        save(editor, "pagetags-" + data.tag + ".png")
    }

    // The index of the first element whose scene text holds the start of a page, or -1.
    function firstInnerPageBreak() {
        const screenplay = Quelda.document.screenplay
        const watcher = createTemporaryObject(watcherComponent, testCase)
        for (let i = 0; i < screenplay.elementCount; ++i) {
            watcher.element = screenplay.elementAt(i)
            const breaks = watcher.pageBreaks
            for (let j = 0; j < breaks.length; ++j) {
                if (breaks[j].cursorPosition >= 0)
                    return i
            }
        }
        return -1
    }

    function test_chips() {
        const element = Quelda.document.screenplay.elementAt(1)
        element.scene.addMuteCharacter("Anna, Ben")
        element.scene.addTag("chase")
        element.scene.addTag("night")
        const chips = createTemporaryObject(chipsComponent, testCase, { screenplayElement: element })
        verify(chips)
        save(chips, "chips.png")
    }
}
