import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The pages that edit the open document or the user's defaults: formatting rules, page
// setup, tracks, story beats and index card fields; a read-only document is left alone.
SettingsTestCase {
    id: testCase

    name: "DocumentPages"

    function formattingPage() {
        const dialog = opened(ScreenplayFormattingRulesDialog.launch())
        tryVerify(() => dialog.contentInstance !== null, 30000)
        return dialog.contentInstance.page
    }

    // An edit lands in both formats at once, inside a transaction that holds back the
    // editor's re-formatting until the page goes.
    function test_formattingEditLandsInBothFormats() {
        // The page of the case before may still go while this one lives (a closed dialog is
        // destroyed later); it must leave this page's transaction open.
        const page = formattingPage()
        page.typeSelector.currentIndex = 1
        compare(page.selectedType, SceneElement.Action)
        const display = Quelda.document.formatting.elementFormat(SceneElement.Action)
        const print = Quelda.document.printFormat.elementFormat(SceneElement.Action)
        verify(display.inTransaction && print.inTransaction)
        page.setAttribute("textAlignment", Qt.AlignHCenter)
        page.setAttribute("lineHeight", 2.5)
        compare([display.textAlignment, print.textAlignment], [Qt.AlignHCenter, Qt.AlignHCenter])
        // 250 % is kept as the format's largest line height.
        compare([display.lineHeight, print.lineHeight], [2.0, 2.0])
        verify(Quelda.document.formatting.hasChangesToCommit())
        const committed = signalSpy(display, "inTransactionChanged")
        const gone = destroyedSpy(page)
        ScreenplayFormattingRulesDialog.closeSingleInstance()
        gone.wait(30000)
        compare(committed.count, 1)
        verify(!display.inTransaction && !print.inTransaction)
        verify(!Quelda.document.formatting.hasChangesToCommit())
    }

    // Every entry of the toolbar's type and language boxes shows whole once chosen, on the
    // page in the settings dialog of a window on a 1366x768 screen.
    function test_selectorEntriesShowWhole_data() {
        return [{ tag: "paragraph type", selector: "typeSelector" }, { tag: "paragraph language", selector: "languageSelector" }]
    }

    function test_selectorEntriesShowWhole(data) {
        testCase.resizeWindow(1366, 750)
        const page = settingsPage("Screenplay", 2)
        const selector = findChild(page, data.selector)
        tryVerify(() => selector.visible && selector.count > 1, 30000)
        const shown = selector.contentItem
        for (let i = 0; i < selector.count; ++i) {
            selector.currentIndex = i
            tryCompare(shown, "text", selector.textAt(i), 30000)
            const room = shown.width - shown.leftPadding - shown.rightPadding
            verify(shown.contentWidth <= room, "\"" + shown.text + "\" needs " + shown.contentWidth + " pixels, has " + room)
        }
        testCase.resizeWindow(1280, 900)
    }

    // The text colour button is no blank gap: it shows the type's colour on a page swatch,
    // and a letter in the page's own text colour while the type has none.
    function test_colorButtonShowsTheColor_data() {
        return [
            { tag: "red", color: "#e60000", letter: "#e60000" },
            { tag: "none", color: "transparent", letter: "black" }
        ]
    }

    function test_colorButtonShowsTheColor(data) {
        Runtime.applicationSettings.colorMode = "Light"
        const page = formattingPage()
        const button = control(page, "colorButton")
        button.colorPicked(data.color)
        const swatch = control(button, "colorSwatch")
        verify(swatch.visible && swatch.width >= 0.8 * button.width - 1, "a swatch fills the button")
        verify(Qt.colorEqual(control(button, "colorLetter").color, data.letter))
        waitForItemPolished(button)
        const face = grabImage(testCase)
        const origin = button.mapToItem(testCase, 0, 0)
        const corner = face.pixel(origin.x + 1, origin.y + 1)
        let inked = false
        for (let x = origin.x + button.width / 3; x < origin.x + 2 * button.width / 3 && !inked; ++x)
            inked = !Qt.colorEqual(face.pixel(x, origin.y + button.height / 2), corner)
        verify(inked, "the face is drawn")
    }

    // The tool bar's icons are drawn for the scheme in force.
    function test_toolIconsFollowTheScheme_data() {
        return [ { tag: "light", mode: "Light", folder: "/light/" }, { tag: "dark", mode: "Dark", folder: "/dark/" } ]
    }

    function test_toolIconsFollowTheScheme(data) {
        Runtime.applicationSettings.colorMode = data.mode
        const page = formattingPage()
        for (const name of ["boldButton", "italicsButton", "underlineButton", "alignmentButton",
                            "lineSpacingButton", "indentButton", "copyButton"]) {
            const icon = control(control(page, name), "icon")
            verify(String(icon.source).indexOf("image://icon" + data.folder) === 0, name + ": " + icon.source)
        }
        Runtime.applicationSettings.colorMode = "System"
    }

    // The copy dialog names the selected paragraph type, from the first showing on.
    function test_copyDialogNamesTheSelectedType() {
        const page = formattingPage()
        compare(page.copyDialog.typeLabel, "Heading")
        page.typeSelector.currentIndex = 3
        compare(page.copyDialog.typeLabel, "Dialogue")
    }

    function test_copyAttributes() {
        const page = formattingPage()
        page.typeSelector.currentIndex = 3
        const dialogue = Quelda.document.formatting.elementFormat(SceneElement.Dialogue)
        page.setAttribute("lineHeight", 1.5)
        page.copyAttributes([SceneElementFormat.LineHeight])
        for (const type of [SceneElement.Action, SceneElement.Character, SceneElement.Heading]) {
            compare(Quelda.document.formatting.elementFormat(type).lineHeight, 1.5)
            compare(Quelda.document.printFormat.elementFormat(type).lineHeight, 1.5)
        }
        compare(dialogue.lineHeight, 1.5)
    }

    // Factory reset replaces the document's formatting without undo, so it asks first.
    function test_factoryResetAsks_data() {
        return [
            { tag: "yes", answer: "Yes", reset: true },
            { tag: "no", answer: "No", reset: false }
        ]
    }

    function test_factoryResetAsks(data) {
        const page = formattingPage()
        page.setAttribute("textIndent", 40)
        const heading = Quelda.document.formatting.elementFormat(SceneElement.Heading)
        mouseClick(control(page, "factoryResetButton"))
        compare(heading.textIndent, 40)
        answer("Factory Reset", data.answer)
        compare(heading.textIndent === 40, !data.reset)
    }

    // A default that cannot be written is reported.
    function test_makeDefaultFailureReported() {
        const page = formattingPage()
        const file = EditorActions.freshFolder(besideSettings("formatting.json"))
        verify(file !== "")
        mouseClick(control(page, "makeDefaultButton"))
        compare(messageBox("Make Default").message, "Couldn't save the formatting as the default for new documents.")
        answer("Make Default", "Ok")
        verify(EditorActions.replaceWithFile(file))
    }

    function test_paperSizeReachesBothLayouts() {
        const dialog = opened(ScreenplayPageSetupDialog.launch())
        const page = dialog.contentInstance.page
        page.pageSetup.useFactoryDefaults()
        page.setPaperSize(ScreenplayPageLayout.A4)
        compare(Quelda.document.pageSetup.paperSize, ScreenplayPageLayout.A4)
        compare(Quelda.document.formatting.pageLayout.paperSize, ScreenplayPageLayout.A4)
        compare(Quelda.document.printFormat.pageLayout.paperSize, ScreenplayPageLayout.A4)
        verify(!page.pageSetup.usingFactoryDefaults)
        verify(control(page, "useFactoryDefaults").enabled)

        // Restoring carries the paper size into the formats at once.
        mouseClick(control(page, "useFactoryDefaults"))
        compare(Quelda.document.formatting.pageLayout.paperSize, ScreenplayPageLayout.Letter)
        compare(Quelda.document.printFormat.pageLayout.paperSize, ScreenplayPageLayout.Letter)
        verify(!control(page, "useFactoryDefaults").enabled)

        page.setPaperSize(ScreenplayPageLayout.A4)
        mouseClick(control(page, "saveAsDefaults"))
        compare("" + TestSupport.settingsValue("PageSetup/paperSize"), "" + ScreenplayPageLayout.A4)
        verify(TestSupport.settingsContains("PageSetup/watermarkRotation"))
        verify(!control(page, "saveAsDefaults").enabled)
        verify(!control(page, "useSavedDefaults").enabled)
    }

    // A header or footer slot shows its value whole, or elided with the whole value in a tip;
    // its list shows the longest value whole. At both common window sizes.
    function test_headerFooterSlotsShowTheirField_data() {
        return [
            { tag: "1366x768", width: 1366, height: 768 },
            { tag: "1920x1080", width: 1920, height: 1080 }
        ]
    }

    function test_headerFooterSlotsShowTheirField(data) {
        resizeWindow(data.width, data.height)
        const dialog = opened(ScreenplayPageSetupDialog.launch())
        const page = dialog.contentInstance.page
        for (const key of ["headerLeft", "headerCenter", "headerRight", "footerLeft", "footerCenter", "footerRight"]) {
            const box = control(page, key)
            box.currentIndex = HeaderFooter.PageNumberOfCount
            compare(box.displayText, "PageNumberOfCount")
            const shown = box.contentItem
            waitForItemPolished(shown)
            if (shown.truncated === true) {
                // Without a pointer device the platform may turn hovering off.
                box.hoverEnabled = true
                mouseMove(box, box.width / 2, box.height / 2)
                tryVerify(() => box.ToolTip.visible, 30000, key + " tips its value")
                compare(box.ToolTip.text, "PageNumberOfCount")
                mouseMove(testCase, 0, 0)
            } else {
                verify(shown.contentWidth <= shown.width - shown.leftPadding - shown.rightPadding,
                       key + " shows " + shown.contentWidth + " of " + shown.width)
            }
            verify(box.popup.width >= longestSlot.advanceWidth + 2 * box.leftPadding, key + "'s list shows it whole")
        }
        resizeWindow(1280, 900)
    }

    TextMetrics {
        id: longestSlot

        font.pointSize: Runtime.idealFontMetrics.font.pointSize
        text: "PageNumberOfCount"
    }

    // The rotation box takes its own range, the factory -45 included.
    function test_rotationRange_data() {
        return [
            { tag: "factory", text: "-45 degrees", valid: true },
            { tag: "lowest", text: "-180 degrees", valid: true },
            { tag: "highest", text: "180", valid: true },
            { tag: "beyond", text: "181 degrees", valid: false },
            { tag: "far below", text: "-270", valid: false }
        ]
    }

    function test_rotationRange(data) {
        const dialog = opened(ScreenplayPageSetupDialog.launch())
        const box = control(dialog.contentInstance.page, "watermarkRotation")
        compare([box.from, box.to], [-180, 180])
        compare(box.validator.regularExpression.test(data.text), data.valid)
    }

    function test_trackKeywordsLowerCased() {
        const page = settingsPage("Screenplay", 3)
        page.addKeyword("Flashback")
        page.addKeyword("FLASHBACK")
        page.addKeyword("Night")
        compare(Quelda.document.userData.allowedOpenTagsInTracks, ["flashback", "night"])
        page.removeKeyword("NIGHT")
        compare(Quelda.document.userData.allowedOpenTagsInTracks, ["flashback"])
    }

    function test_trackKeywordsOffWhenReadOnly() {
        EditorActions.setDocumentReadOnly(true)
        const page = settingsPage("Screenplay", 3)
        verify(control(page, "keywordsInput").readOnly)
        for (const tag of Quelda.document.structure.sceneTags)
            verify(!control(page, "keyword:" + tag).enabled)
    }

    function test_defaultStoryBeatsWritten() {
        const page = settingsPage("Structure", 1)
        compare(page.target, page.e_DefaultGlobalTarget)
        const text = "[Quest]\n<ACT 1>Call"
        control(page, "beatsText").text = text
        page.apply()
        compare(File.read(Quelda.document.structure.defaultGroupsDataFile), text)
        answer("Story Beats", "No")
    }

    // Neither a failed write nor a read-only document is offered the story beats; a failed
    // write is reported.
    function test_storyBeatsQuestion_data() {
        return [
            { tag: "written", unwritable: false, readOnly: false, box: "Story Beats", buttons: ["Yes", "No"] },
            { tag: "read-only document", unwritable: false, readOnly: true, box: "", buttons: [] },
            { tag: "failed write", unwritable: true, readOnly: false, box: "Story Beats", buttons: ["Ok"] }
        ]
    }

    function test_storyBeatsQuestion(data) {
        const file = Quelda.document.structure.defaultGroupsDataFile
        if (data.unwritable)
            verify(EditorActions.freshFolder(besideSettings("storybeats.lst")) !== "")
        EditorActions.setDocumentReadOnly(data.readOnly)
        const page = settingsPage("Structure", 1)
        control(page, "beatsText").text = "[Quest]\n<ACT 1>Call"
        page.apply()
        if (data.box !== "") {
            const box = messageBox(data.box)
            compare(box.buttons, data.buttons)
            answer(data.box, data.buttons[data.buttons.length - 1])
        } else {
            wait(0)
            verify(!hasMessageBox("Story Beats"))
        }
        if (data.unwritable)
            verify(EditorActions.replaceWithFile(file))
    }

    function test_indexCardFieldsTrimmedAndLimited() {
        const page = settingsPage("Structure", 2)
        const model = page.fieldsModel
        model.array = []
        model.modified = false
        verify(model.capture(0, "name", " Act ".trim()))
        verify(model.capture(1, "description", "no label"))
        compare(model.capture(3, "name", "far"), false)
        for (let i = model.count; i < 5; ++i)
            model.capture(i, "name", "F" + i)
        compare(model.maxCount, 5)
        verify(!findChild(page, "label5"))
        page.applyFields()
        answer("Index Card Fields", "No")
        const names = Array.from(Quelda.document.structure.defaultIndexCardFields).map(field => field.name)
        compare(names, ["Act", "F2", "F3", "F4"])
    }

    // The paragraph under the pointer is highlighted and named, except the selected one.
    function test_previewNamesTheParagraphUnderThePointer() {
        const page = formattingPage()
        const preview = control(page, "formattingPreview")
        const text = findChild(preview, "sampleText")
        waitForRendering(text, 30000)
        const pointAt = type => {
            const rect = preview.binder.sceneElementBoundingRect(preview.paragraphOf(type))
            verify(rect.width > 0 && rect.height > 0)
            mouseMove(text, rect.x + text.leftPadding + rect.width / 2, rect.y + text.topPadding + rect.height / 2)
        }
        pointAt(SceneElement.Action)
        tryCompare(preview, "hoveredElement", preview.paragraphOf(SceneElement.Action), 30000)
        tryVerify(() => preview.hoverHighlight.visible, 30000)
        compare(preview.hoverHighlight.opacity, 0.5)
        compare(preview.hoverToolTip.text, "Action")
        tryVerify(() => preview.hoverToolTip.visible, 30000)

        pointAt(SceneElement.Heading)
        tryCompare(preview, "hoveredElement", preview.paragraphOf(SceneElement.Heading), 30000)
        compare(preview.hoverHighlight.opacity, 0)
        verify(!preview.hoverToolTip.visible)

        mouseMove(page, 1, 1)
        tryCompare(preview, "hoveredElement", null, 30000)
        tryVerify(() => !preview.hoverHighlight.visible, 30000)
    }

    // Tab runs label, description, next label through the rows that take input, and wraps.
    function test_indexCardFieldsKeyboardOrder() {
        const page = settingsPage("Structure", 2)
        page.fieldsModel.array = [{ name: "Act", description: "Which act" }]
        let label1 = null
        tryVerify(() => (label1 = findChild(page, "label1")) !== null && label1.enabled, 30000)
        verify(!findChild(page, "label2").enabled)
        const order = ["label0", "description0", "label1", "description1", "label0"]
        const first = findChild(page, order[0])
        waitForRendering(first, 30000)
        first.forceActiveFocus()
        for (let i = 1; i < order.length; ++i) {
            keyClick(Qt.Key_Tab)
            tryVerify(() => findChild(page, order[i]).activeFocus, 30000, "Tab reaches " + order[i])
        }
        keyClick(Qt.Key_Backtab)
        tryVerify(() => findChild(page, "description1").activeFocus, 30000)
    }
}
