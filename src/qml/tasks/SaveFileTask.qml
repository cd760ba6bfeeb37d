pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import Quelda.App

// Settles the open document's unsaved changes before a caller replaces or closes it: saves,
// asks the user, or finds nothing to do, and then calls the caller back, never when the
// user cancelled or the save failed. A save counts as done only once written: it is written in
// the background, and a caller waits for it, the window showing that it saves and answering
// meanwhile; "Cancel" there returns to the document, the save going on, and the caller stops,
// as it does when the save fails. Each call returns the running task.
Item {
    id: root

    // True while the end of the run waits for a save (a quit, or the system asking to end):
    // asking to end once more then ends the run at once.
    readonly property bool waitingToEnd: root._waits.some(wait => wait.ending)

    // The waits for a save whose box shows.
    property var _waits: []

    // Asks when there are changes, then calls callback.
    function save(callback: var): var {
        return root._launch(false, callback, false)
    }

    // As save(), answering "Yes" without asking.
    function saveSilently(callback: var): var {
        return root._launch(true, callback, false)
    }

    // As save(), for a caller that ends the run afterwards.
    function saveBeforeEnd(callback: var): var {
        return root._launch(false, callback, true)
    }

    // Calls done once no save is under way, whatever became of the saves, showing the wait
    // meanwhile; when the user cancels it, calls cancelled instead. ending: as saveBeforeEnd().
    function waitForSaves(done: var, cancelled: var, ending: bool): var {
        return _savesWritten.createObject(root, { "callback": done, "cancelled": cancelled, "ending": ending })
    }

    // The waits for a save before Open or New give way: the caller goes on to something else.
    function cancelWaits(): void {
        for (const wait of root._waits) {
            if (!wait.ending)
                wait.cancel()
        }
    }

    // Asks for a file name and saves there, whatever the document's state; false when the
    // document is locked to another collaborator.
    function saveAs(callback: var): var {
        if (!ActionHub.isOperationAllowedByUser("Save As operation"))
            return false
        return _documentSaveAs.createObject(root, { "callback": callback })
    }

    // Saves the named document in the background; a caller that goes on to replace or close it
    // waits for the file to be written.
    function _saveNamedDocument(task: var): void {
        Quelda.document.saveInBackground()
        root._goOnOnceWritten(task)
    }

    // Hands the task's callback to a wait for the saves under way (the one just asked for
    // among them): the caller goes on only once they are written, and stops when one failed.
    function _goOnOnceWritten(task: var): void {
        const callback = task.callback
        task.callback = undefined
        task.finish(true)
        if (typeof callback === "function")
            task.followedBy = _saveUnderWay.createObject(root, { "silent": task.silent, "callback": callback,
                                                                 "ending": task.ending })
    }

    function _launch(silent: bool, callback: var, ending: bool): var {
        // Text still in the field the writer is in is one of the changes asked about.
        PendingEdits.writeBackAll()
        const document = Quelda.document
        const goesOn = typeof callback === "function"
        let kind = _documentSavedButHasChanges
        if (document.saving && goesOn)
            kind = _saveUnderWay
        else if (document.saving && silent && !document.readOnly)
            kind = _queuedSave
        else if (document.empty || !document.modified || document.readOnly)
            kind = _documentIsEmptyOrHasNoChanges
        else if (document.fileName === "")
            kind = _documentNotEvenSavedOnce
        else if (document.autoSave && !document.saveFailed)
            // After a failed save the user decides: saving again may fail as well.
            kind = _autoSaveIsEnabled
        return kind.createObject(root, { "silent": silent, "callback": callback, "ending": ending })
    }

    parent: Quelda.window ? Quelda.window.contentItem : null
    visible: false

    // Asks for a file name; finished(success) tells whether the document is being saved there,
    // in the background while the window answers.
    component SaveFileDialog: QelFileDialog {
        id: dialog

        property bool concluded: false

        signal finished(bool success)

        // What accepting a file in the dialog does; tests hand a path here directly.
        function acceptFile(path: string): void {
            if (dialog.concluded)
                return
            if (Quelda.document.canBeBackupFileName(path)) {
                MessageBox.information("Save Error",
                                       "Cannot save as a backup file. Please choose another path or file name.",
                                       () => Runtime.execLater(root, 100, () => root.saveAs()))
                dialog.conclude(false)
                return
            }
            Quelda.document.saveAsInBackground(path)
            Runtime.workspaceSettings.lastOpenFolderUrl = dialog.currentFolder
            dialog.conclude(true)
            Runtime.showHelpTip("syncFiles")
        }

        function conclude(success: bool): void {
            if (dialog.concluded)
                return
            dialog.concluded = true
            if (dialog.visible)
                dialog.close()
            dialog.finished(success)
            // The 6.4 linter takes the method Qt.callLater for a property.
            Qt.callLater(() => dialog.destroy()) // qmllint disable type
        }

        objectName: "Save File Dialog"
        title: "Save Quelda Document As"
        fileMode: QelFileDialog.SaveFile
        nameFilters: ["Quelda Documents (*.quelda)"]

        onCurrentFolderChanged: {
            if (dialog.concluded || "" + dialog.currentFolder === "")
                return
            Runtime.workspaceSettings.lastOpenFolderUrl = dialog.currentFolder
        }
        onAccepted: dialog.acceptFile(Url.toPath(dialog.selectedFile))
        onRejected: dialog.conclude(false)

        Component.onCompleted: dialog.currentFolder = Runtime.workspaceSettings.lastOpenFolderUrl
    }

    // A task that saves through a file dialog.
    component FileDialogTask: AbstractSaveFileTask {
        id: dialogTask

        property SaveFileDialog fileDialog: null

        function askFileName(): void {
            const dialog = _saveFileDialog.createObject(dialogTask)
            dialogTask.fileDialog = dialog
            dialog.finished.connect(success => {
                dialogTask.fileDialog = null
                if (success)
                    root._goOnOnceWritten(dialogTask)
                else
                    dialogTask.finish(false)
            })
            dialog.open()
        }
    }

    // A task that asks "Yes", "No" or "Cancel" unless silent; "No" goes on without saving.
    component QuestionTask: FileDialogTask {
        id: questionTask

        property string question
        property var questionBox: null
        property bool answered: false

        // Saves on "Yes"; calls finish() itself.
        function saveNow(): void { }

        // The first answer counts: a box may report its closing as well.
        function answer(text: string): void {
            if (questionTask.answered)
                return
            questionTask.answered = true
            questionTask.questionBox = null
            if (text === "Yes")
                questionTask.saveNow()
            else if (text === "No")
                questionTask.finish(true)
            else
                questionTask.finish(false)
        }

        Component.onCompleted: {
            if (questionTask.silent) {
                questionTask.answer("Yes")
                return
            }
            questionTask.questionBox = MessageBox.question("Save Confirmation", questionTask.question,
                                                           ["Yes", "No", "Cancel"], questionTask.answer)
            // Without a box nobody can answer: as good as cancelled.
            if (!questionTask.questionBox)
                questionTask.finish(false)
        }
    }

    Component {
        id: _saveFileDialog

        SaveFileDialog { }
    }

    // A wait for the saves under way, shown in a box that the user may cancel; written() runs
    // once none is under way and ends the task.
    component SavesUnderWay: AbstractSaveFileTask {
        id: wait

        property var waitDialog: null
        // Called when the user cancels.
        property var cancelled: null

        function written(): void {
            wait.finish(true)
        }

        function cancel(): void {
            if (wait.finished)
                return
            wait.closeBox()
            wait.finish(false)
            const cancelled = wait.cancelled
            if (typeof cancelled === "function")
                cancelled()
        }

        function closeBox(): void {
            root._waits = root._waits.filter(other => other !== wait)
            const box = wait.waitDialog
            wait.waitDialog = null
            if (box)
                box.finish()
        }

        function resume(): void {
            if (wait.finished || Quelda.document.saving)
                return
            wait.closeBox()
            wait.written()
        }

        Connections {
            target: Quelda.document

            function onSavingChanged(): void {
                wait.resume()
            }
        }

        Component.onCompleted: {
            if (Quelda.document.saving) {
                const note = wait.ending
                        ? "Cancel returns to the document while the save goes on. Quit once more to end Quelda now: its unsaved work is offered back at the next start."
                        : "Cancel returns to the document while the save goes on."
                wait.waitDialog = WaitDialog.launchCancellable("Saving ...", note, () => wait.cancel())
                if (wait.waitDialog)
                    root._waits = root._waits.concat([wait])
            }
            wait.resume()
        }

        Component.onDestruction: wait.closeBox()
    }

    // A save under way ends first, the window showing that it saves; its failure stops the
    // caller, otherwise the document is settled as ever (changes made since are asked about).
    Component {
        id: _saveUnderWay

        SavesUnderWay {
            id: task

            function written(): void {
                if (Quelda.document.saveFailed) {
                    task.finish(false)
                    return
                }
                const callback = task.callback
                task.callback = undefined
                task.finish(true)
                task.followedBy = root._launch(task.silent, callback, task.ending)
            }
        }
    }

    // The caller goes on once no save is under way, whatever became of them.
    Component {
        id: _savesWritten

        SavesUnderWay {
            id: task

            function written(): void {
                const done = task.callback
                task.callback = undefined
                task.finish(true)
                if (typeof done === "function")
                    done()
            }
        }
    }

    // Another save asked for during one under way follows it.
    Component {
        id: _queuedSave

        AbstractSaveFileTask {
            id: task

            Component.onCompleted: {
                Quelda.document.saveInBackground()
                task.finish(true)
            }
        }
    }

    Component {
        id: _documentIsEmptyOrHasNoChanges

        AbstractSaveFileTask {
            id: task

            Component.onCompleted: task.finish(true)
        }
    }

    Component {
        id: _documentNotEvenSavedOnce

        QuestionTask {
            id: task

            function saveNow(): void {
                task.askFileName()
            }

            question: "The current document is not saved to disk. Do you want to save it now?"
        }
    }

    Component {
        id: _documentSaveAs

        FileDialogTask {
            id: task

            Component.onCompleted: task.askFileName()
        }
    }

    Component {
        id: _autoSaveIsEnabled

        AbstractSaveFileTask {
            id: task

            Component.onCompleted: root._saveNamedDocument(task)
        }
    }

    Component {
        id: _documentSavedButHasChanges

        QuestionTask {
            id: task

            readonly property BasicFileInfo fileInfo: BasicFileInfo {
                absoluteFilePath: Quelda.document.fileName
            }

            function saveNow(): void {
                root._saveNamedDocument(task)
            }

            question: "Do you want to save changes to '" + task.fileInfo.baseName + "'?"
        }
    }
}
