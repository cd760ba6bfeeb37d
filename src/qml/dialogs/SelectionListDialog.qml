pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Picks one text of a list, filtered as the user types; closing without a pick calls nothing.
DialogLauncher {
    id: root

    function launch(title: string, list: var, callback: var): var {
        return root.doLaunch({
            title: title,
            entries: list ? Array.from(list, entry => "" + entry) : [],
            callback: typeof callback === "function" ? callback : null
        })
    }

    name: "SelectionListDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        property var entries: []
        property var callback: null

        function select(entry: string): void {
            const callback = dialog.callback
            dialog.callback = null
            dialog.close()
            if (callback)
                callback(entry)
        }

        width: Math.min(480, (Quelda.window ? Quelda.window.width : 560) - 80)
        height: Math.min(560, (Quelda.window ? Quelda.window.height : 640) - 80)

        content: Item {
            id: form

            readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null

            readonly property var shown: {
                const filter = filterField.text.trim().toLowerCase()
                return filter === "" ? dialog.entries
                                     : dialog.entries.filter(entry => entry.toLowerCase().indexOf(filter) >= 0)
            }

            ActionHandler {
                action: form.dialog.acceptAction
                enabled: list.currentIndex >= 0 && list.currentIndex < form.shown.length
                onTriggered: form.dialog.select(form.shown[list.currentIndex])
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 10

                TextField {
                    id: filterField

                    objectName: "filter"
                    Layout.fillWidth: true
                    placeholderText: "Filter"
                    focus: true
                    Keys.onDownPressed: list.incrementCurrentIndex()
                    Keys.onUpPressed: list.decrementCurrentIndex()
                    onTextEdited: list.currentIndex = form.shown.length > 0 ? 0 : -1
                }

                ListView {
                    id: list

                    // Rows are components of their own: they tell the list, not the dialog.
                    signal chosen(string entry)

                    objectName: "entries"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: form.shown
                    currentIndex: form.shown.length > 0 ? 0 : -1
                    highlightMoveDuration: 0
                    highlight: Rectangle { color: Runtime.colors.accent.highlight.background }
                    ScrollBar.vertical: ScrollBar { }

                    onChosen: entry => form.dialog.select(entry)

                    delegate: ItemDelegate {
                        id: entryRow

                        required property string modelData
                        required property int index
                        // Untyped: the list's own signal is unknown to its type.
                        readonly property var entries: ListView.view

                        width: ListView.view.width
                        text: modelData
                        onClicked: entryRow.entries.chosen(entryRow.modelData)
                    }
                }
            }
        }
    }
}
