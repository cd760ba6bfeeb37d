import QtQuick
import Quelda.App

// The spelling menu of a misspelled word in the scene text. It remembers where the word was
// when it opened, and after a choice puts the cursor and the focus back there.
SpellingSuggestionsMenu {
    id: root

    required property TextEdit sceneTextEditor
    required property SceneDocumentBinder sceneDocumentBinder

    property int __cursorPosition: -1

    spellingSuggestions: root.sceneDocumentBinder.spellingSuggestions

    onMenuAboutToShow: {
        root.__cursorPosition = root.sceneTextEditor.cursorPosition
        root.sceneTextEditor.persistentSelection = true
    }
    onMenuAboutToHide: {
        root.sceneTextEditor.persistentSelection = false
        root.sceneTextEditor.forceActiveFocus()
        if (root.__cursorPosition >= 0)
            root.sceneTextEditor.cursorPosition = root.__cursorPosition
    }
    onReplaceRequest: (suggestion) => {
        if (root.__cursorPosition < 0)
            return
        root.sceneDocumentBinder.replaceWordAt(root.__cursorPosition, suggestion)
        root.sceneTextEditor.cursorPosition = root.__cursorPosition
    }
    onAddToDictionaryRequest: root.sceneDocumentBinder.addWordUnderCursorToDictionary()
    onAddToIgnoreListRequest: root.sceneDocumentBinder.addWordUnderCursorToIgnoreList()
}
