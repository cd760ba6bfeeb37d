import QtQuick
import QtQuick.Layouts
import Quelda.App

// One character: its sheet, its relationship map and its notes, one tab at a time, on the
// character's colour. The tab shown is remembered for every character page.
AbstractNotebookPage {
    id: root

    readonly property Character character: root.pageData && root.pageData.notebookItemObject
                                           ? (root.pageData.notebookItemObject as Notes).character : null
    readonly property Notes notes: root.character ? root.character.notes : null
    property alias currentTab: _tabBar.currentTab

    signal switchRequest(var item)
    signal deleteNoteRequest(Note note)

    backgroundColor: root.character ? Runtime.colors.tintTx(root.character.color, Runtime.colors.sceneHeadingTint)
                                    : Runtime.colors.primary.c100.background

    QtObject {
        id: _private

        // The character goes once the question has closed; the notebook turns to the
        // Characters category meanwhile.
        function deleteCharacter(): void {
            const character = root.character
            root.askDeleteConfirmation("Are you sure you want to delete this character?", () => {
                Qt.callLater(() => { // qmllint disable type
                    if (!character || Quelda.document.readOnly)
                        return
                    root.switchRequest("Characters")
                    Quelda.document.structure.removeCharacter(character)
                })
            })
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("report")
        enabled: root.character !== null
        tooltip: "Export current character report as a PDF or ODT."
        onTriggered: {
            const generator = Quelda.document.createReportGenerator("Notebook Report")
            if (!generator)
                return
            generator.section = root.character
            ReportConfigurationDialog.launch(generator)
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("delete")
        // A read-only document is not saved: the character would come back.
        enabled: root.character !== null && !Quelda.document.readOnly
        tooltip: "Delete current character."
        onTriggered: _private.deleteCharacter()
    }

    NotesOwnerActions {
        notes: root.notes
        ownerColor: root.character ? root.character.color : "white"
        addNoteEnabled: root.currentTab !== 2
        onSwitchRequest: (item) => root.switchRequest(item)
        onColorChosen: (chosen) => {
            if (root.character)
                root.character.color = chosen
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        TextTabBar {
            id: _tabBar

            objectName: "characterTabBar"
            Layout.fillWidth: true
            Layout.topMargin: 11
            Layout.leftMargin: 11
            Layout.rightMargin: 11
            name: root.character ? root.character.name : ""
            tabs: ["Information", "Relationships", "Notes"]
            switchTabHandlerEnabled: true
            currentTab: Runtime.notebookSettings.characterPageTab
            onCurrentTabChanged: Runtime.notebookSettings.characterPageTab = _tabBar.currentTab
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
                objectName: "informationLoader"
                active: _stack.currentIndex === 0 && root.character !== null
                sourceComponent: CharacterInformationTab {
                    character: root.character
                    maxTextAreaSize: root.maxTextAreaSize
                    minTextAreaSize: root.minTextAreaSize
                }
            }

            Loader {
                objectName: "relationshipsLoader"
                active: _stack.currentIndex === 1 && root.character !== null
                sourceComponent: CharacterRelationshipsTab {
                    character: root.character
                    onSwitchRequest: (item) => root.switchRequest(item)
                }
            }

            Loader {
                objectName: "notesLoader"
                active: _stack.currentIndex === 2 && root.character !== null
                sourceComponent: NotesTab {
                    notes: root.notes
                    onSwitchRequest: (item) => root.switchRequest(item)
                    onDeleteNoteRequest: (note) => root.deleteNoteRequest(note)
                }
            }
        }
        // qmllint enable unqualified
    }
}
