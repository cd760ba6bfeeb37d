import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import "qrc:/Quelda/App/dialogs/homescreen/homescreen.js" as HomeScreenJs

// The home screen's ways to a document that need no online library: the clipboard, the
// recent files, the save question before each of them, the notice of recent files that
// went missing, and the recent-files editor.
TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)

    // A reset clears the modified flag once more a moment later, which would forget a change
    // made before then: make one and wait for that clear.
    function resetDocument(): void {
        Quelda.document.reset()
        Quelda.document.createNewScene()
        tryCompare(Quelda.document, "modified", false, 30000)
    }

    function savedDocument(name: string, version: string): string {
        testCase.resetDocument()
        Quelda.document.screenplay.title = name
        Quelda.document.screenplay.version = version
        Quelda.document.createNewScene()
        const path = testCase.folder + "/" + name + ".quelda"
        Quelda.document.saveAs(path)
        tryCompare(Quelda.document, "fileName", path, 30000)
        tryVerify(() => Runtime.recentFiles.files.indexOf(path) >= 0, 30000)
        return path
    }

    function modifyDocument(): void {
        Quelda.document.createNewScene()
        verify(Quelda.document.modified)
    }

    function launchHomeScreen(): var {
        const dialog = HomeScreen.launch()
        verify(dialog)
        tryCompare(dialog, "opened", true, 30000)
        return dialog
    }

    function listIn(dialog: var, name: string): var {
        let list = null
        tryVerify(() => {
            list = findChild(dialog.contentInstance, name)
            return list !== null
        }, 30000)
        return list
    }

    function openBox(title: string): var {
        let box = null
        tryVerify(() => {
            for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
                const dialog = Runtime.dialogs.objectAt(i)
                if (dialog.title === title && dialog.opened)
                    box = dialog
            }
            return box !== null
        }, 30000)
        return box
    }

    name: "HomeScreenFiles"
    when: windowShown
    visible: true
    width: 1366
    height: 1000

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        for (const singleton of [SaveFileTask, MessageBox, WaitDialog, HomeScreen, EditRecentFilesDialog])
            singleton.parent = testCase
        Quelda.document.autoSave = false
    }

    function init() {
        tryVerify(() => Runtime.loadMainUiContent, 30000)
        Quelda.document.reset()
        Runtime.applicationSettings.notifyMissingRecentFiles = true
        Runtime.recentFiles.missingFiles = []
    }

    function cleanup() {
        Runtime.closeAllDialogs()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function test_newFromClipboard() {
        clipboard.text = ""
        tryCompare(Quelda.document, "canImportFromClipboard", false, 30000)
        const dialog = launchHomeScreen()
        const entry = findChild(dialog.contentInstance, "newFromClipboard")
        verify(!entry.enabled)

        clipboard.text = "INT. LIGHTHOUSE - NIGHT\n\nWaves break on the rocks.\n\nMAYA\nWho keeps the light?\n"
        tryCompare(entry, "enabled", true, 30000)
        closedSpy.target = dialog
        closedSpy.clear()
        mouseClick(entry)
        closedSpy.wait(30000)
        verify(Quelda.document.screenplay.elementCount >= 1)
        const scene = Quelda.document.screenplay.elementAt(0).scene
        compare(scene.heading.text, "INT. LIGHTHOUSE - NIGHT")
    }

    function test_cancelInTheSaveQuestionChangesNothing() {
        const path = savedDocument("Keep Me", "")
        modifyDocument()
        const elements = Quelda.document.screenplay.elementCount
        const dialog = launchHomeScreen()
        const templates = listIn(dialog, "templatesList")
        tryVerify(() => templates.itemAtIndex(0) !== null, 30000)
        compare(templates.itemAtIndex(0).text, "Blank Document")
        mouseClick(templates.itemAtIndex(0))
        const question = openBox("Save Confirmation")
        question.answer("Cancel")
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        verify(dialog.opened)
        verify(dialog.contentInstance.enabled)
        compare(Quelda.document.fileName, path)
        compare(Quelda.document.screenplay.elementCount, elements)
        verify(Quelda.document.modified)
    }

    function test_recentFileText_data() {
        return [
            { tag: "title and version", title: "Night Shift", version: "2", prefer: true,
              text: "Night Shift <font size=\"-1\">(2)</font>" },
            { tag: "no title", title: "", version: "2", prefer: true, text: "night-shift" },
            { tag: "no version", title: "Night Shift", version: "", prefer: true, text: "Night Shift" },
            { tag: "file name preferred", title: "Night Shift", version: "2", prefer: false, text: "night-shift" },
            // Shown as markup, whatever comes first: the title's own characters stay as they are.
            { tag: "title of two lines with markup characters", title: "Brick & Steel\nFull <Retired>", version: "2",
              prefer: true, text: "Brick &amp; Steel<br/>Full &lt;Retired&gt; <font size=\"-1\">(2)</font>" }
        ]
    }

    function test_recentFileText(data) {
        const info = { "title": data.title, "version": data.version, "baseFileName": "night-shift",
                       "filePath": "/films/night-shift.quelda", "logline": "" }
        compare(HomeScreenJs.composeTextFromTitleAndVersion(info, data.prefer), data.text)
        // Layout 2 names the path in the banner; layout 1 shows it in a pop-up instead.
        compare(HomeScreenJs.recentFileTooltip(info, 2), "<font size=\"-1\">/films/night-shift.quelda</font>")
        compare(HomeScreenJs.recentFileTooltip(info, 1), "")
    }

    // A recent file whose title runs over two lines shows its version a size smaller, not the
    // markup that makes it so.
    function test_recentFileShowsNoMarkup() {
        testCase.resetDocument()
        Quelda.document.screenplay.title = "Brick & Steel\nFull Retired"
        Quelda.document.screenplay.version = "Initial Draft"
        Quelda.document.createNewScene()
        const path = testCase.folder + "/brick-and-steel.quelda"
        Quelda.document.saveAs(path)
        tryCompare(Quelda.document, "fileName", path, 30000)
        const dialog = launchHomeScreen()
        const recent = listIn(dialog, "quickFilesList")
        let entry = null
        tryVerify(() => {
            for (let i = 0; i < recent.count; ++i) {
                const item = recent.itemAtIndex(i)
                if (item && item.fileInfo.filePath === path && item.fileInfo.version === "Initial Draft")
                    entry = item
            }
            return entry !== null
        }, 30000)
        const label = findChild(entry, "linkLabel")
        rawText.font = label.font
        rawText.text = "Full Retired <font size=\"-1\">"
        verify(label.contentWidth < rawText.advanceWidth, label.contentWidth + " against " + rawText.advanceWidth)
        compare(label.lineCount, 2)
    }

    TextMetrics {
        id: rawText
    }

    function test_openDocumentsEntryClosesAtOnce() {
        const path = savedDocument("Open Already", "")
        modifyDocument()
        const dialog = launchHomeScreen()
        const recent = listIn(dialog, "quickFilesList")
        let entry = null
        tryVerify(() => {
            for (let i = 0; i < recent.count; ++i) {
                const item = recent.itemAtIndex(i)
                if (item && item.fileInfo.filePath === path)
                    entry = item
            }
            return entry !== null
        }, 30000)
        closedSpy.target = dialog
        closedSpy.clear()
        mouseClick(entry)
        closedSpy.wait(30000)
        // No question, no reload: the changes are still there.
        compare(Quelda.document.fileName, path)
        verify(Quelda.document.modified)
    }

    function test_missingFilesNoticeListsAndClears() {
        Runtime.recentFiles.missingFiles = ["/gone/first.quelda", "/gone/second.quelda"]
        const dialog = launchHomeScreen()
        const notice = openBox("Recent Files Missing")
        const list = findChild(notice.contentInstance, "missingFilesList")
        compare(list.count, 2)
        compare(list.itemAtIndex(0).text, "/gone/first.quelda")
        notice.close()
        tryVerify(() => Array.from(Runtime.recentFiles.missingFiles).length === 0, 30000)
        dialog.close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)

        // Nothing more to tell.
        launchHomeScreen()
        wait(200)
        compare(Runtime.dialogs.objectCount, 1)
    }

    function test_missingFilesWithoutNotices() {
        Runtime.applicationSettings.notifyMissingRecentFiles = false
        Runtime.recentFiles.missingFiles = ["/gone/third.quelda"]
        launchHomeScreen()
        tryVerify(() => Array.from(Runtime.recentFiles.missingFiles).length === 0, 30000)
        compare(Runtime.dialogs.objectCount, 1)
    }

    function test_editorRemovesClearsAndStoresTheMode() {
        savedDocument("First Draft", "1")
        savedDocument("Second Draft", "")
        Quelda.document.reset()
        const count = Runtime.recentFiles.count
        verify(count >= 2)
        const editor = EditRecentFilesDialog.launch()
        tryCompare(editor, "opened", true, 30000)
        compare(EditRecentFilesDialog.launch(), editor)
        compare(editor.title, "Modify Recent Files")
        const list = findChild(editor.contentInstance, "recentFilesList")
        tryVerify(() => list.itemAtIndex(0) !== null, 30000)
        compare(findChild(list.itemAtIndex(0), "titleLine").text, "Second Draft")
        compare(findChild(list.itemAtIndex(0), "authorLine").text, "<Unknown Authors>")

        mouseClick(findChild(list.itemAtIndex(0), "deleteButton"))
        compare(Runtime.recentFiles.count, count - 1)
        tryVerify(() => list.itemAtIndex(0) !== null
                        && findChild(list.itemAtIndex(0), "titleLine").text === "First Draft <font size=\"-1\">(1)</font>", 30000)

        const displayMode = findChild(editor.contentInstance, "displayMode")
        Runtime.recentFiles.preferTitleVersionText = false
        compare(displayMode.currentIndex, 1)
        displayMode.activated(0)
        verify(Runtime.recentFiles.preferTitleVersionText)
        tryVerify(() => String(TestSupport.settingsValue("RecentFiles/preferTitleVersionText")) === "true", 30000)

        const clearButton = findChild(editor.contentInstance, "clearButton")
        mouseClick(clearButton)
        // A closing box still takes the clicks meant for what lies below it.
        const question = openBox("Clear Confirmation")
        boxClosedSpy.target = question
        question.answer("No")
        boxClosedSpy.wait(30000)
        compare(Runtime.dialogs.objectCount, 1)
        compare(Runtime.recentFiles.count, count - 1)
        mouseClick(clearButton)
        openBox("Clear Confirmation").answer("Yes")
        tryCompare(Runtime.recentFiles, "count", 0, 30000)
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        verify(editor.opened)
    }

    // The window's shortcuts wait under Home, the quit shortcut not: the window is asked to
    // close, and answers with its save question as for any close.
    function test_quitShortcutWhileHomeIsOpen() {
        const window = testCase.Window.window
        // Shortcuts are the focused window's.
        window.requestActivate()
        tryVerify(() => window.active, 30000)
        launchHomeScreen()
        let closeRequests = 0
        const refuse = close => {
            close.accepted = false
            closeRequests += 1
        }
        window.closing.connect(refuse)
        // The platform of the tests has no standard quit key: the writer's own is taken.
        const quit = ActionHub.applicationOptions.find("quitApp")
        quit.shortcut = "Ctrl+Q"
        quitSpy.target = quit
        quitSpy.clear()
        keySequence("Ctrl+Q")
        window.closing.disconnect(refuse)
        quit.shortcut = Qt.binding(() => quit.defaultShortcut)
        compare(quitSpy.count, 1)
        compare(closeRequests, 1)
    }

    SystemClipboard {
        id: clipboard
    }

    SignalSpy {
        id: quitSpy

        signalName: "triggered"
    }

    SignalSpy {
        id: boxClosedSpy

        signalName: "closed"
    }

    SignalSpy {
        id: closedSpy

        signalName: "closed"
    }

}
