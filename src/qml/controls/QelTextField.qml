import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Quelda.App

// The single-line text input of every form: completion from the caller's strings,
// transliteration while typing, the F3 symbols popup, a Cut/Copy/Paste menu, undo and redo
// through the hub while focused, a floating label, and explicit focus hand-over.
TextField {
    id: root

    property alias label: _label.text
    property alias labelColor: _label.color
    property alias labelTextAlign: _label.horizontalAlignment
    property bool labelAlwaysVisible: false

    property Item tabItem: null
    property Item backTabItem: null
    property bool tabItemUponReturn: true
    property bool undoRedoEnabled: false
    property bool includeEmojiSymbols: true
    readonly property bool showingSymbols: _symbols.showingSymbols
    property bool userTypedSomeText: false
    // Kept for callers; transliteration follows readOnly alone.
    property bool enableTransliteration: false
    // Made the first time the field takes the focus; null before.
    readonly property T.Menu contextMenu: _contextMenuLoader.item as T.Menu

    property alias completionStrings: _completionModel.strings
    property alias completionPrefix: _completionModel.completionPrefix
    property alias completionFilterMode: _completionModel.filterMode
    property alias completionIgnoreSuffixAfter: _completionModel.ignoreSuffixAfter
    property alias completionAcceptsEnglishStringsOnly: _completionModel.acceptEnglishStringsOnly
    property alias maxCompletionItems: _completionModel.maxVisibleItems
    property int maxVisibleItems: root.maxCompletionItems
    property int minimumCompletionPrefixLength: 1
    property alias completionSortMode: _completionModel.sortMode
    property alias completionRow: _completionModel.currentRow
    readonly property bool completionHasSuggestions: _completionModel.count > 0
    // The open list has been drawn for the writer: only now do its keys take a suggestion.
    readonly property bool completionShown: _completionModel.rowsShown
    // True while editingComplete reports a finish that took a completion into the text.
    readonly property bool finishingWithCompletion: _private.finishingWithCompletion
    property var includeSuggestion: function(suggestion) { return suggestion }
    property var polishCompletionText: function(text) { return text }

    signal returnPressed()
    signal editingComplete()

    function autoCompleteOrFocusNext(doTabItem: var): void {
        const takeTabItem = doTabItem === undefined || doTabItem === null || doTabItem === true
        // Only a completion the writer has been shown in the open list is taken.
        if (_completionModel.rowsShown && _completionModel.currentCompletion !== ""
                && _completionModel.currentCompletion !== root.text) {
            // A function the user of this field may replace; the 6.4 linter cannot tell.
            root.text = root.includeSuggestion(_completionModel.currentCompletion) // qmllint disable type
            _private.finishingWithCompletion = true
            try {
                root.editingFinished()
            } finally {
                _private.finishingWithCompletion = false
            }
        } else if (root.tabItem && takeTabItem) {
            root.editingFinished()
            root.tabItem.forceActiveFocus()
        } else {
            root.editingFinished()
        }
    }

    Material.theme: Runtime.colors.theme
    // The theme's selection pair: Material's own puts white on a pale accent in the dark.
    selectionColor: Runtime.colors.selection.background
    selectedTextColor: Runtime.colors.selection.text
    placeholderTextColor: Runtime.colors.placeholderText
    selectByMouse: true
    leftPadding: 0
    font.pointSize: Runtime.idealFontMetrics.font.pointSize

    PlaceholderVisibility.visible: !root.activeFocus && root.text === ""
    ContextMenuEvent.onPopup: (mouse) => _private.showContextMenu(mouse)

    LanguageTransliterator.popup: _transliteratorPopup.item
    LanguageTransliterator.option: Runtime.language.activeTransliterationOption
    LanguageTransliterator.enabled: !root.readOnly

    background: Item {
        implicitWidth: 120
        implicitHeight: _fontMetrics.lineSpacing

        // The idle line is one whole device pixel: a thinner one is often not drawn at all.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.activeFocus ? 2 : 1 / Math.max(1, root.Screen.devicePixelRatio)
            color: root.activeFocus ? Runtime.colors.accent.c900.background : Runtime.colors.primary.c900.background
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Down && _completionModel.count > 0) {
            // The last row stays current; the key goes nowhere else.
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            root.autoCompleteOrFocusNext(root.tabItemUponReturn)
            root.returnPressed()
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)) {
            if (root.tabItem)
                root.tabItem.forceActiveFocus()
            else
                root.autoCompleteOrFocusNext(true)
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Backtab || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier))) {
            if (root.backTabItem) {
                root.backTabItem.forceActiveFocus()
                event.accepted = true
            }
            return
        }
        if (event.text !== "")
            root.userTypedSomeText = true
    }

    onTextEdited: _private.allowEnable = true
    onActiveFocusChanged: {
        if (root.activeFocus) {
            _transliteratorPopup.active = true
            _contextMenuLoader.active = true
        }
        _private.allowEnable = true
        if (root.activeFocus && !root.readOnly) {
            _private.editingCompleteEmitted = false
            root.selectAll()
        }
        if (!root.activeFocus || root.readOnly)
            _completionPopup.close()
    }
    onEditingFinished: {
        _private.allowEnable = false
        if (_private.editingCompleteEmitted)
            return
        _private.editingCompleteEmitted = true
        root.editingComplete()
        // The 6.4 linter takes the method Qt.callLater for a property.
        Qt.callLater(() => _private.editingCompleteEmitted = false) // qmllint disable type
    }

    Component.onDestruction: {
        if (root.activeFocus && !_private.editingCompleteEmitted)
            root.editingComplete()
    }

    // Suggestions come only while typing: a field that never had the focus needs no popup,
    // and forms hold many fields.
    // The component reads this file's ids; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Loader {
        id: _transliteratorPopup

        active: false

        sourceComponent: LanguageTransliteratorPopup {
            editorFont: root.font
        }
    }
    // qmllint enable unqualified

    FontMetrics {
        id: _fontMetrics

        font: root.font
    }

    QtObject {
        id: _private

        property bool allowEnable: true
        property bool editingCompleteEmitted: false
        property bool finishingWithCompletion: false
        property bool persistentSelectionBeforeMenu: false

        function showContextMenu(mouse: point): void {
            if (!root.activeFocus) {
                root.forceActiveFocus()
                root.cursorPosition = root.positionAt(mouse.x, mouse.y)
            }
            _contextMenuLoader.active = true
            const menu = _contextMenuLoader.item as T.Menu
            if (menu)
                menu.popup(root, mouse.x, mouse.y)
        }

        function shortcutOf(name: string): string {
            if (ActionHub.editOptions.count === 0)
                return ""
            const action = ActionHub.editOptions.find(name) as Action
            if (!action || action.shortcut === undefined)
                return ""
            return Gui.nativeShortcut(Gui.portableShortcut(action.shortcut))
        }
    }

    CompletionModel {
        id: _completionModel

        objectName: "completionModel"
        view: _completionView
        sortStrings: false
        maxVisibleItems: 7
        minimumCompletionPrefixLength: root.minimumCompletionPrefixLength
        completionPrefix: root.text
        filterKeyStrokes: root.activeFocus
        enabled: _private.allowEnable && root.activeFocus && root.length >= root.minimumCompletionPrefixLength

        onRequestCompletion: (string) => root.autoCompleteOrFocusNext(root.tabItemUponReturn)
        onCountChanged: {
            if (_completionModel.count > 0 && root.activeFocus)
                _completionPopup.open()
            else
                _completionPopup.close()
        }
    }

    Popup {
        id: _completionPopup

        x: 0
        y: root.height
        width: root.width
        height: visible ? _completionView.height + topInset + bottomInset + topPadding + bottomPadding : 100
        focus: false
        closePolicy: root.length === 0 ? Popup.CloseOnPressOutside : Popup.NoAutoClose
        padding: 0

        contentItem: _completionPopup._contentArea

        background: Rectangle {
            color: Runtime.colors.primary.editor.background
            border.width: 1
            border.color: Runtime.colors.primary.borderColor
        }

        // Held outside the deferred contentItem: it names children that are referred to.
        readonly property ListView _contentArea: ListView {
            id: _completionView

            readonly property real rowHeight: _fontMetrics.lineSpacing + 10

            height: {
                const windowHeight = Quelda.window ? Quelda.window.height : Screen.height
                let h = Math.min(windowHeight * 0.3, contentHeight)
                if (root.maxVisibleItems > 0)
                    h = Math.min(h, root.maxVisibleItems * rowHeight)
                return h
            }
            clip: true
            model: _completionModel
            currentIndex: _completionModel.currentRow
            keyNavigationEnabled: false
            highlightMoveDuration: 0
            highlightResizeDuration: 0
            highlight: Rectangle {
                color: Runtime.colors.primary.highlight.background
            }
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
            ScrollBar.vertical: QelScrollBar {
                flickable: _completionView
            }

            // Without bound component behaviour, which keeps Qt 6.4 from making a view's highlight
            // and header, the 6.4 linter cannot tell that these components see this file's ids.
            // qmllint disable unqualified
            delegate: QelLabel {
                id: _row

                required property int index
                required property string completionString

                width: _completionView.width - (_completionView.contentHeight > _completionView.height ? 20 : 1)
                height: _completionView.rowHeight
                padding: 5
                font: root.font
                color: _row.index === _completionModel.currentRow ? Runtime.colors.primary.highlight.text
                                                                  : Runtime.colors.primary.editor.text
                // The view's highlight is never made under this file's pragma: rows mark themselves.
                background: Rectangle {
                    color: _row.index === _completionModel.currentRow ? Runtime.colors.primary.highlight.background
                                                                      : "transparent"
                }
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                // A function the user of this field may replace; the 6.4 linter cannot tell.
                text: root.polishCompletionText(_row.completionString) // qmllint disable type

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: _completionModel.currentRow = _row.index
                    onClicked: {
                        if (_completionModel.currentRow === _row.index)
                            _completionModel.complete(_row.completionString)
                        else
                            _completionModel.currentRow = _row.index
                    }
                    onDoubleClicked: _completionModel.complete(_row.completionString)
                }
            }
            // qmllint enable unqualified
        }
    }

    ActionHandler {
        // Re-read when the group changes: the hub fills its groups after start-up.
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("undo") : null
        enabled: root.undoRedoEnabled && !root.readOnly && root.activeFocus && root.canUndo
        onTriggered: root.undo()
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("redo") : null
        enabled: root.undoRedoEnabled && !root.readOnly && root.activeFocus && root.canRedo
        onTriggered: root.redo()
    }

    // Text items take no right button: the click is caught here, with its position.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => _private.showContextMenu(Qt.point(mouse.x, mouse.y))
    }

    SpecialSymbolsSupport {
        id: _symbols

        anchors.top: root.bottom
        anchors.left: root.left
        textEditor: root
        textEditorHasCursorInterface: true
        includeEmojis: root.includeEmojiSymbols
    }

    QelLabel {
        id: _label

        width: root.width
        y: -height / 2 + root.topPadding / 4
        text: root.placeholderText
        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
        visible: root.labelAlwaysVisible || (root.activeFocus && root.text !== "")
    }

    // A menu is costly to make and most fields never show theirs: it is made on the
    // field's first focus, which a right click gives too.
    // The component reads this file's ids; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Loader {
        id: _contextMenuLoader

        active: false

        sourceComponent: QelMenu {
            id: _contextMenu

            focus: false

            onAboutToShow: {
                _private.persistentSelectionBeforeMenu = root.persistentSelection
                root.persistentSelection = true
            }
            onAboutToHide: root.persistentSelection = _private.persistentSelectionBeforeMenu

            QelMenuItem {
                focusPolicy: Qt.NoFocus
                text: "Cut\t" + _private.shortcutOf("cut")
                enabled: root.selectedText !== ""
                onClicked: root.cut()
            }

            QelMenuItem {
                focusPolicy: Qt.NoFocus
                text: "Copy\t" + _private.shortcutOf("copy")
                enabled: root.selectedText !== ""
                onClicked: root.copy()
            }

            QelMenuItem {
                focusPolicy: Qt.NoFocus
                text: "Paste\t" + _private.shortcutOf("paste")
                onClicked: root.paste()
            }
        }
    }
    // qmllint enable unqualified
}
