import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the views' building blocks in the light and the dark scheme, saved for review.
TestCase {
    id: testCase

    name: "ViewPartsPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function test_pictures_data() {
        return [
            { tag: "light", mode: "Light", scheme: ColorScheme.Light },
            { tag: "dark", mode: "Dark", scheme: ColorScheme.Dark }
        ]
    }

    function test_pictures(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        tryVerify(() => Qt.colorEqual(grabImage(board).pixel(2, 2), Runtime.colors.primary.windowColor), 30000)
        colorMenu.popup(colorMenuAnchor, 0, 0)
        // A popup is opened once its entry transition has run to its end.
        tryCompare(colorMenu, "opened", true, 30000)
        compare(colorMenu.opacity, 1)
        // A popup ignores a new scale within 1e-12 of the one it has, so when the transition's
        // last step but one lands a millisecond before its end, the menu keeps 1 - 2e-13.
        fuzzyCompare(colorMenu.scale, 1, 1e-9)
        wait(Runtime.stdAnimationDuration)
        TestSupport.waitForFrame(board)
        grabImage(board).save(TestSupport.artefactPath("viewparts-" + data.tag + ".png"))
        grabImage(tabs).save(TestSupport.artefactPath("trapezium-tabs-" + data.tag + ".png"))
        grabImage(panelHost).save(TestSupport.artefactPath("side-panel-" + data.tag + ".png"))
        grabImage(chips).save(TestSupport.artefactPath("chips-" + data.tag + ".png"))
    }

    // A row that fails leaves no menu open for the next one, whose popup() would then do nothing.
    function cleanup() {
        colorMenu.close()
        tryCompare(colorMenu, "visible", false, 30000)
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    Rectangle {
        id: board

        width: testCase.width
        height: testCase.height
        color: Runtime.colors.primary.windowColor

        Item {
            id: panelHost

            // Clear of the corner whose colour tells that the scheme is in force.
            x: 30
            y: 30
            width: 380
            height: 400

            SidePanel {
                height: parent.height
                maxPanelWidth: 360
                expanded: true
                label: "Scene 12: Int. Garage - Night"
                buttonColor: Runtime.colors.tintTx("#e91e63", Runtime.colors.sceneControlTint)
                content: Text {
                    text: "The panel's content"
                    color: Runtime.colors.primary.c50.text
                    padding: 10
                }
            }
        }

        TrapeziumTabView {
            id: tabs

            x: 420
            y: 10
            width: 420
            height: 200
            tabNames: ["Synopsis", "Featured Photo", "Notes"]
            tabColor: "#2196f3"
            currentTabIndex: 1
            currentTabContent: Text {
                text: "A shed full of old cars."
                color: Runtime.colors.primary.c50.text
                padding: 10
            }
        }

        TextListInput {
            id: chips

            x: 420
            y: 230
            width: 500
            textList: ["ALICE", "BOB", "CHARLOTTE", "DAVE THE MECHANIC"]
            completionStrings: []
            labelText: "Characters"
            labelIconSource: ""
            addTextButtonTooltip: "Add character"
            onConfigureTextRequest: (text, tag) => tag.closable = text !== "BOB"
        }

        Item {
            id: colorMenuAnchor

            x: 960
            y: 10
            width: 1
            height: 1
        }

        ColorMenu {
            id: colorMenu

            title: "Scene Color"
            selectedColor: "#009688"
        }

        ZoomSlider {
            x: 420
            y: 330
        }
    }
}
