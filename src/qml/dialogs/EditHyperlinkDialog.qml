pragma Singleton

import QtQuick
import Quelda.App

// Asks for the target of a link on a piece of text. It touches no text itself: the caller
// receives the new link, or an empty string when the link is to go.
DialogLauncher {
    id: root

    // callback(newLink) runs once, before the dialog closes; closing otherwise calls nothing.
    function launch(selectedText: string, existingLink: string, callback: var): var {
        const dialog = root.doLaunch({ selectedText: selectedText, existingLink: existingLink })
        if (dialog && typeof callback === "function")
            dialog.updateLinkRequest.connect(callback)
        return dialog
    }

    name: "EditHyperlinkDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_EditHyperlinkDialog.qml")
}
