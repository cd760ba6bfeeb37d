import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that EditRecentFilesDialog opens, made from this file on its first launch.
QelDialog {
    title: "Modify Recent Files"
    width: 640
    height: Math.min(0.9 * (Quelda.window ? Quelda.window.height : 600), 550)

    content: Item {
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
                    id: filesList

                    objectName: "recentFilesList"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    spacing: 10
                    model: Runtime.recentFiles
                    currentIndex: 0
                    highlightMoveDuration: 0
                    highlightResizeDuration: 0
                    boundsBehavior: Flickable.StopAtBounds
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                    ScrollBar.vertical: QelScrollBar {
                        flickable: filesList
                    }
                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }

                    delegate: Item {
                        id: fileRow

                        required property int index
                        required property var fileInfo

                        readonly property string titleText: {
                            const title = fileRow.fileInfo.title ? fileRow.fileInfo.title : "Untitled Screenplay"
                            return fileRow.fileInfo.version ? title + " <font size=\"-1\">(" + fileRow.fileInfo.version + ")</font>" : title
                        }
                        readonly property string authorText: fileRow.fileInfo.author ? fileRow.fileInfo.author : "<Unknown Authors>"

                        width: ListView.view ? ListView.view.width : 0
                        height: rowLayout.height + 20

                        MouseArea {
                            anchors.fill: parent
                            onClicked: fileRow.ListView.view.currentIndex = fileRow.index
                        }

                        RowLayout {
                            id: rowLayout

                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 10
                            // Wider while the scroll bar shows, which it does on overflow.
                            anchors.rightMargin: fileRow.ListView.view && fileRow.ListView.view.contentHeight > fileRow.ListView.view.height ? 30 : 15
                            spacing: 10

                            Rectangle {
                                Layout.preferredWidth: 48
                                Layout.preferredHeight: 64
                                color: "transparent"
                                border.width: 1
                                border.color: Runtime.colors.primary.borderColor

                                QImageItem {
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    visible: fileRow.fileInfo.hasCoverPage
                                    fillMode: QImageItem.PreserveAspectFit
                                    useSoftwareRenderer: Runtime.currentUseSoftwareRenderer
                                    image: fileRow.fileInfo.hasCoverPage ? fileRow.fileInfo.coverPageImage : Gui.emptyQImage
                                }

                                Image {
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    visible: !fileRow.fileInfo.hasCoverPage
                                    fillMode: Image.PreserveAspectFit
                                    smooth: true
                                    mipmap: true
                                    source: Runtime.themedIcon("qrc:/icons/filetype/document.png")
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                QelLabel {
                                    objectName: "titleLine"
                                    Layout.fillWidth: true
                                    font.bold: true
                                    elide: Text.ElideRight
                                    textFormat: Text.StyledText
                                    text: fileRow.titleText
                                }

                                QelLabel {
                                    objectName: "authorLine"
                                    Layout.fillWidth: true
                                    font.italic: true
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: fileRow.authorText
                                }

                                Link {
                                    objectName: "pathLine"
                                    Layout.fillWidth: true
                                    elide: Text.ElideMiddle
                                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                                    enabled: !Platform.isLinuxDesktop
                                    text: fileRow.fileInfo.filePath
                                    onClicked: {
                                        fileRow.ListView.view.currentIndex = fileRow.index
                                        File.revealOnDesktop(fileRow.fileInfo.filePath)
                                        Quelda.notifications.dismissNotification(0)
                                    }
                                }
                            }

                            QelToolButton {
                                objectName: "deleteButton"
                                display: AbstractButton.IconOnly
                                icon.source: "qrc:/icons/action/delete.png"
                                hoverEnabled: true
                                opacity: hovered ? 1 : 0.25
                                toolTipVisible: false
                                onClicked: Runtime.recentFiles.removeAt(fileRow.index)
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true

                QelLabel {
                    text: "Display Mode: "
                }

                QelComboBox {
                    objectName: "displayMode"
                    Layout.preferredWidth: 250
                    model: ["Prefer Title (Version)", "File Name"]
                    currentIndex: Runtime.recentFiles.preferTitleVersionText ? 0 : 1
                    onActivated: index => Runtime.recentFiles.preferTitleVersionText = index === 0
                }

                Item {
                    Layout.fillWidth: true
                }

                QelButton {
                    objectName: "clearButton"
                    text: "Clear"
                    onClicked: MessageBox.question("Clear Confirmation", "Are you sure you want to clear your recent files list?",
                                                   ["Yes", "No"], answer => {
                                                       if (answer === "Yes")
                                                           Runtime.recentFiles.clear()
                                                   })
                }
            }
        }
    }
}
