import QtQuick
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "Transliteration"
    when: windowShown
    width: 800
    height: 600

    function cleanup() {
        Runtime.language.setActiveCode(QtLocale.English)
    }

    function test_popupUnderTheTypedWord() {
        Runtime.language.setActiveCode(QtLocale.Hindi)
        verify(Runtime.language.activeTransliterationIsInApp)
        field.text = ""
        field.forceActiveFocus()
        keyClick(Qt.Key_K)
        const transliterator = field.LanguageTransliterator
        const popup = transliterator.popup
        tryCompare(popup, "visible", true, 30000)
        compare(popup.transliterator, transliterator)
        compare(transliterator.suggestions.length, 1)
        compare(popup.suggestions, transliterator.suggestions)
        const word = transliterator.textRect
        const topLeft = field.mapToItem(popup.parent, word.x, word.y)
        compare(popup.x, topLeft.x + 10)
        compare(popup.y, topLeft.y + word.height + 5)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false, 30000)
        compare(field.text, "k")
    }

    function test_fiveRowsThenScrolling_data() {
        return [
            { tag: "three", count: 3, shown: 3 },
            { tag: "five", count: 5, shown: 5 },
            { tag: "seven", count: 7, shown: 5 }
        ]
    }

    function test_fiveRowsThenScrolling(data) {
        const list = []
        for (let i = 0; i < data.count; ++i)
            list.push("suggestion " + i)
        const font = Qt.font({ family: Runtime.idealFontMetrics.font.family, pointSize: 21 })
        const popup = popupComponent.createObject(testCase, { parent: field, suggestions: list, editorFont: font })
        tryCompare(popup, "visible", true, 30000)
        const view = findChild(popup.contentItem, "suggestionList")
        verify(view !== null)
        const row = view.itemAtIndex(0)
        compare(row.font.pointSize, 21)
        compare(row.font.family, font.family)
        compare(row.width, view.width)
        const rowHeight = row.height
        compare(rowHeight, view.rowHeight)
        compare(view.height, rowHeight * data.shown)
        compare(view.contentHeight > view.height, data.count > 5)
        popup.destroy()
    }

    function test_fiftyConsonantsMakeFiveColumns() {
        const view = mappingsComponent.createObject(testCase, { option: fakeOption })
        const section = findChild(view, "section:Consonants")
        verify(section !== null)
        const grid = findChild(section, "grid")
        compare(grid.columns, 5)
        // Down each column first: the eleventh letter starts the second column.
        const cells = []
        for (let i = 0; i < grid.children.length; ++i) {
            if (grid.children[i].objectName === "cell")
                cells.push(grid.children[i])
        }
        compare(cells.length, 50)
        compare(cells[9].x, cells[0].x)
        verify(cells[10].x > cells[9].x)
        compare(cells[10].y, cells[0].y)
        compare(findChild(findChild(view, "section:Digits"), "grid").columns, 1)
        view.destroy()
    }

    QelTextField {
        id: field

        x: 20
        y: 40
        width: 300
    }

    QtObject {
        id: fakeOption

        readonly property int languageCode: QtLocale.Hindi
        readonly property QtObject transliterator: QtObject {
            function alphabetMappings(code) {
                const entries = (prefix, count) => {
                    const list = []
                    for (let i = 0; i < count; ++i)
                        list.push({ latin: prefix + i, unicode: "क" })
                    return list
                }
                return {
                    valid: true,
                    language: { font: () => Qt.font({ family: "Lohit Devanagari" }) },
                    vowels: entries("a", 12),
                    consonants: entries("k", 50),
                    digits: entries("", 10),
                    symbols: entries("s", 3)
                }
            }
        }
    }

    Component {
        id: popupComponent

        LanguageTransliteratorPopup { }
    }

    Component {
        id: mappingsComponent

        AlphabetMappingsView { }
    }
}
