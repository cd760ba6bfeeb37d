import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import Quelda.App as App
import QueldaTest
import EditorActionsTest

// Each control writes its own key of "settings.ini" at once, and the application options
// page's parsing, restart notices and width hint.
SettingsTestCase {
    id: testCase

    name: "SettingsPages"

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        // The first character replaces the selection: a field that an empty text disables
        // still takes the rest.
        if (text === "")
            keyClick(Qt.Key_Delete)
        for (const character of text)
            keyClick(character)
        keyClick(Qt.Key_Return)
        field.focus = false
    }

    function test_controlWritesItsKey_data() {
        return [
            { tag: "animations", tab: "Application", page: 0, name: "enableAnimations", key: "Application/enableAnimations", value: "false" },
            { tag: "reload prompt", tab: "Application", page: 0, name: "reloadPrompt", key: "Application/reloadPrompt", value: "false" },
            { tag: "missing recent files", tab: "Application", page: 0, name: "notifyMissingRecentFiles", key: "Application/notifyMissingRecentFiles", value: "false" },
            { tag: "queldad tab", tab: "Application", page: 0, name: "showQueldadTab", key: "Workspace/showQueldadTab", value: "true" },
            { tag: "restore copies", tab: "Application", page: 0, name: "vaultEnabled", key: "Installation/vaultEnabled", value: "false" },
            { tag: "dpi", tab: "Application", page: 0, name: "customResolution", text: "120", key: "ScreenplayPageLayout/customResolution", value: "120" },
            { tag: "font size", tab: "Application", page: 0, name: "customFontPointSize", text: "12", key: "Application/customFontPointSize", value: "12" },
            { tag: "auto-save interval", tab: "Application", page: 0, name: "autoSaveInterval", text: "120", key: "AutoSave/autoSaveInterval", value: "120" },
            { tag: "backups", tab: "Application", page: 0, name: "maxBackupCount", text: "7", key: "Installation/maxBackupCount", value: "7" },
            { tag: "auto save", tab: "Application", page: 0, name: "autoSave", key: "AutoSave/autoSaveEnabled", value: "false" },
            { tag: "e-mail address", tab: "Application", page: 0, name: "userEmail", text: "ann@example.com", key: "Application/userEmail", value: "ann@example.com" },
            { tag: "dark mode", tab: "Application", page: 1, name: "colorModeDark", key: "Application/colorMode", value: "Dark" },
            { tag: "grid", tab: "Structure", page: 0, name: "showGrid", key: "Structure Tab/showGrid", value: "false" },
            { tag: "timeline cursor", tab: "Structure", page: 0, name: "showCursor", key: "Timeline View/showCursor", value: "false" },
            { tag: "preview size", tab: "Structure", page: 0, name: "previewSize", text: "400", key: "Structure Tab/previewSize", value: "400" },
            { tag: "spell check", tab: "Screenplay", page: 0, name: "enableSpellCheck", key: "Screenplay Editor/enableSpellCheck", value: "false" },
            { tag: "copy as fountain", tab: "Screenplay", page: 0, name: "copyAsFountain", key: "Screenplay Editor/copyAsFountain", value: "false" },
            { tag: "link scenes", tab: "Screenplay", page: 0, name: "pasteByLinkingScenesWhenPossible", key: "Screenplay Editor/pasteByLinkingScenesWhenPossible", value: "false" },
            { tag: "long scene words", tab: "Screenplay", page: 0, name: "longSceneWordTreshold", text: "300", key: "Screenplay Editor/longSceneWordTreshold", value: "300" },
            { tag: "stack tracks", tab: "Screenplay", page: 3, name: "displayStacks", key: "ScreenplayTracks/displayStacks", value: "false" },
            { tag: "rich text notes", tab: "Notebook", page: 0, name: "richTextNotesEnabled", key: "Notebook/richTextNotesEnabled", value: "false" },
            { tag: "graph time", tab: "Notebook", page: 0, name: "graphLayoutMaxTime", text: "2000", key: "Notebook/graphLayoutMaxTime", value: "2000" }
        ]
    }

    function test_controlWritesItsKey(data) {
        const page = settingsPage(data.tab, data.page)
        const item = control(page, data.name)
        bringIntoView(item)
        waitForItemPolished(item)
        if (data.text === undefined)
            mouseClick(item)
        else
            typeInto(item, data.text)
        tryVerify(() => "" + TestSupport.settingsValue(data.key) === data.value, 30000, data.key)
    }

    function test_emptyFieldsStoreNothing_data() {
        return [
            { tag: "long scene words", tab: "Screenplay", page: 0, name: "longSceneWordTreshold", read: () => Runtime.screenplayEditorSettings.longSceneWordTreshold },
            { tag: "seconds per page", tab: "Screenplay", page: 4, name: "secondsPerPage", read: () => Quelda.document.printFormat.secondsPerPage },
            { tag: "preview size", tab: "Structure", page: 0, name: "previewSize", read: () => Runtime.structureCanvasSettings.previewSize }
        ]
    }

    function test_emptyFieldsStoreNothing(data) {
        const before = data.read()
        const field = control(settingsPage(data.tab, data.page), data.name)
        typeInto(field, "")
        compare(data.read(), before)
    }

    function test_restartNotices_data() {
        return [
            { tag: "software renderer", name: "useSoftwareRenderer", message: "Software renderer will be used when you restart Quelda." },
            { tag: "native text", name: "useNativeTextRendering", message: "Native OS text rendering engine will be used when you restart Quelda." }
        ]
    }

    // Only a change against the value in force since start-up asks for a restart.
    function test_restartNotices(data) {
        const box = control(settingsPage("Application", 0), data.name)
        waitForItemPolished(box)
        mouseClick(box)
        compare(messageBox("Requires Restart").message, data.message)
        answer("Requires Restart", "Ok")
        mouseClick(box)
        wait(0)
        verify(!hasMessageBox("Requires Restart"), "back to the value in force")
    }

    function test_themeNotice() {
        const themes = Quelda.app.availableThemes
        verify(themes.length > 1)
        const box = control(settingsPage("Application", 1), "uiTheme")
        verify(!hasMessageBox("Requires Restart"), "opening on the start-up theme")
        const other = themes.find(theme => theme !== Runtime.currentTheme)
        box.currentIndex = themes.indexOf(other)
        compare(messageBox("Requires Restart").message, "Quelda will use <b>" + other + "</b> theme upon restart.")
        answer("Requires Restart", "Ok")
        box.currentIndex = themes.indexOf(Runtime.currentTheme)
        wait(0)
        verify(!hasMessageBox("Requires Restart"))
    }

    // The tick on the chosen accent stays readable on every swatch, light or dark.
    function test_accentTickContrasts() {
        const page = settingsPage("Application", 1)
        const swatches = page.accentColors.map(key => control(page, "accentColor" + key))
        verify(swatches.some(swatch => !App.Color.isLight(swatch.color)), "a dark swatch")
        for (const swatch of swatches) {
            const tick = swatch.children[0]
            compare(tick.text, "✓")
            compare(App.Color.isLight(tick.color), !App.Color.isLight(swatch.color), swatch.objectName)
        }
    }

    // A page colour's Reset is on only while the colour differs from its default.
    function test_pdfPageColorReset_data() {
        return [
            { tag: "light at default", key: "lightModePdfPageColor", value: "white", enabled: false },
            { tag: "light changed", key: "lightModePdfPageColor", value: "#ffeedd", enabled: true },
            { tag: "dark at default", key: "darkModePdfPageColor", value: "lightgray", enabled: false },
            { tag: "dark changed", key: "darkModePdfPageColor", value: "#404040", enabled: true }
        ]
    }

    function test_pdfPageColorReset(data) {
        const settings = Runtime.applicationSettings
        const saved = { custom: settings.useCustomPdfPageColor, value: settings[data.key] }
        settings.useCustomPdfPageColor = true
        settings[data.key] = data.value
        const reset = control(settingsPage("Application", 1), data.key + "Reset")
        compare(reset.enabled, data.enabled)
        settings[data.key] = saved.value
        settings.useCustomPdfPageColor = saved.custom
    }

    function test_resolutionParsing_data() {
        return [
            { tag: "number", text: "120", stored: 120 },
            { tag: "with unit", text: "96 dpi", stored: 96 },
            { tag: "empty", text: "", stored: 0 },
            { tag: "letters", text: "abc", stored: 0 },
            { tag: "zero", text: "0", stored: 0 },
            { tag: "negative", text: "-96", stored: 0 }
        ]
    }

    function test_resolutionParsing(data) {
        const page = settingsPage("Application", 0)
        Quelda.document.displayFormat.pageLayout.customResolution = 72
        page.applyResolution(data.text)
        compare(Quelda.document.displayFormat.pageLayout.customResolution, data.stored)
    }

    function test_fontSize_data() {
        return [
            { tag: "size", text: "12", stored: 12 },
            { tag: "empty", text: "", stored: 0 },
            { tag: "largest", text: "99", stored: 99 }
        ]
    }

    function test_fontSize(data) {
        const page = settingsPage("Application", 0)
        Quelda.app.customFontPointSize = 14
        page.applyFontSize(data.text)
        compare(Quelda.app.customFontPointSize, data.stored)
        Quelda.app.customFontPointSize = 0
    }

    // The field takes no more than the application's range: 100 cannot be typed.
    function test_fontSizeFieldRange() {
        const field = control(settingsPage("Application", 0), "customFontPointSize")
        Quelda.app.customFontPointSize = 14
        typeInto(field, "100")
        compare(Quelda.app.customFontPointSize, 10)
        Quelda.app.customFontPointSize = 0
    }

    function test_widthHint_data() {
        return [
            { tag: "1280", width: 1280, hint: "(Expand the window by 330 pixels to enable this option)" },
            { tag: "1595", width: 1595, hint: "(Expand the window by 10 pixels to enable this option)" },
            { tag: "1600", width: 1600, hint: "(Expand the window by 10 pixels to enable this option)" },
            { tag: "1601", width: 1601, hint: "" }
        ]
    }

    function test_widthHint(data) {
        const width = Runtime.width
        Runtime.width = data.width
        const page = settingsPage("Application", 0)
        compare(page.widthHint, data.hint)
        compare(control(page, "showNotebookInStructure").enabled, data.hint === "")
        Runtime.width = width
    }

    // The auto-save interval is applied once its edit completes, within the document's range.
    function test_autoSaveInterval_data() {
        return [
            { tag: "in range", text: "120", stored: 120 },
            { tag: "too short", text: "5", stored: 30 },
            { tag: "too long", text: "3600", stored: 3600 }
        ]
    }

    function test_autoSaveInterval(data) {
        const field = control(settingsPage("Application", 0), "autoSaveInterval")
        Quelda.document.autoSave = true
        typeInto(field, data.text)
        compare(Quelda.document.autoSaveDurationInSeconds, data.stored)
        tryCompare(field, "text", data.stored + " seconds", 30000)
    }

    // The address typed is who protects documents and opens protected ones, once it is one.
    function test_userEmail_data() {
        return [
            { tag: "an address", text: " Ann@Example.com ", stored: "Ann@Example.com", user: "Ann@Example.com", problem: false },
            { tag: "malformed", text: "ann at example", stored: "ann at example", user: "", problem: true },
            { tag: "cleared", text: "", stored: "", user: "", problem: false }
        ]
    }

    function test_userEmail(data) {
        Quelda.app.userEmail = "someone@example.org"
        const page = settingsPage("Application", 0)
        const field = control(page, "userEmail")
        compare(field.text, "someone@example.org")
        bringIntoView(field)
        typeInto(field, data.text)
        compare(Quelda.app.userEmail, data.stored)
        compare(Quelda.document.currentUserEmail, data.user)
        compare(Quelda.document.canModifyCollaborators, data.user !== "")
        compare(ActionHub.fileOperations.find("shield").enabled, data.user !== "")
        compare(control(page, "userEmailProblem").visible, data.problem)
        verify(control(page, "userEmailHint").text.indexOf("on trust") >= 0)
        Quelda.app.userEmail = ""
    }

    // Tab and Backtab run through the enabled controls in reading order, buttons included.
    function test_applicationOptionsKeyboardOrder() {
        const fontSize = Quelda.app.customFontPointSize
        const resolution = Quelda.document.displayFormat.pageLayout.customResolution
        Quelda.document.autoSave = true
        Quelda.document.maxBackupCount = 5
        const page = settingsPage("Application", 0)
        const order = ["enableAnimations", "useNativeTextRendering", "useSoftwareRenderer",
                       "customResolution", "scale", "customFontPointSize", "showNotebookInStructure",
                       "showQueldadTab", "autoSave", "autoSaveInterval", "limitBackups",
                       "maxBackupCount", "vaultEnabled", "reloadPrompt", "notifyMissingRecentFiles",
                       "flickScrollSpeedFactor", "resetFlickScrollSpeed", "userEmail"]
        const reachable = order.filter(name => control(page, name).enabled)
        verify(reachable.indexOf("scale") < 0, "the fixed scale field is passed over")
        waitForItemPolished(page)
        const first = control(page, reachable[0])
        first.forceActiveFocus()
        tryVerify(() => first.activeFocus, 30000)
        for (let i = 1; i < reachable.length; ++i) {
            keyClick(Qt.Key_Tab)
            tryVerify(() => control(page, reachable[i]).activeFocus, 30000, "Tab reaches " + reachable[i])
        }
        for (let i = reachable.length - 2; i >= 0; --i) {
            keyClick(Qt.Key_Backtab)
            tryVerify(() => control(page, reachable[i]).activeFocus, 30000, "Backtab reaches " + reachable[i])
        }
        // Leaving the fields completed their edits.
        Quelda.app.customFontPointSize = fontSize
        Quelda.document.displayFormat.pageLayout.customResolution = resolution
    }

    function test_graphLimitFieldsTabToEachOther() {
        const page = settingsPage("Notebook", 0)
        const time = control(page, "graphLayoutMaxTime")
        const iterations = control(page, "graphLayoutMaxIterations")
        waitForItemPolished(time)
        time.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        tryVerify(() => iterations.activeFocus, 30000)
        keyClick(Qt.Key_Tab)
        tryVerify(() => time.activeFocus, 30000)
    }
}
