import QtQuick
import QtTest
import "finding.js" as Find
import Quelda.App
import QueldaTest
import HelpersTest

TestCase {
    id: testCase

    name: "PdfView"
    when: windowShown
    visible: true
    width: 700
    height: 700

    property string folder: ""

    Component {
        id: viewComponent

        PdfView {
            width: 600
            height: 600
        }
    }



    function initTestCase() {
        // Message boxes open in the program's window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        folder = Helpers.freshFolder("pdfs")
        verify(Helpers.writePdf(folder + "/one.pdf", 1))
        verify(Helpers.writePdf(folder + "/five.pdf", 5))
    }

    function cleanup() {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function loadedView(fileName, pagesPerRow, properties) {
        const settings = properties || {}
        settings.source = Url.fromPath(folder + "/" + fileName)
        settings.pagesPerRow = pagesPerRow
        const view = createTemporaryObject(viewComponent, testCase, settings)
        const table = Find.child(view, "pageTable")
        tryVerify(() => table.rows > 0, 30000)
        // The load-time zoom settles at the end of the loading turn.
        wait(0)
        wait(0)
        return view
    }

    function test_pageCountText_data() {
        return [
            { tag: "one page", file: "one.pdf", text: "1 Page", box: false },
            { tag: "five pages", file: "five.pdf", text: "5 Pages", box: true }
        ]
    }

    function test_pageCountText(data) {
        const view = loadedView(data.file, 1)
        compare(Find.child(view, "pageCountLabel").text, data.text)
        compare(Find.child(view, "pagesPerRowBox").visible, data.box)
    }

    function test_pagesPerRowBoxShowsEveryChoiceWhole_data() {
        return [
            { tag: "in a view" , dialog: false },
            { tag: "in the PDF dialog", dialog: true }
        ]
    }

    // Every choice shows whole in the box, the longest too, after the page count; in the
    // dialog the footer is arranged after the document has loaded too.
    function test_pagesPerRowBoxShowsEveryChoiceWhole(data) {
        let view = null
        if (data.dialog) {
            const dialog = PdfDialog.launch("Screenplay", folder + "/five.pdf", folder + "/copy.pdf", 1, true)
            verify(dialog)
            tryVerify(() => dialog.opened, 30000)
            tryVerify(() => (view = Find.child(dialog.contentItem, "pdfView")) !== null, 30000)
            tryVerify(() => Find.child(view, "pageTable").rows > 0, 30000)
        } else {
            view = loadedView("five.pdf", 1)
        }
        const box = Find.child(view, "pagesPerRowBox")
        const label = Find.child(view, "pageCountLabel")
        compare(box.count, 3)
        for (let i = 0; i < box.count; i++) {
            box.currentIndex = i
            const text = box.contentItem
            compare(text.text, "View: " + (i + 1) + (i > 0 ? " Pages" : " Page"))
            tryVerify(() => text.contentWidth <= text.width - text.leftPadding - text.rightPadding, 30000,
                      text.text + ": " + text.contentWidth + " in " + text.width)
        }
        tryVerify(() => label.width >= label.implicitWidth, 30000)
        tryVerify(() => box.mapToItem(view, 0, 0).x >= label.mapToItem(view, label.width, 0).x + 20, 30000)
    }

    function test_rowsOfTwoTwoOne() {
        const view = loadedView("five.pdf", 2)
        const table = Find.child(view, "pageTable")
        compare(table.pdfPagesPerRow, 2)
        compare(table.rows, 3)
        const counts = []
        for (let row = 0; row < 3; row++) {
            table.positionViewAtRow(row, TableView.Contain)
            tryVerify(() => table.itemAtCell(Qt.point(0, row)) !== null, 30000)
            counts.push(Find.all(table.itemAtCell(Qt.point(0, row)), "pageCell").length)
        }
        compare(counts, [2, 2, 1])
        // The last page stands in the middle of its row.
        const last = Find.all(table.itemAtCell(Qt.point(0, 2)), "pageCell")[0]
        const centre = last.mapToItem(table, last.width / 2, 0).x
        fuzzyCompare(centre, table.width / 2, 1)
    }

    function test_onePageLoadZoomFitsHeight() {
        const view = loadedView("one.pdf", 2)
        const table = Find.child(view, "pageTable")
        const zoom = Find.child(view, "zoomSlider")
        tryVerify(() => Math.abs(zoom.value - table.height / 792) < 0.001, 30000)
        compare(Find.child(view, "pageCountLabel").text, "1 Page")
    }

    function test_ctrlWheelZoomsWithinBounds() {
        const view = loadedView("five.pdf", 2)
        const zoom = Find.child(view, "zoomSlider")
        const area = Find.child(view, "wheelArea")
        const start = zoom.value
        mouseWheel(area, 100, 100, 0, 120, Qt.NoButton, Qt.ControlModifier)
        fuzzyCompare(zoom.value, start * 1.1, 0.0001)
        mouseWheel(area, 100, 100, 0, -120, Qt.NoButton, Qt.ControlModifier)
        fuzzyCompare(zoom.value, start * 1.1 * 0.9, 0.0001)

        for (let i = 0; i < 40; i++)
            mouseWheel(area, 100, 100, 0, 120, Qt.NoButton, Qt.ControlModifier)
        fuzzyCompare(zoom.value, zoom.to, 0.0001)
        for (let j = 0; j < 200; j++)
            mouseWheel(area, 100, 100, 0, -120, Qt.NoButton, Qt.ControlModifier)
        fuzzyCompare(zoom.value, zoom.from, 0.0001)

        const before = zoom.value
        mouseWheel(area, 100, 100, 0, 120)
        compare(zoom.value, before)
    }

    // The save button's tip makes way for its menu: it would cover the menu's last entry.
    function test_saveTipHidesWhenTheMenuOpens() {
        const view = loadedView("one.pdf", 1)
        const button = Find.child(view, "saveButton")
        const menu = Find.member(view, "saveMenu")
        let tip = null
        for (let i = 0; i < button.data.length; ++i) {
            if (button.data[i] && button.data[i].text === "Save this PDF to your computer.")
                tip = button.data[i]
        }
        verify(tip)
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => tip.visible, 30000)

        mouseClick(button, button.width / 2, button.height / 2)
        tryVerify(() => menu.opened, 30000)
        verify(button.hovered)
        verify(!tip.visible)
        menu.close()
        tryVerify(() => !menu.visible, 30000)
    }

    function test_secondSaveTakesNumberedName() {
        const downloads = StandardPaths.writableLocation(StandardPaths.DownloadLocation)
        Helpers.freshFolder(downloads.substring(downloads.lastIndexOf("/") + 1))
        const view = loadedView("five.pdf", 2, { saveFilePath: "/elsewhere/My Script.fountain" })
        const menu = Find.member(view, "saveMenu")
        const entry = menu.itemAt(0)
        TestSupport.clearOpenedAddresses()
        entry.clicked()
        entry.clicked()
        compare(Helpers.filesIn(downloads), ["My Script 1.pdf", "My Script.pdf"])
        // The copy revealed is the second one.
        const notifications = Quelda.notifications
        const last = notifications.notificationAt(notifications.count - 1)
        verify(last.text.indexOf("<b>My Script 1.pdf</b>") >= 0)
        compare(TestSupport.openedAddresses().length, 2)
        compare(Helpers.filesIn(folder).indexOf("five.pdf") >= 0, true)
    }

    function test_saveIntoAMissingFolder_data() {
        return [
            { tag: "downloads folder", item: "saveToDownloads" },
            { tag: "last used folder", item: "saveToLastFolder" }
        ]
    }

    // A fresh home has no downloads folder, which is also the first last used folder: saving
    // there makes it.
    function test_saveIntoAMissingFolder(data) {
        const downloads = StandardPaths.writableLocation(StandardPaths.DownloadLocation)
        verify(Helpers.removeFolder(downloads))
        Runtime.workspaceSettings.lastPdfSaveFolderUrl = Url.fromPath(downloads)
        const view = loadedView("one.pdf", 1, { saveFilePath: "/elsewhere/Pilot.fountain" })
        const menu = Find.member(view, "saveMenu")
        let entry = null
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).objectName === data.item)
                entry = menu.itemAt(i)
        }
        entry.clicked()
        compare(Helpers.filesIn(downloads), ["Pilot.pdf"])
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_failedCopyIsReported() {
        verify(Helpers.writePdf(folder + "/gone.pdf", 1))
        const view = loadedView("gone.pdf", 1)
        verify(Helpers.remove(folder + "/gone.pdf"))
        const downloads = StandardPaths.writableLocation(StandardPaths.DownloadLocation)
        const menu = Find.member(view, "saveMenu")
        menu.itemAt(0).clicked()
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
        const box = Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1)
        verify(box.message.indexOf(downloads + "/gone.pdf") >= 0)
        verify(!Helpers.exists(downloads + "/gone.pdf"))
    }

    function test_saveThroughDialogRemembersFolder() {
        const view = loadedView("five.pdf", 1)
        const dialog = Find.member(view, "saveDialog")
        const target = Helpers.freshFolder("chosen")
        dialog.selectedFile = Url.fromPath(target + "/picked.pdf")
        dialog.accepted()
        compare(Helpers.filesIn(target), ["picked.pdf"])
        compare(Url.toPath(Runtime.workspaceSettings.lastPdfSaveFolderUrl), target)
    }
}
