pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Configures one report generator and generates the report as PDF or ODT. One dialog at a
// time: launching for the report that is shown keeps the dialog; another report replaces it.
DialogLauncher {
    id: root

    // report: a report title ("Character Report") or a report generator; reportProps:
    // configuration values set on the report; dialogProps: initial properties of the dialog,
    // such as initialPage. Neither is applied to a dialog that is already open. Returns the
    // dialog, false when the document's lock refuses reports, or null when nothing can be
    // shown.
    function launch(report: var, reportProps: var, dialogProps: var): var {
        if (root.dialogComponent.status !== Component.Ready) {
            console.warn("ReportConfigurationDialog is not ready! " + root.dialogComponent.errorString())
            return null
        }
        if (report === undefined || report === null) {
            console.warn("No report supplied.")
            return null
        }
        if (!ActionHub.isOperationAllowedByUser("Report generation"))
            return false

        const open = _private.openDialog()
        let instance = null
        if (typeof report === "string") {
            if (open && open.report && open.report.title === report)
                return open
            root.closeSingleInstance()
            instance = Quelda.document.createReportGenerator(report)
        } else if (Object.isOfType(report, "AbstractReportGenerator")) {
            if (open && open.report === report)
                return open
            root.closeSingleInstance()
            instance = report
        } else {
            root.closeSingleInstance()
            console.warn("No report supplied.")
            return null
        }

        const props = { "report": instance }
        if (instance) {
            Object.load(instance)
            if (reportProps) {
                for (const member in reportProps)
                    instance.setConfigurationValue(member, reportProps[member])
            }
        }
        if (dialogProps) {
            for (const member in dialogProps)
                props[member] = dialogProps[member]
        }
        const dialog = root.doLaunch(props)
        _private.dialog = dialog
        if (!dialog && instance)
            instance.discard()
        return dialog
    }

    name: "ReportConfigurationDialog"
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

        required property var report
        // The field group to show first; empty for the first one.
        property string initialPage: ""
        property bool generated: false

        function generateNow(fileName: string): void {
            const generator = dialog.report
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

        title: dialog.report ? dialog.report.title : "Report"
        width: Math.min(Quelda.window ? Quelda.window.width - 80 : 720, 720)
        height: Math.min(Quelda.window ? Quelda.window.height - 80 : 600, 600)

        onClosed: {
            if (!dialog.generated && dialog.report)
                dialog.report.discard()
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
                    text: dialogContent.dialog.report ? dialogContent.dialog.report.description : ""
                    wrapMode: Text.WordWrap
                }

                RowLayout {
                    Layout.fillWidth: true

                    RadioButton {
                        text: "Adobe PDF"
                        checked: dialogContent.dialog.report && dialogContent.dialog.report.format === AbstractReportGenerator.PdfFormat
                        enabled: dialogContent.dialog.report && dialogContent.dialog.report.supportsFormat(AbstractReportGenerator.PdfFormat)
                        onToggled: dialogContent.dialog.report.format = AbstractReportGenerator.PdfFormat
                    }

                    RadioButton {
                        text: "Open Document"
                        checked: dialogContent.dialog.report && dialogContent.dialog.report.format === AbstractReportGenerator.OpenDocumentFormat
                        enabled: dialogContent.dialog.report && dialogContent.dialog.report.supportsFormat(AbstractReportGenerator.OpenDocumentFormat)
                        onToggled: dialogContent.dialog.report.format = AbstractReportGenerator.OpenDocumentFormat
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Label { text: "File:" }

                    TextField {
                        id: fileNameField

                        Layout.fillWidth: true
                        text: dialogContent.dialog.report ? dialogContent.dialog.report.fileName : ""
                        selectByMouse: true
                    }
                }

                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    ConfigurationForm {
                        width: parent ? parent.width : 600
                        target: dialogContent.dialog.report
                    }
                }

                Button {
                    Layout.alignment: Qt.AlignRight
                    text: "Generate"
                    enabled: fileNameField.text !== "" && dialogContent.dialog.report !== null
                    onClicked: dialogContent.dialog.generateNow(fileNameField.text)
                }
            }
        }
    }
}
