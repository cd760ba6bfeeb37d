import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The program's file dialog: picks a file to open, a file name to save under, or a folder.
// The folder is browsed in a list or typed into the folder field, which always shows the folder
// the dialog is in; in the file modes a name is typed into the name field or picked from the
// list, and may be a path of its own. Saving adds the selected filter's suffix to a name that
// has none of its suffixes, asks before replacing a file, and offers to make a missing folder
// typed into either field; the open modes only report one. accepted() comes with selectedFile
// set (selectedFolder in the folder mode); rejected() comes however else the dialog closes.
// Folders are asked off the window's thread: one that does not answer (a network folder whose
// server hangs) is told, and the writer goes elsewhere.
// Content components read this file's ids; the 6.4 linter follows no ids into them.
// qmllint disable unqualified
QelDialog {
    id: root

    enum Mode { OpenFile, SaveFile, OpenFolder }

    property int fileMode: QelFileDialog.OpenFile
    // Entries such as "Fountain (*.fountain *.txt)"; none lists every file.
    property var nameFilters: []
    property int selectedNameFilterIndex: 0
    readonly property string selectedNameFilter: {
        const filters = Array.from(root.nameFilters ? root.nameFilters : [])
        return filters.length > 0 ? "" + filters[Math.max(0, Math.min(root.selectedNameFilterIndex, filters.length - 1))] : ""
    }
    // The folder shown; a missing one opens as its nearest existing parent.
    property url currentFolder
    // The chosen file; in the save mode, a name set before opening is offered in the name field.
    property url selectedFile
    property url selectedFolder
    property string acceptButtonText: root.fileMode === QelFileDialog.SaveFile ? "Save"
                                      : root.fileMode === QelFileDialog.OpenFolder ? "Select Folder" : "Open"
    // What the dialog tells about the last thing typed that it could not take.
    readonly property string notice: _private.notice

    // Takes text as typed into the name field: a name in the current folder or a path, "~"
    // standing for the home folder, a trailing "/" marking a folder. A folder is entered
    // (chosen, in the folder mode); a file is accepted when it suits the mode.
    function acceptTyped(text: string): void {
        _private.notice = ""
        const typed = text.trim()
        if (typed === "")
            return
        const path = _private.resolved(typed)
        const info = File.look(path)
        if (!_private.answered(info))
            return
        if (info.isDir) {
            if (root.fileMode === QelFileDialog.OpenFolder)
                _private.finishFolder(path)
            else
                _private.enter(path)
            return
        }
        if (root.fileMode === QelFileDialog.OpenFolder) {
            _private.notice = "There is no folder '" + path + "'."
            _private.showFolder()
            return
        }
        if (root.fileMode === QelFileDialog.OpenFile) {
            if (info.exists)
                _private.finishFile(path)
            else
                _private.notice = "There is no file '" + path + "'."
            return
        }
        if (typed.endsWith("/")) {
            _private.makeFolderThen(path, () => _private.enter(path))
            return
        }
        const target = _private.withSuffix(path)
        const folder = _private.parentOf(target)
        const folderInfo = File.look(folder)
        if (!_private.answered(folderInfo))
            return
        if (folderInfo.isDir)
            _private.saveTo(target)
        else
            _private.makeFolderThen(folder, () => _private.saveTo(target))
    }

    title: root.fileMode === QelFileDialog.SaveFile ? "Save File" : root.fileMode === QelFileDialog.OpenFolder ? "Select Folder" : "Open File"
    width: Math.min((Quelda.window ? Quelda.window.width : 900) - 80, 780)
    height: Math.min((Quelda.window ? Quelda.window.height : 700) - 80, 580)

    onAboutToShow: {
        _private.settled = false
        _private.notice = ""
        const shown = Url.toPath(root.currentFolder)
        const start = _private.nearestFolder(shown === "" ? _private.home : shown)
        if (start !== shown)
            root.currentFolder = Url.fromPath(start)
    }
    // Escape rejects; the title bar's close button only closes.
    onRejected: _private.settled = true
    onClosed: {
        if (!_private.settled)
            _private.cancel()
    }

    QtObject {
        id: _private

        readonly property string home: StandardPaths.writableLocation(StandardPaths.HomeLocation)
        readonly property string folderPath: Url.toPath(root.currentFolder)
        property bool settled: false
        property string notice
        // A name for the name field, from a file path typed into the folder field.
        property string offeredName

        // Puts the folder the dialog is in back into the folder field, over whatever was typed.
        signal showFolder()

        // path with "." and ".." resolved and no doubled or trailing "/".
        function cleaned(path: string): string {
            const parts = []
            for (const part of path.split("/")) {
                if (part === "" || part === ".")
                    continue
                if (part === "..")
                    parts.pop()
                else
                    parts.push(part)
            }
            return "/" + parts.join("/")
        }

        function resolved(typed: string): string {
            let path = typed
            if (path === "~" || path.startsWith("~/"))
                path = _private.home + path.substring(1)
            else if (!path.startsWith("/"))
                path = _private.folderPath + "/" + path
            return _private.cleaned(path)
        }

        function parentOf(path: string): string {
            return _private.cleaned(path + "/..")
        }

        // Whether the file system told what info holds at once; otherwise the notice tells that
        // the folder does not answer.
        function answered(info: var): bool {
            if (info.answered)
                return true
            _private.notice = "No answer from '" + info.absoluteFilePath + "'. Please choose another folder, or try again once it can be reached."
            return false
        }

        // A folder that does not answer is taken as it is: the list then tells.
        function nearestExisting(path: string): string {
            let found = _private.cleaned(path)
            for (let info = File.look(found); found !== "/" && info.answered && !info.exists; info = File.look(found))
                found = _private.parentOf(found)
            return found
        }

        function nearestFolder(path: string): string {
            let folder = _private.cleaned(path)
            for (let info = File.look(folder); folder !== "/" && info.answered && !info.isDir; info = File.look(folder))
                folder = _private.parentOf(folder)
            return folder
        }

        // The patterns of a filter entry, the text in its brackets.
        function globsOf(filter: string): var {
            const bracketed = /\(([^)]*)\)/.exec(filter)
            const globs = (bracketed ? bracketed[1] : filter).split(/\s+/).filter(glob => glob !== "")
            return globs.length > 0 ? globs : ["*"]
        }

        // The plain suffixes of a filter entry: "fountain" of "*.fountain", none of "*".
        function suffixesOf(filter: string): var {
            return _private.globsOf(filter).map(glob => /^\*\.([^*?[\]]+)$/.exec(glob))
                                           .filter(match => match !== null).map(match => match[1])
        }

        function withSuffix(path: string): string {
            const suffixes = _private.suffixesOf(root.selectedNameFilter)
            if (suffixes.length === 0)
                return path
            const name = path.substring(path.lastIndexOf("/") + 1).toLowerCase()
            if (suffixes.some(suffix => name.endsWith("." + suffix.toLowerCase())))
                return path
            return path + "." + suffixes[0]
        }

        function enter(path: string): void {
            _private.notice = ""
            root.currentFolder = Url.fromPath(path)
            _private.showFolder()
        }

        // Asks before making the missing folder and all missing folders above it; then() runs
        // once it is there. What stands in the way is told in the notice.
        function makeFolderThen(folder: string, then: var): void {
            const existing = _private.nearestExisting(folder)
            const existingInfo = File.look(existing)
            if (!_private.answered(existingInfo))
                return
            if (!existingInfo.isDir) {
                _private.notice = "Cannot create folder '" + folder + "': '" + existing + "' is a file."
                return
            }
            MessageBox.question("Create Folder", "Create folder '" + Runtime.escapeHtml(folder) + "'?",
                                ["Yes", "No"], answer => {
                                    if (answer !== "Yes")
                                        return
                                    const why = File.makeFolder(folder)
                                    if (why === "")
                                        then()
                                    else
                                        _private.notice = "Cannot create folder '" + folder + "': " + why + "."
                                })
        }

        // Accepts target, a path in an existing folder, asking first when a file is there.
        function saveTo(target: string): void {
            const existing = File.look(target)
            if (!_private.answered(existing))
                return
            if (existing.isDir) {
                _private.enter(target)
                return
            }
            if (!existing.exists) {
                _private.finishFile(target)
                return
            }
            MessageBox.question("Replace File",
                                "'" + Runtime.escapeHtml(existing.fileName) + "' already exists in '"
                                + Runtime.escapeHtml(_private.parentOf(target)) + "'. Do you want to replace it?",
                                ["Yes", "No"], answer => {
                                    if (answer === "Yes")
                                        _private.finishFile(target)
                                })
        }

        // Settled before accept(): its closing must not count as a rejection.
        function finishFile(path: string): void {
            root.currentFolder = Url.fromPath(_private.parentOf(path))
            root.selectedFile = Url.fromPath(path)
            _private.settled = true
            root.accept()
        }

        function finishFolder(path: string): void {
            root.currentFolder = Url.fromPath(path)
            root.selectedFolder = Url.fromPath(path)
            _private.settled = true
            root.accept()
        }

        function cancel(): void {
            _private.settled = true
            root.reject()
        }

        // Takes text typed into the folder field: a folder is entered; a file's folder is
        // entered and its name offered in the name field; a missing folder is offered to be
        // made in the save mode. The field shows the folder the dialog is in again at once.
        function goTo(typed: string): void {
            _private.notice = ""
            const path = _private.resolved(typed.trim() === "" ? "/" : typed.trim())
            const info = File.look(path)
            if (!_private.answered(info)) {
                _private.showFolder()
                return
            }
            if (info.isDir) {
                _private.enter(path)
            } else if (info.exists && root.fileMode !== QelFileDialog.OpenFolder) {
                _private.enter(_private.parentOf(path))
                _private.offeredName = info.fileName
            } else if (root.fileMode === QelFileDialog.SaveFile) {
                _private.makeFolderThen(path, () => _private.enter(path))
            } else {
                _private.notice = "There is no folder '" + path + "'."
            }
            _private.showFolder()
        }
    }

    content: Item {
        id: form

        // What Return does depends on where the focus is.
        function acceptFocused(): void {
            if (folderField.activeFocus) {
                _private.goTo(folderField.text)
            } else if (fileList.activeFocus && fileList.currentItem) {
                const row = fileList.currentItem
                if (row.fileIsDir)
                    _private.enter(row.filePath)
                else
                    root.acceptTyped(row.fileName)
            } else {
                form.acceptChoice()
            }
        }

        // The accept button: the typed name, or in the folder mode the highlighted folder, a
        // typed one, or the one shown.
        function acceptChoice(): void {
            if (root.fileMode !== QelFileDialog.OpenFolder)
                root.acceptTyped(nameField.text)
            else if (fileList.currentItem)
                root.acceptTyped(fileList.currentItem.filePath)
            else
                root.acceptTyped(folderField.text)
        }

        Component.onCompleted: {
            const offered = Url.toPath(root.selectedFile)
            if (root.fileMode === QelFileDialog.SaveFile && offered !== "")
                nameField.text = offered.substring(offered.lastIndexOf("/") + 1)
            const first = root.fileMode === QelFileDialog.SaveFile ? nameField : fileList
            Qt.callLater(() => first.forceActiveFocus()) // qmllint disable type
        }

        ActionHandler {
            action: root.acceptAction
            onTriggered: form.acceptFocused()
        }

        Connections {
            target: root

            function onCurrentFolderChanged() {
                folderField.text = _private.folderPath
                fileList.currentIndex = -1
            }
        }

        Connections {
            target: _private

            function onShowFolder() {
                folderField.text = _private.folderPath
            }

            function onOfferedNameChanged() {
                if (_private.offeredName === "")
                    return
                nameField.text = _private.offeredName
                _private.offeredName = ""
                nameField.forceActiveFocus()
            }
        }

        FolderListing {
            id: folderModel

            folder: root.currentFolder
            nameFilters: _private.globsOf(root.selectedNameFilter)
            showFiles: root.fileMode !== QelFileDialog.OpenFolder
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                QelToolButton {
                    objectName: "upButton"
                    suggestedHeight: 36
                    display: AbstractButton.IconOnly
                    text: "Parent Folder"
                    icon.source: "qrc:/icons/navigation/arrow_upward.png"
                    icon.width: 20
                    icon.height: 20
                    enabled: _private.folderPath !== "/"
                    focusPolicy: Qt.NoFocus
                    onClicked: _private.enter(_private.parentOf(_private.folderPath))
                }

                QelToolButton {
                    objectName: "homeButton"
                    suggestedHeight: 36
                    display: AbstractButton.IconOnly
                    text: "Home Folder"
                    icon.source: "qrc:/icons/action/home.png"
                    icon.width: 20
                    icon.height: 20
                    focusPolicy: Qt.NoFocus
                    onClicked: _private.enter(_private.home)
                }

                QelTextField {
                    id: folderField

                    objectName: "folderField"
                    Layout.fillWidth: true
                    text: _private.folderPath
                    tabItem: fileList
                    backTabItem: cancelButton
                    // Paths are typed as they are, in any active language.
                    LanguageTransliterator.enabled: false
                    onTextEdited: _private.notice = ""
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Runtime.colors.primary.editor.background
                border.width: fileList.activeFocus ? 2 : 1
                border.color: fileList.activeFocus ? Runtime.colors.accent.c600.background : Runtime.colors.primary.borderColor

                ListView {
                    id: fileList

                    objectName: "fileList"
                    anchors.fill: parent
                    anchors.margins: 2
                    clip: true
                    model: folderModel
                    currentIndex: -1
                    keyNavigationEnabled: true
                    boundsBehavior: Flickable.StopAtBounds
                    highlightMoveDuration: 0
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                    ScrollBar.vertical: QelScrollBar {
                        flickable: fileList
                    }
                    KeyNavigation.tab: (nameField.visible ? nameField : (filterBox.visible ? filterBox : acceptButton)) as Item
                    KeyNavigation.backtab: folderField

                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Backspace && _private.folderPath !== "/") {
                            _private.enter(_private.parentOf(_private.folderPath))
                            event.accepted = true
                        }
                    }

                    onCurrentIndexChanged: {
                        const row = fileList.currentItem
                        if (row && !row.fileIsDir && root.fileMode !== QelFileDialog.OpenFolder)
                            nameField.text = row.fileName
                    }

                    delegate: Rectangle {
                        id: fileRow

                        required property int index
                        required property string fileName
                        required property string filePath
                        required property bool fileIsDir
                        required property date fileModified
                        readonly property bool current: fileRow.ListView.isCurrentItem

                        width: fileList.width - (fileList.contentHeight > fileList.height ? 14 : 0)
                        height: rowLayout.implicitHeight + 10
                        color: fileRow.current ? Runtime.colors.primary.highlight.background : "transparent"

                        RowLayout {
                            id: rowLayout

                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 10

                            Image {
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                source: Runtime.themedIcon(fileRow.fileIsDir ? "qrc:/icons/file/folder.png"
                                                                             : "qrc:/icons/filetype/document.png")
                                smooth: true
                                mipmap: true
                            }

                            QelText {
                                Layout.fillWidth: true
                                text: fileRow.fileName
                                elide: Text.ElideMiddle
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                                color: fileRow.current ? Runtime.colors.primary.highlight.text : Runtime.colors.primary.editor.text
                            }

                            QelText {
                                text: fileRow.fileIsDir ? "" : Qt.formatDateTime(fileRow.fileModified, "d MMM yyyy h:mm")
                                font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                                color: fileRow.current ? Runtime.colors.primary.highlight.text : Runtime.colors.primary.editor.text
                                // Muted beside the name, but whole on the selection's darker grey.
                                opacity: fileRow.current ? 1 : 0.7
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                fileList.currentIndex = fileRow.index
                                fileList.forceActiveFocus()
                            }
                            onDoubleClicked: {
                                fileList.currentIndex = fileRow.index
                                if (fileRow.fileIsDir)
                                    _private.enter(fileRow.filePath)
                                else
                                    root.acceptTyped(fileRow.fileName)
                            }
                        }
                    }

                    QelLabel {
                        objectName: "listNotice"
                        anchors.centerIn: parent
                        width: parent.width - 40
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        visible: fileList.count === 0 && (folderModel.status === FolderListing.Ready
                                                           || folderModel.status === FolderListing.NotAnswering)
                        color: Runtime.colors.primary.editor.text
                        opacity: 0.7
                        text: folderModel.status === FolderListing.NotAnswering
                              ? "This folder does not answer. Please choose another folder, or wait until it can be reached."
                              : root.fileMode === QelFileDialog.OpenFolder ? "This folder has no folders in it."
                                                                          : "No file of this type in this folder."
                    }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 10
                rowSpacing: 6

                QelLabel {
                    text: "File name:"
                    color: Runtime.colors.primary.c100.text
                    visible: nameField.visible
                }

                QelTextField {
                    id: nameField

                    objectName: "nameField"
                    Layout.fillWidth: true
                    visible: root.fileMode !== QelFileDialog.OpenFolder
                    placeholderText: root.fileMode === QelFileDialog.SaveFile ? "Name of the file to save" : "Name of the file to open"
                    tabItem: filterBox.visible ? filterBox : acceptButton
                    backTabItem: fileList
                    onTextEdited: _private.notice = ""
                }

                QelLabel {
                    text: "File type:"
                    color: Runtime.colors.primary.c100.text
                    visible: filterBox.visible
                }

                QelComboBox {
                    id: filterBox

                    objectName: "filterBox"
                    Layout.fillWidth: true
                    visible: Array.from(root.nameFilters ? root.nameFilters : []).length > 0
                    model: root.nameFilters
                    currentIndex: root.selectedNameFilterIndex
                    KeyNavigation.tab: acceptButton
                    KeyNavigation.backtab: nameField.visible ? nameField : fileList
                    onActivated: (index) => root.selectedNameFilterIndex = index
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 20

                QelLabel {
                    objectName: "notice"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font.italic: true
                    color: Runtime.colors.primary.c100.text
                    // Paths may hold anything, markup too.
                    textFormat: Text.PlainText
                    text: _private.notice
                }

                QelButton {
                    id: cancelButton

                    objectName: "cancelButton"
                    text: "Cancel"
                    KeyNavigation.tab: acceptButton
                    KeyNavigation.backtab: (filterBox.visible ? filterBox : (nameField.visible ? nameField : fileList)) as Item
                    onClicked: _private.cancel()
                }

                QelButton {
                    id: acceptButton

                    objectName: "acceptButton"
                    text: root.acceptButtonText
                    enabled: root.fileMode === QelFileDialog.OpenFolder || nameField.text.trim() !== ""
                    KeyNavigation.tab: folderField
                    KeyNavigation.backtab: cancelButton
                    onClicked: form.acceptChoice()
                }
            }
        }
    }
}
