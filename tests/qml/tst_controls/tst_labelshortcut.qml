import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// Tool tips and menu entries split their text into a label and a shortcut by one rule.
TestCase {
    id: testCase

    name: "LabelAndShortcut"
    when: windowShown
    visible: true

    function test_split_data() {
        return [
            { tag: "parenthesised shortcut", text: "Add Scene (Ctrl+Shift+N)", fields: ["Add Scene", "Ctrl+Shift+N"] },
            { tag: "tab form", text: "Add Scene\tCtrl+Shift+N", fields: ["Add Scene", "Ctrl+Shift+N"] },
            { tag: "tab and parentheses", text: "Save\t(Ctrl+S)", fields: ["Save", "Ctrl+S"] },
            { tag: "words after the parenthesis", text: "Find (Ctrl+F) in the whole script", fields: ["Find", "Ctrl+F"] },
            { tag: "no key sequence in parentheses", text: "Add a tag (Max 30 letters)", fields: ["Add a tag (Max 30 letters)"] },
            { tag: "words in parentheses", text: "Justify (Action Paragraphs Only)", fields: ["Justify (Action Paragraphs Only)"] },
            { tag: "undefined in parentheses", text: "Cut (undefined)", fields: ["Cut"] },
            { tag: "undefined after a tab", text: "Cut\tundefined", fields: ["Cut"] },
            { tag: "leading parenthesis", text: "(Ctrl+S) Save", fields: ["(Ctrl+S) Save"] },
            { tag: "missing closing parenthesis, last letter dropped", text: "Help (F1x", fields: ["Help", "F1"] },
            { tag: "missing closing parenthesis, no sequence left", text: "Save (Ctrl+S", fields: ["Save (Ctrl+S"] },
            { tag: "plain label", text: "Cut", fields: ["Cut"] },
            { tag: "empty", text: "", fields: [""] }
        ]
    }

    function test_split(data) {
        compare(Gui.splitLabelAndShortcut(data.text), data.fields)

        const tip = toolTip.createObject(testCase, { "text": data.text })
        compare(tip.__fields, data.fields)
        tip.destroy()

        const entry = menuItem.createObject(testCase, { "text": data.text })
        compare(entry.__parts, data.fields)
        entry.destroy()
    }

    function test_parsingSwitchedOff() {
        const tip = toolTip.createObject(testCase, { "text": "Add Scene (Ctrl+Shift+N)", "parseShortcutInText": false })
        compare(tip.__fields, ["Add Scene (Ctrl+Shift+N)"])
        tip.destroy()
    }

    function test_menuItemWithAction_data() {
        return [
            { tag: "action with a shortcut", shortcut: "Ctrl+X", parts: ["Cut", "Ctrl+X"] },
            { tag: "action without a shortcut", shortcut: "", parts: ["Cut"] }
        ]
    }

    function test_menuItemWithAction(data) {
        const action = actionComponent.createObject(testCase, { "text": "Cut", "shortcut": data.shortcut })
        const entry = menuItem.createObject(testCase, { "action": action })
        compare(entry.__parts, data.parts)
        entry.destroy()
        action.destroy()
    }

    Component {
        id: toolTip

        ToolTipPopup { }
    }

    Component {
        id: menuItem

        QelMenuItem { }
    }

    Component {
        id: actionComponent

        Action { }
    }
}
