import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "ActionManagerMenusAndToolBars"
    when: windowShown
    width: 800
    height: 600
    visible: true

    function itemTexts(menu) {
        let texts = []
        for (let i = 0; i < menu.count; ++i)
            texts.push(menu.itemAt(i).text)
        return texts
    }

    function buttonTexts(toolBar) {
        const row = toolBar.contentItem
        let texts = []
        for (let i = 0; i < row.children.length; ++i) {
            if (Object.isOfType(row.children[i], "QQuickToolButton"))
                texts.push(row.children[i].text)
        }
        return texts
    }

    function toolTipOf(item) {
        for (let i = 0; i < item.data.length; ++i) {
            if (Object.isOfType(item.data[i], "QQuickToolTip"))
                return item.data[i]
        }
        return null
    }

    function test_menuFollowsVisibleActions() {
        const fixture = createTemporaryObject(groupFixture, testCase)
        const menu = createTemporaryObject(menuComponent, testCase, { actionManager: fixture.group })
        compare(menu.title, "Group")
        // Sorted by sortOrder; the read-only hidden action never shows.
        compare(itemTexts(menu), ["Second", "First", "Toggled"])
        const before = menu.itemAt(0)

        fixture.toggled.visible = false
        compare(itemTexts(menu), ["Second", "First"])
        verify(menu.itemAt(0) !== before)
        fixture.toggled.visible = true
        compare(itemTexts(menu), ["Second", "First", "Toggled"])

        // A new sort order takes effect at the next turn of the event loop.
        fixture.first.sortOrder = -1
        compare(itemTexts(menu), ["Second", "First", "Toggled"])
        tryVerify(() => itemTexts(menu)[0] === "First", 30000)
        compare(itemTexts(menu), ["First", "Second", "Toggled"])
    }

    function test_menuItems() {
        const fixture = createTemporaryObject(groupFixture, testCase)
        const menu = createTemporaryObject(menuComponent, testCase, { actionManager: fixture.group })
        const second = menu.itemAt(0)
        compare(second.action, fixture.second)
        compare(second.focusPolicy, Qt.NoFocus)
        compare(second.opacity, 1)
        compare(second.tooltipText, "")
        const first = menu.itemAt(1)
        compare(first.tooltipText, "The first one")
        fixture.first.enabled = false
        compare(first.opacity, 0.5)
        // Disabled is not hidden.
        compare(menu.count, 3)
        compare(String(first.icon.source), Runtime.themedIcon("qrc:/icons/action/dialog_close_button.png"))
    }

    // A menu that makes its items only when first shown has none before, and on showing all
    // of them, following the manager from then on, at the width of its widest item.
    function test_menuItemsWhenShown() {
        const fixture = createTemporaryObject(groupFixture, testCase)
        const menu = createTemporaryObject(menuComponent, testCase,
                                           { actionManager: fixture.group, itemsWhenShown: true })
        compare(menu.count, 0)
        menu.open()
        tryCompare(menu, "opened", true)
        compare(itemTexts(menu), ["Second", "First", "Toggled"])
        let widest = 0
        for (let i = 0; i < menu.count; ++i)
            widest = Math.max(widest, menu.itemAt(i).implicitWidth)
        compare(menu.width, widest + menu.leftPadding + menu.rightPadding)
        menu.close()
        tryCompare(menu, "visible", false)
        fixture.toggled.visible = false
        compare(itemTexts(menu), ["Second", "First"])
    }

    function test_menuWithoutManager() {
        const menu = createTemporaryObject(menuComponent, testCase, { actionManager: null })
        compare(menu.title, "")
        compare(menu.count, 0)
    }

    function test_toolBarFollowsVisibleActions() {
        const fixture = createTemporaryObject(groupFixture, testCase)
        const toolBar = createTemporaryObject(toolBarComponent, testCase, { actionManager: fixture.group })
        compare(buttonTexts(toolBar), ["Second", "First", "Toggled"])
        verify(toolBar.implicitWidth > 0)
        const fullWidth = toolBar.implicitWidth
        fixture.toggled.visible = false
        compare(buttonTexts(toolBar), ["Second", "First"])
        // The row lays itself out before the next frame.
        tryVerify(() => toolBar.implicitWidth < fullWidth, 30000)
        fixture.first.visible = false
        fixture.second.visible = false
        compare(buttonTexts(toolBar), [])
        tryCompare(toolBar, "implicitWidth", 0, 30000)
    }

    function test_toolBarPassesFlat() {
        const fixture = createTemporaryObject(groupFixture, testCase)
        const toolBar = createTemporaryObject(toolBarComponent, testCase, { actionManager: fixture.group, flat: false })
        const button = toolBar.contentItem.children[0]
        compare(button.flat, false)
        toolBar.flat = true
        compare(button.flat, true)
    }

    function test_toolButtonDown_data() {
        return [
            { tag: "plain, pressed", component: plainAction, checked: false, press: true, down: true },
            { tag: "plain, released", component: plainAction, checked: false, press: false, down: false },
            { tag: "checked", component: plainAction, checked: true, press: false, down: true },
            { tag: "declares down false, pressed", component: downFalseAction, checked: false, press: true, down: false },
            { tag: "declares down false, checked", component: downFalseAction, checked: true, press: false, down: false },
            { tag: "declares down true", component: downTrueAction, checked: false, press: false, down: true }
        ]
    }

    function test_toolButtonDown(data) {
        const action = createTemporaryObject(data.component, testCase)
        action.checkable = true
        action.checked = data.checked
        const button = createTemporaryObject(toolButtonComponent, testCase, { action: action })
        if (data.press)
            mousePress(button)
        compare(button.down, data.down)
        if (data.press)
            mouseRelease(button)
    }

    function test_toolButtonTooltip_data() {
        return [
            { tag: "text", text: "Bold", tooltip: undefined, shortcut: "", expected: "Bold" },
            { tag: "text and shortcut", text: "Bold", tooltip: undefined, shortcut: "Ctrl+B", expected: "Bold (Ctrl+B)" },
            { tag: "tooltip", text: "Bold", tooltip: "Make it bold", shortcut: "", expected: "Make it bold" },
            { tag: "tooltip and shortcut", text: "Bold", tooltip: "Make it bold", shortcut: "Ctrl+Shift+B",
              expected: "Make it bold (Ctrl+Shift+B)" }
        ]
    }

    function test_toolButtonTooltip(data) {
        const action = createTemporaryObject(data.tooltip === undefined ? plainAction : tooltipAction, testCase, { text: data.text })
        if (data.tooltip !== undefined)
            action.tooltip = data.tooltip
        action.shortcut = data.shortcut
        const button = createTemporaryObject(toolButtonComponent, testCase, { action: action })
        compare(button.tooltip, data.expected)
    }

    function test_toolButtonLooks() {
        const action = createTemporaryObject(plainAction, testCase, { text: "Plain" })
        const button = createTemporaryObject(toolButtonComponent, testCase, { action: action })
        compare(button.display, AbstractButton.TextOnly)
        compare(button.focusPolicy, Qt.NoFocus)
        verify(button.flat)
        action.icon.source = "qrc:/icons/action/dialog_close_button.png"
        compare(button.display, AbstractButton.IconOnly)
        compare(String(button.icon.source), Runtime.themedIcon("qrc:/icons/action/dialog_close_button.png"))
        action.enabled = false
        compare(button.opacity, 0.5)

        const hidden = createTemporaryObject(downFalseAction, testCase)
        const hiddenButton = createTemporaryObject(toolButtonComponent, testCase, { action: hidden })
        verify(hiddenButton.visible)
        hidden.visible = false
        verify(!hiddenButton.visible)
    }

    function test_groupButton_data() {
        return [
            { tag: "with icon", component: iconGroup, display: AbstractButton.IconOnly, tooltip: true },
            { tag: "without icon", component: plainGroup, display: AbstractButton.TextOnly, tooltip: false }
        ]
    }

    function test_groupButton(data) {
        const group = createTemporaryObject(data.component, testCase)
        const button = createTemporaryObject(groupButtonComponent, testCase, { actionManager: group, x: 100, y: 50 })
        compare(button.text, "Tools")
        compare(button.display, data.display)
        compare(String(button.icon.source) !== "", data.tooltip)
        const tip = toolTipOf(button)
        verify(!tip.visible)
        button.hoverEnabled = true
        mouseMove(button)
        tryCompare(button, "hovered", true, 30000)
        // Tips show after the hover delay.
        if (data.tooltip) {
            tryCompare(tip, "visible", true, 30000)
            compare(tip.text, "Tools")
        } else {
            compare(tip.visible, false)
        }
        verify(!button.down)
        mouseClick(button)
        tryCompare(button.menu, "opened", true, 30000)
        verify(button.down)
        // The tip makes way for the menu, whose first entry it would cover.
        verify(button.hovered)
        verify(!tip.visible)
        compare(button.menu.count, 1)
        // The menu hangs from the button's bottom left corner.
        verify(Math.abs(button.menu.parent.mapToItem(button, 0, 0).y - button.height) < 1)
        compare(button.menu.parent.mapToItem(button, 0, 0).x, 0)
        button.menu.close()
        tryCompare(button.menu, "visible", false, 30000)
        verify(!button.down)
    }

    Component {
        id: groupFixture

        QtObject {
            readonly property ActionManager group: ActionManager {
                title: "Group"

                Action {
                    id: firstAction

                    property int sortOrder: 1
                    property bool visible: true
                    property string tooltip: "The first one"

                    text: "First"
                    icon.source: "qrc:/icons/action/dialog_close_button.png"
                }

                Action {
                    id: secondAction

                    property int sortOrder: 0
                    property bool visible: true

                    text: "Second"
                }

                Action {
                    readonly property bool visible: false
                    property int sortOrder: 1

                    text: "Hidden"
                }

                Action {
                    id: toggledAction

                    property int sortOrder: 2
                    property bool visible: true

                    text: "Toggled"
                }
            }
            readonly property Action first: firstAction
            readonly property Action second: secondAction
            readonly property Action toggled: toggledAction
        }
    }

    Component {
        id: plainGroup

        ActionManager {
            title: "Tools"

            Action {
                text: "Tool"
            }
        }
    }

    Component {
        id: iconGroup

        ActionManager {
            property string iconSource: "qrc:/icons/action/dialog_close_button.png"

            title: "Tools"

            Action {
                text: "Tool"
            }
        }
    }

    Component {
        id: plainAction

        Action { }
    }

    Component {
        id: tooltipAction

        Action {
            property string tooltip
        }
    }

    Component {
        id: downFalseAction

        Action {
            property bool down: false
            property bool visible: true

            text: "Never down"
        }
    }

    Component {
        id: downTrueAction

        Action {
            property bool down: true

            text: "Always down"
        }
    }

    Component {
        id: menuComponent

        ActionManagerMenu { }
    }

    Component {
        id: toolBarComponent

        ActionManagerToolBar { }
    }

    Component {
        id: toolButtonComponent

        ActionToolButton { }
    }

    Component {
        id: groupButtonComponent

        ActionManagerToolButton { }
    }
}
