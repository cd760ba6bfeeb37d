import QtQuick
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the header at the width where the layouts meet and of the structure tab over
// a real screenplay, for review.
TestCase {
    id: testCase

    name: "HeaderPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function save(item, name) {
        // Two frames, so that transitions have settled into what is saved.
        TestSupport.waitForFrame(item)
        wait(Runtime.stdAnimationDuration * 2)
        TestSupport.waitForFrame(item)
        grabImage(item).save(TestSupport.artefactPath(name))
    }

    function test_header_data() {
        return [
            { tag: "1365", width: 1365 },
            { tag: "1366", width: 1366 },
        ]
    }

    function test_header(data) {
        const header = createTemporaryObject(headerComponent, backdrop, { width: data.width })
        save(header, "header-" + data.width + ".png")
    }

    function test_structureTab() {
        const screenplay = Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain").toString().replace("file://", "")
        verify(Quelda.document.openOrImport(screenplay))
        const tab = createTemporaryObject(structureTabComponent, backdrop)
        // The timeline comes a second after the tab.
        const timeline = findTimeline(tab)
        tryVerify(() => timeline.visible, 30000)
        save(tab, "structure-tab.png")
    }

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor
    }

    Component {
        id: headerComponent

        Header { }
    }

    Component {
        id: structureTabComponent

        StructureTab {
            width: 1366
            height: 700
        }
    }

    function findTimeline(item) {
        if (item.tracksHeight !== undefined && item.showNotesIcon !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findTimeline(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
