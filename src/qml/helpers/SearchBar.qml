import QtQuick
import QtQuick.Controls
import Quelda.App

// The find bar, with an optional replace row, over text items whose search agents report to
// its engine. It edits the search string, steps through the results, shows the counter and
// asks the engine to replace; the searched text itself is the agents' business.
Item {
    id: root

    readonly property bool hasFocus: _searchField.activeFocus || _replaceField.activeFocus
    property bool showReplace: false
    property bool allowReplace: false
    property real borderWidth: 0
    property SearchEngine searchEngine: SearchEngine { }

    signal showReplaceRequest(bool flag)

    function assumeFocus(): void {
        _searchField.forceActiveFocus()
    }

    implicitWidth: 300
    implicitHeight: _layout.height
    // Bound, so that the behaviour below sees each change and the replace row slides.
    height: root.implicitHeight
    clip: true

    Behavior on height {
        enabled: Runtime.applicationSettings.enableAnimations

        NumberAnimation { duration: Runtime.stdAnimationDuration }
    }

    QtObject {
        id: _private

        readonly property bool hasResults: root.searchEngine.searchResultCount > 0
        readonly property bool canClear: _private.hasResults || _searchField.text !== ""
        readonly property bool canReplace: _replaceField.text !== "" && _searchField.text !== ""
                                           && root.searchEngine.currentSearchResultIndex >= 0 && _private.hasResults
        readonly property bool canReplaceAll: _replaceField.text !== "" && _searchField.text !== "" && _private.hasResults
        readonly property string replaceShortcut: {
            if (ActionHub.editOptions.count < 0)
                return ""
            const action = ActionHub.editOptions.find("replace") as Action
            if (!action || action.shortcut === undefined)
                return ""
            return Gui.portableShortcut(action.shortcut)
        }

        function triggerSearch(): void {
            const text = _searchField.text.trim()
            if (text !== root.searchEngine.searchString)
                root.searchEngine.searchString = text
            else
                root.searchEngine.cycleSearchResult()
        }

        function clearSearch(): void {
            _searchField.clear()
            root.searchEngine.clearSearch()
        }

        // The engine moves on to the next match itself.
        function replace(): void {
            root.searchEngine.replace(_replaceField.text)
        }

        function replaceAll(): void {
            root.searchEngine.replaceAll(_replaceField.text)
        }
    }

    Column {
        id: _layout

        width: root.width
        spacing: root.showReplace ? 10 : 0

        Rectangle {
            id: _searchRow

            objectName: "searchRow"
            width: parent.width
            height: Math.max(55, _searchField.height, _buttons.height, root.showReplace ? _replaceRow.height : 0)
            color: Runtime.colors.primary.c10.background
            border.width: root.borderWidth
            border.color: Runtime.colors.primary.borderColor
            enabled: root.searchEngine.searchAgentCount > 0

            TextAreaInput {
                id: _searchField

                objectName: "searchField"
                initialText: ""
                placeholderText: "Search"
                anchors.left: parent.left
                anchors.leftMargin: 5
                anchors.right: _buttons.left
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: TextEdit.NoWrap

                Keys.priority: Keys.BeforeItem
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        _private.triggerSearch()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape) {
                        if (_private.canClear) {
                            _private.clearSearch()
                            event.accepted = true
                        }
                    } else if (event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)) {
                        if (root.showReplace) {
                            _replaceField.forceActiveFocus()
                            event.accepted = true
                        }
                    }
                }
                onActiveFocusChanged: {
                    if (_searchField.activeFocus)
                        _searchField.selectAll()
                }
            }

            Row {
                id: _buttons

                anchors.right: parent.right
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                QelToolButton {
                    objectName: "searchButton"
                    suggestedHeight: 40
                    display: AbstractButton.IconOnly
                    hoverEnabled: false
                    toolTipText: ""
                    icon.source: "qrc:/icons/action/search.png"
                    onClicked: _private.triggerSearch()
                    onPressAndHold: _optionsMenu.popup()
                }

                QelLabel {
                    objectName: "counter"
                    anchors.verticalCenter: parent.verticalCenter
                    text: _private.hasResults
                          ? "  " + (root.searchEngine.currentSearchResultIndex + 1) + "/" + root.searchEngine.searchResultCount + "  "
                          : ""
                }

                QelToolButton {
                    objectName: "previousButton"
                    suggestedHeight: 40
                    display: AbstractButton.IconOnly
                    hoverEnabled: false
                    toolTipText: ""
                    enabled: _private.hasResults && root.searchEngine.currentSearchResultIndex > 0
                    icon.source: "qrc:/icons/action/keyboard_arrow_up.png"
                    onClicked: root.searchEngine.previousSearchResult()
                }

                QelToolButton {
                    objectName: "nextButton"
                    suggestedHeight: 40
                    display: AbstractButton.IconOnly
                    hoverEnabled: false
                    toolTipText: ""
                    enabled: _private.hasResults
                             && root.searchEngine.currentSearchResultIndex < root.searchEngine.searchResultCount - 1
                    icon.source: "qrc:/icons/action/keyboard_arrow_down.png"
                    onClicked: root.searchEngine.nextSearchResult()
                }

                QelToolButton {
                    objectName: "clearButton"
                    suggestedHeight: 40
                    display: AbstractButton.IconOnly
                    hoverEnabled: false
                    toolTipText: ""
                    enabled: _private.canClear
                    icon.source: "qrc:/icons/navigation/close.png"
                    onClicked: _private.clearSearch()
                }

                QelToolButton {
                    objectName: "replaceToggle"
                    suggestedHeight: 40
                    display: AbstractButton.IconOnly
                    visible: root.allowReplace
                    checkable: true
                    checked: root.showReplace
                    down: root.showReplace
                    icon.source: "qrc:/icons/action/find_replace.png"
                    toolTipText: (root.showReplace ? "Hide replace field." : "Show replace field.")
                                 + (_private.replaceShortcut === "" ? "" : " (" + Gui.nativeShortcut(_private.replaceShortcut) + ")")
                    onClicked: {
                        checked = Qt.binding(() => root.showReplace)
                        root.showReplaceRequest(!root.showReplace)
                    }
                }
            }
        }

        Rectangle {
            id: _replaceRow

            objectName: "replaceRow"
            width: parent.width
            height: Math.max(_replaceField.height, _replaceButtons.height)
            visible: root.showReplace
            color: Runtime.colors.primary.c10.background
            border.width: root.borderWidth
            border.color: Runtime.colors.primary.borderColor
            enabled: root.searchEngine.searchAgentCount > 0

            TextAreaInput {
                id: _replaceField

                objectName: "replaceField"
                initialText: ""
                placeholderText: "Replace"
                anchors.left: parent.left
                anchors.leftMargin: 5
                anchors.right: _replaceButtons.left
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: TextEdit.NoWrap

                Keys.priority: Keys.BeforeItem
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (_private.canReplace)
                            _private.replace()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Backtab
                               || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier))) {
                        _searchField.forceActiveFocus()
                        event.accepted = true
                    }
                }
                onActiveFocusChanged: {
                    if (_replaceField.activeFocus && !_private.hasResults)
                        _private.triggerSearch()
                }
            }

            Row {
                id: _replaceButtons

                anchors.right: parent.right
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                QelButton {
                    objectName: "replaceButton"
                    text: "Replace"
                    enabled: _private.canReplace
                    onClicked: _private.replace()
                }

                QelButton {
                    objectName: "replaceAllButton"
                    text: "Replace All"
                    enabled: _private.canReplaceAll
                    onClicked: _private.replaceAll()
                }
            }
        }
    }

    QelMenu {
        id: _optionsMenu

        objectName: "optionsMenu"

        QelMenuItem {
            text: "Case Sensitive"
            checkable: true
            checked: root.searchEngine.isSearchCaseSensitive
            onToggled: root.searchEngine.isSearchCaseSensitive = checked
        }

        QelMenuItem {
            text: "Whole Words"
            checkable: true
            checked: root.searchEngine.isSearchWholeWords
            onToggled: root.searchEngine.isSearchWholeWords = checked
        }
    }
}
