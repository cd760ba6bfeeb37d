import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import Quelda.App as App
import QueldaTest

// The windows that tests draw in wear the main window's theme, and the contrast measure of
// the picture tests finds the texts that read weakly on what is drawn beneath them.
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

    function test_weakTextsAreNamed_data() {
        return [
            { tag: "black on dark", fill: "#303030", color: "black", faults: 1 },
            { tag: "white on dark", fill: "#303030", color: "white", faults: 0 },
            { tag: "white on white", fill: "white", color: "white", faults: 1 },
            { tag: "faded by its holder", fill: "white", color: "black", holderOpacity: 0.3, faults: 1 },
            { tag: "grey, small", fill: "white", color: "#8a8a8a", faults: 1 },
            { tag: "grey, large and bold", fill: "white", color: "#8a8a8a", pointSize: 16, bold: true, faults: 0 },
            { tag: "disabled", fill: "#303030", color: "black", enabled: false, faults: 0 },
            { tag: "hidden", fill: "#303030", color: "black", visible: false, faults: 0 },
            { tag: "covered", fill: "#303030", color: "black", covered: true, faults: 0 },
            { tag: "clipped away", fill: "#303030", color: "black", scrolledAway: true, faults: 0 },
            { tag: "document run on dark", fill: "#303030", color: "white", edit: "<font color='black'>Dawn</font> at sea", faults: 1 },
            { tag: "document run that reads", fill: "#303030", color: "white", edit: "<font color='yellow'>Dawn</font> at sea", faults: 0 },
            { tag: "link on dark", fill: "#303030", color: "white", link: "blue", faults: 1 },
            { tag: "link that reads", fill: "#303030", color: "white", link: "#e9bf59", faults: 0 },
            { tag: "placeholder, faint", fill: "white", color: "#bbbbbb", kind: "placeholder", faults: 1 },
            { tag: "placeholder that reads", fill: "white", color: "#616161", kind: "placeholder", faults: 0 },
            { tag: "selected part on a pale selection", fill: "white", color: "black", kind: "selection", selection: "#d1c4e9", faults: 1 },
            { tag: "selected part on a deep selection", fill: "white", color: "black", kind: "selection", selection: "#5e35b1", faults: 0 },
            { tag: "dimmed by a plain item", fill: "white", color: "#bbbbbb", holderEnabled: false, faults: 1 },
            { tag: "greyed with its control", fill: "white", color: "#bbbbbb", kind: "field", holderEnabled: false, faults: 0 },
            { tag: "popup on a solid surface", fill: "white", color: "black", kind: "popup", popupOpacity: 1, faults: 0 },
            { tag: "popup letting the sheet show through", fill: "white", color: "black", kind: "popup", popupOpacity: 0.8, faults: 1 },
            { tag: "faint text in a popup", fill: "white", color: "#bbbbbb", kind: "popup", popupOpacity: 1, faults: 1 }
        ]
    }

    function test_weakTextsAreNamed(data) {
        useScheme("Light")
        const sheet = createTemporaryObject(sheetComponent, testCase, {
            fill: data.fill,
            textColor: data.color,
            holderOpacity: data.holderOpacity ?? 1,
            pointSize: data.pointSize ?? 10,
            bold: data.bold ?? false,
            textEnabled: data.enabled ?? true,
            textVisible: data.visible ?? true,
            covered: data.covered ?? false,
            scrolledAway: data.scrolledAway ?? false,
            editText: data.edit ?? "",
            link: data.link ?? "",
            kind: data.kind ?? "text",
            selection: data.selection ?? "transparent",
            holderEnabled: data.holderEnabled ?? true,
            popupOpacity: data.popupOpacity ?? 1
        })
        if (sheet.kind === "selection")
            sheet.selectPart()
        if (sheet.kind === "popup")
            tryVerify(() => sheet.popupOpened, 30000)
        verify(TestSupport.waitForFrame(sheet))
        const faults = TestSupport.contrastFaults(sheet)
        compare(faults.length, data.faults, JSON.stringify(faults))
        for (const fault of faults) {
            verify(fault.item.indexOf(data.edit ? "Dawn at sea" : "The harbour at") >= 0, fault.item)
            verify(fault.ratio < fault.needed || fault.item.indexOf("shows through") >= 0, fault.item)
        }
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

    Component {
        id: sheetComponent

        Rectangle {
            id: sheet

            property color fill
            property color textColor
            property real holderOpacity
            property real pointSize
            property bool bold
            property bool textEnabled
            property bool textVisible
            property bool covered
            property bool scrolledAway
            property string editText
            property string link
            // "text", "placeholder", "selection", "field" or "popup": what the sheet shows.
            property string kind
            property color selection
            property bool holderEnabled
            property real popupOpacity
            readonly property bool popupOpened: _popup.opened

            function selectPart() {
                _selection.select(4, 11)
            }

            width: 400
            height: 300
            color: sheet.fill

            Flickable {
                anchors.fill: parent
                clip: true
                contentY: sheet.scrolledAway ? 400 : 0
                contentHeight: 1000

                Item {
                    opacity: sheet.holderOpacity
                    enabled: sheet.holderEnabled
                    width: 400
                    height: 100

                    Text {
                        x: 20
                        y: 20
                        visible: sheet.textVisible && sheet.editText === "" && sheet.kind === "text"
                        text: sheet.link === "" ? "The harbour at dawn" : "The harbour at <a href=\"x\">dawn</a>"
                        linkColor: sheet.link === "" ? "blue" : sheet.link
                        color: sheet.textColor
                        enabled: sheet.textEnabled
                        font.pointSize: sheet.pointSize
                        font.bold: sheet.bold
                    }

                    TextEdit {
                        x: 20
                        y: 20
                        visible: sheet.editText !== ""
                        textFormat: TextEdit.RichText
                        text: sheet.editText
                        color: sheet.textColor
                        font.pointSize: sheet.pointSize
                        readOnly: true
                    }

                    TextField {
                        x: 20
                        y: 20
                        width: 300
                        visible: sheet.kind === "placeholder" || sheet.kind === "field"
                        text: sheet.kind === "field" ? "The harbour at dawn" : ""
                        placeholderText: "The harbour at dawn"
                        placeholderTextColor: sheet.textColor
                        color: sheet.textColor
                    }

                    TextEdit {
                        id: _selection

                        x: 20
                        y: 20
                        visible: sheet.kind === "selection"
                        text: "The harbour at dawn"
                        color: sheet.textColor
                        selectionColor: sheet.selection
                        selectedTextColor: "white"
                        persistentSelection: true
                        readOnly: true
                    }
                }
            }

            // Dark stripes beneath the popup show through a surface that is not solid.
            Repeater {
                model: sheet.kind === "popup" ? 10 : 0

                Rectangle {
                    required property int index

                    y: 100 + 12 * index
                    width: 400
                    height: 5
                    color: "#202020"
                }
            }

            Popup {
                id: _popup

                x: 20
                y: 100
                visible: sheet.kind === "popup"
                padding: 10
                enter: null
                exit: null

                background: Rectangle {
                    color: "white"
                    opacity: sheet.popupOpacity
                }

                Text {
                    text: "The harbour at dawn, and the ships in it"
                    color: sheet.textColor
                    font.pointSize: 14
                }
            }

            Rectangle {
                visible: sheet.covered
                width: 400
                height: 150
                color: "#808080"
            }
        }
    }
}
