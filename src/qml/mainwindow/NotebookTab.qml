import QtQuick
import QtQuick.Layouts
import Quelda.App

// The notebook on its own, with its commands down the left edge.
Item {
    Loader {
        anchors.fill: parent

        sourceComponent: RowLayout {
            spacing: 0

            VerticalToolBar {
                Layout.fillHeight: true
                actions: ActionHub.notebookOperations
                enabled: Runtime.dialogs.objectCount === 0
            }

            NotebookView {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
