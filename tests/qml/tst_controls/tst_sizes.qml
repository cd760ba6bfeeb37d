import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Quelda.App

// The sizes and looks the controls work out for themselves.
TestCase {
    id: testCase

    name: "ControlSizes"
    when: windowShown
    visible: true
    width: 800
    height: 600

    function test_buttonWidth_data() {
        return [
            { tag: "empty text", text: "" },
            { tag: "short text", text: "Ok" },
            { tag: "long text", text: "Generate the whole report in one go" }
        ]
    }

    function test_buttonWidth(data) {
        const button = buttonComponent.createObject(testCase, { "text": data.text })
        const fitted = GMath.horizontalAdvance(data.text, button.font) + button.leftPadding + button.rightPadding + 20
        compare(button.implicitWidth, Math.max(fitted, 120))
        if (data.text === "")
            compare(button.implicitWidth, 120)
        button.destroy()
    }

    function test_buttonNeverSqueezedByLayout() {
        squeezed.button.text = "Generate the whole report in one go"
        squeezed.width = 50
        waitForRendering(squeezed, 30000)
        compare(squeezed.button.width, squeezed.button.implicitWidth)
        verify(squeezed.button.width > 120)
    }

    function test_toolButtonSizes_data() {
        return [
            { tag: "text beside icon", text: "Save", display: AbstractButton.TextBesideIcon, width: 120 },
            { tag: "no text", text: "", display: AbstractButton.TextBesideIcon, width: 55 },
            { tag: "icon only", text: "Save", display: AbstractButton.IconOnly, width: 55 }
        ]
    }

    function test_toolButtonSizes(data) {
        const button = toolButtonComponent.createObject(testCase, { "text": data.text, "display": data.display })
        compare(button.implicitWidth, data.width)
        compare(button.implicitHeight, 55)
        button.destroy()
    }

    function test_toolButtonShortcut() {
        const button = toolButtonComponent.createObject(testCase, { "text": "Save", "shortcut": "Ctrl+Shift+S" })
        const clicks = createTemporaryObject(spyComponent, testCase, { "target": button, "signalName": "clicked" })
        compare(button.toolTipText, "Save\t(" + Gui.nativeShortcut("Ctrl+Shift+S") + ")")
        verify(findText(button.contentItem, "[Ctrl+Shift+S]").visible)

        button.forceActiveFocus()
        keyClick(Qt.Key_S, Qt.ControlModifier | Qt.ShiftModifier)
        compare(clicks.count, 1)

        // A hidden shortcut still works, but is neither shown nor part of the tip.
        button.shortcutText = ""
        compare(button.toolTipText, "Save")
        verify(!findText(button.contentItem, "[]").visible)
        keyClick(Qt.Key_S, Qt.ControlModifier | Qt.ShiftModifier)
        compare(clicks.count, 2)
        button.destroy()
    }

    function test_menuTakesWidestEntryAfterOpening() {
        menu.autoWidth = true
        menu.width = 50
        menu.open()
        // Right after opening the menu keeps the width it opened with.
        compare(menu.width, 50)
        let widest = 0
        for (let i = 0; i < menu.count; ++i)
            widest = Math.max(widest, menu.itemAt(i).implicitWidth)
        tryCompare(menu, "width", widest + menu.leftPadding + menu.rightPadding, 30000)
        verify(menu.width > 50)
        menu.close()
        tryCompare(menu, "visible", false, 30000)
    }

    function test_menuWithoutAutoWidthKeepsItsWidth() {
        menu.autoWidth = false
        menu.width = 77
        menu.open()
        menu.__determineWidth()
        compare(menu.width, 77)
        menu.close()
        tryCompare(menu, "visible", false, 30000)
        menu.autoWidth = true
    }

    function test_emptyMenuTakesItsPaddings() {
        const empty = createTemporaryObject(emptyMenuComponent, testCase)
        empty.__determineWidth()
        compare(empty.width, empty.leftPadding + empty.rightPadding)
    }

    function test_scrollBarFollowsOverflow() {
        flickable.contentHeight = 100
        tryCompare(flickable.ScrollBar.vertical, "needed", false, 30000)
        const bar = flickable.ScrollBar.vertical
        compare(bar.flickable, flickable)
        compare(bar.policy, ScrollBar.AlwaysOff)
        verify(!bar.visible)

        flickable.contentHeight = 1000
        // Shown only once the overflow has lasted 100 ms.
        verify(!bar.needed)
        tryCompare(bar, "needed", true, 30000)
        compare(bar.policy, ScrollBar.AlwaysOn)
        verify(bar.visible)

        // Hidden as soon as the content fits again.
        flickable.contentHeight = 100
        verify(!bar.needed)
        compare(bar.policy, ScrollBar.AlwaysOff)
    }

    function test_scrollBarWithoutFlickableIsNeverShown() {
        const bar = createTemporaryObject(scrollBarComponent, testCase)
        compare(bar.flickable, null)
        wait(300)
        verify(!bar.needed)
        verify(!bar.visible)
    }

    function test_flatToolButtonMargins_data() {
        return [
            { tag: "30 px", size: 30, plain: 4.5, hovered: 4.5 },
            { tag: "34 px", size: 34, plain: 5.1, hovered: 8 },
            { tag: "42 px", size: 42, plain: 10, hovered: 8 }
        ]
    }

    function test_flatToolButtonMargins(data) {
        const button = createTemporaryObject(flatComponent, testCase, { "suggestedWidth": data.size })
        compare(button.width, data.size)
        compare(button.height, data.size)
        fuzzyCompare(button.margins, data.plain, 0.001)
        mouseMove(button, data.size / 2, data.size / 2)
        tryCompare(button, "containsMouse", true, 30000)
        fuzzyCompare(button.margins, data.hovered, 0.001)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(button, "containsMouse", false, 30000)
    }

    function test_flatToolButtonClicks() {
        const button = createTemporaryObject(flatComponent, testCase)
        const clicks = createTemporaryObject(spyComponent, testCase, { "target": button, "signalName": "clicked" })
        const toggles = createTemporaryObject(spyComponent, testCase, { "target": button, "signalName": "toggled" })

        mouseClick(button)
        compare(clicks.count, 1)

        button.checkable = true
        mouseClick(button)
        verify(button.checked)
        mouseClick(button)
        verify(!button.checked)
        compare(toggles.count, 2)
        compare(clicks.count, 1)

        button.enabled = false
        compare(button.opacity, 0.5)
        button.click()
        mouseClick(button)
        compare(toggles.count, 2)
        verify(!button.checked)
    }

    function test_flatToolButtonShade() {
        const button = createTemporaryObject(flatComponent, testCase)
        const shade = button.children[0]
        verify(!shade.visible)
        button.checked = true
        verify(!shade.visible)
        button.checkable = true
        verify(shade.visible)
        button.checked = false
        button.down = true
        verify(shade.visible)
    }

    function test_simpleToolButtonColours() {
        const button = createTemporaryObject(simpleComponent, testCase)
        compare(button.width, 36)
        compare(button.height, 36)
        verify(Qt.colorEqual(button.color, "transparent"))
        button.checked = true
        verify(Qt.colorEqual(button.color, Runtime.colors.primary.highlight.background))
        mousePress(button)
        verify(Qt.colorEqual(button.color, Runtime.colors.primary.button.background))
        mouseRelease(button)
        verify(Qt.colorEqual(button.color, Runtime.colors.primary.highlight.background))
        button.down = true
        verify(Qt.colorEqual(button.color, Runtime.colors.primary.button.background))

        const clicks = createTemporaryObject(spyComponent, testCase, { "target": button, "signalName": "clicked" })
        mouseClick(button)
        compare(clicks.count, 1)
        button.enabled = false
        compare(button.opacity, 0.5)
        mouseClick(button)
        compare(clicks.count, 1)

        // Hover is tracked only when asked for.
        mouseMove(button, 5, 5)
        verify(!button.containsMouse)
    }

    function findText(item, text) {
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    Component {
        id: buttonComponent

        QelButton { }
    }

    Component {
        id: toolButtonComponent

        QelToolButton { }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    Component {
        id: emptyMenuComponent

        QelMenu { }
    }

    Component {
        id: scrollBarComponent

        QelScrollBar { }
    }

    Component {
        id: flatComponent

        FlatToolButton { }
    }

    Component {
        id: simpleComponent

        SimpleToolButton { }
    }

    RowLayout {
        id: squeezed

        readonly property alias button: _squeezedButton

        y: 300

        QelButton {
            id: _squeezedButton

            Layout.fillWidth: true
        }
    }

    QelMenu {
        id: menu

        QelMenuItem { text: "Cut\tCtrl+X" }
        QelMenuItem { text: "A much longer entry for the width" }
        QelMenuItem { text: "Paste (Ctrl+V)" }
    }

    Flickable {
        id: flickable

        x: 400
        width: 200
        height: 200
        contentWidth: 200
        contentHeight: 100

        ScrollBar.vertical: QelScrollBar { }
    }
}
