import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// The shortcuts page (search, conflicts, restoring) and the language options page.
SettingsTestCase {
    id: testCase

    name: "InputPages"

    Action {
        id: probe

        text: "Probe Command"
        property string tooltip: "Sends a signal to the moon"
        property var keywords: ["lunar", "orbit"]
    }

    QtObject {
        id: fileGroup

        property string title: "File"
    }

    function test_filterHaystack_data() {
        return [
            { tag: "group prefix", filter: "file: ", found: true },
            { tag: "group prefix, any case", filter: "FILE: pro", found: true },
            { tag: "keyword", filter: "orbit", found: true },
            { tag: "tool tip", filter: "the moon", found: true },
            { tag: "text", filter: "probe", found: true },
            { tag: "elsewhere", filter: "zebra", found: false },
            { tag: "empty", filter: "", found: true }
        ]
    }

    function test_filterHaystack(data) {
        const page = settingsPage("Application", 2)
        page.lookup = data.filter
        compare(page.matches(probe, fileGroup), data.found)
    }

    function test_conflictRefused() {
        const page = settingsPage("Application", 2)
        const save = ActionHub.fileOperations.find("fileSave")
        const open = ActionHub.fileOperations.find("fileOpen")
        const before = open.shortcut
        ActionHub.assignShortcut(open, save.shortcut)
        compare(messageBox("Shortcut Conflict").message, Gui.nativeShortcut(save.shortcut) + " is already mapped to <b>" + save.text + "</b>.")
        compare(open.shortcut, before)
        answer("Shortcut Conflict", "Ok")
        verify(page)
    }

    function test_restoreCounts() {
        const page = settingsPage("Application", 2)
        const save = ActionHub.fileOperations.find("fileSave")
        const original = save.shortcut
        ActionHub.assignShortcut(save, "Ctrl+Alt+Shift+F9")
        page.lookup = "file: save"
        page.model.filter()
        page.restoreAll()
        compare(messageBox("Shortcuts Restored").message, "Default shortcut was restored on 1 action(s).")
        answer("Shortcuts Restored", "Ok")
        compare(save.shortcut, original)
        page.restoreAll()
        compare(messageBox("None Required").message, "All actions already have default shortcuts.")
    }

    // A lookup that lists one action opens its shortcut editor at once.
    function test_oneMatchLookupEdits() {
        const dialog = opened(ShortcutEditorDialog.launch("file: save as"))
        tryVerify(() => {
            for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
                if (Runtime.dialogs.objectAt(i).title === "Change Shortcut")
                    return true
            }
            return false
        }, 30000)
        verify(dialog.contentInstance.listView.count === 1)
    }

    function languagePage() {
        return settingsPage("Language", 0)
    }

    function test_englishWhileThePageLives() {
        Runtime.language.setActiveCode(QtLocale.English)
        Runtime.language.supported.addLanguage(QtLocale.Tamil)
        Runtime.language.setActiveCode(QtLocale.Tamil)
        const page = languagePage()
        compare(Runtime.language.activeCode, QtLocale.English)
        const gone = destroyedSpy(page)
        SettingsDialog.closeSingleInstance()
        gone.wait(30000)
        compare(Runtime.language.activeCode, QtLocale.Tamil)
        Runtime.language.setActiveCode(QtLocale.English)
    }

    function test_addLanguageByName() {
        Runtime.language.supported.removeLanguage(QtLocale.Hindi)
        const page = languagePage()
        verify(page.addLanguageNamed("hindi"))
        verify(Runtime.language.supported.hasLanguage(QtLocale.Hindi))
        compare(page.selectedLanguage.code, QtLocale.Hindi)
    }

    // The page shows the selected language as it is now, not as it was when it was selected.
    function test_languagePageShowsLiveValues_data() {
        return [
            { tag: "new shortcut", code: QtLocale.French,
              change: page => page.assignShortcut("Ctrl+Alt+Shift+F"),
              shows: page => control(page, "languageShortcut").portableShortcut === "Ctrl+Alt+Shift+F" },
            { tag: "auto select unticked", code: QtLocale.Tamil,
              change: page => {
                  Runtime.language.supported.resetLanguageTranslator(QtLocale.Tamil)
                  verify(!control(page, "inputMethod").enabled)
                  mouseClick(control(page, "autoSelect"))
              },
              shows: page => control(page, "inputMethod").enabled },
            { tag: "font of another script", code: QtLocale.French,
              change: page => {
                  page.assignFont("DejaVu Sans Mono")
                  answer("Font Changes", "Ok")
                  compare(control(page, "languageHeading").font.family, "DejaVu Sans Mono")
                  page.languageList.currentIndex = rowOf(QtLocale.Tamil)
              },
              shows: page => control(page, "languageHeading").font.family === "Lohit Tamil" }
        ]
    }

    function rowOf(code) {
        const supported = Runtime.language.supported
        for (let i = 0; i < supported.count; ++i) {
            if (supported.languageAt(i).code === code)
                return i
        }
        return -1
    }

    function test_languagePageShowsLiveValues(data) {
        const supported = Runtime.language.supported
        supported.addLanguage(QtLocale.Tamil)
        supported.addLanguage(QtLocale.French)
        const page = languagePage()
        page.languageList.currentIndex = rowOf(data.code)
        compare(page.selectedLanguage.code, data.code)
        data.change(page)
        tryVerify(() => data.shows(page), 30000)
        supported.assignLanguageFontFamily(QtLocale.French, "Courier Prime")
    }

    function test_unknownLanguageName() {
        const page = languagePage()
        const count = Runtime.language.supported.count
        verify(!page.addLanguageNamed("Klingonese"))
        compare(messageBox("Add Language Error").message, "No language by name \"Klingonese\" was found.")
        compare(Runtime.language.supported.count, count)
    }
}
