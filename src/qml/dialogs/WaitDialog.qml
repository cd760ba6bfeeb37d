pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// A modal box shown while the program works on the GUI thread. The user cannot close it; the
// caller does, with close(), and it is destroyed then. While shown the window cannot be
// closed and the wait cursor shows.
//
// A box for work that goes on in the background may offer a way back instead: "Cancel" (or
// Escape) closes it and tells the caller, whose work goes on; the caller closes it with
// finish(), which tells nothing. The window's close button stays meanwhile, for the window to
// decide what closing means, and the pointer stays as it is.
Item {
    id: root

    // Returns the open box, or null when it cannot be made. A progressReport of another type
    // than ProgressReport is ignored.
    function launch(message: var, progressReport: var): var {
        return root._open({
            message: root._messageOf(message),
            progressReport: Object.isOfType(progressReport, "ProgressReport") ? progressReport : null
        })
    }

    // As launch(), with "Cancel": cancelled is called when the user takes it. note, when not
    // empty, says under the message what the user may do.
    function launchCancellable(message: var, note: string, cancelled: var): var {
        return root._open({
            message: root._messageOf(message),
            note: note,
            cancellable: true,
            cancelled: cancelled
        })
    }

    function _quitShortcut(): string {
        const quit = ActionHub.applicationOptions.find("quitApp") as Action
        return quit ? "" + quit.shortcut : ""
    }

    function _messageOf(message: var): string {
        return typeof message === "string" && message !== "" ? message : "Please wait ..."
    }

    function _open(props: var): var {
        _private.ensureParent()
        const box = boxComponent.createObject(root, props) as QelDialog
        if (!box) {
            console.warn("Couldn't launch WaitDialog")
            return null
        }
        box.open()
        return box
    }

    visible: false

    QtObject {
        id: _private

        function ensureParent(): void {
            if (!root.parent && Quelda.window)
                root.parent = Quelda.window.contentItem
        }
    }

    Component {
        id: boxComponent

        QelDialog {
            id: box

            property string message: "Please wait ..."
            property ProgressReport progressReport: null
            property string note
            property bool cancellable: false
            // Called once, when the user cancels.
            property var cancelled: null

            // Closes the box without telling that it was cancelled.
            function finish(): void {
                box.cancelled = null
                box.close()
            }

            function cancel(): void {
                box.close()
            }

            readonly property real _windowWidth: Quelda.window ? Quelda.window.width : (box.parent ? box.parent.width : 1000)
            readonly property real _windowHeight: Quelda.window ? Quelda.window.height : (box.parent ? box.parent.height : 1000)

            title: "Please wait ..."
            width: Math.min(500, 0.5 * box._windowWidth)
            height: 200
            clip: true
            titleBarButtons: null
            titleBarCloseButtonVisible: false
            closePolicy: box.cancellable ? Popup.CloseOnEscape : Popup.NoAutoClose
            appOverrideCursor: box.cancellable ? -1 : Qt.WaitCursor
            appCloseButtonVisible: box.cancellable
            bottomBar: box.cancellable ? cancelBar : null

            // Escape closes the box by itself: that is the user's cancel as well. The caller
            // learns of it as the box begins to close, not once it has faded out.
            onAboutToHide: {
                const cancelled = box.cancelled
                box.cancelled = null
                if (typeof cancelled === "function")
                    cancelled()
            }
            onClosed: box.destroy()

            // Opening a popup writes its height, so the fitted height is assigned afterwards.
            onOpened: {
                const wanted = Math.max(200, box.contentImplicitHeight + (box.header ? box.header.height : 0)
                                        + (box.footer ? box.footer.height : 0))
                // A way back must show whole: its note and button take room of their own.
                box.height = Math.min(wanted, (box.cancellable ? 0.6 : 0.3) * box._windowHeight)
            }

            content: Item {
                id: waitContent

                readonly property var dialog: (waitContent.parent as QelDialogContentLoader)?.dialog ?? null

                implicitHeight: waitColumn.implicitHeight

                // The window's shortcuts are dead under a modal box; quitting once more is a
                // way out of a wait that the user may take.
                Shortcut {
                    sequence: waitContent.dialog && waitContent.dialog.cancellable ? root._quitShortcut() : ""
                    enabled: waitContent.dialog !== null && waitContent.dialog.cancellable
                    onActivated: {
                        if (Quelda.window)
                            Quelda.window.close()
                    }
                }

                Column {
                    id: waitColumn

                    width: waitContent.width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 20

                    QelLabel {
                        width: waitColumn.width
                        padding: 16
                        text: waitContent.dialog.message
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        maximumLineCount: 5
                        // File paths keep both ends while a report is shown.
                        wrapMode: waitContent.dialog.progressReport ? Text.NoWrap : Text.WrapAtWordBoundaryOrAnywhere
                        elide: waitContent.dialog.progressReport ? Text.ElideMiddle : Text.ElideRight
                    }

                    ProgressBar {
                        x: 20
                        width: waitColumn.width - 40
                        from: 0
                        to: 1
                        value: waitContent.dialog.progressReport ? waitContent.dialog.progressReport.progress : 0
                        visible: waitContent.dialog.progressReport !== null && !Platform.isMacOSDesktop
                    }

                    BusyIndicator {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: Platform.isMacOSDesktop
                        running: Platform.isMacOSDesktop
                    }

                    QelLabel {
                        width: waitColumn.width
                        padding: 8
                        bottomPadding: 16
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideMiddle
                        visible: waitContent.dialog.progressReport !== null
                        text: waitContent.dialog.progressReport
                              ? box.progressReport.progressText + " (" + Math.round(box.progressReport.progress * 100) + "%)"
                              : " - "
                    }

                    QelLabel {
                        objectName: "waitNote"
                        width: waitColumn.width
                        leftPadding: 16
                        rightPadding: 16
                        bottomPadding: 8
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        visible: text !== ""
                        text: waitContent.dialog.note
                    }
                }
            }

            Component {
                id: cancelBar

                Item {
                    id: cancelBarItem

                    readonly property var dialog: (cancelBarItem.parent as QelDialogContentLoader)?.dialog ?? null

                    height: cancelButton.height + 20

                    QelButton {
                        id: cancelButton

                        objectName: "cancelButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Cancel"
                        onClicked: cancelBarItem.dialog.cancel()
                    }
                }
            }
        }
    }
}
