import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The scene page and its tabs, the characters page, the character page and its information
// tab: each edits exactly the scene or character it shows.
NotebookTestCase {
    id: testCase

    name: "SceneAndCharacterPages"

    UndoStack {
        id: undoStack

        isActive: true
    }

    NotebookModel {
        id: notebookModel

        document: Quelda.document
    }

    Component {
        id: scenePageComponent

        SceneNotesPage {
            width: 1000
            height: 700
            notebookModel: notebookModel
        }
    }

    Component {
        id: commentsComponent

        SceneCommentsTab {
            height: 400
            maxTextAreaSize: 640
            minTextAreaSize: 160
        }
    }

    Component {
        id: sceneGraphComponent

        SceneCharacterRelationshipsTab {
            width: 800
            height: 500
        }
    }

    Component {
        id: synopsisComponent

        SceneSynopsisTab {
            width: 900
            height: 700
            maxTextAreaSize: 640
            minTextAreaSize: 160
        }
    }

    Component {
        id: charactersTabComponent

        AllCharactersTab { }
    }

    Component {
        id: characterPageComponent

        CharacterPage {
            width: 1100
            height: 700
            notebookModel: notebookModel
        }
    }

    Component {
        id: informationComponent

        CharacterInformationTab {
            width: 1100
            height: 700
            maxTextAreaSize: 640
            minTextAreaSize: 160
        }
    }

    function init() {
        openDocumentWithNotes()
    }

    function cleanup() {
        closeDialogs()
        waitForPopupsToLeave()
        EditorActions.setDocumentReadOnly(false)
        Runtime.notebookSettings.sceneNotesPageTab = 0
        Runtime.notebookSettings.characterPageTab = 0
        Runtime.notebookSettings.sceneSynopsisTabIndex = 0
        Runtime.screenplayEditorSettings.captureInvisibleCharacters = false
    }

    function typeInto(item, text) {
        item.forceActiveFocus()
        tryVerify(() => item.activeFocus, 30000, "the field has the focus")
        for (const letter of text)
            keyClick(letter)
    }

    function notesPageData(notes, title) {
        return { notebookItemObject: notes, notebookItemTitle: title, notebookItemId: 1,
                 notebookItemType: NotebookModel.NotesType }
    }

    // Scene page

    function test_sceneTabIsStoredAndReset() {
        Runtime.notebookSettings.sceneNotesPageTab = 3
        const page = createTemporaryObject(scenePageComponent, testCase, { pageData: notesPageData(firstScene.notes, "[1] Garage") })
        compare(page.currentTab, 3)
        verify(findNamed(page, "commentsLoader").item !== null)
        verify(findNamed(page, "synopsisLoader").item === null)
        page.currentTab = 1
        compare(Runtime.notebookSettings.sceneNotesPageTab, 1)
        page.destroy()
        Quelda.document.reset()
        compare(Runtime.notebookSettings.sceneNotesPageTab, 0)
    }

    function test_sceneTabBarName_data() {
        return [
            { tag: "one number", title: "[12] Garage", name: "[12]" },
            { tag: "two numbers", title: "[4,9] Rooftop", name: "[4,9]" },
            { tag: "unused scene", title: "Rooftop", name: "" }
        ]
    }

    function test_sceneTabBarName(data) {
        const page = createTemporaryObject(scenePageComponent, testCase, { pageData: notesPageData(firstScene.notes, data.title) })
        compare(findNamed(page, "sceneTabBar").name, data.name)
    }

    function test_scenePageWithoutData() {
        const page = createTemporaryObject(scenePageComponent, testCase, { pageData: undefined })
        compare(findNamed(page, "sceneTabBar").name, "Scene")
        verify(page.scene === null)
    }

    function test_commentsAreWrittenPerKeystroke() {
        firstScene.comments = ""
        const tab = createTemporaryObject(commentsComponent, testCase, { width: 600, scene: firstScene })
        const field = findNamed(tab, "sceneCommentsField")
        typeInto(field.textArea, "ok")
        compare(firstScene.comments, "ok")
        EditorActions.setDocumentReadOnly(true)
        verify(field.readOnly)
    }

    function test_commentsWidth_data() {
        return [
            { tag: "300 wide", width: 300, fieldWidth: 280 },
            { tag: "1000 wide", width: 1000, fieldWidth: 640 }
        ]
    }

    function test_commentsWidth(data) {
        const tab = createTemporaryObject(commentsComponent, testCase, { width: data.width, scene: firstScene })
        const field = findNamed(tab, "sceneCommentsField")
        compare(field.width, data.fieldWidth)
        compare(field.x, (data.width - data.fieldWidth) / 2)
    }

    function test_graphDoubleClickSwitchesToTheCharacter_data() {
        return [
            { tag: "known name", name: "mira vance", switches: true },
            { tag: "unknown name", name: "NOBODY", switches: false }
        ]
    }

    function test_graphDoubleClickSwitchesToTheCharacter(data) {
        const tab = createTemporaryObject(sceneGraphComponent, testCase, { scene: firstScene })
        const spy = spyOn(tab, "switchRequest")
        let graph = null
        tryVerify(() => (graph = findNamed(tab, "sceneRelationshipsGraph")) !== null, 30000, "the map is made")
        compare(graph.scene, firstScene)
        graph.characterDoubleClicked(data.name, null)
        compare(spy.count, data.switches ? 1 : 0)
        if (data.switches)
            compare(spy.signalArguments[0][0], character.notes)
    }

    // Synopsis tab

    function test_fullHeadingTypedAsTitleMovesIntoTheHeading() {
        const tab = createTemporaryObject(synopsisComponent, testCase, { scene: secondScene })
        const title = findNamed(tab, "sceneTitleField")
        title.forceActiveFocus()
        title.text = "EXT. HARBOUR - NIGHT"
        keyClick(Qt.Key_Return)
        compare(secondScene.heading.text, "EXT. HARBOUR - NIGHT")
        compare(secondScene.structureElement.nativeTitle, "")
        compare(findNamed(tab, "sceneHeadingField").text, "EXT. HARBOUR - NIGHT")
    }

    function test_commaSeparatedNamesAddMuteCharacters() {
        const tab = createTemporaryObject(synopsisComponent, testCase, { scene: secondScene })
        findNamed(tab, "charactersList").newTextRequest("Ann Lee, Bo")
        for (const name of ["ANN LEE", "BO"]) {
            tryVerify(() => secondScene.characterNames.indexOf(name) >= 0, 30000, name)
            verify(secondScene.isCharacterMute(name), name)
        }
    }

    // A click on a name opens the name's menu; its "Character Notes" opens that name's notes.
    function test_characterChipOpensItsMenu() {
        const name = secondScene.characterNames[0]
        const tab = createTemporaryObject(synopsisComponent, testCase, { scene: secondScene })
        const list = findNamed(tab, "charactersList")
        let chip = null
        tryVerify(() => (chip = findChild(list, item => item.text === name && item.closable !== undefined)) !== null, 30000)
        waitForRendering(chip, 30000)
        mouseClick(chip)
        let entry = null
        tryVerify(() => (entry = findChild(testCase.Overlay.overlay, item => item.text === "Character Notes" && item.visible)) !== null,
                  30000, "the menu opens")
        verify(overlayShows("Rename/Merge Character"))

        const action = ActionHub.notebookOperations.find("characterNotes")
        let asked = null
        const record = () => { asked = action.characterName }
        action.triggered.connect(record)
        mouseClick(entry)
        action.triggered.disconnect(record)
        compare(asked, name)
        waitForPopupsToLeave()
    }

    function test_invisibleCharactersInItalics_data() {
        return [
            { tag: "captured", capture: true, italic: true, opacity: 0.65 },
            { tag: "not captured", capture: false, italic: false, opacity: 1 }
        ]
    }

    function test_invisibleCharactersInItalics(data) {
        Runtime.screenplayEditorSettings.captureInvisibleCharacters = data.capture
        const voice = secondScene.appendElement("RADIO (V.O.)", SceneElement.Character)
        verify(voice)
        tryVerify(() => secondScene.characterNames.indexOf("RADIO") >= 0, 30000, "the voice is a character of the scene")
        const tab = createTemporaryObject(synopsisComponent, testCase, { scene: secondScene })
        const list = findNamed(tab, "charactersList")
        let chip = null
        tryVerify(() => (chip = findChild(list, item => item.text === "RADIO" && item.closable !== undefined)) !== null, 30000)
        compare(chip.font.italic, data.italic)
        compare(chip.opacity, data.opacity)
    }

    function test_synopsisTypingRecordsNoUndoStep() {
        const tab = createTemporaryObject(synopsisComponent, testCase, { scene: secondScene })
        let field = null
        tryVerify(() => (field = findNamed(tab, "sceneSynopsisField")) !== null, 30000)
        const undoText = undoStack.undoText
        const canUndo = undoStack.canUndo
        const before = secondScene.synopsis
        typeInto(field.textArea, "x")
        compare(secondScene.synopsis, field.text)
        verify(secondScene.synopsis !== before)
        compare(undoStack.undoText, undoText)
        compare(undoStack.canUndo, canUndo)
    }

    function test_readOnlySynopsisTab() {
        EditorActions.setDocumentReadOnly(true)
        const tab = createTemporaryObject(synopsisComponent, testCase, { scene: secondScene })
        verify(findNamed(tab, "keywordsList").readOnly)
        verify(findNamed(tab, "charactersList").readOnly)
        verify(findNamed(tab, "sceneHeadingField").readOnly)
        verify(!findNamed(tab, "formalTagsAdd").visible)
    }

    // Characters page

    function test_charactersGrid_data() {
        // Few characters: the grid has no scroll margin and fills the tab.
        return [
            { tag: "600 wide", width: 600, columns: 2, cellWidth: 300 },
            { tag: "1000 wide", width: 1000, columns: 4, cellWidth: 250 },
            { tag: "1249 wide", width: 1249, columns: 4, cellWidth: 312.25 },
            { tag: "200 wide", width: 200, columns: 1, cellWidth: 200 }
        ]
    }

    function test_charactersGrid(data) {
        const tab = createTemporaryObject(charactersTabComponent, testCase, { width: data.width, height: 700 })
        const grid = findNamed(tab, "charactersGrid")
        tryCompare(tab, "columnCount", data.columns, 30000)
        compare(grid.cellWidth, data.cellWidth)
        verify(grid.footerItem === null)
    }

    function test_charactersGridFooter() {
        const structure = Quelda.document.structure
        for (let i = structure.characterCount; i < 13; i++)
            structure.addCharacter("EXTRA " + i)
        compare(structure.characterCount, 13)
        // The scroll margin leaves the grid 1000 wide: 4 columns, 4 rows, 3 visible rows.
        const tab = createTemporaryObject(charactersTabComponent, testCase, { width: 1020, height: 420 })
        tryCompare(tab, "visibleRowCount", 3, 30000)
        compare(tab.columnCount, 4)
        compare(tab.rowCount, 4)
        tryVerify(() => findNamed(tab, "charactersGrid").footerItem !== null, 30000, "the footer shows")
    }

    // The tab is laid out empty first and then given the page's size, as the notebook does, at
    // the sizes of its page in 1366 and 1920 wide windows. The grid settles without binding
    // loops, with the scroll margin exactly while its content is taller than the tab.
    function test_charactersGridSettles_data() {
        return [
            { tag: "1366, few", width: 960, height: 640, characters: 12, margin: 0 },
            { tag: "1366, many", width: 960, height: 640, characters: 30, margin: 20 },
            { tag: "1920, few", width: 1514, height: 950, characters: 12, margin: 0 },
            { tag: "1920, many", width: 1514, height: 950, characters: 50, margin: 20 }
        ]
    }

    function test_charactersGridSettles(data) {
        failOnWarning(/Binding loop/)
        const structure = Quelda.document.structure
        for (let i = structure.characterCount; i < data.characters; i++)
            structure.addCharacter("EXTRA " + i)
        const tab = createTemporaryObject(charactersTabComponent, testCase, { width: 0, height: 0 })
        const grid = findNamed(tab, "charactersGrid")
        wait(0)
        tab.width = data.width
        tab.height = data.height
        tryVerify(() => Math.abs(grid.width - (data.width - data.margin)) < 0.5
                  && tab.columnCount === Math.floor(grid.width / Math.min(250, grid.width)), 30000, "the grid settles")
        const content = tab.headerHeight * (grid.footerItem ? 2 : 1) + tab.rowCount * tab.cellHeight
        compare(content > data.height, data.margin > 0)
    }

    function test_findOrAdd_data() {
        return [
            { tag: "other case", typed: "mira vance", adds: false },
            { tag: "blanks", typed: "  Mira    Vance ", adds: false },
            { tag: "new name", typed: " new   face ", adds: true },
            { tag: "empty", typed: "   ", adds: false, none: true }
        ]
    }

    function test_findOrAdd(data) {
        const structure = Quelda.document.structure
        const count = structure.characterCount
        const tab = createTemporaryObject(charactersTabComponent, testCase, { width: 800, height: 600 })
        const spy = spyOn(tab, "switchRequest")
        let header = null
        tryVerify(() => (header = findNamed(tab, "findOrAdd")) !== null, 30000)
        tryVerify(() => tab.headerNameField && tab.headerNameField.activeFocus, 30000, "the name field takes the focus")
        tab.headerNameField.text = data.typed
        mouseClick(findNamed(header, "addCharacterButton"))
        compare(structure.characterCount, count + (data.adds ? 1 : 0))
        if (data.none) {
            compare(spy.count, 0)
            return
        }
        const expected = data.adds ? structure.findCharacter("NEW FACE") : character
        verify(expected)
        compare(expected.name, data.adds ? "NEW FACE" : character.name)
        if (!data.adds || ObjectRegistry.find("notebookModel") === null) {
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], expected.notes)
        }
    }

    function test_findOrAddInReadOnlyDocument() {
        EditorActions.setDocumentReadOnly(true)
        const structure = Quelda.document.structure
        const count = structure.characterCount
        const tab = createTemporaryObject(charactersTabComponent, testCase, { width: 800, height: 600 })
        const spy = spyOn(tab, "switchRequest")
        let header = null
        tryVerify(() => (header = findNamed(tab, "findOrAdd")) !== null, 30000)
        compare(tab.headerNameField.placeholderText, "Enter character name to search.")
        tab.headerNameField.text = "Someone New"
        mouseClick(findNamed(header, "addCharacterButton"))
        compare(structure.characterCount, count)
        compare(spy.count, 0)
        tab.headerNameField.text = "MIRA VANCE"
        tab.headerNameField.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
    }

    // Character page

    function test_deleteCharacterAsksFirst_data() {
        return [
            { tag: "yes", answer: "yesButton", deleted: true },
            { tag: "no", answer: "noButton", deleted: false }
        ]
    }

    function test_deleteCharacterAsksFirst(data) {
        const page = createTemporaryObject(characterPageComponent, testCase, { pageData: notesPageData(character.notes, "Mira Vance") })
        const spy = spyOn(page, "switchRequest")
        const name = character.name
        ActionHub.notebookOperations.find("delete").trigger()
        let button = null
        tryVerify(() => (button = confirmationButton(data.answer)) !== null, 30000, "the question shows")
        verify(overlayShows("Are you sure you want to delete this character?"))
        verify(Quelda.document.structure.findCharacter(name) !== null)
        mouseClick(button)
        if (data.deleted) {
            tryCompare(spy, "count", 1, 30000)
            compare(spy.signalArguments[0][0], "Characters")
            verify(Quelda.document.structure.findCharacter(name) === null)
        } else {
            waitForPopupsToLeave()
            compare(spy.count, 0)
            verify(Quelda.document.structure.findCharacter(name) !== null)
        }
    }

    function test_readOnlyCharacterPageChangesNothing() {
        EditorActions.setDocumentReadOnly(true)
        createTemporaryObject(characterPageComponent, testCase, { pageData: notesPageData(character.notes, "Mira Vance") })
        for (const name of ["delete", "addNote", "noteColor"])
            verify(!ActionHub.notebookOperations.find(name).enabled, name)
    }

    // Information tab

    function addPhotos(count) {
        for (let i = 0; i < count; i++)
            character.addPhoto(EditorActions.writePhoto("photo" + i + ".png", 64, 48, i % 2 ? "#336699" : "#996633"))
    }

    function test_firstPhotoBecomesTheKeyPhoto() {
        compare(character.keyPhotoIndex, -1)
        addPhotos(1)
        compare(character.keyPhotoIndex, 0)
        verify(character.hasKeyPhoto)
    }

    function test_photoControls_data() {
        return [
            { tag: "two photos", photos: 2, indicator: false, canAdd: true },
            { tag: "three photos", photos: 3, indicator: true, canAdd: true },
            { tag: "five photos", photos: 5, indicator: true, canAdd: true },
            { tag: "six photos", photos: 6, indicator: true, canAdd: false }
        ]
    }

    function test_photoControls(data) {
        addPhotos(data.photos)
        compare(character.photos.length, data.photos)
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        compare(findNamed(tab, "photoPageIndicator").visible, data.indicator)
        compare(findNamed(tab, "addPhotoButton").enabled, data.canAdd)
    }

    function test_deletingAPhotoAsksAndShiftsTheKey() {
        addPhotos(4)
        const photos = Array.from(character.photos)
        character.keyPhotoIndex = 2
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        const view = findNamed(tab, "photoView")
        tryCompare(view, "currentIndex", 2, 30000)
        view.currentIndex = 0
        const question = findNamed(tab, "photoRemovalQuestion")
        mouseClick(findNamed(tab, "deletePhotoButton"))
        verify(question.visible)
        mouseClick(findNamed(question, "noButton"))
        compare(character.photos.length, 4)
        mouseClick(findNamed(tab, "deletePhotoButton"))
        mouseClick(findNamed(question, "yesButton"))
        compare(character.photos.length, 3)
        compare(character.keyPhotoIndex, 2)
        compare(character.keyPhoto, photos[3])
        verify(!EditorActions.fileExists(photos[0]))
    }

    function test_tagsIgnoreCase() {
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        const field = findNamed(tab, "tagsField")
        for (const tag of ["Brave", "brave", "BRAVE ", "Loyal"]) {
            field.forceActiveFocus()
            field.text = tag
            keyClick(Qt.Key_Return)
            compare(field.text, "")
            // The field reports one completed edit per turn of the event loop.
            wait(0)
        }
        compare(character.tags, ["Brave", "Loyal"])
    }

    function test_aliasesSplitAtCommas_data() {
        return [
            { tag: "two", typed: "Vee, Mira V", aliases: ["Vee", "Mira V"] },
            { tag: "empty part", typed: "Vee,,M", aliases: ["Vee", "", "M"] }
        ]
    }

    function test_aliasesSplitAtCommas(data) {
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        const field = findNamed(tab, "aliasesField")
        field.forceActiveFocus()
        field.text = data.typed
        keyClick(Qt.Key_Return)
        compare(character.aliases, data.aliases)
    }

    function test_priorityWord_data() {
        return [
            { tag: "-10", priority: -10, word: "Very Low" },
            { tag: "-7", priority: -7, word: "Very Low" },
            { tag: "-6", priority: -6, word: "Low" },
            { tag: "-3", priority: -3, word: "Low" },
            { tag: "-2", priority: -2, word: "Normal" },
            { tag: "2", priority: 2, word: "Normal" },
            { tag: "3", priority: 3, word: "High" },
            { tag: "6", priority: 6, word: "High" },
            { tag: "7", priority: 7, word: "Very High" }
        ]
    }

    function test_priorityWord(data) {
        character.priority = data.priority
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        compare(findNamed(tab, "priorityLabel").text, "Priority:\n" + data.word + " (" + data.priority + ")")
    }

    function test_priorityIsWholeNumbers() {
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        const slider = findNamed(tab, "prioritySlider")
        slider.value = 3.4
        compare(character.priority, 3)
    }

    function test_designationPlaceholder() {
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        compare(findNamed(tab, "designationField").placeholderText, "Hero/Heroine/Villain/Other <max 50 letters>")
    }

    function test_readOnlyInformationTab() {
        addPhotos(2)
        EditorActions.setDocumentReadOnly(true)
        const tab = createTemporaryObject(informationComponent, testCase, { character: character })
        for (const name of ["prioritySlider", "pinButton", "deletePhotoButton", "addPhotoButton"])
            verify(!findNamed(tab, name).enabled, name)
        verify(findNamed(tab, "designationField").readOnly)
        let summary = null
        tryVerify(() => (summary = findNamed(tab, "plainSummary")) !== null, 30000)
        verify(summary.readOnly)
    }
}
