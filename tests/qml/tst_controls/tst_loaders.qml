import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// Items and menus made only while needed.
TestCase {
    id: testCase

    name: "Loaders"
    when: windowShown
    visible: true
    width: 600
    height: 400

    property var log: []

    // The levels among an item's children, for the moment a level is made.
    function levelsIn(item) {
        const levels = []
        for (let i = 0; i < item.children.length; ++i) {
            if (item.children[i].level !== undefined)
                levels.push(item.children[i].level)
        }
        return levels.join(",")
    }

    function test_lodLoaderNeverHoldsBothLevels() {
        testCase.log = []
        const loader = createTemporaryObject(lodComponent, testCase)
        compare(loader.item.level, "low")

        loader.lod = LodLoader.LOD.High
        compare(loader.item.level, "high")
        // The low-detail item had left when the high-detail one was made.
        compare(testCase.log, ["low:low", "high:high"])

        loader.lod = 7
        compare(loader.item.level, undefined)
        compare(levelsIn(loader), "")
    }

    function test_lodLoaderSanctioned() {
        testCase.log = []
        const loader = createTemporaryObject(lodComponent, testCase, { "sanctioned": false, "lod": LodLoader.LOD.High })
        compare(loader.item, null)
        compare(testCase.log, [])
        loader.sanctioned = true
        compare(loader.item.level, "high")
        loader.sanctioned = false
        compare(loader.item, null)
        compare(levelsIn(loader), "")
    }

    function test_lodLoaderHeight_data() {
        return [
            { tag: "reset to the new item's height", reset: true, expected: 80 },
            { tag: "kept as the user set it", reset: false, expected: 33 }
        ]
    }

    function test_lodLoaderHeight(data) {
        const loader = createTemporaryObject(lodComponent, testCase, { "resetHeightBeforeLodChange": data.reset })
        compare(loader.height, 20)
        loader.height = 33
        loader.lod = LodLoader.LOD.High
        compare(loader.height, data.expected)
    }

    function test_menuLoaderLifecycle() {
        const loader = createTemporaryObject(menuLoaderComponent, testCase)
        compare(loader.item, null)
        loader.show()
        verify(loader.active)
        const menu = loader.item
        verify(menu !== null)
        tryCompare(menu, "opened", true, 30000)
        // The release of the click that opened it must not pick an entry.
        verify(!menu.enabled)
        tryCompare(menu, "enabled", true, 30000)

        // Opening again while a menu exists makes nothing new.
        loader.popup()
        compare(loader.item, menu)

        const picks = createTemporaryObject(spyComponent, testCase, { "target": menu.itemAt(0), "signalName": "triggered" })
        menu.itemAt(0).triggered()
        compare(picks.count, 1)
        menu.close()
        tryCompare(loader, "active", false, 30000)
        compare(loader.item, null)

        loader.show()
        verify(loader.item !== null)
        verify(loader.item !== menu)
        loader.dismiss()
        // Unloaded on the next turn of the event loop, not at once.
        verify(loader.active)
        tryCompare(loader, "active", false, 30000)
    }

    function test_menuLoaderNewMenuWaitsEvenRightAfterTheLast() {
        const loader = createTemporaryObject(menuLoaderComponent, testCase)
        loader.show()
        tryCompare(loader.item, "enabled", true, 30000)
        loader.dismiss()
        tryCompare(loader, "active", false, 30000)
        loader.show()
        verify(!loader.item.enabled)
        tryCompare(loader.item, "enabled", true, 30000)
        loader.dismiss()
        tryCompare(loader, "active", false, 30000)
    }

    function test_menuLoaderDisabledCreatesNothing() {
        const loader = createTemporaryObject(menuLoaderComponent, testCase, { "enabled": false })
        loader.show()
        loader.popup()
        compare(loader.active, false)
        compare(loader.item, null)
    }

    function test_menuLoaderActiveShowsMenu() {
        const loader = createTemporaryObject(menuLoaderComponent, testCase)
        loader.active = true
        tryCompare(loader.item, "opened", true, 30000)
        loader.close()
        tryCompare(loader, "active", false, 30000)
    }

    function test_menuLoaderRefusesOtherItems() {
        ignoreWarning(/Using MenuLoader for anything other than Menu \{\} item is prohibited\./)
        const loader = createTemporaryObject(menuLoaderComponent, testCase, { "menu": notAMenu })
        loader.show()
        verify(loader.item !== null)
        verify(loader.active)
    }

    Component {
        id: lodComponent

        LodLoader {
            lowDetailComponent: Rectangle {
                readonly property string level: "low"

                implicitWidth: 40
                implicitHeight: 20
                Component.onCompleted: testCase.log = testCase.log.concat(["low:" + testCase.levelsIn(parent)])
            }
            highDetailComponent: Rectangle {
                readonly property string level: "high"

                implicitWidth: 40
                implicitHeight: 80
                Component.onCompleted: testCase.log = testCase.log.concat(["high:" + testCase.levelsIn(parent)])
            }
        }
    }

    Component {
        id: menuLoaderComponent

        MenuLoader {
            menu: QelMenu {
                QelMenuItem { text: "First" }
                QelMenuItem { text: "Second" }
            }
        }
    }

    Component {
        id: notAMenu

        Item { }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
