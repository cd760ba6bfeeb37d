import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// A preview of a PDF the program made: every page in a grid whose width follows the zoom,
// a pages-across box, Ctrl+wheel and pinch zoom, and saving a copy of the file (never the
// shown file itself) under the name the host asks for.
Item {
    id: root

    property url source
    property alias pagesPerRow: _pdfDoc.pagesPerRow
    property bool allowFileSave: true
    property bool allowFileReveal: false
    property bool displayRefreshButton: false
    property bool closable: true
    property string saveFilePath: ""
    property string saveFileName: File.completeBaseName(Url.toPath(root.source)) + ".pdf"

    signal refreshRequest()
    signal closeRequest()

    onSourceChanged: _pdfDoc.load()

    // Qt PDF's document. The 6.4 linter rejects that module's own type files (a type defined
    // twice), so it is made from text when the view completes and read untyped.
    QtObject {
        id: _pdfDoc

        property var document: null
        property int pagesPerRow: 1
        readonly property int status: _pdfDoc.document ? _pdfDoc.document.status : 0
        readonly property bool ready: _pdfDoc.status === 2 // PdfDocument.Ready
        readonly property int pageCount: _pdfDoc.ready ? _pdfDoc.document.pageCount : 0
        readonly property real maxPageWidth: _pdfDoc.ready ? _pdfDoc.document.maxPageWidth : 0
        readonly property real maxPageHeight: _pdfDoc.ready ? _pdfDoc.document.maxPageHeight : 0
        readonly property real minPageScale: _pdfDoc.evaluatePageScale(4)
        readonly property real maxPageScale: _pdfDoc.evaluatePageScale(0.5)
        readonly property real idealPageScale: _pdfDoc.evaluatePageScale(Math.min(_pdfDoc.pageCount, 2))

        function evaluatePageScale(nrPages: real): real {
            if (!_pdfDoc.ready || _pdfDoc.maxPageWidth <= 0)
                return 1
            const w = _pdfView.width
            return Math.max(0.0000001, (w / nrPages - (nrPages + 1) * _pdfView.spacing) / _pdfDoc.maxPageWidth)
        }

        function load(): void {
            if (_pdfDoc.document && _pdfDoc.document.source !== root.source)
                _pdfDoc.document.source = root.source
        }

        onStatusChanged: _private.scheduleLoadZoom()
        onIdealPageScaleChanged: _zoomSlider.value = _pdfDoc.idealPageScale
    }

    Component.onCompleted: {
        _pdfDoc.document = Qt.createQmlObject("import QtQuick.Pdf; PdfDocument { }", root, "PdfView")
        _pdfDoc.load()
    }

    QtObject {
        id: _private

        readonly property color pageColor: {
            if (!Runtime.applicationSettings.useCustomPdfPageColor)
                return "white"
            return Runtime.colors.scheme === ColorScheme.Dark ? Runtime.applicationSettings.darkModePdfPageColor
                                                               : Runtime.applicationSettings.lightModePdfPageColor
        }
        readonly property string copyName: root.saveFilePath !== "" ? File.completeBaseName(root.saveFilePath) + ".pdf"
                                                                     : root.saveFileName
        readonly property real dpr: Platform.isMacOSDesktop ? Quelda.document.displayFormat.devicePixelRatio : 1.0
        readonly property string downloadsFolder: StandardPaths.writableLocation(StandardPaths.DownloadLocation)
        readonly property string documentFolder: Quelda.document.fileName === ""
                                                 ? StandardPaths.writableLocation(StandardPaths.DesktopLocation)
                                                 : File.path(Quelda.document.fileName)
        readonly property url dialogFolder: {
            const remembered = Runtime.workspaceSettings.lastPdfSaveFolderUrl
            if (remembered !== "" && Url.toPath(remembered) !== "")
                return remembered
            return Url.fromPath(_private.downloadsFolder)
        }
        // Bumped when the slider is released, so that page images render again at the zoom.
        property int renderGeneration: 0

        // After the other reactions to the same change, the box's re-binding among them.
        function scheduleLoadZoom(): void {
            Qt.callLater(_private.deferLoadZoom) // qmllint disable type
        }

        function deferLoadZoom(): void {
            Qt.callLater(_private.applyLoadZoom) // qmllint disable type
        }

        function applyLoadZoom(): void {
            if (!_pdfDoc.ready)
                return
            if (_pdfDoc.pageCount === 1 && _pdfDoc.pagesPerRow > 1)
                _zoomSlider.value = _pdfView.height / _pdfDoc.maxPageHeight
            else
                _zoomSlider.value = _pdfDoc.evaluatePageScale(Math.min(_pdfDoc.pagesPerRow, _pdfDoc.pageCount))
        }

        function setZoom(value: real): void {
            _zoomSlider.value = Math.min(Math.max(value, _pdfDoc.minPageScale), _pdfDoc.maxPageScale)
        }

        function renderSize(): size {
            return Qt.size(_private.dpr * Math.min(2 * _pdfDoc.maxPageWidth, Math.max(_pdfDoc.maxPageWidth, _pdfView.pdfPageWidth)),
                           _private.dpr * Math.min(2 * _pdfDoc.maxPageHeight, Math.max(_pdfDoc.maxPageHeight, _pdfView.pdfPageHeight)))
        }

        function savePdf(folderPath: string): void {
            _private.copyTo(folderPath + "/" + _private.copyName)
        }

        // A failed copy is said, with the target named: the writer must not believe it saved.
        function copyTo(target: string): string {
            const copied = File.copyToFolder(Url.toPath(root.source), target)
            if (copied !== "")
                File.announceSaved(copied)
            else
                MessageBox.information("Save PDF", "Couldn't save the PDF to '" + target + "'.", undefined)
            return copied
        }

        function saveThroughDialog(fileUrl: url): void {
            const copied = _private.copyTo(Url.toPath(fileUrl))
            Runtime.workspaceSettings.lastPdfSaveFolderUrl = copied === "" ? "" : "" + Url.fromPath(File.path(copied))
        }

        function scheduleRelayout(): void {
            Qt.callLater(_pdfView.forceLayout) // qmllint disable type
        }

        function scheduleReturnToBounds(): void {
            Qt.callLater(_pdfView.returnToBounds) // qmllint disable type
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: _pageArea

            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Runtime.colors.primary.c300.background

            TableView {
                id: _pdfView

                readonly property real pdfPageScale: _zoomSlider.value
                readonly property real pdfPageWidth: _pdfDoc.maxPageWidth * _pdfView.pdfPageScale
                readonly property real pdfPageHeight: _pdfDoc.maxPageHeight * _pdfView.pdfPageScale
                readonly property real spacing: Math.min(0.05 * _pdfView.width, 30)
                readonly property real pdfPageCellWidth: _pdfView.pdfPageWidth + _pdfView.spacing
                readonly property real pdfPageCellHeight: _pdfView.pdfPageHeight + _pdfView.spacing
                readonly property int pdfPagesPerRow: Math.max(1, Math.floor(_pdfView.width / _pdfView.pdfPageCellWidth))
                readonly property int rowCount: _pdfDoc.ready ? Math.ceil(_pdfDoc.pageCount / _pdfView.pdfPagesPerRow) : 0

                objectName: "pageTable"
                anchors.fill: parent
                clip: true
                reuseItems: false
                model: _pdfView.rowCount
                columnWidthProvider: (column) => Math.max(_pdfView.width, _pdfView.pdfPageCellWidth * _pdfView.pdfPagesPerRow)
                rowHeightProvider: (row) => _pdfView.pdfPageCellHeight
                FlickScrollSpeedControl.flickable: _pdfView
                FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                ScrollBar.vertical: QelScrollBar {
                    flickable: _pdfView
                    orientation: Qt.Vertical
                }
                ScrollBar.horizontal: QelScrollBar {
                    flickable: _pdfView
                    orientation: Qt.Horizontal
                }

                onPdfPageScaleChanged: _private.scheduleReturnToBounds()
                onPdfPageCellWidthChanged: _private.scheduleRelayout()
                onPdfPageCellHeightChanged: _private.scheduleRelayout()

                // Rows read the view's own ids; the 6.4 linter follows no ids into a delegate.
                // qmllint disable unqualified
                delegate: Item {
                    id: _pageRow

                    required property int row
                    readonly property int startPageIndex: _pageRow.row * _pdfView.pdfPagesPerRow
                    readonly property int endPageIndex: Math.min(_pageRow.startPageIndex + _pdfView.pdfPagesPerRow - 1, _pdfDoc.pageCount - 1)

                    objectName: "pageRow"
                    implicitWidth: Math.max(_pdfView.width, _pdfView.pdfPageCellWidth * _pdfView.pdfPagesPerRow)
                    implicitHeight: _pdfView.pdfPageCellHeight

                    Row {
                        anchors.centerIn: parent
                        height: _pdfView.pdfPageHeight
                        spacing: _pdfView.spacing

                        Repeater {
                            model: Math.max(1, _pageRow.endPageIndex - _pageRow.startPageIndex + 1)

                            Rectangle {
                                id: _pageCell

                                required property int index
                                readonly property int pageIndex: _pageRow.startPageIndex + _pageCell.index

                                objectName: "pageCell"
                                width: _pdfView.pdfPageWidth
                                height: _pdfView.pdfPageHeight
                                color: _private.pageColor

                                Image {
                                    id: _pageImage

                                    function configureSourceSize(): void {
                                        _pageImage.sourceSize = _private.renderSize()
                                    }

                                    objectName: "pageImage"
                                    anchors.fill: parent
                                    asynchronous: true
                                    fillMode: Image.PreserveAspectFit
                                    mipmap: true
                                    smooth: true
                                    currentFrame: _pageCell.pageIndex
                                    source: root.source

                                    Component.onCompleted: _pageImage.configureSourceSize()

                                    Connections {
                                        target: _private

                                        function onRenderGenerationChanged() {
                                            _pageImage.configureSourceSize()
                                        }
                                    }
                                }

                                BusyIcon {
                                    anchors.centerIn: parent
                                    opacity: 0.5
                                    running: _pageImage.status !== Image.Ready
                                }
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }

            Item {
                id: _pinchTarget

                anchors.fill: parent
                scale: _zoomSlider.value
                visible: false
            }

            PinchHandler {
                target: null
                minimumPointCount: 2
                minimumScale: _pdfDoc.minPageScale
                maximumScale: _pdfDoc.maxPageScale
                minimumRotation: 0
                maximumRotation: 0
                onActiveScaleChanged: _private.setZoom(activeScale)
            }

            MouseArea {
                objectName: "wheelArea"
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: (wheel) => {
                    if (!(wheel.modifiers & Qt.ControlModifier)) {
                        wheel.accepted = false
                        return
                    }
                    const notches = wheel.angleDelta.y / 120
                    _private.setZoom(_zoomSlider.value * (1 + 0.1 * notches))
                    wheel.accepted = true
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Runtime.colors.primary.separatorColor
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 20

            QelLabel {
                objectName: "pageCountLabel"
                text: _pdfDoc.pageCount + (_pdfDoc.pageCount > 1 ? " Pages" : " Page")
            }

            Rectangle {
                Layout.preferredWidth: 1
                Layout.preferredHeight: 30
                visible: _pdfDoc.pageCount > 1
                color: Runtime.colors.primary.separatorColor
            }

            QelComboBox {
                id: _pagesPerRowBox

                objectName: "pagesPerRowBox"
                // Room for the arrow too, so that "View: 3 Pages" shows whole.
                Layout.preferredWidth: Runtime.idealFontMetrics.boundingRect("View 3 Page(s)").width + 40
                                       + (_pagesPerRowBox.indicator ? _pagesPerRowBox.indicator.width : 0)
                visible: _pdfDoc.pageCount > 1
                model: {
                    const entries = ["1 Page"]
                    for (let n = 2; n <= Math.min(3, _pdfDoc.pageCount); n++)
                        entries.push(n + " Pages")
                    return entries
                }
                displayText: "View: " + currentText
                onModelChanged: Qt.callLater(() => _pagesPerRowBox.currentIndex = Math.max(_pdfDoc.pagesPerRow - 1, 0)) // qmllint disable type
                onCurrentIndexChanged: {
                    if (_pagesPerRowBox.currentIndex >= 0 && _pdfDoc.ready)
                        _zoomSlider.value = _pdfDoc.evaluatePageScale(_pagesPerRowBox.currentIndex + 1)
                }
            }

            Item {
                Layout.fillWidth: true
            }

            QelToolButton {
                objectName: "refreshButton"
                visible: root.displayRefreshButton
                display: AbstractButton.IconOnly
                icon.source: "qrc:/icons/navigation/refresh.png"
                toolTipText: "Regenerates this PDF and refreshes its content."
                onClicked: root.refreshRequest()
            }

            QelToolButton {
                id: _saveButton

                objectName: "saveButton"
                visible: root.allowFileSave
                display: AbstractButton.IconOnly
                icon.source: "qrc:/icons/file/file_download.png"
                toolTipText: "Save this PDF to your computer."
                down: _saveMenu.visible
                onClicked: _saveMenu.popup(_saveMenuAnchor, 0, 0)

                Item {
                    id: _saveMenuAnchor

                    y: -_saveMenu.height
                    width: parent.width
                    height: 1
                }
            }

            QelLabel {
                visible: !root.allowFileSave
                text: "Save PDF is disabled."
            }

            QelToolButton {
                objectName: "revealButton"
                visible: root.allowFileReveal
                display: AbstractButton.IconOnly
                icon.source: "qrc:/icons/file/folder_open.png"
                toolTipText: "Reveal the location of this PDF on your computer."
                onClicked: File.revealOnDesktop(Url.toPath(root.source))
            }

            Item {
                Layout.fillWidth: true
            }

            ZoomSlider {
                id: _zoomSlider

                objectName: "zoomSlider"
                Layout.preferredHeight: 20
                Layout.preferredWidth: implicitWidth
                from: _pdfDoc.ready ? _pdfDoc.minPageScale : 1
                to: _pdfDoc.ready ? _pdfDoc.maxPageScale : 1
                value: 1
                stepSize: 0.1
                onPressedChanged: {
                    if (!_zoomSlider.pressed)
                        _private.renderGeneration++
                }
            }
        }
    }

    QelMenu {
        id: _saveMenu

        objectName: "saveMenu"
        width: 325

        QelMenuItem {
            objectName: "saveToDownloads"
            text: "To 'Downloads' folder"
            onClicked: _private.savePdf(_private.downloadsFolder)
        }

        QelMenuItem {
            id: _documentFolderItem

            objectName: "saveToDocumentFolder"
            text: Quelda.document.fileName === "" ? "To 'Desktop' folder" : "To the Quelda document folder"
            onClicked: _private.savePdf(_private.documentFolder)

            ToolTipPopup {
                text: _private.documentFolder
                visible: _documentFolderItem.hovered
            }
        }

        QelMenuItem {
            id: _lastFolderItem

            objectName: "saveToLastFolder"
            text: "Last used folder"
            onClicked: _private.savePdf(Url.toPath(_saveDialog.currentFolder))

            ToolTipPopup {
                text: Url.toPath(_saveDialog.currentFolder)
                visible: _lastFolderItem.hovered
            }
        }

        QelMenuItem {
            objectName: "saveToOther"
            text: "Other ..."
            onClicked: {
                _saveDialog.selectedFile = Url.fromPath(Url.toPath(_saveDialog.currentFolder) + "/" + _private.copyName)
                _saveDialog.open()
            }
        }
    }

    QelFileDialog {
        id: _saveDialog

        objectName: "saveDialog"
        fileMode: QelFileDialog.SaveFile
        nameFilters: ["PDF Files (*.pdf)"]
        currentFolder: _private.dialogFolder
        onAccepted: _private.saveThroughDialog(_saveDialog.selectedFile)
    }
}
