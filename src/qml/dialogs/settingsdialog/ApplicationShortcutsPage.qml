import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Every action with a text and a name, by group, searchable by group title, text, keywords
// and tool tip. Editable shortcuts change through the shortcut dialog and the hub, which
// refuses a shortcut that another action holds; restoring puts back the defaults.
FocusScope {
    id: root

    property real availableHeight: 500
    property alias lookup: filterField.text
    readonly property alias model: actionsFilter
    readonly property alias listView: actionsView

    // The filter's answer for one action: the lower-cased filter text within
    // "group: text, keywords, tool tip".
    function matches(qmlAction: var, actionManager: var): bool {
        if (filterField.text === "")
            return true
        let haystack = (actionManager ? actionManager.title : "") + ": " + qmlAction.text
        const keywords = qmlAction.keywords
        if (typeof keywords === "string")
            haystack += ", " + keywords
        else if (keywords !== undefined && keywords !== null && keywords.length > 0)
            haystack += ", " + Array.from(keywords).join(", ")
        if (qmlAction.tooltip !== undefined && qmlAction.tooltip !== null)
            haystack += ", " + qmlAction.tooltip
        return haystack.toLowerCase().indexOf(filterField.text.toLowerCase()) >= 0
    }

    function editCurrentShortcut(): void {
        // Every row is a ShortcutRow, but a 6.4 cast to an inline component gives null.
        const row = actionsView.currentItem
        if (row && row.shortcutField) // qmllint disable type
            row.shortcutField.editShortcut() // qmllint disable type
    }

    function restoreAll(): void {
        const count = actionsFilter.restoreAllActionShortcuts()
        if (count > 0)
            MessageBox.information("Shortcuts Restored", "Default shortcut was restored on " + count + " action(s).")
        else
            MessageBox.information("None Required", "All actions already have default shortcuts.")
    }

    height: root.availableHeight
    focus: true

    Component.onCompleted: {
        filterField.forceActiveFocus()
        if (filterField.text === "")
            return
        actionsFilter.filter()
        _private.editSingleMatch = true
        currentRowTimer.restart()
    }

    ActionsModelFilter {
        id: actionsFilter

        filters: ActionsModelFilter.ShortcutsEditorFilters
        customFilterMode: true

        onFilterRequest: (qmlAction, actionManager, result) => {
            result.value = root.matches(qmlAction, actionManager)
        }
        onModelReset: currentRowTimer.restart()
        onRowsInserted: currentRowTimer.restart()
        onRowsRemoved: currentRowTimer.restart()
    }

    // Coalesces resets and row changes of one turn into one choice of the current row.
    Timer {
        id: currentRowTimer

        interval: 0
        onTriggered: {
            const count = actionsFilter.rowCount()
            actionsView.currentIndex = count > 0 ? 0 : -1
            // A lookup given at the start edits its action when it lists just that one; the
            // rows may come a little after the page.
            if (!_private.editSingleMatch || count === 0)
                return
            _private.editSingleMatch = false
            if (count === 1)
                root.editCurrentShortcut()
        }
    }

    QtObject {
        id: _private

        property bool editSingleMatch: false
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 11

        RowLayout {
            Layout.fillWidth: true

            QelTextField {
                id: filterField

                objectName: "filterField"
                Layout.fillWidth: true
                placeholderText: "Filter by name"
                focus: true
                onTextEdited: actionsFilter.filter()
                Keys.onUpPressed: actionsView.currentIndex = Math.max(actionsView.currentIndex - 1, 0)
                Keys.onDownPressed: actionsView.currentIndex = Math.min(actionsView.currentIndex + 1, actionsView.count - 1)
                Keys.onReturnPressed: root.editCurrentShortcut()
                Keys.onEnterPressed: root.editCurrentShortcut()
            }

            FlatToolButton {
                objectName: "restoreAllButton"
                iconSource: Runtime.themedIcon("qrc:/icons/content/undo.png")
                toolTipText: filterField.text === "" ? "Restore default shortcuts to all" : "Restore default shortcuts to the filtered list displayed below"
                onClicked: root.restoreAll()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "transparent"
            border.width: 1
            border.color: Runtime.colors.primary.borderColor

            ListView {
                id: actionsView

                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: actionsFilter
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                highlight: Rectangle {
                    color: Runtime.colors.primary.highlight.background
                }
                FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                ScrollBar.vertical: QelScrollBar { }

                section.property: "groupName"
                section.criteria: ViewSection.FullString
                section.labelPositioning: ViewSection.InlineLabels
                section.delegate: QelLabel {
                    required property string section

                    width: ListView.view.width
                    padding: 12
                    font.bold: true
                    text: section
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    color: Runtime.colors.accent.c10.text
                    background: Rectangle {
                        color: Runtime.colors.accent.c10.background
                    }
                }

                delegate: ShortcutRow { }
            }
        }
    }

    component ShortcutRow: Item {
        id: row

        required property int index
        required property var qmlAction
        required property string groupName
        required property bool shortcutIsEditable
        readonly property ListView view: ListView.view as ListView
        readonly property string tooltip: row.qmlAction.tooltip === undefined || row.qmlAction.tooltip === null ? "" : ("" + row.qmlAction.tooltip).trim()
        readonly property string defaultShortcut: row.qmlAction.defaultShortcut === undefined || row.qmlAction.defaultShortcut === null ? "" : row.qmlAction.defaultShortcut
        readonly property string shortcut: row.qmlAction.shortcut ? "" + row.qmlAction.shortcut : ""
        readonly property alias shortcutField: field

        width: row.view.contentHeight > row.view.height ? row.view.width - 17 : row.view.width
        height: rowLayout.height

        MouseArea {
            anchors.fill: parent
            onClicked: row.view.currentIndex = row.index
        }

        RowLayout {
            id: rowLayout

            width: row.width
            spacing: 0

            Image {
                Layout.alignment: row.tooltip === "" ? Qt.AlignVCenter : Qt.AlignTop
                Layout.topMargin: row.tooltip === "" ? 0 : 10
                Layout.leftMargin: 12
                Layout.preferredWidth: nameLabel.height / 2
                Layout.preferredHeight: nameLabel.height / 2
                fillMode: Image.PreserveAspectFit
                source: Runtime.themedIcon(row.qmlAction.icon.source + "" !== "" ? row.qmlAction.icon.source : "qrc:/icons/content/blank.png")
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                QelLabel {
                    id: nameLabel

                    Layout.fillWidth: true
                    padding: 10
                    bottomPadding: row.tooltip === "" ? 10 : 2
                    font: Runtime.idealFontMetrics.font
                    elide: Text.ElideRight
                    text: row.qmlAction.text + (row.qmlAction.checkable && row.qmlAction.checked ? " ✔" : "")
                }

                QelLabel {
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    Layout.rightMargin: 10
                    Layout.bottomMargin: 10
                    visible: row.tooltip !== ""
                    font: Runtime.minimumFontMetrics.font
                    // Muted, yet readable on the page and on the current row.
                    opacity: 0.75
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    text: row.tooltip
                }
            }

            ShortcutField {
                id: field

                Layout.preferredWidth: row.width * 0.3
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 10
                enabled: row.shortcutIsEditable
                portableShortcut: row.shortcut
                description: "Shortcut for <b>" + row.groupName + "</b> » <i>" + row.qmlAction.text + "</i>"
                placeholderText: row.defaultShortcut !== "" ? "Default: " + Gui.nativeShortcut(row.defaultShortcut)
                                                            : (row.qmlAction.allowShortcut === true ? "None Set" : "")
                onActiveFocusChanged: {
                    if (field.activeFocus)
                        row.view.currentIndex = row.index
                }
                onShortcutEdited: newShortcut => ActionHub.assignShortcut(row.qmlAction, newShortcut)
            }

            FlatToolButton {
                objectName: "restoreButton"
                iconSource: Runtime.themedIcon("qrc:/icons/content/undo.png")
                enabled: row.shortcutIsEditable && Gui.nativeShortcut(row.defaultShortcut) !== Gui.nativeShortcut(row.shortcut)
                opacity: enabled ? 1 : (row.shortcutIsEditable ? 0.5 : 0)
                onClicked: (row.view.model as ActionsModelFilter).restoreActionShortcut(row.qmlAction)
            }
        }
    }
}
