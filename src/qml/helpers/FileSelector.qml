import QtQuick
import Quelda.App

// The target file of an export or report: where it goes, its name, its folder and, where
// several are offered, its format. The path lives in a file-information object whose
// setters rebuild it from the edited piece.
Item {
    id: root

    property alias absoluteFilePath: _fileInfo.absoluteFilePath
    property alias folder: _folderDialog.currentFolder
    property var selectedExtension: undefined
    property var allowedExtensions: []
    property string label: "Select a file to export into"
    property string filePathPrefix: "File will be saved as: "
    property TabSequenceManager tabSequenceManager: null
    property var nameFilters: undefined

    signal newFolderSelected(url folderUrl)

    implicitWidth: 400
    implicitHeight: _layout.height

    QtObject {
        id: _private

        readonly property bool showsName: root.selectedExtension !== undefined && root.selectedExtension !== null
                                          && root.selectedExtension.value !== AbstractReportGenerator.PdfFormat
        readonly property url startFolder: _fileInfo.absolutePath !== "" && File.info(_fileInfo.absolutePath).isDir
                                           ? Url.fromPath(_fileInfo.absolutePath)
                                           : Url.fromPath(StandardPaths.writableLocation(StandardPaths.DownloadLocation))

        function acceptFolder(folderUrl: url): void {
            _fileInfo.absolutePath = Url.toPath(folderUrl)
            root.newFolderSelected(folderUrl)
        }

        function escaped(text: string): string {
            return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        }
    }

    BasicFileInfo {
        id: _fileInfo
    }

    QelFileDialog {
        id: _folderDialog

        objectName: "folderDialog"
        title: "Select Folder"
        fileMode: QelFileDialog.OpenFolder
        currentFolder: _private.startFolder
        // The folder shown stands for the choice when the dialog reports none.
        onAccepted: _private.acceptFolder(("" + _folderDialog.selectedFolder) !== "" ? _folderDialog.selectedFolder
                                                                                     : _folderDialog.currentFolder)
    }

    Column {
        id: _layout

        width: root.width
        spacing: 10

        QelLabel {
            id: _heading

            objectName: "heading"
            width: parent.width
            visible: _private.showsName
            enabled: _private.showsName
            lineHeight: 1.2
            lineHeightMode: Text.ProportionalHeight
            wrapMode: Text.WordWrap
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            textFormat: Text.RichText
            text: "<b>" + _private.escaped(root.label) + ":</b><br/>(" + _private.escaped(root.filePathPrefix)
                  + "<u>" + _private.escaped(root.absoluteFilePath) + "</u>. <a href=\"change\">Change path</a>.)"
            onLinkActivated: (link) => {
                if (link === "change")
                    _folderDialog.open()
            }

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton
                cursorShape: _heading.linkAt(mouseX, mouseY) === "change" ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: (mouse) => {
                    if (_heading.linkAt(mouse.x, mouse.y) === "change")
                        _folderDialog.open()
                }
            }
        }

        QelTextField {
            id: _nameField

            objectName: "nameField"
            width: parent.width
            visible: _private.showsName
            enabled: _private.showsName
            placeholderText: "File Name"
            text: _fileInfo.baseName
            TabSequenceItem.manager: root.tabSequenceManager
            onTextEdited: _fileInfo.baseName = _nameField.text
        }

        Row {
            objectName: "formatRow"
            spacing: 20
            visible: root.allowedExtensions.length > 1

            Repeater {
                model: root.allowedExtensions

                // Delegates read the view's own ids; the 6.4 linter follows no ids into them.
                // qmllint disable unqualified
                QelRadioButton {
                    id: _formatButton

                    required property var modelData

                    function selected(): bool {
                        return root.selectedExtension !== undefined && root.selectedExtension !== null
                               && _formatButton.modelData.value === root.selectedExtension.value
                    }

                    text: _formatButton.modelData.label + " (." + _formatButton.modelData.suffix + ")"
                    // The selection alone decides which button is checked.
                    autoExclusive: false
                    checked: _formatButton.selected()
                    enabled: _formatButton.modelData.enabled !== false
                    onClicked: {
                        root.selectedExtension = _formatButton.modelData
                        _fileInfo.suffix = _formatButton.modelData.suffix
                        _formatButton.checked = Qt.binding(() => _formatButton.selected())
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
