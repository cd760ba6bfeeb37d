pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import Quelda.App

// Replaces the open document by a file. The workspace drops its tab before the load and
// builds it again afterwards, so that no view is bound to a document while it is replaced.
// Callers settle the open document's changes first (SaveFileTask). A task runs to its end
// whether or not the file opens; the document's error report says why it did not.
QtObject {
    id: root

    function open(filePath: string): var {
        return root._launch(filePath, "open")
    }

    function openAnonymously(filePath: string): var {
        return root._launch(filePath, "openAnonymously")
    }

    function openOrImport(filePath: string): var {
        return root._launch(filePath, "openOrImport")
    }

    function _launch(filePath: string, mode: string): var {
        return root._taskComponent.createObject(root, { "filePath": filePath, "mode": mode })
    }

    readonly property Component _taskComponent: Component {
        SequentialAnimation {
            id: task

            property string filePath
            property string mode
            property var waitDialog: null

            function loadDocument(): void {
                const document = Quelda.document
                try {
                    if (task.mode === "open")
                        document.open(task.filePath)
                    else if (task.mode === "openAnonymously")
                        document.openAnonymously(task.filePath)
                    else if (task.mode === "openOrImport")
                        document.openOrImport(task.filePath)
                } finally {
                    // A failed load must not leave the workspace empty.
                    Runtime.loadMainUiContent = true
                }
            }

            function conclude(): void {
                try {
                    Quelda.document.justLoaded()
                } finally {
                    if (task.waitDialog)
                        task.waitDialog.close()
                    task.waitDialog = null
                    Qt.callLater(() => task.destroy())
                }
            }

            running: true

            PauseAnimation { duration: 10 }
            ScriptAction {
                script: {
                    Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
                    task.waitDialog = WaitDialog.launch()
                }
            }
            PauseAnimation { duration: 200 }
            // The 6.4 linter takes a script for a binding.
            ScriptAction { script: Runtime.loadMainUiContent = false } // qmllint disable type
            PauseAnimation { duration: 200 }
            ScriptAction { script: task.loadDocument() }
            PauseAnimation { duration: 200 }
            ScriptAction { script: task.conclude() }
        }
    }
}
