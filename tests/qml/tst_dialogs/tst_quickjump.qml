import QtQuick
import QtTest
import Quelda.App

// Quick Jump finds an element by the texts its targets offer and makes it current.
DialogTestCase {
    id: testCase

    name: "QuickJump"

    readonly property string longSummary: "Anna runs across the market square while the stalls close for the night"

    function init() {
        Quelda.document.reset()
        Quelda.document.screenplay.clearElements()
        Runtime.sceneListPanelSettings.sceneTextMode = "HEADING"
        Runtime.screenplayEditorSettings.jumpToSceneFilterMode = 0
    }

    function cleanupTestCase() {
        Quelda.document.reset()
        Runtime.sceneListPanelSettings.sceneTextMode = "HEADING"
        Runtime.screenplayEditorSettings.jumpToSceneFilterMode = 0
    }

    // A scene at the end of the screenplay, set up by the members of settings.
    function addScene(settings: var): var {
        const scene = Quelda.document.createNewScene(true)
        scene.synopsis = settings.synopsis || ""
        scene.heading.enabled = settings.heading !== false
        scene.heading.locationType = "EXT"
        scene.heading.location = settings.location || "PARK"
        scene.heading.moment = "DAY"
        if (settings.cardTitle)
            scene.structureElement.title = settings.cardTitle
        if (settings.groups)
            scene.groups = settings.groups
        if (settings.tags)
            scene.tags = settings.tags
        const screenplay = Quelda.document.screenplay
        const element = screenplay.elementAt(screenplay.elementCount - 1)
        if (settings.number)
            element.userSceneNumber = settings.number
        const summary = settings.cardTitle || settings.synopsis || ""
        if (summary !== "")
            tryCompare(scene, "summary", summary, 30000)
        return element
    }

    function addBreak(type: int, subtitle: string): var {
        const screenplay = Quelda.document.screenplay
        screenplay.addBreakElementI(type)
        const element = screenplay.elementAt(screenplay.elementCount - 1)
        element.breakSubtitle = subtitle
        return element
    }

    // The targets as the user reads them; each must end in its element's serial number.
    function visibleTargets(dialog: var): var {
        const screenplay = Quelda.document.screenplay
        const serialNumbers = []
        for (let i = 0; i < screenplay.elementCount; ++i)
            serialNumbers.push(screenplay.elementAt(i).serialNumber)
        return Array.from(dialog.availableTargets, target => {
            const at = target.lastIndexOf(" %")
            verify(at > 0, target)
            verify(serialNumbers.indexOf(Number(target.substring(at + 2))) >= 0, target)
            return target.substring(0, at)
        })
    }

    function launch(): var {
        const dialog = opened(JumpToSceneNumberDialog.launch(adapter))
        tryVerify(() => named(dialog, "number").activeFocus, 30000)
        return dialog
    }

    function test_targets_data() {
        const heading = "1: EXT. PARK - DAY"
        return [
            { tag: "heading", build: () => addScene({}), expected: () => [heading] },
            { tag: "no heading: the summary", build: () => addScene({ heading: false, synopsis: "Anna waits" }),
              expected: () => ["Anna waits"] },
            { tag: "no heading: a long summary cut", build: () => addScene({ heading: false, synopsis: testCase.longSummary }),
              expected: () => [testCase.longSummary.substring(0, 50) + "..."] },
            { tag: "no heading: 55 letters kept whole", build: () => addScene({ heading: false, synopsis: testCase.longSummary.substring(0, 55) }),
              expected: () => [testCase.longSummary.substring(0, 55)] },
            { tag: "summary mode", mode: "SUMMARY", build: () => addScene({ synopsis: "Anna waits" }), expected: () => ["1: Anna waits"] },
            { tag: "summary mode: card title first", mode: "SUMMARY", build: () => addScene({ synopsis: "Anna waits", cardTitle: "Rooftop chase" }),
              expected: () => ["1: Rooftop chase"] },
            { tag: "groups and keywords", build: () => addScene({ groups: ["inciting incident"], tags: ["chase", "night"] }),
              expected: () => ["Inciting Incident - " + heading, "chase - " + heading, "night - " + heading, heading] },
            { tag: "act with subtitle", build: () => { addBreak(Screenplay.Act, "The Setup"); addScene({}) },
              expected: () => {
                  const act = Quelda.document.screenplay.elementAt(0).breakTitle + ": The Setup"
                  return [act, act + " - " + heading, heading]
              } },
            { tag: "act within an episode", build: () => { addBreak(Screenplay.Episode, ""); addBreak(Screenplay.Act, ""); addScene({}) },
              expected: () => {
                  const screenplay = Quelda.document.screenplay
                  const episode = screenplay.elementAt(0).breakTitle
                  const act = episode + ", " + screenplay.elementAt(1).breakTitle
                  return [episode, act, act + " - " + heading, heading]
              } }
        ]
    }

    function test_targets(data) {
        Runtime.sceneListPanelSettings.sceneTextMode = data.mode || "HEADING"
        data.build()
        const dialog = launch()
        tryVerify(() => JSON.stringify(visibleTargets(dialog)) === JSON.stringify(data.expected()), 30000,
                  JSON.stringify(visibleTargets(dialog)))
    }

    // Targets follow the screenplay while the dialog is open.
    function test_targetsFollowTheScreenplay() {
        addScene({ location: "PARK" })
        addScene({ location: "LAKE" })
        const dialog = launch()
        compare(visibleTargets(dialog), ["1: EXT. PARK - DAY", "2: EXT. LAKE - DAY"])
        const screenplay = Quelda.document.screenplay
        screenplay.elementAt(0).selected = true
        screenplay.moveSelectedElements(2)
        tryVerify(() => visibleTargets(dialog)[0] === "1: EXT. LAKE - DAY", 30000)
    }

    // Scene 12 comes first, before 12A and 120: the targets keep screenplay order.
    function test_typedNumberJumpsToTheFirstMatch() {
        for (const number of ["11", "12", "12A", "120"])
            addScene({ number: number })
        const dialog = launch()
        const field = named(dialog, "number")
        typeText("12")
        const completion = findChild(field, "completionModel")
        tryVerify(() => completion.count === 3, 30000)
        verify(completion.currentCompletion.startsWith("12: EXT. PARK - DAY %"), completion.currentCompletion)
        compare(field.polishCompletionText(completion.currentCompletion), "12: EXT. PARK - DAY")
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Return)
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(adapter.currentIndex, 1)
    }

    function test_actIsOfferedBeforeItsScenes() {
        addScene({})
        addBreak(Screenplay.Act, "")
        addScene({ location: "LAKE" })
        const act = Quelda.document.screenplay.elementAt(1)
        const dialog = launch()
        typeText(act.breakTitle)
        const completion = findChild(named(dialog, "number"), "completionModel")
        tryVerify(() => completion.count >= 2, 30000)
        compare(JumpToSceneNumberDialog.serialNumberIn(completion.currentCompletion), act.serialNumber)
        tryVerify(() => named(dialog, "number").completionShown, 30000)
        // The suggestions may cover the button.
        named(dialog, "ok").clicked()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(adapter.currentIndex, 1)
    }

    function test_containsModeFindsKeywords() {
        addScene({ tags: ["chase"], location: "PARK" })
        addScene({ location: "LAKE" })
        addScene({ tags: ["Chase"], location: "ROOF" })
        const dialog = launch()
        mouseClick(named(dialog, "contains"))
        compare(Runtime.screenplayEditorSettings.jumpToSceneFilterMode, 1)
        const field = named(dialog, "number")
        compare(field.completionFilterMode, 1)
        tryVerify(() => field.activeFocus, 30000)
        typeText("chase")
        const completion = findChild(field, "completionModel")
        tryVerify(() => completion.count === 2, 30000)
        const listed = []
        for (let i = 0; i < completion.count; ++i)
            listed.push(field.polishCompletionText(completion.data(completion.index(i, 0))))
        compare(listed, ["chase - 1: EXT. PARK - DAY", "Chase - 3: EXT. ROOF - DAY"])

        // The serial numbers play no part in matching.
        field.text = ""
        typeText("%")
        tryVerify(() => completion.count === 0, 30000)
    }

    function test_filterModeIsRemembered() {
        const dialog = launch()
        mouseClick(named(dialog, "contains"))
        dialog.close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        const again = launch()
        verify(named(again, "contains").checked)
        verify(!named(again, "startsWith").checked)
        mouseClick(named(again, "startsWith"))
        compare(Runtime.screenplayEditorSettings.jumpToSceneFilterMode, 0)
    }

    // Text that names no element jumps nowhere; the dialog still closes.
    function test_unknownTextJumpsNowhere() {
        addScene({})
        addScene({ location: "LAKE" })
        adapter.currentIndex = 0
        const dialog = launch()
        typeText("99")
        keyClick(Qt.Key_Return)
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(adapter.currentIndex, 0)
    }

    ScreenplayAdapter {
        id: adapter

        source: Quelda.document.screenplay
    }
}
