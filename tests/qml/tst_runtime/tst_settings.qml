import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "RuntimeSettings"

    function test_missingKeysAreWrittenWithDefaults_data() {
        return [
            { tag: "Application", key: "Application/colorIntensity", expected: 0.5 },
            { tag: "Workspace", key: "Workspace/showNotebookInStructure", expected: true },
            { tag: "Screenplay Editor", key: "Screenplay Editor/copyAsFountain", expected: true },
            { tag: "Scene List Panel", key: "Scene List Panel/displaySceneLength", expected: "TIME" },
            { tag: "ScreenplayTracks", key: "ScreenplayTracks/displayStacks", expected: true },
            { tag: "Structure Tab", key: "Structure Tab/previewSize", expected: 300 },
            { tag: "Timeline View", key: "Timeline View/textMode", expected: "HeadingOrTitle" },
            { tag: "Notebook", key: "Notebook/graphLayoutMaxIterations", expected: 50000 },
            { tag: "Rich Text Editor", key: "Rich Text Editor/languageNoteShown", expected: false },
            { tag: "Markup Tools", key: "Markup Tools/contentX", expected: 20 },
            { tag: "ScrollArea", key: "ScrollArea/zoomFactor", expected: 0.35 },
            { tag: "PdfExport", key: "PdfExport/usePdfDriver", expected: true },
            { tag: "TitlePage", key: "TitlePage/includeTimestamp", expected: false },
            { tag: "Help", key: "Help/tipsShown", expected: "" },
            { tag: "Queldad", key: "Queldad/playerAreaRatio", expected: 0.5 },
            { tag: "RecentFiles", key: "RecentFiles/preferTitleVersionText", expected: true }
        ]
    }

    function test_missingKeysAreWrittenWithDefaults(data) {
        verify(Runtime.recentFiles !== null)
        tryVerify(() => TestSupport.settingsContains(data.key), 30000, data.key + " is written")
        // The INI file keeps text; the settings objects read it back typed.
        compare(String(TestSupport.settingsValue(data.key)), String(data.expected))
    }

    function test_folderAddresses_data() {
        const rows = [
            { tag: "pdf save", key: "lastPdfSaveFolderUrl", location: StandardPaths.DownloadLocation },
            { tag: "export", key: "lastOpenExportFolderUrl", location: StandardPaths.DocumentsLocation },
            { tag: "open", key: "lastOpenFolderUrl", location: StandardPaths.DocumentsLocation },
            { tag: "import", key: "lastOpenImportFolderUrl", location: StandardPaths.DocumentsLocation },
            { tag: "photos", key: "lastOpenPhotosFolderUrl", location: StandardPaths.PicturesLocation },
            { tag: "reports", key: "lastOpenReportsFolderUrl", location: StandardPaths.DocumentsLocation },
            { tag: "workspace films", key: "lastOpenQueldadFolderUrl", location: StandardPaths.MoviesLocation }
        ]
        for (const row of rows)
            row.settings = workspaceSettingsComponent
        rows.push({ tag: "timed view films", key: "lastOpenQueldadFolderUrl", location: StandardPaths.MoviesLocation,
                    settings: queldadSettingsComponent })
        return rows
    }

    // The file dialogs start in these folders: each default is the address of its path, and
    // an address stored glued ("file:////home/...") by earlier versions is mended on reading.
    function test_folderAddresses(data) {
        const path = StandardPaths.writableLocation(data.location)
        const expected = "" + Url.fromPath(path)
        verify(expected.startsWith("file:///") && !expected.startsWith("file:////"), expected)
        const fresh = data.settings.createObject(testCase, { category: "Fresh " + data.tag })
        compare(fresh[data.key], expected)
        compare(Url.toPath(fresh[data.key]), path)
        fresh.destroy()

        TestSupport.setSettingsValue("Glued " + data.tag + "/" + data.key, "file:///" + path)
        const glued = data.settings.createObject(testCase, { category: "Glued " + data.tag })
        compare(glued[data.key], expected)
        glued.destroy()
    }

    function test_colorIntensityIsClamped_data() {
        return [
            { tag: "above 1", stored: 1.7, expected: 1 },
            { tag: "below 0", stored: -0.2, expected: 0 },
            { tag: "within", stored: 0.3, expected: 0.3 }
        ]
    }

    function test_colorIntensityIsClamped(data) {
        TestSupport.setSettingsValue("Application/colorIntensity", data.stored)
        const settings = applicationSettingsComponent.createObject(testCase)
        fuzzyCompare(settings.colorIntensity, data.expected, 1e-9)
        settings.destroy()
        TestSupport.setSettingsValue("Application/colorIntensity", 0.5)
    }

    function test_colorModeSetsTheScheme_data() {
        return [
            { tag: "Dark", mode: "Dark", before: ColorScheme.Light, expected: ColorScheme.Dark },
            { tag: "Light", mode: "Light", before: ColorScheme.Dark, expected: ColorScheme.Light },
            // Offscreen, the desktop is light.
            { tag: "System", mode: "System", before: ColorScheme.Dark, expected: ColorScheme.Light },
            { tag: "unknown mode", mode: "Purple", before: ColorScheme.Dark, expected: ColorScheme.Light }
        ]
    }

    function test_colorModeSetsTheScheme(data) {
        Quelda.app.styleHints.colorScheme = data.before
        compare(Quelda.app.styleHints.colorScheme, data.before)
        TestSupport.setSettingsValue("Application/colorMode", data.mode)
        const settings = applicationSettingsComponent.createObject(testCase)
        compare(settings.colorMode, data.mode)
        tryCompare(Quelda.app.styleHints, "colorScheme", data.expected, 30000)
        settings.destroy()
        TestSupport.setSettingsValue("Application/colorMode", "System")
        Quelda.app.styleHints.colorScheme = ColorScheme.Unknown
    }

    function test_defaultSceneColorReachesTheDocument() {
        Runtime.workspaceSettings.defaultSceneColor = "#123456"
        tryVerify(() => Qt.colorEqual(TestSupport.settingsValue("Workspace/defaultSceneColor"), "#123456"), 30000)
        Quelda.document.reset()
        const scene = Quelda.document.createNewScene(false)
        verify(scene !== null)
        verify(Qt.colorEqual(scene.color, "#123456"), String(scene.color))
        Quelda.document.reset()
    }

    function test_tipsShown() {
        const help = Runtime.helpNotificationSettings
        help.tipsShown = ""
        verify(!help.isTipShown("welcome"))
        help.markTipAsShown("welcome")
        help.markTipAsShown("canvas")
        help.markTipAsShown("welcome")
        help.markTipAsShown("notebook")
        compare(help.tipsShown, "welcome,canvas,notebook")
        verify(help.isTipShown("canvas"))
        verify(!help.isTipShown("can"))
    }

    function test_daysSinceZero_data() {
        const twoDaysAgo = new Date(Date.now() - 2.5 * 86400000).toISOString().substring(0, 19)
        return [
            { tag: "no day zero", dayZero: "", expected: 0 },
            { tag: "unreadable", dayZero: "yesterday", expected: 0 },
            { tag: "two and a half days ago", dayZero: twoDaysAgo, expected: 2 }
        ]
    }

    function test_daysSinceZero(data) {
        const help = Runtime.helpNotificationSettings
        help.dayZero = data.dayZero
        compare(help.daysSinceZero(), data.expected)
    }

    function test_dayZeroIsStoredWithoutZone() {
        const help = Runtime.helpNotificationSettings
        help.dayZero = ""
        help.startDayZero()
        verify(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$/.test(help.dayZero), help.dayZero)
        compare(help.daysSinceZero(), 0)
        const stored = help.dayZero
        help.startDayZero()
        compare(help.dayZero, stored)
    }

    function test_canvasColorRestores() {
        const canvas = Runtime.structureCanvasSettings
        canvas.canvasBackgroundColor = "red"
        canvas.restoreDefaultCanvasColor()
        verify(Qt.colorEqual(canvas.canvasBackgroundColor, "#f5f2f8"))
    }

    Component {
        id: applicationSettingsComponent

        ApplicationSettings_RT { }
    }

    Component {
        id: workspaceSettingsComponent

        WorkspaceSettings_RT { }
    }

    Component {
        id: queldadSettingsComponent

        QueldadSettings_RT { }
    }
}
