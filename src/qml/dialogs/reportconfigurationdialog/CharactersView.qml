import QtQuick
import QtQuick.Controls
import Quelda.App

// Picks character names of the open document: one check box per name, in columns that run
// to the right, narrowed by character tags and searchable. The selection lives in the model
// and stays when the tag filter hides a name.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
Rectangle {
    id: root

    property alias selectedCharacters: namesModel.selectedCharacters
    property alias filterTags: namesModel.tags

    // Every column is as wide as the widest name seen so far; it never shrinks.
    property real columnWidth: 100

    implicitWidth: namesFlow.width
    color: Runtime.colors.primary.c10.background
    border.width: 1
    border.color: Runtime.colors.primary.borderColor

    CharacterNamesModel {
        id: namesModel

        structure: Quelda.document.structure
    }

    Row {
        id: topRow

        x: 1
        y: 1
        width: root.width - 2

        FlatToolButton {
            id: filterButton

            objectName: "filterButton"
            width: 42
            height: 42
            iconSource: Runtime.themedIcon("qrc:/icons/action/filter.png")
            toolTipText: "Filter character names by their tags."
            enabled: namesModel.availableTags.length > 0
            down: tagsMenu.visible
            onClicked: tagsMenu.popup(filterButton, 0, filterButton.height)

            QelLabel {
                objectName: "filterCount"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                padding: 2
                visible: namesModel.tags.length > 0
                text: "" + namesModel.tags.length
                font.bold: true
                font.pixelSize: filterButton.height * 0.2
                color: Runtime.colors.primary.highlight.text
            }

            QelMenu {
                id: tagsMenu

                Instantiator {
                    model: namesModel.availableTags

                    delegate: QelMenuItem {
                        id: tagItem

                        required property string modelData

                        text: tagItem.modelData
                        checkable: true
                        // Reads the filter so that the check follows every change of it.
                        checked: namesModel.tags.length >= 0 && namesModel.hasTag(tagItem.modelData)
                        onTriggered: namesModel.toggleTag(tagItem.modelData)
                    }

                    onObjectAdded: (index, object) => tagsMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => tagsMenu.removeItem(object)
                }
            }
        }

        SearchBar {
            id: searchBar

            objectName: "searchBar"
            width: topRow.width - filterButton.width
            anchors.verticalCenter: parent.verticalCenter
            searchEngine.objectName: "Characters Search Engine"
        }
    }

    Flickable {
        id: namesArea

        objectName: "namesArea"
        anchors.top: topRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttonRow.top
        anchors.bottomMargin: 8
        anchors.leftMargin: 1
        anchors.rightMargin: 1
        clip: true
        interactive: false
        contentWidth: namesFlow.width
        contentHeight: namesArea.height
        flickableDirection: Flickable.HorizontalFlick

        ScrollBar.horizontal: QelScrollBar {
            flickable: namesArea
        }

        Flow {
            id: namesFlow

            height: namesArea.height - 4
            flow: Flow.TopToBottom

            Repeater {
                model: namesModel

                delegate: QelCheckBox {
                    id: nameBox

                    required property string modelData

                    function bringIntoView(): void {
                        const visible = Qt.rect(namesArea.contentX, namesArea.contentY, namesArea.width, namesArea.height)
                        const shift = GMath.translationRequiredToBringRectangleInRectangle(visible,
                                          Qt.rect(nameBox.x, nameBox.y, nameBox.width, nameBox.height))
                        namesArea.contentX -= shift.x
                    }

                    width: root.columnWidth
                    text: nameBox.modelData
                    checked: namesModel.isInSelection(nameBox.modelData)
                    onToggled: namesModel.toggleSelection(nameBox.modelData)

                    Component.onCompleted: root.columnWidth = Math.max(root.columnWidth, nameBox.implicitWidth)

                    Connections {
                        target: namesModel

                        function onSelectedCharactersChanged() {
                            nameBox.checked = namesModel.isInSelection(nameBox.modelData)
                        }
                    }

                    SearchAgent.engine: searchBar.searchEngine
                    SearchAgent.onSearchRequest: (string) => {
                        nameBox.SearchAgent.searchResultCount = nameBox.SearchAgent.indexesOf(string, nameBox.modelData).length > 0 ? 1 : 0
                    }
                    SearchAgent.onClearSearchRequest: {
                        nameBox.SearchAgent.searchResultCount = 0
                        nameBox.font.bold = false
                    }
                    SearchAgent.onCurrentSearchResultIndexChanged: {
                        nameBox.font.bold = nameBox.SearchAgent.currentSearchResultIndex >= 0
                        if (nameBox.font.bold)
                            nameBox.bringIntoView()
                    }
                }
            }
        }
    }

    Row {
        id: buttonRow

        x: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        spacing: 20

        QelButton {
            objectName: "selectAllButton"
            text: "Select All"
            enabled: namesModel.count > 0
            onClicked: namesModel.selectAll()
        }

        QelButton {
            objectName: "unselectAllButton"
            text: "Unselect All"
            enabled: namesModel.count > 0
            onClicked: namesModel.unselectAll()
        }
    }
}
