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

    function test_overflowMakesRoomForScrollBar() {
        const view = createTemporaryObject(viewComponent, testCase, { width: 200, attachments: sceneWithFiles(4).attachments })
        tryCompare(view, "count", 4, 30000)
        tryCompare(view, "height", 100, 30000)
    }
}
