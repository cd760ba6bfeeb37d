import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import "qrc:/Quelda/App/dialogs/homescreen/homescreen.js" as HomeScreenJs
import QueldaHomeScreenTest

// The home screen's pages that reach outside the open document: the online library, served
// on 127.0.0.1, the vault of never-saved documents and imports; and the poster.
TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)
    property string libraryBase

    function savedDocument(name: string): string {
        Quelda.document.reset()
        Quelda.document.screenplay.title = name
        Quelda.document.createNewScene()
        const path = testCase.folder + "/" + name + ".quelda"
        Quelda.document.saveAs(path)
        tryCompare(Quelda.document, "fileName", path, 30000)
        return path
    }

    function launchHomeScreen(mode: string): var {
        const dialog = HomeScreen.launch(mode)
        verify(dialog)
        tryCompare(dialog, "opened", true, 30000)
        return dialog
    }

    function currentPage(dialog: var, name: string): var {
        let page = null
        tryVerify(() => {
            const stack = findChild(dialog.contentInstance, "pageStack")
            page = stack && !stack.busy && stack.currentItem && stack.currentItem.objectName === name ? stack.currentItem : null
            return page !== null
        }, 30000)
        return page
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

    function reloadLibrary(): void {
        Runtime.libraryService.reload()
        tryVerify(() => !Runtime.libraryService.busy, 30000)
    }

    name: "HomeScreenLibrary"
    when: windowShown
    visible: true
    width: 1366
    height: 1000

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        for (const singleton of [SaveFileTask, MessageBox, WaitDialog, HomeScreen])
            singleton.parent = testCase
        Quelda.document.autoSave = false
        testCase.libraryBase = HomeScreenTest.startLibrary()
        reloadLibrary()
        tryCompare(Runtime.libraryService.templates, "count", 3, 30000)
        tryCompare(Runtime.libraryService.screenplays, "count", 2, 30000)
    }

    function init() {
        tryVerify(() => Runtime.loadMainUiContent, 30000)
        Quelda.document.reset()
        Aggregation.errorReport(Runtime.libraryService).clear()
    }

    function cleanup() {
        Runtime.closeAllDialogs()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function test_templatesFollowTheBlankDocument() {
        const dialog = launchHomeScreen("")
        const templates = findChild(dialog.contentInstance, "templatesList")
        tryVerify(() => templates.itemAtIndex(2) !== null, 30000)
        compare(templates.itemAtIndex(0).text, "Blank Document")
        compare(templates.itemAtIndex(0).showPoster, false)
        compare(templates.itemAtIndex(1).text, "Outline")
        compare(templates.itemAtIndex(1).iconSource, testCase.libraryBase + "/posters/outline.png")
        verify(templates.itemAtIndex(1).showPoster)
        compare(templates.itemAtIndex(1).tooltip, "An outline in three acts.")
    }

    function test_screenplayDetails_data() {
        return [
            { tag: "tall", height: 1000, logline: false },
            { tag: "wide", height: 700, logline: true }
        ]
    }

    function test_screenplayDetails(data) {
        testCase.height = data.height
        testCase.Window.window.height = data.height
        tryCompare(testCase.Window.window, "height", data.height, 30000)
        const dialog = launchHomeScreen("Vellaryn")
        const page = currentPage(dialog, "vellarynPage")
        const details = findChild(page, "libraryDetails")
        verify(details.text.indexOf("Vellaryn is an online library") >= 0, details.text)
        compare(page.contentItem.hasSelection, false)

        const list = findChild(page, "screenplaysList")
        tryVerify(() => list.itemAtIndex(0) !== null, 30000)
        mouseClick(list.itemAtIndex(0))
        compare(list.currentIndex, 0)
        const text = HomeScreenJs.vellarynDetails(Runtime.libraryService.screenplays.recordAt(0), data.logline)
        verify(text.indexOf("<strong>Written By:</strong> Maya Rao<br/><br/><strong>Pages:</strong> 98<br/>") === 0, text)
        compare(text.indexOf("<strong>Logline:</strong> A nurse keeps a ward alive till dawn.") >= 0, data.logline)
        compare(dialog.contentInstance._private.layoutType === 2, data.logline)
        verify(details.text.indexOf("Maya Rao") >= 0)
        testCase.height = 1000
        testCase.Window.window.height = 1000
    }

    // In the wide layout the banner pictures take their height from their column, at once:
    // not the height of the pictures' first, tiny decoding.
    function test_wideBannersFollowTheirColumn_data() {
        return [
            { tag: "side banner", mode: "", page: "startPage", picture: "sideBannerImage", poster: "sidePoster" },
            { tag: "library page", mode: "Vellaryn", page: "vellarynPage", picture: "pageBannerImage", poster: "pagePoster" }
        ]
    }

    function test_wideBannersFollowTheirColumn(data) {
        testCase.Window.window.height = 700
        tryCompare(testCase.Window.window, "height", 700, 30000)
        const dialog = launchHomeScreen(data.mode)
        compare(dialog.contentInstance._private.layoutType, 2)
        const page = data.mode === "" ? findChild(dialog.contentInstance, "pageStack") : currentPage(dialog, data.page)
        const picture = findChild(page, data.picture)
        verify(picture)
        tryCompare(picture, "status", Image.Ready, 30000)
        verify(picture.width > 200)
        tryVerify(() => Math.abs(picture.height - picture.width * 1080 / 1920) < 1, 30000,
                  "height " + picture.height + " for width " + picture.width)
        const poster = findChild(page, data.poster)
        compare(poster.height, picture.height)
        testCase.Window.window.height = 1000
    }

    function test_downloadOpens() {
        const served = savedDocument("From The Shelf")
        verify(HomeScreenTest.serveFile("/lib/night.quelda", served))
        Quelda.document.reset()
        const dialog = launchHomeScreen("Vellaryn")
        const page = currentPage(dialog, "vellarynPage")
        const list = findChild(page, "screenplaysList")
        tryVerify(() => list.itemAtIndex(0) !== null, 30000)
        closedSpy.target = dialog
        closedSpy.clear()
        mouseDoubleClickSequence(list.itemAtIndex(0))
        closedSpy.wait(60000)
        tryCompare(Quelda.document.screenplay, "title", "From The Shelf", 30000)
        compare(Quelda.document.fileName, "")
        wait(200)
        compare(Runtime.dialogs.objectCount, 0)
    }

    // The service only records the failure; the home screen tells it.
    function test_failedDownloadIsReported() {
        const dialog = launchHomeScreen("Vellaryn")
        const page = currentPage(dialog, "vellarynPage")
        const list = findChild(page, "screenplaysList")
        tryVerify(() => list.itemAtIndex(1) !== null, 30000)
        mouseClick(list.itemAtIndex(1))
        page.contentItem.openSelected()
        const box = openBox("Vellaryn")
        compare(box.message, "Error downloading Lost Reel. Please try again later.")
        tryVerify(() => !dialog.visible, 30000)
        box.answer("Ok")
    }

    function test_unavailableLibrary() {
        HomeScreenTest.stopLibrary()
        reloadLibrary()
        compare(Runtime.libraryService.available, false)
        compare(Runtime.libraryService.templates.count, 1)
        compare(Runtime.libraryService.screenplays.count, 0)
        const asked = HomeScreenTest.requestCount("/api_v2/vellaryn/screenplays")
        const dialog = launchHomeScreen("Vellaryn")
        const page = currentPage(dialog, "vellarynPage")
        const list = findChild(page, "screenplaysList")
        tryVerify(() => list.footerItem !== null && list.footerItem.visible, 30000)
        compare(list.footerItem.text, "The online library is unavailable.")
        const templates = findChild(dialog.contentInstance, "templatesList")
        compare(templates.footerItem.text, "The online library is unavailable.")
        wait(500)
        compare(HomeScreenTest.requestCount("/api_v2/vellaryn/screenplays"), asked)

        HomeScreenTest.startLibrary()
        reloadLibrary()
        tryCompare(Runtime.libraryService.screenplays, "count", 2, 30000)
        verify(Runtime.libraryService.available)
    }

    // Addresses built from library data stay on the web.
    function test_libraryAddresses_data() {
        return [
            { tag: "web", base: "http://127.0.0.1:9/lib", path: "p/one.png", address: "http://127.0.0.1:9/lib/p/one.png" },
            { tag: "secure", base: "https://127.0.0.1/lib/", path: "one.png", address: "https://127.0.0.1/lib/one.png" },
            { tag: "local base", base: "file:///etc", path: "passwd", address: "" },
            { tag: "resource base", base: "qrc:/images", path: "splash.png", address: "" },
            { tag: "no path", base: "http://127.0.0.1:9/lib", path: "", address: "" }
        ]
    }

    function test_libraryAddresses(data) {
        compare(HomeScreenJs.libraryAddress({ "baseUrl": data.base }, data.path), data.address)
    }

    function test_vaultTexts_data() {
        return [
            { tag: "1023 bytes, one scene", size: 1023, scenes: 1, text: "<b>Draft</b> (1 Scene)<br/><font size=\"-1\">1023 B, moments ago on 01 Jan 2026 @ 10:00:00</font>" },
            { tag: "1 KB, no scene", size: 1024, scenes: 0, text: "<b>Draft</b> (0 Scenes)<br/><font size=\"-1\">1 KB, moments ago on 01 Jan 2026 @ 10:00:00</font>" },
            { tag: "1.5 KB", size: 1536, scenes: 2, text: "<b>Draft</b> (2 Scenes)<br/><font size=\"-1\">1.5 KB, moments ago on 01 Jan 2026 @ 10:00:00</font>" },
            { tag: "2 MB", size: 2 * 1024 * 1024, scenes: 2, text: "<b>Draft</b> (2 Scenes)<br/><font size=\"-1\">2 MB, moments ago on 01 Jan 2026 @ 10:00:00</font>" }
        ]
    }

    function test_vaultTexts(data) {
        const info = { "title": "Draft", "sceneCount": data.scenes, "fileSize": data.size }
        compare(HomeScreenJs.vaultRowText(info, "moments ago", "01 Jan 2026 @ 10:00:00"), data.text)
    }

    function test_purgeAsks() {
        // A copy of another document in the vault.
        const path = savedDocument("Vault Copy")
        Quelda.document.reset()
        verify(File.copyToFolder(path, Quelda.vault.folder) !== "")
        tryVerify(() => Quelda.vault.documentCount >= 1, 30000)
        const count = Quelda.vault.documentCount

        const dialog = launchHomeScreen("Recover")
        const page = currentPage(dialog, "vaultPage")
        const list = findChild(page, "vaultList")
        tryCompare(list, "count", count, 30000)
        compare(list.currentIndex, 0)

        page.contentItem.clearVault()
        openBox("Clear Confirmation").answer("No")
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(Quelda.vault.documentCount, count)

        page.contentItem.clearVault()
        openBox("Clear Confirmation").answer("Yes")
        tryCompare(Quelda.vault, "documentCount", 0, 30000)
        compare(findChild(page, "vaultNotice").text, "No documents found in vault.")
        verify(dialog.opened)
    }

    function test_importAcceptsAndRefuses_data() {
        return [
            { tag: "Final Draft in capitals", name: "SCRIPT.FDX", accepted: true },
            { tag: "PDF", name: "script.pdf", accepted: false },
            { tag: "folder", name: "", accepted: false }
        ]
    }

    function test_importAcceptsAndRefuses(data) {
        const path = testCase.folder + (data.name === "" ? "" : "/" + data.name)
        if (data.name !== "")
            verify(File.write(path, "<FinalDraft/>"))
        const dialog = launchHomeScreen("Import")
        const page = currentPage(dialog, "importPage")
        compare(findChild(page, "importHeadline").text, "Drop a file on to this area to import it.")
        compare(page.buttonsItem.text, "Browse")
        compare(HomeScreenTest.dragFiles(findChild(page, "importDropArea"), [path], false), data.accepted)
        compare(page.contentItem.fileToImportPath, "")
    }

    function test_importsADroppedFountainFile() {
        const source = Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))
        const dialog = launchHomeScreen("Import")
        const page = currentPage(dialog, "importPage")
        verify(HomeScreenTest.dragFiles(findChild(page, "importDropArea"), [source], true))
        tryCompare(page.contentItem, "fileToImportPath", source, 30000)
        compare(findChild(page, "importFileName").text, "brick-and-steel.fountain")
        compare(findChild(page, "importInstruction").text, "Click on 'Import' button to import this file.")
        compare(page.buttonsItem.text, "Import")
        closedSpy.target = dialog
        closedSpy.clear()
        mouseClick(page.buttonsItem)
        closedSpy.wait(60000)
        verify(Quelda.document.screenplay.elementCount > 3)
        compare("" + Runtime.workspaceSettings.lastOpenImportFolderUrl, "" + Url.fromPath(File.info(source).absolutePath))
    }

    // "Browse" opens the dialog in the last import folder (stored glued by earlier versions),
    // listing every importable type; the name typed into it is the file chosen.
    function test_browseTakesATypedName() {
        for (const name of ["browse.fdx", "browse.fountain", "browse.html", "browse.xml", "browse.pdf"])
            verify(File.write(testCase.folder + "/" + name, "INT. ROOM - DAY"))
        Runtime.workspaceSettings.lastOpenImportFolderUrl = "file:///" + testCase.folder
        const dialog = launchHomeScreen("Import")
        const page = currentPage(dialog, "importPage")
        mouseClick(page.buttonsItem)
        const browse = openBox("Import Screenplay")
        compare(Url.toPath(browse.currentFolder), testCase.folder)
        compare(browse.selectedNameFilter, "All Importable Files (*.fdx *.fountain *.txt *.html *.xml)")
        const list = findChild(browse.contentInstance, "fileList")
        const listed = () => {
            const names = []
            for (let i = 0; i < list.count; ++i)
                names.push(list.itemAtIndex(i) ? list.itemAtIndex(i).fileName : "")
            return names
        }
        tryVerify(() => ["browse.fdx", "browse.fountain", "browse.html", "browse.xml"].every(name => listed().indexOf(name) >= 0),
                  30000, JSON.stringify(listed()))
        verify(listed().indexOf("browse.pdf") < 0)

        const name = findChild(browse.contentInstance, "nameField")
        mouseClick(name)
        for (const character of "browse.fountain")
            keyClick(character)
        keyClick(Qt.Key_Return)
        tryCompare(page.contentItem, "fileToImportPath", testCase.folder + "/browse.fountain", 30000)
        compare(page.buttonsItem.text, "Import")
    }

    // Escape in the save question over a page answers the question, "Cancel", and nothing
    // more: the page, the home screen and the document stay as they were. The next Escape,
    // with no box left, goes back to the start page.
    function test_escapeAnswersTheSaveQuestionOverAPage_data() {
        return [
            { tag: "import page", mode: "Import", page: "importPage" },
            { tag: "library page", mode: "Vellaryn", page: "vellarynPage" }
        ]
    }

    function test_escapeAnswersTheSaveQuestionOverAPage(data) {
        Quelda.document.createNewScene()
        tryCompare(Quelda.document, "modified", false, 30000)
        Quelda.document.createNewScene()
        verify(Quelda.document.modified)
        const elements = Quelda.document.screenplay.elementCount
        const dialog = launchHomeScreen(data.mode)
        const page = currentPage(dialog, data.page)
        if (data.page === "importPage") {
            const source = Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))
            verify(HomeScreenTest.dragFiles(findChild(page, "importDropArea"), [source], true))
            tryCompare(page.buttonsItem, "text", "Import", 30000)
        } else {
            const list = findChild(page, "screenplaysList")
            tryVerify(() => list.itemAtIndex(0) !== null, 30000)
            mouseClick(list.itemAtIndex(0))
        }
        mouseClick(page.buttonsItem)
        const question = openBox("Save Confirmation")
        const answers = []
        question.buttonClicked.connect(answer => answers.push(answer))

        keyClick(Qt.Key_Escape)
        compare(answers, ["Cancel"])
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        verify(dialog.opened)
        verify(dialog.contentInstance.enabled)
        const stack = findChild(dialog.contentInstance, "pageStack")
        compare(stack.depth, 2)
        compare(stack.currentItem, page)
        compare(Quelda.document.screenplay.elementCount, elements)
        verify(Quelda.document.modified)

        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 1, 30000)
        verify(dialog.opened)
    }

    function test_posterSourceKinds_data() {
        return [
            { tag: "empty string", source: "", shown: false, kind: 0 },
            { tag: "address", source: "qrc:/images/splash.png", shown: true, kind: 0 },
            { tag: "url value", source: Qt.url("qrc:/images/splash.png"), shown: true, kind: 0 },
            { tag: "empty QImage", source: Gui.emptyQImage, shown: true, kind: 1 },
            { tag: "number", source: 5, shown: false, kind: 0 },
            { tag: "undefined", source: undefined, shown: false, kind: 0 }
        ]
    }

    function test_posterSourceKinds(data) {
        const poster = createTemporaryObject(posterComponent, testCase)
        poster.source = data.source
        compare(poster.hasPoster, data.shown)
        compare(poster.visible, data.shown)
        compare(poster.posterSourceKind, data.kind)
        compare(poster.posterSourceUrl, data.kind === 0 && data.shown ? "qrc:/images/splash.png" : "")
        compare(findChild(poster, "backgroundImage").source.toString(), poster.posterSourceUrl)
        // Back to nothing: both picture pairs are emptied.
        poster.source = undefined
        verify(!poster.visible)
        compare(findChild(poster, "backgroundImage").source.toString(), "")
        verify(findChild(poster, "backgroundQImage").imageIsEmpty)
    }

    SignalSpy {
        id: closedSpy

        signalName: "closed"
    }


    Component {
        id: posterComponent

        Poster {
            width: 400
            height: 300
        }
    }
}
