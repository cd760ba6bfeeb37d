pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The single "Change Shortcut" dialog: the user presses the new key combinations and
// confirms them, or removes the shortcut. The dialog goes away when it closes.
DialogLauncher {
    id: root

    // The open dialog, or null.
    readonly property var __dialog: _state.dialog

    // Opens the dialog on shortcut (portable text) with description as its heading and
    // connects callback to its shortcutEdited signal. An open dialog is re-targeted, and the
    // new callback is connected as well. Returns the dialog, or null without a window.
    function launch(shortcut: string, description: string, callback: var): var {
        if (!Quelda.window) {
            console.warn("No window to show the shortcut dialog in.")
            return null
        }
        const dialog = root.doLaunch({ shortcut: shortcut, description: description, keys: [] })
        if (dialog === null)
            return null
        if (_state.dialog !== dialog) {
            _state.dialog = dialog
            // Forgotten once closed: until then its fading modal backdrop still takes clicks.
            dialog.closed.connect(() => {
                if (_state.dialog === dialog)
                    _state.dialog = null
            })
        }
        if (callback)
            dialog.shortcutEdited.connect(callback)
        return dialog
    }

    name: "ShortcutInputDialog"
    singleInstanceOnly: true

    QtObject {
        id: _state

        property var dialog: null
    }

    dialogComponent: QelDialog {
        id: _dialog

        property string shortcut
        property string description
        // Key combinations pressed so far, each as an int of key and modifiers.
        property var keys: []
        readonly property string composed: _dialog.keys.length === 0 ? ""
                                           : Gui.shortcut(_dialog.keys[0], _dialog.keys[1] || 0,
                                                          _dialog.keys[2] || 0, _dialog.keys[3] || 0)

        // newShortcut is portable text, or "" when the user removed the shortcut.
        signal shortcutEdited(string newShortcut)

        function capture(event: var): void {
            const modifierKeys = [Qt.Key_Control, Qt.Key_Shift, Qt.Key_Alt, Qt.Key_Meta,
                                  Qt.Key_AltGr, Qt.Key_CapsLock, Qt.Key_unknown]
            if (modifierKeys.indexOf(event.key) >= 0)
                return
            const modifiers = event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier | Qt.AltModifier | Qt.MetaModifier)
            // A fifth combination starts the sequence over: sequences hold at most four.
            const keys = _dialog.keys.length >= 4 ? [] : _dialog.keys.slice()
            keys.push(event.key | modifiers)
            _dialog.keys = keys
            event.accepted = true
        }

        function finish(newShortcut: string): void {
            _dialog.shortcutEdited(newShortcut)
            _dialog.close()
        }

        width: 640
        height: 400
        title: "Change Shortcut"

        content: FocusScope {
            id: dialogContent

            readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                QelLabel {
                    Layout.fillWidth: true
                    text: dialogContent.dialog.description
                    textFormat: Text.RichText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Runtime.colors.primary.c50.background
                    border.width: capture.activeFocus ? 2 : 1
                    border.color: capture.activeFocus ? Runtime.colors.accent.c500.background : Runtime.colors.primary.borderColor

                    Item {
                        id: capture

                        anchors.fill: parent
                        focus: true

                        Keys.onPressed: (event) => _dialog.capture(event)
                        Keys.onShortcutOverride: (event) => { event.accepted = true }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: capture.forceActiveFocus()
                        }
                    }

                    ShortcutField {
                        anchors.centerIn: parent
                        description: ""
                        portableShortcut: dialogContent.dialog.keys.length > 0 ? dialogContent.dialog.composed : dialogContent.dialog.shortcut
                        placeholderText: "Press the new shortcut"
                        readOnly: true
                    }
                }
            }
        }

        bottomBar: RowLayout {
            id: dialogButtons

            readonly property var dialog: (dialogButtons.parent as QelDialogContentLoader)?.dialog ?? null

            spacing: 10

            Item {
                Layout.fillWidth: true
            }

            QelButton {
                text: "Remove"
                visible: dialogButtons.dialog.shortcut !== ""
                onClicked: dialogButtons.dialog.finish("")
            }

            QelButton {
                text: "Ok"
                enabled: dialogButtons.dialog.composed !== ""
                onClicked: dialogButtons.dialog.finish(dialogButtons.dialog.composed)
            }

            QelButton {
                Layout.rightMargin: 10
                text: "Cancel"
                onClicked: dialogButtons.dialog.close()
            }
        }
    }
}
