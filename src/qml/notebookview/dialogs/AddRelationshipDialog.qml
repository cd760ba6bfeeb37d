pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl as ControlsImpl
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quelda.App

// Relates one character to several others in one pass: a row per name it is not yet related
// to, each reading "<character>: <relationship> <other>.".
DialogLauncher {
    id: root

    function launch(character: var): var {
        return root.doLaunch({ "character": character })
    }

    name: "AddRelationshipDialog"
    singleInstanceOnly: true

    // The dialog is made by its launcher; the 6.4 linter cannot tell the context of its content.
    // qmllint disable unqualified
    dialogComponent: QelDialog {
        id: dialog

        property Character character
        property var waitDialog: null

        title: "Add Relationship"
        width: 750
        height: 600

        content: Item {
            id: _form

            // The content is a component of its own: it reaches its dialog through its loader.
            readonly property var owner: (_form.parent as QelDialogContentLoader)?.dialog ?? null

            property bool creating: false

            function createRelationships(): void {
                if (_form.creating)
                    return
                _form.creating = true
                _form.owner.waitDialog = WaitDialog.launch("Creating relationships ...")
                Runtime.execLater(_form, 200, _form.createNow)
            }

            function createNow(): void {
                const character = _form.owner.character
                const structure = Quelda.document.structure
                let count = 0
                for (let i = 0; character && i < _list.count; i++) {
                    _list.positionViewAtIndex(i, ListView.Contain)
                    const row = _list.itemAtIndex(i)
                    if (!row || !row.checked)
                        continue
                    const other = structure.addCharacter(row.otherCharacterName)
                    if (other && character.addRelationship(row.relationship, other))
                        ++count
                }
                // A stored layout no longer fits the new relationships.
                if (count > 0)
                    character.characterRelationshipGraph = {}
                if (_form.owner.waitDialog)
                    _form.owner.waitDialog.close()
                _form.owner.waitDialog = null
                Runtime.execLater(_form, 0, () => _form.owner.close())
            }

            // A read-only document is not saved: relationships made there would be lost.
            enabled: !Quelda.document.readOnly

            ActionHandler {
                action: _form.owner ? _form.owner.acceptAction : null
                enabled: _createButton.enabled
                onTriggered: _createButton.clicked()
            }

            TabSequenceManager {
                id: _tabSequence
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 10

                SearchBar {
                    id: _searchBar

                    Layout.fillWidth: true
                    enabled: _list.count > 0
                    searchEngine.objectName: "Characters Search Engine"
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    border.color: Runtime.colors.primary.borderColor
                    color: Runtime.colors.primary.c100.background

                    ListView {
                        id: _list

                        objectName: "relationshipRows"
                        anchors.fill: parent
                        anchors.margins: 1
                        anchors.leftMargin: 5
                        clip: true
                        reuseItems: false
                        model: _form.owner && _form.owner.character ? _form.owner.character.unrelatedCharacterNames() : []
                        highlightMoveDuration: 0
                        highlightResizeDuration: 0
                        highlight: Item { }
                        ScrollBar.vertical: QelScrollBar {
                            flickable: _list
                        }

                        // Every row exists at once: typed text survives scrolling and every
                        // row takes part in the search.
                        Component.onCompleted: Runtime.execLater(_list, 0, () => {
                            const first = _list.itemAtIndex(0)
                            const estimate = first ? Math.ceil(first.height * 1.1) : 75
                            _list.cacheBuffer = estimate * _list.count
                        })

                        delegate: Rectangle {
                            id: _row

                            required property int index
                            required property string modelData
                            readonly property string thisCharacterName: _form.owner && _form.owner.character ? SMath.titleCased(_form.owner.character.name) : ""
                            readonly property string otherCharacterName: _row.modelData
                            readonly property bool checked: _field.length > 0
                            readonly property string relationship: _field.text
                            property bool highlight: false

                            objectName: "relationshipRow"
                            width: _list.width
                            height: _line.height * 1.15
                            color: _row.highlight ? Runtime.colors.accent.c100.background : Runtime.colors.primary.c10.background

                            readonly property color foregroundColor: _row.highlight ? Runtime.colors.accent.c100.text
                                                                                    : Runtime.colors.primary.editor.text

                            SearchAgent.engine: _searchBar.searchEngine
                            SearchAgent.onSearchRequest: (string) => {
                                _row.SearchAgent.searchResultCount = _row.SearchAgent.indexesOf(string, _row.otherCharacterName).length > 0 ? 1 : 0
                            }
                            SearchAgent.onClearSearchRequest: _row.SearchAgent.searchResultCount = 0
                            SearchAgent.onCurrentSearchResultIndexChanged: {
                                _row.highlight = _row.SearchAgent.currentSearchResultIndex >= 0
                                _list.currentIndex = _row.index
                            }

                            RowLayout {
                                id: _line

                                anchors.centerIn: parent
                                width: parent.width - 20
                                spacing: 10

                                // Drawn as the field's text is: in the text colour once a name
                                // is typed, in the placeholder grey before, which still reads.
                                ControlsImpl.ColorImage {
                                    objectName: "relationshipTick"
                                    Layout.preferredWidth: 24
                                    Layout.preferredHeight: 24
                                    source: Runtime.themedIcon("qrc:/icons/navigation/check.png")
                                    color: _row.checked ? _row.foregroundColor : Runtime.colors.placeholderOn(_row.color)
                                }

                                QelLabel {
                                    color: _row.foregroundColor
                                    text: _row.thisCharacterName + ": "
                                }

                                QelTextField {
                                    id: _field

                                    objectName: "relationshipField"
                                    Layout.fillWidth: true
                                    label: ""
                                    color: _row.foregroundColor
                                    Material.background: _row.color
                                    Material.foreground: _row.foregroundColor
                                    maximumLength: 50
                                    placeholderText: "husband of, wife of, friends with, reports to ..."
                                    enableTransliteration: true
                                    TabSequenceItem.manager: _tabSequence
                                    TabSequenceItem.sequence: _row.index
                                    onActiveFocusChanged: {
                                        if (_field.activeFocus)
                                            _list.currentIndex = _row.index
                                    }
                                }

                                QelLabel {
                                    color: _row.foregroundColor
                                    text: SMath.titleCased(_row.otherCharacterName) + "."
                                }
                            }
                        }
                    }
                }

                QelButton {
                    id: _createButton

                    objectName: "createRelationshipsButton"
                    Layout.alignment: Qt.AlignRight
                    text: "Create Relationships"
                    onClicked: _form.createRelationships()
                }
            }
        }
    }
    // qmllint enable unqualified
}
