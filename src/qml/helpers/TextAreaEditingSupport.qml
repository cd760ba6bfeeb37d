import QtQuick
import QtQuick.Controls
import Quelda.App

// The editing aids of a multi-line text area: the right-click menu (spelling corrections on a
// misspelled word, Cut/Copy/Paste otherwise), the F3 symbols popup, and Undo and Redo of the
// area's own text while it has the focus. Put it inside the text area, which it fills.
Item {
    id: root

    required property TextArea textArea
    required property SpellCheckSyntaxHighlighterDelegate spellChecker
    property bool undoRedoEnabled: false
    // True while the program changes the text, so that the change is not reported as the user's.
    property bool changingText: false
    // Keeps the selection shown while a menu of the area is open.
    readonly property bool menuShown: _contextMenu.visible || _spellingMenu.active

    // A change of the text by the user (typing, pasting, a correction, undo or redo), not by
    // the program.
    signal textEdited()

    function showMenu(mouse: point): void {
        const area = root.textArea
        if (!area.activeFocus)
            area.forceActiveFocus()
        if (area.selectedText === "")
            area.cursorPosition = area.positionAt(mouse.x, mouse.y)
        if (!area.activeFocus)
            return
        if (area.selectedText === "" && root.spellChecker.wordUnderCursorIsMisspelled) {
            _spellingMenu.spellingSuggestions = root.spellChecker.spellingSuggestionsForWordUnderCursor
            _spellingMenu.popup()
        } else {
            _contextMenu.popup(area, mouse.x, mouse.y)
        }
    }

    anchors.fill: parent

    Connections {
        target: root.textArea

        function onTextChanged(): void {
            if (root.textArea.activeFocus && !root.changingText)
                root.textEdited()
        }
    }

    QtObject {
        id: _private

        property int wordPosition: -1

        // Undo and redo report their change once, after it is complete.
        function undoRedo(redo: bool): void {
            root.changingText = true
            if (redo)
                root.textArea.redo()
            else
                root.textArea.undo()
            root.changingText = false
            root.textEdited()
        }

        function shortcutOf(name: string): string {
            if (ActionHub.editOptions.count === 0)
                return ""
            const action = ActionHub.editOptions.find(name) as Action
            if (!action || action.shortcut === undefined)
                return ""
            return Gui.portableShortcut(action.shortcut)
        }
    }

    // Text items take no right button: the click is caught here, with its position.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => root.showMenu(Qt.point(mouse.x, mouse.y))
    }

    SpecialSymbolsSupport {
        anchors.top: parent.bottom
        anchors.left: parent.left
        textEditor: root.textArea
        textEditorHasCursorInterface: true
        enabled: !Quelda.document.readOnly
    }

    SpellingSuggestionsMenu {
        id: _spellingMenu

        objectName: "spellingMenu"
        onMenuAboutToShow: _private.wordPosition = root.spellChecker.cursorPosition
        onMenuAboutToHide: {
            root.textArea.forceActiveFocus()
            root.textArea.cursorPosition = _private.wordPosition
        }
        onReplaceRequest: (suggestion) => {
            if (_private.wordPosition < 0)
                return
            root.spellChecker.replaceWordAt(_private.wordPosition, suggestion)
            root.textArea.cursorPosition = _private.wordPosition
        }
        onAddToDictionaryRequest: root.spellChecker.addWordAtPositionToDictionary(_private.wordPosition)
        onAddToIgnoreListRequest: root.spellChecker.addWordAtPositionToIgnoreList(_private.wordPosition)
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("undo") : null
        enabled: !root.textArea.readOnly && root.textArea.activeFocus && root.undoRedoEnabled && root.textArea.canUndo
        onTriggered: _private.undoRedo(false)
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("redo") : null
        enabled: !root.textArea.readOnly && root.textArea.activeFocus && root.undoRedoEnabled && root.textArea.canRedo
        onTriggered: _private.undoRedo(true)
    }

    QelMenu {
        id: _contextMenu

        objectName: "editMenu"
        focus: false

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Cut\t" + _private.shortcutOf("cut")
            enabled: root.textArea.selectedText !== ""
            onClicked: root.textArea.cut()
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Copy\t" + _private.shortcutOf("copy")
            enabled: root.textArea.selectedText !== ""
            onClicked: root.textArea.copy()
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Paste\t" + _private.shortcutOf("paste")
            onClicked: root.textArea.paste()
        }
    }
}
