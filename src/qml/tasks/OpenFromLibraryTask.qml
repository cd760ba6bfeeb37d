pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import Quelda.App

// Replaces the open document by a record of the online library: a template (row 0 is the
// blank document) or a screenplay. The first half takes the workspace's tab down and asks
// the library service for the record; the second half builds the tab again once the
// service has finished. Callers settle the open document's changes first (SaveFileTask).
QtObject {
    id: root

    // How long the service may take to take up a request. It ignores requests while it is
    // opening another record; without this the wait dialog would stay up for good.
    readonly property int startTimeout: 1000

    function openTemplateAt(libraryService: var, index: int): var {
        return root._launch(libraryService, index, "template")
    }

    function openScreenplayAt(libraryService: var, index: int): var {
        return root._launch(libraryService, index, "screenplay")
    }

    function _launch(libraryService: var, index: int, mode: string): var {
        if (!libraryService)
            return null
        return root._taskComponent.createObject(root, {
            "libraryService": libraryService, "index": index, "mode": mode
        })
    }

    readonly property Component _taskComponent: Component {
        QtObject {
            id: task

            required property var libraryService
            required property int index
            required property string mode

            // The service has taken up this task's request.
            property bool started: false
            // The document was replaced, or the service tried to: listeners must look again.
            property bool emitJustLoaded: true
            property bool concluded: false

            readonly property SequentialAnimation firstHalfTask: SequentialAnimation {
                id: firstHalf

                property var waitDialog: null

                PauseAnimation { duration: 10 }
                ScriptAction {
                    script: {
                        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
                        firstHalf.waitDialog = WaitDialog.launch()
                    }
                }
                PauseAnimation { duration: 200 }
                // The 6.4 linter takes a script for a binding.
                ScriptAction { script: Runtime.loadMainUiContent = false } // qmllint disable type
                PauseAnimation { duration: 200 }
                ScriptAction { script: task.request() }
            }

            readonly property SequentialAnimation secondHalfTask: SequentialAnimation {
                id: secondHalf

                // The 6.4 linter takes a script for a binding.
                ScriptAction { script: Runtime.loadMainUiContent = true } // qmllint disable type
                PauseAnimation { duration: 200 }
                ScriptAction {
                    script: {
                        if (task.emitJustLoaded)
                            Quelda.document.justLoaded()
                    }
                }
            }

            readonly property Timer startWatch: Timer {
                interval: root.startTimeout
                repeat: false
                onTriggered: {
                    if (task.started)
                        return
                    task.emitJustLoaded = false
                    task.runSecondHalf()
                }
            }

            signal finished()

            function request(): void {
                task.startWatch.start()
                try {
                    if (task.mode === "template")
                        task.libraryService.openTemplateAt(task.index)
                    else if (task.mode === "screenplay")
                        task.libraryService.openScreenplayAt(task.index)
                } catch (error) {
                    console.warn("Library request failed:", error)
                    task.emitJustLoaded = false
                    task.runSecondHalf()
                }
            }

            function runSecondHalf(): void {
                if (task.concluded)
                    return
                task.concluded = true
                task.startWatch.stop()
                secondHalf.start()
            }

            function cleanUp(): void {
                // The 6.4 linter takes the method Qt.callLater for a property.
                Qt.callLater(() => { // qmllint disable type
                    if (firstHalf.waitDialog)
                        firstHalf.waitDialog.close()
                    firstHalf.waitDialog = null
                    Qt.callLater(() => task.destroy())
                })
            }

            readonly property Connections serviceConnections: Connections {
                target: task.libraryService

                function onImportStarted(index: int): void {
                    if (task.startWatch.running && index === task.index)
                        task.started = true
                }

                function onImportFinished(index: int): void {
                    if (task.started && index === task.index)
                        task.runSecondHalf()
                }
            }

            Component.onCompleted: {
                secondHalf.finished.connect(task.finished)
                secondHalf.finished.connect(task.cleanUp)
                firstHalf.start()
            }
        }
    }
}
