import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// The home screen's frame on its own: the choice of layout, the pages its mode pushes, the
// banners' tool tips and posters, and going back with Escape.
TestCase {
    id: testCase

    function makeHomeScreen(properties: var): var {
        const homeScreen = createTemporaryObject(homeScreenComponent, testCase, properties)
        verify(homeScreen)
        return homeScreen
    }

    function stackOf(homeScreen: var): var {
        let stack = null
        tryVerify(() => {
            stack = findChild(homeScreen, "pageStack")
            return stack !== null && !stack.busy
        }, 30000)
        return stack
    }

    name: "HomeScreenFrame"
    when: windowShown
    visible: true
    width: 1000
    height: 1000

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    // h = 1080 x width / 1920 against 0.6 x height; equality takes the tall layout.
    function test_layoutChoice_data() {
        return [
            { tag: "800x960", width: 800, height: 960, layout: 1 },
            { tag: "800x640", width: 800, height: 640, layout: 2 },
            { tag: "800x750 equal", width: 800, height: 750, layout: 1 }
        ]
    }

    function test_layoutChoice(data) {
        const homeScreen = makeHomeScreen({ width: data.width, height: data.height })
        compare(homeScreen._private.layoutType, data.layout)
        tryVerify(() => findChild(homeScreen, "pageStack") !== null, 30000)
        compare(findChild(homeScreen, "bannerTooltip") !== null, data.layout === 1)
        compare(findChild(homeScreen, "sideTooltip") !== null, data.layout === 2)
    }

    // A resize across the threshold builds the other layout on its start page.
    function test_resizeRebuildsTheLayout() {
        const homeScreen = makeHomeScreen({ width: 800, height: 960 })
        const stack = stackOf(homeScreen)
        homeScreen._private.showVaultPanel()
        tryCompare(stack, "depth", 2, 30000)
        homeScreen.height = 640
        compare(homeScreen._private.layoutType, 2)
        const other = stackOf(homeScreen)
        compare(other.depth, 1)
    }

    function test_modePushesItsPageLater() {
        const homeScreen = makeHomeScreen({ width: 800, height: 960, mode: "Vellaryn" })
        const stack = stackOf(homeScreen)
        // Not at once: the page comes with the timer.
        compare(stack.depth, 1)
        tryCompare(stack, "depth", 2, 30000)
        compare(stack.currentItem.objectName, "vellarynPage")
        // The library's own banner replaces the default one, without the logo.
        const overlay = findChild(homeScreen, "logoOverlay")
        compare("" + overlay.source, "")

        homeScreen.mode = "Import"
        tryCompare(stack, "depth", 3, 30000)
        compare(stack.currentItem.objectName, "importPage")
        // The same mode again changes nothing; an unknown one pushes nothing.
        homeScreen.mode = "Import"
        homeScreen.mode = "vellaryn"
        wait(1000)
        compare(stack.depth, 3)
    }

    // The banner and the logo are decoded at the size they show, not at the pictures' own.
    function test_picturesDecodedAtShownSize_data() {
        return [
            { tag: "layout 1", width: 800, height: 960, banner: "topBanner", logo: "logoOverlay" },
            { tag: "layout 2", width: 800, height: 640, banner: "sideBannerImage", logo: "sideLogoOverlay" }
        ]
    }

    function test_picturesDecodedAtShownSize(data) {
        const homeScreen = makeHomeScreen({ width: data.width, height: data.height })
        stackOf(homeScreen)
        for (const name of [data.banner, data.logo]) {
            const picture = findChild(homeScreen, name)
            verify(picture, name)
            tryCompare(picture, "status", Image.Ready, 30000)
            verify(picture.width > 0, name)
            // The whole shown width, no more: neither the full picture nor a placeholder.
            verify(picture.implicitWidth <= Math.ceil(picture.width), name + " " + picture.implicitWidth)
            verify(picture.implicitWidth >= Math.floor(picture.width) - 1, name + " " + picture.implicitWidth)
        }
    }

    function test_staleHideLeavesTheNewerTooltipAndPoster_data() {
        return [
            { tag: "layout 1", width: 800, height: 960, tooltip: "bannerTooltip", poster: "bannerPoster" },
            { tag: "layout 2", width: 800, height: 640, tooltip: "sideTooltip", poster: "sidePoster" }
        ]
    }

    function test_staleHideLeavesTheNewerTooltipAndPoster(data) {
        const homeScreen = makeHomeScreen({ width: data.width, height: data.height })
        stackOf(homeScreen)
        const tooltip = findChild(homeScreen, data.tooltip)
        const poster = findChild(homeScreen, data.poster)
        const requests = homeScreen._private
        const defaultText = tooltip.text

        requests.showTooltipRequest(first, "First entry")
        requests.showPosterRequest(first, "qrc:/images/splash.png", "First logline")
        requests.showTooltipRequest(second, "Second entry")
        requests.showPosterRequest(second, "qrc:/images/aboutbox.png", "Second logline")
        // The first entry's leave comes late.
        requests.hideTooltipRequest(first)
        requests.hidePosterRequest(first)
        compare(tooltip.text, "Second entry")
        compare(poster.source, "qrc:/images/aboutbox.png")
        verify(poster.visible)

        requests.hideTooltipRequest(second)
        requests.hidePosterRequest(second)
        compare(tooltip.text, data.tooltip === "sideTooltip" ? defaultText : "")
        compare(poster.source, undefined)
        verify(!poster.visible)
    }

    function test_escapeGoesBackOnePage() {
        const homeScreen = makeHomeScreen({ width: 800, height: 960 })
        const stack = stackOf(homeScreen)
        homeScreen._private.showVaultPanel()
        tryCompare(stack, "busy", false, 30000)
        homeScreen._private.showImportPanel()
        tryCompare(stack, "depth", 3, 30000)
        tryCompare(stack, "busy", false, 30000)

        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 2, 30000)
        tryCompare(stack, "busy", false, 30000)
        compare(stack.currentItem.objectName, "vaultPage")

        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 1, 30000)
        // Once the last page is gone, the start page leaves Escape alone.
        tryVerify(() => findChild(stack, "backButton") === null, 30000)
        escapeSpy.clear()
        escapeSpy.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(escapeSpy.count, 1)
    }

    function test_backButtonGoesBack() {
        const homeScreen = makeHomeScreen({ width: 800, height: 960 })
        const stack = stackOf(homeScreen)
        homeScreen._private.showImportPanel()
        tryCompare(stack, "depth", 2, 30000)
        tryCompare(stack, "busy", false, 30000)
        mouseClick(findChild(stack.currentItem, "backButton"))
        tryCompare(stack, "depth", 1, 30000)
    }

    Item {
        id: first
    }

    Item {
        id: second
    }

    // Receives the keys that the pages leave alone.
    Item {
        id: escapeSpy

        property int count: 0

        function clear(): void {
            escapeSpy.count = 0
        }

        focus: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape)
                escapeSpy.count += 1
        }
    }

    Component {
        id: homeScreenComponent

        HomeScreenImpl { }
    }
}
