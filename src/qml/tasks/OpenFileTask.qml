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

    // Puts the work in a copy that the vault offers back into the document.
    function restoreUnsavedWork(copyPath: string): var {
        return root._launch(copyPath, "restore")
    }

    // Asks whether to restore the work that a run which did not end properly left of the open
    // document (of any document, when the open one is new and empty). False when there is
    // none; else answered(restored) follows the answer, once a restore has run.
    function offerUnsavedWork(answered: var): bool {
        const work = Quelda.vault.unsavedWork()
        if (!work || !work.filePath)
            return false
        const named = work.sourceFileName !== ""
        const title = "<b>" + root._escaped(work.title) + "</b>"
        const message = named
                ? "Quelda did not close properly while " + title + " was open. A copy of the changes made since it was last saved was kept, as they were on " + work.timestampAsString + ".<br/><br/>Do you want to restore them? The file as it is now goes to its backups. If not, the copy stays in the vault, under Recover on the home screen."
                : "Quelda did not close properly while " + title + ", never saved, was open. A copy of it was kept, as it was on " + work.timestampAsString + ".<br/><br/>Do you want to restore it? If not, the copy stays in the vault, under Recover on the home screen."
        const box = MessageBox.question("Restore Unsaved Work", message, ["Yes", "No"], answer => {
            if (answer !== "Yes") {
                Quelda.vault.keepUnsavedWork(work.filePath)
                if (typeof answered === "function")
                    answered(false)
                return
            }
            const task = root.restoreUnsavedWork(work.filePath)
            task.finished.connect(() => {
                if (typeof answered === "function")
                    answered(task.succeeded)
            })
        })
        return box !== null
    }

    // Opens again, as it was being opened ("open", "openAnonymously" or "reload"), a file
    // that a load refused only for unpacking to far more than it takes, once the user agreed.
    // The task, or null for a reload, which runs at once.
    function openHighlyPacked(filePath: string, openMode: string): var {
        Quelda.document.acceptHighlyPacked(filePath)
        if (openMode === "reload") {
            Quelda.document.reload()
            return null
        }
        return root._launch(filePath, openMode === "openAnonymously" ? "openAnonymously" : "open")
    }

    function _escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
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
            property bool succeeded: false

            function loadDocument(): void {
                const document = Quelda.document
                try {
                    if (task.mode === "open")
                        task.succeeded = document.open(task.filePath)
                    else if (task.mode === "openAnonymously")
                        task.succeeded = document.openAnonymously(task.filePath)
                    else if (task.mode === "openOrImport")
                        task.succeeded = document.openOrImport(task.filePath)
                    else if (task.mode === "restore")
                        task.succeeded = Quelda.vault.restoreUnsavedWork(task.filePath)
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
                    // A file just opened may have work left of it by a run that ended badly.
                    if (task.succeeded && task.mode !== "restore" && task.mode !== "openAnonymously")
                        Qt.callLater(() => root.offerUnsavedWork(null)) // qmllint disable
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
