import QtQuick
import QtQuick.Controls
import Quelda.App

// Opens or imports a screenplay file dropped on the editor. Only files that one of the
// document's importers takes are accepted. A drop on an empty document goes ahead at once;
// otherwise the writer is asked first. Either way the open document is settled like before
// any other replacement: unsaved changes are offered for saving, and a cancelled or failed
// save opens nothing.
BasicAttachmentsDropArea {
    id: root

    // The dropped file while the question is pending.
    property string droppedFilePath: ""
    property string droppedFileName: ""

    allowedType: Attachments.NoMedia
    allowedExtensions: Quelda.document.supportedImportFileExtensions

    onDropped: {
        const path = root.attachment.filePath
        if (Quelda.document.empty) {
            _private.openOrImport(path)
            return
        }
        root.droppedFilePath = path
        root.droppedFileName = root.attachment.originalFileName
        Runtime.closeAllDialogs()
        _questionDialog.open()
    }

    QtObject {
        id: _private

        // Set by "Open/Import"; acted on once the question has closed.
        property string pathToOpen: ""

        // The callback outlives this area: the workspace that holds it is rebuilt on a load.
        function openOrImport(path: string): void {
            SaveFileTask.save(() => OpenFileTask.openOrImport(path))
        }

        function forgetDrop(): void {
            root.droppedFileName = ""
            root.droppedFilePath = ""
            Qt.callLater(_questionDialog.close) // qmllint disable type
        }
    }

    QelDialog {
        id: _questionDialog

        objectName: "dropQuestionDialog"
        // Above the dialogs that stay open or open while it asks (a report's viewer that a
        // running report opens): the question is seen at once, not when they close.
        z: 1
        title: root.active && root.attachment ? root.attachment.originalFileName : root.droppedFileName
        width: Math.min(500, (Quelda.window ? Quelda.window.width : 1000) * 0.5)
        height: 275

        // The question reads the area's ids, which the 6.4 linter cannot follow.
        // qmllint disable unqualified
        content: Item {
            implicitHeight: _questionColumn.implicitHeight + 40

            Column {
                id: _questionColumn

                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                QelLabel {
                    objectName: "question"
                    width: _questionColumn.width
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    text: root.active ? "Drop the file here to open/import it." : "Do you want to open, import or cancel?"
                }

                QelLabel {
                    objectName: "unsavedChangesNote"
                    width: _questionColumn.width
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Runtime.colors.primary.c400.text
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                    visible: !Quelda.document.empty || Quelda.document.fileName !== ""
                    text: "NOTE: Unsaved changes in the currently open document will be saved first, or you will be asked whether to save them."
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20

                    QelButton {
                        objectName: "openButton"
                        text: "Open/Import"
                        onClicked: {
                            _private.pathToOpen = root.droppedFilePath
                            _private.forgetDrop()
                        }
                    }

                    QelButton {
                        objectName: "cancelButton"
                        text: "Cancel"
                        onClicked: _private.forgetDrop()
                    }
                }
            }
        }
        // qmllint enable unqualified

        onClosed: {
            const path = _private.pathToOpen
            _private.pathToOpen = ""
            if (path !== "")
                _private.openOrImport(path)
        }
    }
}
