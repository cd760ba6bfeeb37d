import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// Pictures of the relationship graph with photos and of the title page tab, saved for review.
TestCase {
    id: testCase

    name: "StoryPictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    function initTestCase() {
        ActionHub.init(testCase)
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
        const structure = Quelda.document.structure
        const brick = structure.addCharacter("BRICK")
        const steel = structure.addCharacter("STEEL")
        const clyde = structure.addCharacter("CLYDE")
        brick.designation = "Retired detective"
        brick.addPhoto(EditorActions.writePhoto("brick.png", 300, 300, "#8d6e63"))
        steel.addPhoto(EditorActions.writePhoto("steel.png", 300, 300, "#546e7a"))
        brick.addRelationship("partner of", steel)
        brick.addRelationship("arrested", clyde)
        const screenplay = Quelda.document.screenplay
        screenplay.title = "Brick & Steel"
        screenplay.subtitle = "Full Retired"
        screenplay.basedOn = "Story by KTM"
        screenplay.contact = "Next Level Productions"
        screenplay.email = "office@example.org"
        screenplay.setCoverPagePhoto(EditorActions.writePhoto("cover.png", 800, 450, "#37474f"))
        tryVerify(() => screenplay.coverPagePhoto !== "", 30000, "the cover photo is stored")
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; i++) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function test_graphWithPhotos() {
        const view = graphComponent.createObject(board)
        tryVerify(() => !view.graphIsEmpty && !view.graph.busy && findNamed(view, "graphNode") !== null, 30000)
        // The view fits the graph 250 ms after it was laid out.
        wait(Runtime.stdAnimationDuration * 2)
        TestSupport.waitForFrame(board)
        grabImage(board).save(TestSupport.artefactPath("notebook-relationship-graph-1366x768.png"))
        view.destroy()
    }

    function test_titlePageTab() {
        const tab = titlePageComponent.createObject(board)
        const photo = findNamed(tab, "coverPhoto")
        tryVerify(() => photo.status === Image.Ready, 30000)
        TestSupport.waitForFrame(board)
        grabImage(board).save(TestSupport.artefactPath("notebook-title-page-tab-1366x768.png"))
        tab.destroy()
    }

    Component {
        id: graphComponent

        CharacterRelationshipsGraphView {
            anchors.fill: parent
        }
    }

    Component {
        id: titlePageComponent

        ScreenplayTitlePageTab {
            anchors.fill: parent
            maxTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 80
            minTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 20
        }
    }

    Rectangle {
        id: board

        width: 1366
        height: 768
        color: Runtime.colors.primary.windowColor
        Material.theme: Runtime.colors.theme
        Material.primary: Runtime.colors.primary.key
        Material.accent: Runtime.colors.accent.key
    }
}
