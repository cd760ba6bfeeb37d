import QtQuick
import QtQuick.Controls
import Quelda.App

// The dialog that HomeScreen opens, made from this file on its first launch.
QelDialog {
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

        // The window's shortcuts wait while a modal dialog stands; quitting need not wait
        // for Home. The save question, when one is due, comes over Home. (Inside the
        // dialog's content: only its items' shortcuts reach past its modality.)
        Shortcut {
            id: quitShortcut

            readonly property Action quit: ActionHub.applicationOptions.find("quitApp") // qmllint disable type

            sequence: quitShortcut.quit ? quitShortcut.quit.shortcut : ""
            enabled: quitShortcut.quit !== null && quitShortcut.quit.enabled
            onActivated: quitShortcut.quit.trigger()
        }
    }
}
