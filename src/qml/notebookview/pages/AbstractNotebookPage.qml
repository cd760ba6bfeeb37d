import QtQuick
import Quelda.App
import Quelda.App as App

// The base of the notebook's pages: the data of the tree node shown (pageData, the map of
// NotebookModel.modelIndexData), the notebook's model, the bounds of a text column and the
// question asked before a deletion.
FocusScope {
    id: root

    required property var pageData
    required property NotebookModel notebookModel
    property real maxTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 80
    property real minTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 20
    property color backgroundColor: Runtime.colors.primary.c100.background

    // Opens a fresh modal question centred on the page; callback runs once, on "Yes".
    function askDeleteConfirmation(message: string, callback: var): void {
        const popup = _confirmationComponent.createObject(root, { message: message }) as DeleteConfirmationPopup
        if (!popup)
            return
        popup.closed.connect(popup.destroy)
        popup.deletionConfirmed.connect(callback)
        popup.open()
    }

    clip: true

    Rectangle {
        z: -1
        anchors.fill: parent
        color: App.Color.translucent(root.backgroundColor, 0.5)
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
    }

    Component {
        id: _confirmationComponent

        DeleteConfirmationPopup {
            anchors.centerIn: parent
        }
    }
}
