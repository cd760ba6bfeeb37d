import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the command center, a text field's completion list, the symbols popup and the
// transliteration popup, saved for review.
TestCase {
    id: testCase

    name: "CenterPictures"
    when: windowShown
    visible: true
    width: 1100
    height: 760

    function save(fileName) {
        // The popups lie on the window's overlay, which a picture of the window includes.
        TestSupport.waitForFrame(testCase)
        grabImage(testCase).save(TestSupport.artefactPath(fileName))
    }

    function cleanup() {
        Runtime.language.setActiveCode(QtLocale.English)
    }

    function test_commandCenter() {
        CommandCenter.init(testCase)
        CommandCenter.open()
        tryCompare(CommandCenter, "opened", true, 30000)
        findChild(CommandCenter.contentItem, "searchField").text = "scene"
        // The second row is the one Enter would run: it shows highlighted.
        const view = findChild(CommandCenter.contentItem, "actionsView")
        tryCompare(view, "currentIndex", 0, 30000)
        keyClick(Qt.Key_Down)
        tryVerify(() => view.highlightItem !== null && view.currentItem !== null
                        && view.highlightItem.y === view.currentItem.y, 30000)
        testCase.save("command-center.png")
        CommandCenter.close()
        tryCompare(CommandCenter, "visible", false, 30000)
    }

    function test_completionList() {
        field.text = ""
        field.completionStrings = ["INT. HOUSE - NIGHT", "INT. HOTEL LOBBY - DAY", "INT. HOSPITAL - DAY"]
        field.forceActiveFocus()
        for (const letter of "int. ho")
            keyClick(letter)
        tryVerify(() => field.completionHasSuggestions && field.completionShown, 30000)
        keyClick(Qt.Key_Down)
        compare(field.completionRow, 1)
        testCase.save("textfield-completion.png")
        keyClick(Qt.Key_Escape)
        field.completionStrings = []
        field.text = ""
    }

    function test_symbolsOnEmoji() {
        field.forceActiveFocus()
        keyClick(Qt.Key_F3)
        tryCompare(findChild(field, "symbolsPopup"), "opened", true, 30000)
        findChild(field, "symbolsPanel").currentIndex = 2
        testCase.save("symbols-emoji.png")
        keyClick(Qt.Key_Escape)
        tryCompare(field, "showingSymbols", false, 30000)
    }

    function test_transliterationPopup() {
        Runtime.language.setActiveCode(QtLocale.Hindi)
        field.text = ""
        field.forceActiveFocus()
        for (const letter of "namaste")
            keyClick(letter)
        tryCompare(field.LanguageTransliterator.popup, "opened", true, 30000)
        testCase.save("transliteration-popup.png")
        keyClick(Qt.Key_Escape)
    }

    Rectangle {
        anchors.fill: parent
        color: Runtime.colors.primary.windowColor
    }

    QelTextField {
        id: field

        x: 40
        y: 60
        width: 400
        placeholderText: "Scene heading"
    }

    ActionManager {
        objectName: "zqPictureScene"
        title: "Scene"

        Action { text: "Add Scene"; property string tooltip: "Adds a new scene after the current one." }
        Action { text: "Scene Heading"; shortcut: "Ctrl+1"; checkable: true; checked: true }
        Action { text: "Split Scene"; shortcut: "Ctrl+Shift+Return" }
        Action { text: "Jump to Scene Number"; property var keywords: ["go to", "find"] }
    }
}
