import QtQuick
import QtTest
import Quelda.App
import QueldaTest

// The main window's views read in both schemes: the screenplay editor with its title card,
// the structure canvas with its timeline, and every notebook page with each of its tabs.
ContrastTestCase {
    id: testCase

    property Item content: null
    property var nodes: ({})

    name: "ViewsContrast"

    // The document is dressed once, with the notes, characters and bookmarks the pages show.
    function init() {
        if (testCase.content !== null)
            return
        testCase.openScreenplay("brick-and-steel.fountain")
        tryCompare(Quelda.document, "loading", false, 30000)
        Quelda.document.autoSave = false
        const screenplay = Quelda.document.screenplay
        screenplay.title = "Brick and Steel"
        screenplay.logline = "Two builders race a storm to save the town's last bridge."
        const structure = Quelda.document.structure
        // Scene colours are drawn at random on import: the palette's, in order, instead.
        for (let i = 0; i < structure.elementCount; ++i)
            structure.elementAt(i).scene.color = Runtime.colors.forScene[i % Runtime.colors.forScene.length]
        const story = structure.notes.addTextNote()
        story.title = "Themes"
        story.content = "Loyalty against the law."
        const scene = screenplay.elementAt(0).scene
        const sceneNote = scene.notes.addTextNote()
        sceneNote.title = "Light"
        sceneNote.content = "Low sun through the dust."
        const checks = scene.notes.addCheckListNote()
        checks.title = "Props"
        checks.content = [{ "_checked": true, "_text": "Wrench" }, { "_checked": false, "_text": "Tarpaulin" }]
        // Beside the first card, where the canvas opens: a note and a link.
        const card = structure.elementAt(0)
        const annotations = [
            { type: "text", rect: Qt.rect(card.x + 400, card.y, 260, 60), attributes: { text: "Research: the harbour in 1952" } },
            { type: "url", rect: Qt.rect(card.x + 700, card.y, 300, 350),
              attributes: { url: "https://example.test/harbour", url2: "https://example.test/harbour",
                            title: "The Harbour", description: "Ships, cranes and the old pier, as they were." } }
        ]
        for (const wanted of annotations) {
            const annotation = Runtime.newAnnotation(testCase, wanted.type, wanted.rect, null)
            for (const key in wanted.attributes)
                annotation.setAttribute(key, wanted.attributes[key])
            structure.addAnnotation(annotation)
        }
        // An act and an episode break after the last scene, for the editor and the timeline.
        screenplay.addBreakElement(Screenplay.Act)
        screenplay.addBreakElement(Screenplay.Episode)
        const brick = structure.findCharacter("BRICK") ?? structure.addCharacter("BRICK")
        const steel = structure.findCharacter("STEEL") ?? structure.addCharacter("STEEL")
        brick.addRelationship("partner of", steel)
        testCase.nodes = { story: story, sceneNote: sceneNote, checks: checks, brick: brick.notes, scene: scene.notes }

        Runtime.screenplayEditorSettings.showLoglineEditor = true
        // The one-time messages of the rich-text notes and the timed view would dim the
        // views behind them.
        Runtime.richTextEditorSettings.languageNoteShown = true
        Runtime.queldadSettings.experimentalFeatureNoticeDisplayed = true
        testCase.content = contentComponent.createObject(testCase)
        verify(testCase.content)
        NotificationsLayer.init(testCase.content)
        const model = testCase.notebookModel()
        for (const object of [story, sceneNote, brick.notes])
            verify(model.bookmarkedNotes.addToBookmark(object))
    }

    function cleanup() {
        testCase.closeDialogs()
        Runtime.screenplayEditorSettings.displaySceneSynopsis = false
    }

    function cleanupTestCase() {
        Runtime.screenplayEditorSettings.showLoglineEditor = false
        Runtime.applicationSettings.colorMode = "System"
        Runtime.applicationSettings.enableAnimations = true
    }

    function findItem(item: var, predicate: var): var {
        if (!item)
            return null
        if (predicate(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    function showTab(tab: int) {
        Runtime.activateMainWindowTab(tab)
        tryCompare(Runtime, "mainWindowTab", tab, 30000)
        tryCompare(BusyOverlay.__popup, "visible", false, 30000)
    }

    function notebookView(): var {
        testCase.showTab(Runtime.NotebookTab)
        let view = null
        tryVerify(() => (view = findItem(testCase.content, item => item.switchToStoryTab !== undefined)) !== null, 30000)
        return view
    }

    function notebookModel(): var {
        const view = testCase.notebookView()
        for (let i = 0; i < view.data.length; ++i) {
            if (view.data[i].bookmarkedNotes !== undefined)
                return view.data[i]
        }
        return null
    }

    // The tab bars of item's page, each tab of which the test visits.
    function tabBars(item: Item, found: var): var {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible)
                continue
            if (child.tabs !== undefined && child.currentTab !== undefined)
                found.push(child)
            else
                tabBars(child, found)
        }
        return found
    }

    function test_screenplayEditor_data() {
        return testCase.inBothSchemes([
            { tag: "title card", current: -1 },
            { tag: "current scene", current: 1 },
            { tag: "scene list", current: 2, sceneList: true }
        ])
    }

    function test_screenplayEditor(data) {
        testCase.useScheme(data.mode)
        testCase.showTab(Runtime.ScreenplayTab)
        Quelda.document.screenplay.currentElementIndex = data.current
        tryVerify(() => Runtime.screenplayEditor !== null, 30000)
        const panel = ActionHub.sceneListPanelOptions.find("sidePanelVisibility")
        if (data.sceneList) {
            tryVerify(() => panel.enabled, 30000)
            panel.trigger()
            tryVerify(() => panel.checked, 30000, "the scene list shows")
        }
        const faults = testCase.contrastFaults(testCase.content, "screenplay " + data.tag)
        if (data.sceneList)
            panel.trigger()
        testCase.verifyNoFaults(faults)
    }

    // The editor's row of the screenplay's element at index, scrolled to the top.
    function editorRow(index: int): var {
        testCase.showTab(Runtime.ScreenplayTab)
        tryVerify(() => Runtime.screenplayEditor !== null, 30000)
        let list = null
        tryVerify(() => (list = findItem(Runtime.screenplayEditor, item => item.objectName === "ScreenplayEditorListView")) !== null, 30000)
        list.positionViewAtIndex(index, ListView.Beginning)
        let row = null
        tryVerify(() => list.itemAtIndex(index) && (row = list.itemAtIndex(index).item) !== null, 30000)
        return row
    }

    function named(item: var, name: string): var {
        const found = findItem(item, child => child.objectName === name)
        verify(found, name)
        return found
    }

    // The editor in states a writer meets while at work: text selected in a scene and in a
    // field, the current scene's heading band on every scene colour, breaks with their titles.
    function test_editorStates_data() {
        return testCase.inBothSchemes([
            { tag: "selection in the scene text", index: 1, selected: "sceneTextArea" },
            { tag: "selection in a field", index: 1, selected: "sceneNumberField", number: "12A" },
            { tag: "current scene on each scene colour", index: 1, colors: Runtime.colors.forScene },
            { tag: "act break", index: -2 },
            { tag: "episode break", index: -1 },
            { tag: "synopsis placeholder", index: 1, synopsis: true, colors: Runtime.colors.forScene }
        ])
    }

    function test_editorStates(data) {
        testCase.useScheme(data.mode)
        const screenplay = Quelda.document.screenplay
        const index = data.index < 0 ? screenplay.elementCount + data.index : data.index
        screenplay.currentElementIndex = index
        const row = testCase.editorRow(index)
        const scene = row.scene ?? null
        const color = scene ? "" + scene.color : undefined
        let faults = []
        const selected = data.selected ? testCase.named(row, data.selected) : null
        if (selected) {
            // The scene takes the focus as a click in its text gives it, and settles, first.
            const area = testCase.named(row, "sceneTextArea")
            row.focusIn(0)
            tryVerify(() => area.activeFocus && ActionHub.binder && ActionHub.binder.textArea === area, 30000)
            if (data.number)
                row.screenplayElement.userSceneNumber = data.number
            selected.forceActiveFocus()
            tryVerify(() => selected.activeFocus, 30000)
            selected.select(0, Math.min(40, selected.length))
        }
        const synopsis = scene ? scene.synopsis : ""
        if (data.synopsis) {
            scene.synopsis = ""
            // Under the current scene's heading while the scene has none.
            Runtime.screenplayEditorSettings.displaySceneSynopsis = true
            tryVerify(() => findItem(row, item => item.objectName === "synopsisView" && item.visible) !== null, 30000)
        }
        for (const sceneColor of data.colors ?? [color]) {
            if (scene)
                scene.color = sceneColor
            faults = faults.concat(testCase.faultsNow(row, data.tag + " " + sceneColor))
        }
        if (selected)
            verify(selected.selectedText !== "", "the selection stays while the texts are read")
        if (scene) {
            scene.color = color
            scene.synopsis = synopsis
            row.screenplayElement.userSceneNumber = ""
        }
        testCase.verifyNoFaults(faults)
    }

    // The markup tools' colour popup over the scene it colours, before any colour is picked.
    function test_colorsPopup_data() {
        return testCase.inBothSchemes([{ tag: "no colour picked" }])
    }

    function test_colorsPopup(data) {
        testCase.useScheme(data.mode)
        const screenplay = Quelda.document.screenplay
        screenplay.currentElementIndex = 1
        const row = testCase.editorRow(1)
        const area = testCase.named(row, "sceneTextArea")
        row.focusIn(0)
        tryVerify(() => area.activeFocus && ActionHub.binder && ActionHub.binder.textArea === area, 30000)
        const colors = ActionHub.markupTools.find("colors")
        tryVerify(() => colors.enabled, 30000)
        colors.trigger(testCase.named(row, "headingArea"))
        tryVerify(() => colors.popup !== null && colors.popup.opened, 30000)
        const faults = testCase.faultsNow(testCase.popupItem(colors.popup), "colours popup " + data.tag)
        colors.popup.close()
        tryVerify(() => colors.popup === null, 30000)
        testCase.verifyNoFaults(faults)
    }

    // A row's tool tip in the scene list, over the rows beside it.
    function test_sceneListTip_data() {
        return testCase.inBothSchemes([{ tag: "second scene" }])
    }

    function test_sceneListTip(data) {
        testCase.useScheme(data.mode)
        testCase.showTab(Runtime.ScreenplayTab)
        const panel = ActionHub.sceneListPanelOptions.find("sidePanelVisibility")
        tryVerify(() => panel.enabled, 30000)
        panel.trigger()
        tryVerify(() => panel.checked, 30000, "the scene list shows")
        let row = null
        tryVerify(() => (row = findItem(testCase.content, item => item.setLabelTipShown !== undefined && item.index === 1)) !== null, 30000)
        row.setLabelTipShown(true)
        tryVerify(() => row.__labelTip && row.__labelTip.opened, 30000, "the tip shows")
        const faults = testCase.faultsNow(testCase.content, "scene list tip")
        row.setLabelTipShown(false)
        panel.trigger()
        testCase.verifyNoFaults(faults)
    }

    // The stand-in a scene row shows while the list scrolls, over a real scene's row.
    function test_scenePlaceholder_data() {
        return testCase.inBothSchemes([{ tag: "first scene" }])
    }

    function test_scenePlaceholder(data) {
        testCase.useScheme(data.mode)
        testCase.showTab(Runtime.ScreenplayTab)
        let row = null
        tryVerify(() => (row = findItem(testCase.content, item => item.usePlaceholder !== undefined && item.scene)) !== null, 30000)
        const placeholder = createTemporaryObject(placeholderComponent, testCase, { sceneDelegate: row, width: row.width })
        verify(placeholder)
        testCase.verifyContrast(placeholder, "scene placeholder")
    }

    function test_structure_data() {
        return testCase.inBothSchemes([
            { tag: "canvas", current: 0 },
            { tag: "current episode break", current: -1 }
        ])
    }

    function test_structure(data) {
        testCase.useScheme(data.mode)
        const screenplay = Quelda.document.screenplay
        screenplay.currentElementIndex = data.current < 0 ? screenplay.elementCount + data.current : data.current
        testCase.showTab(Runtime.StructureTab)
        tryVerify(() => Runtime.structureView !== null, 30000)
        if (data.current < 0) {
            const timeline = testCase.named(testCase.content, "timelineList")
            timeline.positionViewAtEnd()
            testCase.verifyNoFaults(testCase.faultsNow(timeline, "timeline " + data.tag))
            // The break's icon shows on its tile, current or not.
            for (const current of [true, false]) {
                screenplay.currentElementIndex = current ? screenplay.elementCount - 1 : 0
                let tile = null
                tryVerify(() => (tile = findItem(timeline, item => item.isEpisodeBreak === true)) !== null
                                && tile.active === current, 30000)
                const icon = findItem(tile, item => item.status === Image.Ready && ("" + item.source).indexOf("episode.png") >= 0)
                verify(icon, "the episode icon")
                const ratio = testCase.iconContrast(icon, tile.fillColor)
                verify(ratio >= 3, "the episode icon on " + tile.fillColor + " reads " + ratio.toFixed(2) + ":1")
            }
            return
        }
        testCase.verifyContrast(testCase.content, "structure")
    }

    function test_timedView_data() {
        return testCase.inBothSchemes([{ tag: "no film" }])
    }

    function test_timedView(data) {
        testCase.useScheme(data.mode)
        Runtime.workspaceSettings.showQueldadTab = true
        testCase.showTab(Runtime.QueldadTab)
        // The view without a film keeps an animation going: it is read without waiting.
        let faults = testCase.contrastFaults(testCase.content, "timed view " + data.tag, true)
        // The current row pulses between two colours.
        const offsets = testCase.named(testCase.content, "_screenplayOffsetsView")
        tryVerify(() => offsets.count > 2, 30000, "the offsets are listed")
        offsets.currentIndex = 2
        faults = faults.concat(testCase.faultsNow(offsets, "timed view current row", true))
        testCase.showTab(Runtime.ScreenplayTab)
        Runtime.workspaceSettings.showQueldadTab = false
        testCase.verifyNoFaults(faults)
    }

    function test_notebook_data() {
        return testCase.inBothSchemes([
            { tag: "bookmarks", node: () => "Bookmarks" },
            { tag: "screenplay", node: () => "Story" },
            { tag: "characters", node: () => "Characters" },
            { tag: "character", node: () => testCase.nodes.brick },
            { tag: "scene", node: () => testCase.nodes.scene },
            { tag: "story note", node: () => testCase.nodes.story },
            { tag: "check list", node: () => testCase.nodes.checks }
        ])
    }

    function test_notebook(data) {
        testCase.useScheme(data.mode)
        const view = testCase.notebookView()
        view.switchTo(data.node())
        // The page of the node shows once the wait after the switch is over and it faded in.
        const page = findItem(view, item => item.objectName === "notebookContent")
        tryVerify(() => page.shownData !== undefined && page.shownData.notebookItemId === page.currentNotebookItemId
                        && page.item !== null && page.status === Loader.Ready && page.opacity === 1, 30000, "the page shows")
        let faults = testCase.contrastFaults(testCase.content, data.tag)
        // A tab may make its page anew, tab bar and all: the bar is looked up for every tab,
        // and one inside another tab's page is gone once that tab is left.
        for (const name of tabBars(view, []).map(bar => bar.objectName)) {
            const barNamed = () => tabBars(view, []).find(bar => bar.objectName === name)
            const first = barNamed()
            const tabs = first ? Array.from(first.tabs) : []
            for (let tab = 0; tab < tabs.length && barNamed(); ++tab) {
                barNamed().currentTab = tab
                faults = faults.concat(testCase.contrastFaults(testCase.content, data.tag + " tab " + tabs[tab]))
            }
        }
        testCase.verifyNoFaults(faults)
    }

    // The empty synopsis of a scene's page reads its placeholder on every scene colour.
    function test_sceneSynopsisPlaceholder_data() {
        return testCase.inBothSchemes([{ tag: "empty synopsis" }])
    }

    function test_sceneSynopsisPlaceholder(data) {
        testCase.useScheme(data.mode)
        const view = testCase.notebookView()
        view.switchTo(testCase.nodes.scene)
        const page = findItem(view, item => item.objectName === "notebookContent")
        tryVerify(() => page.shownData !== undefined && page.shownData.notebookItemId === page.currentNotebookItemId
                        && page.item !== null && page.status === Loader.Ready && page.opacity === 1, 30000, "the page shows")
        tabBars(view, [])[0].currentTab = 0
        let field = null
        tryVerify(() => (field = findItem(page, item => item.objectName === "sceneSynopsisField")) !== null, 30000)
        const scene = Quelda.document.screenplay.elementAt(0).scene
        const synopsis = scene.synopsis
        scene.synopsis = ""
        const color = "" + scene.color
        let faults = []
        for (const sceneColor of Runtime.colors.forScene) {
            scene.color = sceneColor
            faults = faults.concat(testCase.faultsNow(field, "scene synopsis on " + sceneColor))
        }
        scene.color = color
        scene.synopsis = synopsis
        testCase.verifyNoFaults(faults)
    }

    // A notification card over the window, as an export's "File saved" shows one.
    function test_notification_data() {
        return testCase.inBothSchemes([{ tag: "file saved" }])
    }

    function test_notification(data) {
        testCase.useScheme(data.mode)
        testCase.showTab(Runtime.ScreenplayTab)
        const source = createTemporaryObject(notificationComponent, testCase)
        source.Notification.active = true
        tryVerify(() => NotificationsView.visible, 30000, "the notification shows")
        const faults = testCase.contrastFaults(NotificationsView, "notification " + data.tag)
        source.Notification.active = false
        tryVerify(() => !NotificationsView.visible, 30000, "the notification is gone")
        testCase.verifyNoFaults(faults)
    }

    Component {
        id: notificationComponent

        QtObject {
            Notification.title: "File saved"
            Notification.text: "<b>brick-and-steel.pdf</b> was saved in '<i>/home/writer/Downloads</i>'."
            Notification.autoClose: false
            Notification.buttons: ["Show in Folder"]
        }
    }

    Component {
        id: placeholderComponent

        LowResolutionSceneContent {
            z: 10
            showSceneComments: false
        }
    }

    Component {
        id: contentComponent

        QueldaMainWindowContent {
            anchors.fill: parent
        }
    }
}
