pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import Quelda.App

// Settles the open document's unsaved changes before a caller replaces or closes it: saves,
// asks the user, or finds nothing to do, and then calls the caller back, never when the
// user cancelled or the save failed. A save still under way counts as done only once
// written: a caller waits for it, the window showing that it saves, and stops when it fails.
// Each call returns the running task.
Item {
    id: root

    // Asks when there are changes, then calls callback.
    function save(callback: var): var {
        return root._launch(false, callback)
    }

    // As save(), answering "Yes" without asking.
    function saveSilently(callback: var): var {
        return root._launch(true, callback)
    }

    // Asks for a file name and saves there, whatever the document's state; false when the
    // document is locked to another collaborator.
    function saveAs(callback: var): var {
        if (!ActionHub.isOperationAllowedByUser("Save As operation"))
            return false
        return _documentSaveAs.createObject(root, { "callback": callback })
    }

    // A caller that goes on to replace or close the document needs the file written first;
    // otherwise (the Save action) it is written in the background while the window answers.
    function _saveNamedDocument(callback: var): void {
        if (typeof callback === "function")
            Quelda.document.save()
        else
            Quelda.document.saveInBackground()
    }

    function _launch(silent: bool, callback: var): var {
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
        return kind.createObject(root, { "silent": silent, "callback": callback })
    }

    parent: Quelda.window ? Quelda.window.contentItem : null
    visible: false

    // Asks for a file name; finished(success) tells whether the document was saved there
    // (or, inBackground, is being saved there while the window answers).
    component SaveFileDialog: QelFileDialog {
        id: dialog

        property bool concluded: false
        property bool inBackground: false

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
            if (dialog.inBackground)
                Quelda.document.saveAsInBackground(path)
            else
                Quelda.document.saveAs(path)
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
            // Without a caller waiting for the file, it is written while the window answers.
            const dialog = _saveFileDialog.createObject(dialogTask,
                                                        { "inBackground": typeof dialogTask.callback !== "function" })
            dialogTask.fileDialog = dialog
            dialog.finished.connect(success => {
                dialogTask.fileDialog = null
                dialogTask.finish(success)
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

    // A save under way ends first, the window showing that it saves; its failure stops the
    // caller, otherwise the document is settled as ever (changes made since are asked about).
    Component {
        id: _saveUnderWay

        AbstractSaveFileTask {
            id: task

            property var waitDialog: null

            function resume(): void {
                if (task.finished || Quelda.document.saving)
                    return
                if (task.waitDialog)
                    task.waitDialog.close()
                task.waitDialog = null
                if (Quelda.document.saveFailed) {
                    task.finish(false)
                    return
                }
                const callback = task.callback
                task.callback = undefined
                task.finish(true)
                root._launch(task.silent, callback)
            }

            Connections {
                target: Quelda.document

                function onSavingChanged(): void {
                    task.resume()
                }
            }

            Component.onCompleted: {
                task.waitDialog = WaitDialog.launch("Saving ...")
                task.resume()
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

            Component.onCompleted: {
                root._saveNamedDocument(task.callback)
                task.finish(true)
            }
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
                root._saveNamedDocument(task.callback)
                task.finish(true)
            }

            question: "Do you want to save changes to '" + task.fileInfo.baseName + "'?"
        }
    }
}
