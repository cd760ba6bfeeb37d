import QtQuick
import QtQuick.Controls
import Quelda.App

// The right-click menu of a misspelled word: the suggestions, then "Add to dictionary" and
// "Ignore". It changes nothing itself; its owner remembers where the word is and acts on the
// requests, which arrive after the menu has closed. The menu exists only while shown.
MenuLoader {
    id: root

    property var spellingSuggestions

    signal menuAboutToShow()
    signal menuAboutToHide()
    signal replaceRequest(string suggestion)
    signal addToDictionaryRequest()
    signal addToIgnoreListRequest()

    enabled: !Quelda.document.readOnly

    menu: QelMenu {
        id: _menu

        // The loader that made the menu, once the menu is complete.
        readonly property SpellingSuggestionsMenu owner: _menu.parent as SpellingSuggestionsMenu

        focus: false

        onAboutToShow: _menu.owner.menuAboutToShow()
        onAboutToHide: _menu.owner.menuAboutToHide()

        Instantiator {
            model: _menu.owner?.spellingSuggestions ?? []

            delegate: QelMenuItem {
                id: _suggestion

                required property int index
                required property string modelData

                focusPolicy: Qt.NoFocus
                text: _suggestion.modelData
                onClicked: {
                    const suggestion = _suggestion.modelData
                    const owner = _menu.owner
                    Qt.callLater(() => owner.replaceRequest(suggestion))
                    owner.close()
                }
            }

            onObjectAdded: (index, object) => _menu.insertItem(index, object)
            onObjectRemoved: (index, object) => _menu.removeItem(object)
        }

        MenuSeparator { }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Add to dictionary"
            onClicked: {
                const owner = _menu.owner
                Qt.callLater(() => owner.addToDictionaryRequest())
                owner.close()
            }
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Ignore"
            onClicked: {
                const owner = _menu.owner
                Qt.callLater(() => owner.addToIgnoreListRequest())
                owner.close()
            }
        }
    }
}
