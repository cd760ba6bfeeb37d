import QtQuick
import QtQuick.Controls
import Quelda.App

// A scene text editor as the program has it: a text area whose document a real binder keeps
// in step with a scene, handing the binder to the hub while it has focus.
TextArea {
    id: editor

    required property Scene scene
    readonly property alias binder: binder

    width: 600
    height: 400
    wrapMode: TextArea.Wrap

    onActiveFocusChanged: {
        if (activeFocus)
            ActionHub.setBinder(binder)
        else
            ActionHub.resetBinder(binder)
    }

    // Puts the cursor into paragraph index at offset, or selects from one to another.
    function cursorAt(index: int, offset: int): int {
        return binder.resolvedCursorPosition(editor.scene.elementAt(index), offset)
    }

    SceneDocumentBinder {
        id: binder

        // Lets the hub select again after a change that rebuilds the text.
        property Item textArea: editor

        screenplayFormat: Quelda.document.displayFormat
        scene: editor.scene
        textDocument: editor.textDocument
        renderDualDialogues: false
        cursorPosition: editor.activeFocus ? editor.cursorPosition : -1
        selectionStartPosition: editor.activeFocus ? editor.selectionStart : -1
        selectionEndPosition: editor.activeFocus ? editor.selectionEnd : -1
    }
}
