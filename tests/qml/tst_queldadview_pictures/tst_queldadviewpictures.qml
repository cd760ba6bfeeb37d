import QtQuick
import QtTest
import QtMultimedia
import Quelda.App
import QueldaTest
import EditorActionsTest
import QueldadViewTest

// The timed view with a film playing, the starting frame of a marked scene and a grabbed key
// frame, saved for review.
TestCase {
    id: testCase

    name: "QueldadViewPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        ActionHub.init(testCase)
        Runtime.applicationSettings.enableAnimations = false
        Runtime.queldadSettings.experimentalFeatureNoticeDisplayed = true
        Runtime.queldadSettings.codecsNoticeDisplayed = true
        Runtime.queldadSettings.playerAreaRatio = 0.6
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
    }

    function part(view, name) {
        const found = findChild(view, name)
        verify(found, name)
        return found
    }

    function loadedView(folder) {
        const view = createTemporaryObject(viewComponent, testCase)
        const list = part(view, "_screenplayOffsetsView")
        tryVerify(() => list.count > 10 && !part(view, "_screenplayOffsetsModel").busy, 30000)
        tryVerify(() => part(view, "_textDocumentView").height > 1000, 30000)
        const path = QueldadClip.copyClip(EditorActions.freshFolder(folder), "Film.mp4")
        part(view, "_private").loadMediaUrl(Url.fromPath(path))
        const player = part(view, "_mediaPlayer")
        tryVerify(() => part(view, "_private").mediaIsLoaded && player.loadStage === 0, 30000)
        return view
    }

    function save(view, name) {
        TestSupport.waitForFrame(view)
        grabImage(view).save(TestSupport.artefactPath("queldadview-" + name + ".png"))
    }

    function test_playingFilm() {
        const view = loadedView("playing")
        const player = part(view, "_mediaPlayer")
        part(view, "_screenplayOffsetsView").currentIndex = 6
        player.play()
        tryVerify(() => player.position > part(view, "_screenplayOffsetsModel").offsetInfoAt(6).timestamp + 1500, 30000)
        save(view, "playing")
        player.pause()
    }

    function test_startingFrame() {
        const view = loadedView("starting")
        const player = part(view, "_mediaPlayer")
        player.sceneStartPosition = 5000
        player.sceneEndPosition = 40000
        player.keepScreenplayInSyncWithPosition = true
        verify(part(view, "_startingFrameOverlay").visible)
        save(view, "starting-frame")
    }

    function test_keyFrame() {
        const view = loadedView("keyframe")
        const player = part(view, "_mediaPlayer")
        const pane = part(view, "_playerArea")
        player.seekTo(12000)
        tryCompare(player, "position", 12000, 30000)
        TestSupport.waitForFrame(view)
        pane.grabKeyFrame()
        tryVerify(() => !pane.keyFrameGrabMode, 30000)
        const image = part(view, "_keyFrameImage")
        tryVerify(() => image.status === Image.Ready, 30000)
        image.grabToImage(result => result.saveToFile(TestSupport.artefactPath("queldadview-key-frame.png")))
        player.sceneStartPosition = 3000
        player.sceneEndPosition = 40000
        player.keepScreenplayInSyncWithPosition = true
        save(view, "starting-frame-with-key-frame")
    }

    Component {
        id: viewComponent

        QueldadView {
            width: testCase.width
            height: testCase.height
        }
    }
}
