pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// The "Change Shortcut" dialog: four tiles switch the modifiers, a single key press without
// modifiers gives the key. While it is open it takes every such key press of the program;
// presses with modifiers pass on, except Escape, which closes it without a report.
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
        const dialog = root.doLaunch({ shortcut: shortcut, description: description })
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

    // A tile that switches one modifier.
    component ModifierButton: Rectangle {
        id: _tile

        required property int modifier
        property bool checked: false

        signal toggled()

        implicitWidth: Math.max(_tileText.implicitWidth, 100)
        implicitHeight: _tileText.implicitHeight
        radius: 8
        color: _tile.checked ? Runtime.colors.primary.c600.background : Runtime.colors.primary.c200.background
        border.width: 1
        border.color: Runtime.colors.primary.c700.background

        Text {
            id: _tileText

            anchors.centerIn: parent
            padding: 12
            text: Platform.modifierDescription(_tile.modifier) + (_tile.checked ? " ✓" : "")
            font.family: Runtime.shortcutFontMetrics.font.family
            font.pointSize: Runtime.shortcutFontMetrics.font.pointSize
            font.bold: _tile.checked
            color: App.Color.textColorFor(_tile.color)
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _tile.toggled()
        }
    }

    QtObject {
        id: _state

        property var dialog: null
    }

    dialogComponent: QelDialog {
        id: _dialog

        required property string shortcut
        required property string description
        // The combination being edited (a queldaKeyCombinations value).
        property var keyCombinations: Gui.keyCombinations(_dialog.shortcut)
        readonly property string delimiter: " + "
        readonly property var modifierFlags: [Qt.MetaModifier, Qt.ControlModifier, Qt.AltModifier, Qt.ShiftModifier]

        // newShortcut is portable text, or "" when the user removed the shortcut.
        signal shortcutEdited(string newShortcut)
        // A key was taken from the keyboard; the keys field shows it off.
        signal keyCaptured()

        function isModifierOn(modifier: int): bool {
            const combination = _dialog.keyCombinations
            switch (modifier) {
            case Qt.MetaModifier: return combination.metaModifier
            case Qt.ControlModifier: return combination.controlModifier
            case Qt.AltModifier: return combination.altModifier
            case Qt.ShiftModifier: return combination.shiftModifier
            }
            return false
        }

        function toggleModifier(modifier: int): void {
            const combination = Object.clone(_dialog.keyCombinations)
            switch (modifier) {
            case Qt.MetaModifier: combination.metaModifier = !combination.metaModifier; break
            case Qt.ControlModifier: combination.controlModifier = !combination.controlModifier; break
            case Qt.AltModifier: combination.altModifier = !combination.altModifier; break
            case Qt.ShiftModifier: combination.shiftModifier = !combination.shiftModifier; break
            }
            _dialog.keyCombinations = combination
        }

        // The key becomes the combination's only key; its modifiers stay as the tiles say.
        function takeKey(key: int): void {
            const parsed = Gui.keyCombinations(Gui.shortcut(key))
            if (parsed.keyCodes.length === 0)
                return
            const combination = Object.clone(_dialog.keyCombinations)
            combination.keys = parsed.keys
            combination.keyCodes = parsed.keyCodes
            _dialog.keyCombinations = combination
            _dialog.keyCaptured()
        }

        function revert(): void {
            _dialog.keyCombinations = Gui.keyCombinations(_dialog.shortcut)
        }

        function finish(newShortcut: string): void {
            _dialog.shortcutEdited(newShortcut)
            _dialog.close()
        }

        // Decides about every key event of the program while the dialog's content exists.
        function filterKey(event: var, result: var): void {
            if (event.type === EventFilter.KeyRelease) {
                result.filter = true
                result.acceptEvent = true
                return
            }
            const modifierKeys = [Qt.Key_Control, Qt.Key_Shift, Qt.Key_Alt, Qt.Key_Meta, Qt.Key_AltGr]
            const modifiers = Qt.ControlModifier | Qt.ShiftModifier | Qt.AltModifier | Qt.MetaModifier
            const held = (event.modifiers & modifiers) !== 0 || modifierKeys.indexOf(event.key) >= 0
            if (held) {
                if (event.type === EventFilter.KeyPress && event.key === Qt.Key_Escape) {
                    result.filter = true
                    result.acceptEvent = true
                    Qt.callLater(() => _dialog.close())
                }
                return
            }
            // Claimed before its press, so that no shortcut of the program takes the key.
            result.filter = true
            result.acceptEvent = true
            if (event.type === EventFilter.KeyPress)
                _dialog.takeKey(event.key)
        }

        width: 640
        height: 400
        title: "Change Shortcut"
        titleBarCloseButtonVisible: false

        onShortcutChanged: _dialog.revert()

        content: FocusScope {
            id: dialogContent

            readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null
            readonly property real keysPointSize: Runtime.shortcutFontMetrics.font.pointSize + 4

            EventFilter.target: Quelda.app
            EventFilter.events: [EventFilter.KeyPress, EventFilter.KeyRelease, EventFilter.ShortcutOverride]
            EventFilter.onFilter: (object, event, result) => dialogContent.dialog.filterKey(event, result)

            Connections {
                target: dialogContent.dialog

                function onKeyCaptured(): void {
                    keysHighlight.restart()
                }
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                QelLabel {
                    objectName: "description"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: dialogContent.dialog.description
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                }

                Rectangle {
                    id: keysBox

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Runtime.colors.transparent
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    Column {
                        anchors.centerIn: parent
                        width: keysBox.width - 40
                        spacing: 20

                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter

                            Text {
                                objectName: "modifiers"
                                anchors.baseline: keysField.baseline
                                padding: 8
                                visible: text !== ""
                                text: {
                                    const names = dialogContent.dialog.modifierFlags
                                        .filter(flag => dialogContent.dialog.isModifierOn(flag))
                                        .map(flag => Platform.modifierDescription(flag))
                                    const delimiter = dialogContent.dialog.delimiter
                                    return names.length === 0 ? "" : names.join(delimiter) + delimiter
                                }
                                font.family: Runtime.shortcutFontMetrics.font.family
                                font.pointSize: dialogContent.keysPointSize
                                color: Runtime.colors.primary.c100.text
                            }

                            TextField {
                                id: keysField

                                objectName: "keys"
                                width: Math.max(12 * Runtime.shortcutFontMetrics.averageCharacterWidth,
                                                keysField.contentWidth + keysField.leftPadding + keysField.rightPadding)
                                readOnly: true
                                focus: true
                                horizontalAlignment: Text.AlignHCenter
                                text: Array.from(dialogContent.dialog.keyCombinations.keys).join(dialogContent.dialog.delimiter)
                                font.family: Runtime.shortcutFontMetrics.font.family
                                font.pointSize: dialogContent.keysPointSize
                                color: Runtime.colors.tx("black")
                            }
                        }

                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 20

                            ModifierButton {
                                modifier: Qt.MetaModifier
                                checked: dialogContent.dialog.keyCombinations.metaModifier
                                onToggled: dialogContent.dialog.toggleModifier(Qt.MetaModifier)
                            }

                            ModifierButton {
                                modifier: Qt.ControlModifier
                                checked: dialogContent.dialog.keyCombinations.controlModifier
                                onToggled: dialogContent.dialog.toggleModifier(Qt.ControlModifier)
                            }

                            ModifierButton {
                                modifier: Qt.AltModifier
                                checked: dialogContent.dialog.keyCombinations.altModifier
                                onToggled: dialogContent.dialog.toggleModifier(Qt.AltModifier)
                            }

                            ModifierButton {
                                modifier: Qt.ShiftModifier
                                checked: dialogContent.dialog.keyCombinations.shiftModifier
                                onToggled: dialogContent.dialog.toggleModifier(Qt.ShiftModifier)
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 20

                    QelButton {
                        objectName: "remove"
                        text: "Remove"
                        visible: dialogContent.dialog.shortcut !== ""
                        focusPolicy: Qt.NoFocus
                        toolTipText: "Removes shortcut for this action."
                        onClicked: dialogContent.dialog.finish("")
                    }

                    QelButton {
                        objectName: "revert"
                        text: "Revert"
                        visible: dialogContent.dialog.shortcut !== ""
                        enabled: dialogContent.dialog.keyCombinations.toShortcut()
                                 !== Gui.keyCombinations(dialogContent.dialog.shortcut).toShortcut()
                        focusPolicy: Qt.NoFocus
                        toolTipText: "Reverts to " + dialogContent.dialog.shortcut
                        onClicked: dialogContent.dialog.revert()
                    }

                    QelButton {
                        objectName: "ok"
                        text: "Ok"
                        focusPolicy: Qt.NoFocus
                        onClicked: dialogContent.dialog.finish(dialogContent.dialog.keyCombinations.toShortcut())
                    }

                    QelButton {
                        objectName: "cancel"
                        text: "Cancel"
                        focusPolicy: Qt.NoFocus
                        onClicked: dialogContent.dialog.close()
                    }
                }
            }

            SequentialAnimation {
                id: keysHighlight

                PropertyAction { target: keysField; property: "font.bold"; value: true }
                ParallelAnimation {
                    NumberAnimation {
                        target: keysField
                        property: "font.pointSize"
                        from: dialogContent.keysPointSize
                        to: dialogContent.keysPointSize + 4
                        duration: Runtime.stdAnimationDuration
                    }
                    ColorAnimation {
                        target: keysField
                        property: "color"
                        from: Runtime.colors.tx("black")
                        to: Runtime.colors.tx("red")
                        duration: Runtime.stdAnimationDuration
                    }
                }
                PauseAnimation { duration: Runtime.stdAnimationDuration / 2 }
                ParallelAnimation {
                    NumberAnimation {
                        target: keysField
                        property: "font.pointSize"
                        to: dialogContent.keysPointSize
                        duration: Runtime.stdAnimationDuration
                    }
                    ColorAnimation {
                        target: keysField
                        property: "color"
                        to: Runtime.colors.tx("black")
                        duration: Runtime.stdAnimationDuration
                    }
                }
                PropertyAction { target: keysField; property: "font.bold"; value: false }
            }
        }
    }
}
