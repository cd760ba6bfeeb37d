import QtQuick
import Quelda.App

// One run of the save dialogue of SaveFileTask. A kind settles the document in its own way
// and calls finish(): the callback runs only when the user went on (success) and the
// document reports no error, so that no caller replaces or closes a document whose changes
// were lost. The task destroys itself afterwards.
Item {
    id: root

    // Answer "Yes" to the save question without asking.
    property bool silent: false
    property var callback
    // The caller ends the run once the document is settled.
    property bool ending: false
    // The task that carries the callback on once this one has handed it over (a wait for the
    // save it started), if any.
    property var followedBy: null
    readonly property var errorReport: Aggregation.errorReport(Quelda.document)
    readonly property bool errorReportHasError: root.errorReport ? root.errorReport.hasError : false
    // True once finish() has run; later calls change nothing.
    property bool finished: false

    function finish(success: var): void {
        if (root.finished)
            return
        root.finished = true
        const report = Aggregation.errorReport(Quelda.document)
        const hasError = report ? report.hasError : false
        const goOn = success === undefined || success === true
        // The 6.4 linter takes the method Qt.callLater for a property.
        Qt.callLater(() => root.destroy()) // qmllint disable type
        if (!hasError && goOn && typeof root.callback === "function")
            root.callback()
    }

    visible: false
}
