import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import EditorActionsTest
import "../tst_helpers/finding.js" as Find

// The parts of a scene block around its text, on a real screenplay: page tags in the margin,
// the heading row with its scene number, the scene menu, the character chips, the synopsis
// and the keywords.
TestCase {
    id: testCase

    name: "ScenePartEditors"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    readonly property string screenplayPath: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))
    readonly property Action editSceneContent: ActionHub.editOptions.find("editSceneContent")
    property int contentRequests: 0
    property bool servingContent: false
    property var list: null

    // Stands in for the content editor of the current scene, which takes the focus.
    ActionHandler {
        id: contentHandler

        action: testCase.editSceneContent
        enabled: testCase.servingContent && !focusSink.activeFocus
        onTriggered: {
            testCase.contentRequests += 1
            focusSink.forceActiveFocus()
        }
    }

    TextField {
        id: focusSink

        x: 0
        y: 760
        width: 100
    }

    Component {
        id: undoStackComponent

        UndoStack { }
    }

    Component {
        id: watcherComponent

        ScreenplayPaginatorWatcher {
            paginator: Runtime.paginator
        }
    }

    Component {
        id: adapterComponent

        ScreenplayAdapter { }
    }

    Component {
        id: listComponent

        ScreenplayElementListView {
            width: 900
            height: 700
            pageMargins: Runtime.margins(150, 0, 80, 0)
            readOnly: false
            showSceneComments: false
            zoomLevel: 1
            spaceAvailableOnTheLeft: 0
            spaceAvailableOnTheRight: 0
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: headingComponent

        SceneHeadingPartEditor {
            width: 900
            index: 0
            screenplayElementDelegateHasFocus: false
            sceneID: ""
            pageMargins: Runtime.margins(150, 0, 80, 0)
            isCurrent: true
            zoomLevel: 1
            partName: "SceneHeading"
            fontMetrics: Runtime.sceneEditorFontMetrics
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: menuComponent

        SceneMenu {
            index: 0
        }
    }

    Component {
        id: charactersComponent

        SceneCharacterListPartEditor {
            width: 900
            index: 0
            screenplayElementDelegateHasFocus: false
            sceneID: ""
            pageMargins: Runtime.margins(150, 0, 80, 0)
            isCurrent: true
            zoomLevel: 1
            partName: "CharacterList"
            fontMetrics: Runtime.partFontMetrics
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: synopsisComponent

        SceneSynopsisPartEditor {
            width: 900
            index: 0
            screenplayElementDelegateHasFocus: false
            sceneID: ""
            pageMargins: Runtime.margins(150, 0, 80, 0)
            isCurrent: true
            zoomLevel: 1
            partName: "Synopsis"
            fontMetrics: Runtime.partFontMetrics
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: tagsComponent

        SceneStoryBeatTagsPartEditor {
            width: 900
            index: 0
            screenplayElementDelegateHasFocus: false
            sceneID: ""
            pageMargins: Runtime.margins(150, 0, 80, 0)
            isCurrent: true
            zoomLevel: 1
            partName: "StoryBeats"
            fontMetrics: Runtime.partFontMetrics
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    SignalSpy {
        id: tagAddedSpy

        signalName: "sceneTagAdded"
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function init() {
        verify(Quelda.document.openOrImport(screenplayPath))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        contentRequests = 0
        servingContent = true
    }

    function cleanup() {
        servingContent = false
        if (list)
            list.destroy()
        list = null
        EditorActions.setDocumentReadOnly(false)
        Runtime.paginator.resume()
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    // The properties of all the given objects, later ones winning ("Object" is the
    // module's own singleton here, so Object.assign is not at hand).
    function merged(...objects) {
        const result = {}
        for (const object of objects) {
            for (const key in object)
                result[key] = object[key]
        }
        return result
    }

    // Types the text one key at a time into the focused item.
    function typeText(text) {
        for (const character of text)
            keyClick(character)
    }

    function element(index) {
        return Quelda.document.screenplay.elementAt(index)
    }

    function make(component, index, properties) {
        const props = merged({ index: index, screenplayElement: element(index) }, properties || {})
        const item = createTemporaryObject(component, testCase, props)
        verify(item)
        return item
    }

    function rowAt(index) {
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        return list.itemAtIndex(index).item
    }

    function tagsOf(row) {
        return Find.all(row, "pageBreakTag").filter(tag => tag.visible)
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

    function test_pageTags() {
        list = createTemporaryObject(listComponent, testCase)
        tryVerify(() => list.count === list.screenplayAdapter.elementCount && list.contentHeight > 0, 30000)
        tryVerify(() => !Runtime.paginator.busy && !Runtime.paginator.syncing && Runtime.paginator.pageCount > 1, 30000)

        const first = rowAt(Quelda.document.screenplay.firstSceneElementIndex())
        tryVerify(() => tagsOf(first).length > 0, 30000)
        const firstTag = tagsOf(first)[0]
        compare(firstTag.pageNumber, 1)
        compare(firstTag.cursorPosition, -1)
        compare(Find.child(firstTag, "pageNumberLabel").text, "Pg 1")
        const heading = Find.child(first, "sceneNumberField")
        verify(firstTag.y < 0)
        // A heading break stands at the top of the scene block, its tag resting on the heading
        // row, clear of the scene number in it.
        const rowTop = heading.parent.mapToItem(first, 0, 0).y
        compare(firstTag.mapToItem(first, 0, 0).y, rowTop)
        const firstShape = Find.child(firstTag, "pageTag")
        const tagBottom = firstShape.mapToItem(first, 0, firstShape.height).y
        verify(Math.abs(tagBottom - rowTop) < 1, "the tag ends at " + tagBottom + ", the heading row begins at " + rowTop)

        const index = firstInnerPageBreak()
        verify(index > 0, "a page begins inside some scene's text")
        const row = rowAt(index)
        tryVerify(() => tagsOf(row).some(tag => tag.cursorPosition >= 0), 30000)
        const inner = tagsOf(row).filter(tag => tag.cursorPosition >= 0)[0]
        const area = Find.child(row, "sceneTextArea")
        verify(inner.pageNumber > 1)
        compare(inner.y, area.positionToRectangle(inner.cursorPosition).y)

        // The list is as wide as the page and clips what lies beside it: the tags stand in
        // the page's left margin, pointing at the text column.
        const textColumn = area.mapToItem(list, area.leftPadding, 0).x
        for (const tag of [firstTag, inner]) {
            const shape = Find.child(tag, "pageTag")
            const left = shape.mapToItem(list, 0, 0).x
            verify(left >= 0, "tag at " + left)
            verify(left + shape.width <= textColumn - 10, "tag ends at " + (left + shape.width))
        }

        Runtime.paginator.pause()
        compare(tagsOf(row).length, 0)
        Runtime.paginator.resume()
        tryVerify(() => tagsOf(row).length > 0, 30000)
    }

    // A scene of many pages makes the tags near what the list shows, not one for each page.
    function test_pageTagsOfALongScene() {
        list = createTemporaryObject(listComponent, testCase)
        tryVerify(() => list.count === list.screenplayAdapter.elementCount && list.contentHeight > 0, 30000)
        const index = Quelda.document.screenplay.firstSceneElementIndex()
        const scene = element(index).scene
        for (let i = 0; i < 1500; ++i)
            scene.appendElement("Line " + i + " of a long scene.", SceneElement.Action)
        const watcher = createTemporaryObject(watcherComponent, testCase, { element: element(index) })
        tryVerify(() => !Runtime.paginator.busy && !Runtime.paginator.syncing && watcher.pageBreaks.length > 20, 60000)
        const breaks = watcher.pageBreaks

        const row = rowAt(index)
        tryVerify(() => tagsOf(row).length > 0, 30000)
        verify(tagsOf(row).length < breaks.length / 2, tagsOf(row).length + " tags of " + breaks.length)
        compare(tagsOf(row)[0].pageNumber, breaks[0].pageNumber)

        // Scrolled to the last page, its tag is there, where the page begins.
        const area = Find.child(row, "sceneTextArea")
        const last = breaks[breaks.length - 1]
        const y = area.mapToItem(list.contentItem, 0, area.positionToRectangle(last.cursorPosition).y).y
        list.contentY = y - list.height / 2
        tryVerify(() => tagsOf(row).some(tag => tag.pageNumber === last.pageNumber), 30000)
        const tag = tagsOf(row).filter(tag => tag.pageNumber === last.pageNumber)[0]
        compare(tag.y, area.positionToRectangle(last.cursorPosition).y)
        verify(tagsOf(row).length < breaks.length / 2)
    }

    function test_sceneNumber() {
        const stack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
        const editor = make(headingComponent, 1)
        const field = Find.child(editor, "sceneNumberField")
        const el = element(1)
        compare(field.text, "")
        compare(field.placeholderText, "" + el.sceneNumber)

        field.forceActiveFocus()
        keyClick(Qt.Key_1)
        keyClick(Qt.Key_2)
        keyClick(Qt.Key_A)
        compare(el.userSceneNumber, "12A")
        compare(field.text, "12A")
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_C)
        keyClick(Qt.Key_D)
        compare(el.userSceneNumber, "12ABC")
        compare(field.text.length, 5)

        // Undo walks back through what was typed, redo brings it all back.
        let steps = 0
        while (el.hasUserSceneNumber && steps < 6) {
            stack.undo()
            ++steps
        }
        verify(!el.hasUserSceneNumber)
        compare(field.text, "")
        while (stack.canRedo)
            stack.redo()
        compare(el.userSceneNumber, "12ABC")

        field.selectAll()
        keyClick(Qt.Key_Backspace)
        verify(!el.hasUserSceneNumber)
        compare(field.text, "")
        compare(field.placeholderText, "" + el.sceneNumber)
    }

    function test_focusGoesToTheText_data() {
        return [
            { tag: "number, escape, current", field: "sceneNumberField", key: Qt.Key_Escape, current: true, requests: 1 },
            { tag: "number, return, current", field: "sceneNumberField", key: Qt.Key_Return, current: true, requests: 1 },
            { tag: "heading, escape, current", field: "sceneHeadingField", key: Qt.Key_Escape, current: true, requests: 1 },
            { tag: "heading, return, current", field: "sceneHeadingField", key: Qt.Key_Return, current: true, requests: 1 },
            { tag: "number, escape, other", field: "sceneNumberField", key: Qt.Key_Escape, current: false, requests: 0 },
            { tag: "heading, return, other", field: "sceneHeadingField", key: Qt.Key_Return, current: false, requests: 0 }
        ]
    }

    function test_focusGoesToTheText(data) {
        const editor = make(headingComponent, 2, { isCurrent: data.current })
        const field = Find.child(editor, data.field)
        field.forceActiveFocus()
        verify(field.activeFocus)
        // A heading without completions, so that Return ends the heading.
        if (data.field === "sceneHeadingField") {
            typeText("INT. HOUSE - ZZ")
            tryVerify(() => !field.completionHasSuggestions, 30000)
        }
        keyClick(data.key)
        compare(contentRequests, data.requests)
        compare(focusSink.activeFocus, data.requests > 0)
    }

    function test_headingActions_data() {
        return [
            { tag: "editable", readOnly: false, current: true, served: true },
            { tag: "other scene", readOnly: false, current: false, served: false },
            { tag: "read-only", readOnly: true, current: true, served: false }
        ]
    }

    function test_headingActions(data) {
        EditorActions.setDocumentReadOnly(data.readOnly)
        const editor = make(headingComponent, 1, { isCurrent: data.current })
        const number = Find.child(editor, "sceneNumberField")
        const heading = Find.child(editor, "sceneHeadingField")
        compare(number.readOnly, data.readOnly)
        compare(heading.readOnly, data.readOnly)
        focusSink.forceActiveFocus()
        ActionHub.editOptions.find("editSceneNumber").trigger()
        compare(number.activeFocus, data.served)
        focusSink.forceActiveFocus()
        ActionHub.paragraphFormats.find("headingParagraph").toggle()
        compare(heading.activeFocus, data.served)
    }

    // Every item of the menu by its text, sub-menus by their titles: whether it is enabled.
    function menuItems(menu) {
        const items = {}
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item.subMenu)
                items[item.subMenu.title] = item.subMenu.enabled
            else if (item.text !== undefined && item.text !== "")
                items[item.text] = item.enabled
        }
        return items
    }

    function test_sceneMenuEnabling_data() {
        const all = { "Scene Heading": true, "Page Breaks": true, "Color": true, "Mark Scene As": true,
                      "Reports": true, "Copy": true, "Omit": true, "Remove": true }
        return [
            { tag: "editable", expected: all },
            { tag: "omitted", omitted: true,
              expected: merged({}, all, { "Scene Heading": false, "Mark Scene As": false, "Omit": undefined, "Include": true }) },
            { tag: "one scene shown", singleScene: true,
              expected: merged({}, all, { "Copy": false, "Paste After": false, "Omit": false, "Remove": false }) },
            { tag: "read-only", readOnly: true,
              expected: { "Scene Heading": false, "Page Breaks": false, "Color": false, "Mark Scene As": false,
                          "Reports": true, "Copy": true, "Paste After": false, "Omit": false, "Remove": false } }
        ]
    }

    function test_sceneMenuEnabling(data) {
        const el = element(3)
        if (data.omitted)
            el.omitted = true
        let adapter = Runtime.screenplayAdapter
        if (data.singleScene) {
            adapter = createTemporaryObject(adapterComponent, testCase, { source: el.scene })
            tryVerify(() => adapter.elementCount === 1 && !adapter.isSourceScreenplay, 30000)
        }
        EditorActions.setDocumentReadOnly(data.readOnly === true)
        // Read once the menu takes choices: a fresh menu is disabled for its first moments.
        const loader = openMenu(3, adapter)
        const items = menuItems(loader.item)
        for (const key in data.expected) {
            if (data.expected[key] === undefined)
                verify(items[key] === undefined, key)
            else
                compare(items[key], data.expected[key], key)
        }
        loader.dismiss()
        tryVerify(() => !loader.item, 30000)
    }

    function itemNamed(menu, name) {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).objectName === name)
                return menu.itemAt(i)
        }
        return null
    }

    function openMenu(index, adapter) {
        const loader = make(menuComponent, index, { screenplayAdapter: adapter || Runtime.screenplayAdapter })
        loader.popup()
        tryVerify(() => loader.item && loader.item.opened && loader.item.enabled, 30000)
        return loader
    }

    function test_copySelectsOnlyThisElement() {
        const screenplay = Quelda.document.screenplay
        element(1).selected = true
        element(2).selected = true
        const loader = openMenu(4)
        itemNamed(loader.item, "copyItem").triggered()
        for (let i = 0; i < screenplay.elementCount; ++i)
            compare(element(i).selected, i === 4, "element " + i)
        verify(screenplay.canPaste)
    }

    function test_removeEveryAppearance() {
        const stack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
        const screenplay = Quelda.document.screenplay
        const scene = element(2).scene
        screenplay.addScene(scene)
        const count = screenplay.elementCount
        compare(screenplay.sceneElementIndexes(scene).length, 2)

        const loader = openMenu(2)
        itemNamed(loader.item, "removeItem").triggered()
        compare(screenplay.sceneElementIndexes(scene).length, 0)
        compare(screenplay.elementCount, count - 2)
        verify(Quelda.document.structure.indexOfScene(scene) >= 0)
        while (stack.canUndo && screenplay.elementCount < count)
            stack.undo()
        compare(screenplay.sceneElementIndexes(scene).length, 2)
    }

    function test_muteCharacters() {
        const editor = make(charactersComponent, 2)
        const scene = editor.scene
        const speaking = scene.characterNames.slice()
        verify(speaking.length > 0)
        const list = Find.child(editor, "characterList")

        ActionHub.editOptions.find("addMuteCharacter").trigger()
        tryVerify(() => list.acceptingNewText, 30000)
        keyClick(Qt.Key_A)
        typeText("nna, ben")
        keyClick(Qt.Key_Return)
        tryVerify(() => !list.acceptingNewText, 30000)
        verify(scene.isCharacterMute("ANNA"))
        verify(scene.isCharacterMute("BEN"))
        compare(scene.characterNames.length, speaking.length + 2)
        compare(contentRequests, 1)

        // Only the mute characters can be closed.
        const chips = Find.all(list, "").filter(item => item.closable !== undefined && item.text !== undefined)
        tryVerify(() => chips.every(chip => chip.closable === scene.isCharacterMute(chip.text)), 30000)
        const anna = chips.filter(chip => chip.text.toUpperCase() === "ANNA")[0]
        verify(anna.closable)
        verify(!chips.filter(chip => chip.text === speaking[0])[0].closable)
        anna.closeRequest()
        verify(!scene.isCharacterMute("ANNA"))
        compare(scene.characterNames.length, speaking.length + 1)
    }

    function test_synopsisFollowsEveryKey() {
        const editor = make(synopsisComponent, 1)
        const scene = editor.scene
        scene.setSynopsisDirectly("Old words")
        const loader = Find.child(editor, "synopsisLoader")
        mouseClick(loader.item)
        tryVerify(() => Find.child(editor, "synopsisField") && Find.child(editor, "synopsisField").activeFocus, 30000)
        const field = Find.child(editor, "synopsisField")
        tryCompare(field, "selectedText", "Old words", 30000)
        keyClick(Qt.Key_N)
        compare(scene.synopsis, "n")
        keyClick(Qt.Key_E)
        compare(scene.synopsis, "ne")
        keyClick(Qt.Key_W)
        compare(scene.synopsis, "new")

        keyClick(Qt.Key_Escape)
        compare(contentRequests, 1)
        tryVerify(() => Find.child(editor, "synopsisView") !== null, 30000)
        compare(Find.child(editor, "synopsisView").text, "new")
    }

    function test_keywords() {
        const stack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
        const editor = make(tagsComponent, 1)
        tagAddedSpy.target = editor
        tagAddedSpy.clear()
        const scene = editor.scene
        const before = scene.tags.slice()
        const keywords = Find.child(editor, "keywordList")

        ActionHub.editOptions.find("addOpenTag").trigger()
        tryVerify(() => keywords.acceptingNewText, 30000)
        typeText("chase")
        keyClick(Qt.Key_Return)
        tryVerify(() => !keywords.acceptingNewText, 30000)
        compare(scene.tags.length, before.length + 1)
        verify(scene.hasTag("chase"))
        compare(tagAddedSpy.count, 1)
        compare(tagAddedSpy.signalArguments[0][0], "chase")
        compare(contentRequests, 1)

        // One step gives back the keywords as they were.
        stack.undo()
        verify(!scene.hasTag("chase"))
        compare(scene.tags, before)
        verify(!stack.canUndo)
        stack.redo()
        verify(scene.hasTag("chase"))

        const chip = Find.all(keywords, "").filter(item => item.closable === true && item.text === "chase")[0]
        verify(chip)
        chip.closeRequest()
        verify(!scene.hasTag("chase"))
    }

    function test_addKeywordShortcutReachesTheCurrentScene() {
        const current = make(tagsComponent, 1, { isCurrent: true })
        const other = make(tagsComponent, 2, { isCurrent: false, y: 200 })
        focusSink.forceActiveFocus()
        keyClick(Qt.Key_7, Qt.ControlModifier | Qt.ShiftModifier)
        tryVerify(() => Find.child(current, "keywordList").acceptingNewText, 30000)
        verify(!Find.child(other, "keywordList").acceptingNewText)
    }

    function test_addKeywordRefusedWhenReadOnly() {
        EditorActions.setDocumentReadOnly(true)
        const editor = make(tagsComponent, 1)
        verify(!Find.child(editor, "formalTagsAddBox").visible)
        ActionHub.editOptions.find("addOpenTag").trigger()
        verify(!Find.child(editor, "keywordList").acceptingNewText)
        const characters = make(charactersComponent, 1)
        ActionHub.editOptions.find("addMuteCharacter").trigger()
        verify(!Find.child(characters, "characterList").acceptingNewText)
    }
}
