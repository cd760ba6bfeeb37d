import QtQuick
import QtQuick.Layouts
import Quelda.App

// The dialog that LegacyDataMigrationDialog opens, made from this file on its first launch.
QelDialog {
    title: "Quelda Settings Migration"
    width: Math.min(560, 0.85 * (Quelda.window ? Quelda.window.width : 560))
    height: Math.min(400, 0.85 * (Quelda.window ? Quelda.window.height : 400))
    titleBarCloseButtonVisible: false
    closeOnDragDrop: false

    content: Item {
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            QelLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "Your Quelda settings, recent files, and vault have been copied to a new location on this computer. You can look up the exact location by searching for \"Settings Folder\" in the Command Center."
            }

            QelLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.bold: true
                text: "Please note: if you downgrade to an older version of Quelda, they will continue to use settings, vault and recent files from the old location."
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }

    bottomBar: Item {
        id: noticeBar

        readonly property var dialog: (noticeBar.parent as QelDialogContentLoader)?.dialog ?? null

        height: okButton.height + 20

        QelButton {
            objectName: "showNewLocationButton"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Show New Location"
            onClicked: File.revealOnDesktop(File.info(Platform.settingsPath).absolutePath)
        }

        QelButton {
            id: okButton

            objectName: "okButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "OK"
            onClicked: {
                Quelda.app.acknowledgeLegacyDataMigration()
                noticeBar.dialog.accept()
            }
        }
    }
}
