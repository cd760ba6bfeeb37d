import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the splash, the community invitation, the about box and the home screen at
// the two common screen sizes, in the light and the dark scheme, saved for review.
TestCase {
    id: testCase

    function showScheme(mode: string, scheme: int): void {
        Runtime.applicationSettings.colorMode = mode
        tryCompare(Runtime.colors, "scheme", scheme, 30000)
    }

    function setSize(size: string): void {
        const parts = size.split("x")
        testCase.width = Number(parts[0])
        testCase.height = Number(parts[1])
        const window = testCase.Window.window
        window.width = testCase.width
        window.height = testCase.height
        tryCompare(window, "width", testCase.width, 30000)
        tryCompare(window, "height", testCase.height, 30000)
    }

    function save(fileName: string): void {
        // Dialogs lie on the window's overlay, which a picture of the window includes. The grab
        // draws a fresh frame; waiting for one of a still scene would outlast the splash.
        wait(300)
        grabImage(testCase).save(TestSupport.artefactPath(fileName))
    }

    function closeAll(): void {
        SplashScreen.closeSingleInstance()
        Runtime.closeAllDialogs()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        tryVerify(() => testCase.Overlay.overlay.children.length === 0, 30000)
    }

    function cases(): var {
        const result = []
        for (const size of ["1366x768", "1920x1080"]) {
            result.push({ tag: size + " light", size: size, mode: "Light", scheme: ColorScheme.Light })
            result.push({ tag: size + " dark", size: size, mode: "Dark", scheme: ColorScheme.Dark })
        }
        return result
    }

    function fileName(prefix: string, data: var): string {
        return prefix + "-" + data.size + "-" + data.mode.toLowerCase() + ".png"
    }

    name: "StartupPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        // As the main window does, so that labels take the scheme's text colour.
        testCase.Window.window.Material.theme = Qt.binding(() => Runtime.colors.theme)
        ActionHub.init(testCase)
        for (const launcher of [SplashScreen, AboutDialog, CommunityInviteDialog, HomeScreen, MessageBox, SaveFileTask])
            launcher.parent = testCase
        Runtime.applicationSettings.enableAnimations = false
        // The program names its version at start-up; the test runner names none.
        if (Quelda.app.applicationVersion === "")
            Qt.application.version = "3.2 (Linux 64-bit)"
    }

    function cleanup() {
        closeAll()
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
        Runtime.applicationSettings.enableAnimations = true
    }

    function test_splash_data() { return testCase.cases() }

    function test_splash(data) {
        setSize(data.size)
        showScheme(data.mode, data.scheme)
        const splash = SplashScreen.launch()
        tryCompare(splash, "opened", true, 30000)
        save(fileName("splash", data))
    }

    function test_invite_data() { return testCase.cases() }

    function test_invite(data) {
        setSize(data.size)
        showScheme(data.mode, data.scheme)
        const invite = CommunityInviteDialog.launch()
        tryCompare(invite, "opened", true, 30000)
        save(fileName("invite", data))
    }

    function test_about_data() { return testCase.cases() }

    function test_about(data) {
        setSize(data.size)
        showScheme(data.mode, data.scheme)
        const about = AboutDialog.launch()
        tryCompare(about, "opened", true, 30000)
        save(fileName("about", data))
    }

    function test_homeScreen_data() { return testCase.cases() }

    function test_homeScreen(data) {
        setSize(data.size)
        showScheme(data.mode, data.scheme)
        const home = HomeScreen.launch()
        tryCompare(home, "opened", true, 30000)
        tryVerify(() => findChild(home.contentInstance, "pageStack") !== null, 30000)
        save(fileName("homescreen", data))
        // The library's page, and the tool tip of an entry over the banner.
        home.mode = "Vellaryn"
        tryVerify(() => {
            const stack = findChild(home.contentInstance, "pageStack")
            return stack && stack.depth === 2 && !stack.busy
        }, 30000)
        save(fileName("homescreen-library", data))
    }
}
