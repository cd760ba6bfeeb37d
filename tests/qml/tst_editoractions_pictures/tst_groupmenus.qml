import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the screenplay editor's options and of the structure canvas's commands as the
// menus a group makes, saved for review.
TestCase {
    id: testCase

    name: "GroupMenus"
    when: windowShown
    visible: true
    width: 700
    height: 1000

    function initTestCase() {
        ActionHub.init(testCase)
        Quelda.document.reset()
    }

    function test_menus_data() {
        return [
            { tag: "editor-options", group: ActionHub.screenplayEditorOptions, items: 18 },
            { tag: "canvas", group: ActionHub.structureCanvasOperations, items: 14, served: true },
            { tag: "story-structure", group: ActionHub.storyStructureOptions, items: ActionHub.storyStructureOptions.visibleActions.length }
        ]
    }

    function test_menus(data) {
        // As the structure view serves them.
        const handlers = []
        if (data.served) {
            for (let i = 0; i < data.group.count; ++i)
                handlers.push(handler.createObject(testCase, { action: data.group.at(i) }))
        }
        menuActions.model = data.group.visibleActions
        compare(menu.count, data.items)
        menu.popup(backdrop, 10, 10)
        tryVerify(() => menu.opened, 30000)
        TestSupport.waitForFrame(backdrop)
        const image = grabImage(testCase)
        image.save(TestSupport.artefactPath("group-menu-" + data.tag + ".png"))
        menu.close()
        tryVerify(() => !menu.visible, 30000)
        handlers.forEach(h => h.destroy())
    }

    Component {
        id: handler

        ActionHandler { }
    }

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor
    }

    Menu {
        id: menu

        width: 420

        Instantiator {
            id: menuActions

            delegate: MenuItem {
                required property var modelData

                action: modelData
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
