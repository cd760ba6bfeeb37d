import QtQuick
import QtQuick.Controls
import Quelda.App

// The right-click menu of the scene text: clipboard, split and join, transliteration, dual
// dialogue and the paragraph's format. What it needs of the editor it notes as it opens, so
// that a click acts on the paragraph and position the writer right-clicked. Clipboard, split
// and join go back to the editor as requests: the editor owns their undo steps. So does the
// dual dialogue toggle, whose refusal the editor shows as it does for its shortcut.
MenuLoader {
    id: root

    required property TextEdit sceneTextEditor
    required property SceneDocumentBinder sceneDocumentBinder

    property bool splitSceneEnabled: false
    property bool mergeWithPreviousSceneEnabled: false

    signal cutRequest()
    signal copyRequest()
    signal pasteRequest()
    signal splitSceneAtPositionRequest(int position)
    signal mergeWithPreviousSceneRequest()
    signal translateSelection()
    signal toggleDualDialogueRequest(SceneElement paragraph)
    signal reloadSceneContentRequest()

    enabled: !root.sceneTextEditor.readOnly

    menu: QelMenu {
        id: _menu

        readonly property SceneTextEditorContextMenu owner: _menu.parent as SceneTextEditorContextMenu
        readonly property TextEdit editor: _menu.owner ? _menu.owner.sceneTextEditor : null
        readonly property SceneDocumentBinder binder: _menu.owner ? _menu.owner.sceneDocumentBinder : null

        // Taken as the menu opens.
        property bool splitEnabled: false
        property bool joinEnabled: false
        property SceneElement paragraph: null
        property int cursorPosition: -1

        readonly property bool paragraphInDualDialogue: {
            const scene = _menu.binder ? _menu.binder.scene : null
            if (!_menu.paragraph || !scene)
                return false
            const dualDialogues = scene.dualDialogues
            for (let i = 0; i < dualDialogues.length; ++i) {
                if (dualDialogues[i].contains(_menu.paragraph))
                    return true
            }
            return false
        }
        readonly property Menu formatMenu: _formatMenu
        readonly property bool hasSelection: _menu.editor !== null && _menu.editor.selectionEnd > _menu.editor.selectionStart

        function shortcutOf(action: var): string {
            if (!action || action.shortcut === undefined)
                return ""
            return Gui.nativeShortcut(Gui.portableShortcut(action.shortcut))
        }

        focus: false

        onAboutToShow: {
            _menu.splitEnabled = _menu.owner.splitSceneEnabled
            _menu.joinEnabled = _menu.owner.mergeWithPreviousSceneEnabled
            _menu.paragraph = _menu.binder.currentElement
            _menu.cursorPosition = _menu.editor.cursorPosition
            _menu.editor.persistentSelection = true
        }
        onAboutToHide: {
            if (_menu.editor)
                _menu.editor.persistentSelection = false
        }

        QelMenuItem {
            objectName: "cutItem"
            focusPolicy: Qt.NoFocus
            text: "Cut\t" + _menu.shortcutOf(ActionHub.editOptions.find("cut"))
            enabled: _menu.hasSelection
            onClicked: {
                _menu.owner.cutRequest()
                _menu.owner.close()
            }
        }

        QelMenuItem {
            objectName: "copyItem"
            focusPolicy: Qt.NoFocus
            text: "Copy\t" + _menu.shortcutOf(ActionHub.editOptions.find("copy"))
            enabled: _menu.hasSelection
            onClicked: {
                _menu.owner.copyRequest()
                _menu.owner.close()
            }
        }

        QelMenuItem {
            objectName: "pasteItem"
            focusPolicy: Qt.NoFocus
            text: "Paste\t" + _menu.shortcutOf(ActionHub.editOptions.find("paste"))
            enabled: _menu.editor !== null && _menu.editor.canPaste
            onClicked: {
                _menu.owner.pasteRequest()
                _menu.owner.close()
            }
        }

        MenuSeparator { }

        QelMenuItem {
            objectName: "splitSceneItem"
            focusPolicy: Qt.NoFocus
            text: "Split Scene\t" + _menu.shortcutOf(ActionHub.editOptions.find("splitScene"))
            enabled: _menu.splitEnabled
            onClicked: {
                _menu.owner.splitSceneAtPositionRequest(_menu.cursorPosition)
                _menu.owner.close()
            }
        }

        QelMenuItem {
            objectName: "joinSceneItem"
            focusPolicy: Qt.NoFocus
            text: "Join Previous Scene\t" + _menu.shortcutOf(ActionHub.editOptions.find("mergeScene"))
            enabled: _menu.joinEnabled
            onClicked: {
                _menu.owner.mergeWithPreviousSceneRequest()
                _menu.owner.close()
            }
        }

        QelMenuItem {
            objectName: "transliterateItem"
            focusPolicy: Qt.NoFocus
            text: "Transliterate to " + Runtime.language.active.name + "\t"
                  + _menu.shortcutOf(ActionHub.editOptions.find("translateToActiveLanguage"))
            enabled: _menu.editor !== null && _menu.editor.selectedText !== ""
                     && Runtime.language.textSelectionTransliterationEnabled
            onClicked: {
                _menu.owner.translateSelection()
                _menu.owner.close()
            }
        }

        QelMenuItem {
            objectName: "dualDialogueItem"
            focusPolicy: Qt.NoFocus
            text: (_menu.paragraphInDualDialogue ? "Undo Dual Dialogue\t" : "Make Dual Dialogue\t")
                  + _menu.shortcutOf(ActionHub.paragraphFormats.find("toggleDualDialogue"))
            enabled: _menu.paragraph !== null
            onClicked: {
                // By now the menu has the focus, and the binder no current paragraph.
                _menu.owner.toggleDualDialogueRequest(_menu.paragraph)
                _menu.owner.close()
            }
        }

        MenuSeparator { }

        QelMenu {
            id: _formatMenu

            objectName: "formatMenu"
            title: "Format"

            // The entries read the menu's ids; the 6.4 linter follows no ids into a delegate.
            // qmllint disable unqualified
            Instantiator {
                model: [
                    { label: "Action", type: SceneElement.Action },
                    { label: "Character", type: SceneElement.Character },
                    { label: "Dialogue", type: SceneElement.Dialogue },
                    { label: "Parenthetical", type: SceneElement.Parenthetical },
                    { label: "Shot", type: SceneElement.Shot },
                    { label: "Transition", type: SceneElement.Transition }
                ]

                delegate: QelMenuItem {
                    id: _formatItem

                    required property int index
                    required property var modelData

                    focusPolicy: Qt.NoFocus
                    text: _formatItem.modelData.label + "\tCtrl+" + (_formatItem.index + 1)
                    // Not where the change would break a dual dialogue, which the
                    // paragraph-format commands refuse as well; the end of a pair may leave it.
                    enabled: _menu.paragraph !== null && _menu.paragraph.scene !== null
                             && _menu.paragraph.scene.typeChangeKeepsDualDialogue(_menu.paragraph, _formatItem.modelData.type)
                    onClicked: {
                        _menu.paragraph.type = _formatItem.modelData.type
                        _menu.owner.close()
                    }
                }

                onObjectAdded: (index, object) => _formatMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => _formatMenu.removeItem(object)
            }
            // qmllint enable unqualified
        }
    }
}
