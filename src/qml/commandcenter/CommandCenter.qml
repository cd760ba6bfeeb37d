pragma Singleton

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

    // The palette closes first and the action runs on the next turn: commands meant for
    // the view under the palette wait until it has the keys back.
    function trigger(qmlAction: var): void {
        if (qmlAction && _private.mayRun(qmlAction)) {
            if (ActionHub.languageOptions.contains(qmlAction))
                _private.beforeLanguage = -1
            _private.pendingAction = qmlAction
        }
        if (root.visible)
            root.close()
        else
            // The 6.4 linter takes the method Qt.callLater for a property.
            Qt.callLater(_private.runPending) // qmllint disable type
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
        _private.heldByPalette = []
        _private.focusBefore = _contentScope.Window.activeFocusItem
        _private.actionsModel = _filterComponent.createObject(root)
        _private.enabledBeforeOpening = _private.listedActions()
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
        _private.enabledBeforeOpening = []
        _private.heldByPalette = []
        if (model)
            model.destroy()
        // The popup hands the focus back to the window only as it finishes closing.
        // The 6.4 linter takes the method Qt.callLater for a property.
        Qt.callLater(_private.afterClosing) // qmllint disable type
    }

    QtObject {
        id: _private

        property bool initialised: false
        property ActionsModelFilter actionsModel: null
        property int beforeLanguage: -1
        // The action to run once the palette has closed.
        property QtObject pendingAction: null
        property Item focusBefore: null
        // Listed by their state before the palette opened: actions that only the open
        // palette disables (those that wait for a view's keys) can still be run from it.
        property var enabledBeforeOpening: []
        property var heldByPalette: []

        function mayRun(qmlAction: var): bool {
            return qmlAction.enabled || _private.heldByPalette.indexOf(qmlAction) >= 0
        }

        function listedActions(): var {
            const model = _private.actionsModel
            const actions = []
            for (let row = 0; model && row < model.rowCount(); ++row)
                actions.push(model.data(model.index(row, 0), ActionsModel.QmlActionRole))
            return actions
        }

        // The keys go back to where they were, and then the chosen action runs.
        function afterClosing(): void {
            const before = _private.focusBefore
            _private.focusBefore = null
            if (before && before.visible && !root.visible)
                before.forceActiveFocus()
            _private.runPending()
        }

        function runPending(): void {
            const action = _private.pendingAction as Action
            _private.pendingAction = null
            if (action && action.enabled)
                action.trigger()
        }

        function focusSearchField(): void {
            if (!root.visible)
                return
            _searchField.forceActiveFocus()
            // The palette has the keys now: note which actions that alone disabled.
            if (_private.heldByPalette.length === 0) {
                _private.heldByPalette = _private.enabledBeforeOpening.filter(
                            action => action && !action.enabled)
            }
        }

        function scheduleReset(): void {
            // The 6.4 linter takes the method Qt.callLater for a property.
            Qt.callLater(root.resetCurrentActionViewItem) // qmllint disable type
        }
    }

    // Without bound component behaviour, which keeps Qt 6.4 from making a view's highlight and
    // header, the 6.4 linter cannot tell that these components see this file's ids.
    // qmllint disable unqualified
    Component {
        id: _filterComponent

        ActionsModelFilter {
            id: _filter

            // Whether an action is enabled is asked below, by its state before opening.
            filters: ActionsModelFilter.ActionsWithText | ActionsModelFilter.HideCommandCenterActions
            customFilterMode: true

            onFilterRequest: (qmlAction, actionManager, result) => {
                result.value = _private.mayRun(qmlAction)
                        && root.matches(qmlAction, actionManager, _searchField.text)
            }
            onModelReset: _private.scheduleReset()
            onRowsInserted: _private.scheduleReset()
            onRowsRemoved: _private.scheduleReset()
        }
    }
    // qmllint enable unqualified

    ActionHandler {
        action: ActionHub.appOptions.count >= 0 ? ActionHub.appOptions.find("commandCenter") : null
        enabled: _private.initialised
        onTriggered: root.open()
    }

    contentItem: root._contentArea

    // Held outside the deferred contentItem: it names children that are referred to.
    readonly property FocusScope _contentArea: FocusScope {
        id: _contentScope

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

                selectionColor: Runtime.colors.selection.background
                selectedTextColor: Runtime.colors.selection.text
                placeholderTextColor: Runtime.colors.placeholderText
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

                // The same for the delegates: they see this file's ids.
                // qmllint disable unqualified
                delegate: Item {
                    id: _row

                    required property int index
                    required property var qmlAction
                    required property var actionManager
                    required property bool shortcutIsEditable
                    required property string groupName

                    readonly property string tooltip: _row.qmlAction.tooltip === undefined ? "" : "" + _row.qmlAction.tooltip
                    readonly property bool hasDescription: _row.tooltip !== ""

                    width: _view.width
                    height: Math.max(_texts.height, _shortcut.height + 10)
                    enabled: _private.mayRun(_row.qmlAction)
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
                // qmllint enable unqualified
            }
        }
    }
}
