import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Every action with a text and a name, by group, filtered by group title, text, keywords and
// tool tip. Editable shortcuts are typed in portable or native form and assigned through
// the hub, which refuses a shortcut that another action holds.
Item {
    id: root

    property string filterText: ""

    implicitWidth: 600
    implicitHeight: 400

    function matches(qmlAction: var, actionManager: var): bool {
        const needle = root.filterText.trim().toLowerCase()
        if (needle === "")
            return true
        let haystack = [actionManager ? actionManager.title : "", qmlAction.text]
        const keywords = qmlAction.keywords
        if (keywords !== undefined)
            haystack = haystack.concat(Array.isArray(keywords) ? keywords : [keywords])
        if (qmlAction.tooltip !== undefined)
            haystack.push(qmlAction.tooltip)
        return haystack.some(word => ("" + word).toLowerCase().indexOf(needle) >= 0)
    }

    // The 6.4 linter takes the method Qt.callLater for a property.
    onFilterTextChanged: Qt.callLater(actionsFilter.filter) // qmllint disable type

    ActionsModelFilter {
        id: actionsFilter

        filters: ActionsModelFilter.ShortcutsEditorFilters
        customFilterMode: true

        onFilterRequest: (qmlAction, actionManager, result) => {
            result.value = root.matches(qmlAction, actionManager)
        }

        Component.onCompleted: filter()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        TextField {
            id: filterField

            Layout.fillWidth: true
            placeholderText: "Search"
            text: root.filterText
            onTextEdited: root.filterText = text
        }

        ListView {
            id: actionsView

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: actionsFilter
            section.property: "groupName"
            section.delegate: Label {
                required property string section

                width: ListView.view.width
                topPadding: 8
                font.bold: true
                text: section
            }
            ScrollBar.vertical: ScrollBar { }

            delegate: RowLayout {
                id: actionRow

                required property var qmlAction
                required property bool shortcutIsEditable

                readonly property string defaultShortcut: qmlAction.defaultShortcut === undefined ? "" : qmlAction.defaultShortcut

                width: ListView.view.width - 20
                spacing: 10

                Label {
                    Layout.fillWidth: true
                    text: actionRow.qmlAction.text
                    elide: Text.ElideRight
                }

                TextField {
                    Layout.preferredWidth: 160
                    readOnly: !actionRow.shortcutIsEditable
                    text: actionRow.qmlAction.shortcut ? Gui.nativeShortcut(Gui.portableShortcut(actionRow.qmlAction.shortcut)) : ""
                    onEditingFinished: {
                        if (readOnly)
                            return
                        ActionHub.assignShortcut(actionRow.qmlAction, text === "" ? "" : Gui.portableShortcut(text))
                        text = Qt.binding(() => actionRow.qmlAction.shortcut ? Gui.nativeShortcut(Gui.portableShortcut(actionRow.qmlAction.shortcut)) : "")
                    }
                }

                Label {
                    Layout.preferredWidth: 160
                    visible: actionRow.shortcutIsEditable
                    text: actionRow.defaultShortcut !== "" ? "Default: " + Gui.nativeShortcut(actionRow.defaultShortcut) : "None Set"
                    opacity: 0.7
                }
            }
        }
    }
}
