import QtQuick
import QtQuick.Layouts
import Quelda.App

// The Characters category: every character as a card, or the map of their relationships.
// The tab shown is remembered.
AbstractNotebookPage {
    id: root

    property alias currentTab: _tabBar.currentTab

    signal switchRequest(var item)
    signal deleteCharacterRequest(Character character)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 11
        spacing: 5

        TextTabBar {
            id: _tabBar

            objectName: "charactersTabBar"
            Layout.fillWidth: true
            name: "Characters"
            tabs: ["List", "Relationships"]
            switchTabHandlerEnabled: true
            currentTab: Runtime.notebookSettings.charactersPageTab
            onCurrentTabChanged: Runtime.notebookSettings.charactersPageTab = _tabBar.currentTab
        }

        // The tabs' contents are components; the 6.4 linter cannot tell their context.
        // qmllint disable unqualified
        StackLayout {
            id: _stack

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: _tabBar.currentTab

            Loader {
                objectName: "listLoader"
                active: _stack.currentIndex === 0
                sourceComponent: AllCharactersTab {
                    onSwitchRequest: (item) => root.switchRequest(item)
                    onDeleteCharacterRequest: (character) => root.deleteCharacterRequest(character)
                }
            }

            Loader {
                objectName: "relationshipsLoader"
                active: _stack.currentIndex === 1
                sourceComponent: AllCharactersRelationshipsTab {
                    onSwitchRequest: (item) => root.switchRequest(item)
                }
            }
        }
        // qmllint enable unqualified
    }
}
