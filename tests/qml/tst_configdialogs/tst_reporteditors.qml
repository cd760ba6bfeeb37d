import QtQuick
import QtTest
import Quelda.App

// The field editors of the report dialog, each made as the dialog makes it: given the
// generator, then its field, then asked to get ready.
ConfigDialogTestCase {
    id: testCase

    name: "ReportFieldEditors"

    readonly property string editorFolder: "qrc:/Quelda/App/dialogs/reportconfigurationdialog/"

    function generator(title: string): var {
        const report = Quelda.document.createReportGenerator(title)
        verify(report, title)
        return report
    }

    function fieldOf(report: var, name: string): var {
        const field = report.configuration().fields.find(entry => entry.name === name)
        verify(field !== undefined, name)
        return field
    }

    function makeEditor(report: var, field: var, width: real): var {
        const component = Qt.createComponent(testCase.editorFolder + "editor_" + field.editor + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        const editor = createTemporaryObject(component, testCase, { width: width === undefined ? 700 : width })
        editor.report = report
        editor.fieldInfo = field
        if (typeof editor.getReady === "function")
            editor.getReady()
        return editor
    }

    function spyOn(target: var, signalName: string): var {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    // The check boxes of an editor that show, in order, by object name.
    function shownBoxes(editor: var, name: string): var {
        const found = []
        const visit = (node) => {
            if (!node)
                return
            if (node.objectName === name && node.visible && node.height > 0)
                found.push(node)
            for (let i = 0; i < node.children.length; ++i)
                visit(node.children[i])
        }
        visit(editor)
        return found
    }

    function test_choiceOpensOnTheStoredValue() {
        const report = generator("Scene Character Matrix")
        report.type = 1
        const writes = spyOn(report, "typeChanged")
        const editor = makeEditor(report, fieldOf(report, "type"))
        const combo = findChild(editor, "comboBox")
        compare(combo.currentIndex, 1)
        compare(combo.currentText, "Character vs Scene")
        compare(writes.count, 0)
        combo.currentIndex = 0
        compare(report.type, 0)
        report.discard()
    }

    function test_widthIsWrittenOnlyByTheUser() {
        const report = generator("Two Column Report")
        report.leftColumnWidth = 0.5
        const writes = spyOn(report, "leftColumnWidthChanged")
        const editor = makeEditor(report, fieldOf(report, "leftColumnWidth"), 600)
        const field = findChild(editor, "percentField")
        tryCompare(field, "text", "50%", 30000)
        compare(findChild(editor, "rightPercent").text, "50%")
        editor.width = 900
        wait(0)
        compare(writes.count, 0)

        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_4)
        keyClick(Qt.Key_5)
        compare(report.leftColumnWidth, 0.45)
        tryCompare(findChild(editor, "rightPercent"), "text", "55%", 30000)
        const leftPane = findChild(editor, "leftPane")
        tryVerify(() => Math.abs(leftPane.width - 0.45 * findChild(editor, "splitView").width) < 8, 30000)

        field.selectAll()
        keyClick(Qt.Key_9)
        keyClick(Qt.Key_0)
        compare(report.leftColumnWidth, 0.45)
        report.discard()
    }

    function test_layoutPictureChoosesTheLayout() {
        const report = generator("Two Column Report")
        const editor = makeEditor(report, fieldOf(report, "layout"), 700)
        verify(findChild(editor, "layout_0").checked)
        mouseClick(findChild(editor, "picture_2"))
        compare(report.layout, 2)
        verify(findChild(editor, "layout_2").checked)
        verify(!findChild(editor, "layout_0").checked && !findChild(editor, "layout_1").checked)
        report.discard()
    }

    function test_readBackTogglesWriteNothingForKnownValues() {
        const report = generator("Two Column Report")
        const editor = makeEditor(report, fieldOf(report, "sceneNumbers"))
        const boxes = shownBoxes(editor, "sceneBox")
        verify(boxes.length > 3)
        // Another hand put scene 0 in the list behind the editor's back.
        report.sceneNumbers = [0]
        const writes = spyOn(report, "sceneNumbersChanged")
        mouseClick(boxes[0])
        compare(writes.count, 0)
        compare(report.sceneNumbers, [0])
        mouseClick(boxes[2])
        compare(report.sceneNumbers, [0, 2])
        compare(findChild(editor, "countLabel").text, "2 Scene(s) Are Selected")
        report.sceneNumbers = []
        writes.clear()
        mouseClick(boxes[2])
        compare(writes.count, 0)
        report.discard()
    }

    // The scenes whose enabled heading passes test, as the list shows them.
    function scenesWhere(test: var): int {
        let count = 0
        const screenplay = Quelda.document.screenplay
        for (let i = 0; i < screenplay.elementCount; ++i) {
            const scene = screenplay.elementAt(i).scene
            if (scene && scene.heading.enabled && test(scene.heading))
                ++count
        }
        return count
    }

    function test_sceneFilters_data() {
        return [
            { tag: "INT", type: "INT", moment: "", expected: heading => heading.locationType.indexOf("INT") >= 0 },
            { tag: "EXT by DAY", type: "EXT", moment: "DAY",
              expected: heading => heading.locationType.indexOf("EXT") >= 0 && heading.moment.indexOf("DAY") >= 0 },
            { tag: "lower case", type: "ext", moment: "", expected: heading => heading.locationType.indexOf("EXT") >= 0 },
            // The empty word after the comma occurs everywhere: the field stops restricting.
            { tag: "trailing comma", type: "INT,", moment: "DAY,", expected: heading => true, everything: true }
        ]
    }

    function test_sceneFilters(data) {
        const report = generator("Two Column Report")
        const editor = makeEditor(report, fieldOf(report, "sceneNumbers"))
        // Every row made, not only those in view.
        findChild(editor, "sceneList").cacheBuffer = 100000
        const all = shownBoxes(editor, "sceneBox").length
        verify(all > 3)
        findChild(editor, "locationTypeFilter").text = data.type
        findChild(editor, "momentFilter").text = data.moment
        const expected = scenesWhere(data.expected)
        tryVerify(() => shownBoxes(editor, "sceneBox").length === expected, 30000)
        verify(expected > 0)
        if (data.everything)
            compare(expected, all)
        else
            verify(expected < all)

        // "Select All" adds only the listed scenes and keeps a hidden one chosen before.
        const kept = []
        const screenplay = Quelda.document.screenplay
        for (let i = 0; i < screenplay.elementCount && kept.length === 0; ++i) {
            const element = screenplay.elementAt(i)
            if (element.scene && element.scene.heading.enabled && !data.expected(element.scene.heading))
                kept.push(element.elementIndex)
        }
        report.sceneNumbers = kept
        mouseClick(findChild(editor, "selectAllButton"))
        compare(report.sceneNumbers.length, expected + kept.length)
        compare(report.sceneNumbers.slice(0, kept.length), kept)
        mouseClick(findChild(editor, "unselectAllButton"))
        compare(report.sceneNumbers, kept)
        report.discard()
    }

    function test_episodeRestriction() {
        const screenplay = Quelda.document.screenplay
        screenplay.insertBreakElement(Screenplay.Episode, 0)
        screenplay.insertBreakElement(Screenplay.Episode, 4)
        const breaks = [screenplay.elementAt(0), screenplay.elementAt(4)]
        const scenesInSecond = () => {
            let count = 0
            for (let i = 0; i < screenplay.elementCount; ++i) {
                const scene = screenplay.elementAt(i).scene
                if (scene && scene.episodeIndex === 1)
                    ++count
            }
            return count
        }
        // Scenes learn their episode once the screenplay has counted its breaks.
        tryVerify(() => scenesInSecond() > 0, 30000)
        const inSecond = scenesInSecond()

        const report = generator("Two Column Report")
        report.episodeNumbers = [2]
        const editor = makeEditor(report, fieldOf(report, "sceneNumbers"))
        findChild(editor, "sceneList").cacheBuffer = 100000
        tryVerify(() => shownBoxes(editor, "sceneBox").length === inSecond, 30000)

        const episodes = makeEditor(report, fieldOf(report, "episodeNumbers"))
        const episodeList = findChild(episodes, "episodeList")
        compare(episodeList.count, 2)
        breaks.forEach(element => screenplay.removeElement(element))
        tryCompare(screenplay, "episodeCount", 0, 30000)
        report.discard()
    }

    // An episode without a subtitle is named by its title alone, with no colon after it.
    function test_episodeLabels() {
        const screenplay = Quelda.document.screenplay
        screenplay.insertBreakElement(Screenplay.Episode, 0)
        screenplay.insertBreakElement(Screenplay.Episode, 4)
        const breaks = [screenplay.elementAt(0), screenplay.elementAt(4)]
        breaks[1].breakSubtitle = "Night Shift"
        tryCompare(screenplay, "episodeCount", 2, 30000)
        const titles = screenplay.episodeInfoList.map(info => info.title)

        const report = generator("Scene Character Matrix")
        const editor = makeEditor(report, fieldOf(report, "episodeNumbers"))
        const list = findChild(editor, "episodeList")
        tryCompare(list, "count", 2, 30000)
        tryVerify(() => list.itemAtIndex(1) !== null, 30000)
        const labels = [list.itemAtIndex(0).text, list.itemAtIndex(1).text]
        // Gone before comparing: the next test finds no episodes either way.
        breaks.forEach(element => screenplay.removeElement(element))
        tryCompare(screenplay, "episodeCount", 0, 30000)
        report.discard()
        compare(labels, [titles[0], titles[1] + ": Night Shift"])
    }

    function test_noEpisodesMessage() {
        const report = generator("Two Column Report")
        const editor = makeEditor(report, fieldOf(report, "episodeNumbers"))
        compare(Quelda.document.screenplay.episodeCount, 0)
        verify(findChild(editor, "episodeList").count === 0)
        let message = null
        const visit = (node) => {
            if (node.text === "No episodes in this screenplay")
                message = node
            for (let i = 0; i < node.children.length; ++i)
                visit(node.children[i])
        }
        visit(editor)
        verify(message && message.visible)
        report.discard()
    }

    function test_characterChips() {
        const report = generator("Character Report")
        report.characterNames = ["BRICK"]
        const editor = makeEditor(report, fieldOf(report, "characterNames"))
        const view = findChild(editor, "charactersView")
        verify(!view.visible)
        verify(findChild(editor, "addIcon").visible)
        compare(shownBoxes(editor, "chip").length, 1)
        mouseClick(findChild(editor, "clearAllIcon"))
        compare(report.characterNames, [])
        compare(findChild(editor, "prefix").text, "No Characters Selected")
        verify(view.visible)
        report.discard()
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
