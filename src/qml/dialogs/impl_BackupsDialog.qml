import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that BackupsDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    property int currentIndex: -1
    property string currentBackupFilePath

    // Unsaved changes of the open document are settled first: a backup must not silently
    // replace work that was never saved.
    function openInThisWindow(): void {
        const path = dialog.currentBackupFilePath
        if (path === "")
            return
        SaveFileTask.save(() => {
            const task = OpenFileTask.openAnonymously(path)
            task.finished.connect(() => Qt.callLater(() => dialog.close()))
        })
    }

    function openInNewWindow(): void {
        const path = dialog.currentBackupFilePath
        if (path === "")
            return
        const waitBox = WaitDialog.launch()
        Quelda.app.launchNewInstanceAndOpenAnonymously(Quelda.window, path)
        Runtime.execLater(BackupsDialog, 1500, () => {
            Qt.callLater(() => dialog.close())
            if (waitBox)
                waitBox.close()
        })
    }

    title: "Select a Backup to Load"
    width: 640
    height: Math.min(0.9 * (Quelda.window ? Quelda.window.height : 600), 550)

    content: Item {
        id: dialogContent

        readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Runtime.colors.primary.c200.background
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                ListView {
                    id: backupsView

                    // Rows are components of their own: they tell the list, not the dialog.
                    signal chosen(int index, string filePath)

                    objectName: "backups"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    model: Quelda.document.backupFilesModel
                    currentIndex: dialogContent.dialog.currentIndex
                    keyNavigationEnabled: false
                    highlightMoveDuration: 0
                    highlightResizeDuration: 0
                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                    ScrollBar.vertical: QelScrollBar {
                        flickable: backupsView
                    }

                    onChosen: (index, filePath) => {
                        dialogContent.dialog.currentIndex = index
                        dialogContent.dialog.currentBackupFilePath = filePath
                    }

                    delegate: Item {
                        id: backupRow

                        required property int index
                        required property string relativeTime
                        required property string timestampAsString
                        required property var fileSize
                        required property var metaData
                        required property string filePath
                        // Untyped: the list's own signal is unknown to its type.
                        readonly property var list: ListView.view

                        width: backupRow.list.width
                        height: rowLayout.height + 10

                        Row {
                            id: rowLayout

                            anchors.centerIn: parent
                            width: parent.width - 20

                            QelLabel {
                                objectName: "time"
                                width: rowLayout.width * 0.75
                                padding: 5
                                leftPadding: 12
                                verticalAlignment: Text.AlignTop
                                elide: Text.ElideRight
                                textFormat: Text.StyledText
                                text: BackupsDialog.twoLines(backupRow.relativeTime, backupRow.timestampAsString)
                            }

                            QelLabel {
                                objectName: "summary"
                                width: rowLayout.width * 0.25
                                padding: 5
                                verticalAlignment: Text.AlignTop
                                elide: Text.ElideRight
                                textFormat: Text.StyledText
                                text: BackupsDialog.twoLines(BackupsDialog.sceneCountText(backupRow.metaData),
                                                             BackupsDialog.fileSizeText(backupRow.fileSize))
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: backupRow.list.chosen(backupRow.index, backupRow.filePath)
                        }
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 20

                QelButton {
                    text: "Open in This Window"
                    enabled: dialogContent.dialog.currentBackupFilePath !== ""
                    toolTipText: "Closes the current document and loads the selected backup."
                    onClicked: dialogContent.dialog.openInThisWindow()
                }

                QelButton {
                    text: "Open in New Window"
                    enabled: dialogContent.dialog.currentBackupFilePath !== ""
                    toolTipText: "Loads the selected backup in a new window."
                    onClicked: dialogContent.dialog.openInNewWindow()
                }
            }
        }
    }
}
