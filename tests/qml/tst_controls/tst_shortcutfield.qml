import QtQuick
import QtQuick.Window
import QtTest
import Quelda.App
import QueldaTest

// Shortcuts shown as key caps, and changed through the shortcut dialog.
TestCase {
    id: testCase

    name: "ShortcutField"
    when: windowShown
    visible: true
    width: 600
    height: 300

    function capLabels(field) {
        const row = field.children[0]
        const labels = []
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i]
            if (child.visible && child.hovered !== undefined)
                labels.push(child.text)
        }
        return labels
    }

    function test_caps_data() {
        return [
            { tag: "modifiers in fixed order", shortcut: "Ctrl+Shift+F", caps: ["Ctrl", "Shift", "F"] },
            { tag: "all modifiers whatever the order", shortcut: "Meta+Alt+Shift+Ctrl+X", caps: ["Meta", "Ctrl", "Alt", "Shift", "X"] },
            { tag: "two combinations", shortcut: "Ctrl+K, Ctrl+C", caps: ["Ctrl", "K", "C"] },
            { tag: "function key", shortcut: "F3", caps: ["F3"] },
            { tag: "no shortcut", shortcut: "", caps: [] }
        ]
    }

    function test_caps(data) {
        const field = createTemporaryObject(fieldComponent, testCase, { "portableShortcut": data.shortcut })
        waitForRendering(field, 30000)
        compare(capLabels(field), data.caps)
    }

    function test_placeholder() {
        const field = createTemporaryObject(fieldComponent, testCase, { "portableShortcut": "" })
        const link = field.children[0].children[field.children[0].children.length - 1]
        verify(link.visible)
        compare(link.text, "None Set")
        compare(link.font.family, field.font.family)
        compare(link.font.pointSize, field.font.pointSize)

        field.placeholderText = ""
        verify(!link.visible)
        tryCompare(field, "implicitWidth", 0, 30000)

        field.placeholderText = "None Set"
        field.portableShortcut = "F3"
        verify(!link.visible)
    }

    function test_minimumCapWidth() {
        const field = createTemporaryObject(fieldComponent, testCase, { "portableShortcut": "F" })
        waitForRendering(field, 30000)
        const cap = field.children[0].children[0]
        compare(cap.text, "F")
        compare(cap.width, field.fontMetrics.boundingRect("Ctrl").width + 6)
        compare(cap.height, Math.max(cap.implicitHeight, field.fontMetrics.lineSpacing + 4))
    }

    function test_capsFollowTheField() {
        const field = createTemporaryObject(fieldComponent, testCase, { "portableShortcut": "Ctrl+S" })
        waitForRendering(field, 30000)
        const row = field.children[0]
        const caps = [row.children[0], row.children[1]]
        compare(caps.map((cap) => cap.text), ["Ctrl", "S"])
        field.font = Qt.font({ family: field.font.family, pointSize: 17 })
        for (const cap of caps) {
            compare(cap.font.pointSize, 17)
            verify(!cap.hovered)
            compare(cap.color, Runtime.colors.primary.c200.background)
        }
        mouseMove(field, 3, field.height / 2)
        tryVerify(() => caps.every((cap) => cap.hovered), 30000)
        compare(caps[1].color, Runtime.colors.primary.c300.background)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryVerify(() => caps.every((cap) => !cap.hovered), 30000)
    }

    function test_readOnlyAndDisabled_data() {
        return [
            { tag: "editable", readOnly: false, enabled: true, opens: true, cursor: Qt.PointingHandCursor },
            { tag: "read-only", readOnly: true, enabled: true, opens: false, cursor: Qt.ArrowCursor },
            { tag: "disabled", readOnly: false, enabled: false, opens: false, cursor: Qt.PointingHandCursor }
        ]
    }

    function test_readOnlyAndDisabled(data) {
        const field = createTemporaryObject(fieldComponent, mainWindow.contentItem,
                                            { "portableShortcut": "Ctrl+S", "readOnly": data.readOnly, "enabled": data.enabled })
        const mouseArea = field.children[1]
        compare(mouseArea.cursorShape, data.cursor)
        compare(mouseArea.enabled, !data.readOnly)
        // A disabled field is dimmed by its caps' colour, which still reads, not by fading.
        compare(field.children[0].opacity, 1)
        const cap = field.children[0].children[0]
        compare(cap.border.width, data.enabled ? 1 : 0)
        verify(Qt.colorEqual(cap.textColor, data.enabled ? Color.textColorFor(cap.color) : Runtime.colors.placeholderText))
        verify(TestSupport.contrastRatio(cap.textColor, cap.color) >= 4.5)

        waitForRendering(field, 30000)
        mouseClick(field, 3, field.height / 2)
        compare(ShortcutInputDialog.__dialog !== null, data.opens && !data.readOnly)
        closeDialog()

        // Owners may call editShortcut on a read-only field; a disabled one ignores it.
        field.editShortcut()
        compare(ShortcutInputDialog.__dialog !== null, data.enabled)
        closeDialog()
    }

    function test_editedShortcutIsReEmitted_data() {
        return [
            { tag: "new shortcut", action: "ok", emitted: ["Ctrl+Alt+K"] },
            { tag: "removed", action: "remove", emitted: [""] },
            { tag: "cancelled", action: "cancel", emitted: [] }
        ]
    }

    function test_editedShortcutIsReEmitted(data) {
        const field = createTemporaryObject(fieldComponent, mainWindow.contentItem, { "portableShortcut": "Ctrl+S" })
        const spy = createTemporaryObject(spyComponent, testCase, { "target": field, "signalName": "shortcutEdited" })
        field.editShortcut()
        const dialog = ShortcutInputDialog.__dialog
        verify(dialog !== null)
        tryCompare(dialog, "opened", true, 30000)
        compare(dialog.title, "Change Shortcut")
        compare(dialog.shortcut, "Ctrl+S")

        if (data.action === "ok") {
            dialog.takeKey(Qt.Key_K)
            dialog.toggleModifier(Qt.AltModifier)
            compare(dialog.keyCombinations.toShortcut(), "Ctrl+Alt+K")
            dialog.finish(dialog.keyCombinations.toShortcut())
        } else if (data.action === "remove") {
            dialog.finish("")
        } else {
            dialog.close()
        }
        tryCompare(ShortcutInputDialog, "__dialog", null, 30000)
        compare(spy.count, data.emitted.length)
        for (let i = 0; i < data.emitted.length; ++i)
            compare(spy.signalArguments[i][0], data.emitted[i])
        // The field leaves applying the shortcut to its owner.
        compare(field.portableShortcut, "Ctrl+S")
    }

    function test_launchWhileOpenRetargets() {
        const first = createTemporaryObject(fieldComponent, mainWindow.contentItem, { "portableShortcut": "Ctrl+S", "description": "Save" })
        const second = createTemporaryObject(fieldComponent, mainWindow.contentItem, { "portableShortcut": "", "description": "Open" })
        const firstSpy = createTemporaryObject(spyComponent, testCase, { "target": first, "signalName": "shortcutEdited" })
        const secondSpy = createTemporaryObject(spyComponent, testCase, { "target": second, "signalName": "shortcutEdited" })
        first.editShortcut()
        const dialog = ShortcutInputDialog.__dialog
        second.editShortcut()
        compare(ShortcutInputDialog.__dialog, dialog)
        compare(dialog.shortcut, "")
        compare(dialog.description, "Open")
        dialog.finish("F4")
        compare(firstSpy.count, 1)
        compare(secondSpy.count, 1)
        compare(secondSpy.signalArguments[0][0], "F4")
        tryCompare(ShortcutInputDialog, "__dialog", null, 30000)
    }

    // The dialog's buttons act on the dialog they belong to.
    function test_dialogButtons_data() {
        return [
            { tag: "ok after a new key", shortcut: "Ctrl+S", press: true, button: "ok", emitted: ["Ctrl+Alt+K"] },
            { tag: "remove", shortcut: "Ctrl+S", press: false, button: "remove", emitted: [""] },
            { tag: "cancel", shortcut: "Ctrl+S", press: true, button: "cancel", emitted: [] },
            { tag: "no shortcut to remove", shortcut: "", press: false, button: "", emitted: [] }
        ]
    }

    function test_dialogButtons(data) {
        const field = createTemporaryObject(fieldComponent, mainWindow.contentItem, { "portableShortcut": data.shortcut })
        const spy = createTemporaryObject(spyComponent, testCase, { "target": field, "signalName": "shortcutEdited" })
        field.editShortcut()
        const dialog = ShortcutInputDialog.__dialog
        tryCompare(dialog, "opened", true, 30000)
        const buttons = {}
        for (const name of ["remove", "revert", "ok", "cancel"])
            buttons[name] = findChild(dialog.contentInstance, name)
        compare(buttons["remove"].visible, data.shortcut !== "")
        compare(buttons["revert"].visible, data.shortcut !== "")
        verify(!buttons["revert"].enabled, "nothing pressed yet")
        if (data.press) {
            dialog.takeKey(Qt.Key_K)
            dialog.toggleModifier(Qt.AltModifier)
            verify(buttons["revert"].enabled)
        }
        if (data.button === "") {
            closeDialog()
        } else {
            mouseClick(buttons[data.button])
            tryCompare(ShortcutInputDialog, "__dialog", null, 30000)
        }
        compare(spy.count, data.emitted.length)
        for (let i = 0; i < data.emitted.length; ++i)
            compare(spy.signalArguments[i][0], data.emitted[i])
    }

    function closeDialog() {
        if (ShortcutInputDialog.__dialog !== null) {
            ShortcutInputDialog.__dialog.close()
            tryCompare(ShortcutInputDialog, "__dialog", null, 30000)
        }
    }

    Component {
        id: fieldComponent

        ShortcutField {
            description: "<b>Save</b>"
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    // The shortcut dialog opens in the program's main window.
    Window {
        id: mainWindow

        width: 800
        height: 600
        visible: true

        AppWindow.closeButtonVisible: true
    }
}
