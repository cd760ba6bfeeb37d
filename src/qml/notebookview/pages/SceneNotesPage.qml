import QtQuick
import QtQuick.Layouts
import Quelda.App

// What the notebook keeps about one scene: synopsis, character relationships, notes and
// comments, one tab at a time, on the scene's colour. The tab shown is remembered.
AbstractNotebookPage {
    id: root

    readonly property Notes notes: root.pageData && root.pageData.notebookItemObject ? root.pageData.notebookItemObject as Notes : null
    readonly property Scene scene: root.notes ? root.notes.scene : null
    property alias currentTab: _tabBar.currentTab

    signal switchRequest(var item)
    signal deleteNoteRequest(Note note)

    backgroundColor: root.scene ? Runtime.colors.tintTx(root.scene.color, Runtime.colors.currentNoteTint)
                                : Runtime.colors.primary.c100.background

    ActionHandler {
        action: ActionHub.notebookOperations.find("report")
        // On the notes tab the tab's own report of the scene serves.
        enabled: root.currentTab !== 2
        tooltip: "Export current scene report as a PDF or ODT."
        onTriggered: {
            const generator = Quelda.document.createReportGenerator("Notebook Report")
            if (!generator)
                return
            generator.section = root.scene
            ReportConfigurationDialog.launch(generator)
        }
    }

    NotesOwnerActions {
        notes: root.notes
        ownerColor: root.scene ? root.scene.color : "white"
        addNoteEnabled: root.currentTab !== 2
        onSwitchRequest: (item) => root.switchRequest(item)
        onColorChosen: (chosen) => {
            if (root.scene)
                root.scene.color = chosen
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 11
        spacing: 5

        TextTabBar {
            id: _tabBar

            objectName: "sceneTabBar"
            Layout.fillWidth: true
            // The tree titles a scene's notes with its numbers in brackets ahead of its title.
            name: {
                if (!root.pageData)
                    return "Scene"
                const title = "" + root.pageData.notebookItemTitle
                const end = title.indexOf("]")
                return end < 0 ? "" : title.substring(0, end + 1)
            }
            tabs: ["Synopsis", "Relationships", "Notes", "Comments"]
            switchTabHandlerEnabled: true
            currentTab: Runtime.notebookSettings.sceneNotesPageTab
            onCurrentTabChanged: Runtime.notebookSettings.sceneNotesPageTab = _tabBar.currentTab
        }

        // The tabs' contents are components; the 6.4 linter cannot tell their context.
        // qmllint disable unqualified
        // Only the shown tab's content exists.
        StackLayout {
            id: _stack

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: _tabBar.currentTab

            Loader {
                objectName: "synopsisLoader"
                active: _stack.currentIndex === 0
                sourceComponent: SceneSynopsisTab {
                    scene: root.scene
                    maxTextAreaSize: root.maxTextAreaSize
                    minTextAreaSize: root.minTextAreaSize
                }
            }

            Loader {
                objectName: "relationshipsLoader"
                active: _stack.currentIndex === 1
                sourceComponent: SceneCharacterRelationshipsTab {
                    scene: root.scene
                    onSwitchRequest: (item) => root.switchRequest(item)
                }
            }

            Loader {
                objectName: "notesLoader"
                active: _stack.currentIndex === 2
                sourceComponent: NotesTab {
                    notes: root.notes
                    onSwitchRequest: (item) => root.switchRequest(item)
                    onDeleteNoteRequest: (note) => root.deleteNoteRequest(note)
                }
            }

            Loader {
                objectName: "commentsLoader"
                active: _stack.currentIndex === 3
                sourceComponent: SceneCommentsTab {
                    scene: root.scene
                    maxTextAreaSize: root.maxTextAreaSize
                    minTextAreaSize: root.minTextAreaSize
                }
            }
        }
        // qmllint enable unqualified
    }
}
