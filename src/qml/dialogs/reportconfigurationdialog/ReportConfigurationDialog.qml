pragma Singleton

import QtQuick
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
        if (!root.readyComponent())
            return null
        if (report === undefined || report === null) {
            console.warn("No report supplied.")
            return null
        }
        if (!ActionHub.isOperationAllowedByUser("Report generation"))
            return false

        const open = root.openInstance()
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
        if (!dialog && instance)
            instance.discard()
        return dialog
    }

    name: "ReportConfigurationDialog"
    singleInstanceOnly: true

    // The dialog's body is a file beside the launcher, found by name.
    dialogSource: Qt.resolvedUrl("impl_ReportConfigurationDialog.qml")
}
