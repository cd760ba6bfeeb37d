import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Offers to reload the open file when another program has changed it on disk. Auto-save is
// held back while the prompt is up, so the change on disk is not overwritten meanwhile.
QelDialog {
    id: root

    property Timer reloadTimer: null

    width: Math.min(500, (Quelda.window ? Quelda.window.width : 1000) / 2)
    height: 275
    title: "Reload Required"
    titleBarButtons: null
    closePolicy: Popup.CloseOnEscape

    function stopReloadTimer(): void {
        if (!root.reloadTimer)
            return
        root.reloadTimer.stop()
        root.reloadTimer.destroy()
        root.reloadTimer = null
    }

    content: Item {
        id: body

        property bool autoSaveFlag: false
        readonly property real preferredHeight: column.height + 40

        signal closeRequest()

        implicitHeight: body.preferredHeight

        Component.onCompleted: {
            body.autoSaveFlag = Quelda.document.autoSave
            Quelda.document.autoSave = false
        }
        Component.onDestruction: Quelda.document.autoSave = body.autoSaveFlag

        ColumnLayout {
            id: column

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 20
            spacing: 10

            QelLabel {
                Layout.fillWidth: true
                text: "Current file was modified by another process in the background. Do you want to reload?"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 20

                QelButton {
                    objectName: "yesButton"
                    text: "Yes"
                    onClicked: {
                        Quelda.document.reload()
                        body.closeRequest()
                    }
                }

                QelButton {
                    objectName: "noButton"
                    text: "No"
                    onClicked: body.closeRequest()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Runtime.colors.primary.borderColor
                }

                RowLayout {
                    Layout.fillWidth: true

                    QelCheckBox {
                        objectName: "dontShowAgain"
                        text: "Don't show this again."
                        checked: false
                        onToggled: Runtime.applicationSettings.reloadPrompt = !checked
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Link {
                        text: "More Info"
                        visible: Quelda.app.websiteUrl !== ""
                        onClicked: Quelda.openWebAddress(Quelda.app.websiteUrl.replace(/\/+$/, "")
                                                         + "/version-1-2-released/#chapter6_reload_prompt")
                    }
                }
            }
        }
    }

    Connections {
        target: root.contentInstance
        ignoreUnknownSignals: true

        function onCloseRequest(): void {
            root.close()
        }
    }

    Connections {
        target: Quelda.document

        // Several changes in a row open one prompt; only the last timer is kept, so that a
        // reset can stop it.
        function onRequiresReload(): void {
            if (!Runtime.applicationSettings.reloadPrompt)
                return
            root.stopReloadTimer()
            root.reloadTimer = Runtime.execLater(root, Runtime.stdAnimationDuration, root.open)
        }

        // A reset discards the reason to reload.
        function onJustReset(): void {
            root.stopReloadTimer()
            Runtime.execLater(Runtime.screenplayAdapter, Runtime.stdAnimationDuration,
                              () => Runtime.screenplayAdapter.sessionId = Quelda.document.sessionId)
        }

        function onOpenedAnonymously(filePath: string): void {
            MessageBox.question("Anonymous Open",
                                "The file you just opened is a backup of another file, and is being opened anonymously in <b>read-only</b> mode.<br/><br/><b>NOTE:</b> In order to edit the file, you will need to first Save-As.",
                                ["Save As", "View Read Only"], answer => {
                                    if (answer === "Save As")
                                        SaveFileTask.saveAs()
                                })
        }
    }
}
