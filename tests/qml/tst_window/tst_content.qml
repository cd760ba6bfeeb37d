import QtQuick
import QtTest
import Qt.labs.platform as Platform
import Quelda.App
import QueldaTest

// The main window content in a window of its own that stands in for the program's window,
// so that closing it leaves the test's window alone.
TestCase {
    id: testCase

    property var content: null

    name: "MainWindowContent"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Window {
        id: mainWindow

        width: 1366
        height: 768
        visible: true

        AppWindow.closeButtonVisible: true
    }

    Component {
        id: contentComponent

        QueldaMainWindowContent {
            anchors.fill: parent
        }
    }

    SignalSpy {
        id: openedSpy

        signalName: "finished"
    }

    function initTestCase() {
        compare(Quelda.window, mainWindow)
        ActionHub.init(mainWindow.contentItem)
    }

    function init() {
        mainWindow.showNormal()
        mainWindow.AppWindow.closeButtonVisible = true
        Quelda.document.autoSave = false
        // A reset clears the modified flag a moment later: it is let go first, so that
        // later changes stay.
        Quelda.document.reset()
        Quelda.document.createNewScene()
        tryCompare(Quelda.document, "modified", false, 30000)
        Aggregation.errorReport(Quelda.document).clear()
        Aggregation.errorReport(Quelda.app).clear()
        TestSupport.clearOpenedAddresses()
    }

    function cleanup() {
        TestSupport.releaseSaves()
        if (testCase.content)
            testCase.content.destroy()
        testCase.content = null
        Runtime.closeAllDialogs()
        Runtime.helpTips = undefined
        Runtime.helpNotificationSettings.dayZero = ""
        Runtime.helpNotificationSettings.tipsShown = ""
        Runtime.applicationSettings.reloadPrompt = true
        Quelda.document.autoSave = false
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        tryCompare(Quelda.notifications, "count", 0, 30000)
        // Lets the content go before the next one connects to the window.
        wait(0)
    }

    function makeContent() {
        testCase.content = contentComponent.createObject(mainWindow.contentItem)
        verify(testCase.content)
        // The content maximises the window a moment after it restored no geometry; a close
        // before that would be undone.
        tryCompare(mainWindow, "visibility", Window.Maximized, 30000)
        return testCase.content
    }

    function makeChanges() {
        Quelda.document.createNewScene()
        verify(Quelda.document.modified)
    }

    function listOf(objects) {
        const list = []
        for (let i = 0; i < objects.length; ++i)
            list.push(objects[i])
        return list
    }

    // The newest open message box that was not answered yet, or null.
    function newestBox() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i) {
            const box = Runtime.dialogs.objectAt(i)
            if (box && box.answer !== undefined && box.message !== undefined && !box._answered)
                return box
        }
        return null
    }

    function waitForBox() {
        tryVerify(() => newestBox() !== null, 30000, "a message box shows")
        return newestBox()
    }

    function reloadPromptOf(item) {
        return listOf(item.data).find(child => child && child.reloadTimer !== undefined)
    }

    function latestSaveTask(before) {
        return SaveFileTask.children.length > before ? SaveFileTask.children[SaveFileTask.children.length - 1] : null
    }

    function test_close_data() {
        return [
            { tag: "no changes", changes: false, answer: "", closes: true, modified: false },
            { tag: "Cancel keeps the window", changes: true, answer: "Cancel", closes: false, modified: true },
            { tag: "No closes without saving", changes: true, answer: "No", closes: true, modified: true },
        ]
    }

    // Every close goes through the save dialogue first; the window stays open when it is
    // cancelled, and closes without asking again once it is settled.
    function test_close(data) {
        makeContent()
        if (data.changes)
            makeChanges()
        const tasks = SaveFileTask.children.length
        mainWindow.close()
        if (data.answer !== "") {
            const task = latestSaveTask(tasks)
            verify(task, "the save task runs")
            verify(task.questionBox, "the user is asked")
            verify(mainWindow.visible)
            task.questionBox.answer(data.answer)
        }
        if (data.closes) {
            tryCompare(mainWindow, "visible", false, 30000)
        } else {
            wait(0)
            verify(mainWindow.visible)
            // Still guarded: the next close asks again.
            const again = SaveFileTask.children.length
            mainWindow.close()
            const task = latestSaveTask(again)
            verify(task && task.questionBox)
            task.questionBox.answer("Cancel")
            verify(mainWindow.visible)
        }
        compare(Quelda.document.modified, data.modified)
        tryVerify(() => TestSupport.settingsContains("Workspace/windowGeometry"), 30000)
    }

    // A close while Open waits for a save under way: Open gives way, and the end waits for the
    // save instead, the window standing with the way back offered; once written, it closes.
    function test_closeWhileASaveIsUnderWay() {
        const folder = Platform.StandardPaths.writableLocation(Platform.StandardPaths.HomeLocation).toString().replace("file://", "")
        makeContent()
        Quelda.document.saveAs(folder + "/closing.quelda")
        makeChanges()
        TestSupport.holdSaves()
        Quelda.document.saveInBackground()
        let opened = 0
        const open = SaveFileTask.save(() => opened += 1)
        verify(open.waitDialog, "Open waits for the save")
        verify(!SaveFileTask.waitingToEnd)
        mainWindow.close()
        verify(mainWindow.visible)
        verify(open.finished, "Open gave way")
        verify(SaveFileTask.waitingToEnd)

        TestSupport.releaseSaves()
        tryCompare(mainWindow, "visible", false, 30000)
        compare(opened, 0)
        verify(!Quelda.document.modified)
    }

    // While a dialog hides the window's close button, a close request is refused silently.
    function test_closeRefusedWhileTheCloseButtonIsHidden() {
        makeContent()
        makeChanges()
        mainWindow.AppWindow.closeButtonVisible = false
        const tasks = SaveFileTask.children.length
        mainWindow.close()
        wait(0)
        verify(mainWindow.visible)
        compare(SaveFileTask.children.length, tasks)
        compare(newestBox(), null)
    }

    function test_documentError_data() {
        return [
            { tag: "with a path to reveal", reveal: true },
            { tag: "without a path", reveal: false },
        ]
    }

    // The error shows once; OK reveals the path when one is given and clears the report, so
    // that the next error shows again.
    function test_documentError(data) {
        makeContent()
        const folder = StandardPaths.writableLocation(StandardPaths.HomeLocation)
        const errors = Aggregation.errorReport(Quelda.document)
        const details = data.reveal ? { revealOnDesktopRequest: folder } : {}
        TestSupport.reportError(errors, "Could not save the document.", details)
        const box = waitForBox()
        compare(box.title, "Quelda Document Error")
        if (data.reveal)
            compare(box.message, "Could not save the document.<br/><br/>Click Ok to reveal <u>" + folder
                    + "</u> on your computer.")
        else
            compare(box.message, "Could not save the document.")
        verify(errors.hasError)

        box.answer("Ok")
        verify(!errors.hasError)
        if (data.reveal) {
            compare(TestSupport.openedAddresses(), ["file://" + folder])
            // The program tells where the file manager was opened.
            compare(Quelda.notifications.count, 1)
            compare(Quelda.notifications.notificationAt(0).title, "File available")
            Quelda.notifications.dismissNotification(0)
        } else {
            compare(TestSupport.openedAddresses(), [])
        }
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)

        TestSupport.reportError(errors, "Could not save again.")
        const next = waitForBox()
        compare(next.message, "Could not save again.")
        next.answer("Ok")
        verify(!errors.hasError)
    }

    function test_highlyPackedDocumentAsks_data() {
        return [
            { tag: "Yes opens it", answer: "Yes", opens: true },
            { tag: "No leaves the document", answer: "No", opens: false },
        ]
    }

    // A document holding a blank scan packed a thousand to one is no error to report but a
    // question: Yes opens the document, No leaves the open one as it is.
    function test_highlyPackedDocumentAsks(data) {
        makeContent()
        const folder = StandardPaths.writableLocation(StandardPaths.HomeLocation)
        const source = folder + "/plain.quelda"
        const path = folder + "/scanned.quelda"
        Quelda.document.screenplay.title = "Scanned"
        Quelda.document.saveAs(source)
        tryCompare(Quelda.document, "fileName", source, 30000)
        verify(TestSupport.writeHighlyPackedDocument(source, path))
        Quelda.document.reset()
        tryCompare(Quelda.document, "fileName", "", 30000)

        openedSpy.clear()
        openedSpy.target = OpenFileTask.open(path)
        const box = waitForBox()
        compare(box.title, "Open Document")
        verify(box.message.indexOf("attachments/scan.bmp") >= 0, box.message)
        verify(box.message.endsWith("Do you want to open it?"), box.message)
        openedSpy.wait(30000)
        compare(Quelda.document.fileName, "")

        box.answer(data.answer)
        verify(!Aggregation.errorReport(Quelda.document).hasError)
        if (data.opens) {
            tryCompare(Quelda.document, "fileName", path, 30000)
            compare(Quelda.document.screenplay.title, "Scanned")
        } else {
            wait(0)
            compare(Quelda.document.fileName, "")
            compare(newestBox(), null)
        }
        tryVerify(() => Runtime.loadMainUiContent, 30000)
    }

    function test_applicationError() {
        makeContent()
        const errors = Aggregation.errorReport(Quelda.app)
        TestSupport.reportError(errors, "The dictionary could not be loaded.")
        const box = waitForBox()
        compare(box.title, "Quelda Error")
        compare(box.message, "The dictionary could not be loaded.")
        box.answer("Ok")
        verify(!errors.hasError)
    }

    // A real screenplay saved by the program and opened again is no change: while its views
    // settle (the scene editor tidies a cue, the canvas lays out its cards, the editor zooms)
    // it stays unmodified, and closing the window asks nothing, writes nothing and adds no backup. The
    // writer's change still counts, and is saved.
    function test_openedScreenplayStaysUnchanged() {
        const folder = Platform.StandardPaths.writableLocation(Platform.StandardPaths.HomeLocation).toString().replace("file://", "")
        const path = folder + "/brick.quelda"
        const backups = folder + "/brick Backups"
        verify(Quelda.document.openOrImport(Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))))
        Quelda.document.saveAs(path)
        compare(Quelda.document.fileName, path)
        Quelda.document.reset()
        const saved = TestSupport.fileDigest(path)
        const savedBackups = TestSupport.filesIn(backups)

        makeContent()
        Quelda.document.autoSave = true
        openedSpy.clear()
        openedSpy.target = OpenFileTask.open(path)
        openedSpy.wait(30000)
        const card = Quelda.document.structure.elementAt(0)
        tryCompare(card.scene.elementAt(9), "text", "STEEL (CONT'D)", 30000)
        Runtime.activateMainWindowTab(Runtime.StructureTab)
        tryVerify(() => card.follow !== null, 30000)
        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.ScreenplayTab, 30000)
        tryVerify(() => Runtime.loadMainUiContent && !BusyOverlay.__popup.visible, 30000)
        const format = Quelda.document.formatting
        const delta = format.fontPointSizeDelta
        format.fontZoomLevelIndex = format.fontZoomLevelIndex === 0 ? format.fontZoomLevels.length - 1 : 0
        verify(format.fontPointSizeDelta !== delta)
        verify(!Quelda.document.modified)

        const tasks = SaveFileTask.children.length
        mainWindow.close()
        tryCompare(mainWindow, "visible", false, 30000)
        const task = latestSaveTask(tasks)
        verify(!task || !task.questionBox, "nothing to ask")
        compare(TestSupport.fileDigest(path), saved)
        compare(TestSupport.filesIn(backups), savedBackups)

        Quelda.document.createNewScene()
        verify(Quelda.document.modified)
        Quelda.document.reset()
        verify(TestSupport.fileDigest(path) !== saved)
        compare(TestSupport.filesIn(backups).length, savedBackups.length + 1)
    }

    // The prompt opens a moment after the change on disk; auto-save is held back while it
    // is up and restored afterwards.
    function test_reloadPrompt() {
        const item = makeContent()
        const prompt = reloadPromptOf(item)
        verify(prompt)
        Quelda.document.autoSave = true
        Quelda.document.requiresReload()
        verify(!prompt.visible)
        verify(prompt.reloadTimer)
        compare(prompt.reloadTimer.interval, Runtime.stdAnimationDuration)
        tryCompare(prompt, "opened", true, 30000)
        compare(prompt.title, "Reload Required")
        verify(prompt.contentInstance)
        compare(Quelda.document.autoSave, false)

        prompt.close()
        tryCompare(prompt, "visible", false, 30000)
        tryCompare(Quelda.document, "autoSave", true, 30000)

        // Each showing reads the flag afresh.
        Quelda.document.autoSave = false
        Quelda.document.requiresReload()
        tryCompare(prompt, "opened", true, 30000)
        prompt.close()
        tryCompare(prompt, "visible", false, 30000)
        compare(Quelda.document.autoSave, false)
    }

    function test_reloadPromptOffBySetting() {
        const prompt = reloadPromptOf(makeContent())
        Runtime.applicationSettings.reloadPrompt = false
        Quelda.document.requiresReload()
        compare(prompt.reloadTimer, null)
        wait(Runtime.stdAnimationDuration * 2)
        verify(!prompt.visible)
    }

    // A reset discards the reason to reload: the pending prompt never opens.
    function test_reloadPromptCancelledByAReset() {
        const prompt = reloadPromptOf(makeContent())
        Quelda.document.requiresReload()
        verify(prompt.reloadTimer)
        Quelda.document.reset()
        compare(prompt.reloadTimer, null)
        wait(Runtime.stdAnimationDuration * 2)
        verify(!prompt.visible)
    }

    function test_dontShowAgainTurnsThePromptOff() {
        const prompt = reloadPromptOf(makeContent())
        Quelda.document.requiresReload()
        tryCompare(prompt, "opened", true, 30000)
        const box = findChild(prompt.contentInstance, "dontShowAgain")
        verify(box)
        compare(box.checked, false)
        box.toggle()
        box.toggled()
        compare(Runtime.applicationSettings.reloadPrompt, false)
        findChild(prompt.contentInstance, "noButton").clicked()
        tryCompare(prompt, "visible", false, 30000)
    }

    function test_discordTip_data() {
        const day = 86400000
        const stamp = offset => new Date(Date.now() - offset).toISOString().substring(0, 19)
        return [
            { tag: "first start", dayZero: "", shown: "", tip: false },
            { tag: "one day in", dayZero: stamp(day + 60000), shown: "", tip: false },
            { tag: "two days in", dayZero: stamp(2 * day + 60000), shown: "", tip: true },
            { tag: "ten days in", dayZero: stamp(10 * day), shown: "", tip: true },
            { tag: "shown before", dayZero: stamp(10 * day), shown: "discord_v2", tip: false },
            // Only the name with the version suffix counts as shown.
            { tag: "unsuffixed name shown", dayZero: stamp(10 * day), shown: "discord", tip: true },
        ]
    }

    // The tip table holds the versioned name only, as the web service delivers it.
    function test_discordTip(data) {
        Runtime.helpTips = { "discord_v2": { "title": "Join the community", "text": "Talk to other writers.",
                                             "buttons": [ { "text": "Got It", "action": "$dismiss" } ] } }
        Runtime.helpNotificationSettings.dayZero = data.dayZero
        Runtime.helpNotificationSettings.tipsShown = data.shown
        const before = Quelda.notifications.count
        makeContent()
        // Day zero is recorded on the first start only.
        tryVerify(() => Runtime.helpNotificationSettings.dayZero !== "", 30000)
        if (data.dayZero !== "")
            compare(Runtime.helpNotificationSettings.dayZero, data.dayZero)
        wait(0)
        if (!data.tip) {
            compare(Quelda.notifications.count, before)
            return
        }
        tryCompare(Quelda.notifications, "count", before + 1, 30000)
        const tip = Quelda.notifications.notificationAt(Quelda.notifications.count - 1)
        compare(tip.title, "Join the community")
        tip.notifyButtonClick(0)
        tryCompare(Quelda.notifications, "count", before, 30000)
        verify(Runtime.helpNotificationSettings.isTipShown("discord_v2"))
    }

    // An announced tip shows when its versioned form is in the table and not yet shown.
    function test_announcedTip() {
        makeContent()
        const before = Quelda.notifications.count
        Runtime.helpTips = { "syncFiles_v2": { "title": "Files in the cloud", "text": "Keep a copy." } }
        Runtime.showHelpTip("syncFiles")
        tryCompare(Quelda.notifications, "count", before + 1, 30000)
        const tip = Quelda.notifications.notificationAt(Quelda.notifications.count - 1)
        compare(tip.title, "Files in the cloud")
        Quelda.notifications.dismissNotification(Quelda.notifications.count - 1)
        compare(Quelda.notifications.count, before)

        // Unknown names show nothing.
        Runtime.showHelpTip("noSuchTip")
        wait(Runtime.stdAnimationDuration)
        compare(Quelda.notifications.count, before)
    }
}
