import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// Pictures of a scene page and of a character's information tab, saved for review.
TestCase {
    id: testCase

    name: "SceneAndCharacterPictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    property Character brick: null

    function initTestCase() {
        ActionHub.init(testCase)
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
        // The rich editor needs a web engine with a screen.
        Runtime.notebookSettings.richTextNotesEnabled = false
        brick = Quelda.document.structure.addCharacter("BRICK")
        brick.designation = "Retired detective"
        brick.age = "58"
        brick.gender = "Male"
        brick.type = "Human"
        brick.priority = 7
        brick.aliases = ["The Brick"]
        brick.summary = "A detective who cannot stay retired."
        for (const tag of ["Stubborn", "Loyal"])
            brick.addTag(tag)
        for (const color of ["#8d6e63", "#546e7a", "#6d4c41"])
            brick.addPhoto(EditorActions.writePhoto("brick-" + color.substring(1) + ".png", 300, 400, color))
        brick.keyPhotoIndex = 1
        const scene = Quelda.document.screenplay.elementAt(0).scene
        scene.comments = "Open on the rain."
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

    function save(name) {
        TestSupport.waitForFrame(board)
        grabImage(board).save(TestSupport.artefactPath(name))
    }

    function test_scenePage() {
        const scene = Quelda.document.screenplay.elementAt(0).scene
        const page = scenePageComponent.createObject(board, {
            pageData: { notebookItemObject: scene.notes, notebookItemTitle: "[1] " + scene.heading.text,
                        notebookItemId: 1, notebookItemType: NotebookModel.NotesType }
        })
        verify(page)
        save("notebook-scene-page-1366x768.png")
        page.destroy()
    }

    function test_characterInformationTab() {
        const tab = informationComponent.createObject(board, { character: brick })
        verify(tab)
        // The key photo shows a moment after the tab is made.
        tryCompare(findNamed(tab, "photoView"), "currentIndex", 1, 30000)
        save("notebook-character-information-1366x768.png")
        tab.destroy()
    }

    NotebookModel {
        id: notebookModel

        document: Quelda.document
    }

    Component {
        id: scenePageComponent

        SceneNotesPage {
            anchors.fill: parent
            notebookModel: notebookModel
        }
    }

    Component {
        id: informationComponent

        CharacterInformationTab {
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
