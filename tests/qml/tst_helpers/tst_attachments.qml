import QtQuick
import QtTest
import "finding.js" as Find
import Quelda.App
import HelpersTest

TestCase {
    id: testCase

    name: "AttachmentsView"
    when: windowShown
    visible: true
    width: 600
    height: 300

    Component {
        id: viewComponent

        AttachmentsView {
            width: 500
        }
    }

    function init() {
        Quelda.document.reset()
    }

    function cleanup() {
        Helpers.setDocumentReadOnly(false)
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function sceneWithFiles(count) {
        const scene = Quelda.document.createNewScene(false)
        const folder = Helpers.freshFolder("attached")
        for (let i = 0; i < count; i++) {
            verify(Helpers.writePhoto(folder + "/photo" + i + ".png", 20, 20, "teal"))
            verify(scene.attachments.includeAttachment(folder + "/photo" + i + ".png") !== null)
        }
        return scene
    }

    function test_emptyAndMissingModels() {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(!Find.child(view, "emptyLabel").visible)
        view.attachments = sceneWithFiles(0).attachments
        verify(Find.child(view, "emptyLabel").visible)
        compare(view.height, 83)
    }

    function test_newModelClearsSelection() {
        const view = createTemporaryObject(viewComponent, testCase, { attachments: sceneWithFiles(2).attachments })
        tryCompare(view, "count", 2, 30000)
        mouseClick(view.itemAtIndex(1))
        compare(view.currentIndex, 1)
        view.attachments = sceneWithFiles(1).attachments
        compare(view.currentIndex, -1)
    }

    function test_readOnlyDocument() {
        const view = createTemporaryObject(viewComponent, testCase, { attachments: sceneWithFiles(1).attachments })
        tryCompare(view, "count", 1, 30000)
        Helpers.setDocumentReadOnly(true)
        verify(view.readonly)
        verify(!view.footerItem.children[0].visible)
        mouseClick(view.itemAtIndex(0), 10, 10, Qt.RightButton)
        compare(view.currentIndex, 0)
        const menu = Find.member(view, "contextMenu") || Find.member(view.contentItem, "contextMenu")
        verify(menu !== null)
        verify(!menu.visible)
    }

    Component {
        id: dropAreaComponent

        AttachmentsDropArea {
            width: 800
            height: 300
        }
    }

    TextMetrics {
        id: nameMetrics
    }

    // A file name that reads as markup is shown letter for letter while it hovers.
    function test_dropNoticeShowsTheNameAsSpelt() {
        const area = createTemporaryObject(dropAreaComponent, testCase, { target: sceneWithFiles(0).attachments })
        const name = "<b>Plan<b> &amp; <i>notes.png"
        const path = Helpers.freshFolder("dropped") + "/" + name
        verify(Helpers.writePhoto(path, 20, 20, "teal"))
        verify(Helpers.hoverWithFile(area, path))
        verify(area.active)
        const label = Find.child(area, "noticeFileName")
        compare(label.text, name)
        nameMetrics.font = label.font
        nameMetrics.text = name
        // Drawn whole: markup would leave out the tags and show "&" for "&amp;".
        verify(Math.abs(label.contentWidth - nameMetrics.advanceWidth) <= 1,
               label.contentWidth + " " + nameMetrics.advanceWidth)
        Helpers.leaveDrag(area)
        verify(!area.active)
    }

    function test_overflowMakesRoomForScrollBar() {
        const view = createTemporaryObject(viewComponent, testCase, { width: 200, attachments: sceneWithFiles(4).attachments })
        tryCompare(view, "count", 4, 30000)
        tryCompare(view, "height", 100, 30000)
    }
}
