pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// A search palette over every action of the program: type a few letters, move with the
// arrow keys, run with Enter or a click, and assign shortcuts in place. The list comes from
// the native action registry, made afresh each time the palette opens.
Popup {
    id: root

    // Puts the palette over parentItem, or over the window's content when that is no item.
    function init(parentItem: var): void {
        let target = parentItem
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window ? Quelda.window.contentItem : null
        root.parent = target
        root.close()
        _private.initialised = true
    }

    function trigger(qmlAction: var): void {
        if (qmlAction && qmlAction.enabled) {
            if (ActionHub.languageOptions.contains(qmlAction))
                _private.beforeLanguage = -1
            qmlAction.trigger()
        }
        root.close()
    }

    function resetCurrentActionViewItem(): void {
        _view.currentIndex = _view.count > 0 ? 0 : -1
    }

    // The text test of the palette: group title, text, keywords and tooltip, any case.
    function matches(qmlAction: var, actionManager: var, searchText: string): bool {
        if (searchText === "")
            return true
        let haystack = (actionManager ? actionManager.title : "") + ": " + qmlAction.text
        const keywords = qmlAction.keywords
        if (typeof keywords === "string")
            haystack += ", " + keywords
        else if (keywords !== undefined && keywords !== null && keywords.length > 0)
            haystack += ", " + Array.from(keywords).join(", ")
        const tooltip = qmlAction.tooltip
        if (tooltip !== undefined)
            haystack += ", " + tooltip
        return haystack.toLowerCase().indexOf(searchText.toLowerCase()) >= 0
    }

    parent: Quelda.window ? Quelda.window.contentItem : null
    anchors.centerIn: parent
    width: Runtime.bounded(600, (Quelda.window ? Quelda.window.width : (parent ? parent.width : 800)) * 0.75, 800)
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Material.elevation: 6

    // Drawn by us, so that renderers without Material's shadows show the panel too.
    background: Rectangle {
        color: Runtime.colors.primary.editor.background
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
    }

    onAboutToShow: {
        _private.beforeLanguage = Runtime.language.activeCode
        // Search terms are typed in English. (The 6.4 linter cannot resolve enumerations of
        // value types such as QtLocale.)
        Runtime.language.setActiveCode(QtLocale.English) // qmllint disable unqualified
        _searchField.clear()
        _private.actionsModel = _filterComponent.createObject(root)
        Qt.callLater(_private.focusSearchField)
    }
    onAboutToHide: {
        if (_private.beforeLanguage > 0)
            Runtime.language.setActiveCode(_private.beforeLanguage)
        _private.beforeLanguage = -1
    }
    onClosed: {
        const model = _private.actionsModel
        _private.actionsModel = null
        if (model)
            model.destroy()
    }

    QtObject {
        id: _private

        property bool initialised: false
        property ActionsModelFilter actionsModel: null
        property int beforeLanguage: -1

        function focusSearchField(): void {
            if (root.visible)
                _searchField.forceActiveFocus()
        }

        function scheduleReset(): void {
            // The 6.4 linter takes the method Qt.callLater for a property.
            Qt.callLater(root.resetCurrentActionViewItem) // qmllint disable type
        }
    }

    Component {
        id: _filterComponent

        ActionsModelFilter {
            id: _filter

            filters: ActionsModelFilter.CommandCenterFilters
            customFilterMode: true

            onFilterRequest: (qmlAction, actionManager, result) => {
                result.value = root.matches(qmlAction, actionManager, _searchField.text)
            }
            onModelReset: _private.scheduleReset()
            onRowsInserted: _private.scheduleReset()
            onRowsRemoved: _private.scheduleReset()
        }
    }

    ActionHandler {
        action: ActionHub.appOptions.count >= 0 ? ActionHub.appOptions.find("commandCenter") : null
        enabled: _private.initialised
        onTriggered: root.open()
    }

    contentItem: root._contentArea

    // Held outside the deferred contentItem: it names children that are referred to.
    readonly property FocusScope _contentArea: FocusScope {
        implicitHeight: _column.height + 10

        onVisibleChanged: {
            if (visible)
                // The 6.4 linter takes the method Qt.callLater for a property.
                Qt.callLater(_private.focusSearchField) // qmllint disable type
        }

        Column {
            id: _column

            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 10
            spacing: 20

            QelLabel {
                width: parent.width
                padding: 10
                text: "Command Center"
                font.bold: true
                font.family: Runtime.idealFontMetrics.font.family
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 3
                horizontalAlignment: Text.AlignHCenter
                color: Runtime.colors.accent.c500.text
                background: Rectangle {
                    color: Runtime.colors.accent.c500.background
                }
            }

            TextField {
                id: _searchField

                width: parent.width
                placeholderText: "Search for a command ..."
                font: Runtime.idealFontMetrics.font
                focus: true

                objectName: "searchField"

                onTextChanged: {
                    if (_private.actionsModel)
                        _private.actionsModel.filter()
                }

                Keys.onUpPressed: _view.currentIndex = Math.max(_view.currentIndex - 1, 0)
                Keys.onDownPressed: _view.currentIndex = Math.min(_view.currentIndex + 1, _view.count - 1)
                Keys.onReturnPressed: _view.triggerCurrentItem()
                Keys.onEnterPressed: _view.triggerCurrentItem()
            }

            ListView {
                id: _view

                objectName: "actionsView"
                // Read from the model: the rows may not be laid out yet after a quick edit.
                function triggerCurrentItem(): void {
                    const model = _private.actionsModel
                    if (model && _view.currentIndex >= 0 && _view.currentIndex < _view.count)
                        root.trigger(model.data(model.index(_view.currentIndex, 0), ActionsModel.QmlActionRole))
                    else
                        root.close()
                }

                width: parent.width
                height: (Quelda.window ? Quelda.window.height : (root.parent ? root.parent.height : 600)) * 0.4
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: _private.actionsModel
                currentIndex: 0
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: true
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                highlight: Rectangle {
                    color: Runtime.colors.primary.highlight.background
                }

                onCurrentIndexChanged: _view.positionViewAtIndex(_view.currentIndex, ListView.Contain)

                delegate: CommandCenterRow {
                    width: _view.width
                }
            }
        }
    }

    component CommandCenterRow: Item {
        id: _row

        required property int index
        required property var qmlAction
        required property var actionManager
        required property bool shortcutIsEditable
        required property string groupName

        readonly property string tooltip: _row.qmlAction.tooltip === undefined ? "" : "" + _row.qmlAction.tooltip
        readonly property bool hasDescription: _row.tooltip !== ""

        height: Math.max(_texts.height, _shortcut.height + 10)
        enabled: _row.qmlAction.enabled
        opacity: _row.enabled ? 1 : 0.5

        MouseArea {
            anchors.fill: parent
            onClicked: {
                root.trigger(_row.qmlAction)
                root.close()
            }
        }

        Image {
            id: _icon

            readonly property string iconSource: "" + (_row.qmlAction.icon ? _row.qmlAction.icon.source : "")

            x: 12
            y: _row.hasDescription ? 10 : (_row.height - height) / 2
            // The name's height without its padding, which changes with the description.
            width: (_name.contentHeight + 20) * 0.5
            height: width
            fillMode: Image.PreserveAspectFit
            source: Runtime.themedIcon(_icon.iconSource === "" ? "qrc:/icons/content/blank.png" : _icon.iconSource)
        }

        Column {
            id: _texts

            anchors.left: _icon.right
            anchors.right: _shortcut.left
            y: _row.hasDescription ? 0 : (_row.height - height) / 2
            spacing: 0

            QelText {
                id: _name

                width: parent.width
                padding: 10
                bottomPadding: _row.hasDescription ? 2 : 10
                color: Runtime.colors.primary.editor.text
                font: Runtime.idealFontMetrics.font
                elide: Text.ElideRight
                textFormat: Text.StyledText
                text: "<b>" + _row.groupName + "</b>: " + _row.qmlAction.text
                      + (_row.qmlAction.checkable && _row.qmlAction.checked ? " ✔" : "")
            }

            QelText {
                width: parent.width
                leftPadding: 10
                rightPadding: 10
                bottomPadding: 10
                visible: _row.hasDescription
                color: Runtime.colors.primary.editor.text
                opacity: 0.6
                font: Runtime.minimumFontMetrics.font
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: _row.tooltip
            }
        }

        ShortcutField {
            id: _shortcut

            objectName: "shortcutField"
            anchors.right: parent.right
            anchors.rightMargin: 10
            y: 10
            width: _row.width * 0.25
            fontMetrics: Runtime.minimumShortcutFontMetrics
            portableShortcut: _row.qmlAction.shortcut === undefined ? "" : Gui.portableShortcut(_row.qmlAction.shortcut)
            description: _row.groupName + ": " + _row.qmlAction.text
            enabled: _row.shortcutIsEditable
            placeholderText: _row.shortcutIsEditable ? "Assign" : ""

            onShortcutEdited: (newShortcut) => ActionHub.assignShortcut(_row.qmlAction, newShortcut)
        }
    }
}
