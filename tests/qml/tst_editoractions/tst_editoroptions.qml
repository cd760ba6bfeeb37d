import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The screenplay editor's switches and its document-wide commands.
TestCase {
    id: testCase

    name: "EditorOptions"
    when: windowShown
    width: 300
    height: 100

    readonly property ActionManager group: ActionHub.screenplayEditorOptions
    readonly property var settings: Runtime.screenplayEditorSettings

    function actionNamed(text) {
        for (let i = 0; i < group.count; ++i) {
            const action = group.at(i)
            if (action.objectName === text || action.text === text)
                return action
        }
        return null
    }

    function initTestCase() {
        ActionHub.init(testCase)
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
    }

    function cleanupTestCase() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
    }

    // Runs first; the settings file was made afresh for the test run.
    function test_a_freshSettingsCheckMarks_data() {
        return [
            { tag: "Show Ruler", checked: false },
            { tag: "Show Logline Editor", checked: false },
            { tag: "Display Empty Title Card", checked: true },
            { tag: "Show Act, Episode, Scene Controls", checked: true },
            { tag: "Show Scene Blocks", checked: false },
            { tag: "Show Markup Tools", checked: false },
            { tag: "Show Synopsis in Editor", checked: false },
            { tag: "Show Comments Panel", checked: false },
            { tag: "Show Index Card Fields in Comments Panel", checked: true },
            { tag: "Show Characters and Tags in Editor", checked: false },
            { tag: "Allow Structure Tags", checked: false },
            // The program's first start on a computer turns spell checking off.
            { tag: "Enable Spell Check", checked: false },
            { tag: "Explicitly Apply Language Fonts", checked: false },
            { tag: "Show Current Line Highlight", checked: true },
            { tag: "Restart Episode Scene Numbers", checked: false },
            { tag: "Set Cursor on Heading in New Scenes", checked: false },
            { tag: "Allow Translation of Selected Text", checked: false },
            { tag: "Auto Select Scene under Mouse", checked: true }
        ]
    }

    function test_a_freshSettingsCheckMarks(data) {
        const action = actionNamed(data.tag)
        verify(action, data.tag)
        verify(action.checkable)
        compare(action.checked, data.checked)
    }

    function test_groupOrderAndVisibility() {
        compare(group.count, 26)
        compare(group.visibleActions.length, 18)
        const hidden = ["scanMuteCharacters", "resetSceneNumbers", "reevalSceneNumbers",
                        "resetTextAlignment", "zoomIn", "zoomOut", "renameLocation", "renameCharacter"]
        for (let i = 0; i < hidden.length; ++i) {
            compare(group.at(18 + i).objectName, hidden[i])
            verify(!group.at(18 + i).checkable)
        }
        compare(actionNamed("reevalSceneNumbers").tooltip,
                "Evaluates scene numbers afresh, updating 1A, 2A as required to reflect their new sequence in the screenplay.")
        // Switches without a name can carry no shortcut.
        for (let j = 0; j < 6; ++j) {
            compare(group.at(j).objectName, "")
            compare(group.at(j).allowShortcut, undefined)
            compare(group.at(j).defaultShortcut, undefined)
        }
    }

    function test_switchFlipsItsKeyOnce_data() {
        return [
            { tag: "Show Ruler", key: "displayRuler", onToggle: true },
            { tag: "Show Logline Editor", key: "showLoglineEditor", onToggle: true },
            { tag: "Display Empty Title Card", key: "displayEmptyTitleCard", onToggle: true },
            { tag: "Show Act, Episode, Scene Controls", key: "displayAddSceneBreakButtons", onToggle: true },
            { tag: "Show Markup Tools", key: "markupToolsDockVisible", onToggle: true },
            { tag: "synopsis", key: "displaySceneSynopsis", onToggle: true, shortcut: "Ctrl+Alt+S" },
            { tag: "comments", key: "displaySceneComments", onToggle: true, shortcut: "Ctrl+Alt+M" },
            { tag: "Show Index Card Fields in Comments Panel", key: "displayIndexCardFields", onToggle: true },
            { tag: "charactersAndTags", key: "displaySceneCharacters", onToggle: true, shortcut: "Ctrl+Alt+C" },
            { tag: "tagging", key: "allowTaggingOfScenes", onToggle: true, shortcut: "Ctrl+Alt+G" },
            { tag: "spellCheck", key: "enableSpellCheck", onToggle: true, shortcut: "Ctrl+Alt+L" },
            { tag: "useLanguageFonts", key: "useLanguageFonts", onToggle: true },
            { tag: "lineHighlight", key: "highlightCurrentLine", onToggle: true, shortcut: "Ctrl+Shift+H" },
            { tag: "focusCursorOnSceneHeadingInNewScenes", key: "focusCursorOnSceneHeadingInNewScenes", onToggle: false },
            { tag: "allowSelectedTextTranslation", key: "allowSelectedTextTranslation", onToggle: false },
            { tag: "autoSelectSceneUnderMouse", key: "autoSelectSceneUnderMouse", onToggle: false }
        ]
    }

    function test_switchFlipsItsKeyOnce(data) {
        settings.displaySceneComments = true
        const action = actionNamed(data.tag)
        verify(action, data.tag)
        const before = settings[data.key]
        try {
            action.trigger()
            compare(settings[data.key], !before)
            compare(action.checked, !before)

            // A toggle alone (a check box) writes only for the switches that follow it.
            action.toggle()
            compare(settings[data.key], data.onToggle ? before : !before)
            if (data.onToggle)
                compare(action.checked, settings[data.key])
            settings[data.key] = before
            compare(action.checked, before)

            if (data.shortcut) {
                compare(action.shortcut, data.shortcut)
                keySequence(data.shortcut)
                compare(settings[data.key], !before)
            }
        } finally {
            settings[data.key] = before
            settings.displaySceneComments = false
        }
    }

    function test_sceneBlocks_data() {
        return [
            { tag: "blocks of another size shown", stored: 25, checked: true, first: 0, second: 40 },
            { tag: "hidden", stored: 0, checked: false, first: 40, second: 0 },
            { tag: "negative counts as hidden", stored: -5, checked: false, first: 40, second: 0 }
        ]
    }

    function test_sceneBlocks(data) {
        const action = actionNamed("Show Scene Blocks")
        settings.spaceBetweenScenes = data.stored
        compare(action.checked, data.checked)
        action.trigger()
        compare(settings.spaceBetweenScenes, data.first)
        compare(action.checked, data.first > 0)
        action.trigger()
        compare(settings.spaceBetweenScenes, data.second)
        compare(action.checked, data.second > 0)
        settings.spaceBetweenScenes = 0
    }

    function test_indexCardFieldsFollowTheCommentsPanel() {
        const action = actionNamed("Show Index Card Fields in Comments Panel")
        settings.displaySceneComments = false
        settings.displayIndexCardFields = true
        verify(!action.enabled)
        action.trigger()
        compare(settings.displayIndexCardFields, true)
        actionNamed("comments").trigger()
        verify(action.enabled)
        verify(action.checked)
        actionNamed("comments").trigger()
        verify(!action.enabled)
        compare(settings.displayIndexCardFields, true)
    }

    function test_restartEpisodeNumbering() {
        const action = actionNamed("restartEpisodeScenesAtOne")
        const screenplay = Quelda.document.screenplay
        settings.restartEpisodeScenesAtOne = false
        // Two episodes of one scene each: the last scene is numbered on, or 1 again.
        screenplay.addBreakElementI(Screenplay.Episode)
        Quelda.document.createNewScene(false)
        screenplay.addBreakElementI(Screenplay.Episode)
        const last = Quelda.document.createNewScene(false)
        const lastElement = screenplay.elementAt(screenplay.elementCount - 1)
        compare(lastElement.scene, last)
        tryVerify(() => lastElement.sceneNumber > 1, 30000)

        verify(!action.checked)
        action.trigger()
        verify(screenplay.restartEpisodeScenesAtOne)
        compare(settings.restartEpisodeScenesAtOne, true)
        verify(action.checked)
        tryCompare(lastElement, "sceneNumber", 1, 30000)

        // The next new screenplay starts with the choice; the check mark follows the open
        // document, whatever the key holds.
        tryVerify(() => String(TestSupport.settingsValue("Screenplay Editor/restartEpisodeScenesAtOne")) === "true", 30000)
        Quelda.document.reset()
        const fresh = Quelda.document.screenplay
        compare(fresh.restartEpisodeScenesAtOne, true)
        fresh.restartEpisodeScenesAtOne = false
        verify(!action.checked)
        compare(settings.restartEpisodeScenesAtOne, true)

        EditorActions.setDocumentReadOnly(true)
        verify(!action.enabled)
        EditorActions.setDocumentReadOnly(false)
        settings.restartEpisodeScenesAtOne = false
    }

    function test_sceneNumberCommands() {
        const screenplay = Quelda.document.screenplay
        Quelda.document.createNewScene(false)
        Quelda.document.createNewScene(false)
        screenplay.elementAt(1).userSceneNumber = "7A"
        compare(screenplay.elementAt(1).userSceneNumber, "7A")
        actionNamed("resetSceneNumbers").trigger()
        compare(screenplay.elementAt(1).userSceneNumber, "")
        tryCompare(screenplay.elementAt(1), "sceneNumber", 2, 30000)
    }

    function test_readOnlyDisablesTheDocumentCommands_data() {
        return [
            { tag: "scanMuteCharacters", readOnlyEnabled: false },
            { tag: "resetSceneNumbers", readOnlyEnabled: false },
            { tag: "reevalSceneNumbers", readOnlyEnabled: false },
            { tag: "resetTextAlignment", readOnlyEnabled: false },
            { tag: "restartEpisodeScenesAtOne", readOnlyEnabled: false },
            { tag: "renameLocation", readOnlyEnabled: true },
            { tag: "renameCharacter", readOnlyEnabled: true },
            { tag: "spellCheck", readOnlyEnabled: true }
        ]
    }

    function test_readOnlyDisablesTheDocumentCommands(data) {
        const action = actionNamed(data.tag)
        verify(action.enabled)
        EditorActions.setDocumentReadOnly(true)
        compare(action.enabled, data.readOnlyEnabled)
        EditorActions.setDocumentReadOnly(false)
    }

    function test_zoomIsServed() {
        const zoomIn = actionNamed("zoomIn")
        compare(zoomIn.shortcut, "Ctrl+=")
        compare(actionNamed("zoomOut").shortcut, "Ctrl+-")
        verify(!zoomIn.enabled)
        const handler = zoomHandler.createObject(testCase, { action: zoomIn })
        verify(zoomIn.enabled)
        keySequence("Ctrl+=")
        compare(handler.count, 1)
        handler.enabled = false
        verify(!zoomIn.enabled)
        handler.destroy()
    }

    Component {
        id: zoomHandler

        ActionHandler {
            property int count: 0

            onTriggered: count += 1
        }
    }
}
