import QtQuick
import QtTest
import Quelda.App
import HelpersTest

// The program's file dialog as the writer uses it: names and folders typed into its fields,
// the list clicked and walked with keys, Return and the buttons.
TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation) + "/dialogs"

    name: "FileDialog"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    // A folder holding one.pdf, picture.png and the folders "sub" and "zeta".
    function initTestCase() {
        // The program's boxes open in its window; here the test's window stands in.
        MessageBox.parent = testCase
    }

    function init() {
        compare(Helpers.freshFolder("dialogs"), testCase.folder)
        verify(Helpers.writePdf(testCase.folder + "/one.pdf", 1))
        verify(Helpers.writePhoto(testCase.folder + "/picture.png", 10, 10, "red"))
        verify(Helpers.freshFolder("dialogs/sub") !== "")
        verify(Helpers.freshFolder("dialogs/zeta") !== "")
    }

    function cleanup() {
        Runtime.closeAllDialogs()
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
    }

    function shown(mode: int, properties: var): var {
        const props = { fileMode: mode, currentFolder: Url.fromPath(testCase.folder), nameFilters: ["PDF Files (*.pdf)", "Pictures (*.png)"] }
        for (const key in properties)
            props[key] = properties[key]
        const dialog = createTemporaryObject(dialogComponent, testCase, props)
        acceptedSpy.target = dialog
        rejectedSpy.target = dialog
        acceptedSpy.clear()
        rejectedSpy.clear()
        dialog.open()
        tryVerify(() => dialog.opened, 30000)
        tryVerify(() => dialog.contentInstance !== null, 30000)
        return dialog
    }

    function part(dialog: var, name: string): var {
        let found = null
        tryVerify(() => { found = findChild(dialog.contentInstance, name); return found !== null }, 30000, name)
        return found
    }

    // Waits until the list shows names, in that order.
    function listed(dialog: var, names: var): void {
        const list = part(dialog, "fileList")
        const shown = () => {
            const found = []
            for (let i = 0; i < list.count; ++i)
                found.push(list.itemAtIndex(i) ? list.itemAtIndex(i).fileName : "")
            return found
        }
        tryVerify(() => JSON.stringify(shown()) === JSON.stringify(names), 30000, JSON.stringify(shown()))
    }

    function row(dialog: var, name: string): var {
        const list = part(dialog, "fileList")
        for (let i = 0; i < list.count; ++i) {
            if (list.itemAtIndex(i).fileName === name)
                return list.itemAtIndex(i)
        }
        return null
    }

    function typeInto(field: var, text: string): void {
        mouseClick(field)
        tryVerify(() => field.activeFocus, 30000)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const character of text)
            keyClick(character)
        compare(field.text, text)
    }

    function test_savesUnderTheTypedName_data() {
        return [
            { tag: "suffix added, Return", typed: "draft", saved: "draft.pdf", byButton: false },
            { tag: "suffix added, button", typed: "Act One", saved: "Act One.pdf", byButton: true },
            { tag: "suffix kept", typed: "draft.PDF", saved: "draft.PDF", byButton: false },
            { tag: "into a folder", typed: "sub/inner", saved: "sub/inner.pdf", byButton: true },
            { tag: "picture filter", typed: "still", saved: "still.png", byButton: false, filter: 1 }
        ]
    }

    function test_savesUnderTheTypedName(data) {
        const dialog = shown(QelFileDialog.SaveFile, { selectedNameFilterIndex: data.filter === undefined ? 0 : data.filter })
        compare(part(dialog, "acceptButton").text, "Save")
        verify(!part(dialog, "acceptButton").enabled)
        const name = part(dialog, "nameField")
        tryVerify(() => name.activeFocus, 30000)
        typeInto(name, data.typed)
        verify(part(dialog, "acceptButton").enabled)
        if (data.byButton)
            mouseClick(part(dialog, "acceptButton"))
        else
            keyClick(Qt.Key_Return)
        compare(acceptedSpy.count, 1)
        compare(rejectedSpy.count, 0)
        compare(Url.toPath(dialog.selectedFile), testCase.folder + "/" + data.saved)
        tryVerify(() => !dialog.visible, 30000)
    }

    function test_saveAsksBeforeReplacing() {
        const dialog = shown(QelFileDialog.SaveFile, {})
        typeInto(part(dialog, "nameField"), "one")
        keyClick(Qt.Key_Return)
        tryVerify(() => Runtime.dialogs.objectCount === 2, 30000)
        let box = Runtime.dialogs.objectAt(1)
        compare(box.title, "Replace File")
        compare(box.message, "'one.pdf' already exists in '" + testCase.folder + "'. Do you want to replace it?")
        box.answer("No")
        // Gone, not only hiding: a box fading out still takes the clicks.
        tryVerify(() => !box || !box.visible, 30000)
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)

        mouseClick(part(dialog, "acceptButton"))
        tryVerify(() => Runtime.dialogs.objectCount === 2, 30000)
        box = Runtime.dialogs.objectAt(1)
        box.answer("Yes")
        compare(acceptedSpy.count, 1)
        compare(Url.toPath(dialog.selectedFile), testCase.folder + "/one.pdf")
    }

    function test_typedNamesItCannotTake_data() {
        return [
            { tag: "save into a missing folder", mode: QelFileDialog.SaveFile, typed: "gone/draft",
              notice: "There is no folder '" + testCase.folder + "/gone' to save into." },
            { tag: "open a missing file", mode: QelFileDialog.OpenFile, typed: "two.pdf",
              notice: "There is no file '" + testCase.folder + "/two.pdf'." }
        ]
    }

    function test_typedNamesItCannotTake(data) {
        const dialog = shown(data.mode, {})
        typeInto(part(dialog, "nameField"), data.typed)
        keyClick(Qt.Key_Return)
        compare(part(dialog, "notice").text, data.notice)
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)
        // Typing again clears it.
        keyClick(Qt.Key_Backspace)
        compare(part(dialog, "notice").text, "")
    }

    // Paths go into the folder field; a file's path takes its folder and offers its name.
    function test_folderFieldTakesPaths() {
        const dialog = shown(QelFileDialog.OpenFile, { currentFolder: Url.fromPath(testCase.folder + "/sub") })
        listed(dialog, [])
        const folderField = part(dialog, "folderField")
        compare(folderField.text, testCase.folder + "/sub")
        typeInto(folderField, testCase.folder + "/one.pdf")
        keyClick(Qt.Key_Return)
        compare(Url.toPath(dialog.currentFolder), testCase.folder)
        compare(part(dialog, "nameField").text, "one.pdf")
        tryVerify(() => part(dialog, "nameField").activeFocus, 30000)
        keyClick(Qt.Key_Return)
        compare(acceptedSpy.count, 1)
        compare(Url.toPath(dialog.selectedFile), testCase.folder + "/one.pdf")
    }

    // Folders first, then the files of the chosen type; the keys and the mouse walk them.
    function test_listWalksTheFolders() {
        const dialog = shown(QelFileDialog.OpenFile, {})
        compare(part(dialog, "acceptButton").text, "Open")
        listed(dialog, ["sub", "zeta", "one.pdf"])
        const filters = part(dialog, "filterBox")
        filters.currentIndex = 1
        filters.activated(1)
        listed(dialog, ["sub", "zeta", "picture.png"])

        const list = part(dialog, "fileList")
        tryVerify(() => list.activeFocus, 30000)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(part(dialog, "nameField").text, "picture.png")
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Return)
        compare(Url.toPath(dialog.currentFolder), testCase.folder + "/sub")
        keyClick(Qt.Key_Backspace)
        compare(Url.toPath(dialog.currentFolder), testCase.folder)

        listed(dialog, ["sub", "zeta", "picture.png"])
        mouseDoubleClickSequence(row(dialog, "zeta"))
        compare(Url.toPath(dialog.currentFolder), testCase.folder + "/zeta")
        mouseClick(part(dialog, "upButton"))
        listed(dialog, ["sub", "zeta", "picture.png"])
        mouseDoubleClickSequence(row(dialog, "picture.png"))
        compare(acceptedSpy.count, 1)
        compare(Url.toPath(dialog.selectedFile), testCase.folder + "/picture.png")
    }

    function test_missingFolderOpensItsNearestParent() {
        const dialog = shown(QelFileDialog.OpenFile, { currentFolder: Url.fromPath(testCase.folder + "/gone/deeper") })
        compare(Url.toPath(dialog.currentFolder), testCase.folder)
        listed(dialog, ["sub", "zeta", "one.pdf"])
    }

    function test_folderMode() {
        let dialog = shown(QelFileDialog.OpenFolder, {})
        compare(part(dialog, "acceptButton").text, "Select Folder")
        verify(!part(dialog, "nameField").visible)
        listed(dialog, ["sub", "zeta"])
        mouseClick(part(dialog, "acceptButton"))
        compare(Url.toPath(dialog.selectedFolder), testCase.folder)

        // A highlighted folder is the one chosen.
        dialog = shown(QelFileDialog.OpenFolder, {})
        listed(dialog, ["sub", "zeta"])
        mouseClick(row(dialog, "zeta"))
        mouseClick(part(dialog, "acceptButton"))
        compare(acceptedSpy.count, 1)
        compare(Url.toPath(dialog.selectedFolder), testCase.folder + "/zeta")
    }

    function test_everyOtherClosingRejectsOnce_data() {
        return [
            { tag: "Escape", close: dialog => keyClick(Qt.Key_Escape) },
            { tag: "Cancel", close: dialog => mouseClick(part(dialog, "cancelButton")) },
            { tag: "title bar", close: dialog => dialog.close() }
        ]
    }

    function test_everyOtherClosingRejectsOnce(data) {
        const dialog = shown(QelFileDialog.SaveFile, {})
        data.close(dialog)
        tryVerify(() => !dialog.visible, 30000)
        wait(0)
        compare(rejectedSpy.count, 1)
        compare(acceptedSpy.count, 0)
    }

    SignalSpy {
        id: acceptedSpy

        signalName: "accepted"
    }

    SignalSpy {
        id: rejectedSpy

        signalName: "rejected"
    }

    Component {
        id: dialogComponent

        QelFileDialog { }
    }
}
