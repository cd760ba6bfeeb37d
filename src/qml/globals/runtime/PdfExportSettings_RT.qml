import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "PdfExport".
Settings {
    property bool usePdfDriver: true

    category: "PdfExport"
    fileName: Platform.settingsPath
}
