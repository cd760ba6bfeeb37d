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

        focus: false

        onAboutToShow: root.menuAboutToShow()
        onAboutToHide: root.menuAboutToHide()

        Instantiator {
            model: root.spellingSuggestions === undefined || root.spellingSuggestions === null
                   ? [] : root.spellingSuggestions

            delegate: QelMenuItem {
                id: _suggestion

                required property int index
                required property string modelData

                focusPolicy: Qt.NoFocus
                text: _suggestion.modelData
                onClicked: {
                    const suggestion = _suggestion.modelData
                    Qt.callLater(() => root.replaceRequest(suggestion))
                    root.close()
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
                Qt.callLater(root.addToDictionaryRequest)
                root.close()
            }
        }

        QelMenuItem {
            focusPolicy: Qt.NoFocus
            text: "Ignore"
            onClicked: {
                Qt.callLater(root.addToIgnoreListRequest)
                root.close()
            }
        }
    }
}
