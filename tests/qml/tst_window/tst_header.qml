import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "Header"
    when: windowShown
    visible: true
    width: 1920
    height: 300

    Component {
        id: headerComponent

        Header { }
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function cleanup() {
        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.ScreenplayTab, 5000)
    }

    function test_widthRules_data() {
        return [
            { tag: "1599", width: 1599, splitJoin: false, fullName: true },
            { tag: "1600", width: 1600, splitJoin: true, fullName: true },
            { tag: "1499", width: 1499, splitJoin: false, fullName: false },
            { tag: "1500", width: 1500, splitJoin: false, fullName: true },
        ]
    }

    function test_widthRules(data) {
        const header = createTemporaryObject(headerComponent, testCase, { width: data.width })
        compare(findNamed(header, "splitSceneButton").visible, data.splitJoin)
        compare(findNamed(header, "mergeSceneButton").visible, data.splitJoin)
        const label = findNamed(header, "languageLabel")
        const active = Runtime.language.active
        if (active)
            compare(label.text, data.fullName ? active.name : active.shortName.toUpperCase())
    }

    function test_layoutSwitchDoesNotFlicker() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        const group1 = findNamed(header, "group1")
        const menuButton = findNamed(header, "mainMenuButton")
        verify(group1.visible)
        verify(!menuButton.visible)

        header.width = 300
        verify(!group1.visible)
        verify(menuButton.visible)
        // Group 1 comes back only once the header is wider than all three groups with the
        // language controls that moved into group 2.
        header.width = 1920
        verify(group1.visible)
    }

    function test_queldadTabShowsItsOwnGroup() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        Runtime.activateMainWindowTab(Runtime.QueldadTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.QueldadTab, 5000)
        verify(findNamed(header, "queldadGroup").visible)
        verify(!findNamed(header, "group1").visible)
        verify(!findNamed(header, "group2").visible)
        verify(!findNamed(header, "mainMenuButton").visible)
    }
}
