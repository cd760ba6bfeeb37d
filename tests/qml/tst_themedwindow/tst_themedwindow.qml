import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import Quelda.App as App

// The windows that tests draw in wear the main window's theme.
TestCase {
    id: testCase

    name: "ThemedWindow"
    when: windowShown
    visible: true
    width: 400
    height: 300

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    function useScheme(mode: string) {
        Runtime.applicationSettings.colorMode = mode
        tryCompare(Runtime.colors, "scheme", mode === "Dark" ? ColorScheme.Dark : ColorScheme.Light, 30000)
    }

    function test_windowsWearTheTheme_data() {
        return [
            { tag: "light", mode: "Light", theme: Material.Light, accentShade: Material.Shade500 },
            { tag: "dark", mode: "Dark", theme: Material.Dark, accentShade: Material.Shade200 }
        ]
    }

    // The test's own view and a window a test makes alike, as the main window would be.
    function test_windowsWearTheTheme(data) {
        useScheme(data.mode)
        const made = createTemporaryObject(windowComponent, testCase)
        tryVerify(() => made.visible, 30000)
        for (const window of [testCase.Window.window, made]) {
            tryVerify(() => Qt.colorEqual(window.color, Runtime.colors.primary.windowColor), 30000)
            compare(window.Material.theme, data.theme)
            verify(Qt.colorEqual(window.Material.accent, Material.color(Runtime.colors.accent.key, data.accentShade)))
            verify(Qt.colorEqual(window.palette.windowText, Runtime.colors.palette.windowText))
            verify(Qt.colorEqual(window.palette.text, Runtime.colors.palette.text))
        }
        // The controls in it take the scheme's text colour, and the interface's text the size
        // the program gives it as it starts: the platform's own.
        tryVerify(() => App.Color.isLight(madeLabel(made).color) === (data.mode === "Dark"), 30000)
        compare(Quelda.app.idealFontPointSize, Qt.application.font.pointSize)
    }

    function madeLabel(window) {
        return window.contentItem.children[0]
    }

    Component {
        id: windowComponent

        Window {
            width: 200
            height: 100
            visible: true

            Label {
                text: "A label in a window of its own"
            }
        }
    }
}
