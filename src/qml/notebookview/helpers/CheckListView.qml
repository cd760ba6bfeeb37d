import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Edits one check-list note: its title and description, written at once, and its items
// ({"_checked", "_text"} in the note's content), written 250 ms after each change and at once
// when the view goes or the document's changes are read (PendingEdit). Return adds an item;
// an item left empty goes at the next save. The text typed in the entry row under the items
// goes into the note as its last item too when the document's changes are read, and stays
// there, one item, as the row becomes one or is typed on. In a read-only document nothing can
// be edited.
Item {
    id: root

    property Note note: null
    property real maxTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 80
    property real minTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 20

    // One row of the list: a check box and a text. Item rows follow their model row; the
    // entry row under the last item belongs to no row.
    component CheckListItem: Item {
        id: _row

        property bool checked: false
        property string text: ""
        property bool isEntryRow: false
        readonly property bool userIsInteracting: _rowText.activeFocus || _rowCheck.activeFocus
        property real topPadding: 2
        property real leftPadding: 2
        property real rightPadding: 2
        property real bottomPadding: 2

        signal textChangedDuringEdit(string text)
        signal checkedByUser()
        signal editingFinished()
        signal scrollToPreviousItem(bool tabReason)
        signal scrollToNextItem(bool tabReason)

        function assumeFocus(tabReason: bool): void {
            _rowText.forceActiveFocus()
            if (tabReason)
                _rowText.selectAll()
        }

        function reset(): void {
            _row.checked = false
            _row.text = ""
            _rowText.clear()
        }

        height: _rowContent.height + _row.topPadding + _row.bottomPadding

        Item {
            id: _rowContent

            readonly property bool multiLine: _rowText.lineCount > 1

            x: _row.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            width: _row.width - _row.leftPadding - _row.rightPadding
            height: Math.max(_rowCheck.height, _rowText.height)

            CheckBox {
                id: _rowCheck

                y: _rowContent.multiLine ? 0 : (_rowContent.height - _rowCheck.height) / 2
                checked: _row.checked
                enabled: !Quelda.document.readOnly
                focusPolicy: Qt.NoFocus
                onToggled: {
                    _row.checked = _rowCheck.checked
                    _row.checkedByUser()
                }
            }

            TextAreaInput {
                id: _rowText

                x: _rowCheck.width + 2
                y: _rowContent.multiLine ? 0 : (_rowContent.height - _rowText.height) / 2
                width: _rowContent.width - x
                initialText: _row.text
                readOnly: Quelda.document.readOnly
                spellCheckEnabled: true
                undoRedoEnabled: true
                wrapMode: TextArea.WrapAtWordBoundaryOrAnywhere
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                background: null
                TextDocument.cursorPosition: _rowText.cursorPosition

                Keys.onPressed: (event) => {
                    const shift = (event.modifiers & Qt.ShiftModifier) !== 0
                    switch (event.key) {
                    case Qt.Key_Return:
                        if (shift)
                            return
                        event.accepted = true
                        _row.editingFinished()
                        return
                    case Qt.Key_Up:
                        if (_rowText.TextDocument.canGoUp())
                            return
                        event.accepted = true
                        _row.scrollToPreviousItem(false)
                        return
                    case Qt.Key_Down:
                        if (_rowText.TextDocument.canGoDown())
                            return
                        event.accepted = true
                        if (!_row.isEntryRow)
                            _row.scrollToNextItem(false)
                        return
                    case Qt.Key_Tab:
                        event.accepted = true
                        if (!_row.isEntryRow)
                            _row.scrollToNextItem(true)
                        return
                    case Qt.Key_Backtab:
                        event.accepted = true
                        _row.scrollToPreviousItem(true)
                        return
                    }
                }

                onTextEdited: {
                    _row.text = _rowText.text
                    _row.textChangedDuringEdit(_rowText.text)
                }
            }
        }
    }

    onNoteChanged: _private.switchNote()
    Component.onCompleted: _private.switchNote()
    Component.onDestruction: _private.commitPendingItems()
    PendingEdit.onWriteBackRequested: {
        if (_private.entryText !== "")
            _private.entryWritten = true
        _private.dirty = true
        _private.saveUpdates()
    }

    QtObject {
        id: _private

        // The note whose items the model holds.
        property Note loadedNote: null
        property bool dirty: false
        property bool entryChecked: false
        property string entryText: ""
        // The entry row's text is in the note, written back before it became a row.
        property bool entryWritten: false
        readonly property bool editable: !Quelda.document.readOnly

        function modelUpdated(): void {
            _private.dirty = true
            root.PendingEdit.edited()
            Runtime.execLater(_items, 250, _private.saveUpdates)
        }

        // Once in the note, the entry's text is kept there as a row's is.
        function entryUpdated(text: string): void {
            _private.entryText = text
            if (_private.entryWritten)
                _private.modelUpdated()
            else if (text !== "")
                root.PendingEdit.edited()
        }

        // Rows left empty go, except the one being typed in.
        function saveUpdates(): void {
            root.PendingEdit.pending = _private.entryText !== "" && !_private.entryWritten
            const note = _private.loadedNote
            if (!_private.dirty || !note || !_private.editable)
                return
            for (let row = _items.count - 1; row >= 0; --row) {
                const text = _items.get(row)._text
                if (text !== undefined && text !== null && text !== "")
                    continue
                if (!(_list.activeFocus && row === _list.currentIndex))
                    _items.remove(row)
            }
            const content = []
            for (let row = 0; row < _items.count; ++row) {
                const item = _items.get(row)
                content.push({ "_checked": item._checked === true, "_text": item._text ? item._text : "" })
            }
            if (_private.entryWritten && _private.entryText !== "")
                content.push({ "_checked": _private.entryChecked, "_text": _private.entryText })
            note.content = content
            _private.dirty = false
        }

        // The entry's text becomes a row at once, in the note's place of the one written
        // back, if it was; the row under the items is emptied a moment later.
        function commitEntry(): void {
            if (_private.entryText === "" || !_private.editable)
                return
            _items.append({ "_checked": _private.entryChecked, "_text": _private.entryText })
            _private.entryChecked = false
            _private.entryText = ""
            _private.entryWritten = false
            _private.modelUpdated()
            // The 6.4 linter takes the method Qt.callLater for a property.
            Qt.callLater(_private.resetEntry) // qmllint disable type
        }

        function resetEntry(): void {
            _private.entryChecked = false
            _private.entryText = ""
            _private.entryWritten = false
            _list.resetEntryRequest()
        }

        function commitPendingItems(): void {
            _private.commitEntry()
            _private.saveUpdates()
        }

        function loadFromNote(): void {
            _items.clear()
            _private.loadedNote = root.note
            const content = root.note ? root.note.content : null // qmllint disable type
            if (!Array.isArray(content))
                return
            for (const item of content) {
                const stored = item && typeof item === "object" ? item : { }
                _items.append({ "_checked": stored._checked === true, "_text": typeof stored._text === "string" ? stored._text : "" })
            }
        }

        // What was typed for the previous note stays with it.
        function switchNote(): void {
            if (_private.loadedNote === root.note && _private.loadedNote !== null)
                return
            _private.commitPendingItems()
            _private.resetEntry()
            _private.loadFromNote()
        }

        function switchFocusTo(index: int, tabReason: bool): void {
            const target = Math.max(-1, Math.min(index, _items.count))
            if (target === -1) {
                _list.currentIndex = 0
                _description.forceActiveFocus()
                return
            }
            if (target === _items.count) {
                _list.currentIndex = -1
                _list.positionViewAtEnd()
            } else {
                _list.currentIndex = target
                _list.positionViewAtIndex(target, ListView.Contain)
            }
            Qt.callLater(_list.requestFocus, _list.currentIndex, tabReason) // qmllint disable type
        }

        function insertItemAfter(row: int): void {
            if (!_private.editable)
                return
            _items.insert(row + 1, { "_checked": false, "_text": "" })
            _private.switchFocusTo(row + 1, false)
            _private.modelUpdated()
        }
    }

    ListModel {
        id: _items
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(root.minTextAreaSize, Math.min(root.width - 20, root.maxTextAreaSize))
        height: parent.height
        spacing: 20

        Item {
            Layout.preferredHeight: 1
        }

        QelTextField {
            id: _title

            objectName: "checkListTitle"
            Layout.fillWidth: true
            placeholderText: "Title"
            wrapMode: TextInput.WordWrap
            font.bold: true
            font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
            text: root.note ? root.note.title : ""
            readOnly: !_private.editable
            tabItem: _description
            onTextEdited: {
                if (root.note && _private.editable)
                    root.note.title = _title.text
            }
        }

        QelTextField {
            id: _description

            objectName: "checkListDescription"
            Layout.fillWidth: true
            placeholderText: "Description"
            wrapMode: TextInput.WordWrap
            text: root.note ? root.note.summary : ""
            readOnly: !_private.editable
            tabItem: _listFocusEntry
            backTabItem: _title
            onTextEdited: {
                if (root.note && _private.editable)
                    root.note.summary = _description.text
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "transparent"
            border.width: _list.overflowing ? 1 : 0
            border.color: Runtime.colors.primary.borderColor

            // Focus handed to the list goes on to its first row, or to the entry row.
            Item {
                id: _listFocusEntry

                onActiveFocusChanged: {
                    if (_listFocusEntry.activeFocus) {
                        _list.currentIndex = 0
                        _private.switchFocusTo(0, true)
                    }
                }
            }

            ListView {
                id: _list

                readonly property bool overflowing: _list.contentHeight > _list.height
                readonly property real rowWidth: _list.width - (_list.overflowing ? 20 : 1)

                signal assumeFocusRequest(int focusItemIndex, bool tabReason)
                signal resetEntryRequest()

                function requestFocus(index: int, tabReason: bool): void {
                    _list.assumeFocusRequest(index, tabReason === true)
                }

                objectName: "checkListItems"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: _items
                currentIndex: -1
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                ScrollBar.vertical: QelScrollBar {
                    parent: root
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    flickable: _list
                    orientation: Qt.Vertical
                }

                onCurrentIndexChanged: _private.modelUpdated()

                // The 6.4 linter cannot tell the context of a delegate's bindings.
                // qmllint disable unqualified
                delegate: CheckListItem {
                    id: _itemRow

                    required property int index
                    required property bool _checked
                    required property string _text

                    width: _list.rowWidth
                    checked: _itemRow._checked
                    text: _itemRow._text

                    onCheckedByUser: {
                        _items.setProperty(_itemRow.index, "_checked", _itemRow.checked)
                        _private.modelUpdated()
                    }
                    onTextChangedDuringEdit: (text) => {
                        _items.setProperty(_itemRow.index, "_text", text)
                        _private.modelUpdated()
                    }
                    onEditingFinished: _private.insertItemAfter(_itemRow.index)
                    onScrollToPreviousItem: (tabReason) => {
                        if (_itemRow.index > 0)
                            _private.switchFocusTo(_itemRow.index - 1, tabReason)
                        else if (tabReason)
                            _description.forceActiveFocus()
                    }
                    onScrollToNextItem: (tabReason) => _private.switchFocusTo(_itemRow.index + 1, tabReason)

                    Connections {
                        target: _list

                        function onAssumeFocusRequest(focusItemIndex: int, tabReason: bool): void {
                            if (focusItemIndex === _itemRow.index)
                                _itemRow.assumeFocus(tabReason)
                        }
                    }
                }

                footer: CheckListItem {
                    id: _entryRow

                    objectName: "checkListEntry"
                    width: _list.rowWidth
                    isEntryRow: true
                    opacity: _entryRow.userIsInteracting ? 1 : (_entryRow.text === "" ? 0.25 : 0.85)

                    onCheckedByUser: {
                        _private.entryChecked = _entryRow.checked
                        if (_private.entryWritten)
                            _private.modelUpdated()
                    }
                    onTextChangedDuringEdit: (text) => _private.entryUpdated(text)
                    onEditingFinished: {
                        _private.commitEntry()
                        _private.switchFocusTo(_items.count, false)
                    }
                    onScrollToPreviousItem: (tabReason) => {
                        if (_items.count > 0)
                            _private.switchFocusTo(_items.count - 1, tabReason)
                        else
                            _description.forceActiveFocus()
                    }

                    Connections {
                        target: _list

                        function onAssumeFocusRequest(focusItemIndex: int, tabReason: bool): void {
                            if (focusItemIndex === -1)
                                _entryRow.assumeFocus(tabReason)
                        }

                        function onResetEntryRequest(): void {
                            _entryRow.reset()
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
