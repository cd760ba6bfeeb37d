import QtQuick
import QtQuick.Layouts
import Quelda.App

// Everything the window shows once start-up is over: the header over the workspace. It also
// owns the window-wide reactions: saving before the window closes, showing every error the
// program or the document reports, help tips and the reload prompt.
Item {
    id: root

    // Keeps the window looking as it does now while the start-up reads the document named on
    // the command line behind the splash: the header shows as a picture of itself, and
    // Runtime.coverMainUiContent covers the rest until it turns false again. ready is called
    // once the picture shows; it returns false when reading is no longer wanted, which
    // uncovers the window at once. Nothing happens when the picture cannot be taken.
    function coverWhileStarting(ready: var): void {
        header.grabToImage(result => {
            headerPicture.source = result.url
            Runtime.coverMainUiContent = true
            if (!ready())
                Runtime.coverMainUiContent = false
        })
    }

    width: 1350
    height: 700
    enabled: !Quelda.document.loading

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Header {
            id: header

            function toggleVisibility(): void {
                header.visible = !header.visible
            }

            Layout.fillWidth: true
            z: 1

            ActionHandler {
                action: ActionHub.applicationOptions.find("toggleToolbarVisibility")
                checked: header.visible
                onToggled: Qt.callLater(header.toggleVisibility) // qmllint disable
            }
        }

        Workspace {
            id: workspace

            Layout.fillWidth: true
            Layout.fillHeight: true
            z: 0
        }
    }

    Image {
        id: headerPicture

        x: header.x
        y: header.y
        width: header.width
        height: header.height
        z: 2
        visible: Runtime.coverMainUiContent
        cache: false
    }

    Connections {
        target: Runtime

        function onCoverMainUiContentChanged(): void {
            if (Runtime.coverMainUiContent)
                return
            headerPicture.source = ""
            if (_private.documentErrorsWaiting)
                _private.showDocumentErrors()
        }
    }

    ReloadPromptDialog {
        id: reloadPrompt
    }

    // Every close request of the window, for as long as the content exists.
    Connections {
        target: Quelda.window

        function onClosing(close: var): void {
            _private.handleWindowClosing(close)
        }
    }

    Connections {
        target: ProgramEnd

        function onEndRequestedChanged(): void {
            _private.waitForRequestedEnd()
        }
    }

    Announcement.onIncoming: (type, data) => {
        if (type === Runtime.announcementIds.showHelpTip)
            _private.showHelpTip("" + data)
    }

    QtObject {
        id: _private

        property bool handleCloseEvent: true
        // A document error came while the window was covered: it shows once uncovered.
        property bool documentErrorsWaiting: false
        readonly property ErrorReport documentErrors: Aggregation.errorReport(Quelda.document)
        readonly property bool hasDocumentErrors: documentErrors ? documentErrors.hasError : false
        readonly property ErrorReport applicationErrors: Aggregation.errorReport(Quelda.app)
        readonly property bool hasApplicationErrors: applicationErrors ? applicationErrors.hasError : false

        readonly property Component helpTipNotification: Component {
            HelpTipNotification {
                id: tip

                Notification.onDismissed: tip.destroy()
            }
        }

        // The tip's table entry and mark are looked up under the name the notification
        // itself uses, with its version suffix.
        function showHelpTip(tipName: string): void {
            const resolvedName = tipName + "_v2"
            if (Runtime.helpTips === undefined || Runtime.helpTips[resolvedName] === undefined)
                return
            if (Runtime.helpNotificationSettings.isTipShown(resolvedName))
                return
            _private.helpTipNotification.createObject(Quelda.window.contentItem, { tipName: tipName })
        }

        function escaped(text: string): string {
            return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        }

        function maybeShowDiscordHelpTip(): void {
            Runtime.helpNotificationSettings.startDayZero()
            if (Runtime.helpNotificationSettings.daysSinceZero() >= 2)
                _private.showHelpTip("discord")
        }

        // Dialogs that must not be left hide the close button through the window's attached
        // state, which is what is read here.
        function closeButtonVisible(): bool {
            const window = Quelda.window
            return window ? window.AppWindow.closeButtonVisible : true
        }

        function handleWindowClosing(close: var): void {
            // The end waits for a save that may never end (a folder that stalls): asked once
            // more, the run ends at once, and the next start offers its unsaved work back.
            if (SaveFileTask.waitingToEnd) {
                close.accepted = false
                ProgramEnd.endAtOnce()
                return
            }
            if (!_private.closeButtonVisible()) {
                close.accepted = false
                return
            }
            if (!_private.handleCloseEvent) {
                close.accepted = true
                return
            }
            close.accepted = false
            Quelda.app.saveWindowGeometry(Quelda.window, "Workspace")
            // Open or New waiting for a save gives way to the end, which waits for it in turn.
            SaveFileTask.cancelWaits()
            SaveFileTask.saveBeforeEnd(() => {
                _private.handleCloseEvent = false
                Qt.callLater(() => Quelda.window.close()) // qmllint disable
            })
        }

        // The system asks the run to end while a save is under way: the end waits for it, as
        // a quit does, but without the window's questions.
        function waitForRequestedEnd(): void {
            if (!ProgramEnd.endRequested)
                return
            SaveFileTask.cancelWaits()
            SaveFileTask.waitForSaves(() => ProgramEnd.settleRequestedEnd(true),
                                      () => ProgramEnd.settleRequestedEnd(false), true)
        }

        function handleOpenFileRequest(fileName: string): void {
            if (!Platform.isMacOSDesktop)
                return
            if (Quelda.document.empty) {
                Runtime.shoutout(Runtime.announcementIds.closeHomeScreenRequest, undefined)
                OpenFileTask.open(fileName)
                return
            }
            const info = Qt.createQmlObject("import Quelda.App; BasicFileInfo { }", root)
            info.absoluteFilePath = fileName
            const baseName = info.baseName
            info.destroy()
            MessageBox.question("Open Options", "How do you want to open <b>" + baseName + "</b>?",
                                ["This Window", "New Window"], answer => {
                                    if (answer === "This Window")
                                        OpenFileTask.open(fileName)
                                    else
                                        Quelda.app.launchNewInstanceAndOpen(Quelda.window, fileName)
                                })
        }

        function showDocumentErrors(): void {
            _private.documentErrorsWaiting = _private.hasDocumentErrors && Runtime.coverMainUiContent
            if (!_private.hasDocumentErrors || _private.documentErrorsWaiting)
                return
            let text = _private.documentErrors.errorMessage
            // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
            const details = _private.documentErrors.details ? _private.documentErrors.details : {} // qmllint disable type
            // A file refused only for being packed unusually tightly opens if the user says so.
            const packed = details.highlyPackedRequest
            if (packed) {
                const openMode = "" + details.openMode
                MessageBox.question("Open Document", _private.escaped(text) + "<br/><br/>Do you want to open it?",
                                    ["Yes", "No"], answer => {
                                        _private.documentErrors.clear()
                                        if (answer === "Yes")
                                            OpenFileTask.openHighlyPacked("" + packed, openMode)
                                    })
                return
            }
            const path = details.revealOnDesktopRequest
            // File names may hold markup characters; the box shows rich text.
            if (path)
                text += "<br/><br/>Click Ok to reveal <u>" + _private.escaped("" + path) + "</u> on your computer."
            MessageBox.information("Quelda Document Error", text, () => {
                if (path)
                    File.revealOnDesktop(path)
                _private.documentErrors.clear()
            })
        }

        onHasApplicationErrorsChanged: {
            if (!_private.hasApplicationErrors)
                return
            MessageBox.information("Quelda Error", _private.applicationErrors.errorMessage,
                                   () => _private.applicationErrors.clear())
        }

        onHasDocumentErrorsChanged: _private.showDocumentErrors()

        Component.onCompleted: {
            if (Platform.isMacOSDesktop)
                Quelda.app.openFileRequest.connect(_private.handleOpenFileRequest)
            Qt.callLater(_private.maybeShowDiscordHelpTip) // qmllint disable
            if (!Quelda.app.restoreWindowGeometry(Quelda.window, "Workspace"))
                Runtime.workspaceSettings.screenplayEditorWidth = -1
            workspace.reset()
        }
    }
}
