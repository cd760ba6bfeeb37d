pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The one-time notice that the settings, recent files and vault moved to a new folder.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "LegacyDataMigrationDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        width: 560
        title: "Data Folder Moved"
        titleBarButtons: null
        closePolicy: Popup.NoAutoClose

        content: ColumnLayout {
            id: dialogContent

            readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

            spacing: 20

            QelLabel {
                Layout.fillWidth: true
                Layout.margins: 20
                wrapMode: Text.WordWrap
                text: "Your settings, recent files and vault were moved to a new folder:<br/><br/><b>"
                      + Platform.settingsPath.replace(/\/[^\/]*$/, "") + "</b>"
            }

            QelButton {
                Layout.alignment: Qt.AlignRight
                Layout.margins: 20
                text: "OK"
                onClicked: {
                    Quelda.app.acknowledgeLegacyDataMigration()
                    dialogContent.dialog.accept()
                }
            }
        }
    }
}
