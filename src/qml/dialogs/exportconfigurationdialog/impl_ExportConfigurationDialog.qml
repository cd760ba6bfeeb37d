import QtQuick
import QtQuick.Layouts
import Quelda.App

// Configures one exporter from its class information and runs it once: into the chosen file,
// onto the clipboard, or, for the screenplay PDF, into a temporary file shown in a preview from
// which the user saves. Every outcome closes the dialog.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
QelDialog {
    id: root

    property AbstractExporter exporter: null

    readonly property var configuration: root.exporter ? root.exporter.configuration() : ({ title: "Unknown", fields: [] })
    readonly property bool isPdfPreview: root.exporter !== null && root.exporter.format === "Screenplay/PDF"
    readonly property var knownEditors: ["IntegerSpinBox", "CheckBox", "TextBox"]

    // The editor file of an editor kind, beside this file.
    function editorSource(kind: string): url {
        return Qt.resolvedUrl("./editor_" + (root.knownEditors.indexOf(kind) >= 0 ? kind : "Unknown") + ".qml")
    }

    // Every editor is given the exporter, the form's tab sequence and its field, in this order.
    function setUpEditor(editor: var, tabSequence: var, field: var): void {
        editor.exporter = root.exporter
        editor.tabSequence = tabSequence
        editor.fieldInfo = field
    }

    // Stores the options, shows the wait box and runs the export once the box is painted.
    function startExport(copyToClipboard: bool): void {
        if (!root.exporter || _private.started)
            return
        _private.started = true
        root.busy = true
        Object.save(root.exporter)
        const message = root.isPdfPreview ? "Generating PDF ..." : "Exporting to \"" + root.exporter.fileName + "\" ..."
        _private.waitBox = WaitDialog.launch(message, Aggregation.progressReport(root.exporter))
        Runtime.execLater(root, 200, () => _private.runExport(copyToClipboard))
    }

    title: root.exporter ? "Export to " + root.exporter.formatName : "Export Configuration Dialog"
    width: Math.min(0.9 * (Quelda.window ? Quelda.window.width : 800), 700)
    height: Math.min(0.9 * (Quelda.window ? Quelda.window.height : 700), 600)
    handleLanguageShortcuts: true

    // An exporter that was never written is released as soon as its dialog is gone.
    onClosed: {
        if (!_private.started && root.exporter)
            root.exporter.discard()
    }

    Connections {
        target: root.exporter

        function onAboutToDelete() {
            root.exporter = null
        }
    }

    QtObject {
        id: _private

        property bool started: false
        property var waitBox: null

        // Runs while the dialog is busy: it may be closed meanwhile (a file dropped on the
        // window closes every dialog) but lives until the outcome is told.
        function runExport(copyToClipboard: bool): void {
            const exporter = root.exporter
            const box = _private.waitBox
            _private.waitBox = null
            Qt.callLater(() => { if (box) box.close() }) // qmllint disable type
            if (!exporter) {
                root.finishWork()
                return
            }

            const boxTitle = exporter.formatName + " - Export"
            const chosenFileName = exporter.fileName
            if (root.isPdfPreview) {
                const temporary = Runtime.fileNamager.generateUniqueTemporaryFileName("pdf")
                Runtime.fileNamager.addToAutoDeleteList(temporary)
                exporter.fileName = temporary
            }
            const writtenFileName = exporter.fileName
            const pdfPreview = root.isPdfPreview
            const errors = Aggregation.errorReport(exporter)
            // write() hands the exporter to deferred deletion whatever its outcome.
            const done = exporter.write(copyToClipboard ? AbstractExporter.ClipboardTarget : AbstractExporter.FileTarget)
            if (!done) {
                const reason = errors && errors.errorMessage !== "" ? errors.errorMessage
                                                                    : "Could not export to '" + writtenFileName + "'."
                root.finishWorkWithMessage(boxTitle, reason)
                return
            }
            if (copyToClipboard) {
                root.finishWorkWithMessage(boxTitle, "Successfully copied text to clipboard.")
                return
            }
            if (pdfPreview)
                PdfDialog.launch("Screenplay", writtenFileName, chosenFileName, 2, true)
            else
                File.announceSaved(writtenFileName)
            Qt.callLater(root.finishWork) // qmllint disable type
        }
    }

    content: Item {
        id: form

        implicitHeight: formColumn.height + 20

        Component.onCompleted: {
            const exporter = root.exporter
            if (!exporter)
                return
            if (Object.isOfType(exporter, "StructureExporter"))
                Runtime.activateMainWindowTab(Runtime.StructureTab)
            if (Object.isOfType(exporter, "AbstractTextDocumentExporter")) {
                exporter.capitalizeSentences = Runtime.screenplayEditorSettings.enableAutoCapitalizeSentences
                exporter.polishParagraphs = Runtime.screenplayEditorSettings.enableAutoPolishParagraphs
            }
            if (root.isPdfPreview)
                Runtime.showHelpTip("watermark")
            Runtime.showHelpTip(Object.typeOf(exporter))
        }

        TabSequenceManager {
            id: formTabSequence

            wrapAround: true
        }

        Column {
            id: formColumn

            objectName: "form"
            y: 20
            width: form.width - 40
            anchors.horizontalCenter: form.horizontalCenter
            spacing: 10

            Loader {
                width: formColumn.width
                active: root.exporter !== null && !root.isPdfPreview
                visible: active

                sourceComponent: FileSelector {
                    id: fileSelector

                    readonly property var extension: {
                        const filters = root.exporter ? root.exporter.nameFilters : ""
                        const match = /\*\.([^\s;)]*)/.exec(filters)
                        return {
                            "label": root.exporter ? root.exporter.formatName : "",
                            "suffix": match ? match[1] : "",
                            "value": -1,
                            "enabled": true
                        }
                    }

                    objectName: "fileSelector"
                    label: "Select a file to export into"
                    absoluteFilePath: root.exporter ? root.exporter.fileName : ""
                    allowedExtensions: [fileSelector.extension]
                    selectedExtension: fileSelector.extension
                    tabSequenceManager: formTabSequence

                    onAbsoluteFilePathChanged: {
                        if (root.exporter && root.exporter.fileName !== fileSelector.absoluteFilePath)
                            root.exporter.fileName = fileSelector.absoluteFilePath
                    }
                    onNewFolderSelected: (folderUrl) => Runtime.workspaceSettings.lastOpenExportFolderUrl = "" + folderUrl
                }
            }

            Repeater {
                model: root.configuration.fields

                delegate: Loader {
                    id: editorLoader

                    required property var modelData

                    width: formColumn.width
                    source: root.editorSource(editorLoader.modelData.editor)

                    onLoaded: root.setUpEditor(editorLoader.item, formTabSequence, editorLoader.modelData)
                }
            }
        }
    }

    bottomBar: Item {
        id: bottomBar

        height: buttonRow.height + 20

        ActionHandler {
            action: root.acceptAction
            enabled: exportButton.enabled
            onTriggered: exportButton.clicked()
        }

        RowLayout {
            id: buttonRow

            anchors.left: bottomBar.left
            anchors.right: bottomBar.right
            anchors.margins: 16
            anchors.verticalCenter: bottomBar.verticalCenter
            spacing: 20

            QelLabel {
                objectName: "note"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: root.isPdfPreview
                      ? "Click '" + exportButton.text + "' to see a preview of the PDF. You can save to disk from the preview dialog."
                      : "Click '" + exportButton.text + "' to save the exported file to disk."
            }

            QelButton {
                objectName: "copyButton"
                text: "Copy to Clipboard"
                visible: root.exporter !== null && root.exporter.canCopyToClipboard
                enabled: visible
                onClicked: root.startExport(true)
            }

            QelButton {
                id: exportButton

                objectName: "exportButton"
                text: root.isPdfPreview ? "Generate PDF" : "Export"
                enabled: root.exporter !== null && root.exporter.fileName !== ""
                onClicked: root.startExport(false)

                Component.onCompleted: Qt.callLater(() => exportButton.forceActiveFocus()) // qmllint disable type
            }
        }
    }
}
