import QtQuick
import QtTest
import Quelda.App

// A text field looks like one while it waits: its underline is drawn unfocused too, wherever
// the field stands, in both schemes, by the renderer the program draws with.
TestCase {
    id: testCase

    name: "QelTextFieldUnderline"
    when: windowShown
    visible: true
    width: 400
    height: 200

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    function test_idleUnderlineIsDrawn_data() {
        const rows = []
        for (const mode of ["Light", "Dark"]) {
            rows.push({ tag: mode + ", whole pixels", mode: mode, y: 40, height: 30 })
            rows.push({ tag: mode + ", between pixels", mode: mode, y: 40.5, height: 30.25 })
        }
        return rows
    }

    function test_idleUnderlineIsDrawn(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.mode === "Dark" ? ColorScheme.Dark : ColorScheme.Light, 30000)
        const sheet = createTemporaryObject(sheetComponent, testCase, { fieldY: data.y, fieldHeight: data.height })
        const field = sheet.children[0]
        verify(!field.activeFocus)
        waitForRendering(sheet)
        const image = grabImage(sheet)
        const fill = image.pixel(2, 2)
        // Some row at the field's foot is drawn across most of its width.
        const bottom = Math.ceil(field.y + field.height)
        let drawn = false
        for (let y = bottom - 3; y <= bottom && !drawn; ++y) {
            let inked = 0
            for (let x = field.x; x < field.x + field.width; ++x) {
                if (!Qt.colorEqual(image.pixel(x, y), fill))
                    ++inked
            }
            drawn = inked > 0.9 * field.width
        }
        verify(drawn, "an underline at the field's foot")
    }

    Component {
        id: sheetComponent

        Rectangle {
            property real fieldY
            property real fieldHeight

            width: 400
            height: 200
            color: Runtime.colors.primary.c100.background

            QelTextField {
                x: 20
                y: parent.fieldY
                width: 300
                height: parent.fieldHeight
                placeholderText: "Watermark"
            }
        }
    }
}
