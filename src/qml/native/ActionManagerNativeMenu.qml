import QtQuick
import Qt.labs.platform as Platform
import Quelda.App

// A native menu with the natively visible actions of one group.
Platform.Menu {
    id: root

    required property ActionManager actionManager

    title: root.actionManager ? root.actionManager.title : ""

    readonly property Instantiator _items: Instantiator {
        // The 6.4 linter knows no QList<QObject*>; the engine hands it over as an array.
        model: root.actionManager ? root.actionManager.nativelyVisibleActions : [] // qmllint disable type

        delegate: NativeActionMenuItem {
            required property var modelData

            action: modelData
        }

        onObjectAdded: (index, object) => root.addItem(object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
