import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// Pictures of a dialog under a message box, an open group menu and a tool bar, for review.
TestCase {
    id: testCase

    name: "HubFramePictures"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function save(name) {
        // Two frames, so that transitions have settled into what is saved.
        TestSupport.waitForFrame(backdrop)
        wait(Runtime.stdAnimationDuration * 2)
        TestSupport.waitForFrame(backdrop)
        // The window's content item, so that the overlay's popups are in the picture.
        grabImage(testCase.parent).save(TestSupport.artefactPath(name))
    }

    function test_dialogWithMessageBox() {
        const dialog = createTemporaryObject(sampleDialog, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true, 30000)
        const box = MessageBox.question("Confirm Reset",
                                        "Cannot undo reset of text alignment. Please confirm if you want to proceed.",
                                        ["Proceed", "Cancel"])
        tryCompare(box, "opened", true, 30000)
        save("hubframe-dialog-and-message.png")
        box.close()
        dialog.close()
        // Gone from the screen, so that nothing modal is left over the next picture.
        tryCompare(dialog, "visible", false, 30000)
    }

    function test_groupMenuAndToolBar() {
        toolBar.visible = true
        groupButton.hoverEnabled = true
        mouseClick(groupButton)
        tryCompare(groupButton.menu, "opened", true, 30000)
        save("hubframe-group-menu-and-toolbar.png")
        groupButton.menu.close()
        tryCompare(groupButton.menu, "visible", false, 30000)
    }

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor

        Row {
            x: 20
            y: 20
            spacing: 20

            ActionManagerToolButton {
                id: groupButton

                actionManager: sampleGroup
            }

            ActionManagerToolButton {
                actionManager: iconGroup
            }

            ActionManagerToolBar {
                id: toolBar

                actionManager: sampleGroup
            }
        }

        Label {
            x: 20
            y: 120
            width: parent.width - 40
            wrapMode: Text.WordWrap
            text: "INT. WRITERS' ROOM - NIGHT\n\nA desk lamp throws a circle of light on a stack of index cards."
            color: Runtime.colors.primary.c50.text
        }
    }

    ActionManager {
        id: sampleGroup

        title: "Markup"

        Action {
            text: "Bold"
            shortcut: "Ctrl+B"
            checkable: true
            checked: true
            icon.source: "qrc:/icons/action/dialog_close_button.png"
        }

        Action {
            property string tooltip: "Underline the selected text"

            text: "Underline"
            shortcut: "Ctrl+U"
        }

        Action {
            text: "Disabled"
            enabled: false
        }

        Action {
            readonly property bool visible: false

            text: "Never shown"
        }
    }

    ActionManager {
        id: iconGroup

        property string iconSource: "qrc:/icons/action/dialog_close_button.png"

        title: "Options"

        Action {
            text: "Settings"
        }
    }

    Component {
        id: sampleDialog

        QelDialog {
            title: "Title Page"
            width: 640
            height: 420
            content: Item {
                implicitHeight: 600

                Column {
                    x: 20
                    y: 20
                    spacing: 12

                    Repeater {
                        model: ["Title", "Subtitle", "Based on", "Written by", "Version", "Contact", "Address"]

                        delegate: Label {
                            required property string modelData

                            text: modelData + ": ..."
                        }
                    }
                }
            }
            bottomBar: Item {
                height: 56

                Button {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Save"
                }
            }
        }
    }
}
