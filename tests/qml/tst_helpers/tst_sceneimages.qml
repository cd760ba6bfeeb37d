import QtQuick
import QtTest
import "finding.js" as Find
import Quelda.App
import HelpersTest

TestCase {
    id: testCase

    name: "SceneImages"
    when: windowShown
    visible: true
    width: 800
    height: 600

    property Scene scene: null

    Component {
        id: featuredComponent

        SceneFeaturedImage {
            width: 300
            height: 200
            scene: testCase.scene
        }
    }

    Component {
        id: typeImageComponent

        SceneTypeImage { }
    }


    function init() {
        Quelda.document.reset()
        scene = Quelda.document.createNewScene(false)
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function featurePhoto() {
        const folder = Helpers.freshFolder("photos")
        verify(Helpers.writePhoto(folder + "/beach.png", 120, 60, "steelblue"))
        const photo = scene.attachments.includeAttachment(folder + "/beach.png")
        verify(photo !== null)
        photo.featured = true
        tryCompare(scene.attachments, "featuredAttachment", photo, 30000)
        return photo
    }

    function test_fitOrCropPerKey() {
        const photo = featurePhoto()
        const card = createTemporaryObject(featuredComponent, testCase, { fillModeAttrib: "cardFill" })
        const panel = createTemporaryObject(featuredComponent, testCase, { x: 400, fillModeAttrib: "panelFill",
                                                                           defaultFillMode: Image.PreserveAspectFit })
        compare(Find.child(card, "photo").fillMode, Image.PreserveAspectCrop)
        compare(Find.child(panel, "photo").fillMode, Image.PreserveAspectFit)
        verify(!Find.child(card, "dropArea").visible)

        mouseClick(Find.child(card, "fillModeButton"))
        compare(photo.userData["cardFill"], "fit")
        compare(photo.userData["panelFill"], undefined)
        compare(Find.child(card, "photo").fillMode, Image.PreserveAspectFit)
        compare(Find.child(panel, "photo").fillMode, Image.PreserveAspectFit)

        mouseClick(Find.child(panel, "fillModeButton"))
        compare(photo.userData["panelFill"], "crop")
        compare(photo.userData["cardFill"], "fit")
        compare(Find.child(panel, "photo").fillMode, Image.PreserveAspectCrop)

        // Any stored value but "fit" crops; an empty one falls back to the default.
        const data = photo.userData
        data["cardFill"] = "something"
        data["panelFill"] = ""
        photo.userData = data
        compare(Find.child(card, "photo").fillMode, Image.PreserveAspectCrop)
        compare(Find.child(panel, "photo").fillMode, Image.PreserveAspectFit)
    }

    function test_removeAsksFirst() {
        featurePhoto()
        const card = createTemporaryObject(featuredComponent, testCase)
        mouseClick(Find.child(card, "removeButton"))
        const confirmation = Find.child(card, "confirmation")
        tryVerify(() => confirmation.item !== null, 30000)
        verify(!Find.child(card, "fillModeButton").enabled)
        verify(!Find.child(card, "removeButton").enabled)
        // Pressed through their signals: the row of answers may still be laying itself out.
        Find.child(confirmation.item, "noButton").clicked()
        verify(!confirmation.active)
        compare(scene.attachments.attachmentCount, 1)

        mouseClick(Find.child(card, "removeButton"))
        tryVerify(() => confirmation.item !== null, 30000)
        Find.child(confirmation.item, "yesButton").clicked()
        tryCompare(scene.attachments, "attachmentCount", 0, 30000)
        verify(Find.child(card, "dropArea").visible)
    }

    function test_emptyStateByHeight_data() {
        return [
            { tag: "150 px", height: 150, hint: "Drag & Drop a Photo", button: false },
            { tag: "151 px", height: 151, hint: "Drag & Drop a Photo\n\n-- OR --", button: true }
        ]
    }

    function test_emptyStateByHeight(data) {
        const card = createTemporaryObject(featuredComponent, testCase, { height: data.height })
        verify(Find.child(card, "dropArea").visible)
        verify(!Find.child(card, "photo").visible)
        compare(Find.child(card, "hint").text, data.hint)
        compare(Find.child(card, "selectPhotoButton").visible, data.button)
    }

    function test_selectPhotoMarksFeatured() {
        const card = createTemporaryObject(featuredComponent, testCase)
        const folder = Helpers.freshFolder("picked")
        verify(Helpers.writePhoto(folder + "/picked.png", 40, 40, "orange"))
        const dialog = Find.member(card, "fileDialog")
        compare(dialog.nameFilters, scene.attachments.nameFilters)
        dialog.selectedFile = Url.fromPath(folder + "/picked.png")
        dialog.accepted()
        tryVerify(() => scene.attachments.featuredAttachment !== null, 30000)
        compare(scene.attachments.featuredAttachment.originalFileName, "picked.png")
        tryVerify(() => Find.child(card, "photo").visible, 30000)
    }

    function test_typeImage_data() {
        return [
            { tag: "song", type: Scene.Song, light: true, source: Runtime.themedIcon("qrc:/icons/content/music.png"),
              tip: "This is a Song scene." },
            { tag: "action on dark", type: Scene.Action, light: false,
              source: "image://icon/dark/qrc:/icons/content/fight.png", tip: "This is an Action scene." },
            { tag: "action on light", type: Scene.Action, light: true, source: Runtime.themedIcon("qrc:/icons/content/fight.png"),
              tip: "This is an Action scene." },
            { tag: "montage on dark", type: Scene.Montage, light: false,
              source: "image://icon/dark/qrc:/icons/content/montage.png", tip: "This is a Montage scene." },
            { tag: "standard", type: Scene.Standard, light: true, source: "", tip: "" }
        ]
    }

    function test_typeImage(data) {
        const image = createTemporaryObject(typeImageComponent, testCase, { sceneType: data.type, lightBackground: data.light })
        compare(image.source.toString(), data.source)
        compare(Find.child(image, "mouseArea").enabled, data.type !== Scene.Standard)
        const tip = Find.member(image, "toolTip")
        compare(tip.text, data.tip)
        const clicks = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"clicked\" }", testCase)
        clicks.target = image
        mouseClick(image)
        compare(clicks.count, data.type === Scene.Standard ? 0 : 1)
    }

    function test_typeImageWithoutTooltip() {
        const image = createTemporaryObject(typeImageComponent, testCase, { sceneType: Scene.Song, showTooltip: false })
        const tip = Find.member(image, "toolTip")
        mouseMove(image, 10, 10)
        verify(!Find.child(image, "mouseArea").hoverEnabled)
        verify(!tip.visible)
    }
}
