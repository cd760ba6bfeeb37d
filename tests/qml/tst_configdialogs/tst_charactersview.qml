import QtQuick
import QtTest
import Quelda.App

// Character names picked in columns and narrowed by tags.
ConfigDialogTestCase {
    id: testCase

    name: "CharactersView"

    Component {
        id: viewComponent

        CharactersView {
            width: 300
            height: 280
        }
    }

    function boxes(view: var): var {
        const area = findChild(view, "namesArea")
        const found = []
        const visit = (node) => {
            if (node.checked !== undefined && node.text !== undefined && node.SearchAgent !== undefined && node.visible)
                found.push(node)
            for (let i = 0; i < node.children.length; ++i)
                visit(node.children[i])
        }
        visit(area.contentItem)
        return found.filter(box => box.text !== "")
    }

    function init() {
        for (const name of ["BRICK", "STEEL"]) {
            let character = Quelda.document.structure.findCharacter(name)
            if (!character)
                character = Quelda.document.structure.addCharacter(name)
            character.tags = name === "BRICK" ? ["Hero"] : []
        }
    }

    function test_tagFilterNarrowsTheNames() {
        const view = createTemporaryObject(viewComponent, testCase)
        const filter = findChild(view, "filterButton")
        // The model learns the tags when the structure next reports its characters.
        tryVerify(() => filter.enabled, 30000)
        verify(!findChild(view, "filterCount").visible)
        tryVerify(() => boxes(view).length >= 2, 30000)
        const all = boxes(view).length
        view.filterTags = ["hero"]
        tryCompare(findChild(view, "filterCount"), "text", "1", 30000)
        tryVerify(() => boxes(view).map(box => box.text).join() === "BRICK", 30000)

        // Unselect All leaves hidden names selected.
        view.filterTags = []
        tryCompare(boxes(view), "length", all, 30000)
        view.selectedCharacters = ["BRICK", "STEEL"]
        view.filterTags = ["Hero"]
        tryVerify(() => boxes(view).length === 1, 30000)
        mouseClick(findChild(view, "unselectAllButton"))
        compare(view.selectedCharacters, ["STEEL"])
        mouseClick(findChild(view, "selectAllButton"))
        compare(view.selectedCharacters, ["STEEL", "BRICK"])
    }

    // A search counts the names holding the text; each result is shown in bold and scrolled
    // wholly into view.
    function test_searchFindsAndShowsNames() {
        // Small enough for the names to take several columns.
        const view = createTemporaryObject(viewComponent, testCase, { width: 200, height: 170 })
        const area = findChild(view, "namesArea")
        tryVerify(() => boxes(view).length > 0, 30000)
        waitForRendering(view, 30000)
        const all = boxes(view)
        // A name in the last column lies beyond the right edge until found.
        const last = all.reduce((found, box) => box.x > found.x ? box : found, all[0])
        verify(last.x + last.width > area.width, "the names run past the view")
        const text = last.text.substring(Math.max(0, last.text.length - 3))
        const matching = all.filter(box => box.text.toUpperCase().indexOf(text.toUpperCase()) >= 0)

        const engine = findChild(view, "searchBar").searchEngine
        engine.searchString = text
        tryCompare(engine, "searchResultCount", matching.length, 30000)
        for (let step = 0; step < matching.length; ++step) {
            let current = null
            tryVerify(() => (current = matching.find(box => box.font.bold)) !== undefined, 30000)
            compare(matching.filter(box => box.font.bold).length, 1)
            tryVerify(() => current.x >= area.contentX && current.x + current.width <= area.contentX + area.width, 30000,
                      current.text + " wholly in view")
            engine.nextSearchResult()
            if (matching.length > 1)
                tryVerify(() => !current.font.bold, 30000)
        }
        engine.clearSearch()
        tryVerify(() => all.every(box => !box.font.bold), 30000)
        compare(engine.searchResultCount, 0)
    }
}
