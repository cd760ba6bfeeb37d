import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The logline, statistics and title page tabs and the title page dialog.
NotebookTestCase {
    id: testCase

    name: "ScreenplayTabs"

    Component {
        id: loglineComponent

        ScreenplayLoglineTab {
            width: 800
            height: 600
            maxTextAreaSize: 600
            minTextAreaSize: 200
        }
    }

    Component {
        id: titlePageComponent

        ScreenplayTitlePageTab {
            width: 800
            height: 600
            maxTextAreaSize: 600
            minTextAreaSize: 200
        }
    }

    Component {
        id: screenplayPageComponent

        ScreenplayPage {
            width: 1000
            height: 700
            pageData: undefined
            notebookModel: null
        }
    }

    function initTestCase() {
        TitlePageDialog.parent = testCase
    }

    function init() {
        openDocumentWithNotes()
    }

    function cleanup() {
        EditorActions.setTemporaryFolder("")
        closeDialogs()
        EditorActions.setDocumentReadOnly(false)
        Runtime.notebookSettings.screenplayPageTab = 0
    }

    function test_loglineCounter_data() {
        const twelveWords = "A retired welder must hide a runaway witness from the crooked sheriffs."
        return [
            { tag: "empty", logline: "", counter: "Words: 0/50, Letters: 0/240" },
            { tag: "twelve words", logline: twelveWords, counter: "Words: 12/50, Letters: 71/240" },
            { tag: "blanks simplified", logline: "  one    two  ", counter: "Words: 2/50, Letters: 7/240" },
            { tag: "too many words", logline: "word ".repeat(60), warned: true,
              counter: "WARNING: Words: 60/50, Letters: 299/240" },
            { tag: "too many letters", logline: "x".repeat(241), warned: true,
              counter: "WARNING: Words: 1/50, Letters: 241/240" }
        ]
    }

    function test_loglineCounter(data) {
        Quelda.document.screenplay.logline = data.logline
        const tab = createTemporaryObject(loglineComponent, testCase)
        const counter = findNamed(tab, "loglineCounter")
        tryCompare(counter, "text", data.counter, 30000)
        compare(Qt.colorEqual(counter.color, "darkred"), data.warned === true)
        // The limit only warns: the stored text stays whole.
        compare(Quelda.document.screenplay.logline, data.logline)
    }

    function test_loglineArticleLinkHiddenWithoutAddress() {
        const tab = createTemporaryObject(loglineComponent, testCase)
        verify(!findNamed(tab, "loglineArticleLink").visible)
    }

    function test_loglineReadOnly() {
        EditorActions.setDocumentReadOnly(true)
        const tab = createTemporaryObject(loglineComponent, testCase)
        verify(findNamed(tab, "loglineEditor").readOnly)
    }

    Component {
        id: pdfDocumentComponent

        QtObject {
            property var document: Qt.createQmlObject("import QtQuick.Pdf; PdfDocument { }", testCase, "pdf")
        }
    }

    function test_statsFilesLiveWithTheTab() {
        Runtime.notebookSettings.screenplayPageTab = 3
        const page = createTemporaryObject(screenplayPageComponent, testCase)
        const loader = findNamed(page, "statsLoader")
        const paths = []
        for (let i = 0; i < 3; i++) {
            tryVerify(() => loader.item && findNamed(loader.item, "statsPdfView").source.toString() !== ""
                      && paths.indexOf(Url.toPath(findNamed(loader.item, "statsPdfView").source)) < 0, 30000, "a new report")
            const view = findNamed(loader.item, "statsPdfView")
            paths.push(Url.toPath(view.source))
            if (i < 2)
                view.refreshRequest()
        }
        compare(paths.length, 3)
        for (const path of paths) {
            verify(EditorActions.fileExists(path), path)
            const holder = createTemporaryObject(pdfDocumentComponent, testCase)
            holder.document.source = Url.fromPath(path)
            tryCompare(holder.document, "status", 2, 30000) // ready
            compare(holder.document.pageCount, 1)
            holder.document.source = ""
        }
        findNamed(page, "screenplayTabBar").currentTab = 0
        tryVerify(() => paths.every(path => !EditorActions.fileExists(path)), 30000, "the files go with the tab")
    }

    // A failed run shows the generator's message, not an empty viewer.
    function test_statsFailureShowsTheMessage() {
        const notAFolder = EditorActions.freshFolder("notATemporaryFolder")
        verify(EditorActions.replaceWithFile(notAFolder))
        EditorActions.setTemporaryFolder(notAFolder)
        Runtime.notebookSettings.screenplayPageTab = 3
        const page = createTemporaryObject(screenplayPageComponent, testCase)
        const loader = findNamed(page, "statsLoader")
        tryVerify(() => loader.item && findNamed(loader.item, "statsError").visible, 30000, "the message shows")
        EditorActions.setTemporaryFolder("")
        compare(findNamed(loader.item, "statsError").text, "Could not create a temporary file for the statistics.")
        verify(!findNamed(loader.item, "statsPdfView").visible)
    }

    // After a failed run the writer can run the statistics again, and see them once it works.
    function test_statsRefreshAfterAFailure() {
        const notAFolder = EditorActions.freshFolder("notATemporaryFolder")
        verify(EditorActions.replaceWithFile(notAFolder))
        EditorActions.setTemporaryFolder(notAFolder)
        Runtime.notebookSettings.screenplayPageTab = 3
        const page = createTemporaryObject(screenplayPageComponent, testCase)
        const loader = findNamed(page, "statsLoader")
        tryVerify(() => loader.item && findNamed(loader.item, "statsError").visible, 30000, "the message shows")
        const refresh = findNamed(loader.item, "statsRefreshButton")
        verify(refresh && refresh.visible && refresh.enabled)

        EditorActions.setTemporaryFolder("")
        mouseClick(refresh)
        const view = findNamed(loader.item, "statsPdfView")
        tryVerify(() => view.visible && view.source.toString() !== "", 30000, "the statistics show")
        verify(!findNamed(loader.item, "statsError").visible)
        verify(EditorActions.fileExists(Url.toPath(view.source)))
    }

    function test_titlePageFallbacks_data() {
        return [
            { tag: "untitled", property: "title", link: "titleLink", shown: "<untitled>" },
            { tag: "version", property: "version", link: "versionLink", shown: "Initial Version" }
        ]
    }

    function test_titlePageFallbacks(data) {
        const tab = createTemporaryObject(titlePageComponent, testCase)
        const link = findNamed(tab, data.link)
        Quelda.document.screenplay[data.property] = ""
        compare(link.text, data.shown)
        Quelda.document.screenplay[data.property] = "Shown"
        compare(link.text, "Shown")
    }

    function test_titlePageDisabledWhenReadOnly() {
        const tab = createTemporaryObject(titlePageComponent, testCase)
        const column = findNamed(tab, "titlePageColumn")
        verify(column.enabled)
        EditorActions.setDocumentReadOnly(true)
        verify(!column.enabled)
    }

    function openTitlePageDialog() {
        const dialog = TitlePageDialog.launch()
        verify(dialog)
        tryVerify(() => dialog.opened && dialog.contentInstance !== null, 30000, "the dialog opens")
        return dialog
    }

    function test_limitCaption_data() {
        return [
            { tag: "title at 101", field: "title", property: "title", length: 101, caption: "101/100", red: true },
            { tag: "title at 100", field: "title", property: "title", length: 100, caption: "100/100", red: false },
            { tag: "version at 21", field: "version", property: "version", length: 21, caption: "21/20", red: true }
        ]
    }

    function test_limitCaption(data) {
        const dialog = openTitlePageDialog()
        const field = findNamed(dialog.contentInstance, data.field)
        Quelda.document.screenplay[data.property] = "y".repeat(data.length)
        compare(field.label, "", "no caption without focus")
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus, 30000)
        compare(field.label, data.caption)
        compare(Qt.colorEqual(field.labelColor, "red"), data.red)
        compare(Quelda.document.screenplay[data.property].length, data.length)
    }

    function test_useAsDefaultsStoresTheFallbackAuthor() {
        const screenplay = Quelda.document.screenplay
        screenplay.authorValue = ""
        screenplay.contact = "Agency"
        screenplay.phoneNumber = "555 0100"
        verify(screenplay.author !== "")
        const dialog = openTitlePageDialog()
        mouseClick(findNamed(dialog.contentInstance, "useAsDefaultsButton"))
        compare(Runtime.titlePageSettings.author, screenplay.author)
        compare(Runtime.titlePageSettings.contact, "Agency")
        compare(Runtime.titlePageSettings.phone, "555 0100")
        compare(findNamed(dialog.contentInstance, "savedNotice").opacity, 1)
        Runtime.titlePageSettings.author = ""
        Runtime.titlePageSettings.contact = ""
        Runtime.titlePageSettings.phone = ""
    }

    function test_tabWrapsFromWebsiteToTitle() {
        const dialog = openTitlePageDialog()
        const website = findNamed(dialog.contentInstance, "website")
        website.forceActiveFocus()
        tryVerify(() => website.activeFocus, 30000)
        keyClick(Qt.Key_Tab)
        tryVerify(() => findNamed(dialog.contentInstance, "title").activeFocus, 30000, "Title takes the focus")
    }

    function test_photoSizes_data() {
        return [
            { tag: "small", button: "coverPhotoSizeSmall", size: Screenplay.SmallCoverPhoto, share: 0.25 },
            { tag: "medium", button: "coverPhotoSizeMedium", size: Screenplay.MediumCoverPhoto, share: 0.5 },
            { tag: "large", button: "coverPhotoSizeLarge", size: Screenplay.LargeCoverPhoto, share: 1 }
        ]
    }

    function test_photoSizes(data) {
        const screenplay = Quelda.document.screenplay
        screenplay.setCoverPagePhoto(EditorActions.writePhoto("cover.png", 320, 200, "steelblue"))
        tryVerify(() => screenplay.coverPagePhoto !== "", 30000, "the photo is stored")
        const stored = screenplay.coverPagePhoto
        const dialog = openTitlePageDialog()
        const sizes = findNamed(dialog.contentInstance, "coverPhotoSizes")
        verify(sizes.visible && sizes.enabled)
        screenplay.coverPagePhotoSize = Screenplay.LargeCoverPhoto === data.size ? Screenplay.SmallCoverPhoto : Screenplay.LargeCoverPhoto
        mouseClick(findNamed(dialog.contentInstance, data.button))
        compare(screenplay.coverPagePhotoSize, data.size)
        compare(screenplay.coverPagePhoto, stored, "the photo is not stored again")

        const tab = createTemporaryObject(titlePageComponent, testCase)
        const photo = findNamed(tab, "coverPhoto")
        compare(photo.width, findNamed(tab, "titlePageColumn").width * data.share)
    }

    // A photo picked in the picker shows whole, without the caption, once the picker has
    // closed away from the pointer; the caption comes back when the pointer crosses it.
    function test_pickedPhotoShowsWhole() {
        const screenplay = Quelda.document.screenplay
        const path = EditorActions.writePhoto("cover.png", 320, 200, "steelblue")
        const dialog = openTitlePageDialog()
        const box = findNamed(dialog.contentInstance, "coverPhotoBox")
        const caption = findNamed(dialog.contentInstance, "coverPhotoCaption")
        mouseMove(box, box.width / 2, box.height / 2)
        tryCompare(caption, "opacity", 1, 30000)
        mouseClick(box, box.width / 2, box.height / 2)
        let picker = null
        tryVerify(() => {
            for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
                if (Runtime.dialogs.objectAt(i).objectName === "coverPhotoFileDialog")
                    picker = Runtime.dialogs.objectAt(i)
            }
            return picker !== null && picker.opened
        }, 30000, "the picker opens")
        // The pointer leaves the photo on its way to the picker's button.
        const away = box.mapToItem(testCase, box.width + 150, box.height + 100)
        mouseMove(testCase, away.x, away.y)
        picker.acceptTyped(path)
        tryVerify(() => !picker.visible, 30000, "the picker closes")
        tryVerify(() => screenplay.coverPagePhoto !== "", 30000, "the photo is stored")
        let preview = null
        tryVerify(() => (preview = findNamed(dialog.contentInstance, "coverPhotoPreview")) !== null
                        && preview.status === Image.Ready, 30000, "the photo shows")
        compare(preview.opacity, 1)
        compare(caption.opacity, 0)
        mouseMove(box, box.width / 2, box.height / 2)
        tryCompare(caption, "opacity", 1, 30000)
        compare(preview.opacity, 0.25)
    }

    function test_droppedNonImageKeepsThePhoto() {
        const screenplay = Quelda.document.screenplay
        screenplay.setCoverPagePhoto(EditorActions.writePhoto("cover.png", 320, 200, "steelblue"))
        tryVerify(() => screenplay.coverPagePhoto !== "", 30000, "the photo is stored")
        const stored = screenplay.coverPagePhoto
        const notAnImage = EditorActions.freshFolder("drops") + "/photo.png"
        verify(File.write(notAnImage, "not an image"))
        const dialog = openTitlePageDialog()
        const changes = spyOn(screenplay, "coverPagePhotoChanged")
        dialog.contentInstance.dropPhoto(notAnImage)
        // The drop is applied one turn later, before a turn queued after it.
        let turned = false
        Runtime.execLater(testCase, 0, () => turned = true)
        tryVerify(() => turned, 30000)
        compare(changes.count, 0)
        compare(screenplay.coverPagePhoto, stored)
        verify(findNamed(dialog.contentInstance, "coverPhotoSizes").visible)
    }
}
