import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the controls, enabled and disabled, in the light and the dark scheme, of a
// tool tip with key caps and of the busy popup, saved for review.
TestCase {
    id: testCase

    name: "ControlsPictures"
    when: windowShown
    // Test cases are hidden unless told; pictures need the items drawn.
    visible: true
    width: 1100
    height: 700

    function init() {
        Runtime.applicationSettings.enableAnimations = false
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
        Runtime.applicationSettings.enableAnimations = true
        BusyOverlay.discard()
    }

    function showScheme(mode, scheme) {
        Runtime.applicationSettings.colorMode = mode
        tryCompare(Runtime.colors, "scheme", scheme, 30000)
        tryVerify(() => Qt.colorEqual(grabImage(sheet).pixel(2, 2), Runtime.colors.primary.windowColor), 30000, "" + grabImage(sheet).pixel(2, 2) + " " + Runtime.colors.primary.windowColor)
    }

    function test_controls_data() {
        return [
            { tag: "light", mode: "Light", scheme: ColorScheme.Light },
            { tag: "dark", mode: "Dark", scheme: ColorScheme.Dark }
        ]
    }

    function test_controls(data) {
        showScheme(data.mode, data.scheme)
        TestSupport.waitForFrame(sheet)
        grabImage(sheet).save(TestSupport.artefactPath("controls-" + data.tag + ".png"))
    }

    function test_toolTipWithKeyCaps() {
        showScheme("Light", ColorScheme.Light)
        tipHost.tip.visible = true
        tryCompare(tipHost.tip, "opened", true, 30000)
        TestSupport.waitForFrame(sheet)
        grabImage(sheet).save(TestSupport.artefactPath("controls-tooltip.png"))
        tipHost.tip.visible = false
    }

    function test_busyPopup() {
        showScheme("Light", ColorScheme.Light)
        BusyOverlay.init(testCase)
        BusyOverlay.ref("Generating the character report, please wait ...", testCase)
        tryCompare(BusyOverlay.__popup, "opened", true, 30000)
        TestSupport.waitForFrame(testCase)
        grabImage(testCase).save(TestSupport.artefactPath("controls-busy.png"))
        BusyOverlay.deref(testCase)
        tryCompare(BusyOverlay.__popup, "visible", false, 30000)
    }

    Rectangle {
        id: sheet

        width: testCase.width
        height: testCase.height
        color: Runtime.colors.primary.windowColor

        Material.theme: Runtime.colors.theme
        Material.primary: Runtime.colors.primary.key
        Material.accent: Runtime.colors.accent.key

        RowLayout {
            x: 20
            y: 20
            spacing: 40

            Repeater {
                model: [true, false]

                delegate: ColumnLayout {
                    id: column

                    required property bool modelData

                    enabled: column.modelData
                    spacing: 8

                    QelLabel { text: column.modelData ? "Enabled" : "Disabled"; font.bold: true }
                    QelText { text: "QelText in the editor colour" }
                    Link { text: "A link to the user guide" }
                    QelButton { text: "Generate"; toolTipText: "Generate (Ctrl+G)" }
                    QelCheckBox { text: "Include scene numbers"; checked: true }
                    QelRadioButton { text: "Portrait pages, with the title page first"; checked: true; Layout.preferredWidth: 260 }
                    QelComboBox { model: ["Screenplay", "Structure", "Notebook"]; Layout.preferredWidth: 200 }
                    QelSpinBox { value: 12 }
                    QelGroupBox {
                        title: "Page Setup"
                        Layout.preferredWidth: 260

                        QelLabel { text: "Inside the group box" }
                    }
                    RowLayout {
                        QelToolButton {
                            text: "Save"
                            shortcut: "Ctrl+S"
                        }
                        FlatToolButton {
                            iconSource: Runtime.themedIcon("qrc:/icons/content/time.png")
                            hasMenu: true
                            suggestedWidth: 34
                        }
                        FlatToolButton {
                            iconSource: Runtime.themedIcon("qrc:/icons/content/time.png")
                            checkable: true
                            checked: true
                        }
                        SimpleToolButton {
                            iconSource: Runtime.themedIcon("qrc:/icons/content/time.png")
                            checked: true
                        }
                        BusyIcon {
                            running: column.modelData
                        }
                    }
                    ShortcutField {
                        description: "Save"
                        portableShortcut: "Ctrl+Shift+S"
                    }
                    ShortcutField {
                        description: "Open"
                        portableShortcut: ""
                    }
                }
            }

            ColumnLayout {
                spacing: 20

                Item {
                    Layout.preferredWidth: 240
                    Layout.preferredHeight: 120

                    BoxShadow {
                        anchors.fill: _card
                    }

                    Rectangle {
                        id: _card

                        anchors.fill: parent
                        anchors.margins: 12
                        color: Runtime.colors.primary.editor.background

                        QelLabel {
                            anchors.centerIn: parent
                            text: "A card with a shadow"
                        }
                    }
                }

                Rectangle {
                    Layout.preferredWidth: 240
                    Layout.preferredHeight: 200
                    color: Runtime.colors.primary.c50.background

                    ListView {
                        id: _list

                        anchors.fill: parent
                        clip: true
                        model: 40
                        delegate: QelLabel {
                            required property int index

                            text: "Scene " + (index + 1)
                        }

                        ScrollBar.vertical: QelScrollBar { }
                    }
                }

                Item {
                    id: tipHost

                    readonly property alias tip: _tip

                    Layout.preferredWidth: 240
                    Layout.preferredHeight: 40

                    QelButton {
                        id: _tipButton

                        text: "Add Scene"
                    }

                    ToolTipPopup {
                        id: _tip

                        container: _tipButton
                        text: "Add a new scene after the current one (Ctrl+Shift+N)"
                    }
                }
            }
        }
    }
}
