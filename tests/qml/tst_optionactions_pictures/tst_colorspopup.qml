import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaOptionTest
import "../tst_optionactions"

// The markup tools' colour popup after a text and a background colour were picked, for
// review.
EditorTestCase {
    id: colorsTest

    name: "ColorsPopupPicture"
    visible: true
    width: 900
    height: 700

    function cellOf(palette: var, color: string): var {
        for (let i = 0; i < palette.children.length; ++i) {
            const child = palette.children[i]
            if (child.modelData !== undefined && Qt.colorEqual(child.modelData, color))
                return child
        }
        return null
    }

    function test_colorsPopup() {
        openScene(plainScene)
        placeCursor(0, 2)
        const colors = action(ActionHub.markupTools, "colors")
        colors.trigger(button)
        tryVerify(() => colors.popup !== null && colors.popup.opened, 30000)
        const textPalette = findChild(colors.popup.contentItem, "textColorPalette")
        const backgroundPalette = findChild(colors.popup.contentItem, "backgroundColorPalette")
        waitForRendering(textPalette, 30000)
        mouseClick(cellOf(textPalette, "#0066cc"))
        mouseClick(cellOf(backgroundPalette, "#ffffcc"))
        const format = ActionHub.binder.textFormat
        tryVerify(() => Qt.colorEqual(format.textColor, "#0066cc"), 30000)
        tryVerify(() => Qt.colorEqual(format.backgroundColor, "#ffffcc"), 30000)
        waitForRendering(colorsTest, 30000)
        grabImage(colorsTest).save(OptionTest.artefactPath("optionactions-colors-popup.png"))
        colors.popup.close()
        tryCompare(colors, "down", false, 30000)
        closeEditor()
    }

    Rectangle {
        anchors.fill: parent
        z: -1
        color: Runtime.colors.primary.windowColor
    }

    Rectangle {
        id: button

        x: 20
        y: 380
        width: 36
        height: 36
        color: Runtime.colors.primary.c100.background
    }
}
