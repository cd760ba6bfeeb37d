import QtQuick
import QtTest
import "finding.js" as Find
import Quelda.App
import HelpersTest

TestCase {
    id: testCase

    name: "SceneHeadingTextField"
    when: windowShown
    visible: true
    width: 800
    height: 400

    property Scene scene: null

    Component {
        id: fieldComponent

        SceneHeadingTextField {
            width: 500
            sceneOmitted: false
            sceneHeading: testCase.scene.heading
        }
    }

    // Heading edits are undone on the active stack, as in the program.
    UndoStack {
        isActive: true
    }

    TextInput {
        id: elsewhere

        y: 200
        width: 100
        height: 30
    }

    function init() {
        Quelda.document.reset()
        const other = Quelda.document.createNewScene(false)
        other.heading.parseFrom("EXT. BEACH - NIGHT")
        scene = Quelda.document.createNewScene(false)
        scene.heading.parseFrom("INT. PARK - DAY")
        tryVerify(() => ["BEACH", "PARK"].every(location => Quelda.document.structure.allLocations().indexOf(location) >= 0), 30000)
        UndoHub.clearAllStacks()
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function focusedField() {
        const field = createTemporaryObject(fieldComponent, testCase)
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus, 30000)
        return field
    }

    function typeText(text) {
        for (const character of text)
            keyClick(character)
    }

    function test_workedCompletion() {
        const field = focusedField()
        compare(field.text, "INT. PARK - DAY")
        field.selectAll()
        typeText("in")
        compare(field.completionPrefix, "IN")
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Return)
        compare(field.text, "INT. ")
        tryCompare(field, "cursorPosition", 5, 30000)

        typeText("PA")
        verify(field.completionStrings.indexOf("PARK") >= 0)
        compare(field.completionPrefix, "PA")
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Return)
        compare(field.text, "INT. PARK - ")
        tryCompare(field, "cursorPosition", 12, 30000)

        typeText("D")
        compare(field.completionStrings, Quelda.document.structure.standardMoments())
        compare(field.completionPrefix, "D")
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Return)
        compare(field.text, "INT. PARK - DAY")
        tryCompare(field, "cursorPosition", 15, 30000)

        elsewhere.forceActiveFocus()
        compare(scene.heading.editText, "INT. PARK - DAY")
        compare(field.text, scene.heading.displayText)
    }

    // A letter past the limit is refused with the reason in sight; a longer heading that came
    // from elsewhere stays whole through an edit.
    function test_lengthLimit() {
        const field = focusedField()
        const notice = Find.member(field, "headingLengthNotice")
        field.text = "INT. " + "A".repeat(135)
        field.cursorPosition = field.length
        verify(!notice.visible)
        keyClick(Qt.Key_B)
        compare(field.text, "INT. " + "A".repeat(135))
        tryVerify(() => notice.visible, 30000)
        compare(notice.text, "A scene heading holds at most 140 characters.")

        elsewhere.forceActiveFocus()
        const longHeading = "INT. " + "B".repeat(150)
        scene.heading.parseFrom(longHeading)
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus, 30000)
        compare(field.text, longHeading)
        field.cursorPosition = 5
        keyClick(Qt.Key_Delete)
        elsewhere.forceActiveFocus()
        compare(scene.heading.editText, "INT. " + "B".repeat(149))
    }

    function test_partUnderCursor_data() {
        const types = ["INT", "EXT", "I/E"]
        return [
            { tag: "no dot: location types, whole text", text: "in", cursor: 2, list: "types", prefix: "IN",
              accept: "INT", result: "INT. ", at: 5 },
            { tag: "after the dot: locations", text: "INT. PA", cursor: 7, list: "locations", prefix: "PA",
              accept: "PARK", result: "INT. PARK - ", at: 12 },
            { tag: "after the dash: moments", text: "INT. PARK - D", cursor: 13, list: "moments", prefix: "D",
              accept: "DAY", result: "INT. PARK - DAY", at: 15 },
            { tag: "first part of a full heading", text: "in. park - day", cursor: 1, list: "types", prefix: "IN",
              accept: "EXT", result: "EXT. park - day", at: 5 },
            { tag: "dash without dot: types, untrimmed", text: "int  - day ", cursor: 11, list: "types", prefix: "INT  - DAY " },
            { tag: "leading dot: nothing", text: ".park", cursor: 5, list: "none", prefix: "" },
            { tag: "dash at 0 starts no moment", text: "-park", cursor: 5, list: "types", prefix: "-PARK" },
            { tag: "dash inside the location", text: "EXT. SOME-PLACE", cursor: 15, list: "moments", prefix: "PLACE",
              accept: "DUSK", result: "EXT. SOME - DUSK", at: 16 },
            { tag: "cursor before the dash inside the location", text: "EXT. SOME-PLACE", cursor: 7, list: "locations",
              prefix: "SOME" }
        ]
    }

    function test_partUnderCursor(data) {
        const field = focusedField()
        field.text = data.text
        field.cursorPosition = data.cursor
        const lists = {
            types: Quelda.document.structure.standardLocationTypes(),
            locations: Quelda.document.structure.allLocations(),
            moments: Quelda.document.structure.standardMoments(),
            none: []
        }
        compare(field.completionStrings, lists[data.list])
        compare(field.completionPrefix, data.prefix)
        if (data.accept === undefined)
            return
        field.text = field.includeSuggestion(data.accept)
        compare(field.text, data.result)
        tryCompare(field, "cursorPosition", data.at, 30000)
    }

    function test_unchangedTextMakesNoUndoStep() {
        const field = focusedField()
        elsewhere.forceActiveFocus()
        verify(!UndoHub.canUndo)
        compare(scene.heading.editText, "INT. PARK - DAY")

        field.forceActiveFocus()
        field.selectAll()
        typeText("ext. beach - night")
        elsewhere.forceActiveFocus()
        compare(scene.heading.editText, "EXT. BEACH - NIGHT")
        verify(UndoHub.canUndo)
    }

    function test_noStaleWriteAfterUndo() {
        const field = focusedField()
        field.selectAll()
        typeText("ext. beach - night")
        elsewhere.forceActiveFocus()
        compare(scene.heading.editText, "EXT. BEACH - NIGHT")

        field.forceActiveFocus()
        field.selectAll()
        typeText("int. cave")
        // An undo elsewhere while the field holds typed text: the field takes the heading's
        // text and never writes its older text over it.
        UndoHub.active.undo()
        compare(scene.heading.editText, "INT. PARK - DAY")
        compare(field.text, "INT. PARK - DAY")
        elsewhere.forceActiveFocus()
        compare(scene.heading.editText, "INT. PARK - DAY")

        scene.heading.parseFrom("EXT. GARDEN - DAWN")
        compare(field.text, "EXT. GARDEN - DAWN")
    }

    function test_languageRestored_data() {
        return [
            { tag: "heading in English", heading: "en_US" },
            { tag: "heading in Tamil", heading: "ta_IN" }
        ]
    }

    function test_languageRestored(data) {
        const hindi = Helpers.languageCode("hi_IN")
        const format = Quelda.document.displayFormat.elementFormat(SceneElement.Heading)
        const before = format.defaultLanguageCode
        format.defaultLanguageCode = Helpers.languageCode(data.heading)
        Runtime.language.setActiveCode(hindi)
        const field = focusedField()
        compare(Runtime.language.activeCode, Helpers.languageCode(data.heading))
        elsewhere.forceActiveFocus()
        compare(Runtime.language.activeCode, hindi)
        format.defaultLanguageCode = before
        Runtime.language.setActiveCode(Helpers.languageCode("en_US"))
    }

    function test_shownForms() {
        const field = createTemporaryObject(fieldComponent, testCase)
        scene.heading.parseFrom("INT. PARK")
        compare(field.text, scene.heading.displayText)
        compare(field.font.capitalization, Font.AllUppercase)
        scene.heading.enabled = false
        compare(field.text, "")
        verify(field.readOnly)
        compare(field.placeholderText, "NO SCENE HEADING")
        scene.heading.enabled = true
        field.sceneOmitted = true
        compare(field.text, "[OMITTED] ")
        verify(field.readOnly)
    }
}
