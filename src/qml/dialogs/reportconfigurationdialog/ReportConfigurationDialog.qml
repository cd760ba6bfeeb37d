pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Configures one report generator and generates the report as PDF or ODT. One dialog at a
// time: launching for the report that is shown keeps the dialog; another report replaces it.
DialogLauncher {
    id: root

    // report: a report title ("Character Report") or a report generator. Returns the dialog,
    // or null when reports are not allowed or no generator could be made.
    function launch(report: var): var {
        if (!ActionHub.isOperationAllowedByUser("Report generation"))
            return null
        const title = typeof report === "string" ? report : (report ? report.title : "")
        if (_private.dialog && _private.dialog.visible && _private.dialog.reportTitle === title)
            return _private.dialog
        root.closeSingleInstance()

        const generator = typeof report === "string" ? Quelda.document.createReportGenerator(report) : report
        if (!generator) {
            MessageBox.information("Report Error", "Cannot generate \"" + title + "\".")
            return null
        }
        const dialog = root.doLaunch({ "generator": generator, "reportTitle": title })
        _private.dialog = dialog
        if (!dialog)
            generator.discard()
        return dialog
    }

    name: "ReportConfigurationDialog"
    singleInstanceOnly: true

    QtObject {
        id: _private

        property QtObject dialog: null
    }

    dialogComponent: QelDialog {
        id: dialog

        required property var generator
        required property string reportTitle
        property bool generated: false

        function generateNow(fileName: string): void {
            const generator = dialog.generator
            generator.fileName = fileName
            const report = Aggregation.errorReport(generator)
            const path = generator.fileName
            // The generator is handed over whatever the outcome: it must not be touched again.
            dialog.generated = true
            if (generator.generate()) {
                Runtime.workspaceSettings.lastOpenReportsFolderUrl = "" + Url.fromPath(File.info(path).absolutePath)
                dialog.close()
                MessageBox.information("Report Generated", "<b>" + path + "</b> is ready.")
                return
            }
            const message = report && report.hasError ? report.errorMessage : "Could not generate " + path + "."
            dialog.close()
            MessageBox.information("Report Error", message)
        }

        title: dialog.reportTitle
        width: Math.min(Quelda.window ? Quelda.window.width - 80 : 720, 720)
        height: Math.min(Quelda.window ? Quelda.window.height - 80 : 600, 600)

        onClosed: {
            if (!dialog.generated && dialog.generator)
                dialog.generator.discard()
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

                Label {
                    Layout.fillWidth: true
                    text: dialogContent.dialog.generator ? dialogContent.dialog.generator.description : ""
                    wrapMode: Text.WordWrap
                }

                RowLayout {
                    Layout.fillWidth: true

                    RadioButton {
                        text: "Adobe PDF"
                        checked: dialogContent.dialog.generator && dialogContent.dialog.generator.format === AbstractReportGenerator.PdfFormat
                        enabled: dialogContent.dialog.generator && dialogContent.dialog.generator.supportsFormat(AbstractReportGenerator.PdfFormat)
                        onToggled: dialogContent.dialog.generator.format = AbstractReportGenerator.PdfFormat
                    }

                    RadioButton {
                        text: "Open Document"
                        checked: dialogContent.dialog.generator && dialogContent.dialog.generator.format === AbstractReportGenerator.OpenDocumentFormat
                        enabled: dialogContent.dialog.generator && dialogContent.dialog.generator.supportsFormat(AbstractReportGenerator.OpenDocumentFormat)
                        onToggled: dialogContent.dialog.generator.format = AbstractReportGenerator.OpenDocumentFormat
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Label { text: "File:" }

                    TextField {
                        id: fileNameField

                        Layout.fillWidth: true
                        text: dialogContent.dialog.generator ? dialogContent.dialog.generator.fileName : ""
                        selectByMouse: true
                    }
                }

                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    ConfigurationForm {
                        width: parent ? parent.width : 600
                        target: dialogContent.dialog.generator
                    }
                }

                Button {
                    Layout.alignment: Qt.AlignRight
                    text: "Generate"
                    enabled: fileNameField.text !== ""
                    onClicked: dialogContent.dialog.generateNow(fileNameField.text)
                }
            }
        }
    }
}
