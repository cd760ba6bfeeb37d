import QtQuick
import QtTest
import QtMultimedia
import Quelda.App
import QueldaTest
import EditorActionsTest
import QueldadViewTest

// The timed view playing a short film with sound through the program's own media backend and
// renderer, on a machine without a sound device: the film plays, or its failure is reported,
// and its pictures show in the video area.
TestCase {
    id: testCase

    name: "QueldadViewSound"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        ActionHub.init(testCase)
        // The program's message boxes live in its window; here the test's window stands in.
        MessageBox.parent = testCase
        Runtime.applicationSettings.enableAnimations = false
        Runtime.queldadSettings.experimentalFeatureNoticeDisplayed = true
        Runtime.queldadSettings.codecsNoticeDisplayed = true
        Runtime.queldadSettings.videoPlayerVisible = true
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
    }

    function part(view, name) {
        const found = findChild(view, name)
        verify(found, name)
        return found
    }

    function failureReports() {
        let count = 0
        for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
            if (Runtime.dialogs.objectAt(i).title === "Cannot Load Video")
                ++count
        }
        return count
    }

    // A view with the clip loaded and paused at its start.
    function loadedView(folder) {
        const view = createTemporaryObject(viewComponent, testCase)
        tryVerify(() => part(view, "_screenplayOffsetsView").count > 10, 30000)
        const path = QueldadClip.copyClip(EditorActions.freshFolder(folder), "Film.mp4")
        verify(path !== "")
        part(view, "_private").loadMediaUrl(Url.fromPath(path))
        const player = part(view, "_mediaPlayer")
        tryVerify(() => part(view, "_private").mediaIsLoaded && player.loadStage === 0, 30000)
        tryCompare(player, "playbackState", MediaPlayer.PausedState, 30000)
        verify(player.hasAudio, "the clip has sound")
        verify(player.hasVideo, "the clip has pictures")
        return view
    }

    // What the upper half of the video area (above the controls, whose time changes) shows:
    // how many of the test pattern's pure colours (red, green, blue) appear, which the black
    // area and the light overlays on it lack, and a sum of its samples, which tells one
    // picture from the next.
    function videoArea(view) {
        TestSupport.waitForFrame(view)
        const image = grabImage(view)
        const output = part(view, "_videoOutput")
        const origin = output.mapToItem(view, 0, 0)
        let found = [false, false, false]
        let sum = 0
        for (let y = 2; y < output.height / 2; y += 3) {
            for (let x = 2; x < output.width; x += 3) {
                const c = image.pixel(Math.round(origin.x + x), Math.round(origin.y + y))
                const channels = [c.r, c.g, c.b]
                for (let i = 0; i < 3; ++i) {
                    if (channels[i] > 0.75 && channels[(i + 1) % 3] < 0.25 && channels[(i + 2) % 3] < 0.25)
                        found[i] = true
                }
                sum += c.r + 2 * c.g + 3 * c.b
            }
        }
        return { patternColours: found.filter(shown => shown).length, sum: sum }
    }

    // Without a sound device, playing a film with sound neither crashes nor hangs: it plays on
    // to its end, or the player's failure is reported.
    function test_playingWithoutSoundDevice() {
        compare(devices.audioOutputs.length, 0, "this machine offers no sound device")
        const view = loadedView("nodevice")
        const player = part(view, "_mediaPlayer")
        const togglePlayback = ActionHub.queldadOptions.find("togglePlayback")
        verify(togglePlayback.enabled)
        togglePlayback.trigger()
        tryVerify(() => (player.playbackState === MediaPlayer.PlayingState && player.position > 0) || failureReports() > 0,
                  30000, "playing, or a failure reported")
        if (failureReports() > 0) {
            verify(player.errorString !== "")
            return
        }
        // The closing frame lowers the sound while the film plays.
        part(view, "_audioOutput").volume = 0.2
        tryCompare(player, "mediaStatus", MediaPlayer.EndOfMedia, 30000)
        compare(player.error, MediaPlayer.NoError)
        compare(failureReports(), 0)
        player.seekTo(0)
        player.play()
        tryVerify(() => player.playbackState === MediaPlayer.PlayingState && player.position > 0, 30000, "plays again")
        player.pause()
    }

    // Paused at its start and while it plays, the film's picture fills the video area.
    function test_filmIsDrawn() {
        const view = loadedView("drawn")
        const player = part(view, "_mediaPlayer")
        tryVerify(() => videoArea(view).patternColours === 3, 30000, "the first picture shows while paused")
        const first = videoArea(view).sum
        player.play()
        tryVerify(() => player.position >= 1000, 30000)
        tryVerify(() => {
            const shown = videoArea(view)
            return shown.patternColours === 3 && shown.sum !== first
        }, 30000, "the playing film shows its later pictures")
        grabImage(view).save(TestSupport.artefactPath("queldadview-sound-playing.png"))
        player.pause()
    }

    // A film that has played to its end shows the picture of every place it is sought.
    function test_seekAfterTheEndIsDrawn() {
        const view = loadedView("afterTheEnd")
        const player = part(view, "_mediaPlayer")
        player.play()
        tryCompare(player, "mediaStatus", MediaPlayer.EndOfMedia, 30000)
        tryVerify(() => videoArea(view).patternColours === 3, 30000, "the last picture shows")
        const last = videoArea(view).sum
        player.seekTo(1000)
        tryCompare(player, "position", 1000, 30000)
        tryVerify(() => {
            const shown = videoArea(view)
            return shown.patternColours === 3 && shown.sum !== last
        }, 30000, "the sought picture shows")
    }

    MediaDevices {
        id: devices
    }

    Component {
        id: viewComponent

        QueldadView {
            width: testCase.width
            height: testCase.height
        }
    }
}
