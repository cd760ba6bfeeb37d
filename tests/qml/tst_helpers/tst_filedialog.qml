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

    // Types text into field; what keys cannot type here ("–") goes in as a writer's input
    // method puts it.
    function typeInto(field: var, text: string): void {
        mouseClick(field)
        tryVerify(() => field.activeFocus, 30000)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const character of text) {
            if (character.charCodeAt(0) < 0x80)
                keyClick(character)
            else
                field.insert(field.cursorPosition, character)
        }
        compare(field.text, text)
    }

    // The question box standing over the dialog.
    function question(): var {
        tryVerify(() => Runtime.dialogs.objectCount === 2, 30000)
        return Runtime.dialogs.objectAt(1)
    }

    function answer(box: var, text: string): void {
        box.answer(text)
        // Gone, not only hiding: a box fading out still takes the clicks.
        tryVerify(() => !box || !box.visible, 30000)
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
        const box = question()
        compare(box.title, "Replace File")
        compare(box.message, "'one.pdf' already exists in '" + testCase.folder + "'. Do you want to replace it?")
        answer(box, "No")
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)

        mouseClick(part(dialog, "acceptButton"))
        question().answer("Yes")
        compare(acceptedSpy.count, 1)
        compare(Url.toPath(dialog.selectedFile), testCase.folder + "/one.pdf")
    }

    // A missing folder in the typed name is made once the writer agrees, then saved into.
    function test_nameFieldMakesAMissingFolder_data() {
        return [
            { tag: "one level", typed: "Marée basse/Ép 02 – La Dette", made: "Marée basse",
              saved: "Marée basse/Ép 02 – La Dette.pdf" },
            { tag: "nested", typed: "a/b/name", made: "a/b", saved: "a/b/name.pdf" },
            { tag: "absolute", typed: testCase.folder + "/Saison 1/Épisodes/pilot", made: "Saison 1/Épisodes",
              saved: "Saison 1/Épisodes/pilot.pdf" },
            { tag: "home", typed: "~/dialogs/later/draft", made: "later", saved: "later/draft.pdf" },
            { tag: "a folder alone", typed: "Notes/", made: "Notes", saved: "" }
        ]
    }

    function test_nameFieldMakesAMissingFolder(data) {
        const dialog = shown(QelFileDialog.SaveFile, {})
        const made = testCase.folder + "/" + data.made
        typeInto(part(dialog, "nameField"), data.typed)
        keyClick(Qt.Key_Return)
        const box = question()
        compare(box.title, "Create Folder")
        compare(box.message, "Create folder '" + made + "'?")
        verify(!Helpers.exists(made))
        compare(acceptedSpy.count, 0)
        answer(box, "Yes")
        verify(Helpers.exists(made))
        if (data.saved === "") {
            // Entered, as a folder typed into the folder field is.
            compare(Url.toPath(dialog.currentFolder), made)
            compare(part(dialog, "folderField").text, made)
            compare(part(dialog, "notice").text, "")
            verify(dialog.visible)
            compare(acceptedSpy.count, 0)
        } else {
            compare(acceptedSpy.count, 1)
            compare(Url.toPath(dialog.selectedFile), testCase.folder + "/" + data.saved)
            compare(Url.toPath(dialog.currentFolder), made)
        }
    }

    // What a typed name or folder cannot do is told while the dialog stands, in the folder it
    // was in, which the folder field shows.
    function test_typedPathsItCannotTake_data() {
        const tooLong = "x".repeat(300)
        const inTheWay = "': '" + testCase.folder + "/one.pdf' is a file."
        return [
            { tag: "save, missing folder, No", mode: QelFileDialog.SaveFile, typed: "Marée basse/draft",
              answer: "No", notice: "", missing: "Marée basse" },
            { tag: "save, a file in the way", mode: QelFileDialog.SaveFile, typed: "one.pdf/draft",
              notice: "Cannot create folder '" + testCase.folder + "/one.pdf" + inTheWay },
            { tag: "save, a file in the way, deeper", mode: QelFileDialog.SaveFile, typed: "one.pdf/inner/draft",
              notice: "Cannot create folder '" + testCase.folder + "/one.pdf/inner" + inTheWay },
            // The system's reason follows, in its own words.
            { tag: "save, a name too long", mode: QelFileDialog.SaveFile, typed: tooLong + "/draft", answer: "Yes",
              notice: "Cannot create folder '" + testCase.folder + "/" + tooLong + "': ", missing: tooLong },
            { tag: "open a missing file", mode: QelFileDialog.OpenFile, typed: "two.pdf",
              notice: "There is no file '" + testCase.folder + "/two.pdf'." },
            { tag: "open in a missing folder", mode: QelFileDialog.OpenFile, typed: "Marée basse/two.pdf",
              notice: "There is no file '" + testCase.folder + "/Marée basse/two.pdf'.", missing: "Marée basse" },
            { tag: "folder field, save, No", field: "folderField", mode: QelFileDialog.SaveFile, typed: "Marée basse",
              answer: "No", notice: "", missing: "Marée basse" },
            { tag: "folder field, save, a file in the way", field: "folderField", mode: QelFileDialog.SaveFile,
              typed: "one.pdf/inner", notice: "Cannot create folder '" + testCase.folder + "/one.pdf/inner" + inTheWay },
            { tag: "folder field, save, a name too long", field: "folderField", mode: QelFileDialog.SaveFile,
              typed: tooLong, answer: "Yes", notice: "Cannot create folder '" + testCase.folder + "/" + tooLong + "': ",
              missing: tooLong },
            { tag: "folder field, open", field: "folderField", mode: QelFileDialog.OpenFile, typed: "Marée basse",
              notice: "There is no folder '" + testCase.folder + "/Marée basse'.", missing: "Marée basse" },
            { tag: "folder field, open a folder", field: "folderField", mode: QelFileDialog.OpenFolder,
              typed: "Marée basse", notice: "There is no folder '" + testCase.folder + "/Marée basse'.",
              missing: "Marée basse" }
        ]
    }

    function test_typedPathsItCannotTake(data) {
        const dialog = shown(data.mode, {})
        const field = part(dialog, data.field ?? "nameField")
        const folderField = part(dialog, "folderField")
        typeInto(field, data.typed)
        keyClick(Qt.Key_Return)
        if (data.answer !== undefined) {
            const box = question()
            compare(folderField.text, testCase.folder)
            answer(box, data.answer)
        }
        const notice = part(dialog, "notice")
        if (data.answer === "Yes")
            verify(notice.text.startsWith(data.notice) && notice.text.length > data.notice.length + 1, notice.text)
        else
            compare(notice.text, data.notice)
        compare(Runtime.dialogs.objectCount, 1)
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)
        if (data.missing !== undefined)
            verify(!Helpers.exists(testCase.folder + "/" + data.missing))
        compare(Url.toPath(dialog.currentFolder), testCase.folder)
        compare(folderField.text, testCase.folder)
        // A folder typed is no name to save under.
        if (field === folderField && data.mode !== QelFileDialog.OpenFolder)
            compare(part(dialog, "nameField").text, "")
        if (data.notice !== "") {
            // Typing again clears it.
            mouseClick(field)
            keyClick(Qt.Key_Backspace)
            compare(notice.text, "")
        }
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

    // A missing folder typed into the folder field is made once the writer agrees, and entered;
    // until then the field shows the folder the dialog is in.
    function test_folderFieldMakesAMissingFolder_data() {
        return [
            { tag: "one level", typed: "Marée basse", made: "Marée basse" },
            { tag: "nested", typed: "a/b", made: "a/b" },
            { tag: "absolute", typed: testCase.folder + "/Saison 1/Épisodes", made: "Saison 1/Épisodes" },
            // The box reads markup; a name is shown as it is.
            { tag: "markup in the name", typed: "Tom & Jerry <b>", made: "Tom & Jerry <b>",
              asked: "Tom &amp; Jerry &lt;b&gt;" }
        ]
    }

    function test_folderFieldMakesAMissingFolder(data) {
        const dialog = shown(QelFileDialog.SaveFile, {})
        const made = testCase.folder + "/" + data.made
        const folderField = part(dialog, "folderField")
        typeInto(folderField, data.typed)
        keyClick(Qt.Key_Return)
        const box = question()
        compare(folderField.text, testCase.folder)
        compare(box.title, "Create Folder")
        compare(box.message, "Create folder '" + testCase.folder + "/" + (data.asked ?? data.made) + "'?")
        verify(!Helpers.exists(made))
        answer(box, "Yes")
        verify(Helpers.exists(made))
        compare(Url.toPath(dialog.currentFolder), made)
        compare(folderField.text, made)
        listed(dialog, [])

        typeInto(part(dialog, "nameField"), "Ép 02 – La Dette")
        keyClick(Qt.Key_Return)
        compare(acceptedSpy.count, 1)
        compare(Url.toPath(dialog.selectedFile), made + "/Ép 02 – La Dette.pdf")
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
        // What was typed and not gone to gives way to the folder entered.
        typeInto(part(dialog, "folderField"), "elsewhere")
        mouseDoubleClickSequence(row(dialog, "zeta"))
        compare(Url.toPath(dialog.currentFolder), testCase.folder + "/zeta")
        compare(part(dialog, "folderField").text, testCase.folder + "/zeta")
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

    // A folder that stalls (a network folder whose server hangs), as the document's may when the
    // writer saves elsewhere: the dialog opens there and tells so, its folder holding it lists it
    // as ever, and the writer goes elsewhere and saves there. The window waits for it nowhere.
    function test_folderThatDoesNotAnswer() {
        const stalled = Helpers.stalledFolder()
        verify(stalled !== "", "the test runs without the module that stalls folders")
        Helpers.holdStalledFolder()
        const dialog = shown(QelFileDialog.SaveFile, { currentFolder: Url.fromPath(stalled) })
        compare(Url.toPath(dialog.currentFolder), stalled)
        const listNotice = part(dialog, "listNotice")
        tryVerify(() => listNotice.visible && listNotice.text.startsWith("This folder does not answer."), 30000)
        typeInto(part(dialog, "nameField"), "draft")
        keyClick(Qt.Key_Return)
        compare(part(dialog, "notice").text, "No answer from '" + stalled + "/draft'. Please choose another folder, or try again once it can be reached.")
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)

        const holder = stalled.substring(0, stalled.lastIndexOf("/"))
        typeInto(part(dialog, "folderField"), holder)
        keyClick(Qt.Key_Return)
        listed(dialog, ["stalled"])
        typeInto(part(dialog, "folderField"), testCase.folder)
        keyClick(Qt.Key_Return)
        listed(dialog, ["sub", "zeta", "one.pdf"])
        typeInto(part(dialog, "nameField"), "draft")
        keyClick(Qt.Key_Return)
        compare(acceptedSpy.count, 1)
        compare(Url.toPath(dialog.selectedFile), testCase.folder + "/draft.pdf")
        compare(Helpers.stalledFolderWaits(), [])
        Helpers.letGoStalledFolder()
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
