pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// Short modal messages and questions. Every call opens a new box over any already open; the
// answer reaches the caller only through its callback, and the box is destroyed once closed.
Item {
    id: root

    // Opens a box with the one button "Ok"; returns it, or null when it cannot be made.
    function information(title: string, message: string, callback: var): var {
        return root.question(title, message, ["Ok"], callback)
    }

    // Opens a box with one button per answer (["Yes", "No", "Cancel"] when none are given);
    // callback receives the text of the chosen one. Returns the box, or null.
    function question(title: string, question: string, answerButtons: var, callback: var): var {
        _private.ensureParent()
        const buttons = answerButtons === undefined || answerButtons === null || answerButtons.length === undefined
                ? ["Yes", "No", "Cancel"] : Array.from(answerButtons, text => "" + text)
        const box = boxComponent.createObject(root, { title: title, message: question, buttons: buttons })
        if (!box) {
            console.warn("Couldn't launch MessageBox")
            return null
        }
        if (typeof callback === "function")
            box.buttonClicked.connect(callback)
        box.open()
        return box
    }

    visible: false

    QtObject {
        id: _private

        // Taken when first needed: the window may not exist yet when the singleton is made.
        function ensureParent(): void {
            if (!root.parent && Quelda.window)
                root.parent = Quelda.window.contentItem
        }
    }

    Component {
        id: boxComponent

        QelDialog {
            id: box

            property string message
            property var buttons: ["Ok"]

            readonly property bool _acceptsReturn: box.buttons.length === 1 || box.buttons.indexOf("Yes") >= 0
            readonly property bool _acceptsN: box.buttons.length > 1 && box.buttons.indexOf("No") >= 0
            readonly property bool _acceptsEscape: box.buttons.length > 1 && box.buttons.indexOf("Cancel") >= 0

            signal buttonClicked(string buttonText)

            // The callback runs while the box is still open, so that it may open the next one.
            function answer(buttonText: string): void {
                if (box._answered)
                    return
                box._answered = true
                box.buttonClicked(buttonText)
                // The 6.4 linter takes the method Qt.callLater for a property.
                Qt.callLater(box.close) // qmllint disable type
            }

            property bool _answered: false

            width: Math.min(500, 0.5 * (Quelda.window ? Quelda.window.width : (box.parent ? box.parent.width : 1000)))
            height: box.contentImplicitHeight + 40 + (box.header ? box.header.height : 0)
            titleBarButtons: null
            titleBarCloseButtonVisible: false

            onClosed: box.destroy()

            content: Item {
                id: boxContent

                readonly property var dialog: (boxContent.parent as QelDialogContentLoader)?.dialog ?? null

                implicitHeight: boxColumn.implicitHeight
                focus: true

                Keys.onPressed: event => {
                    if (event.key === Qt.Key_N && event.modifiers === Qt.NoModifier && box._acceptsN) {
                        box.answer("No")
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape && box._acceptsEscape) {
                        box.answer("Cancel")
                        event.accepted = true
                    }
                }

                ActionHandler {
                    action: boxContent.dialog.acceptAction
                    enabled: boxContent.dialog._acceptsReturn
                    onTriggered: boxContent.dialog.answer(boxContent.dialog.buttons.length === 1 ? boxContent.dialog.buttons[0] : "Yes")
                }

                Column {
                    id: boxColumn

                    x: 20
                    y: 20
                    width: boxContent.width - 40
                    spacing: 20

                    QelLabel {
                        id: messageLabel

                        width: boxColumn.width
                        text: boxContent.dialog.message
                        textFormat: Text.RichText
                        wrapMode: Text.WordWrap
                        // Long messages read better left-aligned. Rich text reports one line
                        // whatever it shows, so the lines are counted by height.
                        horizontalAlignment: messageLabel.contentHeight > 3.5 * messageMetrics.lineSpacing
                                             ? Text.AlignLeft : Text.AlignHCenter

                        FontMetrics {
                            id: messageMetrics

                            font: messageLabel.font
                        }
                    }

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 20

                        Repeater {
                            model: boxContent.dialog.buttons

                            delegate: QelButton {
                                required property string modelData

                                text: modelData
                                focusPolicy: Qt.NoFocus
                            }

                            onItemAdded: (index, item) => {
                                const button = item as QelButton
                                const answer = button.text
                                button.clicked.connect(() => boxContent.dialog.answer(answer))
                            }
                        }
                    }
                }
            }
        }
    }
}
