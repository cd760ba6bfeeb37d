import QtQuick
import Quelda.App

// Shows a generated PDF and offers saving a copy; the viewer does the work, the dialog hands
// its properties straight on.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
QelDialog {
    id: root

    property url source
    property int pagesPerRow: 1
    property string saveFilePath: ""
    property string saveFileName: File.completeBaseName(Url.toPath(root.source)) + ".pdf"
    property bool allowFileSave: true
    property bool allowFileReveal: false
    property bool displayRefreshButton: false

    // The PDF of a report or a preview lives in a temporary file until the user saves it: a
    // file dropped on the window must not throw it away unseen. The drop's question shows
    // above it instead.
    closeOnDragDrop: false
    width: (Quelda.window ? Quelda.window.width : 1024) - 51
    height: (Quelda.window ? Quelda.window.height : 768) - 50

    content: PdfView {
        objectName: "pdfView"
        implicitWidth: 0
        implicitHeight: 0
        source: root.source
        pagesPerRow: root.pagesPerRow
        saveFilePath: root.saveFilePath
        saveFileName: root.saveFileName
        allowFileSave: root.allowFileSave
        allowFileReveal: root.allowFileReveal
        displayRefreshButton: root.displayRefreshButton
        closable: false
    }
}
