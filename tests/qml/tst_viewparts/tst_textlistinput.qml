import QtQuick
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "TextListInput"
    when: windowShown
    // Hidden items load no content and take no input.
    visible: true
    width: 800
    height: 400

    Component {
        id: inputComponent

        TextListInput {
            width: 700
            textList: ["ALICE", "BOB"]
            completionStrings: ["CHARLIE", "CHARLOTTE", "DAVE"]
            labelText: "Characters"
            labelIconSource: ""
            addTextButtonTooltip: "Add character"
        }
    }

    Item {
        id: elsewhere

        focus: true
        width: 10
        height: 10
    }

    SignalSpy { id: newTextSpy; signalName: "newTextRequest" }
    SignalSpy { id: cancelSpy; signalName: "newTextCancelled" }
    SignalSpy { id: closeSpy; signalName: "textCloseRequest" }
    SignalSpy { id: clickSpy; signalName: "textClicked" }
    SignalSpy { id: configureSpy; signalName: "configureTextRequest" }

    function findChild(item, predicate) {
        if (!item)
            return null
        if (predicate(item))
            return item
        for (let i = 0; i < item.children.length; i++) {
            const found = findChild(item.children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    function chip(input, text) {
        return findChild(input, (i) => i instanceof TagText && i.text === text)
    }

    function addField(input) {
        return findChild(input, (i) => i.hasOwnProperty("completeReported"))
    }

    // Signals are recorded in the order they come, as "name:text".
    property var log: []

    function createInput(properties) {
        const input = createTemporaryObject(inputComponent, testCase, properties || {})
        verify(input)
        log = []
        input.newTextRequest.connect((text) => log.push("new:" + text))
        input.newTextCancelled.connect(() => log.push("cancel"))
        input.textCloseRequest.connect((text) => log.push("close:" + text))
        input.textClicked.connect((text) => log.push("click:" + text))
        return input
    }

    function typeText(text) {
        for (const character of text)
            keyClick(character)
    }

    function openField(input) {
        input.acceptNewText()
        tryVerify(() => addField(input) !== null && addField(input).activeFocus, 30000)
        return addField(input)
    }

    function test_signals_data() {
        return [
            { tag: "chip text click", action: "clickText", typed: "", expected: ["click:ALICE"], open: false },
            { tag: "chip close", action: "close", typed: "", expected: ["close:ALICE"], open: false },
            { tag: "Escape cancels", action: "escape", typed: "ERIN", expected: ["cancel"], open: false },
            { tag: "Return on blanks requests blanks", action: "return", typed: "   ", expected: ["new:   "], open: false },
            { tag: "empty Return closes quietly", action: "return", typed: "", expected: [], open: false },
            { tag: "focus loss requests the text", action: "focusAway", typed: "Erin", expected: ["new:Erin"], open: false },
            { tag: "close with text requests it first", action: "close", typed: "ERIN", expected: ["new:ERIN", "close:ALICE"], open: false }
        ]
    }

    function test_signals(data) {
        const input = createInput()
        const alice = chip(input, "ALICE")
        verify(alice)
        if (data.action !== "clickText" && (data.typed !== "" || data.action !== "close")) {
            const field = openField(input)
            if (data.typed !== "")
                typeText(data.typed)
            compare(field.text, data.typed)
        }
        switch (data.action) {
        case "clickText":
            mouseClick(alice, 10, alice.height / 2)
            break
        case "close": {
            const closeButton = findChild(alice, (i) => i.objectName === "closeButton")
            alice.closable = true
            waitForRendering(input, 30000)
            mouseClick(closeButton, closeButton.height / 2, closeButton.height / 2)
            break
        }
        case "escape":
            keyClick(Qt.Key_Escape)
            break
        case "return":
            keyClick(Qt.Key_Return)
            break
        case "focusAway":
            elsewhere.forceActiveFocus()
            break
        }
        tryVerify(() => !input.acceptingNewText, 30000)
        compare(log, data.expected)
        compare(input.acceptingNewText, data.open)
    }

    // Text typed into the open field is requested when the list goes away with it.
    function test_destructionRequestsTheTypedText() {
        const input = createInput()
        openField(input)
        typeText("Erin")
        input.destroy()
        tryVerify(() => log.length > 0, 30000)
        compare(log, ["new:Erin"])
    }

    function test_readOnlyTakesNoInput() {
        const input = createInput({ readOnly: true })
        const alice = chip(input, "ALICE")
        alice.closable = true
        waitForRendering(input, 30000)
        mouseMove(alice, 10, alice.height / 2)
        verify(!alice.containsMouse)
        mouseClick(alice, 10, alice.height / 2)
        const closeButton = findChild(alice, (i) => i.objectName === "closeButton")
        mouseClick(closeButton, closeButton.height / 2, closeButton.height / 2)
        const labelIcon = findChild(input, (i) => i.objectName === "labelIcon")
        mouseClick(labelIcon)
        verify(!input.acceptingNewText)
        verify(!findChild(input, (i) => i.objectName === "addIcon").visible)
        compare(log, [])
        // Owners still open the field themselves.
        openField(input)
        verify(input.acceptingNewText)
    }

    function test_thirtyLettersAtMost() {
        const input = createInput()
        const field = openField(input)
        typeText("abcdefghijklmnopqrstuvwxyz12345")
        compare(field.text.length, 30)
        keyClick(Qt.Key_Return)
        tryVerify(() => !input.acceptingNewText, 30000)
        compare(log, ["new:abcdefghijklmnopqrstuvwxyz1234"])
    }

    // The add field's completion popup, found by the completion model it lists.
    function completionPopup(field) {
        for (let i = 0; i < field.data.length; i++) {
            const content = field.data[i].contentItem
            if (content && content.model && content.model.objectName === "completionModel")
                return field.data[i]
        }
        return null
    }

    // A completion is taken only from the list the writer sees, its row highlighted.
    function test_completionIsTakenFromTheShownList() {
        const input = createInput()
        const field = openField(input)
        typeText("da")
        const popup = completionPopup(field)
        verify(popup !== null)
        tryCompare(popup, "visible", true, 30000)
        const list = popup.contentItem
        compare(list.count, 1)
        compare(list.currentIndex, 0)
        verify(list.highlightItem !== null)
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Return)
        tryVerify(() => !input.acceptingNewText, 30000)
        compare(log, ["new:DAVE"])
    }

    function test_prefixOfACompletionIsAddedAsTyped_data() {
        return [
            { tag: "Return", key: Qt.Key_Return },
            { tag: "Enter", key: Qt.Key_Enter },
            { tag: "Tab", key: Qt.Key_Tab }
        ]
    }

    // Escape closes the list first and leaves the field open; the text then goes in as typed.
    function test_prefixOfACompletionIsAddedAsTyped(data) {
        const input = createInput()
        const field = openField(input)
        typeText("char")
        const popup = completionPopup(field)
        verify(popup !== null)
        tryCompare(popup, "visible", true, 30000)
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false, 30000)
        verify(input.acceptingNewText)
        compare(log, [])
        keyClick(data.key)
        tryVerify(() => !input.acceptingNewText, 30000)
        compare(log, ["new:char"])
    }

    function test_addFieldFollowsTheList() {
        const font = Qt.font({ family: Runtime.idealFontMetrics.font.family, pointSize: 15,
                               capitalization: Font.AllUppercase })
        const input = createInput({ font: font, maxTextLength: 10 })
        const field = openField(input)
        compare(field.font.pointSize, 15)
        compare(field.font.family, font.family)
        compare(field.font.capitalization, Font.AllUppercase)
        compare(field.maximumLength, 10)
        input.maxTextLength = 4
        compare(field.maximumLength, 4)
        input.completionStrings = ["ZEBRA"]
        typeText("ze")
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Return)
        tryVerify(() => !input.acceptingNewText, 30000)
        compare(log, ["new:ZEBR"])
    }

    function test_chipsConfigureOncePerEntry() {
        const input = createTemporaryObject(inputComponent, testCase)
        const seen = []
        input.configureTextRequest.connect((text) => seen.push(text))
        input.configureTextsLater()
        input.configureTextsLater()
        tryVerify(() => seen.length === 2, 30000)
        wait(0)
        compare(seen, ["ALICE", "BOB"])
    }

    function test_chipPaddingsFollowZoom_data() {
        return [
            { tag: "half", zoom: 0.5, vertical: 5, horizontal: 10 },
            { tag: "one", zoom: 1, vertical: 5, horizontal: 10 },
            { tag: "double", zoom: 2, vertical: 10, horizontal: 20 }
        ]
    }

    function test_chipPaddingsFollowZoom(data) {
        const input = createInput({ zoomLevel: data.zoom })
        const alice = chip(input, "ALICE")
        compare(alice.topPadding, data.vertical)
        compare(alice.bottomPadding, data.vertical)
        compare(alice.leftPadding, data.horizontal)
        compare(alice.rightPadding, data.horizontal)
    }
}
