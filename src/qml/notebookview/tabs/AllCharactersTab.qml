import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// Every character of the document as a card, in order of name, under a field that finds,
// opens and adds characters. A double-click opens a character's page, a right click its menu.
Item {
    id: root

    // Whole numbers, but for the cell width; worked out once the size settles.
    property real idealCellWidth: 250
    property int columnCount: 1
    property int rowCount: 0
    property int visibleRowCount: 0
    readonly property real cellHeight: 120
    readonly property real headerHeight: 60
    readonly property bool footerShown: root.rowCount > root.visibleRowCount
    // From the counts, which settle a turn after a resize: the grid's own content height
    // follows its width, which follows this, and would loop.
    readonly property bool contentTallerThanTab: root.headerHeight * (root.footerShown ? 2 : 1)
                                                 + root.rowCount * root.cellHeight > root.height
    property QelTextField headerNameField: null

    signal switchRequest(var item)
    signal deleteCharacterRequest(Character character)

    QtObject {
        id: _private

        function evaluateGeometry(): void {
            root.idealCellWidth = Math.min(250, _grid.width)
            root.columnCount = root.idealCellWidth > 0 ? Math.max(1, Math.floor(_grid.width / root.idealCellWidth)) : 1
            root.rowCount = Math.ceil(_characters.objectCount / root.columnCount)
            root.visibleRowCount = Math.max(0, Math.ceil((_grid.height - root.headerHeight) / root.cellHeight))
        }

        function evaluateGeometryLater(): void {
            Qt.callLater(_private.evaluateGeometry) // qmllint disable type
        }

        // The structure stores a name trimmed, upper-cased and with runs of blanks collapsed;
        // the lookup takes the same form, so that it finds what the add would return.
        function findOrAdd(typed: string): void {
            const name = typed.replace(/\s+/g, " ").trim()
            if (name === "")
                return
            const structure = Quelda.document.structure
            const found = structure.findCharacter(name)
            if (found) {
                root.switchRequest(found.notes)
                return
            }
            if (Quelda.document.readOnly)
                return
            const added = structure.addCharacter(name)
            if (!added)
                return
            const model = ObjectRegistry.find("notebookModel")
            if (model)
                model.preferredItem = added.notes
            else
                root.switchRequest(added.notes)
        }

        // The header's field, made before the footer's, takes the focus.
        function takeFocus(field: QelTextField): void {
            if (root.headerNameField)
                return
            root.headerNameField = field
            Qt.callLater(_private.focusNameField) // qmllint disable type
        }

        function focusNameField(): void {
            if (root.headerNameField)
                root.headerNameField.forceActiveFocus()
        }

        function popupCharacterMenu(character: Character, card: Item): void {
            const menu = _characterMenuComponent.createObject(card, { character: character }) as CharacterMenu
            if (!menu)
                return
            menu.aboutToHide.connect(menu.destroy)
            menu.deleteCharacterRequest.connect(() => root.deleteCharacterRequest(character))
            menu.popup()
        }
    }

    SortFilterObjectListModel {
        id: _characters

        sourceModel: Quelda.document.structure.charactersModel
        sortByProperty: "name"
        onObjectCountChanged: _private.evaluateGeometryLater()
    }

    // The 6.4 linter cannot tell the context of the delegates' bindings.
    // qmllint disable unqualified
    GridView {
        id: _grid

        objectName: "charactersGrid"
        anchors.fill: parent
        anchors.rightMargin: root.contentTallerThanTab ? 20 : 0
        clip: true
        model: _characters
        cellWidth: _grid.width / root.columnCount
        cellHeight: root.cellHeight
        highlightMoveDuration: 0
        currentIndex: 0
        ScrollBar.vertical: _scrollBar
        header: _headerComponent
        footer: root.footerShown ? _headerComponent : null
        highlight: Item {
            BoxShadow {
                anchors.fill: parent
                anchors.margins: 5
                opacity: 0.5
            }
        }

        onWidthChanged: _private.evaluateGeometryLater()
        onHeightChanged: _private.evaluateGeometryLater()
        Component.onCompleted: _private.evaluateGeometry()

        delegate: Item {
            id: _cell

            required property int index
            required property QtObject objectItem
            readonly property Character character: _cell.objectItem as Character
            readonly property bool current: _grid.currentIndex === _cell.index

            objectName: "characterCard"
            width: _grid.cellWidth
            height: _grid.cellHeight

            Rectangle {
                anchors.fill: parent
                anchors.margins: 5
                border.width: 1
                color: Runtime.colors.tintTx(_cell.character.color, _cell.current ? Runtime.colors.currentNoteTint : Runtime.colors.sceneHeadingTint)
                border.color: App.Color.isLight(_cell.character.color)
                              ? (_cell.current ? "darkgray" : Runtime.colors.primary.borderColor) : _cell.character.color

                Row {
                    id: _cardRow

                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10

                    Image {
                        width: _cardRow.height
                        height: _cardRow.height
                        fillMode: Image.PreserveAspectCrop
                        mipmap: true
                        smooth: true
                        source: _cell.character.hasKeyPhoto ? "file:///" + _cell.character.keyPhoto
                                                            : Runtime.themedIcon("qrc:/icons/content/character_icon.png")
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: _cardRow.width - _cardRow.height - _cardRow.spacing
                        spacing: 5

                        QelLabel {
                            width: parent.width
                            elide: Text.ElideRight
                            font.bold: true
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize
                            text: _cell.character.name
                        }

                        QelLabel {
                            objectName: "roleLabel"
                            width: parent.width
                            elide: Text.ElideRight
                            opacity: 0.75
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize - 2
                            text: "Role: " + (_cell.character.designation !== "" ? _cell.character.designation : "-")
                        }

                        QelLabel {
                            objectName: "ageGenderLabel"
                            width: parent.width
                            elide: Text.ElideRight
                            opacity: 0.75
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize - 2
                            text: "Age: " + (_cell.character.age !== "" ? _cell.character.age : "-")
                                  + ", Gender: " + (_cell.character.gender !== "" ? _cell.character.gender : "-")
                        }
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: (mouse) => {
                    _grid.currentIndex = _cell.index
                    if (mouse.button === Qt.RightButton)
                        _private.popupCharacterMenu(_cell.character, _cell)
                }
                onDoubleClicked: root.switchRequest(_cell.character.notes)
            }
        }
    }
    // qmllint enable unqualified

    QelScrollBar {
        id: _scrollBar

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        flickable: _grid
    }

    Component {
        id: _headerComponent

        Item {
            id: _findOrAdd

            objectName: "findOrAdd"
            width: _grid.width // qmllint disable unqualified
            height: root.headerHeight // qmllint disable unqualified

            Rectangle {
                id: _frame

                anchors.fill: parent
                anchors.margins: 5
                color: App.Color.translucent(Runtime.colors.primary.windowColor, 0.5)
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                Row {
                    anchors.centerIn: parent
                    width: _frame.width - 20
                    spacing: 10

                    QelTextField {
                        id: _nameField

                        objectName: "characterNameField"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - _addButton.width - _addExistingButton.width - 2 * parent.spacing
                        label: ""
                        placeholderText: Quelda.document.readOnly ? "Enter character name to search." : "Enter character name to search/add."
                        completionStrings: Quelda.document.structure.characterNames
                        onReturnPressed: _addButton.click()
                        // The header's field, made before the footer's, takes the focus.
                        Component.onCompleted: _private.takeFocus(_nameField) // qmllint disable unqualified
                    }

                    FlatToolButton {
                        id: _addButton

                        objectName: "addCharacterButton"
                        anchors.verticalCenter: parent.verticalCenter
                        iconSource: Runtime.themedIcon("qrc:/icons/content/person_add.png")
                        toolTipText: "Add Character"
                        onClicked: _private.findOrAdd(_nameField.text) // qmllint disable unqualified
                    }

                    FlatToolButton {
                        id: _addExistingButton

                        anchors.verticalCenter: parent.verticalCenter
                        iconSource: Runtime.themedIcon("qrc:/icons/content/persons_add.png")
                        toolTipText: "Add Existing Characters"
                        onClicked: AddCharactersDialog.launch()
                    }
                }
            }
        }
    }

    Component {
        id: _characterMenuComponent

        CharacterMenu { }
    }
}
