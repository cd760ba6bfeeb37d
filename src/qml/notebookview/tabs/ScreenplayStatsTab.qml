import QtQuick
import Quelda.App

// The screenplay's statistics, written into a fresh temporary PDF each time the tab is shown
// or refreshed; the files go with the tab.
Item {
    id: root

    QtObject {
        id: _private

        property string errorMessage: ""

        function generateStatsReport(): void {
            const path = _fileManager.generateUniqueTemporaryFileName("pdf")
            // Without a temporary file the generator would write to its default place.
            const generator = path === "" ? null : Quelda.document.createReportGenerator("Statistics Report")
            let message = path === "" ? "Could not create a temporary file for the statistics."
                                      : "Could not generate the statistics."
            if (generator) {
                generator.fileName = path
                const report = Aggregation.errorReport(generator)
                // The generator is handed to the garbage collector by generate(): its message
                // is read at once.
                if (generator.generate())
                    message = ""
                else if (report && report.hasError)
                    message = report.errorMessage
            }
            if (path !== "")
                _fileManager.addToAutoDeleteList(path)
            _private.errorMessage = message
            _pdfView.pagesPerRow = 1
            _pdfView.source = message === "" ? Url.fromPath(path) : ""
            _busyMessage.visible = false
        }

        function scheduleGeneration(): void {
            _busyMessage.visible = true
            Runtime.execLater(root, 0, _private.generateStatsReport)
        }
    }

    FileManager {
        id: _fileManager
    }

    BusyMessage {
        id: _busyMessage

        visible: true
        message: "Loading Stats ..."
    }

    PdfView {
        id: _pdfView

        objectName: "statsPdfView"
        anchors.fill: parent
        visible: _private.errorMessage === ""
        closable: false
        displayRefreshButton: true
        allowFileSave: !(Quelda.document.hasCollaborators && !Quelda.document.canModifyCollaborators)
        onRefreshRequest: _private.scheduleGeneration()
    }

    // A failed run keeps the way to run again.
    Column {
        anchors.centerIn: parent
        width: parent.width * 0.8
        spacing: 20
        visible: _private.errorMessage !== ""

        QelLabel {
            objectName: "statsError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            text: _private.errorMessage
        }

        QelButton {
            objectName: "statsRefreshButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Refresh"
            enabled: !_busyMessage.visible
            onClicked: _private.scheduleGeneration()
        }
    }

    Component.onCompleted: Runtime.execLater(root, 0, _private.generateStatsReport)
}
