pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Quelda.App

// The home screen: start a new document, open a file, a recent file, a template, a screenplay
// of the online library, an import or a document kept in the vault. Every choice first
// settles the open document's changes; the home screen closes once the new document is in.
DialogLauncher {
    id: root

    // mode "Vellaryn", "Import" or "Recover" opens on that page; anything else on the main page.
    function launch(mode: var): var {
        return root.doLaunch({ "mode": typeof mode === "string" ? mode : "" })
    }

    name: "HomeScreen"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        property string mode

        // Runs the open task that makeTask starts once the open document is settled.
        function replaceDocument(makeTask: var): void {
            SaveFileTask.save(() => {
                const task = makeTask()
                if (task)
                    task.finished.connect(() => Qt.callLater(() => dialog.close()))
                else
                    Qt.callLater(() => dialog.close())
            })
        }

        readonly property var pages: ["", "Vellaryn", "Import", "Recover"]

        title: "Home"
        width: Math.min(800, 0.9 * (Quelda.window ? Quelda.window.width : 1000))
        height: Math.min(1.2 * width, 0.9 * (Quelda.window ? Quelda.window.height : 800))

        Announcement.onIncoming: (type, data) => {
            if (type === Runtime.announcementIds.closeHomeScreenRequest)
                Qt.callLater(() => dialog.close())
        }

        onOpened: {
            const service = Runtime.libraryService
            if (service.screenplays.count === 0 || service.templates.count === 0)
                Qt.callLater(() => service.reload())
        }

        content: Item {
            id: dialogContent

            readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

            implicitWidth: 760
            implicitHeight: 600

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 10

                TabBar {
                    id: pageBar

                    Layout.fillWidth: true
                    currentIndex: Math.max(0, dialogContent.dialog.pages.indexOf(dialogContent.dialog.mode))

                    TabButton { text: "Home" }
                    TabButton { text: "Vellaryn" }
                    TabButton { text: "Import" }
                    TabButton { text: "Recover" }
                }

                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: pageBar.currentIndex

                    // Main page: new, open, recent files and templates.
                    ColumnLayout {
                        spacing: 10

                        RowLayout {
                            Button {
                                text: "New File"
                                onClicked: dialogContent.dialog.replaceDocument(() => OpenFromLibraryTask.openTemplateAt(Runtime.libraryService, 0))
                            }

                            Button {
                                text: "Open ..."
                                onClicked: openDialog.open()
                            }
                        }

                        Label { text: "Recent Files" }

                        ListView {
                            id: recentView

                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            model: Runtime.recentFiles
                            ScrollBar.vertical: ScrollBar { }

                            delegate: ItemDelegate {
                                id: recentRow

                                required property var fileInfo

                                width: ListView.view.width
                                text: recentRow.fileInfo.title === "" ? recentRow.fileInfo.baseFileName : recentRow.fileInfo.title
                                enabled: recentRow.fileInfo.filePath !== Quelda.document.fileName
                                onClicked: {
                                    const path = recentRow.fileInfo.filePath
                                    dialog.replaceDocument(() => OpenFileTask.open(path))
                                }
                            }
                        }

                        Label { text: "Templates" }

                        ListView {
                            id: templatesView

                            Layout.fillWidth: true
                            Layout.preferredHeight: 150
                            clip: true
                            model: Runtime.libraryService.templates
                            ScrollBar.vertical: ScrollBar { }

                            delegate: ItemDelegate {
                                id: templateRow

                                required property int index
                                required property var record

                                width: ListView.view.width
                                text: templateRow.record.name
                                onClicked: {
                                    const index = templateRow.index
                                    dialog.replaceDocument(() => OpenFromLibraryTask.openTemplateAt(Runtime.libraryService, index))
                                }
                            }
                        }
                    }

                    ListView {
                        id: libraryView

                        clip: true
                        model: Runtime.libraryService.screenplays
                        ScrollBar.vertical: ScrollBar { }

                        delegate: ItemDelegate {
                            id: libraryRow

                            required property int index
                            required property var record

                            width: ListView.view.width
                            text: libraryRow.record.name + (libraryRow.record.authors ? " (" + libraryRow.record.authors + ")" : "")
                            onClicked: {
                                const index = libraryRow.index
                                dialog.replaceDocument(() => OpenFromLibraryTask.openScreenplayAt(Runtime.libraryService, index))
                            }
                        }
                    }

                    ColumnLayout {
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: "Import from Final Draft, HTML, Plain Text & Fountain file formats."
                        }

                        Button {
                            text: "Import ..."
                            onClicked: importDialog.open()
                        }

                        Item { Layout.fillHeight: true }
                    }

                    ListView {
                        id: vaultView

                        clip: true
                        model: Quelda.vault
                        ScrollBar.vertical: ScrollBar { }

                        delegate: ItemDelegate {
                            id: vaultRow

                            required property var fileInfo
                            required property string relativeTime

                            width: ListView.view.width
                            text: (vaultRow.fileInfo.title === "" ? vaultRow.fileInfo.baseFileName : vaultRow.fileInfo.title)
                                  + " - " + vaultRow.relativeTime
                            onClicked: {
                                const path = vaultRow.fileInfo.filePath
                                dialog.replaceDocument(() => OpenFileTask.openAnonymously(path))
                            }
                        }
                    }
                }
            }

            FileDialog {
                id: openDialog

                title: "Open Quelda Document"
                fileMode: FileDialog.OpenFile
                nameFilters: ["Quelda Documents (*.quelda)"]
                currentFolder: Runtime.workspaceSettings.lastOpenFolderUrl
                onAccepted: {
                    Runtime.workspaceSettings.lastOpenFolderUrl = openDialog.currentFolder
                    const path = Url.toPath(openDialog.selectedFile)
                    dialog.replaceDocument(() => OpenFileTask.open(path))
                }
            }

            FileDialog {
                id: importDialog

                title: "Import Screenplay"
                fileMode: FileDialog.OpenFile
                nameFilters: Quelda.document.importFileNameFilters
                currentFolder: Runtime.workspaceSettings.lastOpenImportFolderUrl
                onAccepted: {
                    Runtime.workspaceSettings.lastOpenImportFolderUrl = importDialog.currentFolder
                    const path = Url.toPath(importDialog.selectedFile)
                    dialog.replaceDocument(() => OpenFileTask.openOrImport(path))
                }
            }
        }
    }
}
