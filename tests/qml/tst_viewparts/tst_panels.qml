import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import Quelda.App as App
import QueldaTest

TestCase {
    id: testCase

    name: "Panels"
    when: windowShown
    // Hidden items load no content and take no input.
    visible: true
    width: 1000
    height: 700

    function findChild(item, predicate) {
        if (!item)
            return null
        if (predicate(item))
            return item
        for (let i = 0; i < item.children.length; i++) {
            const found = findChild(item.children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    function findAll(item, predicate, found) {
        if (predicate(item))
            found.push(item)
        for (let i = 0; i < item.children.length; i++)
            findAll(item.children[i], predicate, found)
    }

    function named(item, name) {
        return findChild(item, (i) => i.objectName === name)
    }

    // A delegate that loses its view shows as a script error, not as a failed compare.
    function init() {
        failOnWarning(/TypeError|Cannot read property|ReferenceError|Unable to assign/)
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    // Side panel

    Component {
        id: sidePanelComponent

        SidePanel {
            height: 400
            label: "Scene"
            content: Rectangle { objectName: "panelContent"; color: "white" }
        }
    }

    function test_sidePanelReportsOnlyClicks() {
        const animations = Runtime.applicationSettings.enableAnimations
        Runtime.applicationSettings.enableAnimations = false
        const panel = createTemporaryObject(sidePanelComponent, testCase)
        const spy = spyOn(panel, "expandedEdited")
        compare(panel.width, 25)
        compare(panel.contentInstance, null)
        panel.expanded = true
        compare(spy.count, 0)
        compare(panel.width, 450)
        verify(panel.contentInstance !== null)
        const first = panel.contentInstance
        const button = named(panel, "sidePanelButton")
        mouseClick(button, button.width / 2, button.height / 2)
        compare(panel.expanded, false)
        compare(spy.count, 1)
        compare(panel.contentInstance, null)
        verify(named(panel, "sidePanelEdgeLine").visible)
        mouseClick(button, button.width / 2, button.height / 2)
        compare(spy.count, 2)
        verify(panel.contentInstance !== null && panel.contentInstance !== first)
        verify(!named(panel, "sidePanelEdgeLine").visible)
        Runtime.applicationSettings.enableAnimations = animations
    }

    function test_sidePanelContentLivesThroughTheFade() {
        Runtime.applicationSettings.enableAnimations = true
        const panel = createTemporaryObject(sidePanelComponent, testCase, { expanded: true })
        verify(panel.contentInstance !== null)
        panel.expanded = false
        compare(panel.width, 25)
        verify(panel.contentInstance !== null)
        tryCompare(panel, "contentInstance", null, 30000)
    }

    function test_sidePanelButtonFitsShortPanels() {
        const panel = createTemporaryObject(sidePanelComponent, testCase, { height: 60 })
        compare(panel.buttonSize, 60)
        compare(named(panel, "sidePanelTitle").visible, false)
    }

    // Trapezium tab view

    Component {
        id: trapeziumComponent

        TrapeziumTabView {
            width: 600
            height: 300
        }
    }

    function tabsOf(view) {
        const strip = named(view, "tabStrip")
        const tabs = []
        for (let i = 0; i < strip.children.length; i++) {
            if (strip.children[i].hasOwnProperty("tabIndex"))
                tabs.push(strip.children[i])
        }
        return tabs.sort((a, b) => a.tabIndex - b.tabIndex)
    }

    function test_trapeziumPathPoints_data() {
        return [
            { tag: "active", active: true, h: 26, p2: Qt.point(13.33, 7.49), p5: Qt.point(76.67, 7.49) },
            { tag: "inactive", active: false, h: 23.4, p2: Qt.point(12.99, 7.24), p5: Qt.point(77.01, 7.24) }
        ]
    }

    function test_trapeziumPathPoints(data) {
        const view = createTemporaryObject(trapeziumComponent, testCase, { tabNames: ["A", "B"], currentTabIndex: data.active ? 0 : 1 })
        const tab = tabsOf(view)[0]
        // The worked example: a label 50 px wide at point size 10.
        const path = tab.painterPath
        const w = 91
        const h = data.h
        const c1 = Qt.point(18, 1)
        const c2 = Qt.point(w - 19, 1)
        const p1 = Qt.point(0, h)
        const p6 = Qt.point(w - 1, h)
        const p2 = path.pointInLine(c1, p1, 8, true)
        const p3 = path.pointInLine(c1, c2, 8, true)
        const p4 = path.pointInLine(c2, c1, 8, true)
        const p5 = path.pointInLine(c2, p6, 8, true)
        fuzzyCompare(p2.x, data.p2.x, 0.01)
        fuzzyCompare(p2.y, data.p2.y, 0.01)
        fuzzyCompare(p5.x, data.p5.x, 0.01)
        fuzzyCompare(p5.y, data.p5.y, 0.01)
        compare(p3, Qt.point(26, 1))
        compare(p4, Qt.point(64, 1))
        // The tab follows its label: 1.1 × label width + 36, point size + 16 high.
        fuzzyCompare(tab.width, tab.tabTextWidth * 1.1 + 36, 1e-6)
        compare(tab.height, Runtime.idealFontMetrics.font.pointSize + 16)
        const strip = named(view, "tabStrip")
        fuzzyCompare(strip.spacing, -0.4 * tab.height, 1e-6)
        // The shape's path follows its item: the inactive one is 10% lower.
        fuzzyCompare(path.itemRect.bottom, data.active ? tab.height : tab.height * 0.9, 1e-6)
        fuzzyCompare(path.p1.y, path.itemRect.bottom, 1e-6)
        fuzzyCompare(path.p6.x, tab.width - 1, 1e-6)
        fuzzyCompare(path.c2.x, tab.width - 19, 1e-6)
        compare(path.p3, path.pointInLine(path.c1, path.c2, 8, true))
    }

    function test_trapeziumStacking_data() {
        return [
            { tag: "first active", current: 0, z: [3, 0, -1, -2, -3] },
            { tag: "middle active", current: 2, z: [0, 1, 3, -2, -3] },
            { tag: "fifth active", current: 4, z: [0, 1, 2, 3, 3] },
            { tag: "none", current: -1, z: [1, 0, -1, -2, -3] },
            { tag: "beyond the last", current: 7, z: [0, 1, 2, 3, 4] }
        ]
    }

    function test_trapeziumStacking(data) {
        const view = createTemporaryObject(trapeziumComponent, testCase,
                                           { tabNames: ["One", "Two", "Three", "Four", "Five"], currentTabIndex: data.current })
        compare(tabsOf(view).map((t) => t.z), data.z)
        compare(tabsOf(view).filter((t) => t.active).length, data.current >= 0 && data.current < 5 ? 1 : 0)
    }

    function test_trapeziumClickAndColours() {
        const view = createTemporaryObject(trapeziumComponent, testCase, { tabNames: ["Synopsis", "Notes"], tabColor: "#2196f3" })
        const tabs = tabsOf(view)
        mouseClick(tabs[1], tabs[1].width / 2, tabs[1].height / 2, Qt.RightButton)
        compare(view.currentTabIndex, 0)
        mouseClick(tabs[1], tabs[1].width - 10, tabs[1].height / 2)
        compare(view.currentTabIndex, 1)
        verify(Qt.colorEqual(tabs[1].tabFillColor, "#2196f3"))
        verify(Qt.colorEqual(tabs[1].tabBorderColor, "#2196f3"))
        // The active tab's label reads on the tab's own colour.
        verify(TestSupport.contrastRatio(tabs[1].textColor, "#2196f3") >= 4.5, "" + tabs[1].textColor)
        verify(Qt.colorEqual(tabs[0].tabFillColor, Runtime.colors.tintTx("#2196f3", Runtime.colors.sceneControlTint)))
        view.tabColor = "white"
        verify(Qt.colorEqual(tabs[0].tabBorderColor, Runtime.colors.primary.borderColor))
        view.tabBarVisible = false
        compare(tabsOf(view).length, 0)
    }

    // Text tab bar

    Component {
        id: textTabBarComponent

        TextTabBar {
            width: 600
            name: "Character"
            tabs: ["Information", "Relationships", "Notes"]
            switchTabHandlerEnabled: true
        }
    }

    function test_textTabBarCycles_data() {
        return [
            { tag: "right from the last", current: 2, handler: "nextTabHandler", expected: 0 },
            { tag: "left from the first", current: 0, handler: "previousTabHandler", expected: 2 },
            { tag: "right from none", current: -1, handler: "nextTabHandler", expected: 0 },
            { tag: "left from none", current: -1, handler: "previousTabHandler", expected: 2 },
            { tag: "right from beyond", current: 5, handler: "nextTabHandler", expected: 0 },
            { tag: "left from beyond", current: 5, handler: "previousTabHandler", expected: 4 }
        ]
    }

    function test_textTabBarCycles(data) {
        const bar = createTemporaryObject(textTabBarComponent, testCase, { currentTab: data.current })
        const handler = named(bar, data.handler)
        handler.onTriggered(null)
        compare(bar.currentTab, data.expected)
    }

    function test_textTabBarHandlerTexts() {
        const bar = createTemporaryObject(textTabBarComponent, testCase, { currentTab: 0 })
        compare(named(bar, "nextTabHandler").text, "Switch to <b>Relationships</b> tab in <i>Character</i>")
        compare(named(bar, "previousTabHandler").text, "Switch to <b>Notes</b> tab in <i>Character</i>")
        verify(named(bar, "underline").visible)
        bar.switchTabHandlerEnabled = false
        named(bar, "nextTabHandler").onTriggered(null)
        compare(bar.currentTab, 0)
        bar.currentTab = -1
        verify(!named(bar, "underline").visible)
    }

    function textTabLabelsOf(bar) {
        const labels = []
        findAll(bar, (item) => item.hasOwnProperty("modelData"), labels)
        return labels.sort((a, b) => a.index - b.index)
    }

    function test_textTabBarMarksAndPicksTheCurrentTab() {
        const bar = createTemporaryObject(textTabBarComponent, testCase, { currentTab: 1 })
        const accent = Runtime.colors.accent.c900.background
        const plain = Runtime.colors.primary.c700.background
        let labels = textTabLabelsOf(bar)
        compare(labels.map((l) => l.text), ["Information", "Relationships", "Notes"])
        compare(labels.map((l) => Qt.colorEqual(l.color, accent)), [false, true, false])
        verify(Qt.colorEqual(labels[0].color, plain))
        mouseClick(labels[2])
        compare(bar.currentTab, 2)
        compare(labels.map((l) => Qt.colorEqual(l.color, accent)), [false, false, true])
        bar.tabs = ["Summary", "Notes"]
        labels = textTabLabelsOf(bar)
        compare(labels.map((l) => l.text), ["Summary", "Notes"])
        tryVerify(() => labels[1].x > labels[0].x + labels[0].width, 30000)
        mouseClick(labels[0])
        compare(bar.currentTab, 0)
        verify(Qt.colorEqual(labels[0].color, accent))
    }

    function test_textTabBarWithoutTabsServesNothing() {
        const bar = createTemporaryObject(textTabBarComponent, testCase, { tabs: [] })
        verify(!named(bar, "nextTabHandler").enabled)
        verify(!named(bar, "previousTabHandler").enabled)
    }

    // Zoom slider

    Component {
        id: zoomSliderComponent

        ZoomSlider { }
    }

    function test_zoomSliderReadsRoundedPercent_data() {
        return [
            { tag: "one", level: 1, expected: "100%" },
            { tag: "a third", level: 0.333, expected: "33%" },
            { tag: "an eighth rounds half up", level: 0.125, expected: "13%" }
        ]
    }

    function test_zoomSliderReadsRoundedPercent(data) {
        const slider = createTemporaryObject(zoomSliderComponent, testCase)
        slider.zoomLevel = data.level
        compare(named(slider, "percentage").text, data.expected)
        // An owner's level stays when the value moves.
        slider.zoomIn()
        compare(named(slider, "percentage").text, data.expected)
    }

    function test_zoomSliderSteps() {
        const slider = createTemporaryObject(zoomSliderComponent, testCase)
        const zoomIn = named(slider, "zoomInButton")
        mouseClick(zoomIn)
        fuzzyCompare(slider.value, 1.1, 1e-9)
        compare(named(slider, "percentage").text, "110%")
        slider.value = slider.from
        verify(!named(slider, "zoomOutButton").enabled)
        slider.zoomOut()
        compare(slider.value, slider.from)
        slider.stepSize = 0
        const requests = spyOn(slider, "zoomOutRequest")
        slider.zoomOut()
        compare(requests.count, 1)
        compare(slider.value, slider.from)
    }

    // Wherever the slider lies, the tip of a zoom button stands beside the button, which
    // goes on taking its clicks while the tip shows.
    function test_zoomTipLeavesItsButton_data() {
        return [
            { tag: "status bar at the window's foot", atFoot: true },
            { tag: "bar at the window's top", atFoot: false }
        ]
    }

    function test_zoomTipLeavesItsButton(data) {
        const slider = createTemporaryObject(zoomSliderComponent, testCase)
        slider.x = testCase.width - slider.width
        slider.y = data.atFoot ? testCase.height - slider.height : 0
        slider.value = 1
        const button = named(slider, "zoomInButton")
        mouseMove(button, button.width / 2, button.height / 2)
        const overlay = testCase.Overlay.overlay
        let tip = null
        tryVerify(() => {
            tip = findChild(overlay, item => item.visible && item !== overlay && item.parent === overlay)
            return tip !== null
        }, 30000, "the tip shows")
        const a = tip.mapToItem(null, 0, 0)
        const b = button.mapToItem(null, 0, 0)
        const apart = a.x >= b.x + button.width || b.x >= a.x + tip.width || a.y >= b.y + button.height
                      || b.y >= a.y + tip.height
        verify(apart, "tip at " + a + " " + tip.width + "x" + tip.height + ", button at " + b)
        verify(a.y >= 0 && a.y + tip.height <= testCase.height, "within the window")
        const before = slider.value
        mouseClick(button)
        mouseClick(button)
        fuzzyCompare(slider.value, before + 0.2, 1e-9)
        mouseMove(testCase, 10, testCase.height / 2)
        tryVerify(() => !tip.visible, 30000)
    }

    // Element highlight

    Component {
        id: highlightComponent

        Item {
            id: highlightHost

            readonly property Item element: element
            property var highlight: null

            width: 800
            height: 600

            Rectangle {
                id: element

                x: 300
                y: 200
                width: 100
                height: 40
                color: "orange"
            }
        }
    }

    Component {
        id: uiHighlightComponent

        UiElementHighlight {
            anchors.fill: parent
            description: "Add scenes here"
        }
    }

    function test_uiElementHighlightPlacement_data() {
        return [
            { tag: "bottom", position: Item.Bottom, check: (tip, e) => Math.abs(tip.x + tip.width / 2 - (e.x + e.width / 2)) <= 1 && tip.y === e.y + e.height },
            { tag: "left", position: Item.Left, check: (tip, e) => tip.x + tip.width === e.x && Math.abs(tip.y + tip.height / 2 - (e.y + e.height / 2)) <= 1 },
            { tag: "top left", position: Item.TopLeft, check: (tip, e) => tip.x + tip.width === e.x + e.width - 5 && tip.y + tip.height === e.y },
            { tag: "right", position: Item.Right, check: (tip, e) => tip.x === e.x + e.width }
        ]
    }

    function test_uiElementHighlightPlacement(data) {
        const host = createTemporaryObject(highlightComponent, testCase)
        const highlight = uiHighlightComponent.createObject(host, { uiElement: host.element, descriptionPosition: data.position,
                                                                   highlightAnimationEnabled: false, uiElementBoxVisible: true })
        const tip = named(highlight, "tip")
        waitForRendering(host, 30000)
        verify(data.check(tip, host.element), "tip at " + tip.x + "," + tip.y + " " + tip.width + "x" + tip.height)
        const box = named(highlight, "box")
        compare(box.x, host.element.x - 2.5)
        compare(box.width, host.element.width + 5)
        highlight.destroy()
    }

    function test_uiElementHighlightEnds() {
        const host = createTemporaryObject(highlightComponent, testCase)
        const highlight = uiHighlightComponent.createObject(host, { uiElement: host.element, highlightAnimationEnabled: false })
        const done = spyOn(highlight, "done")
        const scaled = spyOn(highlight, "scaleAnimationDone")
        scaled.wait(30000)
        compare(host.element.scale, 1)
        compare(done.count, 0)
        done.wait(30000)
        compare(done.count, 1)
        mouseClick(highlight, 10, 10)
        compare(done.count, 2)
        highlight.destroy()
    }

    // Page view

    Component {
        id: pageViewComponent

        PageView {
            width: 800
            height: 500
            pagesArray: ["Options", "Theme", "Shortcuts"]
            currentIndex: 0
            pageContent: Rectangle { height: 300; color: "white" }
        }
    }

    Action {
        id: testTabDown

        objectName: "tabDown"
        shortcut: "Ctrl+Alt+Down"
    }

    Action {
        id: testTabUp

        objectName: "tabUp"
        shortcut: "Ctrl+Alt+Up"
    }

    property var addedActions: []

    function initTestCase() {
        for (const action of [testTabDown, testTabUp]) {
            if (!ActionHub.applicationOptions.find(action.objectName) && ActionHub.applicationOptions.add(action))
                addedActions.push(action)
        }
    }

    function cleanupTestCase() {
        for (const action of addedActions)
            ActionHub.applicationOptions.remove(action)
    }

    // The paging shortcuts, in the order next, previous.
    function pagingShortcuts(view) {
        const list = named(view, "pageList")
        const found = []
        for (let i = 0; i < list.data.length; i++) {
            if (list.data[i].hasOwnProperty("sequence"))
                found.push(list.data[i])
        }
        return found
    }

    function test_pageViewKeysWrap() {
        const view = createTemporaryObject(pageViewComponent, testCase)
        const [next, previous] = pagingShortcuts(view)
        compare(Gui.portableShortcut(next.sequence), Gui.portableShortcut(ActionHub.applicationOptions.find("tabDown").shortcut))
        compare(Gui.portableShortcut(previous.sequence), Gui.portableShortcut(ActionHub.applicationOptions.find("tabUp").shortcut))
        view.currentIndex = 2
        next.activated()
        compare(view.currentIndex, 0)
        previous.activated()
        compare(view.currentIndex, 2)
        view.currentIndex = -1
        previous.activated()
        compare(view.currentIndex, 2)
        view.currentIndex = -1
        next.activated()
        compare(view.currentIndex, 0)
    }

    function test_pageViewListWidth_data() {
        return [
            { tag: "narrow view keeps 220", width: 800, expected: 220 },
            { tag: "wide view takes a fifth", width: 1500, expected: 300 }
        ]
    }

    function test_pageViewListWidth(data) {
        const view = createTemporaryObject(pageViewComponent, testCase, { width: data.width })
        compare(view.pageListWidth, data.expected)
        waitForRendering(view, 30000)
        compare(named(view, "pageList").width, data.expected)
    }

    function test_pageViewTitlesAndCounters() {
        const view = createTemporaryObject(pageViewComponent, testCase, {
            pagesArray: [{ name: "Inbox", count: "3" }, { name: "Sent" }, { name: "Inbox", count: 0 }],
            pageTitleRole: "name", pageCounterRole: "count" })
        compare(view.indexOfPage("Inbox"), 0)
        compare(view.indexOfPage("Drafts"), -1)
        const circles = []
        findAll(view, (item) => item.objectName === "counterCircle", circles)
        compare(circles.length, 3)
        circles.sort((a, b) => a.mapToItem(view, 0, 0).y - b.mapToItem(view, 0, 0).y)
        verify(circles[0].visible)
        verify(!circles[1].visible)
        verify(!circles[2].visible)
    }

    function pageTitleLabelsOf(view) {
        const labels = []
        findAll(view, (item) => item.objectName === "pageTitle", labels)
        return labels.sort((a, b) => a.mapToItem(view, 0, 0).y - b.mapToItem(view, 0, 0).y)
    }

    function test_pageViewRowsShowAndPickPages() {
        const view = createTemporaryObject(pageViewComponent, testCase, { currentIndex: 1 })
        waitForRendering(view, 30000)
        const labels = pageTitleLabelsOf(view)
        compare(labels.map((l) => l.text), ["Options", "Theme", "Shortcuts"])
        compare(labels.map((l) => l.font.bold), [false, true, false])
        mouseClick(labels[2])
        compare(view.currentIndex, 2)
        compare(labels.map((l) => l.font.bold), [false, false, true])
        const longTitle = "A page title far too long to fit beside the arrow in the list"
        view.pagesArray = ["General", longTitle]
        waitForRendering(view, 30000)
        const fresh = pageTitleLabelsOf(view)
        compare(fresh.map((l) => l.text), ["General", longTitle])
        // A long title is elided short of the arrow at the list's right edge.
        tryVerify(() => fresh[1].truncated, 30000)
        verify(fresh[1].width <= named(view, "pageList").width - 29)
        mouseClick(fresh[0])
        compare(view.currentIndex, 0)
        verify(fresh[0].font.bold)
    }

    // Rectangle tab view

    Component {
        id: rectangleTabsComponent

        RectangleTabView {
            width: 600
            height: 400
        }
    }

    function test_rectangleTabTitles_data() {
        return [
            { tag: "strings", tabs: ["One", "Two"], titleRole: "", tipRole: "", titles: ["One", "Two"] },
            { tag: "objects", tabs: [{ title: "A", tooltip: "a" }, { title: "B" }], titleRole: "title", tipRole: "tooltip", titles: ["A", "B"] },
            { tag: "missing member reads empty", tabs: [{ name: "A" }], titleRole: "title", tipRole: "tooltip", titles: [""] }
        ]
    }

    function test_rectangleTabTitles(data) {
        const view = createTemporaryObject(rectangleTabsComponent, testCase,
                                           { tabTitleRole: data.titleRole, tabTooltipRole: data.tipRole })
        view.tabsArray = data.tabs
        const titles = []
        for (let i = 0; i < data.tabs.length; i++)
            titles.push(view.entryText(data.tabs[i], data.titleRole))
        compare(titles, data.titles)
        compare(view.entryText(data.tabs[0], data.tipRole), data.tipRole === "" ? data.tabs[0] : (data.tabs[0].tooltip || ""))
        // What each tab shows comes from the view's roles.
        const tabs = rectangleTabsOf(view)
        compare(tabs.map((t) => named(t, "tabTitle").text), data.titles)
        compare(tabs.map((t) => tipOf(t).text), data.tabs.map((entry) => view.entryText(entry, data.tipRole)))
    }

    function rectangleTabsOf(view) {
        const tabs = []
        findAll(view, (item) => item.hasOwnProperty("selected"), tabs)
        return tabs.sort((a, b) => a.index - b.index)
    }

    function tipOf(tab) {
        const area = findChild(tab, (item) => item instanceof MouseArea)
        for (let i = 0; i < area.data.length; i++) {
            if (area.data[i].hasOwnProperty("container"))
                return area.data[i]
        }
        return null
    }

    function test_rectangleTabClickSelects() {
        const view = createTemporaryObject(rectangleTabsComponent, testCase, { tabTitleRole: "" })
        view.tabsArray = ["Cast", "Crew", "Locations"]
        let tabs = rectangleTabsOf(view)
        compare(tabs.map((t) => t.selected), [true, false, false])
        tryVerify(() => tabs[2].x >= tabs[1].x + tabs[1].width && tabs[1].width > 0, 30000)
        mouseClick(tabs[2])
        compare(view.currentIndex, 2)
        compare(tabs.map((t) => t.selected), [false, false, true])
        view.currentIndex = 1
        compare(tabs.map((t) => t.selected), [false, true, false])
        view.tabsArray = ["Props", "Sets"]
        tabs = rectangleTabsOf(view)
        compare(tabs.map((t) => named(t, "tabTitle").text), ["Props", "Sets"])
        compare(tabs.map((t) => t.selected), [false, true])
    }
}
