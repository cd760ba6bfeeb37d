import QtQuick
import QtQuick.Controls
import QtTest
import QtMultimedia
import Quelda.App
import Quelda.App as App
import QueldaTest
import EditorActionsTest
import QueldadViewTest

// The timed view on a real screenplay and a 65 s clip with one picture every 100 ms.
TestCase {
    id: testCase

    name: "QueldadView"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    property var savedSettings: ({})

    function initTestCase() {
        ActionHub.init(testCase)
        // The program's message boxes live in its window; here the test's window stands in.
        MessageBox.parent = testCase
        const settings = Runtime.queldadSettings
        testCase.savedSettings = {
            ratio: settings.playerAreaRatio,
            visible: settings.videoPlayerVisible,
            colorMode: Runtime.applicationSettings.colorMode
        }
        settings.experimentalFeatureNoticeDisplayed = true
        settings.codecsNoticeDisplayed = true
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
    }

    function cleanupTestCase() {
        Runtime.queldadSettings.playerAreaRatio = testCase.savedSettings.ratio
        Runtime.queldadSettings.videoPlayerVisible = testCase.savedSettings.visible
    }

    function init() {
        Runtime.queldadSettings.playerAreaRatio = 0.5
        Runtime.queldadSettings.videoPlayerVisible = true
        Runtime.queldadSettings.experimentalFeatureNoticeDisplayed = true
    }

    function cleanup() {
        Runtime.applicationSettings.colorMode = testCase.savedSettings.colorMode
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function useScheme(mode) {
        Runtime.applicationSettings.colorMode = mode
        tryCompare(Runtime.colors, "scheme", mode === "Dark" ? ColorScheme.Dark : ColorScheme.Light, 30000)
    }

    // A view whose offsets list has its rows.
    function makeView(properties) {
        const view = createTemporaryObject(viewComponent, testCase, properties || {})
        verify(view)
        const list = part(view, "_screenplayOffsetsView")
        tryVerify(() => list.count > 10 && !part(view, "_screenplayOffsetsModel").busy, 30000)
        const text = part(view, "_textDocumentView")
        tryVerify(() => text.height > 10 * part(view, "_textDocumentFlick").height, 30000)
        return view
    }

    function part(view, name) {
        const found = findChild(view, name)
        verify(found, name)
        return found
    }

    function action(name) {
        return ActionHub.queldadOptions.find(name)
    }

    function trigger(name) {
        verify(action(name).enabled, name + " is enabled")
        action(name).trigger()
    }

    // Loads a copy of the clip from folder as fileName; returns the copy's path.
    function loadClip(view, folder, fileName) {
        const path = QueldadClip.copyClip(EditorActions.freshFolder(folder), fileName || "Film.mp4")
        verify(path !== "")
        part(view, "_private").loadMediaUrl(Url.fromPath(path))
        const player = part(view, "_mediaPlayer")
        tryVerify(() => part(view, "_private").mediaIsLoaded && player.loadStage === 0 && player.duration > 60000, 30000)
        tryCompare(player, "playbackState", MediaPlayer.PausedState, 30000)
        return path
    }

    function seek(view, ms) {
        const player = part(view, "_mediaPlayer")
        player.seekTo(ms)
        tryCompare(player, "position", ms, 30000)
    }

    function messageBoxes(title) {
        let boxes = []
        for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
            const dialog = Runtime.dialogs.objectAt(i)
            if (dialog.title === title && dialog.message !== undefined)
                boxes.push(dialog)
        }
        return boxes
    }

    function waitForInteractionToEnd(view) {
        tryCompare(part(view, "_textDocumentFlickInteraction"), "value", false, 30000)
    }

    // Whole-second steps: every step lands on a whole second at least that far away.
    function test_traverseTarget_data() {
        return [
            { tag: "12.3 s +1", position: 12300, secs: 1, expected: 14000 },
            { tag: "12.3 s -1", position: 12300, secs: -1, expected: 11000 },
            { tag: "12.3 s +10", position: 12300, secs: 10, expected: 23000 },
            { tag: "12.3 s -10", position: 12300, secs: -10, expected: 2000 },
            { tag: "59.6 s +1", position: 59600, secs: 1, expected: 61000 },
            { tag: "60.0 s +1", position: 60000, secs: 1, expected: 61000 },
            { tag: "60.4 s -1", position: 60400, secs: -1, expected: 59000 },
            { tag: "start -1", position: 0, secs: -1, expected: 0 },
            { tag: "start -10", position: 0, secs: -10, expected: 0 },
            { tag: "last second +1", position: 64200, secs: 1, expected: 64500 },
            { tag: "near the end +10", position: 58000, secs: 10, expected: 64500 }
        ]
    }

    function test_traverseTarget(data) {
        const view = createTemporaryObject(viewComponent, testCase)
        compare(part(view, "_private").traverseTarget(data.position, 64500, data.secs), data.expected)
    }

    function test_timeText_data() {
        return [
            { tag: "65.4 s", ms: 65400, expected: "1:05" },
            { tag: "3725 s", ms: 3725000, expected: "1:02:05" },
            { tag: "one hour", ms: 3600000, expected: "1:00:00" },
            { tag: "nothing", ms: 0, expected: "0:00" },
            { tag: "half a second up", ms: 59500, expected: "1:00" },
            { tag: "just under half", ms: 59499, expected: "0:59" }
        ]
    }

    function test_timeText(data) {
        const view = createTemporaryObject(viewComponent, testCase)
        compare(part(view, "_private").timeText(data.ms), data.expected)
    }

    function test_seekingTheFilm() {
        const view = makeView()
        loadClip(view, "seeking")
        const player = part(view, "_mediaPlayer")
        const label = part(view, "_timeLabel")
        seek(view, 0)
        compare(label.text, "0:00 / " + part(view, "_private").timeText(player.duration))
        trigger("rewind1")
        compare(player.position, 0, "stays at the start")
        trigger("forward1")
        tryCompare(player, "position", 1000, 30000)
        trigger("forward10")
        tryCompare(player, "position", 11000, 30000)
        trigger("rewind1")
        tryCompare(player, "position", 10000, 30000)
        trigger("rewind10")
        tryCompare(player, "position", 0, 30000)
        player.traverse(0)
        compare(player.position, 0)
        seek(view, 64400)
        tryCompare(label, "text", "1:04 / " + part(view, "_private").timeText(player.duration), 30000)
        player.traverse(1)
        tryCompare(player, "position", player.duration, 30000)
    }

    // The tool bar's Play/Pause follows the film, however it was started, and reads "Play"
    // again once the film has played to its end; a seek from there leaves it paused where
    // it was sought.
    function test_playbackActionFollowsTheFilm() {
        const view = makeView()
        const player = part(view, "_mediaPlayer")
        const toggle = action("togglePlayback")
        loadClip(view, "toTheEnd")
        compare([toggle.checked, toggle.text], [false, "Play"])
        mouseClick(part(view, "_playButton"))
        tryCompare(player, "playbackState", MediaPlayer.PlayingState, 30000)
        compare([toggle.checked, toggle.text], [true, "Pause"])
        trigger("togglePlayback")
        tryCompare(player, "playbackState", MediaPlayer.PausedState, 30000)
        compare(toggle.checked, false)
        seek(view, player.duration - 1500)
        trigger("togglePlayback")
        compare(toggle.checked, true)
        tryCompare(player, "mediaStatus", MediaPlayer.EndOfMedia, 30000)
        tryCompare(toggle, "checked", false, 30000)
        compare(toggle.text, "Play")
        seek(view, 5000)
        tryCompare(player, "playbackState", MediaPlayer.PausedState, 30000)
        compare(toggle.checked, false)
    }

    // The film loads paused at the current row's time, and its offsets file lies beside it
    // and survives into the next view.
    function test_loadingAndReloading() {
        let view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        list.currentIndex = 3
        const expected = model.offsetInfoAt(3).timestamp
        verify(expected > 0 && expected < 60000)
        const path = loadClip(view, "loading", "My Film.mp4")
        const offsetsFile = path.replace("My Film.mp4", "My Film Queldad View Offsets.json")
        tryVerify(() => EditorActions.fileExists(offsetsFile), 30000)
        compare(model.fileName, offsetsFile)
        tryCompare(part(view, "_mediaPlayer"), "position", expected, 30000)
        compare(list.currentIndex, 3)
        verify(!part(view, "_dropArea").enabled, "a loaded film takes no drops")
        verify(!part(view, "_noMediaPrompt").visible)

        seek(view, 4321)
        trigger("noteOffset")
        trigger("toggleSceneTimeLock")
        compare(model.offsetInfoAt(3).timestamp, 4321)

        view.destroy()
        view = makeView()
        part(view, "_private").loadMediaUrl(Url.fromPath(path))
        const again = part(view, "_screenplayOffsetsModel")
        tryVerify(() => again.offsetInfoAt(3).locked === true, 30000)
        compare(again.offsetInfoAt(3).timestamp, 4321)
    }

    // A file the player cannot read is reported and leaves the controls and the drop area as
    // they were without a film.
    function test_fileThatIsNoVideo() {
        const view = makeView()
        const folder = EditorActions.freshFolder("novideo")
        verify(File.write(folder + "/Broken.mp4", "this is no film"))
        part(view, "_private").loadMediaUrl(Url.fromPath(folder + "/Broken.mp4"))
        tryVerify(() => messageBoxes("Cannot Load Video").length === 1, 30000)
        verify(messageBoxes("Cannot Load Video")[0].message !== "", "the player's reason")
        const player = part(view, "_mediaPlayer")
        verify(player.error !== MediaPlayer.NoError)
        verify(!part(view, "_private").mediaIsLoaded)
        verify(!part(view, "_playButton").enabled)
        verify(!part(view, "_seekTrack").enabled)
        verify(part(view, "_dropArea").enabled)
        verify(!action("togglePlayback").enabled)
    }

    // The player's controls lie on the black video area: their icons are light in either
    // scheme, and show.
    function test_controlIconsAreLight_data() {
        return [
            { tag: "light scheme", mode: "Light" },
            { tag: "dark scheme", mode: "Dark" }
        ]
    }

    function test_controlIconsAreLight(data) {
        useScheme(data.mode)
        const view = makeView()
        TestSupport.waitForFrame(view)
        const names = ["_loadButton", "_playButton", "_rewindButton", "_forwardButton", "_fitButton"]
        const imageIn = item => {
            if (item.fillMode !== undefined && item.status !== undefined)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = imageIn(item.children[i])
                if (found)
                    return found
            }
            return null
        }
        const icons = names.map(name => imageIn(part(view, name).contentItem))
        for (let i = 0; i < names.length; ++i) {
            verify(icons[i], names[i])
            tryCompare(icons[i], "status", Image.Ready, 30000, names[i])
        }
        TestSupport.waitForFrame(view)
        const image = grabImage(view)
        const lum = c => 0.299 * c.r + 0.587 * c.g + 0.114 * c.b
        for (let i = 0; i < names.length; ++i) {
            // Disabled controls show at half opacity: a light glyph still stands out on black.
            const origin = icons[i].mapToItem(view, 0, 0)
            let brightest = 0
            for (let y = 0; y < icons[i].height; ++y) {
                for (let x = 0; x < icons[i].width; ++x)
                    brightest = Math.max(brightest, lum(image.pixel(Math.round(origin.x + x), Math.round(origin.y + y))))
            }
            verify(brightest > 0.35, names[i] + " shows a light icon: " + brightest)
        }
    }

    function test_videoHeight() {
        const view = makeView({ width: 1200 })
        const area = part(view, "_videoArea")
        const ideal = () => area.width / 16 * 9
        compare(area.height, ideal())
        verify(!action("resetVideoHeight").enabled)
        trigger("decreaseVideoHeight")
        const fixed = area.height
        compare(fixed, ideal() - 1)
        view.width = 1300
        tryVerify(() => area.width === 650, 30000)
        compare(area.height, fixed, "a height set by hand stays")
        trigger("resetVideoHeight")
        compare(area.height, ideal())
        verify(!action("resetVideoHeight").enabled)
        view.width = 1200
        tryVerify(() => area.width === 600, 30000)
        verify(action("resetVideoHeight").enabled, "the 16:9 height differs again")

        area.fixedHeight = 11
        trigger("decreaseVideoHeight")
        compare(area.height, 10)
        verify(!action("decreaseVideoHeight").enabled)
        area.fixedHeight = area.maxHeight - 1
        trigger("increaseVideoHeight")
        compare(area.height, Math.max(view.height * 0.75, ideal()))
        verify(!action("increaseVideoHeight").enabled)
    }

    function test_hiddenPlayer() {
        Runtime.queldadSettings.videoPlayerVisible = false
        const view = makeView()
        const area = part(view, "_videoArea")
        const showButton = part(view, "_showPlayerButton")
        verify(!area.visible)
        compare(part(view, "_textSide").height, part(view, "_playerArea").height)
        compare(part(view, "_textDocumentFlickPadding").height, part(view, "_textDocumentFlick").lineHeight)
        verify(showButton.visible)
        loadClip(view, "hidden")
        verify(area.visible, "a film shows the player")
        verify(!Runtime.queldadSettings.videoPlayerVisible, "without changing the setting")
        verify(!showButton.visible)
    }

    // Above the text, the band fades from the theme's colour to clear.
    function test_readingBand() {
        const view = makeView()
        const gradient = part(view, "_textDocumentFlickPadding").gradient
        verify(gradient)
        const base = Runtime.colors.primary.c600.background
        const alphas = [1, 0.5, 0.3, 0.1, 0, 0]
        compare(gradient.stops.length, alphas.length)
        for (let i = 0; i < alphas.length; ++i) {
            const c = gradient.stops[i].color
            verify(Qt.colorEqual(Qt.rgba(c.r, c.g, c.b, 1), Qt.rgba(base.r, base.g, base.b, 1)), "stop " + i + " " + c)
            fuzzyCompare(c.a, alphas[i] * base.a, 0.01, "stop " + i)
        }
    }

    // Pixels, not stops: over the text the band shows the theme's colour at its top, fading to
    // the paper; with the player hidden the paper shows there plainly.
    function test_readingBandDraws_data() {
        return [
            { tag: "player shown", playerVisible: true },
            { tag: "player hidden", playerVisible: false }
        ]
    }

    function test_readingBandDraws(data) {
        Runtime.queldadSettings.videoPlayerVisible = data.playerVisible
        const view = makeView()
        const area = part(view, "_textDocumentArea")
        const band = part(view, "_textDocumentFlickPadding")
        waitForInteractionToEnd(view)
        TestSupport.waitForFrame(view)
        const image = grabImage(view)
        const top = area.mapToItem(view, 0, 0)
        // Left of the text, which takes the middle 90 % of the width.
        const x = top.x + 0.02 * area.width
        const at = y => image.pixel(Math.round(x), Math.round(top.y + y))
        const near = (a, b, tolerance) => Math.abs(a.r - b.r) < tolerance && Math.abs(a.g - b.g) < tolerance
                                          && Math.abs(a.b - b.b) < tolerance
        const lum = c => 0.299 * c.r + 0.587 * c.g + 0.114 * c.b
        const first = at(1)
        const paper = at(0.35 * area.height + 20)
        if (!data.playerVisible) {
            verify(near(first, paper, 0.06), "plain paper " + first + " like " + paper)
            return
        }
        const base = Runtime.colors.primary.c600.background
        verify(near(first, base, 0.05), "the band's top " + first + " is " + base)
        const middle = at(0.3 * band.height)
        verify(lum(paper) - lum(first) > 0.2, "the band " + first + " is darker than the paper " + paper)
        verify(lum(middle) > lum(first) && lum(middle) < lum(paper), "the band fades: " + middle)
    }

    function test_paneRatio() {
        const view = makeView({ width: 1000 })
        const pane = part(view, "_playerArea")
        pane.SplitView.preferredWidth = 300
        tryCompare(pane, "width", 300, 30000)
        compare(Runtime.queldadSettings.playerAreaRatio, 300 / view.width)
    }

    function test_paneRatioWithoutWidth() {
        Runtime.queldadSettings.playerAreaRatio = 0.4
        const view = createTemporaryObject(viewComponent, testCase, { width: 0 })
        verify(part(view, "_playerArea").width > 0, "the pane keeps its least width")
        compare(Runtime.queldadSettings.playerAreaRatio, 0.4)
    }

    // The message shows once per settings file; a view left within 250 ms shows none.
    function test_firstUseMessage() {
        Runtime.queldadSettings.experimentalFeatureNoticeDisplayed = false
        const early = createTemporaryObject(viewComponent, testCase)
        verify(part(early, "_experimentalNoticeTimer").running)
        early.destroy()
        wait(0)
        verify(!Runtime.queldadSettings.experimentalFeatureNoticeDisplayed)

        const view = createTemporaryObject(viewComponent, testCase)
        tryVerify(() => messageBoxes("Experimental Feature").length > 0, 30000)
        compare(messageBoxes("Experimental Feature").length, 1)
        verify(Runtime.queldadSettings.experimentalFeatureNoticeDisplayed)
        verify(messageBoxes("Experimental Feature")[0].message.endsWith("by leaving feedback. Thank you!"))
        view.destroy()
        cleanup()

        const next = createTemporaryObject(viewComponent, testCase)
        verify(!part(next, "_experimentalNoticeTimer").running)
    }

    function test_sceneNavigation() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        compare(list.currentIndex, 0)
        verify(!action("previousScene").enabled)
        trigger("nextScene")
        const second = list.currentIndex
        verify(second > 0)
        compare(model.offsetInfoAt(second).type, SceneElement.Heading)
        verify(model.offsetInfoAt(second).id !== model.offsetInfoAt(0).id)
        list.currentIndex = second + 1
        trigger("previousScene")
        compare(list.currentIndex, 0, "from a paragraph of the second scene to the first heading")
        let steps = 0
        while (action("nextScene").enabled && steps++ < list.count)
            action("nextScene").trigger()
        compare(list.currentIndex, list.count - 1)
        compare(model.offsetInfoAt(list.currentIndex).snippet, "THE END")
    }

    // Rows scrolled out are used again for other rows, which take their values one by one: a
    // paragraph row turned heading reads its number before the number has come.
    function test_reusedRowsNameTheirScenes() {
        failOnWarning(/Unable to assign/)
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        for (let row = 0; row < list.count; row += 5) {
            list.positionViewAtIndex(row, ListView.Beginning)
            wait(0)
        }
        list.positionViewAtEnd()
        wait(0)
        let headings = 0
        for (let row = 0; row < list.count; ++row) {
            const item = list.itemAtIndex(row)
            if (!item || model.offsetInfoAt(row).type !== SceneElement.Heading)
                continue
            compare(findChild(item, "number").text, "" + model.offsetInfoAt(row).number, "the number of row " + row)
            ++headings
        }
        verify(headings > 0)
    }

    function test_timeColumn() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const row = list.itemAtIndex(0)
        const snippet = findChild(row, "snippet")
        const fullWidth = row.width - 40
        compare(snippet.width, fullWidth * 0.6)
        verify(action("toggleTimeColumn").checked)
        trigger("toggleTimeColumn")
        verify(!list.displayTimeOffset)
        verify(!action("toggleTimeColumn").checked)
        verify(!findChild(row, "time").visible)
        verify(!part(view, "_timeHeading").visible)
        compare(snippet.width, fullWidth * 0.8)
        trigger("toggleTimeColumn")
        verify(findChild(row, "time").visible)
    }

    function test_timeCommands() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        verify(!action("syncTime").enabled, "without a film")
        loadClip(view, "times")
        const firstShift = 5
        list.currentIndex = firstShift
        waitForInteractionToEnd(view)
        seek(view, 30000)
        const defaults = []
        for (let i = 0; i < list.count; ++i)
            defaults.push(model.offsetInfoAt(i).defaultTimestamp)

        trigger("syncTime")
        compare(model.offsetInfoAt(firstShift).timestamp, 30000)
        const shift = 30000 - defaults[firstShift]
        compare(model.offsetInfoAt(firstShift + 2).timestamp, defaults[firstShift + 2] + shift)

        trigger("resetOffsets")
        compare(model.offsetInfoAt(firstShift).timestamp, defaults[firstShift])

        trigger("toggleSceneTimeLock")
        verify(model.offsetInfoAt(firstShift).locked)
        trigger("unlockAllSceneTimes")
        verify(!model.offsetInfoAt(firstShift).locked)

        // One locked anchor: the rows above it are spread between the top and the anchor.
        seek(view, 40000)
        trigger("noteOffset")
        trigger("toggleSceneTimeLock")
        trigger("adjustUnlockedTimes")
        const anchor = model.offsetInfoAt(firstShift)
        const row = model.offsetInfoAt(2)
        verify(Math.abs(row.timestamp - row.pixelOffset / anchor.pixelOffset * 40000) <= 1,
               row.timestamp + " lies on the line to the anchor")
    }

    // The row shows its item as it changes: the lock and the time.
    function test_lockColumnOfAnotherRow() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        const row = list.itemAtIndex(2)
        mouseClick(findChild(row, "lockColumn"))
        tryVerify(() => model.offsetInfoAt(2).locked === true, 30000)
        compare(list.currentIndex, 0)
        compare(findChild(list.itemAtIndex(2), "lockIcon").opacity, 1)
        mouseClick(findChild(list.itemAtIndex(2), "lockColumn"))
        tryVerify(() => model.offsetInfoAt(2).locked === false, 30000)
        compare(findChild(list.itemAtIndex(2), "lockIcon").opacity, 0.1)
        model.setTime(2, 61000)
        compare(findChild(list.itemAtIndex(2), "time").text, model.timestampToString(61000))
    }

    // A row chosen while the film is paused moves text and film; while it plays, neither.
    function test_chosenRowMovesTextAndFilm() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        const flick = part(view, "_textDocumentFlick")
        const scale = part(view, "_textDocumentView").documentScale
        const player = part(view, "_mediaPlayer")
        loadClip(view, "choosing")
        waitForInteractionToEnd(view)

        mouseClick(list.itemAtIndex(4))
        compare(list.currentIndex, 4)
        compare(flick.contentY, model.offsetInfoAt(4).pixelOffset * scale)
        tryCompare(player, "position", model.offsetInfoAt(4).timestamp, 30000)

        waitForInteractionToEnd(view)
        player.play()
        tryCompare(player, "playbackState", MediaPlayer.PlayingState, 30000)
        const contentY = flick.contentY
        list.currentIndex = 8
        compare(flick.contentY, contentY)
        verify(player.position < model.offsetInfoAt(8).timestamp - 1000, "the film plays on")
        player.pause()
    }

    // A row timed past the film's end takes the film to its end along with the text.
    function test_rowPastTheFilmsEnd() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        const flick = part(view, "_textDocumentFlick")
        const player = part(view, "_mediaPlayer")
        loadClip(view, "pastTheEnd")
        seek(view, 10000)
        waitForInteractionToEnd(view)
        let row = -1
        for (let i = 0; i < list.count && row < 0; ++i) {
            if (model.offsetInfoAt(i).timestamp > player.duration + 5000)
                row = i
        }
        verify(row > 0, "a row past the end")
        list.currentIndex = row
        compare(flick.contentY, model.offsetInfoAt(row).pixelOffset * part(view, "_textDocumentView").documentScale)
        tryCompare(player, "position", player.duration, 30000)
    }

    // Each heading of the offsets list shows whole, at either screen width.
    function test_headingsFit_data() {
        return [
            { tag: "1366", width: 1366 },
            { tag: "1920", width: 1920 }
        ]
    }

    function test_headingsFit(data) {
        const view = makeView()
        view.width = data.width
        const pane = part(view, "_offsetsPane")
        tryVerify(() => Math.abs(pane.width - data.width / 2) < 10, 30000, "the list takes half the view")
        const heading = part(view, "_offsetsHeading")
        const texts = []
        for (let i = 0; i < heading.children.length; ++i) {
            const label = heading.children[i]
            if (!label.visible || label.text === undefined)
                continue
            texts.push(label.text)
            tryVerify(() => label.contentWidth <= label.width - label.leftPadding - label.rightPadding + 0.5, 30000,
                      "\"" + label.text + "\" fits: " + label.contentWidth + " in " + label.width)
        }
        compare(texts, ["#", "Scene Heading", "Page #", "Time"])
    }

    function test_scrollSteps_data() {
        return [
            { tag: "line down", action: "scrollDown", from: flick => 100, to: flick => 100 + flick.lineHeight },
            { tag: "line up", action: "scrollUp", from: flick => 100, to: flick => 100 - flick.lineHeight },
            { tag: "line up near the top", action: "scrollUp", from: flick => 1, to: flick => 0 },
            { tag: "screen down", action: "nextScreen", from: flick => 100, to: flick => 100 + flick.height },
            { tag: "screen up", action: "previousScreen", from: flick => 100, to: flick => 0 },
            { tag: "page down", action: "nextPage", from: flick => 100, to: flick => 100 + flick.pageHeight },
            { tag: "page down to the bound", action: "nextPage",
              from: flick => flick.contentHeight - flick.height - flick.pageHeight / 2,
              to: flick => flick.contentHeight - flick.height },
            { tag: "page up", action: "previousPage", from: flick => 3 * flick.pageHeight, to: flick => 2 * flick.pageHeight }
        ]
    }

    function test_scrollSteps(data) {
        const view = makeView()
        const flick = part(view, "_textDocumentFlick")
        tryVerify(() => flick.contentHeight > 10 * flick.height && flick.lineHeight > 0, 30000)
        flick.contentY = data.from(flick)
        trigger(data.action)
        compare(flick.contentY, data.to(flick))
    }

    function test_scrollBounds() {
        const view = makeView()
        const flick = part(view, "_textDocumentFlick")
        flick.contentY = 0
        verify(!action("scrollUp").enabled)
        verify(!action("previousPage").enabled)
        flick.contentY = flick.contentHeight - flick.height
        verify(!action("scrollDown").enabled)
        verify(!action("nextScreen").enabled)
    }

    // The current row follows the text a moment after it scrolls, however many steps the
    // scroll takes; a row chosen right after still seeks the film but leaves the text alone.
    function test_rowFollowsText() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        const flick = part(view, "_textDocumentFlick")
        const scale = part(view, "_textDocumentView").documentScale
        const timer = part(view, "_rowFollowTimer")
        loadClip(view, "following")
        const target = model.offsetInfoAt(12).pixelOffset * scale + 3
        for (let step = 1; step <= 20; ++step)
            flick.contentY = target * step / 20
        verify(timer.running, "one update pending")
        verify(part(view, "_textDocumentFlickInteraction").value)
        tryCompare(list, "currentIndex", 12, 30000)

        // Right after a scroll (the pending row update held back), a chosen row seeks the
        // film and leaves the text where the user put it.
        const player = part(view, "_mediaPlayer")
        const scrolledTo = flick.contentY + 1
        flick.contentY = scrolledTo
        timer.stop()
        list.currentIndex = 3
        compare(flick.contentY, scrolledTo)
        tryCompare(player, "position", model.offsetInfoAt(3).timestamp, 30000)
    }

    function test_markers() {
        const view = makeView()
        const start = part(view, "_sceneStartMarker")
        const end = part(view, "_sceneEndMarker")
        const cursor = part(view, "_textDocumentTimeCursor")
        const player = part(view, "_mediaPlayer")
        const model = part(view, "_screenplayOffsetsModel")
        verify(!cursor.visible, "no film, no cursor")
        loadClip(view, "markers")
        verify(cursor.visible)
        verify(!start.visible && !end.visible)
        player.sceneStartPosition = 0
        verify(!start.visible, "a start at 0 is not shown")
        player.sceneStartPosition = 5000
        player.sceneEndPosition = 9000
        verify(start.visible && end.visible)
        const scale = part(view, "_textDocumentView").documentScale
        compare(start.y, model.evaluatePointAtTime(5000).y * scale - 2)
        compare(end.y, model.evaluatePointAtTime(9000).y * scale + 2)
        seek(view, 7000)
        tryCompare(cursor, "y", model.evaluatePointAtTime(7000).y * scale, 30000)
        player.keepScreenplayInSyncWithPosition = true
        verify(!start.visible && !end.visible && !cursor.visible)
        verify(!part(view, "_textDocumentScrollBar").visible)
        player.keepScreenplayInSyncWithPosition = false
        compare(player.sceneStartPosition, -1, "switching sync off clears the marks")
    }

    // Playing in sync: a scene of half a minute gets its title card, a shorter one none.
    function test_titleCard_data() {
        return [
            { tag: "30000 ms", length: 30000, titleCard: true },
            { tag: "29999 ms", length: 29999, titleCard: false }
        ]
    }

    function test_titleCard(data) {
        const view = makeView()
        const player = part(view, "_mediaPlayer")
        const card = part(view, "_titleCardOverlay")
        const overlay = part(view, "_startingFrameOverlay")
        loadClip(view, "titlecard")
        seek(view, 3000)
        trigger("markStart")
        seek(view, 3000 + data.length)
        trigger("markEnd")
        trigger("autoScroll")
        verify(player.keepScreenplayInSyncWithPosition)
        verify(overlay.visible, "the starting frame waits")
        let cardShown = false
        const watch = () => { if (card.visible) cardShown = true }
        card.visibleChanged.connect(watch)
        trigger("togglePlayback")
        tryVerify(() => !overlay.visible, 30000)
        tryCompare(player, "playbackState", MediaPlayer.PlayingState, 30000)
        if (data.titleCard)
            tryVerify(() => cardShown, 30000)
        else
            verify(!part(view, "_titleCardAnimation").running && !cardShown, "the sequence ends with the starting frame")
        card.visibleChanged.disconnect(watch)
        trigger("autoScroll")
        verify(!card.visible)
        player.pause()
    }

    // The closing frame lowers the film's sound to a fifth; switching sync off restores it.
    function test_closingFrame() {
        const view = makeView()
        const player = part(view, "_mediaPlayer")
        const audio = part(view, "_audioOutput")
        const closing = part(view, "_closingFrameOverlay")
        const list = part(view, "_screenplayOffsetsView")
        loadClip(view, "closing")
        player.sceneStartPosition = 2000
        player.sceneEndPosition = 3000
        trigger("autoScroll")
        trigger("togglePlayback")
        tryVerify(() => closing.visible, 30000)
        tryVerify(() => player.playbackState === MediaPlayer.PausedState && part(view, "_closingFrameImage").opacity === 0, 30000)
        fuzzyCompare(audio.volume, 0.2, 0.001)
        verify(closing.visible, "the final frame stays")
        trigger("autoScroll")
        verify(!closing.visible)
        compare(audio.volume, 1)
        compare(player.sceneEndPosition, -1)
    }

    // The text and the list follow the playing film in sync.
    function test_syncFollowsFilm() {
        const view = makeView()
        const player = part(view, "_mediaPlayer")
        const list = part(view, "_screenplayOffsetsView")
        const model = part(view, "_screenplayOffsetsModel")
        loadClip(view, "follow")
        trigger("autoScroll")
        seek(view, model.offsetInfoAt(6).timestamp + 10)
        trigger("togglePlayback")
        tryVerify(() => list.currentIndex >= 6, 30000)
        player.pause()
        trigger("autoScroll")
    }

    function test_keyFrame() {
        const view = makeView()
        const pane = part(view, "_playerArea")
        loadClip(view, "keyframe")
        trigger("markKeyFrame")
        verify(pane.keyFrameGrabMode)
        verify(!part(view, "_mediaPlayerControls").visible)
        tryVerify(() => !pane.keyFrameGrabMode, 30000)
        verify(("" + part(view, "_keyFrameImage").source) !== "")
        verify(part(view, "_mediaPlayerControls").visible)
    }

    // A pane that cannot be rendered still ends grab mode, so that the controls return.
    function test_keyFrameThatCannotBeGrabbed() {
        const view = makeView()
        const pane = part(view, "_playerArea")
        view.height = 0
        tryCompare(pane, "height", 0, 30000)
        pane.grabKeyFrame()
        verify(pane.keyFrameGrabMode)
        tryVerify(() => !pane.keyFrameGrabMode, 30000)
    }

    function test_adjustWithoutRows() {
        const view = makeView()
        const list = part(view, "_screenplayOffsetsView")
        const flick = part(view, "_textDocumentFlick")
        waitForInteractionToEnd(view)
        flick.contentY = 50
        waitForInteractionToEnd(view)
        list.currentIndex = -1
        list.adjustTextDocumentAndMedia()
        compare(flick.contentY, 50)
    }

    Component {
        id: viewComponent

        QueldadView {
            width: testCase.width
            height: testCase.height
        }
    }
}
