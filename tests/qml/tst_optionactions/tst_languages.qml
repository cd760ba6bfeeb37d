import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaOptionTest

// The language and input groups over the supported languages, with a fake keyboard layout
// system whose English and French layouts the test switches between.
TestCase {
    id: languagesTest

    name: "Languages"
    when: windowShown
    width: 800
    height: 600

    readonly property SupportedLanguages supported: LanguageEngine.supportedLanguages

    Component.onCompleted: {
        ActionHub.init(languagesTest)
        MessageBox.parent = languagesTest
    }

    function codeOf(name: string): int {
        const available = LanguageEngine.availableLanguages
        for (let i = 0; i < available.count; ++i) {
            if (available.languageAt(i).name === name)
                return available.languageAt(i).code
        }
        fail("no language " + name)
        return -1
    }

    // Makes the supported languages exactly these, in this order, English first.
    function useLanguages(languageNames: var): void {
        Runtime.language.setActiveCode(codeOf("English"))
        for (const code of supported.languageCodes.slice()) {
            if (code !== codeOf("English"))
                supported.removeLanguage(code)
        }
        for (const languageName of languageNames) {
            if (languageName !== "English")
                supported.addLanguage(codeOf(languageName))
        }
        tryCompare(supported, "count", languageNames.length, 30000)
    }

    function names(): var {
        const group = ActionHub.languageOptions
        let result = []
        for (let i = 0; i < group.count; ++i)
            result.push(group.at(i).objectName !== "" ? group.at(i).objectName : group.at(i).text)
        return result
    }

    function languageAction(languageName: string): var {
        const group = ActionHub.languageOptions
        for (let i = 0; i < group.count; ++i) {
            if (group.at(i).text === languageName && group.at(i).objectName === "")
                return group.at(i)
        }
        fail("no action for " + languageName)
        return null
    }

    function init() {
        LanguageEngine.handleLanguageSwitch = true
        OptionTest.switchSystemLayout("en_US")
    }

    function test_order_data() {
        return [
            { tag: "one language", languages: ["English"] },
            { tag: "three languages", languages: ["English", "Hindi", "Tamil"] }
        ]
    }

    function test_order(data) {
        useLanguages(data.languages)
        const expected = ["platformLanguage"].concat(data.languages)
                         .concat(["Language Settings", "nextLanguage", "handleLanguageSwitch"])
        tryVerify(() => JSON.stringify(names()) === JSON.stringify(expected), 30000,
                  "order " + JSON.stringify(names()))
        const n = data.languages.length
        compare(ActionHub.languageOptions.find("nextLanguage").sortOrder, n + 2)
        compare(ActionHub.languageOptions.find("nextLanguage").enabled, n > 1)
        compare(ActionHub.languageOptions.find("handleLanguageSwitch").enabled, n > 1)
        for (const languageName of data.languages) {
            const a = languageAction(languageName)
            verify(a.checkable)
            verify(a.hideInCommandCenter)
            verify(a.enabled)
            compare(a.checked, languageName === "English")
        }
    }

    function test_activeEntryStaysChecked() {
        useLanguages(["English", "Hindi"])
        const hindi = languageAction("Hindi")
        hindi.trigger()
        compare(Runtime.language.activeCode, codeOf("Hindi"))
        verify(languageAction("Hindi").checked)
        verify(!languageAction("English").checked)
        languageAction("Hindi").trigger()
        compare(Runtime.language.activeCode, codeOf("Hindi"))
        tryVerify(() => languageAction("Hindi").checked, 30000)
        compare(ActionHub.languageOptions.iconSource, Runtime.language.active.iconSource.toString())
    }

    function test_nextLanguageCycles() {
        useLanguages(["English", "Hindi", "Tamil"])
        const next = ActionHub.languageOptions.find("nextLanguage")
        compare(next.shortcut, "F6")
        keyClick(Qt.Key_F6)
        compare(Runtime.language.activeCode, codeOf("Hindi"))
        keyClick(Qt.Key_F6)
        compare(Runtime.language.activeCode, codeOf("Tamil"))
        keyClick(Qt.Key_F6)
        compare(Runtime.language.activeCode, codeOf("English"), "after the last, the first")

        useLanguages(["English"])
        verify(!next.enabled)
        verify(!ActionHub.languageOptions.find("handleLanguageSwitch").enabled)
        keyClick(Qt.Key_F6)
        compare(Runtime.language.activeCode, codeOf("English"))
    }

    function test_ownershipToggle() {
        useLanguages(["English", "Hindi"])
        Runtime.screenplayEditorSettings.languageInputPreferenceChecked = false
        const toggle = ActionHub.languageOptions.find("handleLanguageSwitch")
        verify(toggle.checked)
        toggle.trigger()
        compare(LanguageEngine.handleLanguageSwitch, false)
        verify(!toggle.checked)
        verify(Runtime.screenplayEditorSettings.languageInputPreferenceChecked)
        // While the system owns switching, the language entries and F6 rest.
        verify(!languageAction("Hindi").enabled)
        verify(!ActionHub.languageOptions.find("nextLanguage").enabled)
        compare(ActionHub.languageOptions.find("platformLanguage").visible, true)
        toggle.trigger()
        compare(LanguageEngine.handleLanguageSwitch, true)
        compare(ActionHub.languageOptions.find("platformLanguage").visible, false)
    }

    // A menu built from the group follows the switch of ownership: the system-language entry
    // comes and goes with it, and the menu bar's list too.
    function test_menuFollowsOwnership() {
        useLanguages(["English", "Hindi"])
        const menu = createTemporaryObject(languageMenu, languagesTest)
        const platform = ActionHub.languageOptions.find("platformLanguage")
        const entries = () => {
            const list = []
            for (let i = 0; i < menu.count; ++i)
                list.push(menu.itemAt(i).action)
            return list
        }
        verify(entries().indexOf(platform) < 0)
        LanguageEngine.handleLanguageSwitch = false
        tryVerify(() => entries().indexOf(platform) === 0, 30000)
        verify(ActionHub.languageOptions.nativelyVisibleActions.indexOf(platform) >= 0)
        LanguageEngine.handleLanguageSwitch = true
        tryVerify(() => entries().indexOf(platform) < 0, 30000)
        verify(ActionHub.languageOptions.nativelyVisibleActions.indexOf(platform) < 0)
    }

    Component {
        id: languageMenu

        ActionManagerMenu {
            actionManager: ActionHub.languageOptions
        }
    }

    function test_platformLanguage_data() {
        return [
            { tag: "known", layout: "en_US", text: "en", generic: false, name: "English" },
            { tag: "unknown", layout: "none", text: "OTH", generic: true, name: "unknown" }
        ]
    }

    function test_platformLanguage(data) {
        LanguageEngine.handleLanguageSwitch = false
        OptionTest.switchSystemLayout(data.layout)
        const platform = ActionHub.languageOptions.find("platformLanguage")
        tryCompare(platform, "text", data.text, 30000)
        compare(platform.icon.source.toString() === "qrc:/icons/content/language.png", data.generic)
        verify(platform.enabled)
        platform.trigger()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "Platform Language")
        verify(box.message.indexOf("The active language in your OS is <b>" + data.name + "</b>.") === 0, box.message)
        compare(box.buttons, ["Yes", "No"])
        box.close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        tryVerify(() => languagesTest.Overlay.overlay.children.length === 0, 30000)
    }

    function test_alphabetMappings() {
        const mappings = ActionHub.inputOptions.find("alphabetMappings")
        compare(ActionHub.inputOptions.objectName, "inputOptions")
        compare(mappings.text, "Alphabet Mappings")
        compare(mappings.shortcut, "Ctrl+K")
        useLanguages(["English", "Hindi"])
        verify(!mappings.enabled, "English has no alphabet mappings")
        compare(mappings.visible, false)
        Runtime.language.setActiveCode(codeOf("Hindi"))
        const option = Runtime.language.activeTransliterationOption
        const expected = option !== undefined && option.valid && option.hasAlphabetMappings
        compare(mappings.enabled, expected)
        compare(mappings.visible, expected)
        compare(mappings.tooltip, "Show English to Hindi alphabet mappings.")
    }
}
