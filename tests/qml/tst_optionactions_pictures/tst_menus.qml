import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaOptionTest

// The format, markup and language groups as menus, for review.
TestCase {
    id: picturesTest

    name: "GroupMenus"
    when: windowShown
    width: 900
    height: 700

    Component.onCompleted: ActionHub.init(picturesTest)

    Component {
        id: menuComponent

        ActionManagerMenu {
            width: 420
        }
    }

    function test_menus_data() {
        return [
            { tag: "format", group: ActionHub.paragraphFormats, file: "optionactions-format-menu.png" },
            { tag: "markup", group: ActionHub.markupTools, file: "optionactions-markup-menu.png" },
            { tag: "languages", group: ActionHub.languageOptions, file: "optionactions-language-menu.png" }
        ]
    }

    function test_menus(data) {
        if (data.tag === "languages") {
            const available = LanguageEngine.availableLanguages
            for (let i = 0; i < available.count && LanguageEngine.supportedLanguages.count < 3; ++i)
                LanguageEngine.supportedLanguages.addLanguage(available.languageAt(i).code)
        }
        const menu = createTemporaryObject(menuComponent, picturesTest, { actionManager: data.group })
        menu.x = 20
        menu.y = 20
        menu.open()
        tryCompare(menu, "opened", true, 30000)
        tryVerify(() => menu.count > 0, 30000)
        waitForRendering(picturesTest, 30000)
        const image = grabImage(picturesTest)
        image.save(OptionTest.artefactPath(data.file))
        menu.close()
    }
}
