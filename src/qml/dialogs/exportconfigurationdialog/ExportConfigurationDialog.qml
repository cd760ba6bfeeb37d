pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Configures one exporter and runs it. One dialog at a time: launching for the exporter
// that is shown keeps the dialog; another exporter replaces it.
DialogLauncher {
    id: root

    // exporter: a format key ("Screenplay/PDF") or an exporter object. Returns the dialog,
    // false when the document's lock refuses exporting, or null when nothing can be shown.
    function launch(exporter: var): var {
        if (root.dialogComponent.status !== Component.Ready) {
            console.warn("ExportConfigurationDialog is not ready! " + root.dialogComponent.errorString())
            return null
        }
        if (exporter === undefined || exporter === null) {
            console.warn("No exporter supplied.")
            return null
        }
        if (!ActionHub.isOperationAllowedByUser("Exporting to another format"))
            return false

        const open = _private.openDialog()
        let instance = null
        if (typeof exporter === "string") {
            if (open && open.exporter && open.exporter.format === exporter)
                return open
            root.closeSingleInstance()
            // An unknown key gives no exporter: the dialog then shows without one.
            instance = Quelda.document.createExporter(exporter)
        } else if (Object.isOfType(exporter, "AbstractExporter")) {
            if (open && open.exporter === exporter)
                return open
            root.closeSingleInstance()
            instance = exporter
        } else {
            root.closeSingleInstance()
            console.warn("No exporter supplied.")
            return null
        }

        if (instance)
            Object.load(instance)
        const dialog = root.doLaunch({ "exporter": instance })
        _private.dialog = dialog
        if (!dialog && instance)
            instance.discard()
        return dialog
    }

    name: "ExportConfigurationDialog"
    singleInstanceOnly: true

    QtObject {
        id: _private

        property QelDialog dialog: null

        function openDialog(): var {
            return _private.dialog && _private.dialog.visible ? _private.dialog : null
        }
    }

    dialogComponent: QelDialog {
        id: dialog

        required property var exporter
        property bool exported: false

        function exportNow(fileName: string): void {
            const exporter = dialog.exporter
            exporter.fileName = fileName
            const report = Aggregation.errorReport(exporter)
            const path = exporter.fileName
            // The exporter is handed over whatever the outcome: it must not be touched again.
            dialog.exported = true
            if (exporter.write()) {
                Runtime.workspaceSettings.lastOpenExportFolderUrl = "" + Url.fromPath(File.info(path).absolutePath)
                dialog.close()
                MessageBox.information("Export Complete", "<b>" + path + "</b> is ready.")
                return
            }
            const message = report && report.hasError ? report.errorMessage : "Could not export to " + path + "."
            dialog.close()
            MessageBox.information("Export Error", message)
        }

        title: "Export to " + (dialog.exporter ? dialog.exporter.formatName : "")
        width: Math.min(Quelda.window ? Quelda.window.width - 80 : 720, 720)
        height: Math.min(Quelda.window ? Quelda.window.height - 80 : 600, 600)

        onClosed: {
            if (!dialog.exported && dialog.exporter)
                dialog.exporter.discard()
        }

        content: Item {
            id: dialogContent

            readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

            implicitWidth: 640
            implicitHeight: 480

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 15

                RowLayout {
                    Layout.fillWidth: true

                    Label { text: "File:" }

                    TextField {
                        id: fileNameField

                        Layout.fillWidth: true
                        text: dialogContent.dialog.exporter ? dialogContent.dialog.exporter.fileName : ""
                        selectByMouse: true
                    }
                }

                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    ConfigurationForm {
                        width: parent ? parent.width : 600
                        target: dialogContent.dialog.exporter
                    }
                }

                Button {
                    Layout.alignment: Qt.AlignRight
                    text: "Export"
                    enabled: fileNameField.text !== "" && dialogContent.dialog.exporter !== null
                    onClicked: dialogContent.dialog.exportNow(fileNameField.text)
                }
            }
        }
    }
}
