import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaOptionTest

// The options, help, application and scene list groups.
TestCase {
    id: optionsTest

    name: "Options"
    when: windowShown
    width: 800
    height: 600

    Component.onCompleted: ActionHub.init(optionsTest)

    function names(group: var): var {
        let result = []
        for (let i = 0; i < group.count; ++i)
            result.push(group.at(i).objectName !== "" ? group.at(i).objectName : group.at(i).text)
        return result
    }

    function test_appOptions_data() {
        return [
            { tag: "settings", text: "Settings", shortcut: "Ctrl+,", icon: "qrc:/icons/action/settings_applications.png", enabled: true },
            { tag: "shortcuts", text: "Customise Shortcuts", shortcut: "Ctrl+E", icon: "qrc:/icons/navigation/shortcuts_linux.png", enabled: true },
            { tag: "commandCenter", text: "Command Center", shortcut: "Ctrl+/", icon: "qrc:/icons/action/command_center.png", enabled: false, hidden: true },
            { tag: "helpCenter", text: "Help Center", shortcut: "F1", icon: "qrc:/icons/action/help.png", enabled: false, hidden: true },
            { tag: "fullscreen", text: "Toggle Fullscreen", shortcut: "F7", icon: "qrc:/icons/navigation/fullscreen.png", enabled: true },
            { tag: "about", text: "About", shortcut: "", icon: "qrc:/icons/action/info.png", enabled: true }
        ]
    }

    function test_appOptions(data) {
        const group = ActionHub.appOptions
        // The colour theme switch stands second in the group; the others keep this order.
        const order = names(group).filter(n => n !== "toggleColorTheme")
        compare(order, test_appOptions_data().map(row => row.tag))
        const a = group.find(data.tag)
        compare(a.text, data.text)
        compare(a.shortcut === undefined ? "" : Gui.portableShortcut(a.shortcut), data.shortcut)
        compare(a.icon.source.toString(), data.icon)
        compare(a.enabled, data.enabled, "served actions wait for their view")
        compare(a.hideInCommandCenter === true, data.hidden === true)
    }

    function test_servedOptionsFollowTheirHandlers() {
        const helpCenter = ActionHub.appOptions.find("helpCenter")
        verify(!helpCenter.enabled)
        const handler = createTemporaryObject(handlerComponent, optionsTest, { action: helpCenter })
        verify(helpCenter.enabled)
        keyClick(Qt.Key_F1)
        compare(handler.count, 1)
        handler.destroy()
        tryCompare(helpCenter, "enabled", false, 30000)
    }

    Component {
        id: handlerComponent

        ActionHandler {
            property int count: 0
            property string text: ""

            onTriggered: count++
        }
    }

    function test_helpSupportWithoutAddresses() {
        const group = ActionHub.helpSupportOptions
        compare(group.objectName, "helpSupport")
        compare(group.title, "Help & Support")
        compare(names(group), ["userGuides", "FAQs", "Discord", "Policies", "Email Support", "Source Code"])
        for (let i = 0; i < group.count; ++i) {
            const a = group.at(i)
            verify(!a.enabled, a.text + " has no address")
            compare(a.visible, false, a.text)
            a.trigger()
        }
        compare(OptionTest.openedUrls, [])
    }

    function test_applicationOptions_data() {
        return [
            { tag: "quitApp", text: "Exit Quelda Application", shortcut: Gui.standardShortcut(StandardKey.Quit), enabled: true, editable: true },
            { tag: "queldaMenu", text: "Quelda Menu", shortcut: "Alt+`", enabled: false, editable: true },
            { tag: "toggleToolbarVisibility", text: "Toggle ToolBar Visibility", shortcut: "Ctrl+.", enabled: false, editable: true, checked: true },
            { tag: "newQueldaWindow", text: "New Quelda Window", shortcut: "Ctrl+M", enabled: true, editable: true },
            { tag: "animations", text: "Enable Animations", shortcut: "Ctrl+Alt+A", enabled: true, editable: true, checked: true },
            { tag: "configureScreenplayEditorOptions", text: "Screenplay Editor Options", shortcut: "", enabled: true, editable: false },
            { tag: "configureScreenplayFormattingRoles", text: "Screenplay Formatting Rules", shortcut: "", enabled: true, editable: false },
            { tag: "configScreenplayTracks", text: "Configure Screenplay Tracks", shortcut: "", enabled: true, editable: true },
            { tag: "displayScreenplayTracks", text: "Display Screenplay Tracks", shortcut: "", enabled: true, editable: true, checked: true },
            { tag: "displayKeywordsTracks", text: "Display Keywords Tracks", shortcut: "", enabled: true, editable: true, checked: true },
            { tag: "displayStructureTracks", text: "Display Structure Tracks", shortcut: "", enabled: true, editable: true, checked: true },
            { tag: "revealSettingsFolder", text: "Reveal Settings Folder", shortcut: "", enabled: true, editable: true },
            { tag: "tabLeft", text: "Previous Tab (Left)", shortcut: "Ctrl+Shift+Tab", enabled: false, editable: true },
            { tag: "tabRight", text: "Next Tab (Right)", shortcut: "Ctrl+Tab", enabled: false, editable: true },
            { tag: "tabUp", text: "Previous Tab (Up)", shortcut: "Ctrl+PgUp", enabled: false, editable: true },
            { tag: "tabDown", text: "Next Tab (Down)", shortcut: "Ctrl+PgDown", enabled: false, editable: true }
        ]
    }

    function test_applicationOptions(data) {
        const group = ActionHub.applicationOptions
        compare(names(group), test_applicationOptions_data().map(row => row.tag))
        const a = group.find(data.tag)
        compare(a.text, data.text)
        compare(a.shortcut === undefined ? "" : Gui.portableShortcut(a.shortcut), data.shortcut)
        compare(a.enabled, data.enabled)
        compare(a.defaultShortcut !== undefined || a.allowShortcut === true, data.editable, "editable")
        compare(a.checked, data.checked === true)
    }

    function test_applicationTogglesWriteSettings_data() {
        return [
            { tag: "animations", name: "animations", settings: Runtime.applicationSettings, property: "enableAnimations", key: "Application/enableAnimations" },
            { tag: "screenplay tracks", name: "displayScreenplayTracks", settings: Runtime.screenplayTracksSettings, property: "displayTracks", key: "ScreenplayTracks/displayTracks" },
            { tag: "keyword tracks", name: "displayKeywordsTracks", settings: Runtime.screenplayTracksSettings, property: "displayKeywordsTracks", key: "ScreenplayTracks/displayKeywordsTracks" },
            { tag: "structure tracks", name: "displayStructureTracks", settings: Runtime.screenplayTracksSettings, property: "displayStructureTracks", key: "ScreenplayTracks/displayStructureTracks" }
        ]
    }

    function test_applicationTogglesWriteSettings(data) {
        const a = ActionHub.applicationOptions.find(data.name)
        const before = data.settings[data.property]
        a.trigger()
        compare(data.settings[data.property], !before)
        compare(a.checked, !before)
        tryVerify(() => String(OptionTest.settingsValue(data.key)) === String(!before), 30000, "stored at once")
        a.toggle()
        compare(data.settings[data.property], before)
        compare(a.checked, before)
    }

    function test_animationsShortcutTwice() {
        const before = Runtime.applicationSettings.enableAnimations
        keySequence("Ctrl+Alt+A")
        compare(Runtime.applicationSettings.enableAnimations, !before)
        keySequence("Ctrl+Alt+A")
        compare(Runtime.applicationSettings.enableAnimations, before)
        compare(ActionHub.applicationOptions.find("animations").checked, before)
    }

    function test_toolbarVisibilityFollowsHandler() {
        const a = ActionHub.applicationOptions.find("toggleToolbarVisibility")
        verify(!a.enabled)
        verify(a.checked, "checked without a handler")
        const handler = createTemporaryObject(handlerComponent, optionsTest, { action: a, checked: true })
        handler.toggled.connect(() => handler.checked = !handler.checked)
        verify(a.enabled)
        keySequence("Ctrl+.")
        compare(handler.checked, false)
        tryCompare(a, "checked", false, 30000)
        keySequence("Ctrl+.")
        tryCompare(a, "checked", true, 30000)
    }

    function test_tabActionsTakeHandlerText() {
        const right = ActionHub.applicationOptions.find("tabRight")
        const handler = createTemporaryObject(handlerComponent, optionsTest, { action: right, text: "Switch to <b>Notes</b> tab in <i>Ann</i>" })
        verify(right.enabled)
        compare(right.text, "Switch to <b>Notes</b> tab in <i>Ann</i>")
        handler.text = ""
        compare(right.text, "Next Tab (Right)")
        verify(!ActionHub.applicationOptions.find("tabUp").enabled)
        verify(!ActionHub.applicationOptions.find("tabDown").enabled)
    }

    function test_sceneList_data() {
        return [
            { tag: "sidePanelVisibility", text: "Toggle Scene List Panel", shortcut: "Alt+0", checkable: true, visible: false },
            { tag: "displayScreenplayTracks", text: "Display Screenplay Tracks", shortcut: "", checkable: true, visible: false },
            { tag: "copy", text: "Copy", shortcut: "Ctrl+Shift+C" },
            { tag: "paste", text: "Paste After", shortcut: "Ctrl+Shift+V" },
            { tag: "remove", text: "Remove", shortcut: "" },
            { tag: "keywords", text: "Keywords", shortcut: "Ctrl+Shift+W" },
            { tag: "clearSelection", text: "Clear Selection", shortcut: "Esc" },
            { tag: "makeSequence", text: "Make Sequence", shortcut: "" },
            { tag: "breakSequence", text: "Break Sequence", shortcut: "" },
            { tag: "includeOmit", text: "Include/Omit", shortcut: "" }
        ]
    }

    function test_sceneList(data) {
        const group = ActionHub.sceneListPanelOptions
        compare(names(group), test_sceneList_data().map(row => row.tag))
        const a = group.find(data.tag)
        compare(a.text, data.text)
        compare(a.shortcut === undefined ? "" : Gui.portableShortcut(a.shortcut), data.shortcut)
        compare(a.checkable, data.checkable === true)
        if (data.visible === false)
            compare(a.visible, false)
        verify(!a.enabled, "served only")
        verify(!a.checked)
    }

    function test_sceneListTakesHandlerState() {
        const group = ActionHub.sceneListPanelOptions
        const includeOmit = group.find("includeOmit")
        const handler = createTemporaryObject(handlerComponent, optionsTest, { action: includeOmit, text: "Omit" })
        compare(includeOmit.text, "Omit")
        handler.text = "Include"
        compare(includeOmit.text, "Include")
        handler.destroy()
        tryCompare(includeOmit, "text", "Include/Omit", 30000)

        const panel = group.find("sidePanelVisibility")
        const panelHandler = createTemporaryObject(handlerComponent, optionsTest, { action: panel, checked: true })
        verify(panel.enabled)
        verify(panel.checked)
        panelHandler.toggled.connect(() => panelHandler.checked = !panelHandler.checked)
        keySequence("Alt+0")
        tryCompare(panel, "checked", false, 30000)
    }

    Component {
        id: dialogComponent

        Dialog {
            modal: true
            width: 200
            height: 100
            standardButtons: Dialog.Close
            onOpened: Runtime.dialogs.include(this)
            onClosed: Runtime.dialogs.exclude(this)
        }
    }

    Component {
        id: menuComponent

        Menu {
            MenuItem { text: "One" }
        }
    }

    function test_escapeWithScenesSelected_data() {
        return [
            { tag: "dialog", component: dialogComponent },
            { tag: "menu", component: menuComponent }
        ]
    }

    // With scenes selected, Escape first closes what is open on screen.
    function test_escapeWithScenesSelected(data) {
        const clear = ActionHub.sceneListPanelOptions.find("clearSelection")
        const handler = createTemporaryObject(handlerComponent, optionsTest, { action: clear })
        verify(clear.enabled)
        const popup = createTemporaryObject(data.component, optionsTest)
        popup.open()
        tryCompare(popup, "opened", true, 30000)
        verify(!clear.enabled)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false, 30000)
        compare(handler.count, 0, "the selection stays")
        tryCompare(clear, "enabled", true, 30000)
        keyClick(Qt.Key_Escape)
        compare(handler.count, 1)
    }
}
