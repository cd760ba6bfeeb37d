import QtQuick
import QtQuick.Layouts
import Quelda.App

// The screenplay as a whole: title page, logline, story notes and statistics, one tab at a
// time. The tab shown is remembered.
AbstractNotebookPage {
    id: root

    readonly property alias currentTab: _tabBar.currentTab

    signal switchRequest(var item)
    signal deleteNoteRequest(Note note)

    ActionHandler {
        action: ActionHub.notebookOperations.find("report")
        // On the notes tab the tab's own report of the story notes serves.
        enabled: root.currentTab !== 2
        tooltip: "Export entire screenplay notes as PDF or ODT."
        onTriggered: {
            const generator = Quelda.document.createReportGenerator("Notebook Report")
            if (!generator)
                return
            generator.section = Quelda.document.screenplay
            ReportConfigurationDialog.launch(generator)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 11
        spacing: 5

        TextTabBar {
            id: _tabBar

            objectName: "screenplayTabBar"
            Layout.fillWidth: true
            name: "Screenplay"
            tabs: ["Title Page", "Logline", "Notes", "Stats"]
            switchTabHandlerEnabled: true
            currentTab: Runtime.notebookSettings.screenplayPageTab
            onCurrentTabChanged: Runtime.notebookSettings.screenplayPageTab = _tabBar.currentTab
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
                objectName: "titlePageLoader"
                active: _stack.currentIndex === 0
                sourceComponent: ScreenplayTitlePageTab {
                    maxTextAreaSize: root.maxTextAreaSize
                    minTextAreaSize: root.minTextAreaSize
                }
            }

            Loader {
                objectName: "loglineLoader"
                active: _stack.currentIndex === 1
                sourceComponent: ScreenplayLoglineTab {
                    maxTextAreaSize: root.maxTextAreaSize
                    minTextAreaSize: root.minTextAreaSize
                }
            }

            Loader {
                objectName: "notesLoader"
                active: _stack.currentIndex === 2
                sourceComponent: NotesTab {
                    notes: Quelda.document.structure.notes
                    onSwitchRequest: (item) => root.switchRequest(item)
                    onDeleteNoteRequest: (note) => root.deleteNoteRequest(note)
                }
            }

            Loader {
                objectName: "statsLoader"
                active: _stack.currentIndex === 3
                sourceComponent: ScreenplayStatsTab { }
            }
        }
        // qmllint enable unqualified
    }
}
