pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// A modal box shown while the program works on the GUI thread. The user cannot close it; the
// caller does, with close(), and it is destroyed then. While shown the window cannot be
// closed and the wait cursor shows.
Item {
    id: root

    // Returns the open box, or null when it cannot be made. A progressReport of another type
    // than ProgressReport is ignored.
    function launch(message: var, progressReport: var): var {
        _private.ensureParent()
        const props = {
            message: typeof message === "string" && message !== "" ? message : "Please wait ...",
            progressReport: Object.isOfType(progressReport, "ProgressReport") ? progressReport : null
        }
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

            readonly property real _windowWidth: Quelda.window ? Quelda.window.width : (box.parent ? box.parent.width : 1000)
            readonly property real _windowHeight: Quelda.window ? Quelda.window.height : (box.parent ? box.parent.height : 1000)

            title: "Please wait ..."
            width: Math.min(500, 0.5 * box._windowWidth)
            height: 200
            clip: true
            titleBarButtons: null
            titleBarCloseButtonVisible: false
            appOverrideCursor: Qt.WaitCursor
            appCloseButtonVisible: false

            onClosed: box.destroy()

            // Opening a popup writes its height, so the fitted height is assigned afterwards.
            onOpened: {
                const wanted = Math.max(200, box.contentImplicitHeight + (box.header ? box.header.height : 0)
                                        + (box.footer ? box.footer.height : 0))
                box.height = Math.min(wanted, 0.3 * box._windowHeight)
            }

            content: Item {
                id: waitContent

                readonly property var dialog: (waitContent.parent as QelDialogContentLoader)?.dialog ?? null

                implicitHeight: waitColumn.implicitHeight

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
                }
            }
        }
    }
}
