import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "StructureTab"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Component {
        id: tabComponent

        StructureTab {
            width: 1200
            height: 700
        }
    }

    function init() {
        Quelda.document.reset()
    }

    function record(tab) {
        return Quelda.document.userData["structureTab"]
    }

    function test_savedRecord() {
        const tab = createTemporaryObject(tabComponent, testCase)
        waitForRendering(tab)
        tab.saveLayoutDetails()
        const saved = record(tab)
        compare(saved.version, 0)
        verify(saved.screenplayEditorWidth > 0.4 && saved.screenplayEditorWidth < 0.6)
        verify(saved.timelineViewHeight >= 16)
    }

    function test_quarterWidthComesBack() {
        const userData = Quelda.document.userData
        userData["structureTab"] = { "version": 0, "screenplayEditorWidth": 0.25, "timelineViewHeight": 150 }
        Quelda.document.userData = userData
        const tab = createTemporaryObject(tabComponent, testCase)
        waitForRendering(tab)
        tab.saveLayoutDetails()
        fuzzyCompare(record(tab).screenplayEditorWidth, 0.25, 0.02)
    }

    function test_unusableRecordsAreIgnored_data() {
        return [
            { tag: "other version", value: { "version": 1, "screenplayEditorWidth": 0.25, "timelineViewHeight": 150 } },
            { tag: "no number", value: { "version": 0, "screenplayEditorWidth": "wide", "timelineViewHeight": 150 } },
            { tag: "share above one", value: { "version": 0, "screenplayEditorWidth": 3, "timelineViewHeight": 150 } },
            { tag: "negative share", value: { "version": 0, "screenplayEditorWidth": -0.5, "timelineViewHeight": 150 } },
        ]
    }

    function test_unusableRecordsAreIgnored(data) {
        const userData = Quelda.document.userData
        userData["structureTab"] = data.value
        Quelda.document.userData = userData
        const tab = createTemporaryObject(tabComponent, testCase)
        waitForRendering(tab)
        tab.saveLayoutDetails()
        compare(record(tab).version, 0)
        fuzzyCompare(record(tab).screenplayEditorWidth, 0.5, 0.1)
    }

    function test_destructionSavesTheLayout() {
        const tab = createTemporaryObject(tabComponent, testCase)
        waitForRendering(tab)
        verify(record(tab) === undefined)
        tab.destroy()
        tryVerify(() => Quelda.document.userData["structureTab"] !== undefined, 5000)
        compare(Quelda.document.userData["structureTab"].version, 0)
    }
}
