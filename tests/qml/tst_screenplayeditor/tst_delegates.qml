import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaEditorTest
import "fixtures.js" as Fixtures
import "../tst_helpers/finding.js" as Find

// The rows of the element list other than a scene's text: what every row shares, breaks,
// omitted scenes, the title card above the list and the add buttons below it.
TestCase {
    id: testCase

    name: "ScreenplayElementDelegates"
    when: windowShown
    visible: true
    width: 900
    height: 800

    readonly property string titledScreenplay: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))
    property var adapter: Runtime.screenplayAdapter

    // A row whose content answers the replace request, and one whose content does not.
    Component {
        id: replacingRow

        AbstractScreenplayElementDelegate {
            width: 600
            index: 0
            screenplayElementType: ScreenplayElement.SceneElementType
            breakType: -1
            sceneID: ""
            screenplayElement: Quelda.document.screenplay.elementAt(0)
            pageMargins: Runtime.margins(100, 0, 50, 0)
            zoomLevel: 1
            isCurrent: false
            screenplayAdapter: Runtime.screenplayAdapter

            Rectangle {
                property var received: []

                function __searchBarSaysReplaceCurrent(text: string, agent: var): void {
                    received.push(text)
                }

                height: 40
            }
        }
    }

    Component {
        id: silentRow

        AbstractScreenplayElementDelegate {
            width: 600
            index: 0
            screenplayElementType: ScreenplayElement.SceneElementType
            breakType: -1
            sceneID: ""
            screenplayElement: Quelda.document.screenplay.elementAt(0)
            pageMargins: Runtime.margins(100, 0, 50, 0)
            zoomLevel: 1
            isCurrent: false
            screenplayAdapter: Runtime.screenplayAdapter

            TextField {
                objectName: "field"

                height: 40
            }
        }
    }

    Component {
        id: breakRow

        ScreenplayActBreakDelegate {
            width: 700
            index: 0
            screenplayElementType: ScreenplayElement.BreakElementType
            sceneID: ""
            pageMargins: Runtime.margins(120, 0, 80, 0)
            zoomLevel: 1
            isCurrent: false
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: omittedRow

        OmittedScreenplayElementDelegate {
            width: 700
            index: 0
            screenplayElementType: ScreenplayElement.SceneElementType
            breakType: -1
            pageMargins: Runtime.margins(120, 0, 80, 0)
            zoomLevel: 1
            isCurrent: false
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: headerComponent

        ScreenplayElementListViewHeader {
            width: 800
            readOnly: false
            zoomLevel: 1
            pageMargins: Runtime.margins(100, 0, 60, 0)
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: footerComponent

        ScreenplayElementListViewFooter {
            width: 800
            readOnly: false
            zoomLevel: 1
            pageMargins: Runtime.margins(100, 0, 60, 0)
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: listComponent

        ScreenplayElementListView {
            width: 700
            height: 600
            pageMargins: Runtime.margins(120, 0, 80, 0)
            readOnly: false
            showSceneComments: false
            zoomLevel: 1
            spaceAvailableOnTheLeft: 0
            spaceAvailableOnTheRight: 0
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    SignalSpy {
        id: focusInSpy

        signalName: "__focusIn"
    }

    SignalSpy {
        id: focusOutSpy

        signalName: "__focusOut"
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function cleanup() {
        Runtime.screenplayEditorSettings.spaceBetweenScenes = 0
        Runtime.screenplayEditorSettings.showLoglineEditor = false
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function openTitledScreenplay() {
        verify(Quelda.document.openOrImport(titledScreenplay))
        tryCompare(adapter, "screenplay", Quelda.document.screenplay, 30000)
    }

    function makeList() {
        const list = createTemporaryObject(listComponent, testCase)
        verify(list)
        tryVerify(() => list.count === adapter.elementCount && list.contentHeight > 0, 30000)
        return list
    }

    function rowAt(list, index) {
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        return list.itemAtIndex(index).item
    }

    function test_spacingAndFrame_data() {
        return [
            { tag: "not spaced", spacing: 0, zoom: 1, space: 0 },
            { tag: "10 at zoom 1.5", spacing: 10, zoom: 1.5, space: 15 }
        ]
    }

    function test_spacingAndFrame(data) {
        Fixtures.build(Quelda.document, [["One."]])
        Runtime.screenplayEditorSettings.spaceBetweenScenes = data.spacing
        const row = createTemporaryObject(replacingRow, testCase, { zoomLevel: data.zoom })
        const spaceAbove = Find.child(row, "spaceAbove")
        const frame = Find.child(row, "frame")
        const loader = Find.child(row, "contentLoader")
        compare(spaceAbove.visible, data.space > 0)
        compare(frame.visible, data.space > 0)
        compare(row.height, data.space + 40)
        if (data.space > 0) {
            compare(spaceAbove.height, data.space)
            const topLeft = frame.mapToItem(loader, 0, 0)
            compare(topLeft.x, -1)
            compare(topLeft.y, -1)
            compare(frame.width, loader.width + 2)
            compare(frame.height, loader.height + 2)
        }
    }

    function test_currentBar() {
        Fixtures.build(Quelda.document, [["One."]])
        const row = createTemporaryObject(silentRow, testCase)
        const bar = Find.child(row, "currentBar")
        verify(!bar.visible)
        row.isCurrent = true
        verify(bar.visible)
        compare(bar.opacity, 0.5)
        compare(bar.color, row.scene.highlightColor)
        Find.child(row, "field").forceActiveFocus()
        tryCompare(row, "hasFocus", true, 30000)
        compare(bar.opacity, 1)
        row.zoomLevel = 2
        compare(bar.width, 20)

        const breakDelegate = createTemporaryObject(breakRow, testCase, {
            screenplayElement: Fixtures.build(Quelda.document, ["act"]).elementAt(0),
            breakType: Screenplay.Act, isCurrent: true })
        compare(Find.child(breakDelegate, "currentBar").color, Runtime.colors.primary.highlight.background)
    }

    function test_focusCalls_data() {
        return [
            { tag: "can focus", canFocus: true, expected: [[5], [0], [-1], [0]] },
            { tag: "cannot focus", canFocus: false, expected: [] }
        ]
    }

    function test_focusCalls(data) {
        Fixtures.build(Quelda.document, [["One."]])
        const row = createTemporaryObject(silentRow, testCase, { canFocus: data.canFocus })
        focusInSpy.clear()
        focusInSpy.target = row
        row.focusIn(5)
        row.focusInFromTop()
        row.focusInFromBottom()
        row.focusIn()
        compare(focusInSpy.count, data.expected.length)
        for (let i = 0; i < data.expected.length; i++)
            compare(focusInSpy.signalArguments[i][0], data.expected[i][0])

        // Giving up the focus is asked only of a row that has it.
        const outSpy = focusOutSpy
        outSpy.clear()
        outSpy.target = row
        row.focusOut()
        compare(outSpy.count, 0)
        Find.child(row, "field").forceActiveFocus()
        tryCompare(row, "hasFocus", true, 30000)
        row.focusOut()
        compare(outSpy.count, 1)
    }

    function test_replaceRelay() {
        Fixtures.build(Quelda.document, [["One."]])
        const row = createTemporaryObject(replacingRow, testCase)
        const content = Find.child(row, "contentLoader").item
        row.__searchBarSaysReplaceCurrent("new text", null)
        compare(content.received, ["new text"])

        // Content without the member is left alone, and the row does not fail.
        const silent = createTemporaryObject(silentRow, testCase)
        silent.__searchBarSaysReplaceCurrent("new text", null)
        compare(Find.child(silent, "field").text, "")
    }

    function test_breakRow_data() {
        return [
            { tag: "act", type: Screenplay.Act, entry: "act", kind: "act" },
            { tag: "episode", type: Screenplay.Episode, entry: "episode", kind: "episode", episode: true },
            { tag: "interval", type: Screenplay.Interval, entry: "interval", kind: "interval" }
        ]
    }

    function test_breakRow(data) {
        const screenplay = Fixtures.build(Quelda.document, [data.entry, ["One."]])
        const element = screenplay.elementAt(0)
        const row = createTemporaryObject(breakRow, testCase, { screenplayElement: element, breakType: data.type })
        const label = Find.child(row, "marginLabel")
        const field = Find.child(row, "subtitleField")
        compare(label.width, 120)
        compare(label.opacity, 0)
        compare(field.placeholderText, element.breakTitle)
        compare(label.text, data.episode ? "Ep " + (element.episodeIndex + 1) : element.breakTitle)
        compare(Find.child(row, "deleteButton").toolTipText, "Deletes this " + data.kind + " break.")

        // Line breaks and tabs of a pasted subtitle become spaces.
        row.focusIn(5)
        tryVerify(() => field.activeFocus, 30000)
        compare(field.cursorPosition, 0)
        field.insert(0, "Rise\tof\nthe")
        field.textEdited()
        compare(element.breakSubtitle, "Rise of the")
        compare(label.opacity, 1)
        row.focusInFromBottom()
        compare(field.cursorPosition, field.length)

        Find.child(row, "deleteButton").clicked()
        compare(screenplay.elementCount, 1)
    }

    // A read-only document cannot be changed through a break row.
    function test_breakRowReadOnly() {
        const screenplay = Fixtures.build(Quelda.document, ["act", ["One."]])
        const row = createTemporaryObject(breakRow, testCase, {
            screenplayElement: screenplay.elementAt(0), breakType: Screenplay.Act, readOnly: true })
        const field = Find.child(row, "subtitleField")
        verify(field.readOnly)
        verify(!Find.child(row, "deleteButton").enabled)
        field.text = "Changed"
        field.textEdited()
        compare(screenplay.elementAt(0).breakSubtitle, "")
    }

    function test_omittedRow_data() {
        return [
            { tag: "with heading", heading: true, readOnly: false },
            { tag: "heading disabled", heading: false, readOnly: false },
            { tag: "read-only", heading: true, readOnly: true }
        ]
    }

    function test_omittedRow(data) {
        const screenplay = Fixtures.build(Quelda.document, [["One."], { omitted: ["Two."] }])
        const element = screenplay.elementAt(1)
        element.scene.heading.enabled = data.heading
        const row = createTemporaryObject(omittedRow, testCase, {
            screenplayElement: element, sceneID: element.sceneID, readOnly: data.readOnly })
        const text = Find.child(row, "omittedText")
        compare(text.text, data.heading ? "[OMITTED] " + element.resolvedSceneNumber + ": " + element.scene.heading.displayText
                                        : "[OMITTED]")
        verify(!row.canFocus)
        const focused = testCase.Window.activeFocusItem
        row.focusInFromTop()
        row.focusIn(3)
        compare(testCase.Window.activeFocusItem, focused)

        const include = Find.child(row, "includeButton")
        compare(include.enabled, !data.readOnly)
        if (!data.readOnly) {
            include.clicked()
            verify(!element.omitted)
        }
    }

    function test_titleCard() {
        Fixtures.build(Quelda.document, [["One."]])
        // A new document has a version and may carry the user's name as its author.
        Quelda.document.screenplay.version = ""
        Quelda.document.screenplay.author = ""
        const header = createTemporaryObject(headerComponent, testCase)
        verify(Find.child(header, "editTitlePageButton"))
        verify(!Find.child(header, "titleCard"))

        Runtime.screenplayEditorSettings.showLoglineEditor = true
        tryVerify(() => Find.child(header, "titleCard") !== null, 30000)
        compare(Find.child(header, "title").text, "<untitled>")
        compare(header.height, header.item.height)

        // The card is inset by the mean of the margins.
        const card = header.item
        const title = Find.child(card, "title")
        compare(title.mapToItem(card, 0, 0).x, 80)
        compare(title.width, 800 - 160)
    }

    function test_titleCardLinks() {
        openTitledScreenplay()
        const screenplay = Quelda.document.screenplay
        screenplay.email = "not an address"
        screenplay.website = "example.org/no-scheme"
        const header = createTemporaryObject(headerComponent, testCase)
        tryVerify(() => Find.child(header, "titleCard") !== null, 30000)
        compare(Find.child(header, "title").text, screenplay.title)

        // Neither opens anything outside; both open the title page dialog.
        for (const name of ["email", "website"]) {
            Find.child(header, name).clicked()
            tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
            cleanup()
        }
    }

    function test_logline() {
        Fixtures.build(Quelda.document, [["One."]])
        const screenplay = Quelda.document.screenplay
        Runtime.screenplayEditorSettings.showLoglineEditor = true
        const header = createTemporaryObject(headerComponent, testCase)
        tryVerify(() => Find.child(header, "loglineField") !== null, 30000)
        const field = Find.child(header, "loglineField")
        const label = Find.child(header, "loglineLabel")
        verify(!label.visible)

        const words = []
        for (let i = 1; i <= 55; i++)
            words.push("word" + i)
        field.forceActiveFocus()
        field.text = words.join(" ")
        tryCompare(screenplay, "logline", words.join(" "), 30000)
        verify(label.visible)
        tryVerify(() => label.text.startsWith("Logline: (WARNING: 55/50 words, ") && label.text.endsWith("/240 letters)"), 30000)
        compare(label.color, Qt.color("darkred"))

        // A change made elsewhere shows, and the next edit builds on it.
        screenplay.logline = "Changed in the notebook."
        compare(field.text, "Changed in the notebook.")
        field.cursorPosition = field.length
        field.insert(field.length, "!")
        tryCompare(screenplay, "logline", "Changed in the notebook.!", 30000)
    }

    function test_footer() {
        const screenplay = Fixtures.build(Quelda.document, [["One."], "act"])
        const footer = createTemporaryObject(footerComponent, testCase)
        verify(footer.item)
        compare(footer.height, footer.item.height)

        // A new scene goes after the trailing act break, and becomes current.
        Find.child(footer, "addSceneButton").clicked()
        compare(screenplay.elementCount, 3)
        compare(screenplay.elementAt(2).elementType, ScreenplayElement.SceneElementType)
        compare(screenplay.currentElementIndex, 2)

        Find.child(footer, "addEpisodeButton").clicked()
        compare(screenplay.elementAt(3).breakType, Screenplay.Episode)

        footer.readOnly = true
        verify(!Find.child(footer, "addButtons").enabled)
    }

    function test_footerHighlightOnce() {
        Fixtures.build(Quelda.document, [["One."]])
        Runtime.screenplayEditorSettings.screenplayEditorAddButtonsAnimationShown = false
        const first = createTemporaryObject(footerComponent, testCase)
        const highlight = Find.child(first.item, "addButtonsHighlight")
        verify(highlight)
        compare(highlight.description, "Use these buttons to add a new scene, act or episode.")
        verify(Runtime.screenplayEditorSettings.screenplayEditorAddButtonsAnimationShown)
        const second = createTemporaryObject(footerComponent, testCase)
        verify(!Find.child(second.item, "addButtonsHighlight"))
    }

    function test_listShowsEveryKindOfRow() {
        Fixtures.build(Quelda.document, [["One."], "act", { omitted: ["Two."] }, "interval", ["Three."]])
        const list = makeList()
        verify(Find.child(rowAt(list, 0), "sceneTextArea"))
        verify(Find.child(rowAt(list, 1), "subtitleField"))
        verify(Find.child(rowAt(list, 2), "includeButton"))
        verify(Find.child(rowAt(list, 3), "subtitleField"))
        verify(list.headerItem)
        verify(Find.child(list.footerItem, "addButtons"))
    }
}
