import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that SelectionListDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    required property var list

    signal itemSelected(string item)

    width: 640
    height: 480

    content: Item {
        id: form

        readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null

        // The entries that begin with the filter text, letter case ignored, in list order.
        function refilter(): void {
            const filter = filterField.text.toLowerCase()
            shownEntries.clear()
            for (const entry of form.dialog.list) {
                if (entry.toLowerCase().startsWith(filter))
                    shownEntries.append({ item: entry })
            }
            entriesView.currentIndex = shownEntries.count > 0 ? 0 : -1
        }

        function choose(): void {
            const row = entriesView.currentIndex
            const entry = row >= 0 && row < shownEntries.count ? shownEntries.get(row).item : ""
            form.dialog.itemSelected(entry)
            Qt.callLater(() => form.dialog.close()) // qmllint disable type
        }

        Component.onCompleted: {
            form.refilter()
            Qt.callLater(() => filterField.forceActiveFocus()) // qmllint disable type
        }

        ListModel {
            id: shownEntries
        }

        ActionHandler {
            action: form.dialog.acceptAction
            enabled: shownEntries.count > 0 && entriesView.currentIndex >= 0
            onTriggered: form.choose()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20

            QelTextField {
                id: filterField

                objectName: "filter"
                Layout.fillWidth: true
                placeholderText: "Type to filter"
                onTextChanged: form.refilter()
                Keys.onUpPressed: entriesView.currentIndex = Math.max(entriesView.currentIndex - 1, 0)
                Keys.onDownPressed: entriesView.currentIndex = Math.min(entriesView.currentIndex + 1,
                                                                        shownEntries.count - 1)
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Runtime.colors.transparent
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                ListView {
                    id: entriesView

                    objectName: "entries"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    model: shownEntries
                    boundsBehavior: Flickable.StopAtBounds
                    keyNavigationEnabled: false
                    highlightMoveDuration: 0
                    highlightResizeDuration: 0
                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                    ScrollBar.vertical: QelScrollBar {
                        flickable: entriesView
                    }

                    delegate: QelLabel {
                        id: entryRow

                        required property int index
                        required property string item

                        width: ListView.view.width
                        padding: 4
                        text: entryRow.item
                        elide: Text.ElideRight

                        MouseArea {
                            anchors.fill: parent
                            onClicked: entryRow.ListView.view.currentIndex = entryRow.index
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 20

                QelLabel {
                    objectName: "count"
                    Layout.fillWidth: true
                    text: shownEntries.count + " item(s)"
                }

                QelButton {
                    objectName: "select"
                    text: "Select"
                    focusPolicy: Qt.NoFocus
                    enabled: form.dialog.acceptAction.enabled
                    onClicked: form.dialog.acceptAction.trigger()
                }
            }
        }
    }
}
