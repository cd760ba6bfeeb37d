pragma Singleton

import QtQuick
import Quelda.App

// The home screen: start a new document, open a file, a recent file, a template, a screenplay
// of the online library, an import or a document kept in the vault. Every choice first
// settles the open document's changes; the home screen closes once the new document is in.
DialogLauncher {
    id: root

    // mode "Vellaryn", "Import" or "Recover" opens on that page; anything else on the main page.
    // Launching while the home screen is open switches it to the new mode.
    function launch(mode: var): var {
        return root.doLaunch({ "mode": typeof mode === "string" ? mode : "" })
    }

    name: "HomeScreen"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        property string mode

        title: "Home"
        width: Math.min(800, 0.9 * (Quelda.window ? Quelda.window.width : 1000))
        height: Math.min(1.2 * dialog.width, 0.9 * (Quelda.window ? Quelda.window.height : 800))

        Announcement.onIncoming: (type, data) => {
            if (type === Runtime.announcementIds.closeHomeScreenRequest)
                Qt.callLater(dialog.close) // qmllint disable
        }

        // Without a web service the lists keep their built-in records: nothing to ask for.
        onOpened: {
            const service = Runtime.libraryService
            if (service.available && (service.screenplays.count === 0 || service.templates.count === 0))
                Qt.callLater(service.reload) // qmllint disable
        }

        content: HomeScreenImpl {
            id: homeContent

            readonly property var dialog: (homeContent.parent as QelDialogContentLoader)?.dialog ?? null

            mode: homeContent.dialog ? homeContent.dialog.mode : ""

            onCloseRequest: Qt.callLater(() => homeContent.dialog.close()) // qmllint disable
        }
    }
}
