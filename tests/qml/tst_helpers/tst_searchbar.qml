import QtQuick
import QtTest
import "finding.js" as Find
import Quelda.App

TestCase {
    id: testCase

    name: "SearchBar"
    when: windowShown
    visible: true
    width: 600
    height: 300

    Component {
        id: barComponent

        SearchBar {
            width: 500
            allowReplace: true
        }
    }

    // A searched text: it counts the occurrences of the search string and records what the
    // engine asks it to replace.
    Component {
        id: agentComponent

        Item {
            id: agentItem

            property string text
            property var replaced: []
            property var replacedAll: []
            property SearchEngine engine: null
            property int sequence: 0

            SearchAgent.engine: agentItem.engine
            SearchAgent.sequenceNumber: agentItem.sequence
            SearchAgent.onSearchRequest: (string) => {
                SearchAgent.searchResultCount = string === "" ? 0 : agentItem.text.split(string).length - 1
            }
            SearchAgent.onClearSearchRequest: SearchAgent.searchResultCount = 0
            SearchAgent.onReplaceCurrent: (replacement) => agentItem.replaced.push(replacement)
            SearchAgent.onReplaceAll: (replacement) => agentItem.replacedAll.push(replacement)
        }
    }


    function typeText(text) {
        for (const character of text)
            keyClick(character)
    }

    property var agents: []

    function barWithAgents() {
        const bar = createTemporaryObject(barComponent, testCase)
        agents = [createTemporaryObject(agentComponent, testCase, { text: "Tom and Jerry. Tom again.", engine: bar.searchEngine, sequence: 0 }),
                  createTemporaryObject(agentComponent, testCase, { text: "Tom runs.", engine: bar.searchEngine, sequence: 1 })]
        tryCompare(bar.searchEngine, "searchAgentCount", 2, 30000)
        // The fields take their initial text at the end of the turn they were made in.
        wait(0)
        bar.assumeFocus()
        tryVerify(() => bar.hasFocus, 30000)
        return bar
    }

    function search(bar, text) {
        Find.child(bar, "searchField").selectAll()
        typeText(text)
        keyClick(Qt.Key_Return)
    }

    function test_disabledWithoutAgents() {
        const bar = createTemporaryObject(barComponent, testCase, { showReplace: true })
        compare(bar.searchEngine.searchAgentCount, 0)
        verify(!Find.child(bar, "searchRow").enabled)
        verify(!Find.child(bar, "replaceRow").enabled)
    }

    function test_returnSearchesThenCycles() {
        const bar = barWithAgents()
        const counter = Find.child(bar, "counter")
        compare(counter.text, "")
        search(bar, "Tom")
        tryCompare(bar.searchEngine, "searchResultCount", 3, 30000)
        tryCompare(counter, "text", "  1/3  ", 30000)
        verify(!Find.child(bar, "previousButton").enabled)
        verify(Find.child(bar, "nextButton").enabled)
        compare(Find.child(bar, "searchField").text, "Tom")

        keyClick(Qt.Key_Return)
        compare(counter.text, "  2/3  ")
        keyClick(Qt.Key_Return)
        compare(counter.text, "  3/3  ")
        verify(!Find.child(bar, "nextButton").enabled)
        keyClick(Qt.Key_Return)
        compare(counter.text, "  1/3  ")

        // Surrounding blanks make no new search: the next result becomes current.
        Find.child(bar, "searchField").text = "  Tom "
        keyClick(Qt.Key_Return)
        compare(counter.text, "  2/3  ")
    }

    function test_escapeClears() {
        const bar = barWithAgents()
        const field = Find.child(bar, "searchField")
        keyClick(Qt.Key_Escape)
        compare(bar.searchEngine.searchString, "")
        search(bar, "Tom")
        tryCompare(bar.searchEngine, "searchResultCount", 3, 30000)
        verify(Find.child(bar, "clearButton").enabled)
        keyClick(Qt.Key_Escape)
        compare(field.text, "")
        compare(bar.searchEngine.searchResultCount, 0)
        compare(bar.searchEngine.searchString, "")
        verify(!Find.child(bar, "clearButton").enabled)
    }

    function test_replaceThenNext() {
        const bar = barWithAgents()
        bar.showReplace = true
        tryCompare(bar, "height", bar.implicitHeight, 30000)
        const replaceButton = Find.child(bar, "replaceButton")
        search(bar, "Tom")
        tryCompare(bar.searchEngine, "searchResultCount", 3, 30000)
        verify(!replaceButton.enabled)

        Find.child(bar, "replaceField").forceActiveFocus()
        typeText("Tim")
        verify(replaceButton.enabled)
        compare(bar.searchEngine.currentSearchResultIndex, 0)
        keyClick(Qt.Key_Return)
        compare(agents[0].replaced, ["Tim"])
        compare(agents[1].replaced, [])
        // The engine searches again at once: these agents still hold all three results, so
        // the next one follows the replaced one at once.
        compare(bar.searchEngine.searchResultCount, 3)
        compare(bar.searchEngine.currentSearchResultIndex, 1)
    }

    function test_replaceAll() {
        const bar = barWithAgents()
        bar.showReplace = true
        tryCompare(bar, "height", bar.implicitHeight, 30000)
        search(bar, "Tom")
        tryCompare(bar.searchEngine, "searchResultCount", 3, 30000)
        const replaceAll = Find.child(bar, "replaceAllButton")
        verify(!replaceAll.enabled)
        Find.child(bar, "replaceField").text = "Tim"
        verify(replaceAll.enabled)
        // Pressed through its signal: the row it stands in may still be laying itself out.
        replaceAll.clicked()
        compare(agents[0].replacedAll, ["Tim"])
        compare(agents[1].replacedAll, ["Tim"])
        compare(agents[0].replaced, [])
    }

    function test_replaceToggleOnlyAsks() {
        const bar = barWithAgents()
        const spy = createTemporaryQmlObject("import QtQuick; import QtTest; SignalSpy { signalName: \"showReplaceRequest\" }", testCase)
        spy.target = bar
        const toggle = Find.child(bar, "replaceToggle")
        mouseClick(toggle)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], true)
        verify(!bar.showReplace)
        verify(!Find.child(bar, "replaceRow").visible)
        bar.showReplace = true
        tryCompare(bar, "height", bar.implicitHeight, 30000)
        verify(Find.child(bar, "replaceRow").visible)
        verify(toggle.checked)
    }
}
