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
}
