import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest
import IdleTest

// A test case whose window plays the main window, over a real screenplay, that reads every
// shown text of an item against what is drawn beneath it, in the light and the dark scheme.
TestCase {
    id: testCase

    // Scrolled views are read a screen at a time, this many screens at most: the rows further
    // down repeat the look of the first ones.
    property int screensPerView: 6

    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        testCase.Window.window.width = testCase.width
        testCase.Window.window.height = testCase.height
        Runtime.applicationSettings.enableAnimations = false
        ActionHub.init(testCase)
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
        Runtime.applicationSettings.enableAnimations = true
    }

    // Both schemes, for rows of data that carry a tag.
    function inBothSchemes(rows: var): var {
        const both = []
        for (const mode of ["Light", "Dark"]) {
            for (const row of rows) {
                // Quelda.App's Object singleton hides the script's Object here.
                const copy = {}
                for (const key in row)
                    copy[key] = row[key]
                copy.tag = row.tag + ", " + mode.toLowerCase()
                copy.mode = mode
                both.push(copy)
            }
        }
        return both
    }

    function useScheme(mode: string) {
        Runtime.applicationSettings.colorMode = mode
        tryCompare(Runtime.colors, "scheme", mode === "Dark" ? ColorScheme.Dark : ColorScheme.Light, 30000)
    }

    function openScreenplay(fileName: string) {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath(fileName)))
    }

    // The flickables under item that have more to show than they show, outermost first.
    function scrolledViews(item: Item, found: var): var {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible)
                continue
            if (child instanceof Flickable && child.contentHeight > child.height + 1 && child.height > 20)
                found.push(child)
            scrolledViews(child, found)
        }
        return found
    }

    // The faults of the texts under root as they are drawn once every fade and move is over
    // (a row that keeps something spinning says so with ongoing).
    function faultsNow(root: Item, where: string, ongoing): var {
        if (!ongoing)
            tryVerify(() => !AnimationWatch.running, 30000, where + " settles")
        verify(TestSupport.waitForFrame(root), "a frame of " + where)
        return TestSupport.contrastFaults(root).map(f => where + ": " + f.item + " reads " + f.ratio + ":1, needs " + f.needed + ":1")
    }

    // The faults of the texts under root, its scrolled views read a screen at a time; a text
    // seen weak on several screens is named once.
    function contrastFaults(root: Item, where: string, ongoing): var {
        const faults = faultsNow(root, where, ongoing === true)
        grabImage(testCase).save(TestSupport.artefactPath("contrast-" + where.replace(/[^A-Za-z0-9]+/g, "-") + ".png"))
        for (const view of scrolledViews(root, [])) {
            const start = view.contentY
            const top = view.originY
            const bottom = view.originY + view.contentHeight - view.height
            for (let screen = 1; screen < testCase.screensPerView; ++screen) {
                const y = Math.min(top + screen * view.height, bottom)
                if (y <= view.contentY)
                    break
                view.contentY = y
                for (const fault of faultsNow(root, where + " scrolled", ongoing === true))
                    if (faults.indexOf(fault) < 0 && faults.indexOf(fault.replace(" scrolled:", ":")) < 0)
                        faults.push(fault)
            }
            view.contentY = start
        }
        return faults
    }

    // Fails naming every fault, one a line: a long failure message is cut short.
    function verifyNoFaults(faults: var) {
        for (const fault of faults)
            console.warn(fault)
        verify(faults.length === 0, faults.length + " weak texts, the first: " + faults[0])
    }

    // Runs check with the window as high as a 1366x768 screen leaves it under the window
    // manager's title bar, as the program shows, then gives the window back its height.
    function onScreen(check) {
        const window = testCase.Window.window
        window.height = testCase.height - 18
        tryCompare(window, "height", testCase.height - 18, 30000)
        try {
            check()
        } finally {
            window.height = testCase.height
        }
    }

    // The items under root that are, or are not, a dialog's content view.
    function dialogContentViews(root: Item, wanted: bool): var {
        return scrolledViews(root, []).filter(view => (view.objectName === "dialogContentView") === wanted)
    }

    // The texts under root drawn over one another or cut short once the layout has settled,
    // its scrolled views read a screen at a time; a fault seen on several screens is named once.
    // A dialog's content is laid out to show whole in the window: what its view must scroll
    // to show is cut.
    function overlapFaults(root: Item, where: string, ongoing): var {
        const now = at => {
            if (ongoing !== true)
                tryVerify(() => !AnimationWatch.running, 30000, at + " settles")
            verify(TestSupport.waitForFrame(root), "a frame of " + at)
            return TestSupport.overlapFaults(root, dialogContentViews(root, true))
                .map(f => f.kind + " in " + where + ": " + f.item)
        }
        const faults = now(where)
        for (const view of dialogContentViews(root, false)) {
            const start = view.contentY
            const bottom = view.originY + view.contentHeight - view.height
            for (let screen = 1; screen < testCase.screensPerView && view.contentY < bottom; ++screen) {
                view.contentY = Math.min(view.originY + screen * view.height, bottom)
                for (const fault of now(where + " scrolled"))
                    if (faults.indexOf(fault) < 0)
                        faults.push(fault)
            }
            view.contentY = start
        }
        return faults
    }

    // Fails naming every text drawn over another or cut short, one a line.
    function verifyLaidOut(faults: var) {
        for (const fault of faults)
            console.warn(fault)
        verify(faults.length === 0, faults.length + " texts overlap or are cut, the first: " + faults[0])
    }

    // Fails naming every text under root that reads too weakly.
    function verifyContrast(root: Item, where: string) {
        testCase.verifyNoFaults(testCase.contrastFaults(root, where))
    }

    // The contrast with fill of the pixel of icon, as drawn, that stands out most from fill;
    // without fill, with the colour most of the icon's square is drawn in.
    function iconContrast(icon: Item, fill: var): real {
        const image = grabImage(testCase)
        const area = icon.mapToItem(testCase, 0, 0, icon.width, icon.height)
        if (fill === undefined) {
            const counts = {}
            let most = 0
            for (let y = Math.ceil(area.y); y < Math.floor(area.y + area.height); ++y) {
                for (let x = Math.ceil(area.x); x < Math.floor(area.x + area.width); ++x) {
                    const pixel = "" + image.pixel(x, y)
                    counts[pixel] = (counts[pixel] ?? 0) + 1
                    if (counts[pixel] > most) {
                        most = counts[pixel]
                        fill = image.pixel(x, y)
                    }
                }
            }
        }
        let best = 1
        for (let y = Math.ceil(area.y); y < Math.floor(area.y + area.height); ++y) {
            for (let x = Math.ceil(area.x); x < Math.floor(area.x + area.width); ++x)
                best = Math.max(best, TestSupport.contrastRatio(image.pixel(x, y), fill))
        }
        return best
    }

    // The item a popup draws in, title, background and content together.
    function popupItem(popup: var): Item {
        return popup.background ? popup.background.parent : popup.contentItem.parent
    }

    // Closes every dialog and waits until each is gone.
    function closeDialogs() {
        const gone = []
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i) {
            const dialog = Runtime.dialogs.objectAt(i)
            gone.push(createTemporaryObject(spyComponent, testCase, { target: dialog.Component, signalName: "destruction" }))
            dialog.close()
        }
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        for (const spy of gone)
            tryVerify(() => spy.count > 0, 30000, "a closed dialog is destroyed")
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
